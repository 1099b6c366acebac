#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "analysis/deviation_columns.h"
#include "analysis/plot_data.h"
#include "analysis/report_table.h"
#include "analysis/visit_analysis.h"
#include "analysis/visit_values.h"
#include "core/dates.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/progress.h"
#include "core/scoped_value.h"
#include "core/site_defaults.h"
#include "platform/sys/rt_error.h"
#include "shell/hooks.h"
#include "tests/analysis/hand_made_site.h"
#include "tests/analysis/report_text.h"
#include "tests/logimport/site_additions.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/temp_home.h"
#include "tests/support/scripted_responder.h"

namespace {

using testsupport::allRowsText;

class VisitAnalysis : public testsupport::HandMadeSite {};

TEST_F(VisitAnalysis, SearchTermsPassTheirThresholdAndCountStaysDaysAndEngines) {
    const STTA_Results r = analyse(kRkSearchTerm);
    EXPECT_EQ(r.VisitCount, 6);
    EXPECT_EQ(r.AnalOpts.MinCount, 1);
    ASSERT_EQ(r.DayList->size(), 3u);
    EXPECT_EQ((std::vector<std::string>{(*r.DayList)[0], (*r.DayList)[1], (*r.DayList)[2]}),
              (std::vector<std::string>{"01 Mar 2026", "02 Mar 2026", "03 Mar 2026"}));
    // "red shoes" enters at its second sighting, and its first is counted too, as the
    // visit it was; "blue shoes" and the visit without a term are seen once only.
    EXPECT_EQ(r.Vals->Items, (std::vector<std::string>{"", "red shoes"}));
    EXPECT_EQ(cnt(r, "red shoes"), 4);
    EXPECT_EQ(STTA_ValueList::at(r.Vals->CntStay(), 1), 3);   // visits 1, 2 and 6 went on to a page
    EXPECT_EQ(STTA_ValueList::at(r.Vals->CntPages(), 1), 3);
    EXPECT_EQ(r.Vals->DayCnt[0].sum(1, 0, 0), 2);
    EXPECT_EQ(r.Vals->DayCnt[0].sum(1, 1, 2), 2);
    EXPECT_EQ(r.Vals->DayCnt[1].sum(1, 0, 0), 2);
    const long bing = r.Dist1Vals->find("bing"), google = r.Dist1Vals->find("google");
    ASSERT_GT(bing, 0);
    EXPECT_EQ(r.Dist1Vals->PairCnt.get(bing, 1), 1);
    EXPECT_EQ(r.Dist1Vals->PairCnt.get(google, 1), 3);
}

// The minimum visitors as stored: what the option's check lets through reads as the
// number it checked, and a stored slip as the default (4), never as no minimum.
TEST_F(VisitAnalysis, TheStoredMinimumIsReadAsTheOptionCheckedIt) {
    struct Case {
        const char* stored;
        long minCount;
    } cases[] = {{"2", 1}, {"1,000", 999}, {"abc", 3}, {"", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setMain("ThresholdST", c.stored);
        EXPECT_EQ(analyse(kRkSearchTerm).AnalOpts.MinCount, c.minCount);
    }
}

// The page file types as the reports read them: the site's own, an emptied list as
// empty, and the shipped ones while the site's LastVals.ini cannot be used, so that no
// report loses its stays and pages to a broken file.
TEST_F(VisitAnalysis, PageFileTypesFallBackToTheShippedOnesOnlyWhileTheFileCannotBeUsed) {
    const core::ScopedValue<std::string> appPath(gAppPath, std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources/");
    const std::string shipped = STTA_PipeWrap(INI_Get("Main", "CDSCntAsPageForAvgPages", shippedLastVals(), 3));
    ASSERT_NE(shipped.find("|htm|"), std::string::npos) << shipped;
    const std::string lastVals = gIniLastVals;
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string pageTypes;
    };
    const Case cases[] = {
        {"the site's own", [] {}, "|html|"},
        {"emptied by the user", [&] { setMain("CDSCntAsPageForAvgPages", " "); }, "||"},
        {"binary data", [&] { testsupport::writeFile(lastVals, std::string("[Main]\0\x01\x02binary\n", 16)); },
         shipped},
        {"gone", [&] { std::filesystem::remove(lastVals); }, shipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        STTA_Results r;
        STTA_FileTypeOptsLoad(r);
        EXPECT_EQ(r.CntAsPageFileTypes, c.pageTypes);
    }
}

// Every entry the shipped LastVals.ini holds reads as shipped while the site's file
// cannot be used; a sound file that lacks one keeps its reader's default. Deviation
// columns default to shown but ship hidden, so a broken file must not add them.
TEST_F(VisitAnalysis, AnUnusableLastValsReadsAsTheShippedFile) {
    const core::ScopedValue<std::string> appPath(gAppPath, std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources/");
    ASSERT_EQ(INI_Get("Main", "DevShow", shippedLastVals(), kIniMissingMarker), "False");
    const std::string lastVals = gIniLastVals;
    struct Case {
        const char* name;
        std::function<void()> make;
        bool deviationColumns;
    };
    const Case cases[] = {
        {"sound, without the entry", [] { INI_EraseEntry("Main", "DevShow", "::*"); }, true},
        {"binary data", [&] { testsupport::writeFile(lastVals, std::string("[Main]\0\x01\x02binary\n", 16)); },
         false},
        {"gone", [&] { std::filesystem::remove(lastVals); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_EQ(STTA_DevShow(), c.deviationColumns);
        ReportTable t;
        STTA_ReportGridSetup({TargetSpec{}}, t, kRkSearchTerm, STTA_AnalOpts{});
        EXPECT_EQ(t.col.Deviation >= 0, c.deviationColumns);
    }
    EXPECT_FALSE(std::filesystem::exists(lastVals));  // reading made nothing
}

TEST_F(VisitAnalysis, EachKindCountsItsValues) {
    struct Case {
        long kind;
        std::vector<std::pair<std::string, std::int64_t>> counts;
    } cases[] = {
        {kRkVisitedPage, {{"index.html", 3}, {"products/shoes.html", 4}, {"contact.html", 3}, {"img/logo.gif", -1}}},
        {kRkVisitedFolder, {{"products/", 4}, {"", 5}}},
        {kRkStartPage, {{"index.html", 3}, {"products/shoes.html", 2}, {"contact.html", 1}}},
        {kRkExitPage, {{"products/shoes.html", 3}, {"contact.html", 3}}},
        {kRkSearchEngine, {{"google", 4}, {"bing", 1}, {kNotSearchEngine, 1}}},
        {kRkSingleWords, {{"red", 4}, {"shoes", 5}, {"blue", 1}}},
        {kRkPhraseOf2, {{"red shoes", 4}, {"blue shoes", 1}, {"shoes", -1}}},
        {kRkTrack, {{"index.html\rproducts/shoes.html\r", 2}, {"contact.html\r", 1}, {"products/shoes.html\r", 1}}},
        {kRkSearchTermStartPage, {{"index.html - red shoes", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const STTA_Results r = analyse(c.kind);
        for (const auto& [item, count] : c.counts) EXPECT_EQ(cnt(r, item), count) << item;
    }
}

// Each value with its counters, whatever its index.
std::map<std::string, std::vector<std::int64_t>> countedByValue(const STTA_Results& r) {
    std::map<std::string, std::vector<std::int64_t>> items;
    for (std::size_t i = 0; i < r.Vals->Items.size(); ++i) {
        std::vector<std::int64_t>& counts = items[r.Vals->Items[i]];
        counts.push_back(r.Vals->Cnt[i]);
        for (const auto& counter : r.Vals->Counters) counts.push_back(STTA_ValueList::at(counter, static_cast<long>(i)));
    }
    return items;
}

// A scan of stored lines, or an addition of older lines, numbers visits out of start
// order; the values are counted and listed as when they are numbered in start order.
TEST_F(VisitAnalysis, VisitsNumberedOutOfStartOrderAreCountedAndListedAlike) {
    const long kinds[] = {kRkStartPage, kRkTrack, kRkSearchTerm};
    std::vector<STTA_Results> inOrder;
    for (long kind : kinds) inOrder.push_back(analyse(kind));
    site.db.execute("UPDATE visit SET VisitID = 100 - VisitID");
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k]);
        const STTA_Results r = analyse(kinds[k]);
        EXPECT_EQ(countedByValue(r), countedByValue(inOrder[k]));
        EXPECT_EQ(allRowsText(r), allRowsText(inOrder[k]));
    }
}

// The bytes the heap holds now, large blocks (mapped on their own) included.
std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A visit 8,000 years after the others: the analysis keeps no more for the days between
// than for the days with visits, and its days, plot and deviation periods still span them.
TEST_F(VisitAnalysis, VisitsYearsApartCostTheirDaysNotTheSpanBetween) {
    site.db.execute(
        "INSERT INTO visit (VisitID, StartPageID, StartTimeStamp, EndTimeStamp, CDSClickFurtherPageIDs, "
        "CDSBytesClickFurtherPageIDs, StzdSearchTerm, SearchEngine, NONSERefr) VALUES (7, 1, 99990101100000, "
        "99990101100500, '2', '900', 'red shoes', 'google', '')");
    setMain("AnalStartEnd", "2026-03-01|9999-12-31");
    const std::size_t before = heapInUse();
    const STTA_Results r = analyse(kRkSearchTerm);
    const std::size_t held = heapInUse() - std::min(before, heapInUse());
    EXPECT_LT(held, std::size_t{8} << 20) << "bytes held by the results of 7 visits";

    const std::size_t days = static_cast<std::size_t>(core::vbDateSerial(9999, 1, 1) - core::vbDateSerial(2026, 3, 1)) + 1;
    ASSERT_EQ(r.DayList->size(), days);
    EXPECT_EQ(r.DayList->front(), "01 Mar 2026");
    EXPECT_EQ((*r.DayList)[days - 2], "31 Dec 9998");
    EXPECT_EQ(r.DayList->back(), "01 Jan 9999");
    EXPECT_EQ(cnt(r, "red shoes"), 5);

    PlotRequest plot;
    plot.items = {r.Vals->find("red shoes")};
    const PlotTable table = PlotTtl4IndexesSTByDate(r, plot);
    const long periods = table.table.rowUBound();
    ASSERT_GT(periods, 2);
    EXPECT_EQ(ARR_Item2D(table.table, 1, 1), "4");        // the visits of March 2026
    EXPECT_EQ(ARR_Item2D(table.table, periods, 1), "1");  // and of 9999
    for (long row = 2; row < periods; ++row) EXPECT_EQ(ARR_Item2D(table.table, row, 1), "0") << row;

    STTA_DevOptionsLoad(r);
    EXPECT_EQ(r.DevThisYrStart, static_cast<long>(days) - 1);
    EXPECT_EQ(r.DevThisMoStart, static_cast<long>(days) - 1);
    EXPECT_EQ(r.DevLastYrEnd, static_cast<long>(days) - 2);
    EXPECT_EQ(r.DevLastYrStart, static_cast<long>(days) - 366);
}

TEST_F(VisitAnalysis, AnEmptyRangeSaysSoAndKeepsThePreviousResults) {
    STTA_Results r = analyse(kRkSearchEngine);
    setMain("AnalStartEnd", "2025-01-01|2025-01-31");
    responder.press("No log data in date range selected", "&OK");
    EXPECT_FALSE(STTA_VisitsAnalyse(site.db, r, 10, kRkSearchTerm));
    EXPECT_EQ(r.Analyzed_Field, kRkSearchEngine);
    EXPECT_EQ(cnt(r, "google"), 4);
}

// Stop pressed in the progress window while the analysis runs.
class StopDuringVisits : public core::ProgressReports {
public:
    void start(const std::string&, const std::string&, int64_t, const std::string&, long& reportNo, double, int,
               bool, const std::string&) override {
        reportNo = 1;
    }
    void update(int64_t&, const std::string& message, long, PIS_UpdateFlags) override {
        if (message.find("Complete") != std::string::npos) sys::raise(sys::kErrUserAbort, "PIS_Update");
    }
    void end(long, bool) override {}
    void closeAll() override { ++closed; }
    int closed = 0;
};

TEST_F(VisitAnalysis, StopLeavesThePreviousResultsAsTheyWere) {
    STTA_Results r = analyse(kRkSearchEngine);
    StopDuringVisits stop;
    const core::ScopedProgressReports installed(&stop);
    try {
        STTA_VisitsAnalyse(site.db, r, 10, kRkVisitedPage);
        FAIL() << "no stop";
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), sys::kErrUserAbort);
    }
    EXPECT_EQ(stop.closed, 1);
    EXPECT_EQ(r.Analyzed_Field, kRkSearchEngine);
    EXPECT_EQ(cnt(r, "google"), 4);
}

// What the progress windows are told: each one's message, the total it started with and
// the last count, and the count at "Complete".
class ProgressSeen : public core::ProgressReports {
public:
    void start(const std::string& message, const std::string&, int64_t total, const std::string&, long& reportNo,
               double, int, bool, const std::string&) override {
        reports.push_back({message, total, 0});
        reportNo = static_cast<long>(reports.size());
    }
    void update(int64_t& done, const std::string& message, long reportNo, PIS_UpdateFlags) override {
        reports.at(static_cast<size_t>(reportNo - 1)).last = done;
        if (message.starts_with("Complete")) complete = done;
    }
    void end(long, bool) override {}
    void closeAll() override {}
    struct Report {
        std::string message;
        int64_t total, last;
    };
    std::vector<Report> reports;
    int64_t complete = -1;
};

// Every progress window's count reaches its total, the steps of "Initialising" too; the
// visits' reaches it whether visits from no engine are read or left out.
TEST_F(VisitAnalysis, ProgressReachesItsTotalAtComplete) {
    for (const char* withNonSE : {"True", "False"}) {
        SCOPED_TRACE(withNonSE);
        setMain("ShowNotSEitem", withNonSE);
        ProgressSeen seen;
        const core::ScopedProgressReports installed(&seen);
        analyse(kRkSearchEngine);
        ASSERT_GE(seen.reports.size(), 2u);
        EXPECT_EQ(seen.reports.front().message, "Initialising");
        for (const auto& report : seen.reports) EXPECT_EQ(report.last, report.total) << report.message;
        EXPECT_EQ(seen.complete, seen.reports.back().total);
        EXPECT_EQ(seen.complete, 6);  // every visit of the range is read; one of no engine may be passed over
    }
}

// A visit that starts on a page of a skipped type shows its first counted page as the
// start: seeing that page again is no more a stay than seeing a real start again.
TEST_F(VisitAnalysis, AStartPageStandingInForASkippedOneIsNoStayWhenSeenAgain) {
    site.db.execute(
        "INSERT INTO visit (VisitID, StartPageID, StartTimeStamp, EndTimeStamp, CDSClickFurtherPageIDs, "
        "CDSBytesClickFurtherPageIDs, StzdSearchTerm, SearchEngine, NONSERefr) VALUES (7, 3, 20260303100000, "
        "20260303100500, '3|1|2|1', '100|900|800|900', 'green socks', 'google', '')");
    setMain("ThresholdST", "1");
    setMain("ThresholdTrk", "1");
    const STTA_Results terms = analyse(kRkSearchTerm);
    const long i = terms.Vals->find("green socks");
    ASSERT_GT(i, 0);
    EXPECT_EQ(STTA_ValueList::at(terms.Vals->CntStay(), i), 1);
    EXPECT_EQ(STTA_ValueList::at(terms.Vals->CntPages(), i), 1);
    EXPECT_EQ(cnt(analyse(kRkTrack), "index.html\rproducts/shoes.html\r"), 3);
}

// Visits from no engine (an empty or a missing term) are left out unless they are to be
// shown; the visits with a term count as before.
TEST_F(VisitAnalysis, VisitsFromNoEngineAreLeftOutUnlessShown) {
    site.db.execute(
        "INSERT INTO visit (VisitID, StartPageID, StartTimeStamp, EndTimeStamp, CDSClickFurtherPageIDs, "
        "CDSBytesClickFurtherPageIDs, StzdSearchTerm, SearchEngine, NONSERefr) VALUES "
        "(7, 4, 20260303100000, 20260303100500, '', '', NULL, '', '')");
    EXPECT_EQ(cnt(analyse(kRkSearchEngine), kNotSearchEngine), 2);
    setMain("ShowNotSEitem", "False");
    const STTA_Results r = analyse(kRkSearchEngine);
    EXPECT_EQ(cnt(r, kNotSearchEngine), -1);
    EXPECT_EQ(cnt(r, "google"), 4);
    EXPECT_EQ(cnt(r, "bing"), 1);
}

// A track is its text: two pages of one name (their queries cut), or a name holding the
// "\r" that ends a track's page, make the same track as any other pages of that text.
TEST_F(VisitAnalysis, TracksOfOneTextAreOneTrackWhicheverPagesMadeThem) {
    for (auto [id, name] : std::vector<std::pair<long, const char*>>{
             {6, "shop.html?a=1"}, {7, "shop.html?a=2"}, {8, "x\ry.html"}, {9, "x"}, {10, "y.html"}})
        site.db.execute("INSERT INTO page (PageID, Filename) VALUES (?, ?)",
                        {dao::Value(static_cast<long long>(id)), dao::Value(std::string(name))});
    site.db.execute(
        "INSERT INTO visit (VisitID, StartPageID, StartTimeStamp, EndTimeStamp, CDSClickFurtherPageIDs, "
        "CDSBytesClickFurtherPageIDs, StzdSearchTerm, SearchEngine, NONSERefr) VALUES "
        "(7, 6, 20260303100000, 20260303100500, '8', '1', 'socks', 'google', ''), "
        "(8, 7, 20260303110000, 20260303110500, '9|10', '1|1', 'socks', 'google', '')");
    setMain("SepQuery", "False");
    setMain("ThresholdTrk", "2");  // a track is listed only once a second visit makes it
    EXPECT_EQ(cnt(analyse(kRkTrack), "shop.html\rx\ry.html\r"), 2);
}

// The visits counted are the range's, whether it holds every visit of the site or not;
// a visit without a start stamp is in no range.
TEST_F(VisitAnalysis, TheVisitCountIsTheRangesWhetherOrNotItHoldsEveryVisit) {
    struct Case {
        const char* extraStamp;  // another visit's start, SQL
        const char* range;
        double visits;
    } cases[] = {
        {"NULL", "2026-03-01|2026-03-03", 6},
        {"20260304090000", "2026-03-01|2026-03-03", 6},
        {"20260304090000", "2026-03-01|2026-03-04", 7},
        {"20260228090000", "2026-03-02|2026-03-04", 4},
        {"20260228090000", "2026-02-28|2026-03-03", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extraStamp) + " " + c.range);
        site.db.execute(std::string("INSERT INTO visit (VisitID, StartPageID, StartTimeStamp, EndTimeStamp, "
                                    "StzdSearchTerm, SearchEngine) VALUES (9, 1, ") +
                        c.extraStamp + ", " + c.extraStamp + ", 'red shoes', 'google')");
        setMain("AnalStartEnd", c.range);
        EXPECT_EQ(analyse(kRkSearchTerm).VisitCount, c.visits);
        site.db.execute("DELETE FROM visit WHERE VisitID = 9");
    }
}

// Tracks are told apart by their pages however many pages were seen before them, with
// their texts made only for those listed. Each of 300 pages starts a visit that goes on
// to the next page, every third track twice; pages are numbered as first seen, so that
// p1 then p0 is made of the numbers 2 and 1, and p128 alone of the number 130.
TEST_F(VisitAnalysis, TracksOfManyPagesAreToldApart) {
    dao::Transaction written(site.db, dao::Transaction::OnExit::Commit);
    site.db.execute("DELETE FROM visit");
    const auto page = [](long k) { return "p" + std::to_string(k) + ".html"; };
    for (long k = 0; k < 300; ++k)
        site.db.execute("INSERT INTO page (PageID, Filename) VALUES (?, ?)",
                        {dao::Value(static_cast<long long>(100 + k)), dao::Value(page(k))});
    long visitID = 0;
    const auto visit = [&](long start, const std::string& further, int times) {
        for (int t = 0; t < times; ++t)
            site.db.execute(
                "INSERT INTO visit (VisitID, StartPageID, StartTimeStamp, EndTimeStamp, CDSClickFurtherPageIDs, "
                "StzdSearchTerm, SearchEngine) VALUES (?, ?, 20260302100000, 20260302100500, ?, 'socks', 'google')",
                {dao::Value(static_cast<long long>(++visitID)), dao::Value(static_cast<long long>(100 + start)),
                 dao::Value(further)});
    };
    std::map<std::string, std::int64_t> expected;
    for (long k = 0; k + 1 < 300; ++k) {
        const int times = k % 3 == 0 ? 2 : 1;
        visit(k, std::to_string(100 + k + 1), times);
        if (times == 2) expected[page(k) + "\r" + page(k + 1) + "\r"] = 2;
    }
    visit(1, "100", 2);
    expected[page(1) + "\r" + page(0) + "\r"] = 2;
    visit(128, "", 2);
    expected[page(128) + "\r"] = 2;
    written.commit();
    setMain("ShowDist1", "False");
    setMain("ThresholdTrk", "2");  // listed at a second visit; a track seen once is held
    const STTA_Results r = analyse(kRkTrack);
    std::map<std::string, std::int64_t> listed;
    for (std::size_t i = 1; i < r.Vals->Items.size(); ++i) listed[r.Vals->Items[i]] = r.Vals->Cnt[i];
    EXPECT_EQ(listed, expected);
}

TEST_F(VisitAnalysis, ASiteAreaWithoutPagesGivesAnEmptyReport) {
    setMain("ShowOnlySelSiteArea", "True");
    setMain("ShowOnlySelSiteAreaParm", "nowhere");
    const STTA_Results r = analyse(kRkSearchEngine);
    EXPECT_EQ(r.Vals->Items.size(), 1u);
}

// A kept analysis is taken for one made now only while every setting it was made with
// holds: each change of one makes it another analysis, and a setting the analysis does
// not read changes nothing.
TEST_F(VisitAnalysis, AKeptAnalysisMatchesTheSettingsNowOnlyWhileEverySettingItReadHolds) {
    const core::ScopedValue<std::string> targets(gIniTargets, site.home / "targets.ini");
    const core::ScopedValue<std::string> areas(gIniSiteareas, site.home / "Siteareas.ini");
    testsupport::writeFile(gIniTargets,
                           "[Main]\nCntTgt=1\nLstTgts=Target 1 : shoes|Target 2 : contact\n"
                           "[Target 1]\nTyp=4\nFltrLst=Target 1TFltr0\n[Target 1TFltr0]\nTyp=2\nVal=shoes\n"
                           "[Target 2]\nTyp=4\nFltrLst=Target 2TFltr0\n[Target 2TFltr0]\nTyp=2\nVal=contact\n");
    setMain("ShowOnlySelSiteArea", "True");
    setMain("ShowOnlySelSiteAreaParm", "Shop");
    INI_Put("SiteAreas", "Shop", "index.html", "::*");
    const struct {
        const char *section, *entry;
        std::string file;
        const char *before, *after;
        bool matchesAfter;
    } cases[] = {
        {"Main", "CDSNoCntSurfToFileTypes", "::*", "gif|jpg", "gif|jpg|html", false},
        {"Main", "CDSCntAsPageForAvgPages", "::*", "html", "html|gif", false},
        {"Main", "ShowDist2", "::*", "False", "True", false},
        {"Main", "ThresholdST", "::*", "2", "3", false},
        {"Main", "AnalStartEnd", "::*", "2026-03-01|2026-03-03", "2026-03-01|2026-03-02", false},
        {"Main", "ShowNotSEitem", "::*", "True", "False", false},
        {"Main", "ShowOnlySelSiteAreaParm", "::*", "Shop", "Other", false},
        {"SiteAreas", "Shop", "::*", "index.html", "index.html|contact.html", false},
        {"Target 1TFltr0", "Val", gIniTargets, "shoes", "contact", false},
        {"Target 1TFltr0", "Typ", gIniTargets, "2", "3", false},
        {"Main", "CntTgt", gIniTargets, "1", "2", false},
        {"Main", "AnalTgt", gIniTargets, "True", "False", false},
        {"Main", "DevShow", "::*", "False", "True", true},
        {"Main", "ThresholdPg", "::*", "1", "5", true},  // the minimum of another kind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.entry);
        INI_Put(c.section, c.entry, c.before, c.file);
        const STTA_Results kept = analyse(kRkSearchTerm);
        EXPECT_TRUE(STTA_AnalysedWithOptionsNow(kept));
        INI_Put(c.section, c.entry, c.after, c.file);
        EXPECT_EQ(STTA_AnalysedWithOptionsNow(kept), c.matchesAfter);
        INI_Put(c.section, c.entry, c.before, c.file);
        EXPECT_TRUE(STTA_AnalysedWithOptionsNow(kept));
    }
}

// A generated log added as a user would: the analysis counts per search term and per
// engine what the generator wrote.
TEST(VisitAnalysisOfAGeneratedLog, CountsTermsAndEnginesAsWritten) {
    testsupport::TempSite site;
    testsupport::FakeUserInterface ui;
    shell::AppShellHooks hooks;
    core::ScopedShellHooks installed(&hooks);
    const testsupport::SearchTruth truth = testsupport::addGeneratedLog(site, 4000, 11).truth;
    ASSERT_GT(truth.size(), 100u);
    INI_Put("Main", "AnalStartEnd", "2000-01-01|2099-12-31", "::*");
    INI_Put("Main", "ThresholdST", "1", "::*");

    STTA_Results terms;
    ASSERT_TRUE(STTA_VisitsAnalyse(site.db, terms, 10, kRkSearchTerm));
    std::map<std::string, std::int64_t> perTerm;
    for (const auto& [key, visit] : truth) ++perTerm[visit.term];
    EXPECT_EQ(terms.Vals->Items.size(), perTerm.size() + 1);
    for (const auto& [term, n] : perTerm) {
        const long i = terms.Vals->find(term);
        ASSERT_GT(i, 0) << term;
        EXPECT_EQ(terms.Vals->Cnt[static_cast<std::size_t>(i)], n) << term;
    }

    STTA_Results engines;
    ASSERT_TRUE(STTA_VisitsAnalyse(site.db, engines, 10, kRkSearchEngine));
    std::int64_t total = 0;
    for (std::size_t i = 1; i < engines.Vals->Items.size(); ++i) {
        const std::string engine = core::lowerAscii(engines.Vals->Items[i]);
        const auto written = std::count_if(truth.begin(), truth.end(), [&](const auto& t) {
            return t.second.engineHost.find(engine) != std::string::npos;
        });
        EXPECT_EQ(engines.Vals->Cnt[i], written) << engine;
        total += engines.Vals->Cnt[i];
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(truth.size()));
}

// The distribution of one value over a pair list, by the list's texts.
std::map<std::string, std::int64_t> pairsOf(const STTA_ValueList& list, long item) {
    std::map<std::string, std::int64_t> pairs;
    for (const auto& [a, amount] : list.PairCnt.column(item)) pairs[list.Items[static_cast<std::size_t>(a)]] = amount;
    return pairs;
}

// A log cut into three parts and added part by part, in order: the reports count what
// they count for the whole log added at once, the visits cut by the parts included.
TEST(VisitAnalysisOfACutLog, PartsAddedInOrderCountAsTheWholeLog) {
    testsupport::FakeUserInterface ui;
    shell::AppShellHooks hooks;
    core::ScopedShellHooks installed(&hooks);
    const std::vector<std::string> parts = testsupport::cutVisitsLog();
    const long kinds[] = {kRkSearchTerm, kRkStartPage, kRkExitPage, kRkTrack};
    auto reports = [&](const std::vector<std::vector<std::string>>& additions) {
        testsupport::TempSite site;
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        int files = 0;
        for (const auto& texts : additions) testsupport::addLogTexts(site, texts, true, files);
        for (const auto& [entry, value] : std::vector<std::pair<const char*, const char*>>{
                 {"AnalStartEnd", "2026-12-10|2026-12-10"}, {"ThresholdST", "1"}, {"ThresholdPg", "1"},
                 {"ThresholdTrk", "1"}, {"CDSNoCntSurfToFileTypes", "css"}, {"CDSCntAsPageForAvgPages", "html"}})
            INI_Put("Main", entry, value, "::*");
        std::vector<STTA_Results> results;
        for (long kind : kinds) {
            results.emplace_back();
            EXPECT_TRUE(STTA_VisitsAnalyse(site.db, results.back(), 10, kind));
        }
        return results;
    };
    const std::vector<STTA_Results> whole = reports({{parts[0] + parts[1] + parts[2]}});
    // Stayed and pages of the visits the cuts split.
    const STTA_Results& terms = whole[0];
    for (const auto& [term, pages] : std::vector<std::pair<const char*, std::int64_t>>{
             {"cut search", 1}, {"cut chain", 3}, {"tie break", 1}, {"late search", 2}}) {
        SCOPED_TRACE(term);
        const long i = terms.Vals->find(term);
        ASSERT_GT(i, 0);
        EXPECT_EQ(STTA_ValueList::at(terms.Vals->CntStay(), i), 1);
        EXPECT_EQ(STTA_ValueList::at(terms.Vals->CntPages(), i), pages);
    }
    // The parts number the visits otherwise: each item's counts are compared.
    const std::vector<STTA_Results> inParts = reports({{parts[0]}, {parts[1]}, {parts[2]}});
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k]);
        EXPECT_EQ(countedByValue(inParts[k]), countedByValue(whole[k]));
    }
}

// Four visitors, two engines, two terms, every count equal: in whatever order the lines
// arrive (and so however the visits are numbered), rows and distribution cells of equal
// counts are listed by their texts.
TEST(VisitAnalysisOfLinesInAnyOrder, EqualCountsAreListedByTheirTexts) {
    testsupport::FakeUserInterface ui;
    shell::AppShellHooks hooks;
    core::ScopedShellHooks installed(&hooks);
    std::vector<std::string> lines = {
        testsupport::logLine("10.6.0.1", "10:00:00", "/a.html", "http://www.google.com/search?q=shoes"),
        testsupport::logLine("10.6.0.2", "10:00:00", "/a.html", "http://www.bing.com/search?q=shoes"),
        testsupport::logLine("10.6.0.3", "10:00:00", "/b.html", "http://www.google.com/search?q=hats"),
        testsupport::logLine("10.6.0.4", "10:00:00", "/b.html", "http://www.bing.com/search?q=hats"),
    };
    const long kinds[] = {kRkSearchTerm, kRkSearchEngine, kRkStartPage};
    auto reports = [&] {
        testsupport::TempSite site;
        int files = 0;
        testsupport::addLogTexts(site, lines, true, files);
        for (const auto& [entry, value] : std::vector<std::pair<const char*, const char*>>{
                 {"AnalStartEnd", "2026-12-10|2026-12-10"}, {"ThresholdST", "1"}, {"ThresholdPg", "1"},
                 {"ShowDist1", "True"}, {"ShowDist2", "True"}, {"DevShow", "False"}})
            INI_Put("Main", entry, value, "::*");
        std::string text;
        for (long kind : kinds) {
            STTA_Results r;
            EXPECT_TRUE(STTA_VisitsAnalyse(site.db, r, 10, kind));
            text += allRowsText(r);
        }
        return text;
    };
    std::sort(lines.begin(), lines.end());
    const std::string first = reports();
    // Written out for one order: the rows of 2 and the cells of 1 [50%] by their texts.
    for (const char* expected : {"hats\t2\t", "shoes\t2\t", "BING 1 [50%]\r\nGOOGLE 1 [50%]\r\n",
                                 "a.html 1 [50%]\r\nb.html 1 [50%]\r\n", "hats 1 [50%]\r\nshoes 1 [50%]\r\n"})
        EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
    EXPECT_LT(first.find("hats\t2\t"), first.find("shoes\t2\t"));
    while (std::next_permutation(lines.begin(), lines.end())) {
        SCOPED_TRACE(lines[0] + lines[1] + lines[2] + lines[3]);
        EXPECT_EQ(reports(), first);
    }
}

// A Russian, a Greek and a Japanese log, their terms in either case: the single-words
// report lists each word once, in lower case, with the visitors of every term holding it.
TEST(VisitAnalysisOfNonLatinLogs, TheSingleWordsReportListsTheirWords) {
    testsupport::FakeUserInterface ui;
    shell::AppShellHooks hooks;
    core::ScopedShellHooks installed(&hooks);
    using testsupport::logLine, testsupport::searchReferrer;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::map<std::string, std::int64_t> words;
    } cases[] = {
        {"Russian",
         {logLine("10.6.1.1", "10:00:00", "/a.html", searchReferrer("%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0+%D0%BF%D0%BE%D0%B3%D0%BE%D0%B4%D0%B0")),
          logLine("10.6.1.2", "10:00:00", "/a.html", searchReferrer("%D0%9C%D0%9E%D0%A1%D0%9A%D0%92%D0%90+%D0%BF%D0%BE%D0%B3%D0%BE%D0%B4%D0%B0")),
          logLine("10.6.1.3", "10:00:00", "/b.html", searchReferrer("%D0%BC%D0%BE%D1%81%D0%BA%D0%B2%D0%B0%21"))},
         {{"", 0}, {"москва", 3}, {"погода", 2}}},
        {"Greek",
         {logLine("10.6.2.1", "10:00:00", "/a.html", searchReferrer("%CE%91%CE%B8%CE%AE%CE%BD%CE%B1+%CE%BA%CE%B1%CE%B9%CF%81%CF%8C%CF%82")),
          logLine("10.6.2.2", "10:00:00", "/a.html", searchReferrer("%CE%B1%CE%B8%CE%AE%CE%BD%CE%B1+%CE%9A%CE%B1%CE%B9%CF%81%CF%8C%CF%82")),
          logLine("10.6.2.3", "10:00:00", "/a.html", searchReferrer("%CE%9A%CE%91%CE%99%CE%A1%CE%8C%CE%A3"))},
         {{"", 0}, {"αθήνα", 2}, {"καιρός", 3}}},
        // Typed with the ideographic space of Japanese input, or a blank.
        {"Japanese",
         {logLine("10.6.3.1", "10:00:00", "/a.html", searchReferrer("%E6%9D%B1%E4%BA%AC%E3%80%80%E5%A4%A9%E6%B0%97")),
          logLine("10.6.3.2", "10:00:00", "/a.html", searchReferrer("%E6%9D%B1%E4%BA%AC+%E5%A4%A9%E6%B0%97"))},
         {{"", 0}, {"東京", 2}, {"天気", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempSite site;
        int files = 0;
        testsupport::addLogTexts(site, c.lines, true, files);
        for (const auto& [entry, value] : std::vector<std::pair<const char*, const char*>>{
                 {"AnalStartEnd", "2026-12-10|2026-12-10"}, {"ThresholdWrd", "1"}, {"DevShow", "False"}})
            INI_Put("Main", entry, value, "::*");
        STTA_Results r;
        ASSERT_TRUE(STTA_VisitsAnalyse(site.db, r, 10, kRkSingleWords));
        std::map<std::string, std::int64_t> words;
        for (std::size_t i = 0; i < r.Vals->Items.size(); ++i) words[r.Vals->Items[i]] = r.Vals->Cnt[i];
        EXPECT_EQ(words, c.words);
    }
}

// On a generated log, a value listed at its threshold has every count, day table and
// distribution it has when every value is listed at its first sighting, and a value seen
// less often than the threshold is not listed.
TEST(VisitAnalysisOfAGeneratedLog, AListedValueCountsWhatItsVisitsCountWithoutAThreshold) {
    testsupport::TempSite site;
    testsupport::FakeUserInterface ui;
    shell::AppShellHooks hooks;
    core::ScopedShellHooks installed(&hooks);
    testsupport::addGeneratedLog(site, 4000, 23);
    for (const auto& [entry, value] : std::vector<std::pair<const char*, const char*>>{
             {"AnalStartEnd", "2000-01-01|2099-12-31"}, {"ShowDist1", "True"}, {"ShowDist2", "True"},
             {"ShowClickThru", "True"}})
        INI_Put("Main", entry, value, "::*");
    struct Case {
        long kind;
        const char* threshold;
        std::int64_t minimum;
    } cases[] = {{kRkSearchTerm, "ThresholdST", 4}, {kRkSingleWords, "ThresholdWrd", 4}, {kRkTrack, "ThresholdTrk", 2}};
    for (const auto& [kind, threshold, minimum] : cases) {
        SCOPED_TRACE(threshold);
        INI_Put("Main", threshold, "1", "::*");
        STTA_Results every;
        ASSERT_TRUE(STTA_VisitsAnalyse(site.db, every, 10, kind));
        INI_Put("Main", threshold, std::to_string(minimum), "::*");
        STTA_Results held;
        ASSERT_TRUE(STTA_VisitsAnalyse(site.db, held, 10, kind));
        std::size_t listed = 0;
        for (std::size_t e = 1; e < every.Vals->Items.size(); ++e) {
            const std::string& value = every.Vals->Items[e];
            const long h = held.Vals->find(value);
            if (every.Vals->Cnt[e] < minimum) {
                EXPECT_EQ(h, -1) << value;
                continue;
            }
            ++listed;
            ASSERT_GT(h, 0) << value;
            const auto i = static_cast<std::size_t>(h);
            EXPECT_EQ(held.Vals->Cnt[i], every.Vals->Cnt[e]) << value;
            for (std::size_t k = 0; k < kExtraCounters; ++k)
                EXPECT_EQ(held.Vals->Counters[k][i], every.Vals->Counters[k][e]) << value << " counter " << k;
            for (std::size_t k = 0; k < kDayTables; ++k)
                EXPECT_EQ(held.Vals->DayCnt[k].countsByDay({h}), every.Vals->DayCnt[k].countsByDay({static_cast<long>(e)}))
                    << value << " day table " << k;
            EXPECT_EQ(pairsOf(*held.Dist1Vals, h), pairsOf(*every.Dist1Vals, static_cast<long>(e))) << value;
            EXPECT_EQ(pairsOf(*held.Dist2Vals, h), pairsOf(*every.Dist2Vals, static_cast<long>(e))) << value;
            EXPECT_EQ(pairsOf(*held.ClickThruVals, h), pairsOf(*every.ClickThruVals, static_cast<long>(e))) << value;
        }
        EXPECT_EQ(held.Vals->Items.size(), listed + 1);
        EXPECT_GT(listed, 0u);  // not an empty comparison
    }
}

TEST(Phrases, WordsAreCleanedAndPhrasesTakenInOrder) {
    struct Case {
        const char* term;
        long kind;
        std::vector<std::string> values;
    } cases[] = {
        {"(red shoes)!", kRkSingleWords, {"red", "shoes"}},
        {"(red shoes)!", kRkPhraseOf2, {"red shoes"}},
        {"shoes", kRkPhraseOf2, {}},
        {"shoes", kRkPhrases2, {}},
        {"big red shoes", kRkWordsAndPhrases, {"big", "red", "shoes", "big red", "red shoes", "big red shoes"}},
        {"red red", kRkSingleWords, {"red"}},
        // Letters, marks and digits of every script are words; punctuation and symbols
        // at their edges go, and a term written without blanks is one word.
        {"«москва, россия»!", kRkSingleWords, {"москва", "россия"}},
        {"école (αθήνα) 2026", kRkWordsAndPhrases, {"école", "αθήνα", "2026", "école αθήνα", "αθήνα 2026",
                                                      "école αθήνα 2026"}},
        {"北京天气。", kRkSingleWords, {"北京天气"}},
        {"مرحبا؟ हिंदी", kRkSingleWords, {"مرحبا", "हिंदी"}},
        {"caf\xE9! -- %", kRkSingleWords, {"caf\xE9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        std::vector<std::string> values;
        STTA_PhraseValuesForKind(c.term, c.kind, values);
        EXPECT_EQ(values, c.values);
    }
}

}  // namespace
