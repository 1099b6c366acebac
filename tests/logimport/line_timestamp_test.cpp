/*
 * Checks how the date and time fields of a log line become date serials and stamps.
 * STTA_LineDateSerial reads day, month number or name and three year forms into a serial
 * comparable with core::vbDateSerial, or 0 when no real date results. STTA_LineTimestamp,
 * STTA_LineDateTimeHold and STTA_LineTimeText add the clock fields, and LineStamps::of packs a
 * serial into a yyyymmddhhmmss integer. Each case fills a LogFields by field constant, calls one
 * function and compares with a value built separately.
 */
#include <gtest/gtest.h>

#include "core/dates.h"
#include "logimport/line_timestamp.h"
#include "logimport/logline_store.h"

namespace {

// One table row: the text of each date field and the expected year, month and day; a year of 0
// makes the loops expect 0, the no-date result.
struct DateCase {
    const char* name;
    const char *day, *month, *monthName, *year1, *year2, *year3;
    int y, m, d;  // 0 0 0: no date
};

LogFields fieldsOf(const DateCase& c) {
    LogFields f;
    f[kFldDay] = c.day;
    f[kFldMonth] = c.month;
    f[kFldMonthName] = c.monthName;
    f[kFldYear1] = c.year1;
    f[kFldYear2] = c.year2;
    f[kFldYear3] = c.year3;
    return f;
}

}  // namespace

TEST(LineDate, FieldsToDateSerial) {
    // The year rules these rows fix: 61 is read as 1961 and 60 as 2060, so the century turns
    // between them; a three-digit year counts from 1900 (105 is 2005); no year gives 2000; the
    // second year form wins over the first. Month names match in any letter case, abbreviated or
    // in full.
    const DateCase cases[] = {
        {"month name, two-digit year", "9", "", "Dec", "", "07", "", 2007, 12, 9},
        {"full name in lower case", "9", "", "december", "", "2007", "", 2007, 12, 9},
        {"upper case abbreviation", "9", "", "DEC", "", "2007", "", 2007, 12, 9},
        {"year 61 is 1961", "1", "1", "", "", "61", "", 1961, 1, 1},
        {"year 60 is 2060", "1", "1", "", "", "60", "", 2060, 1, 1},
        {"year 105 is 2005", "1", "1", "", "", "105", "", 2005, 1, 1},
        {"missing year is 2000", "5", "3", "", "", "", "", 2000, 3, 5},
        {"second year form wins over the first", "1", "1", "", "1999", "2001", "", 2001, 1, 1},
        {"third form when the others are empty", "1", "1", "", "", "", "2003", 2003, 1, 1},
        {"four-digit year as written", "1", "1", "", "", "1900", "", 1900, 1, 1},
        {"29 February of a leap year", "29", "2", "", "", "2024", "", 2024, 2, 29},
        {"blanks around a day", " 9", "", "Dec", "", "2007", "", 2007, 12, 9},
        // Impossible or unreadable dates are no dates, never another day.
        {"month 13", "1", "13", "", "", "2007", "", 0, 0, 0},
        {"day 0", "0", "3", "", "", "2008", "", 0, 0, 0},
        {"day 00 of year 0000", "00", "", "Jan", "", "0000", "", 0, 0, 0},
        {"day 32", "32", "12", "", "", "2007", "", 0, 0, 0},
        {"31 April", "31", "4", "", "", "2007", "", 0, 0, 0},
        {"29 February of a common year", "29", "2", "", "", "2023", "", 0, 0, 0},
        {"day not a number", "xx", "", "Dec", "", "2026", "", 0, 0, 0},
        {"negative day", "-1", "", "Jan", "", "2026", "", 0, 0, 0},
        {"day with letters after it", "9x", "", "Dec", "", "2026", "", 0, 0, 0},
        {"month number not a number", "1", "x1", "", "", "2026", "", 0, 0, 0},
        {"year of eleven digits", "5", "", "Jan", "", "99999999999", "", 0, 0, 0},
        {"year of five digits", "5", "", "Jan", "", "20260", "", 0, 0, 0},
        {"four-digit year before 1900", "5", "", "Jan", "", "1850", "", 0, 0, 0},
        {"year not a number", "5", "", "Jan", "", "20x6", "", 0, 0, 0},
        {"unknown month name gives no date", "9", "", "Dez", "", "2007", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long expected = c.y ? long(core::vbDateSerial(c.y, c.m, c.d)) : 0;
        EXPECT_EQ(STTA_LineDateSerial(fieldsOf(c)), expected);
    }
}

// Lines in a row that differ in one date field only: each gets its own date, and the
// line after it the first date again.
TEST(LineDate, EachDateFieldCountsFromLineToLine) {
    const DateCase first{"9 December 2007", "9", "", "Dec", "", "", "2007", 2007, 12, 9};
    const DateCase cases[] = {
        {"day", "10", "", "Dec", "", "", "2007", 2007, 12, 10},
        {"month number", "9", "11", "Dec", "", "", "2007", 2007, 11, 9},
        {"month name", "9", "", "Nov", "", "", "2007", 2007, 11, 9},
        {"first year form", "9", "", "Dec", "2001", "", "2007", 2001, 12, 9},
        {"second year form", "9", "", "Dec", "", "2002", "2007", 2002, 12, 9},
        {"third year form", "9", "", "Dec", "", "", "2003", 2003, 12, 9},
        {"no date", "9", "", "Dez", "", "", "2007", 0, 0, 0},
    };
    const long firstDate = long(core::vbDateSerial(2007, 12, 9));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading the first line before and after each variant shows that nothing from one call
        // carries into the next: a kept day, month or year would give the variant the first date
        // or the first line the variant's.
        EXPECT_EQ(STTA_LineDateSerial(fieldsOf(first)), firstDate);
        EXPECT_EQ(STTA_LineDateSerial(fieldsOf(c)), c.y ? long(core::vbDateSerial(c.y, c.m, c.d)) : 0);
        EXPECT_EQ(STTA_LineDateSerial(fieldsOf(first)), firstDate);
    }
}

TEST(LineTime, HourMarkerAndRounding) {
    // The marker folds a 12-hour clock into 24 hours: 12 with a morning marker becomes 0, 12 with
    // an afternoon marker stays 12, 1 with P becomes 13, and an hour past 12 is kept. The marker
    // is read in either case, as one letter or with an m, and an empty marker leaves the hour as
    // written.
    struct Case { const char *hour, *minute, *second, *marker; int h, n, s; } cases[] = {
        {"12", "0", "0", "a", 0, 0, 0},   {"12", "0", "0", "p", 12, 0, 0},
        {"1", "0", "0", "P", 13, 0, 0},   {"13", "0", "0", "p", 13, 0, 0},
        {"1", "5", "0", "pm", 13, 5, 0},  {"12", "30", "0", "AM", 0, 30, 0},
        {"10", "0", "1", "", 10, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hour) + " " + c.marker);
        LogFields f;
        f[kFldDay] = "9", f[kFldMonth] = "12", f[kFldYear2] = "2007";
        f[kFldHour] = c.hour, f[kFldMinute] = c.minute, f[kFldSecond] = c.second, f[kFldAmPm] = c.marker;
        double stamp = 0, first = 0;
        STTA_LineTimestamp(f, stamp, first);
        core::DateParts p = core::dateParts(stamp);
        EXPECT_EQ(p.hour * 3600 + p.minute * 60 + p.second, c.h * 3600 + c.n * 60 + c.s);
        EXPECT_EQ(p.day, 9);
    }
}

TEST(LineTime, OnlyAClockTimeOnACalendarDayHolds) {
    // A time holds only when each clock field is digits within range: 24:00:00 holds but one
    // second later does not, 60 minutes or seconds fail, as do signs, letters, slashes, colons and
    // a decimal point. Empty clock fields hold.
    struct Case { const char *day, *hour, *minute, *second; bool holds; } cases[] = {
        {"9", "23", "59", "59", true},   {"9", "24", "00", "00", true},   {"9", "", "", "", true},
        {"9", "24", "00", "01", false},  {"9", "25", "61", "61", false}, {"9", "12", "60", "00", false},
        {"9", "12", "00", "60", false},  {"9", "1000", "00", "00", false}, {"9", "x", "00", "00", false},
        {"9", "1:", "00", "00", false},  {"9", "12", "1/", "00", false},  {"9", "12", "00", "0a", false},
        {"9", "-1", "00", "00", false},  {"9", "12", "3a", "00", false},  {"9", "12", "00", "1.5", false},
        // The last day a date can hold, 31 December 9999: a visit's two hours past the
        // line must still be a date.
        {"31", "21", "59", "59", true},  {"31", "22", "00", "00", false}, {"31", "23", "59", "59", false},
        {"31", "24", "00", "00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + c.hour + ":" + c.minute + ":" + c.second);
        const bool lastDay = std::string(c.day) == "31";
        LogFields f;
        f[kFldDay] = c.day, f[kFldMonthName] = "Dec", f[kFldYear2] = lastDay ? "9999" : "2007";
        f[kFldHour] = c.hour, f[kFldMinute] = c.minute, f[kFldSecond] = c.second;
        // Both members start at -1, so the check below shows that a failing call still writes
        // when.date, as 0.
        LineWhen when{-1, -1};
        EXPECT_EQ(STTA_LineDateTimeHold(f, when), c.holds);
        EXPECT_EQ(when.date,
                  !c.holds ? 0 : long(lastDay ? core::vbDateSerial(9999, 12, 31) : core::vbDateSerial(2007, 12, 9)));
    }
}

TEST(LineTime, StampsOneSecondApartAndMidnightRollsOver) {
    LogFields f;
    f[kFldDay] = "9", f[kFldMonthName] = "Dec", f[kFldYear2] = "2007";
    f[kFldHour] = "10", f[kFldMinute] = "00", f[kFldSecond] = "00";
    double first = 0, a = 0, b = 0;
    STTA_LineTimestamp(f, a, first);
    f[kFldSecond] = "01";
    STTA_LineTimestamp(f, b, first);
    // The first call, made with first at 0, leaves first equal to that line's stamp, and the
    // second call does not change it.
    EXPECT_EQ(first, a);
    // Compared in whole seconds because the two doubles differ by 1/86400 of a day, which floating
    // point does not hold exactly.
    EXPECT_EQ(core::serialSeconds(b) - core::serialSeconds(a), 1);
    // The time text is the fraction of the day to eight places: 10:00:01 is 36001 seconds, and
    // 36001 / 86400 = 0.41667824..., written with no leading zero.
    EXPECT_EQ(STTA_LineTimeText(f), ".41667824");

    // Hour 24 with zero minutes and seconds stamps the next day's midnight, 10 December, and its
    // fraction is written 1.00000000 rather than 0.
    f[kFldHour] = "24", f[kFldSecond] = "00";
    double midnight = 0;
    STTA_LineTimestamp(f, midnight, first);
    EXPECT_EQ(midnight, core::vbDateSerial(2007, 12, 10));
    EXPECT_EQ(STTA_LineTimeText(f), "1.00000000");
}

TEST(LineTime, OneStamperKeepsEachLineOnItsOwnDay) {
    // One object stamps every line of a read: each line must get its own day, after a
    // line of another day, back to an earlier day, or rounded over midnight.
    const double day = core::vbDateSerial(2007, 12, 9);
    // Stamps round to the nearest second: 36001.4 seconds gives 10:00:01, and 0.9999999999 of a
    // day, under half a second short of midnight, gives the next day. Serial 0 is 30 December
    // 1899; for -1.75 the day is -1, 29 December 1899, and 0.75 of a day is 18:00:00.
    const struct { double serial; std::int64_t stamp; } cases[] = {
        {day + 10 / 24.0, 20071209100000},
        {day + 86399 / 86400.0, 20071209235959},
        {day + 1, 20071210000000},
        {day + (36001 + 0.4) / 86400.0, 20071209100001},
        {day + 0.9999999999, 20071210000000},
        {core::vbDateSerial(2008, 2, 29) + 0.5, 20080229120000},
        {-1.25, 18991229060000},  // before the origin the fraction still counts forward
        {-1.75, 18991229180000},
        {0, 18991230000000},
        {2.5, 19000101120000},
    };
    // The rows move forward, then back to an earlier time of the same day, then to other years and
    // before the origin, so whatever the one object keeps between calls meets each kind of jump.
    LineStamps stamps;
    for (const auto& c : cases) EXPECT_EQ(stamps.of(c.serial), c.stamp) << c.serial;
}
