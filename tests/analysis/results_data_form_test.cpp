/*
 * Checks the text shown for a finished analysis: the summary's totals and its last-30-days lines,
 * and the day count in the data description. Each test builds its results with oneVisitADay, which
 * records one visit per day reaching the single target. Every expected number therefore follows
 * from the day count and the fixed total of 100 visits. Each test calls TXT_CrLfInit first,
 * because the expected text is built from the line breaks it sets up.
 */
#include <gtest/gtest.h>

#include "analysis/results_data_form.h"
#include "core/dates.h"
#include "core/text.h"

namespace {

// One visit a day, each reaching the one target, on every day of the analysis.
STTA_Results oneVisitADay(long dayCount, const std::string& value = "shoes") {
    STTA_Results r;
    r.Site.SiteDBName = "Shop";
    // Total visits stay at 100 whatever the day count, so each percentage equals the selected
    // visits, e.g. 22 days give 22%.
    r.VisitCount = 100;
    *r.DayList = STTA_DayList(core::vbDateSerial(2026, 1, 1), dayCount);
    ValueListParts parts;
    parts.dayCnt = true;
    parts.counters.fill(true);
    STTA_ValueListAlloc(*r.Vals, 1, dayCount, 0, parts);
    ValueListIncrements inc;
    // Only the third counter is raised, the one read back as the first target, so each day adds
    // one visit to both the selection and buy.html.
    inc.counters = {0, 0, 1, 0, 0, 0};
    // The first and fourth day tables are kept, so the last-30-days lines can sum both the visit
    // count and the target count by day.
    inc.dayTables = {true, false, false, true};
    for (long day = 0; day < dayCount; ++day) STTA_ValueListAdd(day, *r.Vals, value, inc, -1);
    TargetSpec buy;
    buy.Typ = 4;
    buy.Rules.push_back(FltrRule{});
    // This rule value is the label the summary prints for the target.
    buy.Rules.back().Val = "buy.html";
    r.Targets.push_back(buy);
    return r;
}

TEST(ResultsSummary, TheLastThirtyDaysAreThirtyOrEveryDayOfAShorterAnalysis) {
    TXT_CrLfInit();
    struct Case {
        long days;
        std::string lastLines;
    } cases[] = {
        {40, "Last 30 days Selected Visits: 30 [30% Average: 1.0/day]" + gCR +
                 "Last 30 days buy.html: 30 [30% Average: 1.0/day]"},
        {22, "Last 22 days Selected Visits: 22 [22% Average: 1.0/day]" + gCR +
                 "Last 22 days buy.html: 22 [22% Average: 1.0/day]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        const std::string whole = std::to_string(c.days);
        // With 40 days only the last 30 are summed, while with 22 days the window shrinks to all
        // 22; either way one visit a day averages 1.0.
        EXPECT_EQ(STTA_ResultsSummaryText(oneVisitADay(c.days)),
                  "Site: Shop" + gCRCR + "Total Visits: 100" + gCR + "Selected Visits: " + whole + " [" + whole + "%]" + gCR +
                      "buy.html: " + whole + " [" + whole + "%]" + gCRCR + std::string(60, '-') + gCRCR + gCR +
                      c.lastLines);
    }
}

// Visits counted at the empty value (item 0) are selected visits of the last 30 days too.
TEST(ResultsSummary, VisitsOfTheEmptyValueCountInTheLastThirtyDays) {
    TXT_CrLfInit();
    const STTA_Results r = oneVisitADay(10, "");
    ASSERT_EQ(r.Vals->Items.at(0), "");
    const std::string text = STTA_ResultsSummaryText(r);
    EXPECT_NE(text.find("Selected Visits: 10 [10%]"), std::string::npos) << text;
    EXPECT_NE(text.find("Last 10 days Selected Visits: 10 [10% Average: 1.0/day]" + gCR +
                        "Last 10 days buy.html: 10 [10% Average: 1.0/day]"),
              std::string::npos)
        << text;
}

// "Dates:" says how many days the analysis covers, each counted whole: the first and the
// last day both belong to it.
TEST(ResultsDescription, DatesCountEveryDayTheAnalysisCovers) {
    TXT_CrLfInit();
    struct Case {
        int y1, m1, d1, y2, m2, d2;
        const char* said;
    } cases[] = {{2026, 3, 1, 2026, 3, 1, "Dates: 1 day" "\r 1 Mar 26 to 1 Mar 26"},
                 {2026, 3, 1, 2026, 3, 2, "Dates: 2 days" "\r 1 Mar 26 to 2 Mar 26"},
                 {2026, 3, 1, 2026, 3, 3, "Dates: 3 days" "\r 1 Mar 26 to 3 Mar 26"},
                 {2025, 12, 1, 2026, 1, 31, "Dates: 62 days" "\r 1 Dec 25 to 31 Jan 26"},
                 {9999, 12, 30, 9999, 12, 31, "Dates: 2 days" "\r 30 Dec 99 to 31 Dec 99"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const double first = core::vbDateSerial(c.y1, c.m1, c.d1), last = core::vbDateSerial(c.y2, c.m2, c.d2);
        STTA_Results r = oneVisitADay(static_cast<long>(last - first) + 1);
        // DayRange is the first and last day serial joined by "|"; 1 Dec 25 to 31 Jan 26 is 31 +
        // 31 = 62 days, both ends counted.
        r.DayRange = std::to_string(static_cast<long>(first)) + "|" + std::to_string(static_cast<long>(last));
        // The description reads the global results, so they are set before the form is shown, and
        // reset with their key after the loop so later tests start empty.
        gResults = r;
        DataForms forms;
        const std::string desc = forms.STTA_IfrmShow()->GetDataDesc();
        EXPECT_NE(desc.find(gCRCR + c.said + gCRCR), std::string::npos) << desc;
    }
    gResults = STTA_Results{};
    gResultsIfrmKey.clear();
}

}  // namespace
