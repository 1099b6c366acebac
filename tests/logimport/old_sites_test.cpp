// Sites made by the earlier versions themselves (tests/fixtures/old_sites: each
// version's bench_import made a lean site and one keeping line values from lines.log or
// from logs of their own, some continued by the next version, kept as the SQL text of
// its database; make.sh there says how), opened by this version. Once open, each holds
// what a site made now from the same lines holds, wherever it kept what that site is
// made from; the same log added again stores nothing, whatever the engine list has
// become; and a line that differs from a stored one only in its referrer's host is a
// line of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sqlite3.h>

#include "core/ini_store.h"
#include "core/progress.h"
#include "core/program_paths.h"
#include "logimport/addition_history.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_assembler.h"
#include "shell/table_upgrade.h"
#include "tests/logimport/addition_faults.h"
#include "tests/logimport/upgraded_site.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_user_interface.h"

namespace {

std::string oldSitesFolder() { return std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/tests/fixtures/old_sites/"; }

// The host of a referrer ("" for none).
std::string hostOf(const std::string& referrer) {
    const size_t scheme = referrer.find("://");
    if (scheme == std::string::npos) return {};
    return referrer.substr(scheme + 3, referrer.find('/', scheme + 3) - scheme - 3);
}

// The site's lines and visits as reports read them (testsupport::siteRows), and where
// the site kept its lines' referrers, their terms and the line each visit started on
// with its referrer's host (whose referrer the reports count the visit under), without
// those of the addresses in `lost`.
std::vector<std::string> held(testsupport::TempSite& site, bool referrersKept, const std::set<std::string>& lost) {
    std::vector<std::string> rows = testsupport::siteRows(site, false, referrersKept, true);
    if (referrersKept)
        site.db.forEachRow("SELECT v.FirstIP, v.StartTimeStamp, v.StartLogLnID, l.Referrer FROM visit v "
                           "LEFT JOIN logline l ON l.LogLnID = v.StartLogLnID",
                           {}, [&](const dao::Statement& s) {
                               rows.push_back("start " + std::string(s.columnText(0)) + " " +
                                              std::to_string(s.columnInt(1)) + " " + std::to_string(s.columnInt(2)) +
                                              " " + hostOf(std::string(s.columnText(3))));
                           });
    std::erase_if(rows, [&](const std::string& row) {
        const size_t ip = row.find(' ') + 1;
        return lost.contains(row.substr(ip, row.find(' ', ip) - ip));
    });
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows of sorted `rows` that sorted `fresh` lacks, marked "old:", and those it has
// that `rows` lacks, marked "fresh:": a short account of where two sites part.
std::vector<std::string> apart(const std::vector<std::string>& rows, const std::vector<std::string>& fresh) {
    std::vector<std::string> onlyOld, onlyFresh, all;
    std::set_difference(rows.begin(), rows.end(), fresh.begin(), fresh.end(), std::back_inserter(onlyOld));
    std::set_difference(fresh.begin(), fresh.end(), rows.begin(), rows.end(), std::back_inserter(onlyFresh));
    for (const std::string& row : onlyOld) all.push_back("old: " + row);
    for (const std::string& row : onlyFresh) all.push_back("fresh: " + row);
    return all;
}

// The shipped engine list, edited: without the definitions that name `without`, with
// `with` added ("" for neither).
std::string enginesEdited(const std::string& without, const std::string& with) {
    std::string shipped, edited;
    STTA_SEDefsText(shipped);
    std::istringstream defs(shipped);
    for (std::string def; std::getline(defs, def, '|');)
        if (without.empty() || def.find(without) == std::string::npos) edited += (edited.empty() ? "" : "|") + def;
    return with.empty() ? edited : edited + "|" + with;
}

// Adds `text` as a file of its own, as the add-data command adds it, read with the engine
// list `engines` (empty: the shipped one); the lines it stored.
long long storedByAdding(testsupport::TempSite& site, const std::string& text, const std::string& engines,
                         int& files) {
    const long long before = site.count("SELECT COUNT(*) FROM logline");
    const std::string path = site.home / ("logs/" + std::to_string(++files) + ".log");
    testsupport::writeFile(path, text);
    ReadRec rec;
    rec.NoPromptOverlap = true;
    testsupport::readSetUp(rec);
    const std::string formats = site.home / "logfmts.ini";
    if (!engines.empty()) {
        testsupport::writeFile(formats, testsupport::readFile(gIniLogFmts));
        INI_Put("Main", "CDSsrchenginedefs", engines, formats);
        gIniLogFmts = formats;
        STTA_SEDefsLoad();
    }
    logimport::ImportRun run;
    bool dated = false, interrupted = true;
    EXPECT_TRUE(RawLog_AddData_ReadLogFiles_OK(site.db, path, "Test", "Add. Step 1/3: ", dated, rec, run));
    LogLnRaw_Add(site.db, rec, run, interrupted);
    EXPECT_FALSE(interrupted);
    testsupport::readSetUp(rec);  // the shipped engine list again
    gAppPath.clear();
    gIniLogFmts.clear();
    return site.count("SELECT COUNT(*) FROM logline") - before;
}

// The line of the log that begins with `start`, its referrer's host `host` made `other`.
std::string lineOtherHost(const std::string& log, const std::string& start, const std::string& host,
                          const std::string& other) {
    const size_t at = log.find(start);
    EXPECT_NE(at, std::string::npos) << start;
    if (at == std::string::npos) return {};
    std::string line = log.substr(at, log.find('\n', at) + 1 - at);
    const size_t referrer = line.find("://" + host + "/");
    EXPECT_NE(referrer, std::string::npos) << line;
    if (referrer != std::string::npos) line.replace(referrer + 3, host.size(), other);
    return line;
}

// What logline is made of beside its columns: its indexes by name, and a constraint on
// what a column may hold where it has one.
std::vector<std::string> loglineShape(testsupport::TempSite& site) {
    std::vector<std::string> shape;
    site.db.forEachRow("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'logline' ORDER BY name", {},
                       [&](const dao::Statement& s) { shape.emplace_back(s.columnText(0)); });
    if (site.count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'logline' AND sql LIKE '%CHECK%'") > 0)
        shape.emplace_back("a CHECK");
    return shape;
}

// A site whose database is built from the fixture's text and whose dbdef.ini is the
// fixture's.
struct FixtureSite : testsupport::RoutedSite {
    FixtureSite(const std::string& folder, bool keep) : RoutedSite(keep) {
        site.db.close();
        std::filesystem::remove(site.dbPath);
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(site.dbPath.c_str(), &raw), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, testsupport::readFile(folder + "/site1.sql").c_str(), nullptr, nullptr, &error),
                  SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
        testsupport::writeFile(gIniDbDef, testsupport::readFile(folder + "/dbdef.ini"));
        site.db = dao::Database(site.dbPath);
    }
};

TEST(OldSites, OpenedHoldWhatAFreshSiteHoldsAndFindTheirLinesWhateverTheEngineList) {
    const std::string log = testsupport::readFile(oldSitesFolder() + "lines.log");
    // Lines that differ from stored ones only in the referrer's host: a one-parameter
    // referrer, one kept as the parameter of its term, one kept cut.
    const std::string otherHosts =
        lineOtherHost(log, "10.0.0.7 - - [10/Mar/2026:12:30:00 +0000] \"GET /boots.html", "www.google.com",
                      "www.google.fr") +
        lineOtherHost(log, "10.0.0.4 - - [10/Mar/2026:11:00:00 +0000] \"GET /cake.html", "www.google.com",
                      "www.google.co.uk") +
        lineOtherHost(log, "10.0.0.1 - - [10/Mar/2026:10:00:00 +0000] \"GET /wash.html", "yandex.ru", "yandex.kz");
    const struct {
        const char* version;
        bool keep;
        // The number of the last upgrade step it wrote (user_version): v0-terms and v5
        // hold the same rows, and differ in it and in an index.
        int steps;
        // Addresses whose search the old site kept only in part: their terms cannot be
        // this version's.
        std::set<std::string> lost;
        // A lean site of a version before lines kept their referrer: which line of a
        // search's first second carried the term, and what a line's referrer was, is
        // not known.
        bool referrersKept = true;
    } cases[] = {
        {"v0-before-referrers", false, 0, {"10.0.0.11"}, false},
        {"v0-before-referrers", true, 0, {"10.0.0.11"}},
        {"v0-before-terms", false, 0, {"10.0.0.11"}},
        {"v0-before-terms", true, 0, {"10.0.0.11"}},
        {"v0-terms", false, 0, {"10.0.0.11"}},
        {"v0-terms", true, 0, {"10.0.0.11"}},
        {"v5", false, 5, {"10.0.0.11"}},
        {"v5", true, 5, {"10.0.0.11"}},
        {"v6", false, 6, {"10.0.0.11"}},
        {"v6", true, 6, {"10.0.0.11"}},
        {"v8", false, 8, {"10.0.0.11"}},
        {"v8", true, 8, {"10.0.0.11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.keep ? " keeping values" : " lean"));
        const std::string folder = oldSitesFolder() + c.version + (c.keep ? "/keep" : "/lean");
        std::vector<std::string> fresh, freshShape;
        {
            testsupport::RoutedSite made(c.keep);
            testsupport::writeFile(gIniDbDef, testsupport::readFile(folder + "/dbdef.ini"));
            int files = 0;
            testsupport::addRecorded(made.site, log, files, true);
            fresh = held(made.site, c.referrersKept, c.lost);
            freshShape = loglineShape(made.site);
        }
        FixtureSite old(folder, c.keep);
        EXPECT_EQ(old.site.count("PRAGMA user_version"), c.steps);
        const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
        ASSERT_TRUE(TBL_SiteTablesUpgrade(old.site.db));
        EXPECT_FALSE(TBL_SiteUpgradeDue(old.site.db));
        // A term an earlier version cut keeps what it kept, without the mark of the cut.
        EXPECT_EQ(old.site.count("SELECT COUNT(*) FROM visit WHERE StzdSearchTerm LIKE '%..'"), 0);
        EXPECT_EQ(held(old.site, c.referrersKept, c.lost), fresh);
        EXPECT_EQ(loglineShape(old.site), freshShape);

        int files = 0;
        EXPECT_EQ(storedByAdding(old.site, log, "", files), 0) << "the engine list as it was";
        EXPECT_EQ(storedByAdding(old.site, log, enginesEdited("google", ""), files), 0) << "an engine removed";
        EXPECT_EQ(storedByAdding(old.site, log, enginesEdited("", "*.findit.*/* ?k"), files), 0)
            << "an engine added";
        EXPECT_EQ(held(old.site, c.referrersKept, c.lost), fresh) << "after the additions of stored lines";
        EXPECT_EQ(storedByAdding(old.site, otherHosts, "", files), c.referrersKept ? 3 : 0);
    }
}

// The problems the history's record of the upgrade tells, one text.
std::string upgradeProblems() {
    std::string told;
    for (const auto& record : logimport::historyRecords()) {
        if (record.Action != kHistoryUpToDate || record.ProblemSection.empty()) continue;
        core::StrArray files, texts;
        STTA_AddDataSectionRead(record.ProblemSection, files, texts);
        for (long i = texts.lbound(); texts.hasBounds() && i <= texts.ubound(); ++i) told += texts[i] + "\n";
    }
    return told;
}

// The site's lines past a visit's limit.
long long robotLines(testsupport::TempSite& site) {
    long long n = 0;
    site.db.forEachRow("SELECT VisitID FROM logline WHERE VisitID < 0", {}, [&](const dao::Statement& s) {
        if (STTA_LineMarkRead(static_cast<long>(s.columnInt(0))).kind == LineMark::Kind::Robot) ++n;
    });
    return n;
}

// Sites of the versions users have: made by one version from lines without a referrer,
// begun by one version and continued by the next, and made from percent-encoded
// searches that this version's lines of the same second then join. Each, opened and
// added to as the row says, holds what a site made now from the same logs in the same
// order holds, and its logs added again store nothing.
TEST(OldSites, SitesOfTheLastVersionsHoldWhatAFreshSiteOfTheirLogsHolds) {
    const struct {
        const char* folder;
        std::vector<std::string> made;   // what the earlier versions added, in turn
        std::vector<std::string> added;  // what this version adds once the site is open
    } cases[] = {
        {"v8-narrow-no-referrers", {"lines.log"}, {}},
        {"v8-whole-then-narrow", {"first.log", "second.log"}, {}},
        {"v8-whole-encoded-terms", {"lines.log"}, {"added.log"}},
    };
    for (const auto& c : cases)
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(std::string(c.folder) + (keep ? " keeping values" : " lean"));
            const std::string folder = oldSitesFolder() + c.folder;
            const std::string sites = folder + (keep ? "/keep" : "/lean");
            const auto logOf = [&](const std::string& name) { return testsupport::readFile(folder + "/" + name); };
            std::vector<std::string> logs = c.made;
            logs.insert(logs.end(), c.added.begin(), c.added.end());
            std::vector<std::string> fresh;
            {
                testsupport::RoutedSite made(keep);
                testsupport::writeFile(gIniDbDef, testsupport::readFile(sites + "/dbdef.ini"));
                int files = 0;
                for (const std::string& log : logs) testsupport::addRecorded(made.site, logOf(log), files, true);
                fresh = held(made.site, true, {});
            }
            FixtureSite old(sites, keep);
            const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
            ASSERT_TRUE(TBL_SiteTablesUpgrade(old.site.db));
            // The upgrade's record tells each visit past its limit, as an addition's does.
            EXPECT_EQ(robotLines(old.site) > 0, upgradeProblems().find("Probable Bot. Single visitor") !=
                                                     std::string::npos)
                << upgradeProblems();
            int files = 0;
            for (const std::string& log : c.added) testsupport::addRecorded(old.site, logOf(log), files, true);
            EXPECT_EQ(apart(held(old.site, true, {}), fresh), std::vector<std::string>{});
            for (const std::string& log : logs) EXPECT_EQ(storedByAdding(old.site, logOf(log), "", files), 0) << log;
            EXPECT_EQ(apart(held(old.site, true, {}), fresh), std::vector<std::string>{})
                << "after the logs were added again";
        }
}

// Records what the progress windows are told as they go.
class ToldProgress : public core::ProgressReports {
public:
    void start(const std::string&, const std::string&, int64_t, const std::string&, long& reportNo, double, int, bool,
               const std::string&) override {
        reportNo = ++reports_;
    }
    void update(int64_t&, const std::string& message, long, PIS_UpdateFlags) override { told.push_back(message); }
    void end(long, bool) override {}
    void closeAll() override {}
    std::vector<std::string> told;

private:
    long reports_ = 0;
};

// The long steps of an upgrade tell their window how far they have come, not only which
// step they are.
TEST(OldSites, TheUpgradesWindowTellsHowFarItsLongStepsHaveCome) {
    const struct {
        const char* version;
        std::vector<std::string> told;
    } cases[] = {
        {"v0-before-referrers",
         {"Log lines: in this version's form, their visits built again: Log lines in this version's form: 0 of 35",
          "Log lines: in this version's form, their visits built again: Log lines in this version's form: 35 of 35",
          "Log lines: in this version's form, their visits built again: the last visits built and written",
          "Log lines: in this version's form, their visits built again: the site's file in this version's form put "
          "in place"}},
        {"v6",
         {"Log lines: in this version's form, their visits built again: Log lines in this version's form: 35 of 35"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        FixtureSite old(oldSitesFolder() + c.version + "/keep", true);
        const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
        ToldProgress progress;
        const core::ScopedProgressReports installed(&progress);
        EXPECT_TRUE(TBL_SiteTablesUpgrade(old.site.db));
        for (const std::string& told : c.told)
            EXPECT_NE(std::find(progress.told.begin(), progress.told.end(), told), progress.told.end()) << told;
    }
}

// Kills the process with SIGKILL when a progress window is first told, or opened with,
// a text that holds `moment`, as a crash or kill -9 would end it.
class KillWhenTold : public core::ProgressReports {
public:
    explicit KillWhenTold(std::string moment) : moment_(std::move(moment)) {}
    void start(const std::string& message, const std::string&, int64_t, const std::string& action, long& reportNo,
               double, int, bool, const std::string&) override {
        reportNo = ++reports_;
        killAt(message + " " + action);
    }
    void update(int64_t&, const std::string& message, long, PIS_UpdateFlags) override { killAt(message); }
    void end(long, bool) override {}
    void closeAll() override {}

private:
    void killAt(const std::string& told) const {
        if (told.find(moment_) != std::string::npos) ::raise(SIGKILL);
    }
    std::string moment_;
    long reports_ = 0;
};

// The site one version began and the next continued (v8-whole-then-narrow), as the
// fixture keeps it, and what a fresh site of its logs holds.
const std::string kContinuedSite = "v8-whole-then-narrow";
const std::vector<std::string> kContinuedLogs = {"first.log", "second.log"};

std::string continuedSites(bool keep) { return oldSitesFolder() + kContinuedSite + (keep ? "/keep" : "/lean"); }

std::vector<std::string> continuedFresh(bool keep) {
    const std::string folder = oldSitesFolder() + kContinuedSite;
    testsupport::RoutedSite made(keep);
    testsupport::writeFile(gIniDbDef, testsupport::readFile(continuedSites(keep) + "/dbdef.ini"));
    int files = 0;
    for (const std::string& log : kContinuedLogs)
        testsupport::addRecorded(made.site, testsupport::readFile(folder + "/" + log), files, true);
    return held(made.site, true, {});
}

// The next opening after an upgrade that did not end: the site ends as a fresh site of
// its logs, with one record of the upgrade, no file left beside it, and adding its logs
// again stores nothing.
void nextOpeningEndsAsFresh(FixtureSite& old, bool keep, const std::vector<std::string>& fresh) {
    const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
    EXPECT_TRUE(TBL_SiteUpToDate(old.site.db, false));
    EXPECT_FALSE(TBL_SiteUpgradeDue(old.site.db));
    EXPECT_FALSE(std::filesystem::exists(old.site.dbPath + ".upgrade")) << "the file made is left";
    EXPECT_EQ(apart(held(old.site, true, {}), fresh), std::vector<std::string>{});
    const auto records = logimport::historyRecords();
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.Action == kHistoryUpToDate; }),
              1);
    int files = 0;
    for (const std::string& log : kContinuedLogs)
        EXPECT_EQ(storedByAdding(old.site, testsupport::readFile(oldSitesFolder() + kContinuedSite + "/" + log), "",
                                 files),
                  0)
            << log << (keep ? ", keeping values" : ", lean");
}

// A site one version began and the next continued, its opening killed at each moment of
// the import of its rows before its file takes the earlier one's place: the earlier site
// is left whole, and the next opening brings it up to date to what a fresh site of its
// logs holds, with one record of it in the history.
TEST(KilledUpgrade, AKillAtAnyMomentLeavesASiteTheNextOpeningBringsUpToTheSameEnd) {
    const char* const moments[] = {
        "Log lines: in this version's form, their visits built again",
        "Log lines in this version's form: 0 of",
        "Log lines in this version's form: 27 of 27",
        "the last visits built and written",
        "the site's file in this version's form put in place",
    };
    for (const bool keep : {false, true}) {
        const std::vector<std::string> fresh = continuedFresh(keep);
        for (const char* moment : moments) {
            SCOPED_TRACE(std::string(moment) + (keep ? ", keeping values" : ", lean"));
            FixtureSite old(continuedSites(keep), keep);
            const std::vector<std::string> earlier = testsupport::siteRows(old.site, keep);
            const int killed = testsupport::runInChild([&] {
                KillWhenTold kill(moment);
                const core::ScopedProgressReports reports(&kill);
                const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
                TBL_SiteUpToDate(old.site.db, false);
                return 0;
            });
            ASSERT_EQ(killed, 128 + SIGKILL) << "the moment was not reached";
            old.site.db = dao::Database(old.site.dbPath);  // as the next start opens it
            EXPECT_EQ(old.site.count("PRAGMA user_version"), 8);
            EXPECT_EQ(testsupport::siteRows(old.site, keep), earlier);
            nextOpeningEndsAsFresh(old, keep, fresh);
        }
    }
}

// The disk fills while the site's file of this version's form is made: the opening says
// the site cannot be brought up to date now because the disk is full and what to do, the
// earlier site is left as it was, and nothing of the file made beside it; with room again,
// the next opening brings it up to date.
TEST(FullDiskUpgrade, LeavesTheEarlierSiteWholeAndNoFileBesideIt) {
    const std::vector<std::string> fresh = continuedFresh(false);
    FixtureSite old(continuedSites(false), false);
    const std::vector<std::string> earlier = testsupport::siteRows(old.site, false);
    const std::string made = old.site.dbPath + ".upgrade";
    testsupport::FakeUserInterface ui;
    testsupport::FirstButton boxes;
    {
        const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
        testsupport::FullDiskVfs disk(made, 4 * 8192);
        old.site.db = dao::Database(old.site.dbPath);  // opened through the disk that fills
        EXPECT_FALSE(TBL_SiteUpToDate(old.site.db, false));
        EXPECT_GT(disk.refusals(), 0) << "the file made never met the full disk";
        old.site.db.close();
    }
    EXPECT_NE(boxes.shown.find("cannot be brought up to date now: the disk is full"), std::string::npos) << boxes.shown;
    EXPECT_NE(boxes.shown.find("What to do: make room on that disk"), std::string::npos) << boxes.shown;
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_FALSE(std::filesystem::exists(made + "-journal"));
    old.site.db = dao::Database(old.site.dbPath);
    EXPECT_EQ(old.site.count("PRAGMA user_version"), 8);
    EXPECT_EQ(testsupport::siteRows(old.site, false), earlier);
    nextOpeningEndsAsFresh(old, false, fresh);
}

}  // namespace
