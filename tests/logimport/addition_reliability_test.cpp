// The addition under repetition, interruption and bad input: whatever happened
// before, the site's tables end as one clean addition leaves them, and nothing
// already stored is lost.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "core/ini_store.h"
#include "core/shell_hooks.h"
#include "core/dialog_responder.h"
#include "core/error_handler.h"
#include "core/progress.h"
#include "core/scoped_value.h"
#include "logimport/addition_history.h"
#include "logimport/addition_run.h"
#include "logimport/import_run.h"
#include "logimport/old_line_terms.h"
#include "logimport/referrer_store.h"
#include "logimport/search_engine_store.h"
#include "platform/sys/clock.h"
#include "shell/log_import_hooks.h"
#include "shell/store_refusal.h"
#include "shell/table_upgrade.h"
#include "tests/logimport/ticking_clock.h"
#include "tests/logimport/generated_site.h"
#include "tests/logimport/site_additions.h"
#include "tests/logimport/upgraded_site.h"
#include "tests/platform/dao/full_disk_vfs.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

namespace {

using testsupport::LastValsRouting;

// Every row of every table, as text, in key order.
using Tables = std::map<std::string, std::vector<std::string>>;

// Two generated logs of `days` days each: `firstLines` lines, then `secondLines` from
// another seed and a line of another page beside every `every`-th line of the first,
// whose address then has stored lines within the visit gap: those go to the visit
// building after the read.
std::pair<std::string, std::string> twoLogs(const testsupport::TempHome& work, int firstLines = 1500,
                                            int secondLines = 3000, int days = 3, int every = 5) {
    const std::string first = work / "first.log", second = work / "second.log";
    testsupport::generateLog(first, work / "first.truth", firstLines, 3, days);
    testsupport::generateLog(second, work / "second.truth", secondLines, 4, days);
    std::istringstream lines(testsupport::readFile(first));
    std::string revisits;
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        if (++n % every == 0) revisits += line.insert(line.find("\"GET /") + 6, "again/") + "\n";
    testsupport::writeFile(second, testsupport::readFile(second) + revisits);
    return {first, second};
}

Tables tablesOf(dao::Database& db) {
    Tables tables;
    for (const auto& t : db.listTables()) {
        if (t.isQuery) continue;
        auto& rows = tables[t.name];
        db.forEachRow("SELECT * FROM " + t.name + " ORDER BY 1", {}, [&](const dao::Statement& s) {
            std::string row;
            for (int c = 0; c < s.columnCount(); ++c) row += (s.columnIsNull(c) ? "<null>" : s.column(c).asText()) + "|";
            rows.push_back(row);
        });
    }
    return tables;
}

// Room left free by rows taken out earlier, so that the clean-up compacts.
void leaveRoomFree(dao::Database& db) {
    db.execute("CREATE TABLE scratch AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
               "WHERE i < 1500) SELECT zeroblob(4000) AS x FROM n");
    db.execute("DROP TABLE scratch");
}

class Addition : public ::testing::TestWithParam<bool> {
protected:
    Addition() : site(GetParam()) {
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        log = site.home / "gen.log";
        testsupport::generateLog(log, site.home / "gen.truth", 1500, 3, 3);
    }
    long long add() {
        ReadRec rec;
        return testsupport::addLogFile(site, log, rec);
    }

    testsupport::TempSite site;
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder boxes;
    LastValsRouting routing;
    core::ScopedShellHooks routed{&routing};
    std::string log;
};

// A site database whose pages were overwritten opens, but must not take new lines:
// the quick check finds the fault, and the user is told what to do.
TEST(DamagedSite, IsRefusedBeforeAnythingIsReadAndASoundOneIsNot) {
    testsupport::TempSite site(false);
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder boxes;
    EXPECT_TRUE(logimport::siteTakesData(site.db));
    EXPECT_EQ(boxes.shown().size(), 0u);
    site.db.close();
    {
        std::fstream file(site.dbPath, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(2 * 4096);  // the head of the third page
        const std::string junk(200, '\xA5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    site.db = dao::Database(site.dbPath);
    boxes.press("the site database is damaged", "&OK");
    EXPECT_FALSE(logimport::siteTakesData(site.db));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].message.find("Put back a copy of the database file from a backup"), std::string::npos);
}

// Lines the clean-up took out (visits without a search term) must be known when the
// file comes again, or they are stored anew and every later repeat is counted.
TEST_P(Addition, AddingTheSameFileAgainChangesNoTable) {
    add();
    const Tables once = tablesOf(site.db);
    ASSERT_GT(once.at("visit").size(), 10u);
    boxes.press("Do you want to add records from this file anyway?", "&Yes");
    add();
    const auto overlap = std::ranges::find_if(boxes.shown(), [](const core::DlgView& v) {
        return v.message.find("add records from this file anyway") != std::string::npos;
    });
    ASSERT_NE(overlap, boxes.shown().end());
    EXPECT_NE(overlap->message.find("a duplicate exists on the database. This ensures no line"), std::string::npos);
    const Tables twice = tablesOf(site.db);
    for (const auto& [name, rows] : once) {
        SCOPED_TRACE(name);
        EXPECT_EQ(twice.at(name).size(), rows.size());
        EXPECT_TRUE(twice.at(name) == rows);
    }
}

INSTANTIATE_TEST_SUITE_P(KeptAndStoredReferrers, Addition, ::testing::Bool());

// Answers every box with its first button (OK, Yes) and keeps what it was shown.
class FirstButton : public core::DlgResponder {
public:
    FirstButton() { core::setDialogResponder(this); }
    ~FirstButton() override { core::setDialogResponder(nullptr); }
    void respond(const core::DlgView& view, core::DlgDriver& driver) override {
        shown += view.message + "\n";
        driver.press(1);
    }
    std::string shown;
};

long long pragmaNumber(dao::Database& db, const std::string& pragma) {
    long long n = 0;
    db.forEachRow("PRAGMA " + pragma, {}, [&](const dao::Statement& s) { n = s.columnInt(0); });
    return n;
}

// Lets the database grow by `kib` KiB more and no further, whatever its page size.
void roomLeft(dao::Database& db, long long kib) {
    const long long pages = kib * 1024 / pragmaNumber(db, "page_size");
    pragmaNumber(db, "max_page_count = " + std::to_string(pragmaNumber(db, "page_count") + pages));
}

long long linesWithoutTheirVisit(testsupport::TempSite& site) {
    return site.count("SELECT COUNT(*) FROM logline l WHERE l.VisitID > 0 AND NOT EXISTS "
                      "(SELECT 1 FROM visit v WHERE v.VisitID = l.VisitID)");
}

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

std::string combinedLine(const std::string& ip, const std::string& time, const std::string& page,
                         const std::string& referrer = "-", const std::string& statusAndBytes = "200 512") {
    return ip + " - - [10/Oct/2025:" + time + " +0000] \"GET " + page + " HTTP/1.1\" " + statusAndBytes + " \"" +
           referrer + "\" \"Mozilla/5.0\"\n";
}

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

// Acts once, as the first progress report of the step named starts.
class AtStep : public core::ProgressReports {
public:
    AtStep(std::string step, std::function<void()> act) : step_(std::move(step)), act_(std::move(act)) {
        core::setProgressReports(this);
    }
    ~AtStep() override { core::setProgressReports(nullptr); }
    void start(const std::string&, const std::string&, int64_t, const std::string& actionName, long& reportNo, double,
               int, bool, const std::string&) override {
        reportNo = ++reports_;
        if (!fired && actionName.rfind(step_, 0) == 0) {
            fired = true;
            act_();
        }
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {}
    void end(long, bool) override {}
    void closeAll() override {}
    bool fired = false;

private:
    std::string step_;
    std::function<void()> act_;
    long reports_ = 0;
};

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

// Keeps the messages of the progress reports started.
class ProgressStarts : public core::ProgressReports {
public:
    ProgressStarts() { core::setProgressReports(this); }
    ~ProgressStarts() override { core::setProgressReports(nullptr); }
    void start(const std::string& message, const std::string&, int64_t, const std::string&, long& reportNo, double,
               int, bool, const std::string&) override {
        reportNo = ++reports_;
        messages += message + "\n";
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {}
    void end(long, bool) override {}
    void closeAll() override {}
    std::string messages;

private:
    long reports_ = 0;
};

// Another program's lock on the site as an addition starts, a read (a backup, a
// database browser) or a write lock: held for a second, the site's connection waits
// for it, the progress says so, and the addition stores what it stores without it;
// held on, one plain box says what is stored, what is not done and what to do, never
// an internal error.
TEST(AnotherProgramsLock, IsWaitedForAWhileThenToldInThePlainBox) {
    testsupport::TempHome work;
    const std::string log = twoLogs(work).first;
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    testsupport::FakeUserInterface ui;
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
    core::ScopedValue<std::string> formats(gIniLogFmts, src + "/resources/param/logfmts.ini");
    core::ScopedValue<std::string> appPath(gAppPath, src + "/resources/");
    STTA_SEDefsLoad();
    const auto add = [&](testsupport::TempSite& site, logimport::ImportRun& run) {
        INI_Put("Main", "LFmtDflt", "Combined (Apache, NGINX)", gIniLastVals);
        ReadRec rec;
        rec.NoPromptInvalid = true;
        return logimport::additionMainPass(site.db, log, "Test", "", rec, run);
    };
    long long clean = 0;
    {
        testsupport::TempSite site(false);
        FirstButton boxes;
        logimport::ImportRun run;
        ASSERT_TRUE(add(site, run).read);
        clean = site.count("SELECT COUNT(*) FROM logline");
    }
    ASSERT_GT(clean, 0);
    const struct {
        const char* name;
        const char* lock;
        bool letGo;  // after a second
    } cases[] = {
        {"a read for a second", "BEGIN; SELECT COUNT(*) FROM logline", true},
        {"a write lock for a second", "BEGIN EXCLUSIVE", true},
        {"a read held on", "BEGIN; SELECT COUNT(*) FROM logline", false},
        {"a write lock held on", "BEGIN EXCLUSIVE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempSite site(false);
        site.db = dao::Database(site.dbPath, {.lockWait = shell::siteLockWait()});  // as the program opens it
        ProgressStarts progress;
        FirstButton boxes;
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(site.dbPath.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread lettingGo;
        if (c.letGo)
            lettingGo = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            });
        logimport::ImportRun run;
        const logimport::MainPassResult pass = add(site, run);
        if (lettingGo.joinable()) lettingGo.join();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_NE(progress.messages.find("holds the site database locked"), std::string::npos) << progress.messages;
        const std::string& shown = boxes.shown;
        if (c.letGo) {
            EXPECT_TRUE(pass.read);
            EXPECT_EQ(shown, "");
            EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline"), clean);
            continue;
        }
        EXPECT_FALSE(pass.read);
        EXPECT_TRUE(run.StoreRefused);
        EXPECT_NE(shown.find("is in use by another program"), std::string::npos) << shown;
        for (const char* part : {"Stored: ", "Not yet done: ", "What to do: "})
            EXPECT_NE(shown.find(part), std::string::npos) << part << shown;
        for (const char* never : {"INTERNAL", "3218"}) EXPECT_EQ(shown.find(never), std::string::npos) << never << shown;
    }
}

// A run killed after handing referrers to the store but before its lines were
// committed leaves referrers for numbers the next run gives to other lines.
TEST(StoredReferrers, ThoseOfLinesNeverStoredAreNotHandedToTheLinesThatTakeTheirNumbers) {
    testsupport::TempSite site(false);
    testsupport::FakeUserInterface ui;
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    INI_Put("Main", "EraseNonSE", "False", gIniDbDef);
    std::filesystem::create_directories(STTA_RefrStoreFolder());
    {
        logimport::ImportRun run;
        STTA_RefrStore(run.referrers(), 1, "http://www.google.com/search?q=stale+one");
        STTA_RefrStore(run.referrers(), 2, "http://www.google.com/search?q=stale+two");
        STTA_RefrStoreFlush(run.referrers());
    }

    const std::string log = site.home / "plain.log";
    testsupport::writeFile(log, combinedLine("10.0.0.1", "10:00:00", "/a.html") +
                                    combinedLine("10.0.0.2", "10:00:05", "/b.html"));
    ReadRec rec;
    testsupport::addLogFile(site, log, rec);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM visit"), 2);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM visit WHERE StzdSearchTerm IS NOT NULL"), 0);
}

// A child forked after an addition adds data of its own: nothing of the parent's
// run, such as a writer thread the child would wait for, is left behind.
TEST(StoredReferrers, AChildForkedAfterAnAdditionAddsItsOwnFile) {
    testsupport::TempSite site(false);
    testsupport::FakeUserInterface ui;
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    INI_Put("Main", "EraseNonSE", "False", gIniDbDef);
    const std::string first = site.home / "first.log", second = site.home / "second.log";
    testsupport::writeFile(first, combinedLine("10.0.0.1", "09:00:00", "/a.html", "http://www.google.com/?q=one"));
    testsupport::writeFile(second, combinedLine("10.0.0.2", "11:00:00", "/b.html", "http://www.google.com/?q=two"));
    ReadRec rec;
    testsupport::addLogFile(site, first, rec);
    const int rc = testsupport::runInChild([&] {
        ::alarm(120);  // a child that waits forever fails the test instead
        ReadRec childRec;
        testsupport::addLogFile(site, second, childRec);
        return site.count("SELECT COUNT(*) FROM visit") == 2 ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
}

}  // namespace

namespace {

// OnAFullDatabase: SQLite is told the file may not grow past a few pages more, so a
// write fails with SQLITE_FULL as on a full disk, on any file system.
// The runs from DeletedWhileRead on change the file while it is read.
enum class Runs {
    InProcess,
    AsOrdinaryUser,
    OnAFullDisk,
    OnAFullDatabase,
    DeletedWhileRead,
    CutWhileRead,
    ShorterUnderItsName,
    LongerUnderItsName,
    CopiedAndTruncated
};

constexpr long long kSomeLines = -2;

struct BadInput {
    const char* name;
    // Writes the input to add (or arranges the site) and gives the path to add.
    std::function<std::string(testsupport::TempSite&)> make;
    const char* message;  // in a box or among the file's problem texts; nullptr: none at all
    Runs runs = Runs::InProcess;
    // The lines the addition stores (kSomeLines: one or more), each counted in the
    // run's totals; -1 when not looked at.
    long long added = -1;
    // A count the site must give afterwards (nullptr: none looked at).
    const char* check = nullptr;
    long long checkCount = 0;
};

void PrintTo(const BadInput& input, std::ostream* os) { *os << input.name; }

void removeWriteBits(const std::string& path) {
    namespace fs = std::filesystem;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(path, write, fs::perm_options::remove);
    if (!fs::is_directory(path)) return;
    for (const auto& e : fs::recursive_directory_iterator(path))
        if (!e.is_directory()) fs::permissions(e.path(), write, fs::perm_options::remove);
}

// What an attempt found: 0 when the message was given and nothing stored was lost.
enum Outcome {
    kSound = 0,
    kNoMessage = 1,
    kLost = 2,
    kStrayStoreFiles = 3,
    kNoDisk = 4,
    kVisitWithoutLines = 5,
    kNotAdded = 6,
    kMiscounted = 7,
    kLineWithoutVisit = 8,
    kWrongResult = 9
};

// Changes the file at the first refresh of the read's progress, as a log rotation
// does: deletes it, cuts it to 10.5 MB in place, renames it and puts another file (of
// lines of 10.2.0.1) under its name, or copies it away, truncates it in place and
// writes that other file's lines into it.
class ChangeWhileRead : public core::ProgressReports {
public:
    ChangeWhileRead(std::string path, Runs runs) : path_(std::move(path)), runs_(runs) {}
    void start(const std::string&, const std::string&, int64_t, const std::string&, long& reportNo, double, int, bool,
               const std::string&) override {
        reportNo = ++reports_;
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {
        if (std::exchange(changed_, true)) return;
        std::error_code ec;
        if (runs_ == Runs::DeletedWhileRead) std::filesystem::remove(path_, ec);
        if (runs_ == Runs::CutWhileRead) std::filesystem::resize_file(path_, 10'500'000, ec);
        if (runs_ < Runs::ShorterUnderItsName) return;
        if (runs_ == Runs::CopiedAndTruncated) std::filesystem::copy_file(path_, path_ + ".1", ec);
        else std::filesystem::rename(path_, path_ + ".1", ec);
        std::string other;
        for (int i = runs_ == Runs::ShorterUnderItsName ? 50 : 120'000; i > 0; --i)
            other += combinedLine("10.2.0.1", "12:30:" + std::to_string(10 + i % 50), "/other.html");
        // In place, as the server goes on writing into the file it holds open.
        std::ofstream(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc) << other;
    }
    void end(long, bool) override {}
    void closeAll() override {}

private:
    std::string path_;
    Runs runs_;
    bool changed_ = false;
    long reports_ = 0;
};

// Each case runs in a child of its own, which may mount a small disk or drop its
// privileges; the parent goes on with the next test. Each runs with the visits built
// by the scan after the read, and while the lines are read, as an addition builds them,
// on a site that keeps line values and on one that does not.
class BadInputAddition : public ::testing::TestWithParam<std::tuple<BadInput, bool, bool>> {
protected:
    BadInputAddition() : site(std::get<2>(GetParam())) {}
    static const BadInput& badInput() { return std::get<0>(GetParam()); }
    static bool whileReading() { return std::get<1>(GetParam()); }

    void addGood() {
        INI_Put("Main", "EraseNonSE", "False", gIniDbDef);
        const std::string good = site.home / "good.log";
        testsupport::writeFile(good, combinedLine("10.0.0.1", "09:00:00", "/a.html") +
                                         combinedLine("10.0.0.1", "09:00:10", "/b.html",
                                                      "http://www.google.com/search?q=kept"));
        ReadRec rec;
        logimport::ImportRun run;
        run.VisitsWhileReading = whileReading();
        testsupport::addLogFile(site, good, rec, run);
    }

    // Every row stored before is still there, no visit lacks its lines nor a line its
    // visit, what was added is counted, and no referrer waits for a line that was
    // never stored.
    Outcome afterwards(const std::string& shown, const Tables& before, const logimport::ImportRun& run) {
        const BadInput& input = badInput();
        if (input.message ? shown.find(input.message) == std::string::npos : !shown.empty()) {
            std::cerr << "shown: " << shown << "\n";
            return kNoMessage;
        }
        const Tables now = tablesOf(site.db);
        for (const auto& [name, rows] : before)
            for (const auto& row : rows)
                if (std::find(now.at(name).begin(), now.at(name).end(), row) == now.at(name).end()) return kLost;
        if (site.count("SELECT COUNT(*) FROM visit v WHERE NOT EXISTS "
                       "(SELECT 1 FROM logline l WHERE l.VisitID = v.VisitID)") > 0)
            return kVisitWithoutLines;
        if (linesWithoutTheirVisit(site) > 0) return kLineWithoutVisit;
        const long long added = static_cast<long long>(now.at("logline").size() - before.at("logline").size());
        if (input.added != -1) {
            if (input.added == kSomeLines ? added < 1 : added != input.added) return kNotAdded;
            if (run.Run.LinesAccepted != static_cast<double>(added)) return kMiscounted;
        }
        if (input.check && site.count(input.check) != input.checkCount) {
            std::cerr << input.check << " gives " << site.count(input.check) << "\n";
            return kWrongResult;
        }
        const long top = STTA_LogLnIDStoredMax(site.db);
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(STTA_RefrStoreFolder(), ec)) {
            const std::string name = e.path().filename().string();
            if (name.find(".part") != std::string::npos || std::stol(name) * 100 > top) return kStrayStoreFiles;
        }
        return kSound;
    }

    int attempt() {
        namespace fs = std::filesystem;
        const BadInput& input = badInput();
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        FirstButton boxes;
        gPAFN_Errorlog = site.home / "errors.log";
        const std::string folder = site.home / "site";
        std::optional<testsupport::SmallDisk> disk;
        if (input.runs == Runs::OnAFullDisk) {
            const std::string aside = site.home / "site-aside";
            site.db.close();
            fs::copy(folder, aside, fs::copy_options::recursive);
            if (!disk.emplace(folder, 600 * 1024).mounted()) return kNoDisk;
            fs::copy(aside, folder, fs::copy_options::recursive);
            site.db = dao::Database(site.dbPath);
        }
        addGood();
        const Tables before = tablesOf(site.db);
        const std::string path = input.make(site);
        if (input.runs == Runs::OnAFullDisk)  // leave a little room: the addition fills it
            testsupport::writeFile(folder + "/filler", std::string(500 * 1024 - fs::file_size(site.dbPath), 'f'));
        if (input.runs == Runs::OnAFullDatabase)
            roomLeft(site.db, 160);
        // The site stays open, as it is in the program when its files turn read-only.
        if (input.runs == Runs::AsOrdinaryUser && !testsupport::becomeOrdinaryUser()) return kNoDisk;
        // Past the first block, inside a line.
        ChangeWhileRead changing(path, input.runs);
        testsupport::TickingClock clock;
        std::optional<sys::ScopedClock> clockInstalled;
        if (input.runs >= Runs::DeletedWhileRead) {
            core::setProgressReports(&changing);
            clockInstalled.emplace(clock);
        }
        boxes.shown.clear();
        ReadRec rec;
        logimport::ImportRun run;
        run.VisitsWhileReading = whileReading();
        try {
            testsupport::addLogFile(site, path, rec, run,
                                    input.runs != Runs::OnAFullDisk && input.runs != Runs::OnAFullDatabase);
        } catch (const std::exception& e) {
            boxes.shown += e.what();
        }
        std::string shown = boxes.shown;
        for (long i = rec.ProblemTexts.lbound(); rec.ProblemTexts.hasBounds() && i <= rec.ProblemTexts.ubound(); ++i)
            shown += rec.ProblemTexts[i] + "\n";
        return afterwards(shown, before, run);
    }

    testsupport::TempSite site;
    LastValsRouting routing;
};

TEST_P(BadInputAddition, GivesAClearMessageAndLosesNothingStored) {
    const int outcome = testsupport::runInChild([&] { return attempt(); });
    if (outcome == kNoDisk) GTEST_SKIP() << "no privilege to mount a small file system or to change user here";
    EXPECT_EQ(outcome, kSound);
}

std::string written(testsupport::TempSite& site, const std::string& bytes) {
    const std::string path = site.home / "input.log";
    testsupport::writeFile(path, bytes);
    return path;
}

// Larger than one block (just over 11 MiB), so that the next block is looked for
// after the file changed.
constexpr long long kElevenMegabyteLines = 117'302;
std::string elevenMegabytesOfLines() {
    std::string bytes;
    for (int i = 0; i < kElevenMegabyteLines; ++i)
        bytes += combinedLine("10.1." + std::to_string(i / 40 % 250) + "." + std::to_string(i / 10000),
                              "12:" + std::to_string(10 + i / 60000 % 50) + ":" + std::to_string(10 + i % 50),
                              "/page" + std::to_string(i % 300) + ".html");
    return bytes;
}

const BadInput kBadInputs[] = {
    {"Empty", [](auto& s) { return written(s, ""); }, "Log file is empty or does not exist."},
    {"Binary",
     [](auto& s) {
         std::string b;
         for (int i = 0; i < 20000; ++i) b += static_cast<char>((i * 7919) % 256);
         return written(s, b);
     },
     "Log file does not contain any valid lines."},
    {"OneLineOf50MB", [](auto& s) { return written(s, std::string(50 << 20, 'a')); },
     "Log file does not contain any valid lines."},
    {"NulBytes",
     [](auto& s) { return written(s, std::string(3000, '\0') + "\n" + std::string(10, '\0')); },
     "Log file does not contain any valid lines."},
    {"InvalidUtf8", [](auto& s) { return written(s, std::string(5000, '\xC3') + "\n\xFF\xFE\xFD\n"); },
     "Log file does not contain any valid lines."},
    {"Nonexistent", [](auto& s) { return s.home / "nowhere.log"; }, "Log file does not exist."},
    {"Directory",
     [](auto& s) {
         std::filesystem::create_directories(s.home / "folder.log");
         return s.home / "folder.log";
     },
     "Log file name is a folder, not a file."},
    // Not a file: refused at once, saying what it is. The child's alarm ends a read that
    // waits on the pipe, so that the case fails instead of holding the run up.
    {"NamedPipe",
     [](auto& s) {
         const std::string path = s.home / "pipe.log";
         ::mkfifo(path.c_str(), 0600);
         ::alarm(60);
         return path;
     },
     "Log file is a named pipe (FIFO), not a file: only a file can be read as a log."},
    {"Socket",
     [](auto& s) {
         const std::string path = s.home / "socket.log";
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         ::bind(::socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&address), sizeof address);
         return path;
     },
     "Log file is a socket, not a file"},
    {"Device", [](auto&) { return std::string("/dev/null"); }, "Log file is a character device, not a file"},
    {"Unreadable",
     [](auto& s) {
         const std::string path = written(s, combinedLine("10.0.0.9", "11:00:00", "/c.html"));
         testsupport::openToEveryone(s.home.path());
         std::filesystem::permissions(path, std::filesystem::perms::none);
         return path;
     },
     "Log file cannot be read (no permission to read it).", Runs::AsOrdinaryUser},
    {"ReadOnlySite",
     [](auto& s) {
         const std::string path = written(s, combinedLine("10.0.0.9", "11:00:00", "/c.html"));
         testsupport::openToEveryone(s.home.path());
         removeWriteBits(s.home / "site");
         return path;
     },
     "System message: Permission denied", Runs::AsOrdinaryUser},
    {"FullDisk",
     [](auto& s) {
         const std::string log = s.home / "big.log";
         testsupport::generateLog(log, s.home / "big.truth", 20000, 9, 5);
         return log;
     },
     "The disk is full: there is no room left to add the log data in", Runs::OnAFullDisk},
    {"FullDiskOnASiteWithData",
     [](auto& s) {
         // The site holds a log of the same days, so the second is checked line by line.
         const std::string held = s.home / "held.log", log = s.home / "big.log";
         testsupport::generateLog(held, s.home / "held.truth", 400, 7, 5);
         ReadRec rec;
         testsupport::addLogFile(s, held, rec);
         testsupport::generateLog(log, s.home / "big.truth", 3000, 9, 5);
         return log;
     },
     "The disk is full: there is no room left to add the log data in", Runs::OnAFullDatabase},
    {"OddNumbersInBytesAndStatus",
     [](auto& s) {
         INI_Put("Main", "Skip404", "True", gIniDbDef);
         return written(s, combinedLine("10.0.0.7", "11:00:00", "/a.html") +
                               combinedLine("10.0.0.7", "11:00:01", "/b.html", "-", "200 1e999") +
                               combinedLine("10.0.0.7", "11:00:02", "/c.html", "-", std::string(400, '9') + " 5") +
                               combinedLine("10.0.0.7", "11:00:03", "/d.html", "-", "200 " + std::string(400, '7')) +
                               combinedLine("10.0.0.7", "11:00:04", "/e.html", "-", "200 12e99999999999999999999"));
     },
     // A status of 400 nines is no status code and 400 sevens no byte count: their lines
     // are unmatched, as a status of -1 is.
     "2 log line[s] did not match the log format and were skipped.", Runs::InProcess, 3},
    {"UnreadableOrImpossibleDateOrTime",
     [](auto& s) {
         std::string bytes = combinedLine("10.0.0.7", "11:00:00", "/a.html");
         for (const char* when : {"xx/Dec/2026:10:00:00", "32/Dec/2026:10:00:00", "31/Apr/2026:10:00:00",
                                  "-1/Jan/2026:10:00:00", "00/Jan/0000:10:00:00", "05/Jan/99999999999:10:00:00",
                                  "10/Oct/2025:25:61:61", "10/Oct/2025:xx:00:00", "10/Oct/2025:11:00:60",
                                  "31/Dec/9999:1000:00:00", "31/Dec/9999:24:00:00"})
             bytes += std::string("10.0.0.7 - - [") + when + " +0000] \"GET /b.html HTTP/1.1\" 200 5 \"-\" \"Mozilla/5.0\"\n";
         return written(s, bytes + combinedLine("10.0.0.7", "11:00:02", "/c.html"));
     },
     "Log Line Found cannot be matched for specified format.", Runs::InProcess, 2,
     "SELECT COUNT(*) FROM logline WHERE Timestamp / 1000000 <> 20251010", 0},
    {"NegativeOrBrokenBytesAndStatus",
     [](auto& s) {
         return written(s, combinedLine("10.0.0.6", "11:00:00", "/a.html", "-", "200 -5") +
                               combinedLine("10.0.0.6", "11:00:01", "/b.html", "-", "200 -9223372036854775809") +
                               combinedLine("10.0.0.6", "11:00:02", "/c.html", "-", "200 12.5") +
                               combinedLine("10.0.0.6", "11:00:03", "/d.html", "-", "-3 7") +
                               combinedLine("10.0.0.6", "11:00:04", "/e.html", "-", "2x0 7") +
                               combinedLine("10.0.0.6", "11:00:05", "/f.html", "-", "200 7"));
     },
     // A negative byte count is no count, as a status of -3 is no status: four lines
     // are unmatched; "12.5" holds no count and reads 0.
     "Log Line Found cannot be matched for specified format.", Runs::InProcess, 2,
     "SELECT SUM(Bytes) FROM logline WHERE IP = '10.0.0.6'", 7},
    {"ByteOrderMarkAtTheStart",
     [](auto& s) {
         return written(s, "\xEF\xBB\xBF" + combinedLine("4.4.4.4", "11:00:00", "/a.html") +
                               combinedLine("4.4.4.4", "11:00:05", "/b.html"));
     },
     nullptr, Runs::InProcess, 2, "SELECT COUNT(*) FROM visit WHERE FirstIP = '4.4.4.4' AND Files = 2", 1},
    {"SearchTermPastTheCutOfAKeptReferrer",
     [](auto& s) {
         // The Referrer field keeps 251 characters and "..": one term lies past the
         // cut, one across it.
         const std::string engine = "http://www.google.com/search?x=";
         return written(s, combinedLine("10.0.0.3", "11:00:00", "/a.html",
                                        engine + std::string(260, 'a') + "&q=lost+term") +
                               combinedLine("10.0.0.4", "11:00:00", "/a.html",
                                            engine + std::string(200, 'a') + "&q=across+the+cut+" +
                                                std::string(40, 'w')));
     },
     nullptr, Runs::InProcess, 2,
     "SELECT COUNT(*) FROM visit WHERE StzdSearchTerm = 'lost term' OR "
     "StzdSearchTerm = 'across the cut wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww'",
     2},
    {"VisitLongerThanTwoHoursGoesOnInTheNextFile",
     [](auto& s) {
         // The visit's first file is added first; it goes on 10 minutes after its end.
         const std::string first = s.home / "first.log";
         testsupport::writeFile(first, combinedLine("10.0.0.5", "10:00:00", "/a.html") +
                                           combinedLine("10.0.0.5", "11:00:00", "/b.html") +
                                           combinedLine("10.0.0.5", "12:00:00", "/c.html") +
                                           combinedLine("10.0.0.5", "13:00:00", "/d.html"));
         ReadRec rec;
         testsupport::addLogFile(s, first, rec);
         return written(s, combinedLine("10.0.0.5", "13:10:00", "/e.html"));
     },
     nullptr, Runs::InProcess, -1, "SELECT COUNT(*) FROM visit WHERE FirstIP = '10.0.0.5' AND Files = 5", 1},
    // Deleted, or renamed with another file put under its name, as a rotation does: the
    // file opened is read to its end, and nothing of the other is stored.
    {"DeletedWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Log file was renamed or deleted while it was read.", Runs::DeletedWhileRead, kElevenMegabyteLines},
    {"ShorterFileUnderItsNameWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Another file has its name now.", Runs::ShorterUnderItsName, kElevenMegabyteLines,
     "SELECT COUNT(*) FROM logline WHERE IP = '10.2.0.1'", 0},
    {"LongerFileUnderItsNameWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Another file has its name now.", Runs::LongerUnderItsName, kElevenMegabyteLines,
     "SELECT COUNT(*) FROM logline WHERE IP = '10.2.0.1'", 0},
    {"CutShortWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Log file became shorter while it was read.", Runs::CutWhileRead, kSomeLines},
    // Copied away and truncated in place, then longer than the read position again:
    // the read stops where it was cut and names the copy.
    {"CopiedAwayAndTruncatedWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Log file was truncated while it was read. The lines read before are stored. The rest of it is in its copy",
     Runs::CopiedAndTruncated, kSomeLines, "SELECT COUNT(*) FROM logline WHERE IP = '10.2.0.1'", 0},
    {"NameWithColonQuotesAngleBracketsAndBar",
     [](auto& s) {
         const std::string path = s.home / "access-2026-01-08T10:00 \"x\" <y> |z.log";
         testsupport::writeFile(path, combinedLine("10.0.0.8", "11:00:00", "/a.html") +
                                          combinedLine("10.0.0.8", "11:00:09", "/b.html"));
         return STTA_LogFileEntryJoin(path, "");
     },
     nullptr, Runs::InProcess, 2},
};

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputAddition,
                         ::testing::Combine(::testing::ValuesIn(kBadInputs), ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WhileReading" : "") +
                                    (std::get<2>(info.param) ? "ValuesKept" : "");
                         });

// The copy a rotation made of a log truncated while it was read holds what the read
// left: adding it stores exactly that, and the site ends as adding the log whole.
TEST(CopiedAwayAndTruncatedWhileRead, AddingTheCopyStoresExactlyTheRest) {
    testsupport::FakeUserInterface ui;
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    FirstButton boxes;
    const std::string lines = elevenMegabytesOfLines();
    std::vector<std::string> once;
    {
        testsupport::TempSite site;
        ReadRec rec;
        testsupport::addLogFile(site, written(site, lines), rec);
        once = testsupport::siteRows(site, true);
    }
    testsupport::TempSite site;
    const std::string path = written(site, lines);
    {
        ChangeWhileRead changing(path, Runs::CopiedAndTruncated);
        testsupport::TickingClock clock;
        sys::ScopedClock clockInstalled(clock);
        core::setProgressReports(&changing);
        ReadRec rec;
        testsupport::addLogFile(site, path, rec);
        core::setProgressReports(nullptr);
    }
    EXPECT_NE(boxes.shown.find("The rest of it is in its copy " + path + ".1"), std::string::npos) << boxes.shown;
    const long long read = site.count("SELECT COUNT(*) FROM logline");
    EXPECT_GT(read, 0);
    EXPECT_LT(read, kElevenMegabyteLines);
    ReadRec rec;
    rec.NoPromptOverlap = true;
    testsupport::addLogFile(site, path + ".1", rec);
    EXPECT_EQ(testsupport::siteRows(site, true), once);
}

}  // namespace

namespace {

// Kills the process with SIGKILL at the n-th progress update of the step whose action
// name holds `step` (at its start for n = 0), as a crash or kill -9 would end it.
class KillAt : public core::ProgressReports {
public:
    KillAt(std::string step, int n) : step_(std::move(step)), n_(n) {}
    void start(const std::string&, const std::string&, int64_t, const std::string& actionName, long& reportNo,
               double, int, bool, const std::string&) override {
        reportNo = ++reports_;
        inStep_ = actionName.find(step_) != std::string::npos;
        if (inStep_ && n_ == 0) ::raise(SIGKILL);
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {
        if (inStep_ && ++updates_ == n_) ::raise(SIGKILL);
    }
    void end(long, bool) override {}
    void closeAll() override {}

private:
    std::string step_;
    int n_, updates_ = 0;
    long reports_ = 0;
    bool inStep_ = false;
};

// Kills the process with SIGKILL at the n-th time the entry of [Main] is looked up
// in "::*", as the addition reads and writes its last numbers.
class KillAtEntry : public LastValsRouting {
public:
    KillAtEntry(std::string key, int n) : key_(std::move(key)), n_(n) {}
    std::string iniSectFileGet(const std::string& section, const std::string& key) override {
        if (section == "Main" && key == key_ && ++seen_ == n_) ::raise(SIGKILL);
        return LastValsRouting::iniSectFileGet(section, key);
    }

private:
    std::string key_;
    int n_, seen_ = 0;
};

// Kills the process with SIGKILL right after the mark that visits are due is written.
class KillAfterMark : public LastValsRouting {
public:
    std::string iniValueHook(int code, const std::string& section, const std::string& entry, const std::string& file,
                             const std::string& value) override {
        if (writing_ || code != 2 || section != "Main" || entry != "AddedLogLns_MustDoVisitsAdd" || value.empty())
            return {};
        writing_ = true;
        INI_Put(section, entry, value, file);
        ::raise(SIGKILL);
        return value;
    }

private:
    bool writing_ = false;
};

struct KillPoint {
    const char* name;
    const char* step;  // of the progress reports; nullptr: at an entry
    int update;        // or the entry's look-up
    bool scanOnly = false;  // visits built while the lines are read leave the rebuild nothing
    long commitLines = 0;   // lines the rebuild takes between two commits (0: as the program has it)
    bool inCompaction = false;  // instead: as the clean-up's compaction writes its copy
    bool streamOnly = false;    // only where the visits are built while the lines are read
    bool afterMark = false;     // instead: right after the mark that visits are due is written
};

// Every line and visit, as the tests of killed additions compare them: without the
// numbers of lines, visits and pages, which a killed addition may give out otherwise.
std::string tablesText(testsupport::TempSite& site, bool keepValues) {
    std::string text;
    for (const std::string& row : testsupport::siteRows(site, keepValues)) text += row + "\n";
    return text;
}

// With line values kept or not, and the visits built while the lines are read or by
// the scan after the read.
class KilledAddition : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    KilledAddition() {
        log = work / "gen.log";
        testsupport::generateLog(log, work / "gen.truth", 9000, 5, 4);
        withLongVisit(log);
    }
    // One address comes back every hour over the log's four days: its visit is held
    // from the first line of the read to the last.
    static void withLongVisit(const std::string& path) {
        std::istringstream in(testsupport::readFile(path));
        std::string out, line;
        long next = 0;  // seconds from the log's start
        auto visitLine = [](long at, bool first) {
            char when[64];
            std::snprintf(when, sizeof when, "%02ld/Jan/2026:%02ld:%02ld:00", at / 86400 + 1, at / 3600 % 24,
                          at / 60 % 60);
            return std::string("10.9.9.9 - - [") + when + " +0000] \"GET /long" + std::to_string(at) +
                   ".html HTTP/1.1\" 200 700 \"" + (first ? "http://www.google.com/search?q=long+visit" : "-") +
                   "\" \"Mozilla/5.0\"\n";
        };
        while (std::getline(in, line)) {
            const size_t at = line.find('[');
            const long day = std::stol(line.substr(at + 1, 2)), h = std::stol(line.substr(at + 13, 2)),
                       m = std::stol(line.substr(at + 16, 2));
            for (; next <= (day - 1) * 86400 + h * 3600 + m * 60; next += 3600) out += visitLine(next, next == 0);
            out += line + "\n";
        }
        testsupport::writeFile(path, out);
    }
    // Whether the kill point is met where the visits are built as this case builds them.
    bool meets(const KillPoint& point) const {
        const bool whileReading = std::get<1>(GetParam());
        return !(point.scanOnly && whileReading) && !(point.streamOnly && !whileReading);
    }
    // Adds the log to the current site in a child, killed at `point` (none: not
    // killed); the child's exit status.
    int addInChild(const KillPoint* point, testsupport::TempSite& site, const std::string& dump = {}) {
        return testsupport::runInChild([&] {
            std::optional<KillAt> progress;
            std::unique_ptr<LastValsRouting> routing;
            if (point && point->afterMark)
                routing = std::make_unique<KillAfterMark>();
            else if (point && !point->step)
                routing = std::make_unique<KillAtEntry>("LastVisitID", point->update);
            else
                routing = std::make_unique<LastValsRouting>();
            core::ScopedShellHooks routed(routing.get());
            testsupport::FakeUserInterface ui;
            FirstButton boxes;  // Yes to adding a file that overlaps stored data
            testsupport::TickingClock clock;
            const sys::ScopedClock clockInstalled(clock);
            if (point && point->step) core::setProgressReports(&progress.emplace(point->step, point->update));
            std::optional<testsupport::FullDiskVfs> copyKills;
            if (point && point->inCompaction) {
                // The parent closed the site, so that this process opens it through the disk.
                copyKills.emplace(site.dbPath + ".compact", 0, testsupport::FullDiskVfs::AtTheLimit::Kill);
                site.db = dao::Database(site.dbPath);
            }
            INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
            ReadRec rec;
            logimport::ImportRun run;
            run.VisitsWhileReading = std::get<1>(GetParam());
            if (point && point->commitLines > 0) run.VisitCommitLines = point->commitLines;
            testsupport::addLogFile(site, log, rec, run);
            if (!dump.empty()) testsupport::writeFile(dump, tablesText(site, std::get<0>(GetParam())));
            if (copyKills) site.db.close();
            return 0;
        });
    }

    testsupport::TempHome work;
    std::string log;
};

// Every table, rows and numbers, ends as one clean addition leaves it: no line is
// counted as a repeat of itself, and no number is skipped.
TEST_P(KilledAddition, AddingTheFileAgainEndsAsOneCleanAddition) {
    const std::string clean = work / "clean.txt";
    {
        testsupport::TempSite site(std::get<0>(GetParam()));
        ASSERT_EQ(addInChild(nullptr, site, clean), 0);
    }
    const std::string cleanRows = testsupport::readFile(clean);
    ASSERT_GT(std::count(cleanRows.begin(), cleanRows.end(), '\n'), 2000);
    ASSERT_NE(cleanRows.find("\nvisit "), std::string::npos);
    const KillPoint points[] = {
        {"at the start of the read", "Step 1/3", 0},
        {"during the read", "Step 1/3", 3},
        {"during visit building", "Step 2/3", 40, true, 100},
        {"during the clean-up", "Step 3/3", 1},
        // The visits still held at the end of the read (or those of the rebuild) are
        // written, and their last number is next.
        {"as the visits of the read are written", nullptr, 2},
    };
    for (const KillPoint& point : points) {
        if (!meets(point)) continue;
        SCOPED_TRACE(point.name);
        testsupport::TempSite site(std::get<0>(GetParam()));
        ASSERT_EQ(addInChild(&point, site), 128 + SIGKILL) << "the kill point was not reached";
        const std::string again = work / "again.txt";
        ASSERT_EQ(addInChild(nullptr, site, again), 0);
        const std::string againRows = testsupport::readFile(again);
        EXPECT_EQ(againRows.size(), cleanRows.size());
        EXPECT_TRUE(againRows == cleanRows);
    }
}

// The next start records the addition cut off. A kill before the read's first commit
// stores nothing, which the next start tells, with nothing to finish; once a commit
// stored lines without their visits, it offers to finish them. The read places the
// lines it holds with its commit: a kill after it leaves lines stored and nothing to
// finish. The mark that visits are due is written once the lines are: a kill right
// after it finds them stored.
TEST_P(KilledAddition, LeavesVisitsToFinishOnlyOnceACommitStoredLinesWithoutThem) {
    struct Case {
        KillPoint point;
        bool stored, offered;
    } cases[] = {
        {{"during the read, before its commit", "Step 1/3", 3}, false, false},
        {{"after the read's commit, as the visits are built", "Step 2/3", 0, true}, true, true},
        {{"after the read's commit, as the read ends", nullptr, 2, false, 0, false, true}, true, false},
        {{"as the mark is written, the scan to come", nullptr, 0, true, 0, false, false, true}, true, true},
        {{"as the mark is written, the visits placed", nullptr, 0, false, 0, false, true, true}, true, false},
    };
    for (const Case& c : cases) {
        if (!meets(c.point)) continue;
        SCOPED_TRACE(c.point.name);
        testsupport::TempSite site(std::get<0>(GetParam()));
        ASSERT_EQ(addInChild(&c.point, site), 128 + SIGKILL) << "the kill point was not reached";
        if (c.point.afterMark) {
            EXPECT_NE(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "");
        }
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline") > 0, c.stored);
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL") > 0, c.offered);

        const size_t records = logimport::historyRecords().size();
        LastValsRouting routing;
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        testsupport::ScriptedResponder boxes;
        if (!c.stored) boxes.press("was cut off before anything of it was stored", "OK");
        if (c.offered) boxes.press("Do you want to complete process to add raw log data now?", "&Yes");
        ReadRec rec;
        long lines = -1;
        STTA_IncompleteAddFinish(site.db, rec, lines);
        EXPECT_EQ(boxes.shown().size(), c.offered || !c.stored ? 1u : 0u);
        EXPECT_EQ(boxes.pending(), 0u);
        const auto history = logimport::historyRecords();
        ASSERT_EQ(history.size(), records + 1 + (c.offered ? 1 : 0));
        EXPECT_EQ(history[records].Action, "** Cut Off **");
        EXPECT_EQ(history[records].Detail.find("Nothing of it was stored") != std::string::npos, !c.stored);
        if (c.offered) {
            EXPECT_EQ(history.back().Action, "** Incomplete Reads Done **");
        }
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site));
        EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "");
    }
}

// Killed once its lines are committed, an addition is finished at the next start,
// without the file, to what one clean addition leaves: the lines a commit left without
// their visits are placed as the read would have placed them, and a kill after every
// line had its visit (as the clean-up starts, or during the compaction) leaves nothing
// to finish.
TEST_P(KilledAddition, FinishingItAtTheNextStartEndsAsOneCleanAddition) {
    const std::string clean = work / "clean.txt";
    {
        testsupport::TempSite site(std::get<0>(GetParam()));
        ASSERT_EQ(addInChild(nullptr, site, clean), 0);
    }
    const std::string cleanRows = testsupport::readFile(clean);
    ASSERT_GT(std::count(cleanRows.begin(), cleanRows.end(), '\n'), 2000);
    const struct {
        KillPoint point;
        bool leftToFinish;
    } cases[] = {
        {{"as the clean-up starts", "Step 3/3", 0}, false},
        {{"during the compaction", nullptr, 0, false, 0, true}, false},
        {{"right after a commit of the rebuild", "Step 2/3", 3, true, 1000}, true},
        {{"as the read ends, its lines placed with its commit", nullptr, 2, false, 0, false, true}, false},
    };
    for (const auto& c : cases) {
        if (!meets(c.point)) continue;
        SCOPED_TRACE(c.point.name);
        testsupport::TempSite site(std::get<0>(GetParam()));
        if (c.point.inCompaction) {
            leaveRoomFree(site.db);
            site.db.close();
        }
        ASSERT_EQ(addInChild(&c.point, site), 128 + SIGKILL) << "the kill point was not reached";
        site.db = dao::Database(site.dbPath);  // as the next start opens it
        LastValsRouting routing;
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        EXPECT_EQ(testsupport::finishAtNextStart(site.db, c.leftToFinish), c.leftToFinish ? 1u : 0u);
        const std::string finished = tablesText(site, std::get<0>(GetParam()));
        EXPECT_EQ(finished.size(), cleanRows.size());
        EXPECT_TRUE(finished == cleanRows);
    }
}

// Whatever cut an addition off, the closing records of the history sum to what the
// site holds, per engine and day, in visits and in lines past a limit: once the next
// start has recorded the addition cut off and finished it, and once the file is added
// again.
TEST_P(KilledAddition, TheHistorySumsToWhatTheSiteHoldsAfterTheNextStartAndAddingAgain) {
    const KillPoint points[] = {
        {"at the read's commit", nullptr, 2, false, 0, false, true},
        {"inside the rebuild, after one of its commits", "Step 2/3", 3, true, 1000},
        {"during the clean-up", "Step 3/3", 1},
    };
    for (const KillPoint& point : points) {
        if (!meets(point)) continue;
        SCOPED_TRACE(point.name);
        testsupport::TempSite site(std::get<0>(GetParam()));
        ASSERT_EQ(addInChild(&point, site), 128 + SIGKILL) << "the kill point was not reached";
        site.db = dao::Database(site.dbPath);  // as the next start opens it
        LastValsRouting routing;
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        FirstButton boxes;  // Yes to finishing, and to adding a file that overlaps stored data
        ReadRec rec;
        long lines = 0;
        STTA_IncompleteAddFinish(site.db, rec, lines);
        const auto history = logimport::historyRecords();
        EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const auto& r) { return r.Action == "** Cut Off **"; }));
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site)) << "after the next start";
        ReadRec again;
        logimport::ImportRun run;
        testsupport::addAsTheCommand(site, log, again, run);
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site)) << "after adding the file again";
    }
}

// An addition refused after its first writes (a full disk) keeps the number it had,
// recorded as storing nothing; the next addition, killed after its read's commit, gets
// another, so the next start records it cut off and the history sums to the site.
TEST(KilledAfterARefusedAddition, IsRecordedCutOffAndTheHistorySumsToTheSite) {
    testsupport::TempHome work;
    const auto [first, second] = twoLogs(work);
    const std::string third = work / "third.log";
    testsupport::generateLog(third, work / "third.truth", 1500, 5, 3);
    testsupport::TempSite site(false);
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    testsupport::FakeUserInterface ui;
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
    const auto add = [&](const std::string& log) {
        FirstButton boxes;  // Yes to the overlap, OK to the refusal
        ReadRec rec;
        rec.NoPromptInvalid = true;
        logimport::ImportRun run;
        testsupport::addAsTheCommand(site, log, rec, run);
        return run.StoreRefused;
    };
    ASSERT_FALSE(add(first));
    roomLeft(site.db, 160);
    ASSERT_TRUE(add(second));
    pragmaNumber(site.db, "max_page_count = 1073741823");
    const int killed = testsupport::runInChild([&] {
        KillAtEntry killing("LastVisitID", 2);  // as the visits of the read are written, after its commit
        core::ScopedShellHooks routedHere(&killing);
        add(third);
        return 0;
    });
    ASSERT_EQ(killed, 128 + SIGKILL) << "the kill point was not reached";
    site.db = dao::Database(site.dbPath);  // as the next start opens it
    {
        FirstButton boxes;
        ReadRec rec;
        long lines = 0;
        STTA_IncompleteAddFinish(site.db, rec, lines);
    }
    const auto history = logimport::historyRecords();
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const auto& r) { return r.Action == kHistoryCutOff; }));
    EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site));
}

INSTANTIATE_TEST_SUITE_P(KeptAndStoredReferrers, KilledAddition, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "ValuesKept" : "ValuesNotKept") +
                                    (std::get<1>(info.param) ? "WhileReading" : "ByScan");
                         });

}  // namespace

namespace {

// Acts once, as the closing record of an addition writes its summary file: its record's
// line is written next.
class AtTheRecord : public LastValsRouting {
public:
    explicit AtTheRecord(std::function<void()> act) : act_(std::move(act)) {}
    std::string iniValueHook(int code, const std::string& section, const std::string& entry, const std::string& file,
                             const std::string&) override {
        if (act_ && code == 2 && section == "Main" && entry == "Addition" &&
            file.find("Add_SEsummary") != std::string::npos)
            std::exchange(act_, nullptr)();
        return {};
    }

private:
    std::function<void()> act_;
};

// Kills the process as the site is about to mark an addition closed: its record is
// written, its mark is not. For the connections opened after it is installed.
int killAtTheClosedMark(void*, int action, const char* table, const char* column, const char*, const char*) {
    if (action == SQLITE_UPDATE && table && column && std::string_view(table) == "addition" &&
        std::string_view(column) == "Closed")
        ::raise(SIGKILL);
    return SQLITE_OK;
}
int killAtTheClosedMarkInstall(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_set_authorizer(db, &killAtTheClosedMark, nullptr);
    return SQLITE_OK;
}

// The closing records of the history with the addition each names (0: none).
std::vector<std::pair<logimport::HistoryRecord, long>> closingRecords() {
    std::vector<std::pair<logimport::HistoryRecord, long>> out;
    for (const auto& record : logimport::historyRecords())
        if (logimport::historyClosingRecord(record.Action))
            out.emplace_back(record, record.SummaryFile.empty() ? 0 : STTA_AddDataAdditionRead(record.SummaryFile));
    return out;
}

// The lines past a visit's limit the problem lists of the closing records tell, summed.
long long robotLinesTold() {
    long long sum = 0;
    const auto number = [](const std::string& text, const std::string& lead) -> long long {
        const size_t at = text.find(lead);
        return at == std::string::npos ? 0 : std::stoll(text.substr(at + lead.size()));
    };
    for (const auto& [record, id] : closingRecords()) {
        if (record.ProblemSection.empty()) continue;
        core::StrArray files, texts;
        STTA_AddDataSectionRead(record.ProblemSection, files, texts);
        for (long i = texts.lbound(); texts.hasBounds() && i <= texts.ubound(); ++i)
            sum += number(texts[i], "Probable Bot. Total log lines ignored: ") -
                   number(texts[i], "Lines no longer taken for a robot's (their visits, rebuilt, are within the "
                                    "limit): ");
    }
    return sum;
}

// What befalls the second addition of a sequence, or the upgrade of an earlier
// version's site.
enum class Befalls {
    Nothing,
    LockInTheRead,
    FullDiskInTheRead,
    LockInTheVisits,
    FullDiskInTheVisits,
    LockAtTheRecord,        // the closed mark meets it
    HistoryFullAtTheRecord,  // the history cannot take the record (a folder in its place)
    KillBeforeTheRecord,
    KillBetweenRecordAndMark,
    KillAfterTheMark,
    UpgradeKillBeforeTheRecord,
    UpgradeKillBetweenRecordAndMark,
    UpgradeKillAfterTheMark,
};

struct ClosingSequence {
    const char* name;
    Befalls befalls;
    // The closing records once the next start is done, in order: action, and a part of
    // the note ("<second>" the second log).
    std::vector<std::pair<std::string, std::string>> records;
    std::string told = {};  // in a box of the second addition
};

// Sequences of additions, in one dialog and across starts: a first one that completes;
// a second that completes, is refused (another program's lock, a full disk) during its
// read, during its visit building or at its record's write, or is killed before its
// record, between the record and its closed mark or after the mark; after a refusal a
// third in the same dialog; or an upgrade of an earlier version's site killed at those
// three points. After the next start every addition number has exactly one closing
// record; the records' summaries per engine and day, visits and lines past the limit
// (and the problem lists' counts of them) sum to the site; each record's summary,
// visits and lines stored are what the site holds of its addition, its action and note
// say how it ended; and a start after it records nothing more.
TEST(AdditionClosing, EveryAdditionHasOneRecordThatSaysWhatTheSiteHoldsOfIt) {
    testsupport::TempHome work;
    const auto [first, second] = twoLogs(work, 400, 1200, 2, 4);
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    const std::string done = "Totals. All Files.";
    const std::string upgraded = "Site brought up to date. Visits built again";
    const std::string cutOff = "Cut off: its run ended without this record";
    const std::string locked = "another program holds the site database locked.";
    const std::string full = "the disk is full.";
    const ClosingSequence sequences[] = {
        {"one that completes", Befalls::Nothing, {{kHistoryDone, done}, {kHistoryDone, done}, {kHistoryDone, done}}},
        {"a lock during the read", Befalls::LockInTheRead,
         {{kHistoryDone, done}, {kHistoryStopped, "Stopped during the read of <second>: " + locked},
          {kHistoryDone, done}},
         "is in use by another program"},
        {"a full disk during the read", Befalls::FullDiskInTheRead,
         {{kHistoryDone, done}, {kHistoryStopped, "Stopped during the read of <second>: " + full},
          {kHistoryDone, done}},
         "The disk is full"},
        {"a lock during the visit building", Befalls::LockInTheVisits,
         {{kHistoryDone, done}, {kHistoryStopped, "Stopped during the visit building: " + locked},
          {kHistoryDone, done}},
         "is in use by another program"},
        {"a full disk during the visit building", Befalls::FullDiskInTheVisits,
         {{kHistoryDone, done}, {kHistoryStopped, "Stopped during the visit building: " + full},
          {kHistoryDone, done}},
         "The disk is full"},
        {"a lock as the record is written", Befalls::LockAtTheRecord,
         {{kHistoryDone, done}, {kHistoryDone, done}, {kHistoryDone, done}}},
        {"a history that cannot take the record", Befalls::HistoryFullAtTheRecord,
         {{kHistoryDone, done}, {kHistoryCutOff, cutOff}, {kHistoryDone, done}},
         "The history of additions could not be written"},
        {"killed before its record", Befalls::KillBeforeTheRecord, {{kHistoryDone, done}, {kHistoryCutOff, cutOff}}},
        {"killed between its record and its mark", Befalls::KillBetweenRecordAndMark,
         {{kHistoryDone, done}, {kHistoryDone, done}}},
        {"killed after its mark", Befalls::KillAfterTheMark, {{kHistoryDone, done}, {kHistoryDone, done}}},
        {"an upgrade killed before its record", Befalls::UpgradeKillBeforeTheRecord,
         {{kHistoryDone, done}, {kHistoryUpToDate, upgraded}}},
        {"an upgrade killed between its record and its mark", Befalls::UpgradeKillBetweenRecordAndMark,
         {{kHistoryDone, done}, {kHistoryUpToDate, upgraded}}},
        {"an upgrade killed after its mark", Befalls::UpgradeKillAfterTheMark,
         {{kHistoryDone, done}, {kHistoryUpToDate, upgraded}}},
    };
    const shell::LogImportHooks upgradeHooks = {.oldLinesPlaceAgain = STTA_OldLinesPlaceAgain,
                                                .linesReadAgain = STTA_LinesReadAgain,
                                                .referrerHashesNarrow = STTA_ReferrerHashesNarrow,
                                                .waitingVisitsBuild = STTA_WaitingVisitsBuild};
    for (const ClosingSequence& c : sequences) {
        SCOPED_TRACE(c.name);
        testsupport::TempSite site(false);
        TBL_SiteVersionStamp(site.db);  // as a site made now
        LastValsRouting routing;
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        INI_Put("Main", "LmtVisitLines", "6", gIniDbDef);  // some visits have lines past it
        const bool upgrade = c.befalls >= Befalls::UpgradeKillBeforeTheRecord;
        const bool killed = c.befalls >= Befalls::KillBeforeTheRecord;
        const bool beforeTheRecord =
            c.befalls == Befalls::KillBeforeTheRecord || c.befalls == Befalls::UpgradeKillBeforeTheRecord;
        const bool betweenRecordAndMark =
            c.befalls == Befalls::KillBetweenRecordAndMark || c.befalls == Befalls::UpgradeKillBetweenRecordAndMark;
        const auto add = [&](const std::string& log, bool whileReading = true) {
            ReadRec rec;
            logimport::ImportRun run;
            run.VisitsWhileReading = whileReading;
            testsupport::addAsTheCommand(site, log, rec, run);
        };
        {
            FirstButton boxes;
            add(first);
        }
        if (upgrade) testsupport::makeOld(site.db, testsupport::OldSite::BeforeTerms);
        sqlite3* other = nullptr;
        const auto lock = [&] {
            ASSERT_EQ(sqlite3_open(site.dbPath.c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        };
        const std::string history = logimport::additionHistoryPath();
        const auto historyRefused = [&] {
            std::filesystem::rename(history, history + ".aside");
            std::filesystem::create_directories(history);
        };
        std::string told;
        if (killed) {
            site.db.close();
            const int ended = testsupport::runInChild([&] {
                if (betweenRecordAndMark)
                    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&killAtTheClosedMarkInstall));
                site.db = dao::Database(site.dbPath);
                AtTheRecord killing(beforeTheRecord ? std::function<void()>([] { ::raise(SIGKILL); }) : nullptr);
                core::ScopedShellHooks routedHere(&killing);
                FirstButton boxes;
                if (upgrade) {
                    shell::setLogImportHooks(upgradeHooks);
                    TBL_SiteTablesUpgrade(site.db);
                } else {
                    add(second);
                }
                ::raise(SIGKILL);  // after the mark: the program ends before anything else
                return 0;
            });
            ASSERT_EQ(ended, 128 + SIGKILL);
            site.db = dao::Database(site.dbPath);  // as the next start opens it
        } else {
            FirstButton boxes;
            std::optional<AtStep> atVisits;
            std::optional<AtTheRecord> atRecord;
            std::optional<core::ScopedShellHooks> routedAtRecord;
            switch (c.befalls) {
                case Befalls::LockInTheRead: lock(); break;
                case Befalls::FullDiskInTheRead: roomLeft(site.db, 24); break;
                case Befalls::LockInTheVisits: atVisits.emplace("Add. Step 2/3", lock); break;
                case Befalls::FullDiskInTheVisits:
                    site.db.execute("VACUUM");  // no free page left for the visit building
                    atVisits.emplace("Add. Step 2/3", [&] { roomLeft(site.db, 0); });
                    break;
                case Befalls::LockAtTheRecord: atRecord.emplace(lock); break;
                case Befalls::HistoryFullAtTheRecord: atRecord.emplace(historyRefused); break;
                default: break;
            }
            if (atRecord) routedAtRecord.emplace(&*atRecord);
            // Every line of the second left to the visit building, which then needs room.
            add(second, c.befalls != Befalls::FullDiskInTheVisits);
            if (atVisits) {
                EXPECT_TRUE(atVisits->fired) << "no visits were left to build after the read";
            }
            told = boxes.shown;
            if (!c.told.empty()) {
                EXPECT_NE(told.find(c.told), std::string::npos) << told;
            }
            // The cause gone, the same dialog adds again.
            if (other) {
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(other);
            }
            pragmaNumber(site.db, "max_page_count = 1073741823");
            if (std::filesystem::is_directory(history)) {
                std::filesystem::remove(history);
                std::filesystem::rename(history + ".aside", history);
            }
            add(second);
        }
        // The next start: an upgrade cut off is finished, then additions cut off are closed
        // and lines left without their visits offered (Yes).
        shell::setLogImportHooks(upgradeHooks);
        {
            FirstButton boxes;
            ASSERT_TRUE(TBL_SiteUpToDate(site.db, false));
            ReadRec rec;
            long lines = 0;
            STTA_IncompleteAddFinish(site.db, rec, lines);
        }
        shell::setLogImportHooks({});

        const auto records = closingRecords();
        std::vector<std::pair<std::string, std::string>> actions;
        for (const auto& [record, id] : records) actions.emplace_back(record.Action, record.Detail);
        EXPECT_EQ(records.size(), c.records.size()) << ::testing::PrintToString(actions);
        std::map<long, int> recordsOf;
        for (size_t i = 0; i < records.size(); ++i) {
            const auto& [record, id] = records[i];
            SCOPED_TRACE(record.Action + " " + record.Detail);
            if (i < c.records.size()) {
                EXPECT_EQ(record.Action, c.records[i].first);
                EXPECT_NE(record.Detail.find(TXT_Replace(c.records[i].second, "<second>", second, true)),
                          std::string::npos);
            }
            if (id == 0) continue;
            ++recordsOf[id];
            // What the record says its addition stored is what the site holds of it.
            const logimport::AdditionChange held = logimport::additionChangeRead(site.db, id);
            EXPECT_EQ(testsupport::changeRows(STTA_AddDataChangeRead(record.SummaryFile)),
                      testsupport::changeRows(held));
            EXPECT_EQ(record.VisitsBuilt, logimport::historyCount(double(held.Visits)));
            if (!record.LinesAccepted.empty()) {
                EXPECT_EQ(record.LinesAccepted, logimport::historyCount(double(held.LinesStored)));
            }
            const bool stopped = record.Action == kHistoryStopped || record.Action == kHistoryCutOff;
            if (stopped) {
                EXPECT_NE(record.Detail.find(held.LinesStored > 0
                                                 ? "Lines stored: " + logimport::historyCount(double(held.LinesStored)) +
                                                       "."
                                                 : std::string("Nothing of it was stored.")),
                          std::string::npos);
            }
            // A refusal's box and the record say the same of what is stored.
            if (stopped && !c.told.empty()) {
                EXPECT_EQ(told.find("Stored: nothing of this addition") != std::string::npos,
                          held.LinesStored == 0)
                    << told;
            }
        }
        long long additions = 0;
        site.db.forEachRow("SELECT AdditionID, Closed FROM addition", {}, [&](const dao::Statement& s) {
            ++additions;
            EXPECT_EQ(recordsOf[static_cast<long>(s.columnInt(0))], 1) << "addition " << s.columnInt(0);
            EXPECT_EQ(s.columnInt(1), 1) << "addition " << s.columnInt(0) << " is not closed";
        });
        EXPECT_GE(additions, 2);
        for (const auto& [id, n] : recordsOf) EXPECT_EQ(n, 1) << "addition " << id;
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site));
        EXPECT_EQ(robotLinesTold(),
                  site.count("SELECT COUNT(*) FROM logline WHERE VisitID <= -4 AND VisitID % 2 = 0"));
        EXPECT_GT(site.count("SELECT COUNT(*) FROM logline WHERE VisitID <= -4 AND VisitID % 2 = 0"), 0);

        // A start after it finds nothing to record.
        const size_t before = logimport::historyRecords().size();
        {
            FirstButton boxes;
            ReadRec rec;
            long lines = 0;
            STTA_IncompleteAddFinish(site.db, rec, lines);
            EXPECT_EQ(boxes.shown, "");
        }
        EXPECT_EQ(logimport::historyRecords().size(), before);
    }
}

}  // namespace
