// Lines of one second, address, page and bytes that differ only in their referrers or
// in the values a site keeps are ordered by what they are, never by the order they
// arrived in: one file in either order, two files in either order (as one addition or
// two), three parts, shuffled: the site holds the same lines, each in its visit or past
// its visit's limit, and every report reads the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/visit_analysis.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "shell/hooks.h"
#include "tests/analysis/report_text.h"
#include "tests/logimport/site_additions.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

namespace {

// A combined-format line at `when` ("10/Dec/2026:10:00:00") with its referrer and agent.
std::string line(const std::string& ip, const std::string& when, const std::string& page,
                 const std::string& referrer, const std::string& agent = "Mozilla/5.0") {
    return ip + " - - [" + when + " +0000] \"GET " + page + " HTTP/1.1\" 200 700 \"" + referrer + "\" \"" + agent +
           "\"\n";
}

const std::string kTie = "10/Dec/2026:10:00:00", kBefore = "10/Dec/2026:09:59:59";

struct TiedLog {
    const char* name;
    std::vector<std::string> lines;
    long limit;
    const char* shows = "";  // what the reports of the site show, whatever the arrival
    const char* keptShows = "";  // the same where the site keeps values (and referrers)
    // Alike where the site keeps no values: the lines are then one line and its repeat,
    // which an addition after the first takes for a line stored again.
    bool keptOnly = false;
};

// Where a limit is given, it falls between the two lines of one second.
std::vector<TiedLog> tiedLogs() {
    const std::string thread = "http://forum.example.org/thread?" + std::string(260, 't') + "&page=";
    return {
        {"referrers of two hosts",
         {line("10.8.8.1", kBefore, "/p.html", "-"), line("10.8.8.1", kTie, "/p.html", "http://www.google.com/"),
          line("10.8.8.1", kTie, "/p.html", "http://www.google.de/")},
         2},
        {"referrers apart past byte 260",
         {line("10.8.8.2", kBefore, "/p.html", "-"), line("10.8.8.2", kTie, "/p.html", thread + "2"),
          line("10.8.8.2", kTie, "/p.html", thread + "1")},
         2},
        {"no referrer against one",
         {line("10.8.8.3", kBefore, "/p.html", "-"), line("10.8.8.3", kTie, "/p.html", "http://blog.example.net/x"),
          line("10.8.8.3", kTie, "/p.html", "-")},
         2},
        {"only the agent differs",
         {line("10.8.8.4", kBefore, "/p.html", "-"), line("10.8.8.4", kTie, "/p.html", "-", "Wget/1.21"),
          line("10.8.8.4", kTie, "/p.html", "-", "Mozilla/5.0 (X11)")},
         2,
         "",
         "",
         true},
        // Without a search term, the referrer report names the host of the first line.
        {"two referrers in a visit's first second",
         {line("10.8.8.5", kTie, "/b.html", "http://forum.example.org/y"),
          line("10.8.8.5", kTie, "/a.html", "http://blog.example.net/x"),
          line("10.8.8.5", "10/Dec/2026:10:05:00", "/c.html", "-")},
         1000,
         "",
         "blog.example.net\t"},
        // The days of a report end with the visit that starts last: of two, the later end.
        {"two visits begun in the last second, one past midnight",
         {line("10.8.8.6", "10/Dec/2026:23:30:00", "/a.html", "-"),
          line("10.8.8.7", "10/Dec/2026:23:30:00", "/a.html", "-"),
          line("10.8.8.6", "11/Dec/2026:00:30:00", "/b.html", "-")},
         1000,
         "days 2\n"},
    };
}

// With line values kept while reading, or not kept and the visits built after the read.
class TiedLines : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    bool keep() const { return std::get<0>(GetParam()); }

    // What the site holds once the additions are made, each a list of files, and every
    // report of it.
    struct Held {
        std::vector<std::string> rows;
        std::vector<std::string> reports;  // by kind, from 1
    };
    Held siteAfter(const std::vector<std::vector<std::string>>& additions, long limit) {
        testsupport::TempSite site(keep());
        INI_Put("Main", "EraseNonSE", "False", gIniDbDef);
        INI_Put("Main", "LmtVisitLines", limit, gIniDbDef);
        int files = 0;
        for (const auto& texts : additions) testsupport::addLogTexts(site, texts, std::get<1>(GetParam()), files);
        Held held{testsupport::siteRows(site, keep()), reports(site)};
        // Which of the lines alike but for their referrers went where.
        site.db.forEachRow("SELECT l.IP, l.Timestamp, l.ReferrerHash, " +
                               testsupport::markKindSql("l.VisitID", "v.StartTimeStamp || ' ' || v.Files") +
                               " FROM logline l LEFT JOIN visit v ON v.VisitID = l.VisitID",
                           {}, [&](const dao::Statement& s) {
                               held.rows.push_back("hash " + s.column(0).asText() + " " + s.column(1).asText() +
                                                   " " + s.column(2).asText() + " " + s.column(3).asText());
                           });
        std::sort(held.rows.begin(), held.rows.end());
        return held;
    }

    // Each report as its text; "" where the analysis made none.
    std::vector<std::string> reports(testsupport::TempSite& site) {
        for (const auto& [entry, value] : std::vector<std::pair<const char*, const char*>>{
                 {"AnalStartEnd", "2026-12-10|2026-12-11"}, {"ThresholdST", "1"}, {"ThresholdPg", "1"},
                 {"ThresholdSTPg", "1"}, {"ThresholdTrk", "1"}, {"ThresholdWrd", "1"}, {"ShowNotSEitem", "True"},
                 {"ShowDist1", "True"}, {"ShowDist2", "True"}})
            INI_Put("Main", entry, value, "::*");
        std::vector<std::string> texts;
        for (long kind = kRkSearchTerm; kind <= kRkPhraseOf7; ++kind) {
            STTA_Results r;
            // The visits reaching no target, by their referrers.
            if (kind == kRkTargetsReached) {
                boxes.expect({.expectMessage = "satisfy target no", .sets = {{"#1", "-1"}}, .press = "&OK"});
                boxes.expect({.expectMessage = "select search term=1", .sets = {{"#1", "8"}}, .press = "&OK"});
            }
            const bool shown = STTA_VisitsAnalyse(site.db, r, 10, kind);
            texts.push_back(shown ? "days " + std::to_string(r.DayList->size()) + "\n" + testsupport::allRowsText(r)
                                  : "");
        }
        return texts;
    }

    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder boxes;
    shell::AppShellHooks hooks;
    core::ScopedShellHooks installed{&hooks};
};

TEST_P(TiedLines, EveryArrivalGivesTheSameLinesAndReports) {
    for (const TiedLog& log : tiedLogs()) {
        if (log.keptOnly && !keep()) continue;
        SCOPED_TRACE(log.name);
        const std::vector<std::string>& lines = log.lines;
        const Held once = siteAfter({{testsupport::joined(lines, 0, lines.size())}}, log.limit);
        ASSERT_FALSE(once.reports[kRkReferrer - 1].empty()) << "no referrer report";
        const std::string shown = std::accumulate(once.reports.begin(), once.reports.end(), std::string());
        EXPECT_NE(shown.find(log.shows), std::string::npos) << shown;
        if (keep()) {
            EXPECT_NE(shown.find(log.keptShows), std::string::npos) << shown;
        }
        std::vector<std::vector<std::vector<std::string>>> arrivals;
        for (const auto& parts : testsupport::waysToAdd(lines)) {
            std::vector<std::vector<std::string>> additions;
            for (const std::string& part : parts) additions.push_back({part});
            arrivals.push_back(additions);
            if (parts.size() == 2) arrivals.push_back({parts});  // two files of one addition
        }
        for (const auto& additions : arrivals) {
            std::string added;
            for (const auto& files : additions)
                for (const std::string& file : files) added += (&file == &files.front() ? "--\n" : "-\n") + file;
            SCOPED_TRACE(added);
            const Held after = siteAfter(additions, log.limit);
            EXPECT_EQ(after.rows, once.rows);
            for (std::size_t k = 0; k < once.reports.size(); ++k)
                EXPECT_EQ(after.reports[k], once.reports[k]) << "report " << k + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KeptWhileReadingAndStoredRebuilt, TiedLines,
                         ::testing::Values(std::make_tuple(true, true), std::make_tuple(false, false)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "ValuesKeptWhileReading"
                                                                        : "ValuesNotKeptRebuilt");
                         });

}  // namespace
