// Test reads: what a read of a log file tallies, what it leaves alone, and the result
// lists of the referrer check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <sqlite3.h>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "logimport/addition_history.h"
#include "logimport/addition_run.h"
#include "logimport/filter_store.h"
#include "logimport/forms/test_read_lists.h"
#include "logimport/forms/test_reads.h"
#include "logimport/import_run.h"
#include "logimport/log_format.h"
#include "logimport/raw_log_reader.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_building.h"
#include "platform/sys/rt_error.h"
#include "tests/logimport_forms/test_read_site.h"
#include "tests/support/arrays.h"
#include "tests/support/scripted_responder.h"

using testsupport::combinedLine;

namespace {

// Each test builds its own TestReadSite, while test is a reference into the global gReadRec, so
// whatever a read leaves in gReadRec.Test is checked through it, and that record carries over
// between tests unless a read or an init resets it.
class TestReads : public ::testing::Test {
protected:
    testsupport::TestReadSite t;
    TestReadRec& test = gReadRec.Test;
};

}  // namespace

TEST_F(TestReads, InitStartsEveryTallyAfreshWithTheEmptyItem) {
    // The leftovers show that init empties every list rather than adding to it: afterwards each
    // string list holds only the empty item 0, and each count list only a 0.
    test.UserAgents.append("left");
    test.UserAgents.append("over");
    test.RobotRejectCounts.append(7);
    // With user agents asked for and field number -1, only the user-agent list is switched on; the
    // second call, given 24, switches on the field-value list and keeps 24 as FieldNo.
    STTA_TestReadInit("/logs/a.log", test, true, false, -1);
    EXPECT_EQ(test.LogFileSpec, "/logs/a.log");
    EXPECT_TRUE(test.Active);
    EXPECT_TRUE(test.ListUserAgents);
    EXPECT_FALSE(test.CheckReferrers || test.ListFieldValues);
    for (const core::StrArray* a : {&test.UserAgents, &test.Referrers, &test.FieldValues, &test.RobotRejectAgents})
        EXPECT_EQ(testsupport::items(*a), std::vector<std::string>{""});
    for (const core::LngArray* a :
         {&test.UserAgentCounts, &test.ReferrerCounts, &test.FieldValueCounts, &test.RobotRejectCounts})
        EXPECT_EQ(testsupport::items(*a), std::vector<long>{0});
    STTA_TestReadInit("/logs/a.log", test, false, false, 24);
    EXPECT_TRUE(test.ListFieldValues);
    EXPECT_EQ(test.FieldNo, 24);
}

TEST_F(TestReads, TheKindChoosesWhatIsTallied) {
    t.writeLog(combinedLine("/a.html", "http://x.org/", "Mozilla"));
    struct Case {
        const char* name;
        long kind;
        bool robotTally;
        bool agents, referrers, values;
        long fieldNo;
    };
    // Referrer and user-agent kinds leave FieldNo at -1, while a field kind such as status or file
    // name becomes FieldNo itself; the robot-tally flag changes none of the list choices.
    const Case cases[] = {
        {"referrers", kFldReferrer, true, false, true, false, -1},
        {"user agents", kFldUserAgent, false, true, false, false, -1},
        {"user agents and robot rejects", kFldUserAgent, true, true, false, false, -1},
        {"status values", kFldStatus, true, false, false, true, kFldStatus},
        {"file names", kFldFileName, false, false, false, true, kFldFileName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The read takes its log file from the site, which is why LogFileSpec equals the log
        // written above.
        EXPECT_TRUE(logimport::testReadExecute(c.kind, c.robotTally, t.site.db));
        EXPECT_EQ(test.LogFileSpec, t.logPath);
        EXPECT_EQ(test.ListUserAgents, c.agents);
        EXPECT_EQ(test.CheckReferrers, c.referrers);
        EXPECT_EQ(test.ListFieldValues, c.values);
        EXPECT_EQ(test.FieldNo, c.fieldNo);
        // Each of the five reads counts one line, so the line count starts again with every read
        // instead of adding up.
        EXPECT_EQ(logimport::testReadLines(gReadRec), 1);
    }
}

TEST_F(TestReads, ReferrersAreTalliedCaseMergedAndNothingIsStored) {
    t.writeLog(combinedLine("/a.html", "http://Www.Finder.com/s?q=logs", "Mozilla") +
               combinedLine("/b.html", "", "Mozilla") +
               combinedLine("/c.html", "http://www.finder.com/s?q=LOGS", "Mozilla") +
               combinedLine("/d.html", "http://blog.example.org/", "Mozilla") +
               combinedLine("/e.html", "", "Mozilla") +
               combinedLine("/f.html", "http://www.finder.com/s?q=logs", "Googlebot/2.1"));
    EXPECT_TRUE(logimport::testReadExecute(kFldReferrer, false, t.site.db));
    // Item 0 is the empty referrer; the first spelling seen is kept; the robot's line is not tallied.
    EXPECT_EQ(testsupport::items(test.Referrers), (std::vector<std::string>{"", "http://Www.Finder.com/s?q=logs",
                                                               "http://blog.example.org/"}));
    // Worked: item 0 counts /b and /e (2); the first spelling counts /a and /c (2), though /c
    // differs in case; the blog counts /d (1); the Googlebot line /f is passed over, so 5 lines
    // are read.
    EXPECT_EQ(testsupport::items(test.ReferrerCounts), (std::vector<long>{2, 2, 1}));
    EXPECT_EQ(logimport::testReadLines(gReadRec), 5);
    // The read stores no log lines, and it leaves no mark in the last-values file that visits are
    // still to be added.
    EXPECT_EQ(t.site.count("SELECT COUNT(*) FROM logline"), 0);
    EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "");
}

TEST_F(TestReads, EveryLineWithoutAValueIsCountedAtItemZero) {
    // Two blanks leave the status field empty.
    t.writeLog(combinedLine("/a.html", "", "Mozilla", "") + combinedLine("/b.html", "", "Mozilla", "404") +
               combinedLine("/c.html", "", "Mozilla", ""));
    EXPECT_TRUE(logimport::testReadExecute(kFldStatus, false, t.site.db));
    // The status field is missing on /a and /c, so item 0 counts 2 and 404 counts 1;
    // valueCountRows joins each value to its count with a tab, so the empty value's row starts
    // with the tab.
    EXPECT_EQ(testsupport::items(test.FieldValues), (std::vector<std::string>{"", "404"}));
    EXPECT_EQ(testsupport::items(test.FieldValueCounts), (std::vector<long>{2, 1}));
    EXPECT_EQ(testsupport::items(logimport::valueCountRows(test.FieldValues, test.FieldValueCounts)),
              (std::vector<std::string>{"\t2", "404\t1"}));
}

TEST_F(TestReads, ErrorLinesAreSkippedWhenTheSiteSkipsThemEvenAfterPreprocessing) {
    // The robot-finding definitions come from the source tree for this test only; ScopedValue puts
    // the earlier path back when the test ends.
    const core::ScopedValue<std::string> findBots(
        gIniPPFindBots, std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources/param/ppfindbots.ini");
    // Skip404 is set in the site's definitions, so lines with status 404 are to be left out of
    // reads.
    INI_Put("Main", "Skip404", "True", gIniDbDef);
    t.writeLog(combinedLine("/a.html", "", "Mozilla", "200") + combinedLine("/gone.html", "", "Mozilla", "404"));
    // The robot-finding read lets error lines reach its filters.
    bool dated = false;
    // The robot-finding read runs first and lets error lines through, yet the file-name read after
    // it still drops /gone.html, so only /a.html follows item 0.
    ASSERT_TRUE(logimport::robotFindingRead(t.site.db, t.logPath, gReadRec, dated));
    EXPECT_TRUE(logimport::testReadExecute(kFldFileName, false, t.site.db));
    EXPECT_EQ(testsupport::items(test.FieldValues), (std::vector<std::string>{"", "/a.html"}));
}

// The robot filters act in a read that tallies what they reject, whatever the user
// chose for additions, and that choice is the same afterwards.
TEST_F(TestReads, RobotRejectsAreTalliedAndTheRobotChoiceIsRestored) {
    // Three of the four lines are rejected as robots: two fetch robots.txt, and one is a
    // lower-case googlebot; only /a.html from Mozilla is tallied as an agent.
    t.writeLog(combinedLine("/robots.txt", "", "Googlebot/2.1") + combinedLine("/a.html", "", "Mozilla") +
               combinedLine("/robots.txt", "", "SomeBOT") + combinedLine("/b.html", "", "googlebot/2.1"));
    struct Case {
        const char* name;
        const char* stored;  // nullptr: no entry
    };
    for (const Case& c : {Case{"robots off", "False"}, Case{"never chosen", nullptr}}) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            INI_Put("Main", "nobots", c.stored, gIniLastVals);
        else
            INI_EraseEntry("Main", "nobots", gIniLastVals);
        // Whatever nobots held, the read runs with robot filters and puts all their rejects in one
        // tally item: count 3, with the agents joined by bars and merged by case to the first
        // spelling seen.
        EXPECT_TRUE(logimport::testReadExecute(kFldUserAgent, true, t.site.db));
        EXPECT_EQ(testsupport::items(test.UserAgents), (std::vector<std::string>{"", "Mozilla"}));
        EXPECT_EQ(testsupport::items(test.RobotRejectCounts), (std::vector<long>{0, 3}));
        EXPECT_EQ(testsupport::items(test.RobotRejectAgents), (std::vector<std::string>{"", "Googlebot/2.1|SomeBOT"}));
        // The stored choice comes back as it was, and when there was none, the entry is absent
        // again rather than written.
        EXPECT_EQ(INI_Get("Main", "nobots", gIniLastVals, 1), c.stored ? c.stored : kIniNotFound);
    }
}

// The tally is the test read's own: an addition after it, with the same robot filters,
// leaves the result lists as the test read left them.
TEST_F(TestReads, AnAdditionAfterARobotTallyTalliesNothing) {
    t.writeLog(combinedLine("/robots.txt", "", "Googlebot/2.1") + combinedLine("/a.html", "", "Mozilla"));
    ASSERT_TRUE(logimport::testReadExecute(kFldUserAgent, true, t.site.db));
    ASSERT_EQ(testsupport::items(test.RobotRejectCounts), (std::vector<long>{0, 1}));
    INI_Put("Main", "nobots", "True", gIniLastVals);
    // The choice is stored before the filter sets are loaded, so the addition also runs with robot
    // filters: it stores 1 of the 2 lines and leaves the test read's tally untouched.
    STTA_FltrSetsLoad(gReadRec);
    bool usable = false;
    ASSERT_TRUE(RawLog_AddData_ReadLogFiles_OK(t.site.db, t.logPath, "Add", "Add. Step 1/3: ", usable));
    EXPECT_EQ(t.site.count("SELECT COUNT(*) FROM logline"), 1);
    EXPECT_EQ(testsupport::items(test.RobotRejectCounts), (std::vector<long>{0, 1}));
    EXPECT_EQ(testsupport::items(test.RobotRejectAgents), (std::vector<std::string>{"", "Googlebot/2.1"}));
}

TEST_F(TestReads, TheRobotChoiceIsRestoredWhenTheReadEndsInAnError) {
    INI_Put("Main", "nobots", "False", gIniLastVals);
    // Prompting for invalid lines is on and no answer is scripted, so the invalid line makes the
    // read throw.
    gReadRec.NoPromptInvalid = false;
    t.writeLog("not a log line\n");  // its notice finds nobody to answer it
    EXPECT_ANY_THROW(logimport::testReadExecute(kFldUserAgent, true, t.site.db));
    // Even after the throw, nobots holds what it held before the read.
    EXPECT_EQ(INI_Get("Main", "nobots", gIniLastVals, 1), "False");
}

// However a test read ends, it is over: the next run is no test read, and the site's
// database is as the test read found it.
TEST_F(TestReads, EveryTestReadEndsAsOneAndWritesNothingIntoTheSiteDatabase) {
    const core::ScopedValue<std::string> findBots(
        gIniPPFindBots, std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources/param/ppfindbots.ini");
    struct Case {
        const char* name;
        std::string log;
        bool promptInvalid;  // an invalid line's notice then finds nobody to answer it: an error
        std::function<void()> read;
    };
    const std::string line = combinedLine("/a.html", "http://x.org/", "Googlebot/2.1");
    const Case cases[] = {
        {"file names", line, false, [&] { logimport::testReadExecute(kFldFileName, false, t.site.db); }},
        {"user agents and robot rejects", line, false,
         [&] { logimport::testReadExecute(kFldUserAgent, true, t.site.db); }},
        {"robot finding", line, false,
         [&] {
             bool dated = false;
             logimport::robotFindingRead(t.site.db, t.logPath, gReadRec, dated);
         }},
        {"ended by an error", "not a log line\n", true,
         [&] { EXPECT_ANY_THROW(logimport::testReadExecute(kFldReferrer, false, t.site.db)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.writeLog(c.log);
        // Only the error case prompts for invalid lines; the other cases read the valid line
        // without a notice.
        gReadRec.NoPromptInvalid = !c.promptInvalid;
        c.read();
        // Active is false after every case, including the one ended by a throw.
        EXPECT_FALSE(test.Active);
        for (const char* table : {"page", "logline", "visit", "visitpages"})
            EXPECT_EQ(t.site.count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    }
}

// Another program's lock on the site database while a read that stores nothing runs:
// a write lock (another writer between its BEGIN IMMEDIATE and its commit) keeps
// nothing from reading, so every line is counted without a word; a lock that keeps
// readers out too is told as a refused read, never as an addition to make again.
TEST_F(TestReads, AnotherProgramsLockStopsOnlyAReadItKeepsFromReading) {
    // There are two valid lines, the second five seconds after the first, so a full test read
    // counts 2.
    t.writeLog(combinedLine("/a.html", "", "Mozilla") + combinedLine("/b.html", "", "Mozilla", "200", "10:00:05"));
    const struct {
        const char* name;
        std::function<bool()> read;
    } readers[] = {
        {"test read", [&] { return logimport::testReadExecute(kFldFileName, false, t.site.db); }},
        {"robot finding",
         [&] {
             bool dated = false;
             return logimport::robotFindingRead(t.site.db, t.logPath, gReadRec, dated);
         }},
    };
    for (const char* lock : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        // BEGIN IMMEDIATE takes only a write lock, which still lets this program read; BEGIN
        // EXCLUSIVE shuts readers out as well.
        const bool readersKeptOut = std::string(lock) == "BEGIN EXCLUSIVE";
        for (const auto& r : readers) {
            SCOPED_TRACE(std::string(lock) + ", " + r.name);
            sqlite3* other = nullptr;
            // A separate SQLite connection plays the other program and takes the lock before the
            // read starts.
            ASSERT_EQ(sqlite3_open(t.site.dbPath.c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
            testsupport::ScriptedResponder boxes;
            // A box is expected only when readers are kept out; the scripted OK answers it, and
            // pending() being 0 below shows the answer was used.
            if (readersKeptOut) boxes.press("is in use by another program", "&OK");
            // Zeroed so that a count of 2 below can come only from this pass.
            gReadRec.Test.Lines = 0;
            const bool read = r.read();
            // Released before the checks, so the next pass and the final count meet no lock.
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            EXPECT_EQ(boxes.pending(), 0u);
            // The read succeeds under the write lock and reports failure under the exclusive one.
            EXPECT_EQ(read, !readersKeptOut);
            if (!readersKeptOut) {
                // Under a write lock no box is shown; the message is printed only if one was.
                EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().message;
                // Only the test read reports a line count; the robot-finding read is checked just
                // for its result and its silence.
                if (r.name == std::string("test read")) {
                    EXPECT_EQ(logimport::testReadLines(gReadRec), 2);
                }
                continue;
            }
            // Exactly one box must appear, saying that nothing was stored and that the read can be
            // started again, and never speaking of an addition.
            ASSERT_EQ(boxes.shown().size(), 1u);
            const std::string& told = boxes.shown().front().message;
            EXPECT_NE(told.find("Stored: nothing: this read only counts"), std::string::npos) << told;
            EXPECT_NE(told.find("start the read again"), std::string::npos) << told;
            for (const char* never : {"addition", "add the log files"})
                EXPECT_EQ(told.find(never), std::string::npos) << never << "\n" << told;
        }
    }
    // No pass of either read stored a line.
    EXPECT_EQ(t.site.count("SELECT COUNT(*) FROM logline"), 0);
}

// Finishing an addition whose visits were not built, after a test read: its visits
// are built and its history record written.
TEST_F(TestReads, FinishingAnAdditionAfterATestReadWritesItsHistoryRecord) {
    t.writeLog(combinedLine("/a.html", "", "Mozilla") + combinedLine("/b.html", "", "Mozilla", "200", "10:00:05"));
    bool usable = false;
    // Visits are not built while reading, so the addition stores both lines without a VisitID.
    logimport::ImportRun run;  // its lines wait for their visits
    run.VisitsWhileReading = false;
    ASSERT_TRUE(RawLog_AddData_ReadLogFiles_OK(t.site.db, t.logPath, "Add", "Add. Step 1/3: ", usable, gReadRec, run));
    ASSERT_EQ(t.site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 2);

    // The test read in between must leave the unfinished addition's lines as they were.
    ASSERT_TRUE(logimport::testReadExecute(kFldFileName, false, t.site.db));

    testsupport::ScriptedResponder responder;
    // The prompt to finish building the visits is answered Yes.
    responder.press("process to create visits data was not completed", "&Yes");
    long built = 0;
    // Both lines are built into visits (built is 2) and form a single visit; the last history
    // record names the finishing run and counts its 2 lines.
    STTA_IncompleteAddFinish(t.site.db, gReadRec, built);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(t.site.count("SELECT COUNT(*) FROM visit"), 1);
    const auto records = logimport::historyRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Action, "** Incomplete Reads Done **");
    EXPECT_EQ(records.back().LinesInVisits, "2");
}

TEST(SERefCheckLists, SplitsReferrersIntoUndefinedTermsAndUnknownHosts) {
    // Each of the two definitions gives a host pattern followed by the query key that carries the
    // search term.
    logimport::setProgramSEDefs({"*.finder.*/* ?q", "*://seek.example.net/* ?query"});
    ReadRec rec;
    // The empty referrer and "-" count for no host. The finder.com referrer with q matches fully,
    // while s?x=1 and the finder.co.uk one without q match the pattern only, so they are joined
    // under it as undefined terms. The two blog referrers differ only in host case and group under
    // the first spelling.
    for (const char* r : {"", "http://www.finder.com/s?q=web", "http://www.finder.com/s?x=1", "http://Blog.Example.org/a",
                          "http://seek.example.net/?query=term", "-", "http://blog.example.org/b",
                          "http://www.finder.co.uk/s?lang=en", "http://other.example.com/"})
        rec.Test.Referrers.append(r);
    core::StrArray undefinedRows, perHost, hosts;
    STTA_SERefCheckLists(rec, undefinedRows, perHost, hosts);
    EXPECT_EQ(testsupport::items(undefinedRows),
              std::vector<std::string>{"*.finder.*/*\thttp://www.finder.com/s?x=1|http://www.finder.co.uk/s?lang=en"});
    EXPECT_EQ(testsupport::items(hosts), (std::vector<std::string>{"Blog.Example.org", "other.example.com"}));
    EXPECT_EQ(testsupport::items(perHost), (std::vector<std::string>{"http://Blog.Example.org/a|http://blog.example.org/b",
                                                        "http://other.example.com/"}));
    // Cleared so that later tests see no program definitions.
    logimport::setProgramSEDefs({});
}

TEST(UnknownSERows, HostsNeedMoreReferrersThanTheThreshold) {
    core::StrArray hosts, perHost;
    // The four hosts have 4, 3, 1 and 3 referrers, and B.org's list ends in the Have More marker.
    for (auto [host, list] : {std::pair{"z.org", "a|b|c|d"}, {"m.org", "a|b|c"}, {"a.org", "a"},
                              {"B.org", "a|b|c|Have More ..."}}) {
        hosts.append(host);
        perHost.append(list);
    }
    struct Case {
        long threshold;
        std::vector<std::string> rows;
    };
    // The marker counts as one more item: B.org's four items pass threshold 3 but not 4, and
    // m.org's three pass only threshold 0.
    const Case cases[] = {
        {3, {"B.org\ta|b|c|Have More ...", "z.org\ta|b|c|d"}},
        // Text order ignores case.
        {0, {"a.org\ta", "B.org\ta|b|c|Have More ...", "m.org\ta|b|c", "z.org\ta|b|c|d"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        EXPECT_EQ(testsupport::items(logimport::unknownSERows(hosts, perHost, c.threshold)), c.rows);
    }
}

TEST(UnknownSERows, AnEscapedBarInsideAReferrerIsNoExtraReferrer) {
    core::StrArray hosts, perHost;
    hosts.append("x.org");
    std::string list;
    // CHUNKS_Append escapes the bar inside the first referrer, so the list holds three referrers:
    // none pass threshold 3 (ubound -1), and threshold 2 gives one row (ubound 0).
    for (const char* r : {"http://x.org/?a=1|2", "http://x.org/b", "http://x.org/c"}) CHUNKS_Append(list, r);
    perHost.append(list);
    EXPECT_EQ(logimport::unknownSERows(hosts, perHost, 3).ubound(), -1);
    EXPECT_EQ(logimport::unknownSERows(hosts, perHost, 2).ubound(), 0);
}

TEST(TestLinesSplit, GroupBeforeTheFirstTabAndLinesAfterIt) {
    core::StrArray rows;
    rows.append("site.org\ta|b|Have More ...");
    rows.append("page.html\t3 - /page.html|1 - /PAGE.html\t4\t2\thtml");
    core::StrArray lines;
    // The text before the first tab is returned as the group, and the rest is split at both bars
    // and tabs, as row 1 shows.
    EXPECT_EQ(logimport::testLinesSplit(rows, 0, lines), "site.org");
    EXPECT_EQ(testsupport::items(lines), (std::vector<std::string>{"a", "b", "Have More ..."}));
    EXPECT_EQ(logimport::testLinesSplit(rows, 1, lines), "page.html");
    EXPECT_EQ(testsupport::items(lines), (std::vector<std::string>{"3 - /page.html", "1 - /PAGE.html", "4", "2", "html"}));
    // A row index past the end gives an empty group.
    EXPECT_EQ(logimport::testLinesSplit(rows, 2, lines), "");
    // testLineText keeps what follows the last tab, or the whole text when there is no tab.
    EXPECT_EQ(logimport::testLineText("a\tb\tlast"), "last");
    EXPECT_EQ(logimport::testLineText("whole"), "whole");
}

TEST(TestReadWithoutSite, IsRefusedWithError91) {
    core::ScopedShellHooks none(nullptr);  // the empty hooks name no site database
    try {
        // With no site database named, the run throws RtError 91 instead of returning.
        STTA_TestReadRun(kFldReferrer, false, true);
        ADD_FAILURE() << "no error";
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), 91);
    }
}
