// Additions that meet a full disk (or a write another program's lock refuses) in the
// site or in its history: told in one box, nothing stored lost, and the next start or
// the next addition ends as a clean addition.
#include "tests/logimport/addition_faults.h"
#include "tests/platform/dao/write_hook_vfs.h"

namespace {

using namespace testsupport;

// The disk fills while a second log is added to a site that holds the first: the
// batch that failed goes whole, no visit is left without the lines it lost nor a line
// with a visit never stored, and adding the file again once there is room ends as a
// clean addition does, but for the number of that addition; with the visits built by
// the scan after the read and, as the addition builds them, while the lines are read.
class FullDisk : public ::testing::TestWithParam<bool> {};

TEST_P(FullDisk, LeavesNoVisitWithoutItsLinesAndAddingAgainEndsAsACleanAddition) {
    const bool whileReading = GetParam();
    testsupport::TempHome work;
    const auto [first, second] = twoLogs(work);
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    testsupport::FakeUserInterface ui;
    FirstButton boxes;  // Yes to the overlap, OK to the error
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    auto fill = [&](testsupport::TempSite& site, bool diskFills) {
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        ReadRec rec;
        logimport::ImportRun run;
        run.VisitsWhileReading = whileReading;
        testsupport::addLogFile(site, first, rec, run);
        if (diskFills) {
            roomLeft(site.db, 160);
            boxes.shown.clear();
            ReadRec failed;
            logimport::ImportRun failedRun;
            failedRun.VisitsWhileReading = whileReading;
            testsupport::addLogFile(site, second, failed, failedRun, false);
            EXPECT_NE(boxes.shown.find("The disk is full"), std::string::npos) << boxes.shown;
            EXPECT_EQ(site.count("SELECT COUNT(*) FROM visit v WHERE NOT EXISTS "
                                 "(SELECT 1 FROM logline l WHERE l.VisitID = v.VisitID)"),
                      0);
            EXPECT_EQ(linesWithoutTheirVisit(site), 0);
            pragmaNumber(site.db, "max_page_count = 1073741823");
        }
        ReadRec again;
        logimport::ImportRun againRun;
        againRun.VisitsWhileReading = whileReading;
        testsupport::addLogFile(site, second, again, againRun);
        return tablesOf(site.db);
    };
    Tables clean, refilled;
    {
        testsupport::TempSite site(false);
        clean = fill(site, false);
    }
    {
        testsupport::TempSite site(false);
        refilled = fill(site, true);
    }
    ASSERT_GT(clean.at("visit").size(), 100u);
    // The refused addition keeps its number: the one after it has the next.
    const auto withoutNumber = [](const std::string& table, std::vector<std::string> rows) {
        if (table == "addition" || table == "additionday")
            for (std::string& row : rows) row.erase(0, row.find('|') + 1);
        return rows;
    };
    for (const auto& [name, rows] : clean) {
        SCOPED_TRACE(name);
        EXPECT_EQ(refilled.at(name).size(), rows.size());
        EXPECT_TRUE(withoutNumber(name, refilled.at(name)) == withoutNumber(name, rows));
    }
}

INSTANTIATE_TEST_SUITE_P(ScanAndWhileReading, FullDisk, ::testing::Bool());

// The disk fills while the visits the read held to its end are written: what that
// last write stored goes back with it, so no line is left with a visit never stored,
// and adding the file again stores every line with its visit.
TEST(FullDisk, WhileTheHeldVisitsAreWrittenLeavesNoLineWithoutItsVisit) {
    testsupport::TempSite site(false);
    testsupport::FakeUserInterface ui;
    FirstButton boxes;
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, site.home / "errors.log");
    INI_Put("Main", "EraseNonSE", "False", gIniDbDef);
    const std::string first = site.home / "first.log", second = site.home / "second.log";
    testsupport::writeFile(first, combinedLine("10.0.0.1", "01:00:00", "/a.html"));
    std::string lines;  // an hour of its own, so nothing overlaps and every visit waits for the end
    for (int i = 0; i < 600; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "12:%02d:%02d", i / 60, i % 60);
        lines += combinedLine("10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200), time, "/a.html",
                              "http://www.google.com/search?q=term+" + std::to_string(i));
    }
    testsupport::writeFile(second, lines);
    ReadRec rec;
    logimport::ImportRun run;
    run.VisitsWhileReading = true;
    testsupport::addLogFile(site, first, rec, run);

    roomLeft(site.db, 16);
    ReadRec failed;
    logimport::ImportRun failedRun;
    failedRun.VisitsWhileReading = true;
    testsupport::addLogFile(site, second, failed, failedRun, false);
    EXPECT_NE(boxes.shown.find("The disk is full"), std::string::npos) << boxes.shown;
    EXPECT_EQ(linesWithoutTheirVisit(site), 0);

    pragmaNumber(site.db, "max_page_count = 1073741823");
    ReadRec again;
    logimport::ImportRun againRun;
    againRun.VisitsWhileReading = true;
    testsupport::addLogFile(site, second, again, againRun);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline"), 601);
    EXPECT_EQ(linesWithoutTheirVisit(site), 0);
}

// The disk has room for every line and visit but not for the compact copy the
// clean-up writes: the addition completes with the site as a clean addition leaves
// it, the user is told that only the compaction needs room, and no part of the copy
// is left beside the site.
TEST(FullDisk, DuringTheCompactionTellsThatTheDataAreStoredAndLeavesNoCopy) {
    testsupport::TempHome work;
    const std::string log = work / "gen.log";
    testsupport::generateLog(log, work / "gen.truth", 1500, 3, 3);
    testsupport::FakeUserInterface ui;
    FirstButton boxes;
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    auto add = [&](testsupport::TempSite& site) {
        leaveRoomFree(site.db);
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        ReadRec rec;
        logimport::ImportRun run;
        testsupport::addLogFile(site, log, rec, run);  // expects the visit building not interrupted
        EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "");
    };
    Tables clean;
    {
        testsupport::TempSite site(false);
        add(site);
        clean = tablesOf(site.db);
    }
    ASSERT_GT(clean.at("visit").size(), 10u);
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown;

    testsupport::TempSite site(false);
    const std::string copy = site.dbPath + ".compact";
    {
        testsupport::FullDiskVfs disk(copy, 4 * 4096);
        site.db = dao::Database(site.dbPath);  // opened through the disk that fills
        // A copy larger than the page cache, as a real site's is, keeps a journal.
        pragmaNumber(site.db, "cache_size = 10");
        // A copy larger than the page cache, as a real site's is, keeps a journal.
        add(site);
        EXPECT_GT(disk.refusals(), 0) << "the compaction was not tried";
        site.db.close();
    }
    EXPECT_NE(boxes.shown.find("every line and visit is stored"), std::string::npos) << boxes.shown;
    EXPECT_NE(boxes.shown.find("Only the compaction of the database needs more room"), std::string::npos);
    EXPECT_EQ(boxes.shown.find("3026"), std::string::npos) << boxes.shown;
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(copy + "-journal"));
    site.db = dao::Database(site.dbPath);
    const Tables stored = tablesOf(site.db);
    for (const auto& [name, rows] : clean) {
        SCOPED_TRACE(name);
        EXPECT_EQ(stored.at(name).size(), rows.size());
        EXPECT_TRUE(stored.at(name) == rows);
    }
}


// A write the site refuses for a cause the user can mend, a full disk or another
// program's write lock, while a second log is read or while its visits are built: one
// box says what is stored, what is not done and what to do, and nothing asks to go on
// or calls it an internal error; the completion says when visits are missing. Once the
// cause is gone, the next start's offer (and, after a cut read, adding the file again)
// ends as a clean addition.
TEST(StoreRefused, IsToldOnceAndTheNextStartEndsAsACleanAddition) {
    testsupport::TempHome work;
    const auto [first, second] = twoLogs(work);
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    testsupport::FakeUserInterface ui;
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    auto addFirst = [&](testsupport::TempSite& site) {
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        FirstButton yes;  // to the overlap
        ReadRec rec;
        logimport::ImportRun run;
        testsupport::addAsTheCommand(site, first, rec, run);
    };
    std::vector<std::string> clean;
    {
        testsupport::TempSite site(false);
        addFirst(site);
        FirstButton yes;
        ReadRec rec;
        testsupport::addLogFile(site, second, rec);
        clean = testsupport::siteRows(site, false);
    }
    enum class Step { Read, Visits };
    enum class Cause { FullDisk, Lock, ReadersKeptOut };
    const struct {
        const char* name;
        Step step;
        Cause cause;
        std::string told;
    } cases[] = {
        {"full disk while reading", Step::Read, Cause::FullDisk, "The disk is full: there is no room left"},
        {"lock while reading", Step::Read, Cause::Lock, "is in use by another program"},
        {"full disk while building visits", Step::Visits, Cause::FullDisk, "The disk is full: there is no room left"},
        {"lock while building visits", Step::Visits, Cause::Lock, "is in use by another program"},
        {"lock that keeps readers out while building visits", Step::Visits, Cause::ReadersKeptOut,
         "is in use by another program"},
        // Nothing could be stored, nor asked of the site: the box says what the commits stored.
        {"lock that keeps readers out as the read starts", Step::Read, Cause::ReadersKeptOut,
         "Stored: nothing of this addition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempSite site(false);
        addFirst(site);
        sqlite3* other = nullptr;
        auto refuse = [&] {
            if (c.cause == Cause::FullDisk) {
                roomLeft(site.db, c.step == Step::Read ? 160 : 0);
                return;
            }
            ASSERT_EQ(sqlite3_open(site.dbPath.c_str(), &other), SQLITE_OK);
            const char* begin = c.cause == Cause::Lock ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE";
            ASSERT_EQ(sqlite3_exec(other, begin, nullptr, nullptr, nullptr), SQLITE_OK);
        };
        {
            const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
            core::ScopedValue<std::string> formats(gIniLogFmts, src + "/resources/param/logfmts.ini");
            core::ScopedValue<std::string> appPath(gAppPath, src + "/resources/");
            STTA_SEDefsLoad();
            FirstButton boxes;
            if (c.step == Step::Read) refuse();
            AtStep atVisits("Add. Step 2/3", c.step == Step::Visits ? std::function<void()>(refuse) : [] {});
            ReadRec rec;
            rec.NoPromptInvalid = true;
            rec.RobotSet = FltrSet{.Active = true,  // as the clean addition's
                                   .Rules = {{}, {kFltrContains, "bot", false}, {kFltrContains, "spider", false}},
                                   .Any = true,
                                   .ColTypes = {0, kFldUserAgent, kFldUserAgent}};
            logimport::ImportRun run;
            const logimport::MainPassResult pass = logimport::additionMainPass(site.db, second, "Test", "", rec, run);
            EXPECT_EQ(pass.read, c.step != Step::Read);
            if (c.step == Step::Visits) {
                EXPECT_TRUE(atVisits.fired) << "no visits were left to build after the read";
            }
            const std::string& shown = boxes.shown;
            EXPECT_NE(shown.find(c.told), std::string::npos) << shown;
            for (const char* part : {"Stored: ", "Not yet done: ", "What to do: "})
                EXPECT_NE(shown.find(part), std::string::npos) << part << shown;
            for (const char* never : {"INTERNAL", "Read log file stopped", "3026", "3218"})
                EXPECT_EQ(shown.find(never), std::string::npos) << never << shown;
            EXPECT_TRUE(run.StoreRefused);
            if (c.step == Step::Visits) {
                EXPECT_NE(STTA_AddCompletionText(second, pass.mainTime, rec, run, "", "").find(
                              "The visits of some of these lines are not built yet"),
                          std::string::npos);
            }
            EXPECT_TRUE(logimport::historyClosingRecord(logimport::historyRecords().back().Action));
        }
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        pragmaNumber(site.db, "max_page_count = 1073741823");
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site)) << "after the refusal";
        testsupport::finishAtNextStart(site.db, c.step == Step::Visits);
        if (c.step == Step::Read) {
            FirstButton yes;  // to the overlap
            ReadRec rec;
            logimport::ImportRun run;
            testsupport::addAsTheCommand(site, second, rec, run);
        }
        EXPECT_TRUE(testsupport::siteRows(site, false) == clean);
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site)) << "once ended as a clean addition";
    }
}

// A disk that fills during an addition, with the site's history on it, and stays full:
// the refusal is the one box (the history's records and companion files that the disk
// refuses add none), and the next start, once there is room, records what the refused
// run stored, before the records of the addition after it; the history then sums to
// the site.
TEST(FullDisk, IsToldInOneBoxAndTheRefusedHistoryIsWrittenAtTheNextStart) {
    testsupport::TempHome work;
    const std::string small = work / "small.log", big = work / "big.log", later = work / "later.log";
    testsupport::generateLog(small, work / "small.truth", 200, 3, 3);
    testsupport::generateLog(big, work / "big.truth", 20000, 9, 5);
    testsupport::generateLog(later, work / "later.truth", 200, 4, 3);
    const int outcome = testsupport::runInChild([&] {
        namespace fs = std::filesystem;
        testsupport::TempSite site(false);
        LastValsRouting routing;
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        gPAFN_Errorlog = work / "errors.log";
        const std::string folder = site.home / "site", aside = site.home / "site-aside";
        site.db.close();
        fs::copy(folder, aside, fs::copy_options::recursive);
        const testsupport::SmallDisk disk(folder, 600 * 1024);
        if (!disk.mounted()) return 4;
        fs::copy(aside, folder, fs::copy_options::recursive);
        site.db = dao::Database(site.dbPath);
        const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
        core::ScopedValue<std::string> formats(gIniLogFmts, src + "/resources/param/logfmts.ini");
        core::ScopedValue<std::string> appPath(gAppPath, src + "/resources/");
        STTA_SEDefsLoad();
        const auto add = [&](const std::string& log) {
            INI_Put("Main", "LFmtDflt", "Combined (Apache, NGINX)", gIniLastVals);
            ReadRec rec;
            rec.NoPromptInvalid = true;
            rec.NoPromptOverlap = true;
            logimport::ImportRun run;
            return logimport::additionMainPass(site.db, log, "Test", "", rec, run).read;
        };
        testsupport::ScriptedResponder boxes;
        if (!add(small) || !boxes.shown().empty()) return 5;
        // A little room left: the addition fills it, and the disk stays full.
        testsupport::writeFile(folder + "/filler", std::string(500 * 1024 - fs::file_size(site.dbPath), 'f'));
        boxes.expect({.expectMessage = "The disk is full", .act = [&](const core::DlgView&, core::DlgDriver& d) {
                          std::ofstream rest(folder + "/rest", std::ios::binary);
                          const std::string block(4096, 'r');
                          while (rest.write(block.data(), static_cast<std::streamsize>(block.size()))) {
                          }
                          d.press("&OK");
                      }});
        add(big);
        if (boxes.shown().size() != 1 || !boxes.refused().empty()) {
            for (const auto& box : boxes.shown()) std::cerr << box.message << "\n--\n";
            return 6;
        }
        const auto stopped = [] {
            long n = 0;
            for (const auto& record : logimport::historyRecords()) n += record.Action == kHistoryStopped;
            return n;
        };
        if (stopped() != 0) return 7;  // else the disk was not full for the history
        fs::remove(folder + "/filler");
        fs::remove(folder + "/rest");
        // The refused run committed lines, or nothing at all.
        if (logimport::additionsUnclosed(site.db).empty())
            boxes.press("was cut off before anything of it was stored", "&OK");
        if (STTA_VisitsDue(site.db)) boxes.press("Do you want to complete process to add raw log data now?", "&No");
        {
            ReadRec rec;
            long lines = 0;
            STTA_IncompleteAddFinish(site.db, rec, lines);  // the next start
        }
        add(later);
        const auto records = logimport::historyRecords();
        const auto at = std::find_if(records.begin(), records.end(),
                                     [](const auto& r) { return r.Action == kHistoryCutOff; });
        if (at == records.end() || boxes.pending() != 0) return 8;
        // Written before the records of the addition after it.
        const bool before = std::any_of(at + 1, records.end(),
                                        [](const auto& r) { return r.Action.rfind(kHistoryStartRead, 0) == 0; });
        if (!before) return 9;
        return testsupport::historySummed() == testsupport::heldCounts(site) ? 0 : 10;
    });
    if (outcome == 4) GTEST_SKIP() << "no privilege to mount a small file system here";
    EXPECT_EQ(outcome, 0);
}

// The history refuses every record of an addition (a folder stands in its file's
// place) while the site takes its lines, and the program ends: one box tells it, and
// the next start, with the history writable again, records the addition from what the
// site holds, so that the history sums to the site.
TEST(HistoryRefused, TheAdditionIsRecordedAtTheNextStartAfterTheProgramEnded) {
    testsupport::TempHome work;
    const std::string log = twoLogs(work).first;
    testsupport::TempSite site(false);
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    testsupport::FakeUserInterface ui;
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
    const std::string history = logimport::additionHistoryPath();
    std::filesystem::create_directories(history);
    const int ended = testsupport::runInChild([&] {
        testsupport::ScriptedResponder boxes;
        boxes.press("The history of additions could not be written", "&OK");
        ReadRec rec;
        rec.NoPromptInvalid = true;
        logimport::ImportRun run;
        if (!testsupport::addAsTheCommand(site, log, rec, run).read) return 2;
        return boxes.shown().size() == 1 && boxes.pending() == 0 ? 0 : 3;
    });
    ASSERT_EQ(ended, 0);
    ASSERT_GT(site.count("SELECT COUNT(*) FROM visit"), 0);
    std::filesystem::remove(history);
    site.db = dao::Database(site.dbPath);  // as the next start opens it
    testsupport::finishAtNextStart(site.db, false);
    const auto records = logimport::historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Action, kHistoryCutOff);
    EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site));
    testsupport::finishAtNextStart(site.db, false);  // the start after it has nothing more to record
    EXPECT_EQ(logimport::historyRecords().size(), 1u);
}

}  // namespace

namespace {

using namespace testsupport;

// The disk refuses one commit of an addition, each in turn (of its lines, its visits,
// its closed mark): the user reads in plain words that the disk refused the write, what
// is stored and what to do, never an internal error; and once the next start has run,
// each addition has one record that says what the site holds of it, and the history
// sums to the site.
TEST(RefusedCommit, AtEachCommitOfAnAdditionIsToldPlainlyAndTheRecordAgreesWithTheSite) {
    testsupport::TempHome work;
    const auto [first, second] = twoLogs(work, 400, 1200, 2, 4);
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    bool refusedOnce = false;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("the commit refused: " + std::to_string(at));
        testsupport::TempSite site(false);
        LastValsRouting routing;
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        const auto add = [&](const std::string& log) {
            ReadRec rec;
            logimport::ImportRun run;
            testsupport::addAsTheCommand(site, log, rec, run);
        };
        {
            FirstButton boxes;
            add(first);
        }
        std::string told;
        bool refused = false;
        {
            site.db.close();
            // The deletion of the rollback journal refused at the commit `at`: SQLite
            // takes that commit back.
            testsupport::WriteHookVfs disk;
            int deletions = 0;
            disk.deletionRefused = [&](const char* name) {
                return name && std::string_view(name).ends_with("-journal") && ++deletions == at;
            };
            site.db = dao::Database(site.dbPath);
            FirstButton boxes;
            add(second);
            told = boxes.shown;
            refused = deletions >= at;
            site.db.close();
        }
        site.db = dao::Database(site.dbPath);  // as the next start opens it
        if (!refused) break;
        refusedOnce = true;
        for (const char* never : {"INTERNAL", "3043", "Press Cancel to End"})
            EXPECT_EQ(told.find(never), std::string::npos) << never << told;
        if (told.find("Stored: ") != std::string::npos) {
            EXPECT_NE(told.find("The disk refused to write the site database"), std::string::npos) << told;
            EXPECT_NE(told.find("What to do: "), std::string::npos) << told;
        }
        testsupport::finishAtNextStart(site.db, STTA_VisitsDue(site.db));
        std::map<long, int> recordsOf;
        for (const auto& record : logimport::historyRecords()) {
            if (!logimport::historyClosingRecord(record.Action)) continue;
            const long id = logimport::historyAdditionOf(record);
            ++recordsOf[id];
            const logimport::AdditionChange held = logimport::additionChangeRead(site.db, id);
            EXPECT_EQ(record.VisitsBuilt, logimport::historyCount(double(held.Visits))) << record.Detail;
            if (record.Action == kHistoryStopped || record.Action == kHistoryCutOff) {
                EXPECT_NE(record.Detail.find(held.LinesStored > 0
                                                 ? "Lines stored: " + logimport::historyCount(double(held.LinesStored))
                                                 : std::string("Nothing of it was stored.")),
                          std::string::npos)
                    << record.Detail;
            }
        }
        site.db.forEachRow("SELECT AdditionID, Closed FROM addition", {}, [&](const dao::Statement& s) {
            EXPECT_EQ(recordsOf[static_cast<long>(s.columnInt(0))], 1) << "addition " << s.columnInt(0);
            EXPECT_EQ(s.columnInt(1), 1) << "addition " << s.columnInt(0) << " is not closed";
        });
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site));
        site.db.close();
    }
    EXPECT_TRUE(refusedOnce);
}

}  // namespace

namespace {

using namespace testsupport;

// Fills the disk as the closing record of an addition writes its first companion file.
class FullAtTheRecord : public LastValsRouting {
public:
    explicit FullAtTheRecord(std::string folder) : folder_(std::move(folder)) {}
    std::string iniValueHook(int code, const std::string&, const std::string&, const std::string& file,
                             const std::string&) override {
        if (code == 2 && !filled_ && file.find("AddLog_Errs") != std::string::npos) {
            filled_ = true;
            std::ofstream rest(folder_ + "/rest", std::ios::binary);
            const std::string block(1024, 'r');
            while (rest.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        }
        return {};
    }

private:
    std::string folder_;
    bool filled_ = false;
};

// The disk of the site's settings and history fills as an addition's closing record is
// written, the site's data on another: one box, in plain words, says what could not be
// saved, what it means and what to do, never a return code or "Error ignored".
TEST(FullDisk, OfTheSettingsAtTheClosingRecordIsOneBoxInPlainWords) {
    testsupport::TempHome work;
    const std::string log = work / "small.log";
    testsupport::generateLog(log, work / "small.truth", 200, 3, 3);
    const int outcome = testsupport::runInChild([&] {
        namespace fs = std::filesystem;
        testsupport::TempSite site(false);
        testsupport::FakeUserInterface ui;
        gPAFN_Errorlog = work / "errors.log";
        const std::string param = site.home / "site/param", aside = site.home / "param-aside";
        fs::copy(param, aside, fs::copy_options::recursive);
        const testsupport::SmallDisk disk(param, 256 * 1024);
        if (!disk.mounted()) return 4;
        fs::copy(aside, param, fs::copy_options::recursive);
        FullAtTheRecord filling(param);
        core::ScopedShellHooks routed(&filling);
        FirstButton boxes;
        ReadRec rec;
        rec.NoPromptInvalid = true;
        logimport::ImportRun run;
        testsupport::addAsTheCommand(site, log, rec, run);
        if (std::count(boxes.shown.begin(), boxes.shown.end(), '\n') != 1) return 5;
        for (const char* part : {"could not be saved", "the disk is full", "What to do: "})
            if (boxes.shown.find(part) == std::string::npos) return 6;
        for (const char* never : {"Return code zero", "Error ignored", "data not written"})
            if (boxes.shown.find(never) != std::string::npos) return 7;
        return 0;
    });
    if (outcome == 4) GTEST_SKIP() << "no privilege to mount a small file system here";
    EXPECT_EQ(outcome, 0);
}

}  // namespace
