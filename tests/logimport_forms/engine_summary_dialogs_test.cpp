// The summary per search engine with its detail per day, as the user sees it.
#include "logimport/forms/engine_summary_dialogs.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "tests/support/dialog_views.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

namespace {

using Texts = std::vector<std::string>;

TEST(EngineSummaryDialogs, AChosenEngineShowsItsDaysThenTheSummaryAgain) {
    TXT_CrLfInit();
    core::StrArray keys;
    core::LngArray counts;
    keys.redim(0, 0);
    counts.redim(0, 0);
    // Each key joins a day and an engine with '|', and its count is signed. Positive counts are
    // summed as added, while Seeker's -1 shows as 1 in the next column, as the summary check below
    // confirms.
    for (const auto& [key, n] : std::vector<std::pair<std::string, long>>{
             {"20240301|Finder", 1}, {"20240302|Finder", 3}, {"20240301|Seeker", 4}, {"20240302|Seeker", -1}}) {
        keys.append(key);
        counts.append(n);
    }
    Texts summary, detail;
    std::string detailCaption, message;
    testsupport::ScriptedResponder boxes;
    boxes
        .expect({.act =
                     [&](const core::DlgView& v, core::DlgDriver& d) {
                         // The summary grid is captured before anything is chosen, and every
                         // control caption is gathered into one text so the checks below can
                         // search it.
                         summary = testsupport::gridIn(v).items;
                         for (const auto& c : v.ctls) message += c.caption + "\n";
                         // Entry 2 is the second grid row, Seeker, because the expected rows list
                         // Finder first.
                         d.choose(testsupport::gridIn(v).entry, {2});
                         d.press("SE to display &detail");
                     }})
        .expect({.act =
                     [&](const core::DlgView& v, core::DlgDriver& d) {
                         detail = testsupport::gridIn(v).items;
                         detailCaption = v.caption;
                         d.press("Don&e");
                     }})
        .expect({.expectCaption = "SE to display detail", .press = "Don&e"});
    STTA_SESummaryShow(keys, counts, "the addition of a.log on 2024-03-03 10:00.00");
    // A pending count of zero shows that every scripted box was shown, with none left over.
    EXPECT_EQ(boxes.pending(), 0u);
    // Finder adds 1+3=4 over 2 days, which gives 4/2=2.0 per day. Each engine has 4 of the 8 added
    // in all, so each shows 50.0 %. Finder's taken-back column stays empty because it has no
    // negative count.
    EXPECT_EQ(summary, (Texts{"Finder\t2 days: 2024-03-01 to 2024-03-02\t4\t\t2.0\t50.0 %",
                              "Seeker\t2 days: 2024-03-01 to 2024-03-02\t4\t1\t2.0\t50.0 %"}));
    EXPECT_NE(message.find("What the addition of a.log on 2024-03-03 10:00.00 changed"), std::string::npos)
        << message;
    EXPECT_NE(message.find("and may build visits again for lines once taken for a robot's)."), std::string::npos)
        << message;
    // The detail holds only the chosen engine, one row per day. A day with nothing added leaves
    // that column and the last one empty.
    EXPECT_EQ(detail, (Texts{"Seeker\t2024-03-01\t4\t\t0 %", "Seeker\t2024-03-02\t\t1\t"}));
    EXPECT_NE(detailCaption.find("Detail for SE: Seeker."), std::string::npos) << detailCaption;

    core::StrArray none;
    // An empty key array yields a single notice instead of the grid, even though counts still
    // holds values.
    boxes.press("No search-engine visitors were added, taken back or moved by the last addition.", "&OK");
    STTA_SESummaryShow(none, counts, "the last addition");
    // With no files given, the problem-files list likewise gives way to one notice.
    boxes.press("Files were all read without problems.", "&OK");
    STTA_ProblemFilesShow(none, none);
    EXPECT_EQ(boxes.pending(), 0u);
}

// Enter presses "SE to display detail"; with no engine chosen the box says what to do.
TEST(EngineSummaryDialogs, EnterWithNoEngineChosenSaysWhatToDo) {
    TXT_CrLfInit();
    core::StrArray keys;
    core::LngArray counts;
    keys.redim(0, 0);
    counts.redim(0, 0);
    keys.append("20240301|Finder");
    counts.append(2);
    testsupport::ScriptedResponder boxes;
    boxes
        .expect({.act =
                     [](const core::DlgView& v, core::DlgDriver& d) {
                         // The default button is counted from 1, hence the -1 before indexing
                         // buttons; the assert guards that index.
                         ASSERT_GT(v.dfltButton, 0);
                         EXPECT_EQ(v.buttons.at(static_cast<std::size_t>(v.dfltButton - 1)), "SE to display &detail");
                         // Key code 13 is Enter, which fires the default button while no grid row
                         // has been chosen.
                         d.key(13, 0);
                     }})
        .expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.notice, "Select a search engine and press SE to display detail again.");
            // The notice has its own OK, separate from the dialog's "Don&e", so both presses are
            // needed before the call returns.
            d.press("OK");  // the notice's own
            d.press("Don&e");
        }});
    STTA_SESummaryShow(keys, counts, "the last addition");
    EXPECT_EQ(boxes.pending(), 0u);
}

// The first file is current when the list opens, so OK alone shows its problems; Back
// returns to the list with that file still current.
TEST(EngineSummaryDialogs, TheProblemFilesListOpensOnItsFirstFile) {
    TXT_CrLfInit();
    core::StrArray files, texts;
    files.redim(0, 0);
    texts.redim(0, 0);
    files.append("/logs/a.log");
    texts.append("Log file is empty or does not exist. File Skipped.");
    files.append("/logs/b.log");
    // The '|' splits this text into two problem rows, while a.log's text has none and stays as one
    // row.
    texts.append("3 log line[s] did not match the log format and were skipped.|Log line longer than 1 bytes found.");
    std::vector<Texts> problems;
    auto listed = [&](const core::DlgView& v, core::DlgDriver& d) {
        problems.push_back(testsupport::gridIn(v).items);
        d.press("&Back");
    };
    testsupport::ScriptedResponder boxes;
    // OK with nothing chosen opens a.log. After Back that file is still current, so the second OK
    // opens it again.
    boxes.expect({.expectCaption = "Select log file", .press = "&OK"})
        .expect({.expectCaption = "List Problems for: /logs/a.log", .act = listed})
        .expect({.expectCaption = "Select log file", .press = "&OK"})
        .expect({.expectCaption = "List Problems for: /logs/a.log", .act = listed})
        .expect({.act =
                     [&](const core::DlgView& v, core::DlgDriver& d) {
                         // Choosing entry 2 makes b.log current before OK is pressed.
                         d.choose(testsupport::gridIn(v).entry, {2});
                         d.press("&OK");
                     }})
        .expect({.expectCaption = "List Problems for: /logs/b.log", .act = listed})
        .expect({.expectCaption = "Select log file", .press = "Don&e"});
    STTA_ProblemFilesShow(files, texts);
    EXPECT_EQ(boxes.pending(), 0u);
    const Texts a{"Log file is empty or does not exist. File Skipped."};
    // a appears twice because a.log was listed twice; b.log's two items come from its split text.
    EXPECT_EQ(problems, (std::vector<Texts>{a, a,
                                            {"3 log line[s] did not match the log format and were skipped.",
                                             "Log line longer than 1 bytes found."}}));
}

}  // namespace
