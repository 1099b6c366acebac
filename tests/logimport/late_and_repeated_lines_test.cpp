// Lines logged out of time order inside long visits, identical lines of a log, and
// visits that run across the cuts of a log: however the log reaches the site (whole,
// in parts, a part and then the whole, again after a kill right after a commit, or
// finished after a kill), the site ends holding what adding it whole once leaves, with
// the visits built while the lines are read and by the scan after the read, with line
// values kept or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "core/ini_store.h"
#include "core/progress.h"
#include "core/scoped_value.h"
#include "core/shell_hooks.h"
#include "logimport/import_run.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_building.h"
#include "tests/logimport/site_additions.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

namespace {

using testsupport::LastValsRouting;

std::string line(const std::string& ip, const std::string& time, const std::string& page,
                 const std::string& referrer = "-") {
    return testsupport::logLine(ip, time, page, referrer);
}
std::string search(const std::string& words) { return testsupport::searchReferrer(words); }

// The log, cut where the scenarios cut it.
struct Log {
    std::string head;     // up to the first of two identical lines
    std::string repeats;  // the second of them, then a line three times
    std::string visits;   // visits of three hours and more, some lines out of order
    std::string crowd;    // others' lines over seven hours: the read moves on
    std::string late;     // a line inside a visit the read has left behind, the last line
    // Lines stamped inside visits of their address that end later: in `visits`, and
    // the first line of `late`.
    std::string outOfOrder, lateLine;
    std::string whole() const { return head + repeats + visits + crowd + late; }
};

Log theLog() {
    Log log;
    log.head = line("10.9.9.1", "08:00:00", "/start.html", search("first+line")) +
               line("10.2.2.2", "09:00:00", "/r1.html", search("repeat+test")) +
               line("10.2.2.2", "09:01:00", "/r2.html");
    log.repeats = line("10.2.2.2", "09:01:00", "/r2.html");
    for (int i = 0; i < 3; ++i) log.repeats += line("10.2.2.2", "09:02:00", "/r3.html");
    // A line before the start, within 7200 s of it, becomes the start.
    log.visits = line("10.1.1.5", "10:00:00", "/e1.html", search("early+bird")) +
                 line("10.1.1.5", "10:30:00", "/e2.html") + line("10.1.1.5", "08:30:00", "/e0.html");
    // The same four lines of each address from 10:00 to 13:00, then a line at 12:30:
    // with the same term, with none, with another one. One address logs in time order.
    const std::pair<const char*, const char*> longVisits[] = {
        {"10.1.1.1", "red+shoes"}, {"10.1.1.2", "blue+hat"}, {"10.1.1.6", "green+tea"}};
    for (const auto& [ip, words] : longVisits)
        for (const char* time : {"10:00:00", "11:00:00", "12:00:00", "13:00:00"})
            log.visits += line(ip, time, std::string("/l") + time + ".html",
                               std::string(time) == "10:00:00" ? search(words) : "-");
    log.outOfOrder = line("10.1.1.1", "12:30:00", "/in.html", search("red+shoes")) +
                     line("10.1.1.2", "12:30:00", "/in.html") +
                     line("10.1.1.6", "12:30:00", "/in.html", search("black+socks"));
    log.visits += log.outOfOrder;
    for (const char* time : {"10:00:00", "11:00:00", "12:00:00", "12:30:00", "13:00:00"})
        log.visits += line("10.1.1.3", time, "/o.html", std::string(time) == "10:00:00" ? search("in+order") : "-");
    for (const char* time : {"10:00:00", "11:00:00", "12:00:00", "13:00:00"})
        log.visits += line("10.1.1.4", time, std::string("/k") + time + ".html",
                           std::string(time) == "10:00:00" ? search("old+boots") : "-");
    // More lines than the read takes between two looks for visits to release.
    for (int i = 0; i < 4200; ++i) {
        const int s = 13 * 3600 + 300 + i * 6;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        log.crowd += line("10.3." + std::to_string(i % 200 / 50) + "." + std::to_string(i % 50), time,
                          "/c" + std::to_string(i % 17) + ".html", i % 5 == 0 ? search("crowd" + std::to_string(i % 9)) : "-");
    }
    log.lateLine = line("10.1.1.4", "12:40:00", "/late.html");
    log.late = log.lateLine + line("10.9.9.2", "21:00:00", "/end.html", search("last+line"));
    return log;
}

// The text without the lines of `cut`, each taken out once.
std::string without(std::string text, const std::string& cut) {
    std::istringstream lines(cut);
    for (std::string l; std::getline(lines, l);) text.erase(text.find(l + "\n"), l.size() + 1);
    return text;
}

// Kills the process as the n-th step whose action name holds `step` starts.
class KillAtStart : public core::ProgressReports {
public:
    // At the n-th start of the step, or at its update-th update when `update` is set.
    KillAtStart(std::string step, int n, int update = 0) : step_(std::move(step)), n_(n), update_(update) {}
    void start(const std::string&, const std::string&, int64_t, const std::string& actionName, long& reportNo,
               double, int, bool, const std::string&) override {
        reportNo = ++reports_;
        inStep_ = actionName.find(step_) != std::string::npos && ++started_ == n_;
        if (inStep_ && update_ == 0) ::raise(SIGKILL);
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {
        if (inStep_ && ++updates_ == update_) ::raise(SIGKILL);
    }
    void end(long, bool) override {}
    void closeAll() override {}

private:
    std::string step_;
    int n_, update_, started_ = 0, updates_ = 0;
    long reports_ = 0;
    bool inStep_ = false;
};

class LateAndRepeatedLines : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    bool keepValues() const { return std::get<0>(GetParam()); }

    // Each addition of one file or a "|" list, in a fresh site; what the site holds.
    std::vector<std::string> add(const std::vector<std::vector<std::string>>& additions) {
        testsupport::TempSite site(keepValues());
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        for (const auto& files : additions) addFiles(site, files);
        return held(site);
    }

    void addFiles(testsupport::TempSite& site, const std::vector<std::string>& files) {
        testsupport::addLogTexts(site, files, std::get<1>(GetParam()), files_);
    }

    std::vector<std::string> held(testsupport::TempSite& site) { return testsupport::siteRows(site, keepValues()); }

    int files_ = 0;
    testsupport::FakeUserInterface ui;
    LastValsRouting routing;
    core::ScopedShellHooks routed{&routing};
};

// The files of the visits of each address the log's cases are about, by start.
std::map<std::string, std::vector<long>> visitFiles(const std::vector<std::string>& held) {
    std::map<std::string, std::vector<long>> files;
    for (const std::string& row : held) {
        std::istringstream fields(row);
        std::string kind, ip, start, startPage, end;
        long count = 0;
        fields >> kind >> ip >> start >> startPage >> end >> count;
        if (kind == "visit" && ip.rfind("10.3.", 0) != 0) files[ip + (start.substr(8) == "083000" ? " 08:30" : "")]
                                                                .push_back(count);
    }
    return files;
}

TEST_P(LateAndRepeatedLines, EveryWayOfAddingTheLogEndsAsAddingItWholeOnce) {
    const Log log = theLog();
    const std::vector<std::string> once = add({{log.whole()}});
    // A line between a visit's start and end is part of it; 10.1.1.6's line at 12:30
    // has another term and begins a visit, which its line at 13:00 continues.
    const std::map<std::string, std::vector<long>> expected = {
        {"10.9.9.1", {1}}, {"10.9.9.2", {1}}, {"10.2.2.2", {6}},     {"10.1.1.5 08:30", {3}}, {"10.1.1.1", {5}},
        {"10.1.1.2", {5}}, {"10.1.1.3", {5}}, {"10.1.1.4", {5}}, {"10.1.1.6", {3, 2}},
    };
    EXPECT_EQ(visitFiles(once), expected);
    // Identical lines are lines of the log: each is stored.
    const auto lines = [&](const std::string& page) {
        return std::count_if(once.begin(), once.end(), [&](const std::string& row) {
            return row.rfind("line 10.2.2.2 ", 0) == 0 && row.find(" " + page + "| ") != std::string::npos;
        });
    };
    EXPECT_EQ(lines("r2.html"), 2);
    EXPECT_EQ(lines("r3.html"), 3);

    const struct {
        const char* name;
        std::vector<std::vector<std::string>> additions;
    } scenarios[] = {
        {"the lines out of order in a second addition",
         {{without(log.whole(), log.outOfOrder + log.lateLine)}, {log.outOfOrder + log.lateLine}}},
        {"a part, then the whole",
         {{log.head + line("10.2.2.2", "09:02:00", "/r3.html") + without(log.visits, log.outOfOrder)},
          {log.whole()}}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        const std::vector<std::string> site = add(scenario.additions);
        EXPECT_EQ(visitFiles(site), expected);
        EXPECT_TRUE(site == once);
    }

    SCOPED_TRACE("killed right after the commit of a part, then the whole");
    testsupport::TempSite site(keepValues());
    INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
    const int killed = testsupport::runInChild([&] {
        KillAtStart kill("Step 1/3", 2);  // right after the first file's lines were committed
        const core::ScopedProgressReports installed(&kill);
        addFiles(site, {log.head, log.repeats + log.visits + log.crowd + log.late});
        return 0;
    });
    ASSERT_EQ(killed, 128 + SIGKILL) << "the kill point was not reached";
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline"), 3);
    addFiles(site, {log.whole()});
    const std::vector<std::string> again = held(site);
    EXPECT_EQ(visitFiles(again), expected);
    EXPECT_TRUE(again == once);
}

// Whether a line may repeat a stored one is judged by the line, not by the file's
// first and last line: a file out of time order, or one whose repeated lines lie
// outside its first and last stamps, stores no line twice.
TEST_P(LateAndRepeatedLines, AFileAddedAgainStoresNoLineTwiceWhateverTheOrderOfItsLines) {
    const auto one = [](int n, const std::string& time) {
        return line("10.6.0." + std::to_string(n), time, "/p" + std::to_string(n) + ".html", search("w" + std::to_string(n)));
    };
    const std::string inOrder = one(1, "10:00:00") + one(2, "10:01:00") + one(3, "10:02:00");
    const std::string backwards = one(4, "10:00:30") + one(5, "10:00:00");
    // One server's lines, an identical pair among them, and at the end a late flush of
    // another server's buffer, stamped before the file's first line.
    std::string merged;
    for (const char* time : {"10:00:00", "10:03:00", "10:06:00", "10:06:00", "10:09:00"})
        merged += line("10.6.1.1", time, std::string("/m") + time + ".html", search("merged"));
    merged += line("10.6.2.2", "09:50:00", "/f1.html", search("flush")) + line("10.6.2.2", "09:58:00", "/f2.html");
    const std::string whole = one(6, "10:00:00") + one(7, "10:01:00") + one(8, "09:58:00");
    const std::string stored = one(9, "08:00:00") + one(10, "14:00:00");
    const std::string fresh = one(11, "10:00:00") + one(12, "11:00:00");
    // A format's address field may be empty: the line is stored without an address.
    const std::string noAddress =
        line("", "10:00:00", "/n1.html", search("nowhere")) + line("", "10:01:00", "/n2.html");
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> additions, once;
    } cases[] = {
        {"in time order, twice", {{inOrder}, {inOrder}}, {{inOrder}}},
        {"the first line after the last, twice", {{backwards}, {backwards}}, {{backwards}}},
        {"ending with a late flush, twice", {{merged}, {merged}}, {{merged}}},
        {"ending with a late flush, twice in one run", {{merged, merged}}, {{merged}}},
        {"a part, then the whole with a line before its first",
         {{one(6, "10:00:00") + one(7, "10:01:00")}, {whole}}, {{whole}}},
        {"repeated lines outside the first and last line",
         {{stored}, {one(11, "10:00:00") + stored + one(12, "11:00:00")}}, {{stored}, {fresh}}},
        {"lines without an address, twice", {{noAddress}, {noAddress}}, {{noAddress}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> got = add(c.additions), want = add(c.once);
        EXPECT_TRUE(got == want) << got.size() << " rows held, " << want.size() << " expected";
    }
}

// Each visit as "IP start start-page end files term".
std::vector<std::string> visitsOf(const std::vector<std::string>& held) {
    std::vector<std::string> visits;
    for (const std::string& row : held) {
        std::istringstream fields(row);
        std::string kind, ip, start, page, end, files, ips, term;
        fields >> kind >> ip >> start >> page >> end >> files >> ips >> term;
        if (kind == "visit") visits.push_back(ip + " " + start + " " + page + " " + end + " " + files + " " + term);
    }
    return visits;
}

// The lines of visits erased for want of a search term.
std::vector<std::string> erasedLines(const std::vector<std::string>& held) {
    std::vector<std::string> lines;
    std::copy_if(held.begin(), held.end(), std::back_inserter(lines),
                 [](const std::string& row) { return row.rfind("line ", 0) == 0 && row.find(" erased") != std::string::npos; });
    return lines;
}

TEST_P(LateAndRepeatedLines, AVisitAcrossPartsOfTheLogIsOneVisitHoweverThePartsCome) {
    const std::vector<std::string> parts = testsupport::cutVisitsLog();
    const std::string whole = parts[0] + parts[1] + parts[2];
    const std::vector<std::string> once = add({{whole}});
    // The search line stamped with the stylesheet starts its visit.
    const std::vector<std::string> expected = {
        "10.5.5.1 20261210100000 a.html| 20261210100010 2 cut+search",
        "10.5.5.2 20261210090000 n1.html| 20261210111000 4 cut+chain",
        "10.5.5.3 20261210120000 land.html| 20261210120100 3 tie+break",
        "10.5.5.4 20261210130000 p1.html| 20261210160000 3 late+search",
        "10.5.5.5 20261210130000 v1.html| 20261210160000 3 split+visit",
    };
    EXPECT_EQ(visitsOf(once), expected);
    EXPECT_TRUE(erasedLines(once).empty());

    std::string backwards;  // every line of the whole in reverse order
    std::istringstream lines(whole);
    for (std::string l; std::getline(lines, l);) backwards = l + "\n" + backwards;
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> additions;
    } scenarios[] = {
        {"three parts in one addition", {{parts[0], parts[1], parts[2]}}},
        {"three parts added in order", {{parts[0]}, {parts[1]}, {parts[2]}}},
        {"twice", {{whole}, {whole}}},
        {"a part, then the whole", {{parts[0]}, {whole}}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        const std::vector<std::string> site = add(scenario.additions);
        EXPECT_EQ(visitsOf(site), expected);
        EXPECT_EQ(site, once);
    }
    // Read backwards, lines of one second list their pages in another order.
    EXPECT_EQ(visitsOf(add({{backwards}})), expected);

    SCOPED_TRACE("three parts added newest first");
    EXPECT_EQ(add({{parts[2]}, {parts[1]}, {parts[0]}}), once);
}

// Killed while it builds the visits around stored lines, an addition on top of stored
// lines ends as the clean addition: finished at the next start, or declined there and
// followed by another addition, whether a batch of its windows was committed before
// the kill or none.
TEST_P(LateAndRepeatedLines, AnAdditionKilledAsItsVisitsAreBuiltEndsAsTheCleanOne) {
    const std::vector<std::string> parts = testsupport::cutVisitsLog();
    const std::vector<std::string> clean = add({{parts[0]}, {parts[1] + parts[2]}});
    const struct {
        const char* name;
        long commitLines;  // lines the rebuild takes between two commits (0: as the program has it)
        int update;        // the kill at this update of the step (0: as it starts)
        bool declined;     // the next start's offer is declined, and the file added again
    } cases[] = {
        {"killed as the visits are built, finished", 0, 0, false},
        {"killed after a batch was committed, finished", 1, 2, false},
        {"killed as the visits are built, declined, added again", 0, 0, true},
        {"killed after a batch was committed, declined, added again", 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempSite site(keepValues());
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        addFiles(site, {parts[0]});
        const int killed = testsupport::runInChild([&] {
            KillAtStart kill("Step 2/3", 1, c.update);
            const core::ScopedProgressReports installed(&kill);
            logimport::ImportRun run;
            run.VisitsWhileReading = std::get<1>(GetParam());
            if (c.commitLines > 0) run.VisitCommitLines = c.commitLines;
            testsupport::addLogTexts(site, {parts[1] + parts[2]}, run, files_);
            return 0;
        });
        ASSERT_EQ(killed, 128 + SIGKILL) << "the kill point was not reached";
        site.db = dao::Database(site.dbPath);  // as the next start opens it
        if (c.declined) {
            testsupport::ScriptedResponder boxes;
            boxes.press("Do you want to complete process to add raw log data now?", "&No");
            ReadRec rec;
            long lines = 0;
            STTA_IncompleteAddFinish(site.db, rec, lines);
            EXPECT_EQ(boxes.shown().size(), 1u);
            addFiles(site, {parts[1] + parts[2]});
        } else {
            EXPECT_EQ(testsupport::finishAtNextStart(site.db, true), 1u);
        }
        EXPECT_EQ(held(site), clean);
    }
}

// A log merged from two servers behind one address, the second server's lines an hour
// late: the block of an hour lands in the next file where the log is cut.
std::vector<std::string> mergedLogParts(const std::string& folder) {
    const std::string log = folder + "/gen.log", truth = folder + "/gen.truth";
    testsupport::generateLog(log, truth, 6000, 5, 2);
    std::ifstream in(log);
    std::vector<std::pair<long, std::string>> lines;  // (seconds, by when the log has them), line
    for (std::string l; std::getline(in, l);) {
        const size_t at = l.find('[');
        const long seconds = std::stol(l.substr(at + 1, 2)) * 86400 + std::stol(l.substr(at + 13, 2)) * 3600 +
                             std::stol(l.substr(at + 16, 2)) * 60 + std::stol(l.substr(at + 19, 2));
        lines.emplace_back(seconds + (lines.size() % 2 == 1 ? 3600 : 0), l + "\n");
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> parts(3);
    for (size_t i = 0; i < lines.size(); ++i) parts[i * 3 / lines.size()] += lines[i].second;
    return parts;
}

TEST_P(LateAndRepeatedLines, AMergedLogWithALateServerAddedInPartsEndsAsTheWholeLog) {
    testsupport::TempHome folder;
    const std::vector<std::string> parts = mergedLogParts(folder.path());
    const std::vector<std::string> once = add({{parts[0] + parts[1] + parts[2]}});
    ASSERT_GT(visitsOf(once).size(), 100u);
    EXPECT_EQ(add({{parts[0]}, {parts[1]}, {parts[2]}}), once);
    EXPECT_EQ(add({{parts[2]}, {parts[1]}, {parts[0]}}), once);
}

// Two lines of one address, second, page and bytes that differ in their search (none
// and one, two terms, two long queries whose referrers agree as far as the kept
// referrer is cut) are two lines, in one file or in two.
TEST_P(LateAndRepeatedLines, LinesOfOtherSearchesAreNeverDuplicatesOfAnEarlierFile) {
    std::string chinese;
    for (int i = 0; i < 29; ++i) chinese += "%E4%B8%AD";
    const std::pair<std::string, std::string> pairs[] = {
        {"-", search("alpha")},
        {search("alpha"), search("beta")},
        {search(chinese + "%E6%96%87"), search(chinese + "%E5%9B%BD")},
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(second);
        const std::string a = line("10.6.6.1", "10:00:00", "/a.html", first);
        const std::string b = line("10.6.6.1", "10:00:00", "/a.html", second);
        const std::vector<std::string> once = add({{a + b}});
        EXPECT_EQ(std::count_if(once.begin(), once.end(), [](const std::string& r) { return r.starts_with("line "); }),
                  2);
        EXPECT_EQ(add({{a, b}}), once);
    }
}

// Counts the runs of the rebuild's read of an address's lines of one hour on every
// connection opened while it lives, and interrupts the statement past `kBound` runs,
// so that a read of every hour up to the year 9999 ends at once.
class HourReads {
public:
    static constexpr long long kBound = 10000;  // more than the hours of a year
    HourReads() {
        count_ = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&HourReads::attach));
    }
    ~HourReads() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&HourReads::attach)); }
    HourReads(const HourReads&) = delete;
    HourReads& operator=(const HourReads&) = delete;
    long long count() const { return count_; }

private:
    static int attach(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &counted, db);
        return SQLITE_OK;
    }
    static int counted(unsigned, void* db, void* statement, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql && std::strstr(sql, "FROM logline WHERE Timestamp / 10000 = ? AND IP") && ++count_ > kBound)
            sqlite3_interrupt(static_cast<sqlite3*>(db));
        return 0;
    }
    static inline std::atomic<long long> count_ = 0;
};

// An address whose stored lines and new lines lie in 2026 gets one new line of the
// calendar's last usable hour: the rebuild reads the hours its windows reach, not the
// 70 million between them, and the site ends as adding the lines at once.
TEST_P(LateAndRepeatedLines, ALineOfTheYear9999CostsItsOwnHoursNotThoseBeforeIt) {
    const std::string held = line("10.8.8.1", "09:00:00", "/a.html", search("far+line")) +
                             line("10.8.8.1", "09:20:00", "/b.html") + line("10.8.8.2", "09:30:00", "/x.html");
    const std::string added = line("10.8.8.1", "09:40:00", "/c.html") +
                              "10.8.8.1 - - [31/Dec/9999:21:59:59 +0000] \"GET /z.html HTTP/1.1\" 200 700 \"-\" "
                              "\"Mozilla/5.0\"\n";
    HourReads reads;
    const std::vector<std::string> once = add({{held + added}});
    ASSERT_LE(reads.count(), HourReads::kBound);
    EXPECT_EQ(add({{held}, {added}}), once);
    EXPECT_LE(reads.count(), HourReads::kBound);
    EXPECT_EQ(std::count_if(once.begin(), once.end(),
                            [](const std::string& r) { return r.starts_with("line 10.8.8.1 99991231215959 "); }),
              1);
}

INSTANTIATE_TEST_SUITE_P(KeptAndStoredReferrers, LateAndRepeatedLines,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()), [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "ValuesKept" : "ValuesNotKept") +
                                    (std::get<1>(info.param) ? "WhileReading" : "ByScan");
                         });

}  // namespace
