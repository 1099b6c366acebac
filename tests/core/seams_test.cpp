#include <gtest/gtest.h>

#include "core/user_interface.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

TEST(Seams, ResponderAnswersBoxesByCaptionAndRecordsThem) {
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder responder;
    responder.press("Delete the site", "&No").press("", "cancel");
    EXPECT_EQ(core::ui().msgBox("Delete the site Foo?", "3", "", "Sites"), 2);
    EXPECT_EQ(core::ui().msgBox("Really?", "1", "", "Sites"), 2);
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].buttons[2], "&Cancel");
}

TEST(Seams, UnexpectedOrMismatchedBoxFailsWithItsText) {
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder responder;
    try {
        core::ui().msgBox("Disk full", "0", "", "Error");
        FAIL() << "no throw";
    } catch (const core::UnexpectedDialog& e) {
        EXPECT_NE(std::string(e.what()).find("Disk full"), std::string::npos);
    }
    responder.press("Other text", "&OK");
    EXPECT_THROW(core::ui().msgBox("Disk full", "0", "", "Error"), core::UnexpectedDialog);
}

TEST(Seams, HeadlessInterfaceRefusesBoxesAndDoEventsSetsTheFlag) {
    EXPECT_THROW(core::ui().msgBox("m", "0", "", "c"), core::UnexpectedDialog);
    struct Probe : testsupport::FakeUserInterface {
        bool sawFlag = false;
        void doEvents() override { sawFlag = core::gInDoEvents; }
    } probe;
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
    for (const auto& c : cases) EXPECT_EQ(core::dontShowAgainCaption(c.buttons), c.caption) << c.buttons;
}
