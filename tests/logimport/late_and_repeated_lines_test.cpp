// Lines logged out of time order inside long visits, and identical lines of a log:
// however the log reaches the site (whole, in two additions, a part and then the
// whole, or again after a kill right after a commit), the site ends holding what
// adding it whole once leaves, with the visits built while the lines are read and
// by the scan after the read, with line values kept or not.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/ini_store.h"
#include "core/progress.h"
#include "core/shell_hooks.h"
#include "logimport/import_run.h"
#include "tests/logimport/generated_site.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_user_interface.h"

namespace {

using testsupport::LastValsRouting;

// A combined-format line of 10 December 2026.
std::string line(const std::string& ip, const std::string& time, const std::string& page,
                 const std::string& referrer = "-") {
    return ip + " - - [10/Dec/2026:" + time + " +0000] \"GET " + page + " HTTP/1.1\" 200 700 \"" + referrer +
           "\" \"Mozilla/5.0\"\n";
}

std::string search(const std::string& words) { return "http://www.google.com/search?q=" + words; }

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

// Kills the process as the read of the second file of its run starts: right after
// the first file's lines were committed.
class KillAtSecondFile : public core::ProgressReports {
public:
    void start(const std::string&, const std::string&, int64_t, const std::string& actionName, long& reportNo,
               double, int, bool, const std::string&) override {
        reportNo = ++reports_;
        if (actionName.find("Step 1/3") != std::string::npos && ++files_ == 2) ::raise(SIGKILL);
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {}
    void end(long, bool) override {}
    void closeAll() override {}

private:
    long reports_ = 0;
    int files_ = 0;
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
        std::string list;
        for (const std::string& text : files) {
            const std::string path = site.home / ("logs/" + std::to_string(++files_) + ".log");
            testsupport::writeFile(path, text);
            list += (list.empty() ? "" : "|") + path;
        }
        ReadRec rec;
        rec.NoPromptOverlap = true;
        logimport::ImportRun run;
        run.VisitsWhileReading = std::get<1>(GetParam());
        testsupport::addLogFile(site, list, rec, run);
    }

    // Every line with its page and its visit, every visit with its pages, as text:
    // without the numbers of lines, visits and pages, which an addition in parts
    // gives out in another order.
    std::vector<std::string> held(testsupport::TempSite& site) {
        const testsupport::PageNamer named(site.db);
        std::vector<std::string> rows;
        auto text = [](const dao::Value& v) { return v.isNull() ? std::string("~") : v.asText(); };
        site.db.forEachRow(
            std::string("SELECT l.IP, l.Timestamp, l.PageID, l.Bytes, l.CntDupes, CASE WHEN l.VisitID < 0 THEN "
                        "l.VisitID ELSE v.FirstIP || ' ' || v.StartTimeStamp END") +
                (keepValues() ? ", l.Referrer, l.Browser" : "") +
                " FROM logline l LEFT JOIN visit v ON v.VisitID = l.VisitID",
            {}, [&](const dao::Statement& s) {
                std::string row = "line " + text(s.column(0)) + " " + text(s.column(1)) + " " + named(s.column(2));
                for (int i = 3; i < s.columnCount(); ++i) row += " " + text(s.column(i));
                rows.push_back(row);
            });
        site.db.forEachRow(
            "SELECT v.FirstIP, v.StartTimeStamp, v.StartPageID, v.EndTimeStamp, v.Files, v.CDSIPs, v.SearchTerm, "
            "v.StzdSearchTerm, v.SearchEngine, v.CDSClickFurtherPageIDs, p.CDSClickFurtherPageIDs, "
            "v.CDSBytesClickFurtherPageIDs, p.CDSBytesClickFurtherPageIDs FROM visit v "
            "LEFT JOIN visitpages p ON p.visitID = v.VisitID",
            {}, [&](const dao::Statement& s) {
                std::string row = "visit " + text(s.column(0)) + " " + text(s.column(1)) + " " + named(s.column(2));
                for (int i = 3; i < 9; ++i) row += " " + text(s.column(i));
                row += " " + named(s.column(9)) + named(s.column(10)) + " " + text(s.column(11)) + " " +
                       text(s.column(12));
                rows.push_back(row);
            });
        std::sort(rows.begin(), rows.end());
        return rows;
    }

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
    // has another term and is a visit of its own.
    const std::map<std::string, std::vector<long>> expected = {
        {"10.9.9.1", {1}}, {"10.9.9.2", {1}}, {"10.2.2.2", {6}},     {"10.1.1.5 08:30", {3}}, {"10.1.1.1", {5}},
        {"10.1.1.2", {5}}, {"10.1.1.3", {5}}, {"10.1.1.4", {5}}, {"10.1.1.6", {4, 1}},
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
        KillAtSecondFile kill;
        core::setProgressReports(&kill);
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

INSTANTIATE_TEST_SUITE_P(KeptAndStoredReferrers, LateAndRepeatedLines,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()), [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "ValuesKept" : "ValuesNotKept") +
                                    (std::get<1>(info.param) ? "WhileReading" : "ByScan");
                         });

}  // namespace
