/*
 * Tests the grid list dialog, both MB_ListDlgIni over a list stored in an INI file and MB_ListDlg
 * over a caller's array. A ScriptedResponder answers each showing in turn: pick chooses a grid row
 * and presses a button, press only presses, and shown() keeps every view for later checks.
 * Maintenance buttons (move, delete, add) write the list at once and show the dialog again, so one
 * run consumes several answers. The args record carries both inputs and outputs between calls,
 * notably selection, state and pressed.
 */
#include "dialogs/list_dialog.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QWindow>
#include <functional>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "dialogs/option_strings.h"
#include "widgets/grid/flex_grid.h"
#include "widgets/ui/controls.h"
#include "widgets/ui/forms.h"
#include "tests/dialogs_qt/box_fixture.h"
#include "tests/support/temp_home.h"

using testsupport::Answer;
using testsupport::ScriptedResponder;

namespace {

using Act = std::function<void(const core::DlgView&, core::DlgDriver&)>;

// A grid dialog over the INI list [L] Items of a temporary file.
class ListDlgTest : public dlgtest::BoxTest {
protected:
    // Each test starts from the list "a|b|c" under [L] Items in a fresh file in the temporary
    // home.
    void SetUp() override {
        BoxTest::SetUp();
        TXT_CrLfInit();
        dlg::installMessageBoxes();
        ini = home / "lists.ini";
        INI_Put("L", "Items", std::string("a|b|c"), ini);
    }

    std::string stored() { return INI_Get("L", "Items", ini, 3); }
    long run() { return MB_ListDlgIni("L", "Items", ini, args); }

    // Chooses grid row r (the header is row 0), then presses the button.
    static Answer pick(long r, std::string button) {
        // The grid is control 1 of the box, and row 0 is its header, so pick(3, ...) chooses the
        // third item.
        return {.press = std::move(button),
                .act = [r](const core::DlgView&, core::DlgDriver& d) { d.choose(1, {static_cast<int>(r)}); }};
    }
    static Answer press(std::string button) { return {.press = std::move(button)}; }

    testsupport::TempHome home;
    std::string ini;
    // Defaults shared by the tests: an OK button, a further button captioned &Cancel, and the
    // maintenance captions with adding allowed. Tests change fields of this record before calling
    // run().
    MB_ListDlgArgs args{.itemWord = "item",
                        .ok = true,
                        .further = true,
                        .furtherCaption = "&Cancel",
                        .add = "&Add",
                        .del = "&Delete",
                        .up = "Move &Up",
                        .down = "Move Do&wn",
                        .addAllowed = true};
};

// The grid is always the first control in the view, so its items include the header row.
const core::CtlView& gridOf(const core::DlgView& v) { return v.ctls.at(0); }

}  // namespace

TEST_F(ListDlgTest, ColumnsAreSplitAtTheSeparatorAndTheKeyColumnIsShown) {
    struct Case {
        const char* name;
        std::string stored, delimiter, header, separator;
        long keyColumn;
        std::vector<std::string> shown;
    };
    // Each case gives the stored text, the item delimiter, header, column separator and key
    // column, plus the rows the grid must show, header first.
    const Case cases[] = {
        {"semicolon", "x;1|y;2", "|", "Name;Count", ";", 0, {"Name\tCount", "x\t1", "y\t2"}},
        // The driver shows every cell of a row, so shorter rows end in a tab.
        {"tab word keeps the items", "x;1|y\t2", "|", "Name", "tab", 0, {"Name\t", "x;1\t", "y\t2"}},
        {"key column", "x|1|p~~y|2", "~~", "Key", "tab", 2, {"Key", "1", "2"}},
        {"missing list", "", "|", "Name", "tab", 0, {"Name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INI_Put("L", "Items", c.stored, ini);
        args.delimiter = c.delimiter;
        args.header = c.header;
        args.separator = c.separator;
        args.keyColumn = c.keyColumn;
        args.state.clear();
        ScriptedResponder responder;
        // The last shown row is picked. For the missing list that is row 0, the header alone.
        responder.expect(pick(static_cast<long>(c.shown.size()) - 1, "&OK"));
        EXPECT_EQ(run(), dlg::kListOK);
        EXPECT_EQ(gridOf(responder.shown().at(0)).items, c.shown);
        if (c.keyColumn) {
            EXPECT_EQ(args.selection, "y|2");  // the whole item, not its key
        }
    }
}

TEST_F(ListDlgTest, EachButtonHasItsResult) {
    args.actionA = "&Edit";
    args.actionB = "Cop&y";
    struct Case {
        std::string button;
        long result;
    };
    // Picking row 3 ("c") before each button shows every button reports the chosen item in
    // selection, whatever its result.
    const Case cases[] = {{"&OK", dlg::kListOK}, {"&Cancel", dlg::kListFurther}, {"&Edit", dlg::kListActionA},
                          {"Cop&y", dlg::kListActionB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        args.state.clear();
        ScriptedResponder responder;
        responder.expect(pick(3, c.button));
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(args.selection, "c");
    }
    // None of these buttons touches the stored list.
    EXPECT_EQ(stored(), "a|b|c");
}

TEST_F(ListDlgTest, MessageCaptionAndButtonsInTheirOrder) {
    args.actionA = "&Edit";
    args.actionB = "Cop&y";
    args.captionSuffix = " Item";
    args.sort = true;
    args.furtherCaptions = "E&xtra";
    ScriptedResponder responder;  // the Sort notice is for developers: no box
    responder.expect(press("&Cancel"));
    EXPECT_EQ(run(), dlg::kListFurther);
    const core::DlgView& v = responder.shown().at(0);
    // Only the end of the caption is checked, the part the dialog adds.
    EXPECT_EQ(v.caption.substr(v.caption.size() - 13), "- Select item");
    // captionSuffix " Item" goes after the add, delete and action captions, but not after OK, the
    // moves, Sort or the further buttons.
    EXPECT_EQ(v.buttons, (std::vector<std::string>{"&OK", "&Edit Item", "&Add Item", "&Delete Item", "Cop&y Item",
                                                   "Move &Up", "Move Do&wn", "&Sort", "&Cancel", "E&xtra"}));
    EXPECT_EQ(v.dfltButton, 1);
    // Default and Esc buttons are counted from 1, so 9 is &Cancel.
    EXPECT_EQ(v.escButton, 9);
    EXPECT_EQ(v.ctls.at(1).caption, "Select item and press OK.\rUse Edit, Delete, Copy, Add to change or add item.\r"
                                    "Up and Down will change the sequence on this list.\r");
}

TEST_F(ListDlgTest, PickOnlyShowsNoMaintenanceButtons) {
    args.pickOnly = true;
    ScriptedResponder responder;
    responder.expect(press("&OK"));
    EXPECT_EQ(run(), dlg::kListOK);
    const core::DlgView& v = responder.shown().at(0);
    EXPECT_EQ(v.buttons, (std::vector<std::string>{"&OK", "&Cancel"}));
    EXPECT_EQ(v.ctls.at(1).caption, "Select item and press OK.\r");
}

// Each press of a maintenance button rewrites the INI list before the dialog is shown again. A
// later Cancel therefore keeps the moves.
TEST_F(ListDlgTest, ChangesOfTheIniListAreWrittenAtOnce) {
    {
        SCOPED_TRACE("moves stay when the user then cancels");
        ScriptedResponder responder;
        // c moves from row 3 to row 2 (a|c|b), and the second showing has row 2 chosen. The next
        // Move Up gives c|a|b with row 1 chosen.
        responder.expect(pick(3, "Move &Up"));      // c above b
        responder.expect(press("Move &Up"));        // and above a
        responder.expect(press("Move &Up"));        // c is first: nothing moves
        responder.expect(pick(3, "Move Do&wn"));    // b is last: nothing moves
        responder.expect(press("&Cancel"));
        EXPECT_EQ(run(), dlg::kListFurther);
        EXPECT_EQ(stored(), "c|a|b");
        EXPECT_EQ(gridOf(responder.shown().at(1)).selection, "2");  // the chosen row follows the item
        EXPECT_EQ(gridOf(responder.shown().at(2)).selection, "1");
    }
    {
        SCOPED_TRACE("delete");
        ScriptedResponder responder;
        // Row 2 of c|a|b is a, so c|b remains.
        responder.expect(pick(2, "&Delete"));
        EXPECT_EQ(run(), dlg::kListDeleted);
        EXPECT_EQ(stored(), "c|b");
    }
    {
        SCOPED_TRACE("add, then an add cancelled in the input box");
        ScriptedResponder responder;
        responder.expect(press("&Add"));
        // The input box's text entry is #1. The typed "d" is appended at the end of the list.
        responder.expect({.expectMessage = "Enter item to add, separate columns with tab", .sets = {{"#1", "d"}},
                          .press = "&OK"});
        EXPECT_EQ(run(), dlg::kListAdded);
        EXPECT_EQ(stored(), "c|b|d");
        responder.expect(press("&Add"));
        // An add cancelled in the input box still ends with kListAdded, but the list stays as it
        // was.
        responder.expect({.expectMessage = "Enter item to add", .press = "&Cancel"});
        EXPECT_EQ(run(), dlg::kListAdded);
        EXPECT_EQ(stored(), "c|b|d");
    }
}

// With memList set and no INI section or key, the dialog works on args.memList and writes nothing
// to the file.
TEST_F(ListDlgTest, AnInMemoryListIsChangedInsteadOfAnIniFile) {
    args.memList = "p|q|q";
    ScriptedResponder responder;
    responder.expect(pick(2, "&Delete"));
    EXPECT_EQ(MB_ListDlgIni("", "", "", args), dlg::kListDeleted);
    // Row 2 is the first "q", yet both equal items are removed.
    EXPECT_EQ(args.memList, "p");  // every equal item goes
    EXPECT_EQ(stored(), "a|b|c");
}

TEST_F(ListDlgTest, AUniqueAddRefusesADuplicate) {
    args.addUnique = true;
    ScriptedResponder responder;
    responder.expect(press("&Add"));
    responder.expect({.expectMessage = "Enter item to add", .sets = {{"#1", "b"}}, .press = "&OK"});
    // The duplicate is refused with a message box; the run still ends as kListAdded, and pending()
    // of 0 shows every scripted answer was used.
    responder.expect({.expectMessage = "Item already exists", .press = "&OK"});
    EXPECT_EQ(run(), dlg::kListAdded);
    EXPECT_EQ(stored(), "a|b|c");
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(ListDlgTest, AButtonThatNeedsAChosenRowAsksForOne) {
    args.furtherCaptions = "&Show|&Info";
    // needChoice is a "|" list indexed by button number, so its seventh field marks button 7. The
    // further buttons follow &Cancel as 7 and 8.
    args.needChoice = "||||||1";  // button 7, "&Show"
    // The instruction panel is closed with its own OK before a button can be pressed.
    auto pressAfterNotice = [](std::string button) {
        return Answer{.act = [button](const core::DlgView&, core::DlgDriver& d) {
            d.press("OK");
            d.press(button);
        }};
    };
    ScriptedResponder responder;
    // Delete with no chosen row shows the dialog again with a notice instead of deleting.
    responder.expect(press("&Delete"));
    responder.expect(pressAfterNotice("&Show"));
    responder.expect(pressAfterNotice("&Info"));
    EXPECT_EQ(run(), dlg::kListOther);
    // &Info needs no row, so it ends the run as kListOther with pressed set to its number, 8.
    EXPECT_EQ(args.pressed, 8);
    // Each showing's notice comes from the press before it, so the first showing has none.
    EXPECT_EQ(responder.shown().at(0).notice, "");
    EXPECT_EQ(responder.shown().at(1).notice, "Select a item and press Delete again.");
    EXPECT_EQ(responder.shown().at(2).notice, "Select a item and press Show again.");
    EXPECT_EQ(stored(), "a|b|c");
}

TEST_F(ListDlgTest, ProtectedItemsAreNotDeleted) {
    args.protectedItems = "b";
    ScriptedResponder responder;
    responder.expect(pick(2, "&Delete"));
    // Deleting a protected item brings a message box, then the dialog again. Deleting row 1 ("a")
    // then succeeds.
    responder.expect({.expectMessage = "Not allowed to delete b.", .press = "&OK"});
    responder.expect(pick(1, "&Delete"));
    EXPECT_EQ(run(), dlg::kListDeleted);
    EXPECT_EQ(stored(), "b|c");
}

TEST_F(ListDlgTest, SeveralChosenRowsAreDeletedTogether) {
    // Sixteen fields, the last one True, allow several rows to be chosen in the grid.
    args.gridSpec = std::string(15, '|') + "True";  // grid spec field 16: several rows
    ScriptedResponder responder;
    responder.expect({.press = "&Delete", .act = [](const core::DlgView&, core::DlgDriver& d) {
                          d.choose(1, {1});
                          // The entry map value of entry 1 gives the member number in its second
                          // chunk, which picks the grid out of the kind-6 array.
                          auto* member = (*gMBForm->arrayOfKind(6))[static_cast<int>(
                              CHUNKS_GetNum(2, gMBForm->entryMap[1]))];
                          // Extending the selection from row 1 to row 3 takes all three items, so
                          // the stored list ends empty.
                          static_cast<grid::FlexGrid*>(member)->setRowSel(3);
                      }});
    EXPECT_EQ(run(), dlg::kListDeleted);
    EXPECT_EQ(stored(), "");
}

TEST_F(ListDlgTest, TheChoiceIsPutBackWhenShownAgain) {
    struct Case {
        const char* name;
        std::string state, selection;
        bool startAtEnd;
        std::string shownRow;
    };
    // State, selection and startAtEnd each pick the row the grid opens on. The selection may use a
    // tab where the list uses the separator, and a non-empty state overrides the selection.
    const Case cases[] = {
        {"nothing given", "", "", false, "0"},
        {"selection text", "", "b;1", false, "2"},
        {"selection with tabs for the separator", "", "b\t1", false, "2"},
        {"start at the end", "", "", true, "3"},
        {"state wins", "3|0|3|0|3|0|1|1", "a", false, "3"},
    };
    INI_Put("L", "Items", std::string("a;0|b;1|c;2"), ini);
    args.separator = ";";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        args.state = c.state;
        args.selection = c.selection;
        args.startAtEnd = c.startAtEnd;
        ScriptedResponder responder;
        responder.expect(press("&OK"));
        run();
        // The grid's selection is the row number as text.
        EXPECT_EQ(gridOf(responder.shown().at(0)).selection, c.shownRow);
    }

    // A state read back after one call opens the next where the user left.
    args.state.clear();
    ScriptedResponder responder;
    // The first run picks row 2; its selection and the first chunk of the state it returns both
    // record that row.
    responder.expect(pick(2, "&OK"));
    responder.expect(press("&OK"));
    EXPECT_EQ(run(), dlg::kListOK);
    EXPECT_EQ(args.selection, "b;1");
    EXPECT_EQ(CHUNKS_Get(1, args.state), "2");
    args.selection.clear();
    // With the selection cleared, only the returned state reopens the grid at row 2.
    EXPECT_EQ(run(), dlg::kListOK);
    EXPECT_EQ(gridOf(responder.shown().at(1)).selection, "2");
    EXPECT_EQ(args.selection, "b;1");
}

TEST_F(ListDlgTest, CallersArrayIsForPickingAndItsButtonsAreNumberedAfterTheDialogs) {
    core::StrArray items;
    // With a caller's array there is no stored list to maintain, so only OK, the further button
    // and the caller's buttons are shown.
    CHUNKS_Split("r1\tx|r2\ty", items, 0);
    args.header = "One\tTwo";
    args.furtherCaptions = "&First|&Second";
    struct Case {
        const char* name;
        Answer answer;
        long result, pressed;
    };
    const Case cases[] = {
        {"OK", pick(2, "&OK"), dlg::kListOK, 0},
        {"Esc presses the further button", {.act = [](const core::DlgView&, core::DlgDriver& d) { d.closeBox(); }},
         dlg::kListFurther, 0},
        {"a caller's button", press("&Second"), dlg::kListOther, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        args.pressed = 0;
        ScriptedResponder responder;
        responder.expect(c.answer);
        EXPECT_EQ(MB_ListDlg(items, args), c.result);
        EXPECT_EQ(args.pressed, c.pressed);
        const core::DlgView& v = responder.shown().at(0);
        EXPECT_EQ(v.buttons, (std::vector<std::string>{"&OK", "&Cancel", "&First", "&Second"}));
        EXPECT_EQ(gridOf(v).items, (std::vector<std::string>{"One\tTwo", "r1\tx", "r2\ty"}));
    }
    // The dialog's own buttons are left out without clearing the caller's captions in args.
    EXPECT_EQ(args.add, "&Add");  // the caller's record keeps its captions
}

TEST_F(ListDlgTest, TheDialogUnloadsItsBoxesButNoOuterOne) {
    ScriptedResponder responder;
    responder.expect(press("&OK"));
    Msgbxform* outer = nullptr;
    // An outer box shown with MB_OptNoHide stays loaded, so the test can check it survives the
    // list dialog.
    MB_Show("Outer", "0", MB_OptNoHide("", 0, 0), "", ctl, state, outer);
    ASSERT_NE(outer, nullptr);

    responder.expect(pick(1, "Move Do&wn"));
    responder.expect(press("&OK"));
    EXPECT_EQ(run(), dlg::kListOK);
    long boxes = 0;
    // Counts loaded forms whose tag's first item marks a message box. Only the outer one may
    // remain.
    for (QWidget* f : ui::loadedForms()) boxes += CHUNKS_Get(1, ui::tag(f)) == "MsgBxForm";
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(ui::isLoaded(outer));
}

TEST_F(ListDlgTest, RememberedControlsAreLoadedAndSavedAfterEachShowing) {
    // The remembered definitions add a text box whose value is read from [Vals] Name. It appears
    // as the third control, after the grid and the message.
    testsupport::writeFile(home / "dlg.ini",
                           "[Dlg]\nDefs=Ctls|List\n7=Vals|Name\n[Ctls]\nList={TextBox|NameSpec|NameVal|7|}\n"
                           "NameSpec=2000\n[Vals]\nName=abc\n");
    args.remembered = {.section = "Dlg", .entry = "Defs", .iniFile = home / "dlg.ini"};
    ScriptedResponder responder;
    // Delete without a row shows the dialog again, and the second view must carry the typed "xyz".
    responder.expect({.sets = {{"#3", "xyz"}}, .press = "&Delete"});  // no row: shown again
    // The notice panel is closed with its OK before &Cancel is pressed.
    responder.expect({.press = "&Cancel", .act = [](const core::DlgView&, core::DlgDriver& d) { d.press("OK"); }});
    EXPECT_EQ(run(), dlg::kListFurther);
    EXPECT_EQ(responder.shown().at(0).ctls.at(2).value, "abc");
    EXPECT_EQ(responder.shown().at(1).ctls.at(2).value, "xyz");
    // The remembered value is saved back to the INI file after the showings.
    EXPECT_EQ(INI_Get("Vals", "Name", home / "dlg.ini", 3), "xyz");
}

TEST_F(ListDlgTest, AnInMemoryListIsMergedOnlyIntoAPickOnlyDisplay) {
    args.memList = "m1|m2";
    args.pickOnly = true;
    ScriptedResponder responder;
    // The in-memory items follow the stored ones, after the empty header row, so row 5 is "m2".
    responder.expect(pick(5, "&OK"));
    EXPECT_EQ(run(), dlg::kListOK);
    EXPECT_EQ(gridOf(responder.shown().at(0)).items, (std::vector<std::string>{"", "a", "b", "c", "m1", "m2"}));
    EXPECT_EQ(args.selection, "m2");

    // A list the user may change is shown without it; the developers' notice shows no box.
    args.pickOnly = false;
    args.state.clear();
    responder.expect(press("&OK"));
    EXPECT_EQ(run(), dlg::kListOK);
    // When the list can be changed, the in-memory items are not shown and the file keeps its three
    // items.
    EXPECT_EQ(gridOf(responder.shown().at(1)).items, (std::vector<std::string>{"", "a", "b", "c"}));
    EXPECT_EQ(stored(), "a|b|c");
}

TEST_F(ListDlgTest, RememberedButtonsComeFirstAndKeepTheDialogsNumbersApart) {
    testsupport::writeFile(home / "dlg.ini", "[Dlg]\nDefs=Ctls|List\n[Ctls]\nList={CommandButton||BtnVal|10|}\n"
                                             "BtnVal=&One\n");
    args.remembered = {.section = "Dlg", .entry = "Defs", .iniFile = home / "dlg.ini"};
    struct Case {
        std::string button;
        long result, pressed;
    };
    // The remembered button &One is pressed as number 1. The dialog's own OK and Cancel still give
    // their usual results with pressed left at 0.
    const Case cases[] = {{"&One", dlg::kListOther, 1}, {"&OK", dlg::kListOK, 0}, {"&Cancel", dlg::kListFurther, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        args.pressed = 0;
        ScriptedResponder responder;
        responder.expect(press(c.button));
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(args.pressed, c.pressed);
        EXPECT_EQ(responder.shown().at(0).buttons.at(0), "&One");
        // &One comes before the six dialog buttons (OK, Add, Delete, the two moves, Cancel), so
        // Cancel is number 7.
        EXPECT_EQ(responder.shown().at(0).escButton, 7);
    }
}

// A column narrower than its header caption is widened to show the whole caption.
TEST_F(ListDlgTest, HeaderCaptionsAreNeverCutNorCellsUpToAThirdOfTheWorkArea) {
    const std::string agent = "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)";
    const std::string path = "/var/log/" + std::string(300, 'x') + "/access.log";
    core::StrArray items;
    CHUNKS_Split("bot\tBot/1.0\t12\t/var/log/a.log|crawl\t" + agent + "\t3\t" + path, items, 1);
    args.header = "Filter\tUser Agent Values\t# Found\tLog File";
    // Field 1 sets the grid width to 11000 twips, and the braces give starting widths for the four
    // columns.
    args.gridSpec = "11000|||||||||1||{5000|1500|600|1200}";
    args.pickOnly = true;
    ScriptedResponder responder;
    responder.expect({.act = [&](const core::DlgView&, core::DlgDriver& d) {
        auto* g = gMBForm->findChild<grid::FlexGrid*>();
        ASSERT_NE(g, nullptr);
        const QFontMetricsF metrics(g->font());
        // Text width in twips, at 15 twips per pixel.
        const auto width = [&](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)) * 15; };
        EXPECT_EQ(g->ColWidth(1), 5000);  // wide enough already
        EXPECT_GE(g->ColWidth(2), width(agent));
        EXPECT_GE(g->ColWidth(3), width("# Found"));
        // A 1280-pixel work area at 15 twips per pixel is 19200 twips; a third of that is 6400,
        // which caps the path column.
        EXPECT_EQ(g->ColWidth(4), 1280 * 15 / 3);  // the path is longer than a third of the work area
        d.closeBox();
    }});
    MB_ListDlg(items, args);
}

namespace {

// A box the user maximises, or drags wider, gives its grid the room gained, and its
// buttons move down with the grid's bottom edge; back to its size, the box is as it
// was laid out.
TEST_F(ListDlgTest, ABoxMadeLargerGrowsItsGrid) {
    core::StrArray items;
    CHUNKS_Split("a\t1|b\t2", items, 1);
    args.header = "Name\tCount";
    args.gridSpec = "5000|2000|||||||||1||{3000|1500}";
    args.pickOnly = true;
    // Resizes from the window system, as the user's are.
    struct Way {
        const char* name;
        std::function<void(const QSize& box)> grow, back;
    } const ways[] = {
        {"maximised", [](const QSize&) { gMBForm->showMaximized(); }, [](const QSize&) { gMBForm->showNormal(); }},
        {"dragged wider", [](const QSize& box) { gMBForm->windowHandle()->resize(box.width() + 300, box.height()); },
         [](const QSize& box) { gMBForm->windowHandle()->resize(box); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ScriptedResponder responder;
        responder.expect({.act = [&way](const core::DlgView&, core::DlgDriver& d) {
            auto* g = gMBForm->findChild<grid::FlexGrid*>();
            ASSERT_NE(g, nullptr);
            QPushButton* button = nullptr;
            for (QPushButton* b : gMBForm->findChildren<QPushButton*>())
                if (b->isVisibleTo(gMBForm) && b->text() == "&Cancel") button = b;
            ASSERT_NE(button, nullptr);
            gMBForm->show();
            QApplication::processEvents();
            const QRect grid = g->geometry(), cancel = button->geometry();
            const QSize box = gMBForm->size();
            way.grow(box);
            // The resize arrives asynchronously. Events are processed up to ten times until the
            // size changes.
            for (int i = 0; i < 10 && gMBForm->size() == box; ++i) QApplication::processEvents();
            const QSize gained = gMBForm->size() - box;
            ASSERT_GT(gained.width(), 0);
            // The grid takes all the width and height gained, within a pixel, and keeps its
            // top-left corner.
            EXPECT_NEAR(g->width(), grid.width() + gained.width(), 1);
            EXPECT_NEAR(g->height(), grid.height() + gained.height(), 1);
            EXPECT_EQ(g->pos(), grid.topLeft());
            // The button moves down by the height gained but keeps its x.
            EXPECT_NEAR(button->y(), cancel.y() + gained.height(), 1);
            EXPECT_EQ(button->x(), cancel.x());
            EXPECT_LE(button->geometry().bottom(), gMBForm->height());

            way.back(box);
            for (int i = 0; i < 10 && gMBForm->size() != box; ++i) QApplication::processEvents();
            // Back at the old size, grid and button must return exactly to their first geometry.
            ASSERT_EQ(gMBForm->size(), box);
            EXPECT_EQ(g->geometry(), grid);
            EXPECT_EQ(button->geometry(), cancel);
            d.closeBox();
        }});
        MB_ListDlg(items, args);
    }
}

// A list shown again after one of its buttons (a box of its own in between) keeps the size
// the user dragged it to.
TEST_F(ListDlgTest, AListDraggedWiderIsAsWideWhenShownAgain) {
    core::StrArray items;
    CHUNKS_Split("a\t1|b\t2", items, 1);
    args.header = "Name\tCount";
    args.gridSpec = "5000|2000|||||||||1||{3000|1500}";
    args.pickOnly = true;
    args.furtherCaptions = "&Details";
    int dragged = 0;
    ScriptedResponder responder;
    responder.expect({.act = [&](const core::DlgView&, core::DlgDriver& d) {
        auto* g = gMBForm->findChild<grid::FlexGrid*>();
        ASSERT_NE(g, nullptr);
        gMBForm->show();
        QApplication::processEvents();
        const QSize box = gMBForm->size();
        const int before = g->width();
        // The box is dragged 300 pixels wider and 100 taller. The grid's new width is kept in
        // dragged for the next showing.
        gMBForm->windowHandle()->resize(box.width() + 300, box.height() + 100);
        for (int i = 0; i < 10 && gMBForm->size() == box; ++i) QApplication::processEvents();
        dragged = g->width();
        ASSERT_GT(dragged, before);
        // &Details is a further button, so the run ends as kListOther and the dialog closes before
        // the second call.
        d.press("&Details");
    }});
    EXPECT_EQ(MB_ListDlg(items, args), dlg::kListOther);
    responder.expect({.act = [&](const core::DlgView&, core::DlgDriver& d) {
        auto* g = gMBForm->findChild<grid::FlexGrid*>();
        ASSERT_NE(g, nullptr);
        // The second showing must open with the dragged width, within 2 pixels.
        EXPECT_NEAR(g->width(), dragged, 2);
        d.closeBox();
    }});
    MB_ListDlg(items, args);
    EXPECT_EQ(responder.pending(), 0u);
}

}  // namespace
