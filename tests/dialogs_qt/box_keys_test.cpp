/*
 * Drives message boxes through the fixture's scripted responder to check how keys and clicks act
 * on them: hot keys on buttons, labels and check boxes, font keys that rebuild the box,
 * double-clicks on lists and grid headers, enable rules, grid find, and which list item the
 * keyboard focus chooses. Each test adds controls to ctl before calling show or MB_Show. The
 * responder's act callback runs while the box is open and reaches into gMBForm to move the focus
 * or read widgets. Table-driven tests call SetUp and TearDown by hand for each case, so every case
 * starts with empty controls and no box left loaded.
 */
#include "dialogs/box_keys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "widgets/grid/flex_grid.h"
#include "tests/dialogs_qt/box_fixture.h"
#include "tests/support/temp_home.h"
#include "window/grid_operations.h"

using dlgtest::BoxTest;
using dlgtest::spec;

// Each case sends one key to a box with the buttons Retry, Cancel and 5. The letter case expects
// 1, the result of Retry. The keypad case expects 3, the result of the "&5" button.
TEST_F(BoxTest, HotKeysPressButtonsUnlessTextIsTypedOrAltIsHeld) {
    struct Case {
        const char* name;
        bool textBoxHasFocus;
        int keyCode, shift;
        int expected;  // 2: nothing happened and Cancel was pressed after
    } cases[] = {
        {"letter", false, 82, 0, 1},
        {"keypadDigit", false, 101, 0, 3},   // keypad 5 is "5"
        {"typedIntoTextBox", true, 82, 0, 2},
        {"altLeftToQt", false, 82, 4, 2},
    };
    // The fixture runs SetUp and TearDown once around the whole test. Calling them again here
    // empties ctl and unloads the previous case's box before the next case adds its own text box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Field 7 set to True gives the text box the focus when the box opens, so the key in the
        // typedIntoTextBox case goes into the text box.
        MB_AddControl("TextBox", c.textBoxHasFocus ? spec({{7, "True"}}) : "", "", ctl, true);
        const int r = show("Keys", "&Retry|&Cancel|&5", "", "", [&](const core::DlgView&, core::DlgDriver& d) {
            // Moving the focus to a button keeps the key out of the text box, so the box itself
            // handles it as a hot key.
            if (!c.textBoxHasFocus) gMBForm->fButton[2]->setFocus();
            d.key(c.keyCode, c.shift);
            // fLastData_OUT stays empty while no button has been pressed. Cancel is pressed only
            // when the key did nothing, which gives the expected 2.
            if (gMBForm->fLastData_OUT->text().isEmpty()) d.press("&Cancel");
        });
        EXPECT_EQ(r, c.expected);
        TearDown();
    }
}

// The check box has field 7, so it holds the focus at open. The label's hot key must move the
// focus to the text box added right after the label.
TEST_F(BoxTest, LabelHotKeyMovesTheFocusToTheNextControl) {
    MB_AddControl("Label", "", "Name [n]", ctl, true);
    const long name = MB_AddControl("TextBox", "", "", ctl, false);
    MB_AddControl("CheckBox", spec({{1, "Other"}, {7, "True"}}), "0", ctl, false);
    show("Label", "0", "", "", [&](const core::DlgView&, core::DlgDriver& d) {
        EXPECT_NE(gMBForm->focusWidget(), gMBForm->entryControl(name));
        d.key(78, 0);
        EXPECT_EQ(gMBForm->focusWidget(), gMBForm->entryControl(name));
        d.press("&OK");
    });
}

TEST_F(BoxTest, CheckBoxHotKeyTogglesItAndItsRules) {
    const long check = MB_AddControl("CheckBox", spec({{1, "&Proxy"}}), "0", ctl, true);
    // Field 22 names the entry whose set state enables this control. Here that is entry 1, the
    // check box, so the text box opens disabled.
    const long host = MB_AddControl("TextBox", spec({{22, "1"}}), "", ctl, false);
    show("Check", "0", "", "", [&](const core::DlgView& v, core::DlgDriver& d) {
        // Views are listed in entry order and entries count from 1, hence host - 1.
        EXPECT_FALSE(v.ctls.at(host - 1).enabled);
        // The focus starts on a button, so the assertion below shows that the hot key moved the
        // focus to the check box as well as ticking it.
        gMBForm->fButton[1]->setFocus();
        d.key(80, 0);
        EXPECT_TRUE(gMBForm->entryControl(host)->isEnabled());
        EXPECT_EQ(gMBForm->focusWidget(), gMBForm->entryControl(check));
        d.press("&OK");
    });
    // A ticked check box comes back as "1" in ctl.values.
    EXPECT_EQ(ctl.values[check], "1");
}

// The font size is written to gMBIniFile, so it is pointed at a temporary home. The two shown
// views show that Ctrl+D closed and rebuilt the box.
TEST_F(BoxTest, FontKeysRebuildTheBoxButPlainLettersAreTypedInTextBoxes) {
    testsupport::TempHome home;
    TXT_CrLfInit();
    gMBIniFile = home / "screens.ini";
    MB_AddControl("TextBox", spec({{7, "True"}}), "", ctl, true);
    testsupport::ScriptedResponder responder;
    // This act presses no button. After the rebuild the box is shown a second time, and the second
    // expectation answers that showing with OK.
    responder.expect({.act = [](const core::DlgView&, core::DlgDriver& d) {
        d.key(68, 0);  // typed
        EXPECT_TRUE(gMBForm->fLastData_OUT->text().isEmpty());
        d.key(68, 2);  // Ctrl+D: smaller font, box rebuilt
    }});
    responder.expect({.press = "&OK"});
    Msgbxform* form = nullptr;
    EXPECT_EQ(MB_Show("Font", "0", "", "", ctl, state, form), 1);
    EXPECT_EQ(responder.shown().size(), 2u);
    // A stored size under "MB formats" proves the font key saved its change.
    EXPECT_NE(INI_Get("MB formats", "MB all Size", gMBIniFile, 1), kIniNotFound);
    // Cleared so that later tests do not write into the removed temporary home.
    gMBIniFile.clear();
}

TEST_F(BoxTest, DoubleClickOnAListActsByItsAction) {
    struct Case {
        const char* name;
        std::string field9;
        int expected;
        bool showsText;
    } cases[] = {{"default", "", 1, true}, {"button", "2", 2, false}, {"nothing", "-1", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        core::StrArray items;
        CHUNKS_Split("a|b", items, 0);
        MB_AddListCtl(items, "", 0, "ListBox", spec({{9, c.field9}}), ctl, true);
        testsupport::ScriptedResponder responder;
        responder.expect({.act = [](const core::DlgView&, core::DlgDriver& d) {
            Msgbxform* box = gMBForm;  // a nested box takes gMBForm over
            // Double-clicks item 1 of entry 1, which is "b", the text the nested box must show in
            // the default case.
            d.dblClick(1, 1);
            // The saved pointer is read because gMBForm may now point to the closed nested box. A
            // press of button 2 fills fLastData_OUT, and then OK is not pressed.
            if (box->fLastData_OUT->text().isEmpty()) d.press("&OK");
        }});
        if (c.showsText) responder.press("b", "&OK");
        Msgbxform* form = nullptr;
        EXPECT_EQ(MB_Show("Pick", "1", "", "", ctl, state, form), c.expected);
        EXPECT_EQ(responder.pending(), 0u);
        TearDown();
    }
}

TEST_F(BoxTest, CtrlDoubleClickShowsTheItemText) {
    core::StrArray items;
    CHUNKS_Split("first|second item", items, 0);
    // The list opens with item 1, "second item", chosen.
    MB_AddListCtl(items, "", 1, "ListBox", spec({{9, "2"}}), ctl, true);
    testsupport::ScriptedResponder responder;
    responder.expect({.act = [](const core::DlgView&, core::DlgDriver& d) {
        // Calls the handler directly with 2 as the shift state, the same Ctrl value used for
        // Ctrl+D above. It shows the item text even though field 9 names button 2.
        MB_FormListDblClick(gMBForm, gMBForm->entryControl(1), 2, false);
        d.press("&OK");
    }});
    responder.press("second item", "&OK");
    Msgbxform* form = nullptr;
    // The list's own action (2) does not close the box.
    EXPECT_EQ(MB_Show("Pick", "0", "", "", ctl, state, form), 1);
    EXPECT_EQ(responder.shown().at(1).message, "second item");
}

TEST_F(BoxTest, ShownTextWithManyLinesOpensAsALineList) {
    TXT_CrLfInit();
    struct Case {
        const char* name;
        int lineBreaks;
        bool lineList;
    } cases[] = {{"45 line breaks: information box", 45, false}, {"46 line breaks: line list", 46, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::string text = "line 0";
        for (int n = 1; n <= c.lineBreaks; ++n) text += gCR + "line " + std::to_string(n);
        core::StrArray items;
        items.append(text);
        // Field 9 is "-2" here, the double-click action under test.
        MB_AddListCtl(items, "", 0, "ListBox", spec({{9, "-2"}}), ctl, true);
        testsupport::ScriptedResponder responder;
        responder.expect({.act = [](const core::DlgView&, core::DlgDriver& d) {
            d.dblClick(1, 0);
            d.press("&OK");
        }});
        if (c.lineList) {
            // The line list is closed with Cancel after checking its buttons, its 47 items and the
            // hint label in control 1.
            responder.expect({.press = "&Cancel", .act = [](const core::DlgView& v, core::DlgDriver&) {
                EXPECT_EQ(v.buttons, (std::vector<std::string>{"Edi&t ", "&New ", "R&emove ", "Cop&y ", "Move &Up",
                                                               "Move Do&wn", "&Cancel"}));
                ASSERT_EQ(v.ctls.at(0).items.size(), 47u);
                EXPECT_EQ(v.ctls.at(0).items.back(), "line 46");
                EXPECT_EQ(v.ctls.at(1).caption, "Select item and press Ctrl+Z to view the whole message.");
            }});
        } else {
            responder.press("line 45", "&OK");
        }
        Msgbxform* form = nullptr;
        EXPECT_EQ(MB_Show("Pick", "0", "", "", ctl, state, form), 1);
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(responder.shown().at(1).kind, "MB");
        // In the line-list case the nested box's message is empty because the lines are in its
        // list instead.
        EXPECT_EQ(responder.shown().at(1).message.empty(), c.lineList);  // the list box holds the lines
        TearDown();
    }
}

TEST_F(BoxTest, OptionButtonRulesAndAGreyCheckBox) {
    // The two option buttons and the check box are what the text boxes' field 22 refers to: entry
    // 2 for a and b, and entry 5, the grey check box, for c.
    MB_AddControl("OptionButton", spec({{1, "One"}}), "True", ctl, true);
    const long two = MB_AddControl("OptionButton", spec({{1, "Two"}}), "False", ctl, false);
    const long a = MB_AddControl("TextBox", spec({{22, "2"}}), "", ctl, false);
    const long b = MB_AddControl("TextBox", spec({{22, "2"}}), "", ctl, false);
    MB_AddControl("CheckBox", spec({{1, "Grey"}}), "2", ctl, false);
    const long c = MB_AddControl("TextBox", spec({{22, "5"}}), "", ctl, false);
    show("Rules", "0", "", "", [&](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_FALSE(v.ctls.at(a - 1).enabled);
        EXPECT_FALSE(v.ctls.at(b - 1).enabled);
        EXPECT_FALSE(v.ctls.at(c - 1).enabled);  // grey counts as clear
        // Both rules live in one list and one click updates both.
        EXPECT_NE(gMBForm->dDynamicEna_OptionAcs_SWithSQC.find("|~~|"), std::string::npos);
        // Choosing option Two enables both text boxes that name entry 2.
        d.setCheck(static_cast<int>(two), 1);
        EXPECT_TRUE(gMBForm->entryControl(a)->isEnabled());
        EXPECT_TRUE(gMBForm->entryControl(b)->isEnabled());
        d.press("&OK");
    });
}

// Fills grid 0 of a form that is never shown with a 3 by 2 table whose row 0 is a header, for
// tests that call the form's grid handlers directly.
class GridFindTest : public BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        TXT_CrLfInit();
        grid = static_cast<grid::FlexGrid*>(form.fGrid[0]);
        grid->setRows(3);
        grid->setCols(2);
        const char* cells[3][2] = {{"h1", "h2"}, {"apple", "Pear"}, {"plum", "fig"}};
        for (long r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) GRDFLX_CellSet(*grid, r, c, cells[r][c]);
    }
    Msgbxform form;
    grid::FlexGrid* grid = nullptr;
};

// The search starts after the current cell, moving along the row and then down. Matching ignores
// case, so PEAR finds Pear at 1,1. It wraps to the top once, so a start at 2,1 finds apple at 1,0.
TEST_F(GridFindTest, FindsAfterTheCurrentCellWrapsOnceAndReportsAMiss) {
    testsupport::ScriptedResponder responder;
    struct Case {
        const char* name;
        long startRow;
        int startCol;
        std::string text;
        long row;
        int col;
        bool notFound;
    } cases[] = {
        {"sameRowNextColumn", 1, 0, "PEAR", 1, 1, false},
        {"wrapsToTheTop", 2, 1, "apple", 1, 0, false},
        {"missFromTheTop", 0, 0, "kiwi", 0, 0, true},
        {"missAfterWrapRestoresTheRow", 2, 0, "kiwi", 2, 0, true},
        {"emptyAnswerLooksForNothing", 1, 0, "", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setRow(c.startRow);
        grid->setCol(c.startCol);
        // Cleared so each case's search uses only the text its prompt is answered with.
        form.dGridFindText.clear();
        responder.expect({.expectMessage = "Enter Text To Find:", .sets = {{"#1", c.text}}, .press = "&OK"});
        // A miss is reported in a box showing the searched text between >> and <<, and the current
        // cell stays where it was, as the two kiwi cases check.
        if (c.notFound) responder.press("Not found >>" + c.text + "<<", "&OK");
        // One fixed row and one fixed column are set before each find. Several expected cells,
        // such as 1,0 and 0,0, lie in them.
        grid->setFixedRows(1);
        grid->setFixedCols(1);
        MB_FormGridFind(&form, *grid);
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_EQ(grid->Col(), c.col);
        // A value found in the fixed column or row leaves them fixed.
        EXPECT_EQ(grid->FixedRows(), 1);
        EXPECT_EQ(grid->FixedCols(), 1);
    }
}

// Sends the key that the test name calls F2 to grid 0. The box it opens must offer a control
// captioned "Save contents of grid." and is then cancelled.
TEST_F(GridFindTest, F2OffersToSaveTheGrid) {
    testsupport::ScriptedResponder responder;
    responder.expect({.expectMessage = "", .sets = {}, .press = "&Cancel",
                      .act = [](const core::DlgView& v, core::DlgDriver&) {
                          bool offersGrid = false;
                          for (const auto& c : v.ctls) offersGrid = offersGrid || c.caption == "Save contents of grid.";
                          EXPECT_TRUE(offersGrid);
                      }});
    form.fGrid_KeyDown(0, 113, 0);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST_F(BoxTest, HeaderDoubleClickSortsAGridThatAllowsItAndRemembersTheColumns) {
    core::StrArray items;
    CHUNKS_Split("cherry|apple|banana", items, 0);
    // Field 16 set to True allows sorting from the header.
    MB_AddListCtl(items, "", -1, "Grid", spec({{16, "True"}}), ctl, true);
    // Without leave to sort, the header takes the grid's own action (here none).
    MB_AddListCtl(items, "", -1, "Grid", spec({{9, "-1"}}), ctl, false);
    show("Sort", "0", "", "", [](const core::DlgView& v, core::DlgDriver& d) {
        for (int entry : {1, 2}) {
            auto* g = static_cast<grid::FlexGrid*>(gMBForm->entryControl(entry));
            EXPECT_FALSE(std::is_sorted(v.ctls.at(entry - 1).items.begin(), v.ctls.at(entry - 1).items.end()));
            // Row -1 is the header. The current column is read back over the non-fixed rows to see
            // whether the double-click sorted it.
            d.dblClick(entry, -1);
            std::vector<std::string> after;
            for (long r = g->FixedRows(); r < g->Rows(); ++r) after.push_back(GRDFLX_CellText(*g, r, g->Col()));
            SCOPED_TRACE(entry);
            const int member = ui::controlIndex(g);
            ASSERT_EQ(after.size(), 3u);
            if (entry == 1) {
                EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
                // After a sort the grid's sort columns are stored by its control index as
                // "Col|ColSel". The grid without field 16 stores nothing.
                EXPECT_EQ(gMBForm->gridSortCols[member], std::to_string(g->Col()) + "|" + std::to_string(g->ColSel()));
            } else {
                EXPECT_EQ(after, v.ctls.at(entry - 1).items);
                EXPECT_EQ(gMBForm->gridSortCols.count(member), 0u);
            }
        }
        // Presses button 1 by its number rather than by its caption.
        d.press(1);
    });
}

// A list of one choice that takes the focus from the keyboard frames its first item:
// that item is the one chosen. A list of several choices frames an item without
// choosing it, as its Space key chooses.
TEST_F(BoxTest, TheItemFramedByTheKeyboardFocusIsTheOneChosen) {
    // A list with no field 10 allows one choice. Field 10 "1" on the next list allows several.
    const long single = MB_AddListCtlStr("a|b|c", "", -1, "ListBox", "", ctl, true);
    const long several = MB_AddListCtlStr("a|b|c", "", -1, "ListBox", spec({{10, "1"}}), ctl, false);
    show("Lists", "0", "", "", [&](const core::DlgView&, core::DlgDriver& d) {
        for (const long entry : {single, several}) {
            auto* list = qobject_cast<QListWidget*>(gMBForm->entryControl(entry));
            ASSERT_TRUE(list);
            QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
            // A focus event with the Tab reason stands for reaching the list from the keyboard.
            // Either kind of list must then frame row 0.
            QApplication::sendEvent(list, &tabbedInto);
            ASSERT_EQ(list->currentRow(), 0);
        }
        d.press("&OK");
    });
    // The single-choice list returns item 0 as chosen. The multi-choice list returns "-1", meaning
    // nothing chosen, although row 0 was framed.
    EXPECT_EQ(ctl.rows(single, 0), core::Cell(0L));
    EXPECT_EQ(ARR_Item2D(ctl.rows, several, 0), "-1");
}

TEST_F(BoxTest, TypeAheadMovesTheListOnceAndKeepsTheKeyFromIt) {
    testsupport::TempHome home;
    gMBIniFile = home / "screens.ini";
    core::StrArray items;
    CHUNKS_Split("apple|banana|berry", items, 0);
    MB_AddListCtl(items, "", 0, "ListBox", spec({{7, "True"}}), ctl, true);
    show("List", "0", "", "", [](const core::DlgView&, core::DlgDriver& d) {
        auto* list = qobject_cast<QListWidget*>(gMBForm->entryControl(1));
        ASSERT_EQ(gMBForm->focusWidget(), list);
        // Rows 1, 2, 1: each press moves to the next item starting with b and wraps from berry
        // back to banana. Apple never matches.
        for (int expected : {1, 2, 1}) {
            // Ctrl+B: plain letters are left to the list under the default mask.
            int code = 66, shift = 2;
            gMBForm->Form_KeyDown(code, shift);
            // The code is zeroed so the key does not also reach the list, which would move it a
            // second time.
            EXPECT_EQ(code, 0);
            EXPECT_EQ(list->currentRow(), expected);
        }
        d.press("&OK");
    });
    gMBIniFile.clear();
}
