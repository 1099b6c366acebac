/*
 * Tests the target dialogs: defining one target in the simple or the complex dialog, and editing
 * the list of targets kept in targets.ini. The fixture copies the shipped screens.ini into a
 * temporary home, starts targets.ini with an empty [Main] section, and installs the dialog
 * builder's message boxes. Helpers write targets directly with STTA_FltrLstSave, read them back
 * with STTA_FltrLstLoad, and queue scripted answers for the simple dialog and the list window.
 * Each test queues its answers in the order the windows appear, checks that none is left pending,
 * and then compares the stored file or the loaded TargetSpec.
 */
#include "analysis/forms/target_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "dialogs/list_dialog.h"
#include "dialogs/msgbox.h"
#include "logimport/targets.h"
#include "tests/support/scripted_responder.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::Answer;

constexpr const char* kCaption = "Enter Target Specification.";
constexpr const char* kSimple = "Enter filename for page(s) required to achieve target.";
constexpr const char* kComplex = "Select type of target and ";

// Entries of the complex dialog: three type options, the bytes, then per rule its
// name, match case and equals.
std::string ruleName(int n) { return "#" + std::to_string(7 + 3 * n); }
std::string ruleCase(int n) { return "#" + std::to_string(8 + 3 * n); }
std::string ruleEquals(int n) { return "#" + std::to_string(9 + 3 * n); }

// Finds the control whose entry number, written as '#' plus the number, equals the address, for
// example '#3'. Throws when no control matches.
const core::CtlView& control(const core::DlgView& v, const std::string& address) {
    for (const core::CtlView& c : v.ctls)
        if ("#" + std::to_string(c.entry) == address) return c;
    throw std::logic_error("no control " + address);
}

// The shipped screens file, an empty targets.ini and the dialog builder's boxes.
class TargetDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        TXT_CrLfInit();
        gIniScreens = home / "screens.ini";
        // The environment variable read here must be set and must name the source tree holding
        // resources/param/screens.ini.
        testsupport::writeFile(gIniScreens, testsupport::readFile(std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) +
                                                                  "/resources/param/screens.ini"));
        gIniTargets = home / "targets.ini";
        testsupport::writeFile(gIniTargets, "[Main]\n");
        dlg::installMessageBoxes();
    }
    void TearDown() override {
        gIniScreens.clear();
        gIniTargets.clear();
    }

    // Reads a target section back into a freshly made TargetSpec.
    static TargetSpec load(const std::string& section) {
        TargetSpec t;
        STTA_FltrLstLoad(section, t);
        return t;
    }
    // The '|'-joined list of target items kept under LstTgts in [Main].
    static std::string listed() { return INI_Get("Main", "LstTgts", gIniTargets, 3); }
    // A target of one page name, listed.
    static void simpleTarget(const std::string& section, const std::string& page) {
        TargetSpec t;
        // Typ 4 with a single Contains rule is the form that the simple dialog stores, as the
        // first test checks.
        t.Typ = 4;
        t.Rules.resize(1);
        t.Rules[0].Val = page;
        t.Rules[0].Typ = kFltrContains;
        STTA_FltrLstSave(section, t);
    }
    // An empty page sets nothing, so entry #1 keeps whatever the dialog put in it when it opened.
    void simpleAnswer(const std::string& page, const std::string& button = "&OK") {
        Answer a{.expectCaption = kCaption, .expectMessage = kSimple, .press = button};
        if (!page.empty()) a.sets = {{"#1", page}};
        responder.expect(a);
    }
    // position chooses an item through entry #1 before the button is pressed, and -1 chooses
    // nothing.
    void listAnswer(const std::string& button, int position = -1) {
        Answer a{.expectCaption = "- Target Pages or Files", .press = button};
        if (position >= 0) a.sets = {{"#1", std::to_string(position)}};
        responder.expect(a);
    }

    testsupport::TempHome home;
    testsupport::ScriptedResponder responder;
    // Declared last, so it is constructed after home and responder and destroyed before them.
    const core::ScopedUserInterface uiFound;  // the dialog builder's boxes are installed over it
};

TEST_F(TargetDialogs, ASimpleTargetIsWrittenToANewSection) {
    simpleAnswer("BuyNow");
    std::string item;
    STTA_TargetDefine(item);
    // The typed BuyNow is stored and listed in lower case, as buynow.
    EXPECT_EQ(item, "Target 1 : buynow");
    const TargetSpec t = load("Target 1");
    EXPECT_EQ(t.Typ, 4);
    ASSERT_GE(t.Rules.size(), 1u);
    EXPECT_EQ(t.Rules[0].Val, "buynow");
    EXPECT_EQ(t.Rules[0].Typ, kFltrContains);
    // Parm holds the number of the last section given to a new target. Editing an existing item
    // leaves it as it was, which is why it stays empty in the Target 7 test.
    EXPECT_EQ(INI_Get("Main", "Parm", gIniTargets, 3), "1");
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(TargetDialogs, ANewTargetNeverTakesTheSectionOfAnotherOne) {
    // Parm is unset while Target 1 exists, so the new target must become Target 2 and leave the
    // cart rule in place.
    simpleTarget("Target 1", "cart");  // a counter lost, or a targets.ini from elsewhere
    simpleAnswer("basket");
    std::string item;
    STTA_TargetDefine(item);
    EXPECT_EQ(item, "Target 2 : basket");
    EXPECT_EQ(load("Target 1").Rules[0].Val, "cart");
    EXPECT_EQ(INI_Get("Main", "Parm", gIniTargets, 3), "2");
}

TEST_F(TargetDialogs, AComplexTargetKeepsItsRulesAndTypeAndShowsThemAgain) {
    // Com&plex Target carries the name typed into the simple dialog over to the complex dialog as
    // rule 0.
    simpleAnswer("order", "Com&plex Target");
    responder.expect({.expectCaption = kCaption,
                      .expectMessage = kComplex,
                      .sets = {{"cap:pages matching a&ll of the names below", "1"},
                               {ruleName(1), "Thanks"},
                               {ruleCase(1), "1"},
                               {ruleName(2), "done.html"},
                               {ruleEquals(2), "1"}},
                      .press = "&OK",
                      .act = [](const core::DlgView& v, core::DlgDriver&) {
                          // The name typed into the simple dialog comes along.
                          EXPECT_EQ(control(v, ruleName(0)).value, "order");
                      }});
    std::string item;
    STTA_TargetDefine(item);
    // The rules of an all-names target are joined with ' & ' in the item.
    EXPECT_EQ(item, "Target 1 : order & Thanks & done.html");
    TargetSpec t = load("Target 1");
    // Typ 3 is stored for pages matching all of the names, and rule 0 keeps its Contains match.
    EXPECT_EQ(t.Typ, 3);
    ASSERT_GE(t.Rules.size(), 3u);
    EXPECT_EQ(t.Rules[0].Typ, kFltrContains);
    EXPECT_EQ(t.Rules[1].Val, "Thanks");
    EXPECT_TRUE(t.Rules[1].MC);
    EXPECT_EQ(t.Rules[2].Typ, kFltrEquals);

    // Opened again it shows the complex dialog as it was left; made a size target.
    responder.expect({.expectCaption = kCaption,
                      .expectMessage = kComplex,
                      .act =
                          [](const core::DlgView& v, core::DlgDriver& d) {
                              // Entry #3 is the all-names option, which reads "True" when the
                              // dialog reopens. Rule 2's match case is off ("0") and its equals is
                              // on ("1").
                              EXPECT_EQ(control(v, "#3").value, "True");
                              EXPECT_EQ(control(v, ruleName(1)).value, "Thanks");
                              EXPECT_EQ(control(v, ruleCase(1)).value, "1");
                              EXPECT_EQ(control(v, ruleCase(2)).value, "0");
                              EXPECT_EQ(control(v, ruleEquals(2)).value, "1");
                              // Entry 4 makes it a size target, and entry 5 holds its least bytes.
                              // The item then starts with '*B', and its rules are joined with ' /
                              // '.
                              d.setCheck(4, 1);
                              d.setText(5, "5000");
                              d.press("&OK");
                          }});
    STTA_TargetDefine(item);
    EXPECT_EQ(item, "Target 1 : *B order / Thanks / done.html");
    t = load("Target 1");
    EXPECT_EQ(t.Typ, 1);
    EXPECT_EQ(t.TagOpBytes, 5000);
    EXPECT_EQ(INI_Get("Main", "Parm", gIniTargets, 3), "1");
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(TargetDialogs, SwitchingBackToSimpleMakesAOnePageTargetAndCancelChangesNothing) {
    // Target 7 already exists as a simple target for cart. The item passed in names it, so the
    // dialogs edit that section.
    simpleTarget("Target 7", "cart");
    responder.expect({.expectCaption = kCaption, .expectMessage = kSimple, .press = "Com&plex Target"});
    responder.expect({.expectCaption = kCaption,
                      .expectMessage = kComplex,
                      .sets = {{ruleName(0), "basket"}},
                      .press = "Sim&ple Target"});
    // The simple dialog reopens holding basket from the complex dialog's rule 0, so OK with
    // nothing typed stores basket.
    simpleAnswer("");
    std::string item = "Target 7 : cart";
    STTA_TargetDefine(item);
    EXPECT_EQ(item, "Target 7 : basket");
    EXPECT_EQ(load("Target 7").Typ, 4);

    // Cancel leaves the item, the stored rule and Parm as they were.
    simpleAnswer("shoes", "&Cancel");
    STTA_TargetDefine(item);
    EXPECT_EQ(item, "Target 7 : basket");
    EXPECT_EQ(load("Target 7").Rules[0].Val, "basket");
    EXPECT_EQ(INI_Get("Main", "Parm", gIniTargets, 3), "");
}

// The least bytes of a size target is refused outside its range, with the range named.
TEST_F(TargetDialogs, TheBytesOfASizeTargetAreRefusedOutsideTheirRange) {
    // A value below zero, one that is not a number, and one just past 999,999,999,999 are each
    // refused.
    for (const char* typed : {"-1", "abc", "1000000000000"}) {
        SCOPED_TRACE(typed);
        simpleAnswer("order", "Com&plex Target");
        responder.expect({.expectMessage = kComplex, .act = [typed](const core::DlgView&, core::DlgDriver& d) {
                              d.setCheck(4, 1);
                              d.setText(5, typed);
                              d.press("&OK");
                          }});
        // The complex dialog stays open after the refusal, with the problem shown as its notice.
        // Cancel then leaves item empty.
        responder.expect({.expectMessage = kComplex, .act = [](const core::DlgView& v, core::DlgDriver& d) {
                              EXPECT_EQ(v.notice, "The number of bytes must be a number from 0 to 999,999,999,999.");
                              d.press("OK");  // the panel with the problem
                              d.press("&Cancel");
                          }});
        std::string item;
        STTA_TargetDefine(item);
        EXPECT_EQ(item, "");
        EXPECT_EQ(responder.pending(), 0u);
    }
}

// A target that names no page is refused as an empty site name is, in either dialog,
// and nothing is stored; a name typed after the refusal makes the target.
TEST_F(TargetDialogs, ATargetWithoutAPageNameIsRefusedAndNothingStored) {
    // The file as it was before both attempts, which must be unchanged afterwards.
    const std::string before = testsupport::readFile(gIniTargets);
    auto refused = [&](const char* message) {
        responder.expect({.expectMessage = message, .act = [](const core::DlgView& v, core::DlgDriver& d) {
                              EXPECT_EQ(v.notice, "Enter the name of a target page.");
                              d.press("OK");  // the panel with the problem
                              d.press("&Cancel");
                          }});
    };
    listAnswer("&New ");
    // A name of only spaces is refused the same way as an empty one.
    simpleAnswer("  ");
    refused(kSimple);
    listAnswer("&New ");
    // No rule in the complex dialog names a page, so OK there is refused as well.
    simpleAnswer("", "Com&plex Target");
    responder.expect({.expectMessage = kComplex, .press = "&OK"});
    refused(kComplex);
    listAnswer("&Done");
    // Returns 1 here because nothing was stored, and 2 below once a target has been made.
    EXPECT_EQ(STTA_TargetsEdit(), 1);
    EXPECT_EQ(testsupport::readFile(gIniTargets), before);
    EXPECT_EQ(responder.pending(), 0u);

    listAnswer("&New ");
    simpleAnswer("");
    // After the refusal's panel is closed, the same simple dialog is still open, so typing Thanks
    // and pressing OK makes Target 1.
    responder.expect({.expectMessage = kSimple, .act = [](const core::DlgView&, core::DlgDriver& d) {
                          d.press("OK");  // the panel with the problem
                          d.setText(1, "Thanks");
                          d.press("&OK");
                      }});
    listAnswer("&Done");
    EXPECT_EQ(STTA_TargetsEdit(), 2);
    EXPECT_EQ(listed(), "Target 1 : thanks");
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(TargetDialogs, TheListAddsEditsInPlaceAndCopiesTargets) {
    simpleTarget("Target 1", "cart");
    simpleTarget("Target 2", "shoes");
    INI_Put("Main", "LstTgts", "Target 1 : cart|Target 2 : shoes", gIniTargets);
    INI_Put("Main", "Parm", "2", gIniTargets);
    // The cases run in order on the same targets.ini, each starting from the list the previous
    // case left. 'new cancelled' still lists Target 3 and returns 1, and 'copy' makes Target 4
    // from Target 2 even though its dialog is cancelled.
    struct Case {
        const char* name;
        int position;             // the item chosen, -1 none
        const char* button;       // pressed in the list ("" none before Done)
        std::vector<std::pair<std::string, std::string>> definition;  // simple dialog: typed name, button
        // The LstTgts value expected after Done.
        std::string listAfter;
        long returned;            // 2 when the targets file changed
    } cases[] = {
        {"new", -1, "&New ", {{"Thanks", "&OK"}}, "Target 1 : cart|Target 2 : shoes|Target 3 : thanks", 2},
        {"new cancelled", -1, "&New ", {{"x", "&Cancel"}}, "Target 1 : cart|Target 2 : shoes|Target 3 : thanks", 1},
        {"edit keeps the place", 0, "Edi&t ", {{"basket", "&OK"}},
         "Target 1 : basket|Target 2 : shoes|Target 3 : thanks", 2},
        // OK stores the target again, in its full form.
        {"edit unchanged", 1, "Edi&t ", {{"", "&OK"}}, "Target 1 : basket|Target 2 : shoes|Target 3 : thanks", 2},
        {"copy", 1, "Cop&y ", {{"", "&Cancel"}},
         "Target 1 : basket|Target 2 : shoes|Target 3 : thanks|Target 4 : shoes", 2},
        {"nothing done", -1, "", {}, "Target 1 : basket|Target 2 : shoes|Target 3 : thanks|Target 4 : shoes", 1},
    };
    // Each case queues the list button, one simple-dialog answer per definition, and then Done,
    // which ends STTA_TargetsEdit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty button means the list is left with Done alone.
        if (*c.button) listAnswer(c.button, c.position);
        for (const auto& [page, button] : c.definition) simpleAnswer(page, button);
        listAnswer("&Done");
        EXPECT_EQ(STTA_TargetsEdit(), c.returned);
        EXPECT_EQ(listed(), c.listAfter);
        EXPECT_EQ(responder.pending(), 0u);
    }
    // The copy is a target of its own with the rules of the one copied.
    EXPECT_EQ(load("Target 4").Rules[0].Val, "shoes");
    EXPECT_EQ(load("Target 4").Typ, 4);
}

TEST_F(TargetDialogs, TheListShowsEachTargetsCommentWhichAnEditKeeps) {
    simpleTarget("Target 1", "cart");
    INI_Put("Main", "LstTgts", "Target 1 : cart", gIniTargets);
    INI_Put("Main", "Parm", "1", gIniTargets);
    // The comment is keyed by the full text of the item.
    MB_ListCommentPut("Main", "LstCmnts", gIniTargets, "Target 1 : cart", "checkout");
    std::vector<std::string> shown;
    responder.expect({.expectCaption = "- Target Pages or Files",
                      .sets = {{"#1", "0"}},
                      .press = "Edi&t ",
                      .act = [&](const core::DlgView& v, core::DlgDriver&) { shown = v.ctls.at(0).items; }});
    simpleAnswer("basket");
    listAnswer("&Done");
    STTA_TargetsEdit();
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(shown, (std::vector<std::string>{"Target 1 : cart   [checkout]"}));
    EXPECT_EQ(listed(), "Target 1 : basket");
    // The edit moves the comment to the new item text and leaves none under the old text.
    EXPECT_EQ(MB_ListComment("Main", "LstCmnts", gIniTargets, "Target 1 : basket"), "checkout");
    EXPECT_EQ(MB_ListComment("Main", "LstCmnts", gIniTargets, "Target 1 : cart"), "");
}

// Remove asks first; Yes takes the target's definition and comment with it, No keeps all.
TEST_F(TargetDialogs, RemoveAsksAndLeavesNothingOfTheTargetBehind) {
    simpleTarget("Target 1", "cart");
    simpleTarget("Target 2", "shoes");
    INI_Put("Main", "LstTgts", "Target 1 : cart|Target 2 : shoes", gIniTargets);
    INI_Put("Main", "Parm", "2", gIniTargets);
    MB_ListCommentPut("Main", "LstCmnts", gIniTargets, "Target 1 : cart", "checkout");
    // No comes first, then Yes, each in its own STTA_TargetsEdit call. After No the list is
    // unchanged, so the second call removes the same item.
    for (const char* answer : {"&No", "&Yes"}) {
        SCOPED_TRACE(answer);
        listAnswer("R&emove ", 0);
        responder.press("Do you want to remove it from the list?", answer);
        listAnswer("&Done");
        STTA_TargetsEdit();
        EXPECT_EQ(responder.pending(), 0u);
    }
    // shown() index 1 is the question of the first call, between its two list windows, and the
    // question names the item.
    EXPECT_NE(responder.shown().at(1).message.find("Target 1 : cart"), std::string::npos);
    EXPECT_EQ(listed(), "Target 2 : shoes");
    const std::string file = testsupport::readFile(gIniTargets);
    // No trace of Target 1 may remain: neither its item text nor its section.
    EXPECT_EQ(file.find("Target 1"), std::string::npos) << file;  // nor its rules
    EXPECT_EQ(file.find("checkout"), std::string::npos) << file;
    EXPECT_EQ(load("Target 2").Rules[0].Val, "shoes");
}

TEST_F(TargetDialogs, ACopyOfATargetWithoutLabelEndsInTheSeparator) {
    // An item whose label after ' : ' is empty, matching the target stored with an empty page.
    INI_Put("Main", "LstTgts", "Target 1 : ", gIniTargets);
    INI_Put("Main", "Parm", "1", gIniTargets);
    simpleTarget("Target 1", "");
    listAnswer("Cop&y ", 0);
    simpleAnswer("", "&Cancel");
    listAnswer("&Done");
    STTA_TargetsEdit();
    core::StrArray items;
    // The list is split into items, and the copy, Target 2, must keep the trailing ' : ' with
    // nothing after it.
    CHUNKS_Split(listed(), items, 1);
    ASSERT_EQ(items.ubound(), 2);
    EXPECT_EQ(items[2], "Target 2 : ");
}

}  // namespace
