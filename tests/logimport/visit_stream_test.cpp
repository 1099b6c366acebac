// Visits built while an addition reads its lines must come out as the visit
// building's scan over the stored lines makes them: the same lines with the same
// visits, terms, engines, pages and repeats, whatever the order of the lines, the
// site's options, earlier additions or overlapping files. Visit numbers may differ,
// so visits are named by their first line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/shell_hooks.h"
#include "logimport/import_run.h"
#include "logimport/logline_store.h"
#include "logimport/raw_log_reader.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_building.h"
#include "tests/logimport/generated_site.h"
#include "tests/logimport/site_additions.h"
#include "tests/logimport/temp_site.h"
#include "tests/support/fake_user_interface.h"

namespace {

using testsupport::LastValsRouting;

// A combined-format line on day `day` of December 2026.
std::string line(const std::string& ip, int day, const std::string& time, const std::string& page,
                 const std::string& referrer = "-", const std::string& agent = "agent/1.0", long bytes = 700) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d/Dec/2026", day);
    return ip + " - - [" + date + ":" + time + " +0000] \"GET " + page + " HTTP/1.1\" 200 " + std::to_string(bytes) +
           " \"" + referrer + "\" \"" + agent + "\"\n";
}

// Lines of many visitors, one every few seconds through day `day`: enough for the
// read to move on and release the visits it holds.
std::string crowd(int day, int from = 0, int count = 6000, bool searches = true) {
    std::string text;
    for (int i = from; i < from + count; ++i) {
        char time[16];
        const int s = i * 86399 / 12000;
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        const std::string ref = searches && i % 3 == 0 ? "http://www.google.com/search?q=word" + std::to_string(i % 7) : "-";
        text += line("10.0." + std::to_string(i % 200) + "." + std::to_string(i % 7), day, time,
                     "/p" + std::to_string(i % 13) + ".html", ref);
    }
    return text;
}

// A generated log, written into the test's own folder.
std::string generated(const testsupport::TempHome& work, int lines, int seed, int days) {
    const std::string log = work / "gen.log";
    testsupport::generateLog(log, work / "gen.truth", lines, seed, days);
    return testsupport::readFile(log);
}

// The lines from the first to the last (1-based) of the text.
std::string linesOf(const std::string& text, size_t first, size_t last) {
    std::istringstream in(text);
    std::string out, l;
    for (size_t n = 1; std::getline(in, l); ++n)
        if (n >= first && n <= last) out += l + "\n";
    return out;
}

struct Scenario {
    const char* name;
    bool keepValues;
    bool eraseNonSE;
    long limit;
    std::vector<std::vector<std::string>> additions;  // the files of each addition
};

std::string rows(dao::Database& db, const std::string& sql) {
    std::string out;
    db.forEachRow(sql, {}, [&](const dao::Statement& s) {
        for (int i = 0; i < s.columnCount(); ++i) out += s.column(i).isNull() ? "~|" : s.column(i).asText() + "|";
        out += "\n";
    });
    return out;
}

// Everything an addition leaves, visits named by their first line.
std::string outcome(testsupport::TempSite& site, bool keepValues, long built, const EngineDayTally& tally) {
    std::string out = "built " + std::to_string(built) + "\n";
    out += rows(site.db, "SELECT l.LogLnID, " + testsupport::markKindSql("l.VisitID", "v.StartLogLnID") +
                             ", l.VisitID IS NULL, l.PageID, l.Bytes, l.CntDupes, l.Timestamp, l.IP" +
                             (keepValues ? ", l.Referrer, l.Browser" : "") +
                             " FROM logline l LEFT JOIN visit v ON v.VisitID = l.VisitID ORDER BY l.LogLnID");
    out += rows(site.db,
                "SELECT StartLogLnID, StartPageID, StartTimeStamp, EndTimeStamp, Files, FirstIP, CDSIPs, SearchTerm, "
                "StzdSearchTerm, SearchEngine, CDSClickFurtherPageIDs, CDSBytesClickFurtherPageIDs FROM visit "
                "ORDER BY StartLogLnID");
    out += rows(site.db, "SELECT v.StartLogLnID, p.CDSClickFurtherPageIDs, p.CDSBytesClickFurtherPageIDs "
                         "FROM visitpages p JOIN visit v ON v.VisitID = p.visitID ORDER BY v.StartLogLnID, p.rowid");
    std::set<std::string> days;
    for (long i = 1; tally.Keys.hasBounds() && i <= tally.Keys.ubound(); ++i)
        days.insert(tally.Keys[i] + "=" + std::to_string(tally.Counts[i]));
    for (const std::string& d : days) out += d + "\n";
    return out;
}

// What an addition left, as a test compares it.
using Described = std::function<std::string(testsupport::TempSite&, long built, const EngineDayTally&)>;

// A site set up for additions by the program's log formats and search engines, with
// the scenario's options.
struct SiteForAdditions {
    SiteForAdditions(bool keepValues, bool eraseNonSE, long limit) : site(keepValues) {
        const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
        gIniLogFmts = src + "/resources/param/logfmts.ini";
        gAppPath = src + "/resources/";
        STTA_SEDefsLoad();
        INI_Put("Main", "LFmtDflt", "Combined (Apache, NGINX)", gIniLastVals);
        INI_Put("Main", "EraseNonSE", eraseNonSE ? "True" : "False", gIniDbDef);
        INI_Put("Main", "LmtVisitLines", limit, gIniDbDef);
    }
    ~SiteForAdditions() {
        gAppPath.clear();
        gIniLogFmts.clear();
    }
    // Reads the texts as the files of one addition, and builds the visits unless
    // `readOnly`.
    void add(const std::vector<std::string>& files, logimport::ImportRun& run, bool readOnly = false) {
        std::string list;
        for (const std::string& text : files) {
            const std::string path = site.home / ("logs/" + std::to_string(++fileNo) + ".log");
            testsupport::writeFile(path, text);
            list += (list.empty() ? "" : "|") + path;
        }
        ReadRec rec;
        rec.NoPromptInvalid = rec.NoPromptOverlap = true;
        rec.RobotSet = FltrSet{.Active = true, .Rules = {{}, {kFltrContains, "bot", false}}, .Any = true,
                               .ColTypes = {0, kFldUserAgent}};
        bool usable = false;
        EXPECT_TRUE(RawLog_AddData_ReadLogFiles_OK(site.db, list, "Test", "Add. Step 1/3: ", usable, rec, run));
        if (readOnly) return;
        bool interrupted = true;
        built = LogLnRaw_Add(site.db, rec, run, interrupted);
        EXPECT_FALSE(interrupted);
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
    }

    testsupport::TempSite site;
    testsupport::FakeUserInterface ui;
    LastValsRouting routing;
    core::ScopedShellHooks routed{&routing};
    int fileNo = 0;
    long built = 0;
};

// The outcome of each addition of the scenario, with the visits built while reading
// or by the scan afterwards.
std::vector<std::string> addAll(const Scenario& c, bool whileReading, const Described& described) {
    SiteForAdditions s(c.keepValues, c.eraseNonSE, c.limit);
    std::vector<std::string> outcomes;
    for (const std::vector<std::string>& files : c.additions) {
        logimport::ImportRun run;
        run.VisitsWhileReading = whileReading;
        s.add(files, run);
        outcomes.push_back(described(s.site, s.built, run.additionTally().stored().engineDays()));
    }
    return outcomes;
}

// What the read leaves to the rebuild: the lines of an address with lines stored
// before the read within the visit gap of them, and the lines that come after lines
// that may share their visit were placed, their address's or, once it was forgotten,
// any address's; an address's lines held with one of those go with it. It places
// every other line itself, also among the stored lines of other addresses.
TEST(VisitsWhileReading, LeaveToTheRebuildOnlyTheLinesTheyCannotPlace) {
    const std::string google = "http://www.google.com/search?q=blue+hat";
    const struct {
        const char* name;
        std::string stored, read;
        std::vector<std::string> left;  // "IP stamp" of the lines without a visit after the read
    } cases[] = {
        {"a log in time order", "", crowd(10, 0, 3000) + line("9.9.9.9", 10, "10:00:00", "/a.html"), {}},
        {"a late day: only addresses with stored lines within the gap of theirs",
         line("1.1.1.1", 10, "10:00:00", "/a.html") + line("2.2.2.2", 10, "09:00:00", "/a.html") +
             line("8.8.8.8", 10, "10:00:00", "/a.html") + line("9.9.9.9", 10, "10:00:00", "/a.html") +
             line("4.4.4.4", 12, "10:00:00", "/a.html") + line("6.6.6.6", 12, "10:00:00", "/a.html"),
         line("1.1.1.1", 10, "11:00:00", "/b.html") + line("3.3.3.3", 10, "12:00:00", "/a.html") +
             line("5.5.5.5", 10, "07:59:59", "/a.html") + line("5.5.5.5", 10, "08:00:00", "/b.html") +
             line("8.8.8.8", 10, "12:00:00", "/b.html") + line("9.9.9.9", 10, "12:00:01", "/b.html") + crowd(11) +
             line("2.2.2.2", 11, "12:00:00", "/b.html") + line("4.4.4.4", 12, "08:00:00", "/b.html") +
             line("6.6.6.6", 12, "07:59:59", "/b.html"),
         {"1.1.1.1 20261210110000", "4.4.4.4 20261212080000", "8.8.8.8 20261210120000"}},
        {"a late line of an address placed once the read moved on, a new address beside it", "",
         line("9.9.9.9", 10, "10:00:00", "/a.html") + line("8.8.8.8", 10, "10:01:00", "/a.html") + crowd(10) +
             crowd(11) + line("9.9.9.9", 10, "10:20:00", "/c.html", google) +
             line("8.8.8.8", 11, "20:00:00", "/c.html") + line("7.7.7.7", 10, "10:30:00", "/n.html"),
         {"9.9.9.9 20261210102000"}},
        {"late lines once an address of their time was forgotten", "",
         line("6.6.6.6", 10, "09:00:00", "/a.html") + crowd(10) + crowd(11) + crowd(11, 6000) +
             line("6.6.6.6", 10, "10:30:00", "/b.html") + line("7.7.7.7", 10, "10:30:00", "/n.html"),
         {"6.6.6.6 20261210103000", "7.7.7.7 20261210103000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SiteForAdditions s(false, true, 1000);
        if (!c.stored.empty()) {
            logimport::ImportRun before;
            s.add({c.stored}, before);
        }
        logimport::ImportRun run;
        run.VisitsWhileReading = true;
        s.add({c.read}, run, true);
        std::vector<std::string> left;
        s.site.db.forEachRow("SELECT IP, Timestamp FROM logline WHERE VisitID IS NULL ORDER BY IP, Timestamp", {},
                             [&](const dao::Statement& row) {
                                 left.push_back(std::string(row.columnText(0)) + " " + std::to_string(row.columnInt(1)));
                             });
        EXPECT_EQ(left, c.left);
    }
}

TEST(VisitsWhileReading, GiveWhatTheScanGives) {
    testsupport::TempHome work;
    const std::string gen = generated(work, 4000, 11, 2);
    // A visitor's plain visit, placed and written once the crowd has moved the read on,
    // then revived by a late line from a search engine; another stays plain.
    const std::string revived = line("9.9.9.9", 10, "10:00:00", "/a.html") + line("9.9.9.9", 10, "10:05:00", "/b.html") +
                                line("8.8.8.8", 10, "10:01:00", "/a.html") + crowd(10) + crowd(11) +
                                line("9.9.9.9", 10, "10:20:00", "/c.html", "http://www.google.com/search?q=blue+hat") +
                                line("8.8.8.8", 10, "10:30:00", "/c.html") +
                                // Referrers as the store gives them back: codes, blanks, quotes.
                                line("5.5.5.5", 11, "23:00:00", "/d.html",
                                     "http://www.google.com/search?q=caf%C3%A9+%26+cr%C3%A8me+=x") +
                                line("5.5.5.6", 11, "23:00:01", "/d.html", "  http://www.bing.com/search?q=two+words  ") +
                                line("5.5.5.7", 11, "23:00:02", "/d.html", "'http://www.google.com/search?q=quoted'");
    // A robot over the cap whose visit ends without a term.
    std::string robot;
    for (int i = 0; i < 8; ++i) robot += line("7.7.7.7", 12, "09:0" + std::to_string(i) + ":00", "/r.html");
    const std::string laterDay = crowd(12) + robot + crowd(13, 6000);
    const std::string plain = crowd(12, 0, 6000, false) + robot + crowd(13, 6000, 6000, false);
    // A new line, lines read before (skipped as stored), a new line: the file's dates
    // overlap those lines.
    auto repeatsOf = [](const std::string& text) {
        return line("6.6.6.6", 12, "00:00:01", "/new.html") + linesOf(text, 5000, 5400) +
               line("6.6.6.6", 13, "23:59:59", "/new.html");
    };
    const Scenario cases[] = {
        {"generated, referrers in the store, plain visits erased, robot cap", false, true, 15, {{gen}}},
        {"generated, line values kept, plain visits kept", true, false, 1000, {{gen}}},
        {"late line revives a released visit", false, true, 5, {{revived}}},
        {"late line with kept values and no erasing", true, false, 5, {{revived}}},
        {"second addition continues the first one's visits", false, true, 15,
         {{linesOf(gen, 1, 2000)}, {linesOf(gen, 2001, 4000)}}},
        {"a day that came late, between two stored, meets the visits of both", false, true, 5,
         {{crowd(10) + crowd(12)}, {crowd(11)}}},
        {"second file of a run overlaps the first, then a later addition", false, true, 5,
         {{laterDay, repeatsOf(laterDay)}, {repeatsOf(laterDay) + crowd(14, 0, 300)}}},
        {"second file overlaps lines only held back", false, true, 5, {{plain, repeatsOf(plain)}}},
        {"overlap with kept values", true, true, 5, {{laterDay, repeatsOf(laterDay)}}},
    };
    for (const Scenario& c : cases) {
        SCOPED_TRACE(c.name);
        const Described described = [&](testsupport::TempSite& site, long built, const EngineDayTally& tally) {
            return outcome(site, c.keepValues, built, tally);
        };
        const std::vector<std::string> scanned = addAll(c, false, described);
        const std::vector<std::string> streamed = addAll(c, true, described);
        ASSERT_EQ(scanned.size(), streamed.size());
        for (size_t a = 0; a < scanned.size(); ++a) {
            SCOPED_TRACE("addition " + std::to_string(a + 1));
            EXPECT_NE(scanned[a].rfind("built 0\n", 0), 0u);  // lines were read and given visits
            EXPECT_EQ(streamed[a], scanned[a]);
        }
    }
}

// What the site holds of the fixture's addresses; the crowd's (10.*) are left out.
std::string fixtureRows(testsupport::TempSite& site) {
    std::string out;
    for (const std::string& row : testsupport::siteRows(site, false))
        if (row.find(" 10.") != row.find(' ')) out += row + "\n";
    return out;
}

// Both ways of building must give the visits written out here by hand, so that a
// fault they share shows. Between the two parts of the log, the crowd moves the read
// on a day and a half: the visits of 10 December are placed and written before their
// late lines come, which go to the rebuild.
TEST(VisitsWhileReading, AndTheScanGiveTheVisitsWrittenOutByHand) {
    auto at = [](const std::string& ip, int day, const std::string& time, const std::string& page, long bytes,
                 const std::string& referrer = "-") { return line(ip, day, time, page, referrer, "agent/1.0", bytes); };
    const std::string google = "http://www.google.com/search?q=", bing = "http://www.bing.com/search?q=";
    const std::string log =
        at("1.1.1.1", 10, "10:00:00", "/a.html", 100, google + "red+shoes") +
        at("1.1.1.1", 10, "10:10:00", "/b.html", 200) +
        at("2.2.2.2", 10, "10:05:00", "/a.html", 300) +
        at("1.1.1.1", 10, "13:00:00", "/c.html", 400) +  // 2 h 50 after the end: a visit of its own
        at("1.1.1.1", 10, "09:30:00", "/d.html", 500) +  // before the first visit: its new start
        at("1.1.1.1", 10, "13:20:00", "/e.html", 600, bing + "blue") +
        at("2.2.2.2", 10, "10:20:00", "/b.html", 700, google + "green") +  // the first term of its visit
        at("3.3.3.3", 10, "10:00:00", "/a.html", 800, google + "one") +
        at("3.3.3.3", 10, "10:01:00", "/b.html", 900, google + "two") +  // another term: another visit
        at("3.3.3.3", 10, "10:02:00", "/c.html", 1000) +
        at("4.4.4.4", 10, "11:00:00", "/a.html", 1100) + at("4.4.4.4", 10, "11:01:00", "/a.html", 1200) +
        at("6.6.6.6", 10, "15:00:00", "/a.html", 1300) +
        at("5.5.5.5", 12, "08:00:00", "/z.html", 1400, google + "late") + crowd(12, 0, 6000, false) +
        at("1.1.1.1", 10, "13:30:00", "/f.html", 1500) +
        at("4.4.4.4", 10, "11:30:00", "/g.html", 1600, google + "late+find");  // a term for a visit without one
    const std::string lines =
        "line 1.1.1.1 20261210093000 d.html| 500 ~ 1.1.1.1 20261210093000\n"
        "line 1.1.1.1 20261210100000 a.html| 100 ~ 1.1.1.1 20261210093000\n"
        "line 1.1.1.1 20261210101000 b.html| 200 ~ 1.1.1.1 20261210093000\n"
        "line 1.1.1.1 20261210130000 c.html| 400 ~ 1.1.1.1 20261210130000\n"
        "line 1.1.1.1 20261210132000 e.html| 600 ~ 1.1.1.1 20261210130000\n"
        "line 1.1.1.1 20261210133000 f.html| 1500 ~ 1.1.1.1 20261210130000\n"
        "line 2.2.2.2 20261210100500 a.html| 300 ~ 2.2.2.2 20261210100500\n"
        "line 2.2.2.2 20261210102000 b.html| 700 ~ 2.2.2.2 20261210100500\n"
        "line 3.3.3.3 20261210100000 a.html| 800 ~ 3.3.3.3 20261210100000\n"
        "line 3.3.3.3 20261210100100 b.html| 900 ~ 3.3.3.3 20261210100100\n"
        "line 3.3.3.3 20261210100200 c.html| 1000 ~ 3.3.3.3 20261210100100\n"
        "line 4.4.4.4 20261210110000 a.html| 1100 ~ 4.4.4.4 20261210110000\n"
        "line 4.4.4.4 20261210110100 a.html| 1200 ~ 4.4.4.4 20261210110000\n"
        "line 4.4.4.4 20261210113000 g.html| 1600 ~ 4.4.4.4 20261210110000\n"
        "line 5.5.5.5 20261212080000 z.html| 1400 ~ 5.5.5.5 20261212080000\n";
    // A visit: address, start, start page, end, lines, addresses, term as logged and
    // standardised, engine, further pages, their bytes (none in table visitpages).
    const std::string searchVisits =
        "visit 1.1.1.1 20261210093000 d.html| 20261210101000 3 1.1.1.1 red+shoes red shoes GOOGLE "
        "d.html|a.html|b.html| 500|100|200 ~\n"
        "visit 1.1.1.1 20261210130000 c.html| 20261210133000 3 1.1.1.1 ~ blue BING c.html|e.html|f.html| "
        "400|600|1500 ~\n"
        "visit 2.2.2.2 20261210100500 a.html| 20261210102000 2 2.2.2.2 ~ green GOOGLE a.html|b.html| 300|700 ~\n"
        "visit 3.3.3.3 20261210100000 a.html| 20261210100000 1 3.3.3.3 ~ one GOOGLE a.html| 800 ~\n"
        "visit 3.3.3.3 20261210100100 b.html| 20261210100200 2 3.3.3.3 ~ two GOOGLE b.html|c.html| 900|1000 ~\n"
        "visit 4.4.4.4 20261210110000 a.html| 20261210113000 3 4.4.4.4 late+find late find GOOGLE "
        "a.html|a.html|g.html| 1100|1200|1600 ~\n"
        "visit 5.5.5.5 20261212080000 z.html| 20261212080000 1 5.5.5.5 ~ late GOOGLE z.html| 1400 ~\n";
    const struct {
        const char* name;
        bool keepValues, eraseNonSE;
        std::string expected;
    } cases[] = {
        {"visits without a term erased", false, true,
         lines + "line 6.6.6.6 20261210150000 a.html| 1300 ~ erased\n" + searchVisits},
        {"every visit kept, line values kept", true, false,
         lines + "line 6.6.6.6 20261210150000 a.html| 1300 ~ 6.6.6.6 20261210150000\n" + searchVisits +
             "visit 6.6.6.6 20261210150000 a.html| 20261210150000 1 6.6.6.6 ~ ~ ~ a.html| 1300 ~\n"},
    };
    const Described described = [](testsupport::TempSite& site, long, const EngineDayTally&) {
        return fixtureRows(site);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scenario scenario{c.name, c.keepValues, c.eraseNonSE, 1000, {{log}}};
        for (bool whileReading : {false, true}) {
            SCOPED_TRACE(whileReading ? "built while reading" : "built by the scan");
            EXPECT_EQ(addAll(scenario, whileReading, described).at(0), c.expected);
        }
    }
}

}  // namespace
