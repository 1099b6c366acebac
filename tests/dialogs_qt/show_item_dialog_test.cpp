/*
 * Checks MBX_ShowListItem, a box that lists items and shows the chosen item's full text in a text
 * box, along with two helpers of the message box form. ShowItemTest keeps parallel item and text
 * arrays indexed from 1. Its run() queues one act for a single showing, stores the captured views
 * and returns the call's result. The later tests check text truncation and how a click on a list
 * control can press a button named in that list's spec.
 */
#include "dialogs/show_item_dialog.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "core/delimited_lists.h"
#include "core/text.h"
#include "widgets/ui/qt_text.h"
#include "platform/sys/rt_error.h"
#include "tests/dialogs_qt/box_fixture.h"
#include "tests/support/arrays.h"

using dlgtest::BoxTest;
using dlgtest::nth;
using dlgtest::spec;
using testsupport::ScriptedResponder;
using testsupport::strArray;

namespace {

class ShowItemTest : public BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        TXT_CrLfInit();
        // Slot 0 is an empty placeholder because the call passes 1 as the first index, so item n
        // pairs with text n.
        items = strArray({"", "combined", "common", "custom"});
        texts = strArray({"", "%h %l %u %t \"%r\" %>s %b \"%{Referer}i\"", "%h %l %u %t \"%r\" %>s %b", "%h %t"});
    }

    long run(std::function<void(const core::DlgView&, core::DlgDriver&)> act, long selected = -1) {
        ScriptedResponder responder;
        responder.expect({.act = std::move(act)});
        // The message is passed by reference: an empty one comes back filled with the default
        // instructions, while a given one is kept.
        const long r = MBX_ShowListItem("Log Format", message, items, texts, 1, "&Edit", chosen, selected, "");
        views = responder.shown();
        return r;
    }

    core::StrArray items, texts;
    std::string message;
    long chosen = 0;
};

}  // namespace

// With selected 2 the text box first shows "common"'s text. Clicking list row 2 switches it to
// "custom"'s "%h %t". &Edit returns 1, and row 2 plus first index 1 gives chosen 3.
TEST_F(ShowItemTest, ClickShowsTheItemsFullTextAndTheChoiceComesBackInTheCallersIndexes) {
    const long r = run([](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(v.caption, "Show Log Format");
        EXPECT_EQ(nth(v, "TextBox", 0).value, "%h %l %u %t \"%r\" %>s %b");  // the selected item's
        d.click(nth(v, "ListBox", 0).entry, 2);
        EXPECT_EQ(ui::fromQString(static_cast<QPlainTextEdit*>(gMBForm->fTextBoxM[nth(v, "TextBox", 0).member])
                                      ->toPlainText()),
                  "%h %t");
        d.press("&Edit");
    }, 2);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(chosen, 3);
    EXPECT_EQ(message, "Select a Log Format to display it." + gCR + "Press OK to exit." + gCR);
}

// With no selection the list starts on row 0. Esc (key 27) returns 0, the same as OK, and chosen
// maps row 0 to index 1.
TEST_F(ShowItemTest, EscIsOkAndTheFirstIndexIsChosenWithoutASelection) {
    message = "Pick.";
    EXPECT_EQ(run([](const core::DlgView& v, core::DlgDriver& d) {
                  EXPECT_EQ(nth(v, "ListBox", 0).selection, "0");
                  d.key(27, 0);
              }),
              0);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(message, "Pick.");
}

// A second MBX_ShowListItem, called while the first box is showing, throws RtError 1424. The
// rethrow ends the outer call too. After MB_UnloadStray the next run shows normally and returns 0
// for &OK.
TEST_F(ShowItemTest, ASecondDialogWhileOneIsShownFailsAndAFailedShowFreesTheNext) {
    // The first call fails inside: its end still lets the next one show.
    EXPECT_THROW(run([&](const core::DlgView&, core::DlgDriver&) {
                     try {
                         MBX_ShowListItem("x", message, items, texts, 1, "", chosen, -1, "");
                     } catch (const sys::RtError& e) {
                         EXPECT_EQ(e.number(), 1424);
                         throw;
                     }
                 }),
                 sys::RtError);
    MB_UnloadStray("");
    EXPECT_EQ(run([](const core::DlgView&, core::DlgDriver& d) { d.press("&OK"); }), 0);
}

TEST(ShownItemText, TooLongATextShowsItsStartAndSaysItWasCut) {
    TXT_CrLfInit();
    bool cut = true;
    EXPECT_EQ(MBX_ShownItemText("short", 10, cut), "short");
    EXPECT_FALSE(cut);
    const std::string longText(40000, 'a');
    // With a limit of 30001 the 40000 characters are cut to 30000, followed by two CR LF pairs and
    // the notice, and cut is set. A text under the limit is returned unchanged and cut is reset to
    // false.
    const std::string shown = MBX_ShownItemText(longText, 30001, cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(shown, std::string(30000, 'a') + gCR + gLF + gCR + gLF + ".... TRUNCATED due to error.");
}

TEST_F(BoxTest, AListClickPressesTheButtonItsSpecNamesAndOtherListsIgnoreClicks) {
    // Field 19 of a list's spec names the button a click presses. Here "2" presses &Two, so show()
    // returns 2.
    const long pressing = MB_AddListCtl(strArray({"a", "b"}), "", -1, "ListBox", spec({{19, "2"}}), ctl, true);
    const long plain = MB_AddListCtl(strArray({"c", "d"}), "", -1, "ListBox", "", ctl, false);
    const long none = MB_AddListCtl(strArray({"e"}), "", -1, "ListBox", spec({{19, "-1"}}), ctl, false);
    const int r = show("Click", "&One|&Two|&Three", "", "", [&](const core::DlgView&, core::DlgDriver& d) {
        d.click(static_cast<int>(plain), 1);
        d.click(static_cast<int>(none), 0);
        // Clicks on the list with no spec and on the one whose field 19 is "-1" write no result,
        // so the box stays open.
        EXPECT_FALSE(gMBForm->resultWritten());
        d.click(static_cast<int>(pressing), 0);
    });
    EXPECT_EQ(r, 2);
}

TEST_F(BoxTest, ARealMouseClickOnAListReachesItsClickHandler) {
    const long k = MB_AddListCtl(strArray({"a", "b"}), "", -1, "ListBox", spec({{19, "3"}}), ctl, true);
    ScriptedResponder responder;
    responder.expect({.act = [&](const core::DlgView&, core::DlgDriver&) {
        // entryMap holds "kind|index" for the control. The two numbers pick the widget array and
        // then the widget, so the real QListWidget can be clicked.
        const std::string map = gMBForm->entryMap[k];
        auto* list = qobject_cast<QListWidget*>(
            (*gMBForm->arrayOfKind(static_cast<int>(CHUNKS_GetNum(1, map))))[static_cast<int>(CHUNKS_GetNum(2, map))]);
        ASSERT_NE(list, nullptr);
        gMBForm->show();
        const QRect row = list->visualItemRect(list->item(1));
        // A real Ctrl+click on row 1 goes through the list's own mouse handling and records shift
        // 2. The spec's "3" then makes MB_Show return 3.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
        EXPECT_EQ(gMBForm->dMouseDownShift, 2);
    }});
    Msgbxform* form = nullptr;
    EXPECT_EQ(MB_Show("Click", "&One|&Two|&Three", "", "", ctl, state, form), 3);
}
