/*
 * Tests the seams through which core code shows boxes and progress: the installed user interface,
 * the responder that answers boxes, and the progress reports target. ScriptedResponder answers
 * boxes in the order scripted, matching each on the start of its message, and records every box
 * shown; FakeUserInterface installs itself while it lives. The tests expect unscripted or
 * mismatched boxes to throw UnexpectedDialog, doEvents to set gInDoEvents only during the call,
 * the don't-show-again caption to take a free access key, each box to add its waiting time to
 * boxesWaited once, and scoped installers to restore the previous seam even when left by an
 * exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/dialog_responder.h"
#include "core/progress.h"
#include "core/user_interface.h"
#include "platform/sys/clock.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

TEST(Seams, ResponderAnswersBoxesByCaptionAndRecordsThem) {
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder responder;
    // Rules are used in order; the second has an empty text and is expected to match the "Really?"
    // box.
    responder.press("Delete the site", "&No").press("", "cancel");
    EXPECT_EQ(core::ui().msgBox("Delete the site Foo?", "3", "", "Sites"), 2);
    EXPECT_EQ(core::ui().msgBox("Really?", "1", "", "Sites"), 2);
    ASSERT_EQ(responder.shown().size(), 2u);
    // The recorded box keeps its full button list, so a button code in the call can be checked
    // against the labels it produced.
    EXPECT_EQ(responder.shown()[0].buttons[2], "&Cancel");
}

TEST(Seams, UnexpectedOrMismatchedBoxFailsWithItsText) {
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder responder;
    try {
        // No rule is scripted, so the box is expected to throw with its text in what().
        core::ui().msgBox("Disk full", "0", "", "Error");
        FAIL() << "no throw";
    } catch (const core::UnexpectedDialog& e) {
        EXPECT_NE(std::string(e.what()).find("Disk full"), std::string::npos);
    }
    // A rule whose text does not match the box also makes it throw.
    responder.press("Other text", "&OK");
    EXPECT_THROW(core::ui().msgBox("Disk full", "0", "", "Error"), core::UnexpectedDialog);
}

TEST(Seams, HeadlessInterfaceRefusesBoxesAndDoEventsSetsTheFlag) {
    // With no fake installed, the headless interface refuses every box.
    EXPECT_THROW(core::ui().msgBox("m", "0", "", "c"), core::UnexpectedDialog);
    struct Probe : testsupport::FakeUserInterface {
        bool sawFlag = false;
        void doEvents() override { sawFlag = core::gInDoEvents; }
    } probe;
    // The probe reads the flag during the call; afterwards it is expected clear again.
    core::doEvents();
    EXPECT_TRUE(probe.sawFlag);
    EXPECT_FALSE(core::gInDoEvents);
}

// The check box beside a box's buttons never shares an access key with one of them.
TEST(Seams, TheDontShowAgainBoxTakesAKeyNoButtonHas) {
    const struct {
        const char* buttons;
        const char* caption;
    } cases[] = {
        {"0", "Do &not Show this Message again"},
        {"&Retry|&Skip", "Do &not Show this Message again"},
        {"&Yes|&No", "Do not &Show this Message again"},
        {"4", "Do not &Show this Message again"},
        {"&No|&Save|&Merge|&Add|&Delete|&Take", "Do not Show this Message again"},
        {"&No|Save &&&Show", "Do not Show this &Message again"},
    };
    // The caption marks the first of n, S and M that no button already uses as an access key, and
    // none when all three are taken; && is a literal ampersand, so in "Save &&&Show" the key is S.
    // A numeric set is judged by the keys of the buttons it stands for.
    for (const auto& c : cases) EXPECT_EQ(core::dontShowAgainCaption(c.buttons), c.caption) << c.buttons;
}

// Every box shown through the seam counts the time it waited for its answer, whatever
// its kind and however it ends; a box opened while another waits is part of that wait.
TEST(Seams, EveryBoxCountsItsWaitOnce) {
    testsupport::FakeUserInterface ui;
    sys::ManualClock clock;
    const sys::ScopedClock clockInstalled(clock);
    testsupport::ScriptedResponder responder;
    // Builds a scripted answer that advances the manual clock, then presses the button unless its
    // name is empty, which leaves the box unanswered.
    const auto waitsThenPresses = [&](double seconds, std::string button) {
        // seconds and button are captured by value because the answer runs after this call has
        // returned.
        return testsupport::Answer{.act = [&clock, seconds, button](const core::DlgView&, core::DlgDriver& d) {
            clock.advance(seconds);
            if (!button.empty()) d.press(button);
        }};
    };
    std::string text;
    std::vector<std::string> items{"a", "b"};
    bool dontShow = false;
    const struct {
        const char* name;
        std::function<void()> show;
        std::vector<testsupport::Answer> answers;
    } cases[] = {
        {"message box", [] { core::ui().msgBox("m", "1", "", "c"); }, {waitsThenPresses(60, "&OK")}},
        {"information", [] { core::ui().info("m", "c"); }, {waitsThenPresses(60, "&OK")}},
        {"don't-show-again box", [&] { core::ui().msgBoxDontShowAgain("m", "0", "", "c", dontShow); },
         {waitsThenPresses(60, "&OK")}},
        {"system box", [] { core::ui().systemOkCancel("m", "c"); }, {waitsThenPresses(60, "OK")}},
        {"input box", [&] { core::ui().inputBox("m", "1", "c", "", text); }, {waitsThenPresses(60, "&OK")}},
        {"sequence box", [&] { core::ui().sequenceBox("m", "c", items, "9400|6000", "&Yes|&Cancel"); },
         {waitsThenPresses(60, "&Yes")}},
        {"box left unanswered", [] { EXPECT_THROW(core::ui().msgBox("m", "0", "", "c"), core::UnexpectedDialog); },
         {waitsThenPresses(60, "")}},
        {"a box inside another",
         [] { core::ui().msgBox("outer", "1", "", "c"); },
         {{.expectMessage = "outer",
           .act = [&](const core::DlgView&, core::DlgDriver& d) {
               clock.advance(30);
               // The inner box uses the next scripted answer, so 30 + 20 + 10 seconds make the
               // outer box's 60, and the inner 20 must not be counted a second time.
               core::ui().info("inner", "help");
               clock.advance(10);
               d.press("&OK");
           }},
          waitsThenPresses(20, "&OK")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& a : c.answers) responder.expect(a);
        const double before = core::boxesWaited();
        c.show();
        // boxesWaited is kept in days; multiplying by 86400 turns the change into seconds.
        EXPECT_NEAR((core::boxesWaited() - before) * 86400, 60, 1e-6);
        // Each scripted answer must have been used by its case.
        EXPECT_EQ(responder.pending(), 0u);
    }
}

namespace {

// Installs `outer`, then `inner` in a scope left by a throw, then lets the code under a
// scope made with none install `inner` itself: each time the seam holds `outer` again.
template <class Scoped, class Seam>
void expectPutBack(Seam& outer, Seam& inner, Seam* (*current)(), void (*install)(Seam*)) {
    const Scoped first(&outer);
    try {
        const Scoped second(&inner);
        EXPECT_EQ(current(), &inner);
        // Leaving the inner scope by a throw must still run its destructor and restore outer.
        throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(current(), &outer);
    {
        // A scope made with no argument records the current seam and restores it on exit, undoing
        // the direct install inside it.
        const Scoped kept;
        install(&inner);
    }
    EXPECT_EQ(current(), &outer);
}

// A progress target that does nothing, needed only as distinct objects to install.
struct NoReports : core::ProgressReports {
    void start(const std::string&, const std::string&, int64_t, const std::string&, long&, double, int, bool,
               const std::string&) override {}
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {}
    void end(long, bool) override {}
    void closeAll() override {}
};

// A responder that presses nothing, needed only as distinct objects to install.
struct NoAnswer : core::DlgResponder {
    void respond(const core::DlgView&, core::DlgDriver&) override {}
};

}  // namespace

// A seam a test sets is put back however the test ends, so no later test meets it.
TEST(Seams, ScopedInstallersPutBackWhatTheyFound) {
    const auto reportsNow = [] { return &core::progressReports(); };
    // Remembered so the test can check the default progress target is back once both scopes have
    // ended.
    core::ProgressReports* const windowless = reportsNow();
    {
        NoReports outer, inner;
        expectPutBack<core::ScopedProgressReports, core::ProgressReports>(outer, inner, reportsNow,
                                                                          &core::setProgressReports);
    }
    EXPECT_EQ(reportsNow(), windowless);
    {
        NoAnswer outer, inner;
        expectPutBack<core::ScopedDialogResponder, core::DlgResponder>(outer, inner, &core::dialogResponder,
                                                                       &core::setDialogResponder);
    }
    // Before this test no responder was installed, so none remains after the scopes.
    EXPECT_EQ(core::dialogResponder(), nullptr);
    const auto uiNow = [] { return &core::installedUserInterface(); };
    core::UserInterface* const headless = uiNow();
    {
        testsupport::FakeUserInterface outer, inner;
        expectPutBack<core::ScopedUserInterface, core::UserInterface>(outer, inner, uiNow, &core::setUserInterface);
    }
    EXPECT_EQ(uiNow(), headless);
}
