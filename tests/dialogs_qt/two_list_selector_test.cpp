/*
 * Covers MBX_TwoListSelect, a box whose left list holds the available items and whose right list
 * holds the chosen ones. Each button press acts on the lists and shows the box again, until OK (2)
 * or Cancel (1) closes it. The fixture's run() gives one Step per showing and fails if any step is
 * left unused. It passes the fixture's arrays by reference: selected goes in and comes back, all
 * and numbers run in parallel, and skip hides items. Nested boxes, such as the entry box, the skip
 * list editor or a nested selector, take steps from the same queue in the order they appear.
 */
#include "dialogs/two_list_selector.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/text.h"
#include "dialogs/ready_dialogs.h"
#include "tests/dialogs_qt/box_fixture.h"
#include "tests/support/arrays.h"
#include "tests/support/temp_home.h"

using testsupport::ScriptedResponder;

namespace {

using Step = std::function<void(const core::DlgView&, core::DlgDriver&)>;
using Texts = std::vector<std::string>;

using testsupport::strArray;
using testsupport::lngArray;

using dlgtest::leftList;
using dlgtest::nth;
using dlgtest::rightList;

class TwoListTest : public dlgtest::BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        TXT_CrLfInit();
        // The item word feeds the caption " - Select Rules", the labels' counts and the warning
        // texts.
        p.itemWord = "Rule";
    }

    // Runs the selector with one step per showing; every step must be used.
    int run(std::initializer_list<Step> steps) {
        ScriptedResponder responder;
        for (const Step& s : steps) responder.expect({.act = s});
        const int r = MBX_TwoListSelect(selected, all, numbers, skip, p);
        // A left-over step means the box closed earlier than the test expected.
        EXPECT_EQ(responder.pending(), 0u);
        views = responder.shown();
        return r;
    }

    static Step press(const std::string& caption) {
        return [caption](const core::DlgView&, core::DlgDriver& d) { d.press(caption); };
    }

    // Options each test sets before run(). Several buttons appear only when their caption field is
    // non-empty; "&" is enough to turn on the default caption.
    MBX_SelectParams p;
    core::StrArray selected, all, skip;
    core::LngArray numbers;
};

}  // namespace

// An item keeps its number on either side and the left list stays largest first; a
// chosen item the caller gave no number for shows "?".
TEST_F(TwoListTest, AddAndRemoveMoveItemsBetweenTheLists) {
    // numbers runs parallel to all, so the left list sorts by number, largest first: alpha 7,
    // gamma 5, beta 3. delta is not in all, so it has no number and shows "?".
    all = strArray({"alpha", "beta", "gamma"});
    numbers = lngArray({7, 3, 5});
    selected = strArray({"delta"});
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_TRUE(TXT_EndsWith(v.caption, " - Select Rules", true)) << v.caption;
            EXPECT_EQ(leftList(v).items, (Texts{"alpha - 7", "gamma - 5", "beta - 3"}));
            EXPECT_EQ(rightList(v).items, Texts{"delta - ?"});
            EXPECT_NE(nth(v, "Label", 0).caption.find("Select from 3 Rules:"), std::string::npos);
            EXPECT_NE(nth(v, "Label", 1).caption.find("1 Rule(s) Selected:"), std::string::npos);
            // Rows 0 and 2 are alpha and beta. They are appended to the right list in list order
            // and become its selection "1|2".
            d.choose(leftList(v).entry, {0, 2});
            d.press("&Add -->");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            // Moved in list order and chosen on their new side.
            EXPECT_EQ(leftList(v).items, Texts{"gamma - 5"});
            EXPECT_EQ(leftList(v).selection, "");
            EXPECT_EQ(rightList(v).items, (Texts{"delta - ?", "alpha - 7", "beta - 3"}));
            EXPECT_EQ(rightList(v).selection, "1|2");
            d.choose(rightList(v).entry, {0, 1});
            // delta and alpha go back to the left: alpha by its number 7, and delta, with no
            // number, after gamma. They arrive selected at rows 0 and 2.
            d.press("<-- R&emove");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"alpha - 7", "gamma - 5", "delta - ?"}));
            EXPECT_EQ(leftList(v).selection, "0|2");
            EXPECT_EQ(rightList(v).items, Texts{"beta - 3"});
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
    // OK returns 2 and leaves only beta in selected.
    EXPECT_EQ(selected.items(), Texts{"beta"});
}

// Pressing Add with nothing chosen on the left, or Move Up with nothing chosen on the right, shows
// a warning and moves nothing. Each warning panel is dismissed with its own "OK" before the next
// press.
TEST_F(TwoListTest, MissingSelectionWarnsAndChangesNothing) {
    all = strArray({"x", "y"});
    selected = strArray({"x"});
    p.sequencing = true;
    p.hideNumbers = true;
    const int r = run({
        press("&Add -->"),
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.notice, "First select Rules from the *LEFT* column and press \"Add\" again.");
            // x is already selected, so it is kept off the left list.
            EXPECT_EQ(leftList(v).items, Texts{"y"});
            d.press("OK");  // the warning panel's
            d.press("Move &Up");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.notice, "First select Rules from the *RIGHT* column and press \"Remove\" again.");
            EXPECT_EQ(rightList(v).items, Texts{"x"});
            d.press("OK");
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(selected.items(), Texts{"x"});
}

// Skip entries match without regard to case, so "BOT1" hides "bot1". sortByText orders the rest by
// text, again ignoring case.
TEST_F(TwoListTest, SkipListHidesItemsAndCopyToSkipExtendsIt) {
    all = strArray({"bot1", "Bot2", "browser", "crawler"});
    skip = strArray({"BOT1"});
    p.hideNumbers = true;
    p.sortByText = true;
    p.copyToSkipCaption = "&";
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"Bot2", "browser", "crawler"}));
            // Rows 1 and 2 are browser and crawler.
            d.choose(leftList(v).entry, {1, 2});
            d.press("Cop&y selected to Skip List");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, Texts{"Bot2"});
            EXPECT_EQ(leftList(v).selection, "0");  // the item above the first one taken
            EXPECT_EQ(rightList(v).items, Texts{});
            d.press("&Cancel");
        },
    });
    // The skip list keeps its additions whatever closes the box.
    EXPECT_EQ(r, 1);
    // Cancel returns 1, yet the copied items stay appended to skip after the original entry.
    EXPECT_EQ(skip.items(), (Texts{"BOT1", "browser", "crawler"}));
}

// Trace: with rows 0, 1 and 3 chosen, Move Up leaves a and b at the top and swaps d with c, giving
// a,b,d,c with selection 0|1|2. Rows 0 and 3 are then moved down: a swaps with b, while c, already
// last, stays. The result is b,a,d,c with selection 1|3.
TEST_F(TwoListTest, MoveUpAndDownKeepItemsPackedAtTheEndsAndTheSelection) {
    selected = strArray({"a", "b", "c", "d"});
    all = selected;
    p.sequencing = true;
    p.hideNumbers = true;
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            d.choose(rightList(v).entry, {0, 1, 3});
            d.press("Move &Up");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            // a and b are at the top already; only d moves.
            EXPECT_EQ(rightList(v).items, (Texts{"a", "b", "d", "c"}));
            EXPECT_EQ(rightList(v).selection, "0|1|2");
            d.choose(rightList(v).entry, {0, 3});
            d.press("Move Do&wn");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(rightList(v).items, (Texts{"b", "a", "d", "c"}));
            EXPECT_EQ(rightList(v).selection, "1|3");
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(selected.items(), (Texts{"b", "a", "d", "c"}));
}

TEST_F(TwoListTest, CancelGivesTheOriginalSelectionBack) {
    all = strArray({"a", "b"});
    selected = strArray({"a"});
    p.hideNumbers = true;
    // b is added and a removed inside the box. Cancel undoes both and restores selected to {"a"}.
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            d.choose(leftList(v).entry, {0});
            d.press("&Add -->");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(rightList(v).items, (Texts{"a", "b"}));
            d.choose(rightList(v).entry, {0});
            d.press("<-- R&emove");
        },
        press("&Cancel"),
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(selected.items(), Texts{"a"});
    EXPECT_EQ(gMBCancelNo, 5);  // Add, Remove, Find, then OK and Cancel
}

// The caller's entry, value and row arrays are copied into an MB_CtlEntry, filled with two option
// buttons and a &Help button, and copied back into p. The selector then shows those controls ahead
// of its own.
TEST_F(TwoListTest, ButtonsAreNumberedAfterTheCallersControls) {
    all = strArray({"r1"});
    p.sequencing = true;
    p.extraButtons = "&Edit|Sk&ip";
    p.enterItemCaption = "&";
    // A caller's options and own button, as the filter choosers pass them.
    p.ctlEntries.redim(0, 0);
    p.ctlValues.redim(0, 0);
    p.ctlRows.redim(0, 0, 0, 0);
    MB_CtlEntry own;
    own.entries = p.ctlEntries;
    own.values = p.ctlValues;
    own.rows = p.ctlRows;
    const long all1 = MB_AddControl("OptionButton", MB_SpecToTagForm("A&ll rules selected"), "True", own, false);
    const long any = MB_AddControl("OptionButton", MB_SpecToTagForm("An&y rule selected"), "False", own, false);
    std::array<long, 6> ownNumbers{};
    MB_AddButtonCtl(true, "", "&Help", own, false, false, ownNumbers);
    p.ctlEntries = own.entries;
    p.ctlValues = own.values;
    p.ctlRows = own.rows;

    const int r = run({
        [any](const core::DlgView& v, core::DlgDriver& d) {
            // The caller's &Help comes first. &Cancel is 10th counting from 1, which is what
            // escButton reports.
            EXPECT_EQ(v.buttons, (Texts{"&Help", "&Add -->", "<-- R&emove", "Move &Up", "Move Do&wn",
                                        "Find all Rules with Wo&rd", "&OK", "&Edit", "Sk&ip", "&Cancel",
                                        "Enter Ite&m To Add"}));
            EXPECT_EQ(v.escButton, 10);
            d.setCheck(static_cast<int>(any), 1);
            d.press("Sk&ip");
        },
    });
    // Sk&ip is the second extra, so the call returns 7 and pressedExtraButton is 2.
    EXPECT_EQ(r, 7);
    EXPECT_EQ(p.pressedExtraButton, 2);
    EXPECT_EQ(gMBCancelNo, 10);
    // Ticking the second option button clears the first, and both values are written back into the
    // caller's array.
    EXPECT_EQ(p.ctlValues[all1], "False");
    EXPECT_EQ(p.ctlValues[any], "True");
    EXPECT_EQ(p.ctlEntries.ubound(), any + 1);  // the selector's controls stay out of the caller's arrays
}

// The skip entry "A" hides "a", so the left list would be empty. The call returns 1 and no box is
// shown.
TEST_F(TwoListTest, StopWhenEmptyShowsNothing) {
    all = strArray({"a"});
    skip = strArray({"A"});
    p.stopWhenEmpty = true;
    EXPECT_EQ(run({}), 1);
    EXPECT_TRUE(views.empty());
}

// clickMoves makes a double-click on a row move it to the other list without a button.
TEST_F(TwoListTest, DoubleClickMovesWhenClickMovesIsSet) {
    all = strArray({"a", "b"});
    p.hideNumbers = true;
    p.clickMoves = true;
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) { d.dblClick(leftList(v).entry, 1); },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, Texts{"a"});
            EXPECT_EQ(rightList(v).items, Texts{"b"});
            d.dblClick(rightList(v).entry, 0);
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"a", "b"}));
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
    // With no item chosen, selected comes back holding one empty string.
    EXPECT_EQ(selected.items(), Texts{""});
}

// Googlebot is already chosen, so googlebot is kept off the left list even though the case
// differs.
TEST_F(TwoListTest, FindByWordSelectsInBothListsAndKeepsTheWord) {
    selected = strArray({"Googlebot"});
    all = strArray({"googlebot", "googlebot-image", "msnbot", "Slurp"});
    p.hideNumbers = true;
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"googlebot-image", "msnbot", "Slurp"}));
            d.setText(nth(v, "TextBox", 0).entry, "BOT");
            // The search ignores case: "BOT" selects googlebot-image and msnbot on the left and
            // Googlebot on the right, but not Slurp. The word stays in the text box.
            d.press("Find all Rules with Wo&rd");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).selection, "0|1");
            EXPECT_EQ(rightList(v).selection, "0");
            EXPECT_EQ(nth(v, "TextBox", 0).value, "BOT");
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
}

// Cancel in the entry box adds nothing. An entered "B" takes a's neighbour b off the left,
// ignoring case, and keeps its number 2.
TEST_F(TwoListTest, EnteredItemLeavesTheLeftListAndCancelAddsNothing) {
    all = strArray({"a", "b"});
    numbers = lngArray({1, 2});
    p.enterItemCaption = "&";
    const Step enter = press("Enter Ite&m To Add");
    const int r = run({
        enter,
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_NE(v.message.find("Enter Value to Add to List (RHS)."), std::string::npos);
            d.press("&Cancel");
        },
        [enter](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(rightList(v).items, Texts{});
            enter(v, d);
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            d.setText(nth(v, "TextBox", 0).entry, "B");
            d.press("&OK");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, Texts{"a - 1"});
            EXPECT_EQ(rightList(v).items, Texts{"B - 2"});
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(selected.items(), Texts{"B"});
}

// The nested selector is given the chosen items, here rows 0 and 1, which are c and b in number
// order. It shows them by text. Adding c there and pressing its OK moves c alone to the outer
// right list.
TEST_F(TwoListTest, SelectThenAddPicksFromTheSelectedItemsInANestedSelector) {
    all = strArray({"c", "a", "b"});
    numbers = lngArray({3, 1, 2});
    p.selectThenAddCaption = "&";
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            d.choose(leftList(v).entry, {0, 1});
            d.press("Selec&t then Add -->");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_NE(v.message.find("Create List to add."), std::string::npos);
            EXPECT_EQ(leftList(v).items, (Texts{"b", "c"}));
            d.choose(leftList(v).entry, {1});
            d.press("&Add -->");
        },
        press("&OK"),
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"b - 2", "a - 1"}));
            EXPECT_EQ(rightList(v).items, Texts{"c - 3"});
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(selected.items(), Texts{"c"});
}

// Passes the same options as separate arguments. ":" joins item and number, the left list is
// sorted by text, and "&Later" is the only extra. Pressing it returns 7 and sets pressed to 1.
TEST_F(TwoListTest, OlderCallMapsItsArgumentsOntoTheRecord) {
    all = strArray({"b", "a"});
    numbers = lngArray({1, 2});
    core::StrArray entries, values;
    core::Table2D rows;
    long pressed = 0;
    ScriptedResponder responder;
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        // Numbers shown, sorted by text, no find row, no second bottom line.
        EXPECT_EQ(leftList(v).items, (Texts{"a:2", "b:1"}));
        EXPECT_EQ(v.buttons, (Texts{"&Add -->", "<-- R&emove", "&OK", "&Later", "&Cancel"}));
        EXPECT_EQ(nth(v, "Label", 2).caption, "Choose.");
        d.press("&Later");
    }});
    const int r = OLDMBX_TwoListSelect(selected, all, numbers, skip, "Rule", entries, values, rows, "Msg", true, ":",
                                       false, false, false, false, "", 0, false, false, "Choose.", "", "&Later",
                                       pressed, false);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(pressed, 1);
}

TEST_F(TwoListTest, EditedSkipListReplacesTheSkipListAndRebuildsTheLeftList) {
    all = strArray({"a", "b", "c"});
    skip = strArray({"b", "c"});
    p.hideNumbers = true;
    p.skipEditCaption = "&";
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, Texts{"a"});
            // Opens a list box of the skip entries. Removing "b" there and pressing OK replaces
            // skip, and the left list is rebuilt with b back in it.
            d.press("Edit S&kip List");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.ctls.at(0).items, (Texts{"b", "c"}));
            d.choose(v.ctls.at(0).entry, {0});
            // This caption keeps its trailing space.
            d.press("R&emove ");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.ctls.at(0).items, Texts{"c"});
            d.press("&OK");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"a", "b"}));
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(skip.items(), Texts{"c"});
}

// Row 2 of the number-sorted left list (c 3, b 2, a 1) is a.
TEST_F(TwoListTest, SeveralValuesEnteredAtOnceStartingFromTheSelection) {
    all = strArray({"a", "b", "c"});
    numbers = lngArray({1, 2, 3});
    p.enterItemCaption = "&";
    const Step enter = press("Enter Ite&m To Add");
    const int r = run({
        [enter](const core::DlgView& v, core::DlgDriver& d) {
            d.choose(leftList(v).entry, {2});
            enter(v, d);
        },
        press("Cop&y Selected"),
        [](const core::DlgView& v, core::DlgDriver& d) {
            // Cop&y Selected fills the first line with the chosen item's text, without its number.
            EXPECT_EQ(v.ctls.at(0).value, "a");  // the selected item, without its number
            d.setText(v.ctls.at(1).entry, "x");
            d.press("&Add Line");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.ctls.at(1).value, "x");
            d.setText(v.ctls.at(2).entry, "C");
            d.press("&OK");
        },
        [enter](const core::DlgView& v, core::DlgDriver& d) {
            // Each entered line goes to the right list. Lines that match a left item ignoring
            // case, such as a and c, take that item's number and leave the left list, while x gets
            // "?".
            EXPECT_EQ(leftList(v).items, Texts{"b - 2"});
            EXPECT_EQ(rightList(v).items, (Texts{"a - 1", "x - ?", "C - 3"}));
            enter(v, d);
        },
        press("&More"),
        [](const core::DlgView& v, core::DlgDriver& d) {
            d.setText(v.ctls.at(0).entry, "b");
            // Cancel in the entry box started by &More adds nothing, so b stays on the left.
            d.press("&Cancel");
        },
        press("&OK"),
    });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(selected.items(), (Texts{"a", "x", "C"}));
}

// Control definitions and values come from an ini file named by rememberedFile, rememberedSection
// and rememberedEntry, as with MB_ShowEx. The check box is shown first, ahead of the selector's
// own buttons.
TEST_F(TwoListTest, RememberedControlsShowTheirValuesAndSaveThemAfterEachShowing) {
    testsupport::TempHome home;
    const std::string ini = home / "sel.ini";
    testsupport::writeFile(ini,
                           "[Sel]\n"
                           "Ctls=Defs|List\n"
                           "3=Vals|Flag\n"
                           "[Defs]\n"
                           "List={CheckBox|FlagSpec|FlagVal|3}\n"
                           "FlagSpec=&Flag\n"
                           "[Vals]\n"
                           "Flag=True\n");
    all = strArray({"a"});
    p.rememberedFile = ini;
    p.rememberedSection = "Sel";
    p.rememberedEntry = "Ctls";
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.ctls.at(0).type, "CheckBox");
            EXPECT_EQ(v.ctls.at(0).value, "1");
            EXPECT_EQ(v.buttons.at(0), "&Add -->");
            d.setCheck(v.ctls.at(0).entry, 0);
            d.press("&Cancel");
        },
    });
    // The unticked flag is saved as "False" even though the box was closed with Cancel.
    EXPECT_EQ(r, 1);
    EXPECT_EQ(INI_Get("Vals", "Flag", ini, 1), "False");
}

// With match case off a list may hold case twins: the row chosen is the row moved, and
// a twin the other list refuses stays where it was rather than leaving both lists.
TEST_F(TwoListTest, CaseTwinsMoveByTheRowChosen) {
    // Sorted by text, "Foo" and "foo" sit next to each other, after "bar".
    all = strArray({"Foo", "foo", "bar"});
    p.hideNumbers = true;
    p.sortByText = true;
    const int r = run({
        [](const core::DlgView& v, core::DlgDriver& d) {
            ASSERT_EQ(leftList(v).items, (Texts{"bar", "Foo", "foo"}));
            d.choose(leftList(v).entry, {2});
            d.press("&Add -->");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"bar", "Foo"}));
            EXPECT_EQ(rightList(v).items, Texts{"foo"});
            d.choose(leftList(v).entry, {1});
            // "Foo" cannot join the right list while its twin "foo" is there, so it stays on the
            // left instead of vanishing from both lists.
            d.press("&Add -->");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"bar", "Foo"}));
            EXPECT_EQ(rightList(v).items, Texts{"foo"});
            d.choose(rightList(v).entry, {0});
            d.press("<-- R&emove");
        },
        [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(leftList(v).items, (Texts{"bar", "Foo", "foo"}));
            EXPECT_EQ(rightList(v).items, Texts{});
            d.press("&OK");
        },
    });
    EXPECT_EQ(r, 2);
}
