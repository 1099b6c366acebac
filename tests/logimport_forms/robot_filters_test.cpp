/*
 * Tests how skip filters remove user agents from a list, and how the robot dialogs behave when a
 * scripted responder answers them. The SkipFilters fixture writes an INI file of skip filters into
 * a temporary home and points the global gIniPPFindBotsSkipUAs at it. RobotDialogs builds on that
 * fixture: it fixes the work area, stores a "SkipUA" entry and seeds four agents with their
 * counts. Each dialog test queues its answers in the order the dialogs must appear; each act
 * checks the view and then presses buttons. A final pending() of zero shows that every queued
 * answer was used.
 */
#include <gtest/gtest.h>

#include <QRect>
#include <functional>

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "dialogs/msgbox.h"
#include "logimport/forms/robot_filters.h"
#include "logimport/log_format.h"
#include "logimport/read_record.h"
#include "widgets/ui/work_area.h"
#include "tests/support/dialog_views.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::ScriptedResponder;
using testsupport::TempHome;
using testsupport::writeFile;

// "both" satisfies two skip filters; "gone" names a filter without a section.
const char kSkipFilters[] =
    "[Filters]\n"
    "skipFtrs=moz|firefox|gone\n"
    "[moz]\n"
    "Typ=1\n"
    "Val=mozilla\n"
    "MC=False\n"
    "[firefox]\n"
    "Typ=2\n"
    "Val=Firefox\n"
    "MC=True\n";

// Parallel lists: agents[i] goes with counts[i], so both vectors must have the same length.
struct Found {
    std::vector<std::string> agents;
    std::vector<long> counts;
};

// Copies the vectors into core arrays and back. redim(0, 0) leaves an empty slot 0, and appended
// items come after it. The readback loops start at 1, so slot 0 never shows up in the result.
// counts must be at least as long as agents, because it is indexed by agent position.
Found apply(const Found& in) {
    core::StrArray agents;
    core::LngArray counts;
    agents.redim(0, 0);
    counts.redim(0, 0);
    for (std::size_t i = 0; i < in.agents.size(); ++i) {
        agents.append(in.agents[i]);
        counts.append(in.counts[i]);
    }
    // Edits both arrays in place. Each entry that is removed takes its count with it, which keeps
    // the two arrays aligned.
    STTA_SkipUAsApply(agents, counts);
    Found out;
    for (long i = 1; i <= agents.ubound(); ++i) out.agents.push_back(agents[i]);
    for (long i = 1; i <= counts.ubound(); ++i) out.counts.push_back(counts[i]);
    return out;
}

class SkipFilters : public ::testing::Test {
protected:
    // TXT_CrLfInit runs before any text work. The global path is set before writeFile, because the
    // file is written at that path inside this fixture's temporary home.
    void SetUp() override {
        TXT_CrLfInit();
        gIniPPFindBotsSkipUAs = home_ / "ppfindbotsskipuas.ini";
        writeFile(gIniPPFindBotsSkipUAs, kSkipFilters);
    }
    // Clears the global so that the temporary home's path does not stay set for later tests.
    void TearDown() override { gIniPPFindBotsSkipUAs.clear(); }

    TempHome home_;
};

}  // namespace

// "MOZILLA/5.0 Firefox" matches both moz (MC=False, so case is ignored) and firefox, yet it
// disappears only once, and its count 7 goes with it. "Mozilla/4.0" falls to moz. "firefox lower"
// stays, because the firefox filter has MC=True and "Firefox" is not in it with that case. The
// survivors keep their counts in order: 3, 2, 9. The filter "gone" has no section and removes
// nothing.
TEST_F(SkipFilters, RemoveEachMatchingUserAgentOnceWithItsCount) {
    const Found in{{"MOZILLA/5.0 Firefox", "crawler", "Mozilla/4.0", "firefox lower", "bot"}, {7, 3, 5, 2, 9}};
    const Found out = apply(in);
    EXPECT_EQ(out.agents, (std::vector<std::string>{"crawler", "firefox lower", "bot"}));
    EXPECT_EQ(out.counts, (std::vector<long>{3, 2, 9}));
}

// With an empty skipFtrs no filter is named, so even "Mozilla/5.0", which moz would otherwise
// take, comes back with its count.
TEST_F(SkipFilters, WithoutSkipFiltersNothingIsRemoved) {
    INI_Put("Filters", "skipFtrs", "", gIniPPFindBotsSkipUAs);
    const Found in{{"Mozilla/5.0", "bot"}, {1, 2}};
    const Found out = apply(in);
    EXPECT_EQ(out.agents, in.agents);
    EXPECT_EQ(out.counts, in.counts);
}

namespace {

using Step = std::function<void(const core::DlgView&, core::DlgDriver&)>;
using Texts = std::vector<std::string>;

// Adds dialog state to the skip-filter file. Of the four seeded agents, "Mozilla/5.0 x" falls to
// the moz filter and "bot B" is already on the skip list, so only two are offered.
class RobotDialogs : public SkipFilters {
protected:
    // The base SetUp runs first, because INI_Put writes into the file it creates. A fixed
    // 1600x1000 work area makes dialog layout independent of the machine's screen.
    void SetUp() override {
        SkipFilters::SetUp();
        ui::setWorkAreaProvider([] { return QRect(0, 0, 1600, 1000); });
        INI_Put("Main", "SkipUA", "bot B", gIniPPFindBotsSkipUAs);
        agents_.redim(0, 0);
        counts_.redim(0, 0);
        for (auto [agent, count] : {std::pair{"Mozilla/5.0 x", 5L}, {"crawler A", 3L}, {"bot B", 2L}, {"spider C", 7L}}) {
            agents_.append(agent);
            counts_.append(count);
        }
    }
    // Undoes SetUp in reverse order. Stray message boxes are unloaded, the provider is reset, and
    // the RobotSet changed by the hits tests goes back to empty. Only then does the base clear the
    // INI path.
    void TearDown() override {
        MB_UnloadStray("");
        ui::setWorkAreaProvider({});
        gReadRec.RobotSet = FltrSet{};
        SkipFilters::TearDown();
    }
    // Collects every non-empty entry from lbound to ubound, which drops the blank slot 0 and any
    // blank entries. Results can then be compared as plain lists.
    static Texts items(const core::StrArray& a) {
        Texts out;
        for (long i = a.lbound(); i <= a.ubound(); ++i)
            if (!a[i].empty()) out.push_back(a[i]);
        return out;
    }

    testsupport::FakeUserInterface ui_;
    core::StrArray agents_;
    core::LngArray counts_;
};

}  // namespace

// The offered list is ordered by count, 7 before 3. After Cancel in the filter chooser, the main
// dialog reappears. "&Add -->" moves crawler A (item 1), then "spider C" (now item 0) is copied to
// the skip list. The final Cancel discards the choice, but the copy has already been written to
// the INI file.
TEST_F(RobotDialogs, SkippedUserAgentsAreNotOfferedAndTheSkipListSurvivesCancel) {
    ScriptedResponder responder;
    responder
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         // The skip filter takes Mozilla, the skip list "bot B".
                         EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items, (Texts{"spider C - 7", "crawler A - 3"}));
                         d.press("Change Ski&p Filters");
                     }})
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         EXPECT_TRUE(TXT_EndsWith(v.caption, "- Select Skip Filter", true)) << v.caption;
                         EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items, (Texts{"moz", "firefox", "gone"}));
                         EXPECT_TRUE(TXT_StartsWith(testsupport::nthOf(v, "Label", 0).caption, "Define Skip Filter.", true));
                         EXPECT_TRUE(TXT_EndsWith(v.notice, "Change Skip Filters here", true)) << v.notice;
                         d.press("OK");  // the notice panel's
                         d.press("&Cancel");
                     }})
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         d.choose(testsupport::nthOf(v, "ListBox", 0).entry, {1});
                         d.press("&Add -->");
                     }})
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         d.choose(testsupport::nthOf(v, "ListBox", 0).entry, {0});
                         d.press("Cop&y selected to Skip List");
                     }})
        .press("", "&Cancel");
    core::StrArray chosen;
    // Cancel gives 1; the next test shows that OK gives 2.
    EXPECT_EQ(STTA_BotUAsChoose(agents_, counts_, chosen), 1);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(items(chosen), Texts{});
    EXPECT_EQ(INI_Get("Main", "SkipUA", gIniPPFindBotsSkipUAs, 3), "bot B|spider C");
    // Hiding entries in the dialog does not shrink agents_: all four seeded agents are still
    // there.
    EXPECT_EQ(items(agents_).size(), 4u);  // the caller's lists are left whole
}

// Item 0 is "spider C - 7", the highest count. The chosen list holds the bare agent without its "
// - 7" suffix.
TEST_F(RobotDialogs, OkReturnsTheChosenUserAgents) {
    ScriptedResponder responder;
    responder
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         d.choose(testsupport::nthOf(v, "ListBox", 0).entry, {0});
                         d.press("&Add -->");
                     }})
        .press("", "&OK");
    core::StrArray chosen;
    EXPECT_EQ(STTA_BotUAsChoose(agents_, counts_, chosen), 2);
    EXPECT_EQ(items(chosen), Texts{"spider C"});
}

// Rule 0 is an empty slot, and values and counts are indexed by rule number. Rule 1 has a value
// and count 4, so it gives a row of description, values and count separated by tabs. Rule 2 has
// neither a value nor a count and gives no row. Rule 3 has a value, but counts ends at index 2, so
// it gives no row yet.
TEST_F(RobotDialogs, HitsListOneRowPerRejectingRobotFilter) {
    FltrSet& robots = gReadRec.RobotSet;
    robots.Rules = {FltrRule{}, FltrRule{kFltrContains, "bot", false}, FltrRule{kFltrStartsWith, "x", false},
                    FltrRule{kFltrEquals, "Spider", true}};
    robots.ColTypes = {0, kFldUserAgent, kFldUserAgent, kFldReferrer};
    core::StrArray values;
    core::LngArray counts;
    values.redim(0, 3);
    values.set(1, "abot/1|bot/2");
    values.set(3, "Spider");
    // Counts shorter than the rules: the last rule counts as none.
    counts.redim(0, 2);
    counts.set(1, 4);

    EXPECT_EQ(fltr::botHitsRows(robots, values, counts),
              (Texts{"User agent (browser) Contains <bot>\tabot/1|bot/2\t4"}));
    // Extending counts to index 3 keeps 4 at index 1. Setting rule 3's count to 1 then adds its
    // row, whose text ends with " MC" because its match-case flag is true.
    counts.redimPreserve(3);
    counts.set(3, 1);
    EXPECT_EQ(fltr::botHitsRows(robots, values, counts),
              (Texts{"User agent (browser) Contains <bot>\tabot/1|bot/2\t4", "Referrer Equals <Spider> MC\tSpider\t1"}));
    EXPECT_EQ(fltr::botHitsRows(FltrSet{}, values, counts), Texts{});
}

// The first dialog's grid holds the one hits row. Pressing the list button with no row chosen
// shows a notice instead of a list. Once row 1 is chosen, the list splits "abot/1|bot/2" at "|"
// into one row per value. message receives the text of the hits table's label.
TEST_F(RobotDialogs, HitsTableListsTheValuesOfTheChosenFilter) {
    gReadRec.RobotSet.Rules = {FltrRule{}, FltrRule{kFltrContains, "bot", false}};
    gReadRec.RobotSet.ColTypes = {0, kFldUserAgent};
    core::StrArray values;
    core::LngArray counts;
    values.redim(0, 1);
    values.set(1, "abot/1|bot/2");
    counts.redim(0, 1);
    counts.set(1, 4);

    ScriptedResponder responder;
    responder
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         EXPECT_TRUE(TXT_EndsWith(v.caption, "- Select filter to see values as a list", true));
                         EXPECT_TRUE(TXT_StartsWith(testsupport::nthOf(v, "Label", 0).caption,
                                                    "List of user agent strings that will cause line to be skipped.", true));
                         d.press("Lis&t User Agents [for selected filter]");
                     }})
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         EXPECT_EQ(v.notice, "Select a filter to see values as a list and press List User Agents "
                                             "[for selected filter] again.");
                         d.press("OK");
                         d.choose(testsupport::nthOf(v, "Grid", 0).entry, {1});
                         d.press("Lis&t User Agents [for selected filter]");
                     }})
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         EXPECT_EQ(testsupport::nthOf(v, "Grid", 0).items, (Texts{"abot/1", "bot/2"}));
                         d.press("&OK");
                     }})
        .press("", "&Back to definitions");
    std::string message;
    STTA_BotFltrHitsShow(values, counts, message);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(testsupport::nthOf(responder.shown().at(0), "Grid", 0).items,
              (Texts{"User agent (browser) Contains <bot>\tabot/1|bot/2\t4"}));
    EXPECT_TRUE(TXT_StartsWith(message, "List of user agent strings", true));

    // With the only count set to 0 the rule gives no row, so a "No filters used" box appears
    // instead of the table.
    responder.press("No filters used", "&OK");
    counts.set(1, 0);
    STTA_BotFltrHitsShow(values, counts, message);
    EXPECT_EQ(responder.pending(), 0u);
}
