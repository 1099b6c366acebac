// The summary per search engine: rows per engine and per day from what an addition
// changed per day, visitors added and visitors taken back or moved told apart.
#include "logimport/engine_summary.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

struct Tally {
    core::StrArray keys;
    core::LngArray counts;
    explicit Tally(const std::vector<std::pair<std::string, long>>& items) {
        keys.redim(0, 0);
        counts.redim(0, 0);
        for (const auto& [key, n] : items) {
            keys.append(key);
            counts.append(n);
        }
    }
};

TEST(EngineSummary, AddedAndTakenBackAreToldApartAndADayLeftAsItWasIsNoRow) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, long>> days;
        Rows summary;
        Rows detail;  // of the first engine
    } cases[] = {
        {"added only",
         {{"20240301|Finder", 3}, {"20240303|Finder", 1}, {"20240302|Seeker", 4}},
         {"Finder\t2 days: 2024-03-01 to 2024-03-03\t4\t\t2.0\t50.0 %", "Seeker\t1 day: 2024-03-02\t4\t\t4.0\t50.0 %"},
         {"Finder\t2024-03-01\t3\t\t+50 %", "Finder\t2024-03-03\t1\t\t-50 %"}},
        {"a visit moved to the day before",
         {{"20261209|GOOGLE", 1}, {"20261210|GOOGLE", -1}},
         {"GOOGLE\t2 days: 2026-12-09 to 2026-12-10\t1\t1\t0.5\t100.0 %"},
         {"GOOGLE\t2026-12-09\t1\t\t0 %", "GOOGLE\t2026-12-10\t\t1\t"}},
        {"a day that came to nothing",
         {{"20240301|Finder", 0}, {"20240302|Finder", 2}, {"20240302|Seeker", 0}},
         {"Finder\t1 day: 2024-03-02\t2\t\t2.0\t100.0 %"},
         {"Finder\t2024-03-02\t2\t\t0 %"}},
        // The average is over every day the row counts, not only the days that gained.
        {"added on one of three days",
         {{"20240301|Finder", 6}, {"20240302|Finder", -1}, {"20240303|Finder", -2}},
         {"Finder\t3 days: 2024-03-01 to 2024-03-03\t6\t3\t2.0\t100.0 %"},
         {"Finder\t2024-03-01\t6\t\t0 %", "Finder\t2024-03-02\t\t1\t", "Finder\t2024-03-03\t\t2\t"}},
        {"taken back only",
         {{"20240301|Finder", -3}, {"20240302|Finder", -1}},
         {"Finder\t2 days: 2024-03-01 to 2024-03-02\t\t4\t\t"},
         {"Finder\t2024-03-01\t\t3\t", "Finder\t2024-03-02\t\t1\t"}},
        {"nothing changed", {{"20240301|Finder", 0}}, {}, {}},
        {"no days", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tally t(c.days);
        EXPECT_EQ(logimport::seSummaryRows(t.keys, t.counts), c.summary);
        const Rows engines = logimport::seEngines(t.keys, t.counts);
        EXPECT_EQ(engines.size(), c.summary.size());  // the row chosen names its engine
        if (engines.empty()) continue;
        double average = -1;
        EXPECT_EQ(logimport::seDetailRows(t.keys, t.counts, engines.front(), average), c.detail);
    }
}

TEST(EngineSummary, DeviationFromTheAverageOfTheDaysWithVisitorsAdded) {
    Tally t({{"20240301|Finder", 2}, {"20240302|Finder", 4}, {"20240303|Finder", 6}, {"20240304|Finder", -5},
             {"20240301|Other", 9}});
    double average = 0;
    EXPECT_EQ(logimport::seDetailRows(t.keys, t.counts, "Finder", average),
              (Rows{"Finder\t2024-03-01\t2\t\t-50 %", "Finder\t2024-03-02\t4\t\t0 %", "Finder\t2024-03-03\t6\t\t+50 %",
                    "Finder\t2024-03-04\t\t5\t"}));
    EXPECT_EQ(average, 4);
}

TEST(EngineSummary, SortingGroupsEnginesWithTheirDaysAscendingAndKeepsCounts) {
    Tally t({{"20240302|Seeker", 1}, {"20240303|Finder", 2}, {"20240304|Finder", 0}, {"20240301|Seeker", 3},
             {"20240301|Finder", 4}, {"20240305|Other", 0}});
    logimport::seDayKeysSort(t.keys, t.counts);
    EXPECT_EQ(t.keys.ubound(), 4);  // a day the addition left as it was goes
    EXPECT_EQ(t.counts.ubound(), 4);
    const Rows keys{t.keys[1], t.keys[2], t.keys[3], t.keys[4]};
    EXPECT_EQ(keys, (Rows{"20240301|Finder", "20240303|Finder", "20240301|Seeker", "20240302|Seeker"}));
    EXPECT_EQ((std::vector<long>{t.counts[1], t.counts[2], t.counts[3], t.counts[4]}),
              (std::vector<long>{4, 2, 3, 1}));
    EXPECT_EQ(logimport::seEngines(t.keys, t.counts), (Rows{"Finder", "Seeker"}));
}

}  // namespace
