#pragma once
// Log texts added to a test site as the add-data command adds them, and what the site
// then holds, as text that another way of adding the same lines can be compared with.
#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/scoped_value.h"
#include "logimport/addition_history.h"
#include "logimport/import_run.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_assembler.h"
#include "logimport/visit_building.h"
#include "tests/logimport/generated_site.h"
#include "tests/support/scripted_responder.h"

namespace testsupport {

// A combined-format line of 10 December 2026.
inline std::string logLine(const std::string& ip, const std::string& time, const std::string& page,
                           const std::string& referrer = "-") {
    return ip + " - - [10/Dec/2026:" + time + " +0000] \"GET " + page + " HTTP/1.1\" 200 700 \"" + referrer +
           "\" \"Mozilla/5.0\"\n";
}

inline std::string searchReferrer(const std::string& words) { return "http://www.google.com/search?q=" + words; }

// A log cut into three parts where visits run across the cuts: lines of a visit without
// a search term by the end of their part, the search line in the next one (or, added
// newest first, in the one before); lines logged in a visit's first second.
inline std::vector<std::string> cutVisitsLog() {
    return {
        logLine("10.5.5.2", "09:00:00", "/n1.html") + logLine("10.5.5.1", "10:00:10", "/b.html") +
            logLine("10.5.5.2", "10:30:00", "/n2.html") + logLine("10.5.5.3", "12:00:00", "/style.css"),
        // An hour-late line of the search that began the visit of /b.html.
        logLine("10.5.5.1", "10:00:00", "/a.html", searchReferrer("cut+search")) +
            logLine("10.5.5.2", "11:00:00", "/s.html", searchReferrer("cut+chain")) +
            logLine("10.5.5.2", "11:10:00", "/n3.html") +
            logLine("10.5.5.3", "12:00:00", "/land.html", searchReferrer("tie+break")) +
            logLine("10.5.5.3", "12:01:00", "/next.html") + logLine("10.5.5.4", "13:00:00", "/p1.html") +
            logLine("10.5.5.5", "13:00:00", "/v1.html", searchReferrer("split+visit")) +
            logLine("10.5.5.4", "14:30:00", "/p2.html") + logLine("10.5.5.5", "14:30:00", "/v2.html"),
        logLine("10.5.5.4", "16:00:00", "/p3.html", searchReferrer("late+search")) +
            logLine("10.5.5.5", "16:00:00", "/v3.html", searchReferrer("split+visit")),
    };
}

// The lines of a text, each with its line end.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l + "\n");
    return lines;
}

// The lines from `from` up to `to` as one text.
inline std::string joined(const std::vector<std::string>& lines, size_t from, size_t to) {
    return std::accumulate(lines.begin() + static_cast<long>(from), lines.begin() + static_cast<long>(to),
                           std::string());
}

// Every way to cut the lines into two or three parts, each way in every order of its
// parts; and every order of the lines in one file (a fixed sample past 24 of them).
inline std::vector<std::vector<std::string>> waysToAdd(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> ways;
    const size_t n = lines.size();
    for (size_t a = 1; a < n; ++a)
        for (size_t b = a + 1; b <= n; ++b) {
            std::vector<std::string> parts = {joined(lines, 0, a), joined(lines, a, b)};
            if (b < n) parts.push_back(joined(lines, b, n));
            std::vector<size_t> order(parts.size());
            std::iota(order.begin(), order.end(), 0);
            do {
                std::vector<std::string> way;
                for (size_t i : order) way.push_back(parts[i]);
                ways.push_back(way);
            } while (std::next_permutation(order.begin(), order.end()));
        }
    std::vector<std::string> shuffled = lines;
    std::sort(shuffled.begin(), shuffled.end());
    std::mt19937 random(7);
    for (int k = 0; k < 24; ++k) {
        if (n <= 4 && !std::next_permutation(shuffled.begin(), shuffled.end())) break;
        if (n > 4) std::shuffle(shuffled.begin(), shuffled.end(), random);
        ways.push_back({joined(shuffled, 0, n)});
    }
    return ways;
}

// One addition of the texts in the run, each as a file of its own (numbered on from
// `fileNo`).
inline void addLogTexts(TempSite& site, const std::vector<std::string>& texts, ReadRec& rec,
                        logimport::ImportRun& run, int& fileNo) {
    std::string list;
    for (const std::string& text : texts) {
        const std::string path = site.home / ("logs/" + std::to_string(++fileNo) + ".log");
        writeFile(path, text);
        list += (list.empty() ? "" : "|") + path;
    }
    rec.NoPromptOverlap = true;
    addLogFile(site, list, rec, run);
}
inline void addLogTexts(TempSite& site, const std::vector<std::string>& texts, logimport::ImportRun& run,
                        int& fileNo) {
    ReadRec rec;
    addLogTexts(site, texts, rec, run, fileNo);
}
// The same with the visits built while reading or by the scan after the read.
inline void addLogTexts(TempSite& site, const std::vector<std::string>& texts, bool whileReading, int& fileNo) {
    logimport::ImportRun run;
    run.VisitsWhileReading = whileReading;
    addLogTexts(site, texts, run, fileNo);
}

// SQL for what a line's VisitID says when it is a mark: why the line went, without
// its visit's number; `column` itself otherwise.
inline std::string markKindSql(const std::string& column, const std::string& otherwise) {
    return "CASE WHEN " + column + " >= 0 OR " + column + " IS NULL THEN " + otherwise + " WHEN " + column +
           " > -4 THEN " + column + " WHEN " + column + " % 2 = 0 THEN 'robot' ELSE 'erased' END";
}

// Every line with its page and its visit, every visit with its pages, sorted: without
// the numbers of lines, visits and pages, which an addition in parts gives out in
// another order. A visit's row starts "visit IP start startpage end files IPs term
// standardised-term engine". With `lineTerms`, a line's row ends with its term and engine.
// `asReported`: terms only as reports read them, standardised (a line's term made so, a
// visit's term as read left out).
inline std::vector<std::string> siteRows(TempSite& site, bool keepValues, bool lineTerms = false,
                                         bool asReported = false) {
    std::map<std::string, std::string> pages;
    site.db.forEachRow("SELECT PageID, Filename FROM page", {},
                       [&](const dao::Statement& s) { pages[s.column(0).asText()] = s.column(1).asText(); });
    auto named = [&](const dao::Value& ids) {
        std::string names;
        std::istringstream list(ids.isNull() ? "" : ids.asText());
        for (std::string id; std::getline(list, id, '|');) names += pages[id] + "|";
        return names;
    };
    std::vector<std::string> rows;
    auto text = [](const dao::Value& v) { return v.isNull() ? std::string("~") : v.asText(); };
    site.db.forEachRow(
        "SELECT l.IP, l.Timestamp, l.PageID, l.Bytes, l.CntDupes, " +
            markKindSql("l.VisitID", "v.FirstIP || ' ' || v.StartTimeStamp") +
            (keepValues ? ", l.Referrer, l.Browser" : "") + (lineTerms ? ", l.SearchTerm, l.SearchEngine" : "") +
            " FROM logline l LEFT JOIN visit v ON v.VisitID = l.VisitID",
        {}, [&](const dao::Statement& s) {
            std::string row = "line " + text(s.column(0)) + " " + text(s.column(1)) + " " + named(s.column(2));
            const int term = lineTerms ? s.columnCount() - 2 : s.columnCount();
            for (int i = 3; i < s.columnCount(); ++i) {
                std::string value = text(s.column(i));
                if (i == term && asReported && !s.columnIsNull(i)) STTA_StzdSearchTermMake(value, value);
                row += " " + value;
            }
            rows.push_back(row);
        });
    site.db.forEachRow(
        "SELECT v.FirstIP, v.StartTimeStamp, v.StartPageID, v.EndTimeStamp, v.Files, v.CDSIPs, v.SearchTerm, "
        "v.StzdSearchTerm, v.SearchEngine, v.CDSClickFurtherPageIDs, p.CDSClickFurtherPageIDs, "
        "v.CDSBytesClickFurtherPageIDs, p.CDSBytesClickFurtherPageIDs FROM visit v "
        "LEFT JOIN visitpages p ON p.visitID = v.VisitID",
        {}, [&](const dao::Statement& s) {
            std::string row = "visit " + text(s.column(0)) + " " + text(s.column(1)) + " " + named(s.column(2));
            for (int i = 3; i < 9; ++i)
                if (i != 6 || !asReported) row += " " + text(s.column(i));
            row += " " + named(s.column(9)) + named(s.column(10)) + " " + text(s.column(11)) + " " +
                   text(s.column(12));
            rows.push_back(row);
        });
    std::sort(rows.begin(), rows.end());
    return rows;
}

// What the site holds: "summary day|engine n" for each day and engine of its search
// visits, then "visits n" and "robot lines n" (lines past a visit's limit).
inline std::vector<std::string> heldCounts(TempSite& site) {
    std::vector<std::string> rows;
    site.db.forEachRow(
        "SELECT StartTimeStamp / 1000000, SearchEngine, COUNT(*) FROM visit WHERE StzdSearchTerm IS NOT NULL "
        "GROUP BY 1, 2",
        {}, [&](const dao::Statement& s) {
            rows.push_back("summary " + std::to_string(s.columnInt(0)) + "|" + std::string(s.columnText(1)) + " " +
                           std::to_string(s.columnInt(2)));
        });
    std::sort(rows.begin(), rows.end());
    rows.push_back("visits " + std::to_string(site.count("SELECT COUNT(*) FROM visit")));
    rows.push_back("robot lines " +
                   std::to_string(site.count("SELECT COUNT(*) FROM logline WHERE VisitID <= -4 AND VisitID % 2 = 0")));
    return rows;
}

// What additions told, summed in the rows of heldCounts.
inline std::vector<std::string> changeRows(const logimport::AdditionChange& change) {
    std::vector<std::string> rows;
    for (const auto& [key, n] : change.SearchVisits)
        rows.push_back("summary " + key + " " + std::to_string(n));
    std::sort(rows.begin(), rows.end());
    rows.push_back("visits " + std::to_string(change.Visits));
    rows.push_back("robot lines " + std::to_string(change.RobotLines));
    return rows;
}

// What the closing records of the site's history say their additions stored, summed.
inline std::vector<std::string> historySummed() {
    logimport::AdditionChange sum;
    for (const auto& record : logimport::historyRecords())
        if (logimport::historyClosingRecord(record.Action) && !record.SummaryFile.empty())
            sum.add(STTA_AddDataChangeRead(logimport::historySummaryPath(record)));
    return changeRows(sum);
}

// The next start: its offer to finish an addition left unfinished, answered Yes where
// `offered`, with the search engines of the program's folder. The boxes shown.
inline size_t finishAtNextStart(dao::Database& db, bool offered) {
    ScriptedResponder boxes;
    if (offered) boxes.press("Do you want to complete process to add raw log data now?", "&Yes");
    const core::ScopedValue<std::string> appPath(gAppPath,
                                                 std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources/");
    STTA_SEDefsLoad();
    ReadRec rec;
    long lines = -1;
    STTA_IncompleteAddFinish(db, rec, lines);
    return boxes.shown().size();
}

}  // namespace testsupport
