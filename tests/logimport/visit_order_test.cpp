// A site's visits are a function of its lines: however a log is cut into additions,
// whatever the order of the additions and of the lines within a file, the site holds
// the same lines, visits and visit pages (apart from the numbers given out), and what
// the additions tell of it (their search visits per engine and day, the lines past a
// visit's limit) adds up to what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/shell_hooks.h"
#include "logimport/addition_closing.h"
#include "logimport/line_identity.h"
#include "logimport/site_upgrade.h"
#include "shell/log_import_hooks.h"
#include "shell/table_upgrade.h"
#include "tests/logimport/site_additions.h"
#include "tests/logimport/upgraded_site.h"
#include "tests/support/fake_user_interface.h"

namespace {

using testsupport::joined;
using testsupport::linesOf;
using testsupport::logLine;
using testsupport::waysToAdd;

std::string g(const std::string& words) { return testsupport::searchReferrer(words); }

// A query of 37 Cyrillic letters: escaped, its parameter alone is longer than the
// referrer column.
const std::string kLongQuery =
    "%D0%BA%D0%B0%D0%BA+%D0%BF%D0%BE%D1%87%D0%B8%D0%BD%D0%B8%D1%82%D1%8C+%D1%81%D1%82%D0%B8%D1%80%D0%B0%D0%BB%D1%8C"
    "%D0%BD%D1%83%D1%8E+%D0%BC%D0%B0%D1%88%D0%B8%D0%BD%D1%83+%D1%81%D0%B2%D0%BE%D0%B8%D0%BC%D0%B8+%D1%80%D1%83%D0%BA"
    "%D0%B0%D0%BC%D0%B8";

std::string marchLine(const std::string& time, const std::string& page, const std::string& referrer) {
    return "10.0.11.0 - - [10/Mar/2026:" + time + " +0000] \"GET " + page + " HTTP/1.1\" 200 1000 \"" + referrer +
           "\" \"Mozilla/5.0 (X11; Linux x86_64)\"\n";
}

// An ASCII query of 230 characters.
std::string longAsciiQuery() {
    std::string q;
    for (int i = 0; q.size() < 230; ++i) q += (q.empty() ? "" : "+") + std::string("word") + std::to_string(i);
    return q.substr(0, 230);
}

struct Fixture {
    const char* name;
    std::string log;
    std::vector<std::string> visits;  // "IP start start-page end files term"
    long limit = 1000;
};

// The logs that gave other visits for some way of adding them, with their visits.
std::vector<Fixture> fixtures() {
    return {
        {"a refined search whose next page comes later",
         logLine("10.7.7.7", "10:00:00", "/a.html", g("foo")) + logLine("10.7.7.7", "10:05:00", "/c.html", g("foo+bar")) +
             logLine("10.7.7.7", "10:06:00", "/d.html") + logLine("10.7.7.9", "10:06:00", "/plain.html"),
         {"10.7.7.7 20261210100000 a.html 20261210100000 1 foo",
          "10.7.7.7 20261210100500 c.html 20261210100600 2 foo bar"}},
        {"a visit bridged by a middle line",
         logLine("10.7.7.8", "10:00:00", "/a.html", g("bridge+test")) + logLine("10.7.7.8", "11:50:00", "/c.html") +
             logLine("10.7.7.8", "13:40:00", "/e.html"),
         {"10.7.7.8 20261210100000 a.html 20261210134000 3 bridge test"}},
        {"a stored visit that a late line extends",
         logLine("10.7.7.7", "08:00:00", "/s.html", g("grow")) + logLine("10.7.7.7", "11:00:00", "/e.html") +
             logLine("10.7.7.7", "09:30:00", "/m.html"),
         {"10.7.7.7 20261210080000 s.html 20261210110000 3 grow"}},
        {"a line that brings another within reach",
         logLine("10.7.7.7", "10:00:00", "/e.html") + logLine("10.7.7.7", "08:00:00", "/w.html") +
             logLine("10.7.7.7", "12:00:00", "/v.html", g("bridge")),
         {"10.7.7.7 20261210080000 w.html 20261210120000 3 bridge"}},
        {"a landing page logged late in the first second",
         logLine("10.7.7.7", "12:00:00", "/style.css") + logLine("10.7.7.7", "12:05:00", "/p2.html", g("tie")) +
             logLine("10.7.7.7", "12:00:00", "/land.html", g("tie")),
         {"10.7.7.7 20261210120000 land.html 20261210120500 3 tie"}},
        {"a robot's lines before a later visit",
         logLine("10.7.7.7", "10:00:00", "/a1.html", g("alpha")) + logLine("10.7.7.7", "10:01:00", "/a2.html") +
             logLine("10.7.7.7", "10:02:00", "/a3.html") + logLine("10.7.7.7", "10:03:00", "/a4.html") +
             logLine("10.7.7.7", "10:04:00", "/a5.html") + logLine("10.7.7.7", "11:00:00", "/b1.html", g("beta")),
         {"10.7.7.7 20261210100000 a1.html 20261210100400 5 alpha",
          "10.7.7.7 20261210110000 b1.html 20261210110000 1 beta"},
         3},
        {"a search that comes back after another",
         logLine("10.7.7.7", "10:00:00", "/a.html", g("foo")) + logLine("10.7.7.7", "10:05:00", "/b.html", g("bar")) +
             logLine("10.7.7.7", "10:10:00", "/c.html", g("foo")) + logLine("10.7.7.7", "10:11:00", "/d.html"),
         {"10.7.7.7 20261210100000 a.html 20261210101100 3 foo",
          "10.7.7.7 20261210100500 b.html 20261210100500 1 bar"}},
        {"a long non-Latin query, its parameters in another order on the second line",
         marchLine("10:00:00", "/wash.html", "https://yandex.ru/search/?text=" + kLongQuery + "&lr=213") +
             marchLine("10:15:00", "/d.html", "https://yandex.ru/search/?lr=213&text=" + kLongQuery),
         {"10.0.11.0 20260310100000 wash.html 20260310101500 2 "
          "\xD0\xBA\xD0\xB0\xD0\xBA \xD0\xBF\xD0\xBE\xD1\x87\xD0\xB8\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C "
          "\xD1\x81\xD1\x82\xD0\xB8\xD1\x80\xD0\xB0\xD0\xBB\xD1\x8C\xD0\xBD\xD1\x83\xD1\x8E "
          "\xD0\xBC\xD0\xB0\xD1\x88\xD0\xB8\xD0\xBD\xD1\x83 \xD1\x81\xD0\xB2\xD0\xBE\xD0\xB8\xD0\xBC\xD0\xB8 "
          "\xD1\x80\xD1\x83\xD0\xBA\xD0\xB0\xD0\xBC\xD0\xB8"}},
        {"a long non-Latin query, then a line without a term",
         marchLine("10:00:00", "/wash.html", "https://yandex.ru/search/?text=" + kLongQuery + "&lr=213") +
             marchLine("10:15:00", "/d.html", "-"),
         {"10.0.11.0 20260310100000 wash.html 20260310101500 2 "
          "\xD0\xBA\xD0\xB0\xD0\xBA \xD0\xBF\xD0\xBE\xD1\x87\xD0\xB8\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C "
          "\xD1\x81\xD1\x82\xD0\xB8\xD1\x80\xD0\xB0\xD0\xBB\xD1\x8C\xD0\xBD\xD1\x83\xD1\x8E "
          "\xD0\xBC\xD0\xB0\xD1\x88\xD0\xB8\xD0\xBD\xD1\x83 \xD1\x81\xD0\xB2\xD0\xBE\xD0\xB8\xD0\xBC\xD0\xB8 "
          "\xD1\x80\xD1\x83\xD0\xBA\xD0\xB0\xD0\xBC\xD0\xB8"}},
        {"a long ASCII query, its parameters in another order on the second line",
         logLine("10.7.7.7", "10:00:00", "/a.html", g(longAsciiQuery() + "&hl=en")) +
             logLine("10.7.7.7", "10:15:00", "/b.html", "http://www.google.com/search?hl=en&q=" + longAsciiQuery()),
         {"10.7.7.7 20261210100000 a.html 20261210101500 2 " + [] {
              std::string words = longAsciiQuery();
              std::replace(words.begin(), words.end(), '+', ' ');
              return words;
          }()}},
        {"two searches that a late line without a term joins",
         logLine("10.7.7.7", "10:00:00", "/a.html", g("xray")) + logLine("10.7.7.7", "13:00:00", "/c.html", g("xray")) +
             logLine("10.7.7.7", "11:30:00", "/b.html"),
         {"10.7.7.7 20261210100000 a.html 20261210130000 3 xray"}},
        {"one search typed in two cases, in French and in Russian",
         logLine("10.7.7.7", "10:00:00", "/a.html", g("%C3%89cole+Paris")) +
             logLine("10.7.7.7", "10:05:00", "/b.html", g("%C3%A9cole+paris")) +
             logLine("10.7.7.9", "10:00:00", "/m.html", g("%D0%9C%D0%9E%D0%A1%D0%9A%D0%92%D0%90")) +
             logLine("10.7.7.9", "10:30:00", "/n.html", g("%D0%BC%D0%BE%D1%81%D0%BA%D0%B2%D0%B0")),
         {"10.7.7.7 20261210100000 a.html 20261210100500 2 école paris",
          "10.7.7.9 20261210100000 m.html 20261210103000 2 москва"}},
        {"an address busy for longer than the gap, another address among its lines",
         logLine("10.9.9.9", "10:00:00", "/s1.html", g("busy")) + logLine("10.9.9.9", "10:40:00", "/s2.html") +
             logLine("10.9.9.8", "10:50:00", "/o.html", g("other")) + logLine("10.9.9.9", "11:20:00", "/s3.html") +
             logLine("10.9.9.9", "12:00:00", "/s4.html") + logLine("10.9.9.9", "12:40:00", "/s5.html"),
         {"10.9.9.8 20261210105000 o.html 20261210105000 1 other",
          "10.9.9.9 20261210100000 s1.html 20261210124000 5 busy"},
         3},
    };
}

// With line values kept or not, the visits built while reading or by the rebuild.
class VisitOrder : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    // A site that erases the visits of no engine and holds a visit to `limit` lines.
    struct LimitedSite : testsupport::RoutedSite {
        LimitedSite(bool keepValues, long limit) : RoutedSite(keepValues) {
            INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
            INI_Put("Main", "LmtVisitLines", limit, gIniDbDef);
        }
    };
    // The site after each text is added as an addition of its own, and what the
    // additions told of it (which must be what it holds).
    std::vector<std::string> siteAfter(const std::vector<std::string>& additions, long limit) {
        LimitedSite limited(std::get<0>(GetParam()), limit);
        testsupport::TempSite& site = limited.site;
        int files = 0;
        logimport::AdditionChange told;
        for (const std::string& text : additions) add(site, text, files, told);
        std::vector<std::string> rows = testsupport::siteRows(site, std::get<0>(GetParam()));
        const std::vector<std::string> summed = testsupport::changeRows(told);
        EXPECT_EQ(summed, testsupport::heldCounts(site)) << "what the additions told is not what the site holds";
        rows.insert(rows.end(), summed.begin(), summed.end());
        return rows;
    }
    void add(testsupport::TempSite& site, const std::string& text, int& files, logimport::AdditionChange& told) {
        ReadRec rec;
        logimport::ImportRun run;
        run.VisitsWhileReading = std::get<1>(GetParam());
        testsupport::addLogTexts(site, {text}, rec, run, files);
        told.add(run.additionTally().stored());
    }
    void addRecorded(testsupport::TempSite& site, const std::string& text, int& files, bool visitsBuilt = true) {
        testsupport::addRecorded(site, text, files, std::get<1>(GetParam()), visitsBuilt);
    }
    // The site made from the text by one addition, rows with the lines' terms.
    std::vector<std::string> freshRows(const std::string& text, long limit = 1000) {
        LimitedSite limited(std::get<0>(GetParam()), limit);
        int files = 0;
        logimport::AdditionChange told;
        add(limited.site, text, files, told);
        return testsupport::siteRows(limited.site, std::get<0>(GetParam()), true);
    }
};

// "IP start start-page end files term" of each visit row.
std::vector<std::string> visitsWithTerms(const std::vector<std::string>& rows) {
    std::vector<std::string> visits;
    for (const std::string& row : rows) {
        std::istringstream fields(row);
        std::string kind, ip, start, page, end, files, ips, term, stzd;
        fields >> kind >> ip >> start >> page >> end >> files >> ips >> term;
        if (kind != "visit") continue;
        // The standardised term runs to the engine, the next word all in capitals.
        std::string word, words;
        while (fields >> word && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
            words += (words.empty() ? "" : " ") + word;
        visits.push_back(ip + " " + start + " " + page.substr(0, page.size() - 1) + " " + end + " " + files + " " + words);
    }
    return visits;
}

TEST_P(VisitOrder, EveryWayOfAddingASmallLogGivesItsVisitsWrittenOutByHand) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        const std::vector<std::string> once = siteAfter({f.log}, f.limit);
        EXPECT_EQ(visitsWithTerms(once), f.visits);
        for (const auto& way : waysToAdd(linesOf(f.log))) {
            std::string shown;
            for (const std::string& part : way) shown += "--\n" + part;
            SCOPED_TRACE(shown);
            EXPECT_EQ(siteAfter(way, f.limit), once);
        }
    }
}

// An address with a line every five minutes, and earlier lines of it added later: the
// stored lines keep their visit, so the rebuild writes the new lines and the stored
// lines the new ones push past the visit's limit, no other.
TEST_P(VisitOrder, LinesAddedBeforeABusyAddressRewriteOnlyTheLinesWhosePlaceChanged) {
    auto busy = [](int fromMinute, int toMinute) {
        std::string log;
        for (int m = fromMinute; m < toMinute; m += 5) {
            char time[32];
            std::snprintf(time, sizeof time, "%02d:%02d:00", m / 60, m % 60);
            log += logLine("10.9.9.9", time, "/status.html", m == fromMinute ? g("watch") : "-");
        }
        return log;
    };
    const std::string earlier = busy(4 * 60, 6 * 60), stored = busy(6 * 60, 24 * 60);
    const long limit = 150;  // 24 earlier lines, 216 stored: the stored 127th to 150th go past it
    const std::vector<std::string> whole = siteAfter({earlier + stored}, limit);

    LimitedSite limited(std::get<0>(GetParam()), limit);
    testsupport::TempSite& site = limited.site;
    int files = 0;
    logimport::AdditionChange told;
    add(site, stored, files, told);
    std::map<long long, long long> before;
    site.db.forEachRow("SELECT LogLnID, VisitID FROM logline", {},
                       [&](const dao::Statement& s) { before[s.columnInt(0)] = s.columnInt(1); });
    site.db.execute("CREATE TEMP TABLE rewritten (LogLnID INTEGER)");
    site.db.execute("CREATE TEMP TRIGGER rewrite AFTER UPDATE OF VisitID ON main.logline "
                    "BEGIN INSERT INTO rewritten VALUES (old.LogLnID); END");
    add(site, earlier, files, told);

    std::set<long long> pushedPast, rewrittenStored;
    site.db.forEachRow("SELECT LogLnID, VisitID FROM logline", {}, [&](const dao::Statement& s) {
        const auto was = before.find(s.columnInt(0));
        if (was != before.end() && was->second > 0 && s.columnInt(1) < 0) pushedPast.insert(was->first);
    });
    site.db.forEachRow("SELECT LogLnID FROM rewritten", {}, [&](const dao::Statement& s) {
        if (before.count(s.columnInt(0)) > 0) rewrittenStored.insert(s.columnInt(0));
    });
    EXPECT_EQ(pushedPast.size(), 24u);
    EXPECT_EQ(rewrittenStored, pushedPast);
    std::vector<std::string> rows = testsupport::siteRows(site, std::get<0>(GetParam()));
    const std::vector<std::string> summed = testsupport::changeRows(told);
    rows.insert(rows.end(), summed.begin(), summed.end());
    EXPECT_EQ(rows, whole);
}

// A generated log made untidy as real logs are: addresses shared by several visitors,
// lines moved out of time order, identical repeats, robots past the limit.
std::vector<std::string> untidyLog(const std::string& folder) {
    const std::string path = folder + "/gen.log";
    testsupport::generateLog(path, folder + "/gen.truth", 1500, 9, 2);
    std::vector<std::string> lines = linesOf(testsupport::readFile(path));
    for (size_t i = 0; i < lines.size(); ++i)
        if (i % 4 == 0) lines[i] = "10.20.30." + std::to_string(i % 3) + lines[i].substr(lines[i].find(' '));
    for (size_t i = 40; i < lines.size(); i += 7) std::swap(lines[i], lines[i - 30]);
    for (size_t i = 0; i < lines.size(); i += 50) lines.insert(lines.begin() + static_cast<long>(i), lines[i]);
    return lines;
}

// Cut where no identical lines are parted: a line already stored is taken for the
// repeat of a line of a later addition, which is a limit of telling repeats apart.
size_t cutNear(const std::vector<std::string>& lines, size_t at) {
    while (at + 1 < lines.size() && lines[at] == lines[at - 1]) ++at;
    return at;
}

TEST_P(VisitOrder, EveryWayOfAddingAnUntidyLogGivesTheWholeLogsSite) {
    testsupport::TempHome folder;
    const std::vector<std::string> lines = untidyLog(folder.path());
    const size_t n = lines.size();
    const std::vector<std::string> once = siteAfter({joined(lines, 0, n)}, 25);
    ASSERT_GT(visitsWithTerms(once).size(), 50u);
    ASSERT_TRUE(std::any_of(once.begin(), once.end(), [](const std::string& row) {
        return row.rfind("line ", 0) == 0 && row.find(" robot") != std::string::npos;
    }));
    std::mt19937 random(11);
    std::vector<std::vector<std::string>> ways;
    for (int k = 0; k < 2; ++k) {
        size_t a = cutNear(lines, 1 + random() % (n - 2)), b = cutNear(lines, 1 + random() % (n - 2));
        if (a > b) std::swap(a, b);
        if (a == b) continue;
        std::vector<std::string> parts = {joined(lines, 0, a), joined(lines, a, b), joined(lines, b, n)};
        std::vector<size_t> order = {0, 1, 2};
        do ways.push_back({parts[order[0]], parts[order[1]], parts[order[2]]});
        while (std::next_permutation(order.begin(), order.end()));
    }
    std::vector<std::string> shuffled = lines;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    ways.push_back({joined(shuffled, 0, n)});
    for (const auto& way : ways) {
        SCOPED_TRACE("parts of " + std::to_string(way.front().size()) + ", " + std::to_string(way.back().size()) +
                     " bytes");
        EXPECT_EQ(siteAfter(way, 25), once);
    }
}

using testsupport::kUpgradeHooks;

// An earlier version's site brought up to date holds what a site made now from the same
// lines holds: each line's term is its own whole referrer's where it kept one, its
// visit's where its kept referrer was cut, its visit's start where nothing tells; every
// visit is built again by the rule; lines waiting for their visits take their terms too.
// The same lines added again are found stored.
TEST_P(VisitOrder, AnUpgradedSiteHoldsWhatAFreshSiteFromTheSameLinesHolds) {
    using testsupport::OldSite;
    const bool keep = std::get<0>(GetParam());
    const OldSite leanBeforeReferrers = keep ? OldSite::BeforeTerms : OldSite::BeforeReferrers;
    const std::string xray = logLine("10.7.7.7", "10:00:00", "/a.html", g("xray")) +
                             logLine("10.7.7.7", "10:30:00", "/c.html");
    const std::string yank = logLine("10.7.7.7", "10:20:00", "/b.html", g("yank"));
    const std::string tie = logLine("10.7.7.8", "12:00:00", "/style.css") +
                            logLine("10.7.7.8", "12:00:00", "/land.html", g("tie")) +
                            logLine("10.7.7.8", "12:05:00", "/next.html");
    const std::string tieOnTheStylesheet = logLine("10.7.7.8", "12:00:00", "/style.css", g("tie")) +
                                           logLine("10.7.7.8", "12:00:00", "/land.html") +
                                           logLine("10.7.7.8", "12:05:00", "/next.html");
    const std::string busy = logLine("10.7.7.9", "09:00:00", "/a.html", g("busy")) +
                             logLine("10.7.7.9", "09:01:00", "/b.html") + logLine("10.7.7.9", "09:02:00", "/c.html");
    // Its referrer is longer than the column even with the parameter of its term alone.
    const std::string cut = marchLine("10:00:00", "/wash.html", "https://yandex.ru/search/?text=" + kLongQuery + "&lr=213") +
                            marchLine("10:15:00", "/d.html", "-");
    const std::string capitals = logLine("10.7.7.6", "09:00:00", "/g.html", g("%CE%91%CE%92%CE%93+Shoes")) +
                                 logLine("10.7.7.6", "09:05:00", "/h.html");
    enum class Then { Nothing, VisitsLost, StartMoved, FoldedForAsciiOnly };
    const struct {
        const char* name;
        std::string stored, later;
        OldSite old;
        Then then;
        long limit = 1000;
    } cases[] = {
        {"a search's line without a term, a second search added between", xray, yank, OldSite::BeforeTerms,
         Then::Nothing},
        {"the same on lean lines from before the referrer column", xray, yank, leanBeforeReferrers, Then::Nothing},
        {"lines stored, their visits not built yet", xray + tie, yank, OldSite::BeforeTerms, Then::VisitsLost},
        {"a visit whose start an earlier rule chose otherwise", tie, "", leanBeforeReferrers, Then::StartMoved},
        {"the same where another of its lines keeps the referrer of its term", tie, "", OldSite::BeforeTerms,
         Then::StartMoved},
        {"a visit with lines past its limit", busy, "", OldSite::BeforeTerms, Then::Nothing, 1},
        {"a search whose kept referrer was cut", cut, "", OldSite::BeforeTerms, Then::Nothing},
        {"the same on a site of the last version", cut, "", OldSite::BeforeReferrerHashes, Then::Nothing},
        {"a term in capitals the last version folded for ASCII only", capitals, "", OldSite::BeforeReferrerHashes,
         Then::FoldedForAsciiOnly},
        {"a site whose step 8 stored its hashes in 32 bits", xray + tie, yank, OldSite::NarrowHashes, Then::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> fresh = freshRows(c.stored + c.later, c.limit);
        if (c.stored == xray) {
            EXPECT_EQ(visitsWithTerms(fresh), (std::vector<std::string>{
                                                  "10.7.7.7 20261210100000 a.html 20261210100000 1 xray",
                                                  "10.7.7.7 20261210102000 b.html 20261210103000 2 yank"}));
        }
        // Without its referrers, a lean site never knew which line of a search's first
        // second carried the term: its lines' terms are not compared.
        // Its visits' terms go to the lines their visits started on: where an earlier rule
        // started a visit on a line of its first second without the term, the visit keeps
        // that start, as if that line had carried the term.
        const bool lineTerms = c.old != OldSite::BeforeReferrers;
        const std::string stored = lineTerms || c.then != Then::StartMoved ? c.stored : tieOnTheStylesheet;
        const std::vector<std::string> expected =
            lineTerms ? fresh : [&] {
                LimitedSite limited(keep, c.limit);
                int files = 0;
                logimport::AdditionChange told;
                add(limited.site, stored + c.later, files, told);
                return testsupport::siteRows(limited.site, keep);
            }();

        LimitedSite limited(keep, c.limit);
        testsupport::TempSite& site = limited.site;
        const shell::ScopedLogImportHooks upgrading(kUpgradeHooks);
        int files = 0;
        addRecorded(site, c.stored, files, c.then != Then::VisitsLost);
        if (c.then == Then::StartMoved)
            site.db.execute("UPDATE visit SET (StartLogLnID, StartPageID) = (SELECT LogLnID, PageID FROM logline "
                            "WHERE Timestamp = 20261210120000 AND SearchTerm IS NULL)");
        if (c.then == Then::FoldedForAsciiOnly) {
            EXPECT_EQ(site.db.execute("UPDATE visit SET StzdSearchTerm = ? WHERE StzdSearchTerm = ?",
                                      {std::string("\xCE\x91\xCE\x92\xCE\x93 shoes"),
                                       std::string("\xCE\xB1\xCE\xB2\xCE\xB3 shoes")}),
                      1);
        }
        testsupport::makeOld(site.db, c.old);
        EXPECT_TRUE(TBL_SiteTablesUpgrade(site.db));
        EXPECT_FALSE(TBL_SiteUpgradeDue(site.db));
        if (!c.later.empty()) addRecorded(site, c.later, files);
        EXPECT_EQ(testsupport::siteRows(site, keep, lineTerms), expected);
        addRecorded(site, c.stored + c.later, files);
        EXPECT_EQ(testsupport::siteRows(site, keep, lineTerms), expected) << "lines stored again";
        // The upgrade is recorded as an addition: the records sum to what the site
        // holds, and the next start finds nothing cut off.
        EXPECT_EQ(testsupport::finishAtNextStart(site.db, false), 0u);
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site));
        for (const auto& record : logimport::historyRecords()) EXPECT_NE(record.Action, kHistoryCutOff);
    }
}

// The referrer of a log line as logLine writes it.
std::string referrerOf(const std::string& line) {
    const size_t end = line.rfind("\" \"") , start = line.rfind('"', end - 1) + 1;
    return line.substr(start, end - start);
}

// Sites whose step 8 versions wrote: one kept each hash whole (64 bits) and a term
// decoded, the next kept hashes in 32 bits, and a site begun by one may be continued by
// the other. Each row takes the form a new site gives it from what it holds itself.
TEST_P(VisitOrder, RowsOfTheVersionsThatKeptHashesTakeANewSitesFormEachByItself) {
    const bool keep = std::get<0>(GetParam());
    const std::string greek = "%CE%9F%CE%94%CE%9F%CE%A3";
    const struct {
        const char* name;
        // Each a one-line addition of a version that wrote step 8; the first in the
        // whole form, with the term `decoded` where one is given.
        std::vector<std::string> stored;
        bool firstWhole;
        std::string decoded, later;
        long limit = 1000;
    } cases[] = {
        {"a site begun with whole hashes, continued in 32 bits",
         {logLine("10.7.7.7", "10:00:00", "/a.html", g("one")),
          logLine("10.7.7.7", "10:05:00", "/b.html", "http://example.com/links.html")},
         true, "", ""},
        {"lines without a referrer, every hash 0",
         {logLine("10.7.7.7", "10:00:00", "/a.html"), logLine("10.7.7.8", "10:05:00", "/b.html"),
          logLine("10.7.7.7", "10:06:00", "/c.html")},
         false, "", ""},
        {"a term kept decoded, a line of its second added later",
         {logLine("10.7.7.7", "10:00:00", "/a.html", g(greek))},
         true, "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", logLine("10.7.7.7", "10:00:00", "/b.html", g(greek + "&form=QB0"))},
        {"the same, a visit of one line",
         {logLine("10.7.7.7", "10:00:00", "/a.html", g(greek))},
         true, "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", logLine("10.7.7.7", "10:00:00", "/b.html", g(greek + "&form=QB0")),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string all;
        for (const std::string& line : c.stored) all += line;
        const std::vector<std::string> fresh = freshRows(all + c.later, c.limit);

        LimitedSite limited(keep, c.limit);
        testsupport::TempSite& site = limited.site;
        const shell::ScopedLogImportHooks upgrading(kUpgradeHooks);
        int files = 0;
        for (const std::string& line : c.stored) {
            addRecorded(site, line, files);
            if (&line != &c.stored.front() || !c.firstWhole) continue;
            site.db.execute("UPDATE logline SET ReferrerHash = ?", {static_cast<long long>(STTA_ReferrerHash(referrerOf(line)))});
            if (!c.decoded.empty()) site.db.execute("UPDATE logline SET SearchTerm = ?", {c.decoded});
        }
        testsupport::makeOld(site.db, testsupport::OldSite::NarrowHashes);
        EXPECT_TRUE(TBL_SiteTablesUpgrade(site.db));
        if (!c.later.empty()) addRecorded(site, c.later, files);
        EXPECT_EQ(testsupport::siteRows(site, keep, true), fresh);
        addRecorded(site, all + c.later, files);
        EXPECT_EQ(testsupport::siteRows(site, keep, true), fresh) << "lines stored again";
    }
}

// The upgrade, the program ending once the rows are imported, before the addition that
// counts them is closed.
class KilledAtClosing final : public shell::SiteUpgrade {
public:
    const std::vector<shell::UpgradeStep>& steps() const override { return STTA_SiteUpgrade().steps(); }
    void waitingVisitsBuild(dao::Database&, long) const override {}
};

// An upgrade cut off (the program killed) before its addition is closed is finished by
// the next opening as the upgrade it is: no offer to finish an addition of log data, no
// record of one cut off, and its record says the site was brought up to date.
TEST_P(VisitOrder, AnUpgradeCutOffBeforeItsRecordIsFinishedAtTheNextOpening) {
    const bool keep = std::get<0>(GetParam());
    const std::string log = logLine("10.7.7.7", "10:00:00", "/a.html", g("xray")) +
                            logLine("10.7.7.7", "10:30:00", "/c.html") +
                            logLine("10.7.7.8", "12:00:00", "/land.html", g("tie"));
    const std::vector<std::string> fresh = freshRows(log);

    LimitedSite limited(keep, 1000);
    testsupport::TempSite& site = limited.site;
    int files = 0;
    addRecorded(site, log, files);
    testsupport::makeOld(site.db, testsupport::OldSite::BeforeTerms);
    const KilledAtClosing killed;
    {
        const shell::ScopedLogImportHooks killedAtClosing({.siteUpgrade = &killed});
        EXPECT_TRUE(TBL_SiteTablesUpgrade(site.db));
    }
    ASSERT_EQ(site.count("SELECT COUNT(*) FROM addition WHERE Closed = 0 AND Upgrade <> 0"), 1);

    const shell::ScopedLogImportHooks upgrading(kUpgradeHooks);
    EXPECT_TRUE(TBL_SiteUpgradeDue(site.db));
    EXPECT_TRUE(TBL_SiteUpToDate(site.db, false));
    EXPECT_FALSE(TBL_SiteUpgradeDue(site.db));
    EXPECT_EQ(testsupport::finishAtNextStart(site.db, false), 0u);
    EXPECT_EQ(testsupport::siteRows(site, keep, true), fresh);
    const auto records = logimport::historyRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Action, kHistoryUpToDate);
    for (const auto& record : records) {
        EXPECT_NE(record.Action, kHistoryCutOff);
        EXPECT_NE(record.Action, kHistoryFinished);
    }
    EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site));
}

INSTANTIATE_TEST_SUITE_P(KeptWhileReadingAndStoredRebuilt, VisitOrder,
                         ::testing::Values(std::make_tuple(true, true), std::make_tuple(false, false)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "ValuesKeptWhileReading"
                                                                        : "ValuesNotKeptRebuilt");
                         });

}  // namespace
