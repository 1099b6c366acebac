/*
 * Tests the date helpers that work on serial day numbers: the whole part counts days from 30
 * December 1899 and the fraction is the time of day. Serials are built from parts with roll-over,
 * split back into parts, and read from stored or typed texts. The report helpers built on them are
 * checked next: whole-day extraction, choice of the earlier date, range overlap, year and month
 * ranges, and elapsed and duration texts. Tests that read today's date run under DatesOnClock, so
 * their results do not depend on the real time. Failures are checked by the error number that
 * errorOf reports.
 */
#include <gtest/gtest.h>

#include "core/dates.h"
#include "platform/sys/clock.h"
#include "platform/sys/rt_error.h"
#include "tests/support/error_number.h"

using testsupport::errorOf;

namespace {

using core::DateTime;
using core::Variant;

// Adds the day serial and the time fraction, so at(2003, 1, 5, 12) is 37626 + 0.5 = 37626.5, the
// same value the text "2003-01-05 12:00" reads as.
double at(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return core::vbDateSerial(y, m, d) + core::vbTimeSerial(h, n, s);
}

// Runs each test on a clock that shows the date the test sets.
class DatesOnClock : public ::testing::Test {
protected:
    void today(double serial) { clock_.setDateTimeSerial(serial); }
    sys::ManualClock clock_;
    // Must stay declared after clock_. Members are built in declaration order and destroyed in
    // reverse, so the clock exists before it is handed over and outlives the handover.
    sys::ScopedClock clockInstalled_{clock_};
};

TEST(DateSerial, KnownDaysAndRollOver) {
    // Day 1 is 31 December 1899, so 1 January to 28 February 1900 are days 2 to 60 and 1 March is
    // 61.
    EXPECT_EQ(core::vbDateSerial(1899, 12, 30), 0);
    EXPECT_EQ(core::vbDateSerial(1900, 3, 1), 61);  // no 29 February 1900
    EXPECT_EQ(core::vbDateSerial(2000, 1, 1), 36526);
    EXPECT_EQ(core::vbDateSerial(2004, 1, 14), 38000);

    // Takes the raw year, month and day given to vbDateSerial and the parts expected after
    // normalising. Each case round-trips through dateParts.
    struct Case {
        const char* name;
        int y, m, d;
        int year, month, day;
    };
    for (const Case& c : {
             // Out-of-range months and days roll into neighbouring months and years: month 0 is
             // December of the year before, and day 0 is the last day of the month before. Years 0
             // to 29 mean 2000 to 2029 and 30 to 99 mean the 1900s. That mapping comes before the
             // roll-over, so year 99, month 13 becomes 1999 plus one month, 1 January 2000.
             Case{"month 13", 2003, 13, 1, 2004, 1, 1},
             Case{"month 0", 2003, 0, 1, 2002, 12, 1},
             Case{"month -13", 2003, -13, 1, 2001, 11, 1},
             Case{"day 0 in a leap year", 2004, 3, 0, 2004, 2, 29},
             Case{"day 0 in a common year", 2003, 3, 0, 2003, 2, 28},
             Case{"day 0 of January", 2003, 1, 0, 2002, 12, 31},
             Case{"day 32 of December", 2003, 12, 32, 2004, 1, 1},
             Case{"29 February of a common year", 2003, 2, 29, 2003, 3, 1},
             Case{"29 February 2000", 2000, 2, 29, 2000, 2, 29},
             Case{"29 February 1900", 1900, 2, 29, 1900, 3, 1},
             Case{"day 366", 2004, 1, 366, 2004, 12, 31},
             Case{"two-digit year 29", 29, 1, 1, 2029, 1, 1},
             Case{"two-digit year 30", 30, 1, 1, 1930, 1, 1},
             Case{"two-digit year 99 into 2000", 99, 13, 1, 2000, 1, 1},
         }) {
        SCOPED_TRACE(c.name);
        double serial = core::vbDateSerial(c.y, c.m, c.d);
        core::DateParts p = core::dateParts(serial);
        EXPECT_EQ(p.year, c.year);
        EXPECT_EQ(p.month, c.month);
        EXPECT_EQ(p.day, c.day);
    }
    // Year 100, day 0 would fall on 31 December 99, and that fails too. The range check is made
    // after the roll-over, and 99 is not read again as a two-digit year. A month count of 40000
    // fails with a different number.
    EXPECT_EQ(errorOf([] { core::vbDateSerial(10000, 1, 1); }), 5);
    EXPECT_EQ(errorOf([] { core::vbDateSerial(100, 1, 0); }), 5);
    EXPECT_EQ(errorOf([] { core::vbDateSerial(2003, 40000, 1); }), 6);
}

TEST(DateSerial, TimesRollOverAndRoundToTheSecond) {
    // One day is 1.0, so 24 hours make exactly one day, 90 minutes make 1.5/24 and one second is
    // 1/86400.
    EXPECT_EQ(core::vbTimeSerial(24, 0, 0), 1.0);
    EXPECT_DOUBLE_EQ(core::vbTimeSerial(0, 90, 0), 1.5 / 24);
    EXPECT_NEAR(core::vbTimeSerial(10, 0, 1) - core::vbTimeSerial(10, 0, 0), 1.0 / 86400, 1e-12);

    struct Case {
        const char* name;
        double serial;
        core::DateParts expected;
    };
    for (const Case& c : {
             // Parts are rounded to the nearest second, so 60 seconds carry through to the next
             // year and 1e-9 before midnight becomes midnight. A negative serial's whole part
             // counts days back, and the size of its fraction is the time. So -1.25 is 29 December
             // at 06:00, not 18:00.
             Case{"afternoon", at(2003, 1, 5, 14, 7, 9), {2003, 1, 5, 14, 7, 9}},
             Case{"seconds past 59 carry", at(2003, 12, 31, 23, 59, 60), {2004, 1, 1, 0, 0, 0}},
             Case{"a hair before midnight rounds up", 37627 - 1e-9, {2003, 1, 6, 0, 0, 0}},
             Case{"before the epoch keeps its time", -1.25, {1899, 12, 29, 6, 0, 0}},
             Case{"an hour before the epoch", core::vbTimeSerial(-1, 0, 0), {1899, 12, 29, 23, 0, 0}},
         }) {
        SCOPED_TRACE(c.name);
        core::DateParts p = core::dateParts(c.serial);
        EXPECT_EQ(std::tie(p.year, p.month, p.day, p.hour, p.minute, p.second),
                  std::tie(c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                           c.expected.minute, c.expected.second));
    }
    // Weekdays run from 1 on Sunday, so serial 0, a Saturday, gives 7. A serial of 3e6 lies past
    // the calendar and fails.
    EXPECT_EQ(core::vbWeekday(at(2003, 1, 5, 23)), 1);  // a Sunday
    EXPECT_EQ(core::vbWeekday(0), 7);
    EXPECT_EQ(core::dayOfYear(at(2004, 12, 31)), 366);
    EXPECT_EQ(errorOf([] { core::dateParts(3e6); }), 5);
}

TEST(DateText, ReadsStoredAndTypedDates) {
    struct Case {
        const char* text;
        double expected;
    };
    // Accepts year-first texts and day-first texts (5/1/2003 is 5 January), two-digit years, bare
    // serials, time-only texts (06:00 is 0.25), and month names written in full or as three
    // letters, in any case.
    for (const Case& c : {
             Case{"2003-01-05", 37626},
             Case{" 2003-1-5 ", 37626},
             Case{"5/1/2003", 37626},
             Case{"05/01/03", 37626},
             Case{"2004-02-29", 38046},
             Case{"37626", 37626},
             Case{"37626.5", 37626.5},
             Case{"2003-01-05 12:00", 37626.5},
             Case{"5/1/2003 18:00:00", 37626.75},
             Case{"06:00", 0.25},
             Case{"1/Dec/2000", 36861},
             Case{"9/december/07", 39425},
             Case{"01 Dec 2000", 36861},
             Case{"1 dec 2000 06:00", 36861.25},
         }) {
        SCOPED_TRACE(c.text);
        auto serial = core::parseDateText(c.text);
        ASSERT_TRUE(serial.has_value());
        EXPECT_DOUBLE_EQ(*serial, c.expected);
    }
    // Rejects impossible days such as 29 February 2003 and 31 April, trailing text, hours past 24
    // or minutes past 59, a day and month without a year, exponent forms, cut-short month names
    // and numbers too large to read.
    for (const char* bad : {"", "abc", "2003-02-29", "31/4/2003", "2003-13-01", "2003-01-05x",
                            "25:00", "12:60", "1/2", "9e9", "1/Decem/2000", "01 Dex 2000", "31 Apr 2000",
                            "3e913", "1e99999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(core::parseDateText(bad).has_value());
    }
}

TEST_F(DatesOnClock, NowDateAndTimeComeFromTheClock) {
    // The clock first shows 14:07:09. Advancing it by ten hours, counted in seconds, moves it to
    // 00:07:09 on the next day, so the date steps to 37627 while the minute stays 7.
    today(at(2003, 1, 5, 14, 7, 9));
    EXPECT_EQ(core::vbDate(), 37626);
    EXPECT_DOUBLE_EQ(core::vbTime(), core::vbTimeSerial(14, 7, 9));
    clock_.advance(10 * 3600);
    EXPECT_EQ(core::vbDate(), 37627);
    EXPECT_EQ(core::vbHour(core::vbNow()), 0);
    EXPECT_EQ(core::vbMinute(core::vbNow()), 7);
}

TEST(DateFromParts, WholeDayOrZero) {
    struct Case {
        const char* name;
        Variant value;
        long expected;
    };
    // The whole part is cut toward zero, so -1.25 gives -1 and not -2. Texts that hold no date,
    // empty values and serials past the calendar all give 0 instead of failing.
    for (const Case& c : {
             Case{"date with time", DateTime{at(2003, 1, 5, 23, 59, 59)}, 37626},
             Case{"double", 37626.99, 37626},
             Case{"stored text", std::string("2003-01-05"), 37626},
             Case{"typed text", std::string("5/1/2003 10:00"), 37626},
             Case{"before the epoch", DateTime{-1.25}, -1},
             Case{"text that is no date", std::string("abc"), 0},
             Case{"empty text", std::string(), 0},
             Case{"empty value", Variant{}, 0},
             Case{"beyond the calendar", 1e9, 0},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TXT_DateFromParts(c.value), c.expected);
    }
}

TEST(TimeShort, DropsDateAndSeconds) {
    // Seconds are cut, not rounded: 10:59:50 becomes 10:59, not 11:00. The date part is dropped as
    // well.
    Variant t = TXT_TimeShort(DateTime{at(2003, 1, 5, 10, 59, 50)});
    ASSERT_TRUE(std::holds_alternative<DateTime>(t));
    EXPECT_DOUBLE_EQ(std::get<DateTime>(t).serial, core::vbTimeSerial(10, 59, 0));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(TXT_TimeShort(std::string("abc"))));
}

// Returns the earlier of two values as a serial, comparing whole days only. On the same day a wins
// and keeps its own time. A side that is no date is skipped, and when neither side is a date the
// result is 0 and isFirst is false.
TEST(MaxDate, GivesTheEarlierAndIgnoresNonDates) {
    const double early = at(2003, 3, 1, 12), late = at(2003, 3, 9, 8);
    struct Case {
        const char* name;
        Variant a, b;
        double expected;
        bool isFirst;
    };
    for (const Case& c : {
             Case{"a earlier keeps its time", DateTime{early}, DateTime{late}, early, true},
             Case{"b earlier", DateTime{late}, DateTime{early}, early, false},
             Case{"same day takes a", DateTime{at(2003, 3, 1, 23)}, DateTime{early}, at(2003, 3, 1, 23), true},
             Case{"a no date", std::string("abc"), DateTime{late}, late, false},
             Case{"b no date", DateTime{late}, std::string(""), late, true},
             Case{"date texts", std::string("2003-03-09"), std::string("1/3/2003"), 37681, false},
             Case{"neither a date", std::string("x"), std::string("y"), 0, false},
         }) {
        SCOPED_TRACE(c.name);
        // Starts isFirst at the opposite of the expected value, so each case proves the call
        // writes it.
        bool isFirst = !c.isFirst;
        EXPECT_DOUBLE_EQ(MINMAX_MaxDate(c.a, c.b, isFirst), c.expected);
        EXPECT_EQ(isFirst, c.isFirst);
    }
}

// Both ranges include their end days, so sharing 10 March counts as an overlap while 9 and 10
// March only touch. Ends may come in either order.
TEST(DateRangesOverlap, SharedDaysOverlapInEitherOrder) {
    const Variant m1 = DateTime{37681}, m9 = DateTime{37689}, m10 = DateTime{37690},
                  m20 = DateTime{37700};
    struct Case {
        const char* name;
        Variant s1, e1, s2, e2;
        bool expected;
    };
    for (const Case& c : {
             Case{"one shared day", m1, m10, m10, m20, true},
             Case{"adjacent days", m1, m9, m10, m20, false},
             Case{"second range first", m10, m20, m1, m10, true},
             Case{"second range first, apart", m10, m20, m1, m9, false},
             Case{"reversed ends, shared day", m10, m1, m20, m10, true},
             Case{"reversed ends, apart", m9, m1, m20, m10, false},
             Case{"one inside the other", m1, m20, m9, m10, true},
             Case{"typed texts", std::string("1/3/2003"), std::string("2003-03-10"),
                  std::string("10/3/2003"), std::string("20/3/2003"), true},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TXT_DateRangesOverlap(c.s1, c.e1, c.s2, c.e2), c.expected);
    }
}

TEST_F(DatesOnClock, YearMonthRangeAcrossYearEndsAndLeapYears) {
    struct Case {
        const char* name;
        double today;
        double expected[8];
    };
    // The eight outputs are this year's first and last day, this month's, last year's and last
    // month's. In January, last month is December of the year before. Leap Februaries end on the
    // 29th, and today's time of day never shifts a result.
    const Case cases[] = {
        {"15 January",
         at(2003, 1, 15, 9),
         {at(2003, 1, 1), at(2003, 12, 31), at(2003, 1, 1), at(2003, 1, 31), at(2002, 1, 1),
          at(2002, 12, 31), at(2002, 12, 1), at(2002, 12, 31)}},
        {"leap February",
         at(2004, 2, 10),
         {at(2004, 1, 1), at(2004, 12, 31), at(2004, 2, 1), at(2004, 2, 29), at(2003, 1, 1),
          at(2003, 12, 31), at(2004, 1, 1), at(2004, 1, 31)}},
        {"leap March",
         at(2004, 3, 31, 23, 59, 59),
         {at(2004, 1, 1), at(2004, 12, 31), at(2004, 3, 1), at(2004, 3, 31), at(2003, 1, 1),
          at(2003, 12, 31), at(2004, 2, 1), at(2004, 2, 29)}},
        {"December",
         at(2003, 12, 1),
         {at(2003, 1, 1), at(2003, 12, 31), at(2003, 12, 1), at(2003, 12, 31), at(2002, 1, 1),
          at(2002, 12, 31), at(2003, 11, 1), at(2003, 11, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        today(c.today);
        long r[8];
        TXT_YearMonthRange(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(r[k], long(c.expected[k])) << "out value " << k + 1;
    }
}

// Counts the unit boundaries crossed between the two times, not the time that passed. For example,
// 10:59:50 to 11:00:10 crosses one minute mark and gives "1 minute", and 22:00 to 02:00 crosses
// midnight and gives "1 day". The largest unit with a non-zero count is used.
TEST(ElapsedText, CountsUnitBoundaries) {
    struct Case {
        const char* name;
        double t1, t2;
        const char* expected;
    };
    for (const Case& c : {
             Case{"forty seconds", at(2003, 1, 5, 10), at(2003, 1, 5, 10, 0, 40), "less than one minute"},
             Case{"a minute boundary", at(2003, 1, 5, 10, 59, 50), at(2003, 1, 5, 11, 0, 10), "1 minute"},
             Case{"minutes", at(2003, 1, 5, 10), at(2003, 1, 5, 10, 59, 59), "59 minutes"},
             Case{"an hour", at(2003, 1, 5, 10), at(2003, 1, 5, 11), "1 hour"},
             Case{"hours in either order", at(2003, 1, 5, 22), at(2003, 1, 5, 10, 30), "11 hours"},
             Case{"a day boundary", at(2003, 1, 5, 22), at(2003, 1, 6, 2), "1 day"},
             Case{"across a year end", at(2003, 12, 30, 12), at(2004, 1, 1, 1), "2 days"},
             Case{"same time", at(2003, 1, 5, 10), at(2003, 1, 5, 10), "less than one minute"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TXT_ElapsedText(c.t1, c.t2), c.expected);
    }
}

// A run's time is the time that passed, whatever the clock read at either end.
TEST(DurationText, CountsWholeUnitsOfTheTimePassed) {
    const double s = 1.0 / 86400;
    struct Case {
        const char* name;
        double t1, t2;
        const char* expected;
    };
    for (const Case& c : {
             // Only whole units of the time that passed count, so 20 seconds across an hour and
             // 10:00:30 to 11:00:29 (59 minutes 59 seconds) both round down. Instants 0.41 seconds
             // apart that straddle a second mark still stay under a minute.
             Case{"under a second across a minute", at(2003, 1, 5, 10, 59, 59) + 0.3 * s, at(2003, 1, 5, 10, 59, 59) + 0.71 * s,
                  "less than one minute"},
             Case{"seconds across an hour", at(2003, 1, 5, 10, 59, 50), at(2003, 1, 5, 11, 0, 10), "less than one minute"},
             Case{"a minute", at(2003, 1, 5, 10), at(2003, 1, 5, 10, 1), "1 minute"},
             Case{"59 minutes", at(2003, 1, 5, 10, 0, 30), at(2003, 1, 5, 11, 0, 29), "59 minutes"},
             Case{"hours", at(2003, 1, 5, 10), at(2003, 1, 5, 12, 30), "2 hours"},
             Case{"seconds across midnight", at(2003, 1, 5, 23, 59, 59), at(2003, 1, 6), "less than one minute"},
             Case{"a day", at(2003, 1, 5, 10), at(2003, 1, 6, 10), "1 day"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TXT_DurationText(c.t1, c.t2), c.expected);
    }
}

TEST(ElapsedText, WordsSecondsAndDirection) {
    const double t = at(2003, 1, 5, 10);
    // t1 later than t2 gives "after" and earlier gives "before". A unit word takes an "s" for
    // counts above one, as "Tags" shows. A "before|after" style pair replaces the default
    // direction words, with its first item used for before.
    EXPECT_EQ(TXT_ElapsedText(t + 3 / 24.0, t, "day", "hour", "minute", "now", true), "3 hours after");
    EXPECT_EQ(TXT_ElapsedText(t, t + 1, "day", "hour", "minute", "now", true), "1 day before");
    EXPECT_EQ(TXT_ElapsedText(t, t + 2, "Tag", "h", "m", "now", true, "vor|nach"), "2 Tags vor");
    const double s = 1.0 / 86400;
    // Passing a word for seconds makes spans under a minute count seconds. Equal times give the
    // zero text, here "now".
    EXPECT_EQ(TXT_ElapsedText(t, t + 40 * s, "d", "h", "m", "now", false, "", "second"), "40 seconds");
    EXPECT_EQ(TXT_ElapsedText(t, t + s, "d", "h", "m", "now", false, "", "second"), "1 second");
    EXPECT_EQ(TXT_ElapsedText(t, t, "d", "h", "m", "now", false, "", "second"), "now");
}

}  // namespace
