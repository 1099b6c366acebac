// Additions killed at every step: the next start or adding again ends as one clean
// addition, and the history sums to the site.
#include "tests/logimport/addition_faults.h"

namespace {

using namespace testsupport;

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
            std::optional<core::ScopedProgressReports> progressInstalled;
            if (point && point->step) progressInstalled.emplace(&progress.emplace(point->step, point->update));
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
