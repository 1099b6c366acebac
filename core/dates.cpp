/*
 * Converts between date serials and calendar parts, reads date texts, and builds the program's
 * date helpers on those conversions. Calendar arithmetic counts days from 1 January 1970 with
 * floor division, shifted into serial days by kUnixEpochSerial. serialSeconds turns a serial into
 * one linear count of seconds, which dateParts, vbWeekday, dayOfYear and the elapsed texts split
 * back with floorDiv. parseDateText moves a Scanner cursor over the text, trying a date, then a
 * time, then the whole text as a number. toDateSerial sends each Variant kind to a serial and
 * rejects serials outside isDateSerial.
 */
#include "core/dates.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "platform/sys/ascii.h"
#include "platform/sys/clock.h"
#include "platform/sys/rt_error.h"

namespace core {
namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long kUnixEpochSerial = 25569;  // 1 January 1970

// C++ division truncates toward zero, so one is subtracted when the remainder is non-zero and the
// signs differ. Example: floorDiv(-1, 12) is 0 - 1 = -1.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1 January 1970 of a proleptic Gregorian date, and back.
long long daysFromCivil(long long y, long long m, long long d) {
    // January and February count as the last months of the previous year, so a leap day ends the
    // shifted year; an era is a 400-year cycle of 146097 days.
    y -= m <= 2;
    long long era = floorDiv(y, 400);
    long long yoe = y - era * 400;
    // Days before month m in a year starting in March: m = 3 gives 0, m = 4 gives (153 + 2) / 5 =
    // 31.
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves the count from 1 March of year 0 to 1 January 1970.
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    long long era = floorDiv(z, 146097);
    long long doe = z - era * 146097;
    // The divisions remove the leap days of the era, so each year of the era spans 365 days before
    // the division.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 belong to the next civil year, because the shifted year begins in March.
    year = int(yoe + era * 400 + (month <= 2));
}

long long serialDay(long long y, long long m, long long d) { return daysFromCivil(y, m, d) + kUnixEpochSerial; }

// A serial from a calendar day and a second of that day. Days before 30 December 1899
// carry their time as a negative fraction, as the platform's dates do.
double encode(long long day, long long secondOfDay) {
    // Example: day 2 at 06:00 gives 2.25, day -1 at 06:00 gives -1.25.
    double time = double(secondOfDay) / kSecondsPerDay;
    return day >= 0 ? double(day) + time : double(day) - time;
}

void checkInteger(long v, const char* source) {
    // The range of a 16-bit VB Integer.
    if (v < -32768 || v > 32767) sys::raise(sys::kErrOverflow, source);
}

int daysInMonth(int year, int month) {
    // December is measured against January of the next year; February 2024 gives 29.
    return int(serialDay(year + (month == 12), month % 12 + 1, 1) - serialDay(year, month, 1));
}

// A small cursor over the date texts the reader accepts.
struct Scanner {
    std::string_view s;
    size_t i = 0;
    // Reads at most maxDigits digits: with 4, "20260301" yields 2026 and stops before "0301". With
    // no digit, it returns false and does not move.
    bool number(int& value, size_t maxDigits) {
        size_t start = i;
        value = 0;
        while (i < s.size() && i - start < maxDigits && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
        return i > start;
    }
    bool monthName(int& month) {
        size_t start = i;
        while (i < s.size() && sys::isAsciiLetter(s[i])) ++i;
        month = monthFromName(s.substr(start, i - start));
        // An unknown word rewinds the cursor so the caller can try another form.
        if (month == 0) i = start;
        return month != 0;
    }
    bool literal(char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    }
    void blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    bool atEnd() const { return i == s.size(); }
};

// "hh:nn" or "hh:nn:ss" as a second of the day.
bool readTime(Scanner& in, long long& second) {
    int h = 0, n = 0, sec = 0;
    if (!in.number(h, 2) || !in.literal(':') || !in.number(n, 2)) return false;
    // Seconds are optional, but "12:30:" fails because the colon was consumed with no digits after
    // it.
    if (in.literal(':') && !in.number(sec, 2)) return false;
    // 24:00 and 12:60 are rejected; 23:59:59 is the latest time.
    if (h > 23 || n > 59 || sec > 59) return false;
    second = h * 3600LL + n * 60LL + sec;
    return true;
}

// "yyyy-mm-dd" or "d/m/yyyy" as a calendar day.
bool readDate(Scanner& in, long long& day) {
    int a = 0, b = 0, c = 0;
    size_t start = in.i;
    if (!in.number(a, 4)) return false;
    int year, month, dayOfMonth;
    if (in.literal('-')) {
        if (!in.number(b, 2) || !in.literal('-') || !in.number(c, 2)) return false;
        year = a, month = b, dayOfMonth = c;
    } else if (in.i - start <= 2 && in.literal('/')) {
        // The month may be a number or a name: "1/12/2000" or "1/Dec/2000".
        if (!(in.number(b, 2) || in.monthName(b)) || !in.literal('/') || !in.number(c, 4)) return false;
        year = c, month = b, dayOfMonth = a;
    } else if (in.i - start <= 2 && in.literal(' ') && in.monthName(b)) {
        // "01 Mar 2026", as the analysis writes its days
        if (!in.literal(' ') || !in.number(c, 4)) return false;
        year = c, month = b, dayOfMonth = a;
    } else {
        return false;
    }
    // Two-digit years: 0 to 29 become 2000 to 2029, 30 to 99 become 1930 to 1999, so "1/3/26" is
    // 2026 and "1/3/85" is 1985.
    if (year < 100) year += year < 30 ? 2000 : 1900;
    // daysInMonth rejects dates such as 31 April and 29 February of a common year.
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > daysInMonth(year, month)) return false;
    day = serialDay(year, month, dayOfMonth);
    return true;
}

}  // namespace

int monthFromName(std::string_view word) {
    if (word.size() < 3) return 0;
    for (int k = 0; k < 12; ++k) {
        std::string_view name = kMonthNames[k];
        // A 3-letter word matches the first three letters of any name; a longer word must be the
        // whole name, so "Sept" gives 0.
        if (word.size() != 3 && word.size() != name.size()) continue;
        bool same = true;
        // OR with 0x20 folds ASCII capitals to lower case.
        for (size_t c = 0; c < word.size() && same; ++c) same = (word[c] | 0x20) == (name[c] | 0x20);
        if (same) return k + 1;
    }
    return 0;
}

double vbDateSerial(long year, long month, long day) {
    checkInteger(year, "DateSerial");
    checkInteger(month, "DateSerial");
    checkInteger(day, "DateSerial");
    // The year window applies to the argument before months roll, so DateSerial(99, 13, 1) becomes
    // month 13 of 1999, that is January 2000.
    if (year >= 0 && year <= 29) year += 2000;
    else if (year >= 30 && year <= 99) year += 1900;
    // Month 13 gives y + 1 and month 1; month 0 gives floorDiv(-1, 12) = -1, so y - 1 and month -1
    // + 12 + 1 = 12.
    long long y = year + floorDiv(month - 1, 12);
    long long m = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
    // The year is checked after months roll and before days are added; day overflow is caught by
    // isDateSerial below. Day 0 lands on the last day of the month before.
    if (y < 100 || y > 9999) sys::raise(5, "DateSerial");
    double serial = double(serialDay(y, m, 1) + day - 1);
    if (!isDateSerial(serial)) sys::raise(5, "DateSerial");
    return serial;
}

double vbTimeSerial(long hour, long minute, long second) {
    checkInteger(hour, "TimeSerial");
    checkInteger(minute, "TimeSerial");
    checkInteger(second, "TimeSerial");
    // The total seconds roll over days: TimeSerial(25, 0, 0) gives 90000 seconds, day 1 and second
    // 3600, so 1 + 1/24.
    long long total = hour * 3600LL + minute * 60LL + second;
    long long day = floorDiv(total, kSecondsPerDay);
    return encode(day, total - day * kSecondsPerDay);
}

long long serialSeconds(double serial) {
    if (!isDateSerial(serial)) sys::raise(5, "Date");
    double day = std::trunc(serial);
    // The magnitude of the fraction is the time of day for either sign, so -1.25 becomes -86400 +
    // 21600 = -64800, which floorDiv splits back into day -1 at 06:00. A time of 23:59:59.6 rounds
    // to 86400, the next day.
    return static_cast<long long>(day) * kSecondsPerDay + std::llround(std::fabs(serial - day) * kSecondsPerDay);
}

DateParts dateParts(double serial) {
    long long total = serialSeconds(serial);
    // floorDiv keeps negative totals on their own day.
    long long day = floorDiv(total, kSecondsPerDay);
    long long second = total - day * kSecondsPerDay;
    DateParts p{};
    // Serial days become days since 1970 for civilFromDays.
    civilFromDays(day - kUnixEpochSerial, p.year, p.month, p.day);
    p.hour = int(second / 3600);
    p.minute = int(second / 60 % 60);
    p.second = int(second % 60);
    return p;
}

int vbYear(double serial) { return dateParts(serial).year; }
int vbMonth(double serial) { return dateParts(serial).month; }
int vbDay(double serial) { return dateParts(serial).day; }
int vbHour(double serial) { return dateParts(serial).hour; }
int vbMinute(double serial) { return dateParts(serial).minute; }
int vbSecond(double serial) { return dateParts(serial).second; }

int vbWeekday(double serial) {
    long long day = floorDiv(serialSeconds(serial), kSecondsPerDay);
    // Serial 1 gives (1 + 13) % 7 + 1 = 1, a Sunday.
    return int((day % 7 + 7 + 6) % 7) + 1;  // serial 0 was a Saturday
}

int dayOfYear(double serial) {
    long long day = floorDiv(serialSeconds(serial), kSecondsPerDay);
    // 1 January gives 1.
    return int(day - serialDay(vbYear(serial), 1, 1)) + 1;
}

double vbNow() { return sys::clock().dateTimeSerial(); }

double vbDate() {
    // Flooring the seconds to whole days drops the time.
    long long day = floorDiv(serialSeconds(vbNow()), kSecondsPerDay);
    return double(day);
}

double vbTime() {
    long long total = serialSeconds(vbNow());
    // Day 0 leaves only the fraction of the time of day.
    return encode(0, total - floorDiv(total, kSecondsPerDay) * kSecondsPerDay);
}

std::optional<double> parseDateText(std::string_view text) {
    Scanner in{text};
    in.blanks();
    long long day = 0, second = 0;
    size_t start = in.i;
    bool hasDate = readDate(in, day);
    // A failed date rewinds, so "12:30" can be read as a time after readDate consumed "12".
    if (!hasDate) in.i = start;
    if (hasDate) in.blanks();
    // A date with nothing after it reads no time.
    bool hasTime = !in.atEnd() && readTime(in, second);
    in.blanks();
    // Only a fully consumed text counts; blanks may come before, between and after.
    if (in.atEnd() && (hasDate || hasTime)) {
        double serial = encode(day, second);
        if (isDateSerial(serial)) return serial;
        return std::nullopt;
    }
    double number = 0;
    // Otherwise the whole text is read as a number, which must lie in the serial range.
    if (parseNumber(text, number) && isDateSerial(number)) return number;
    return std::nullopt;
}

std::optional<double> toDateSerial(const Variant& value) {
    double serial = 0;
    // True becomes -1, as in VB.
    if (auto b = std::get_if<bool>(&value)) serial = *b ? -1 : 0;
    else if (auto l = std::get_if<long>(&value)) serial = double(*l);
    else if (auto d = std::get_if<double>(&value)) serial = *d;
    else if (auto dt = std::get_if<DateTime>(&value)) serial = dt->serial;
    else if (auto s = std::get_if<std::string>(&value)) return parseDateText(*s);
    else return std::nullopt;
    // Numbers outside the serial range give nothing.
    if (!isDateSerial(serial)) return std::nullopt;
    return serial;
}

}  // namespace core

namespace {

// A value that is not a date reads as 0.
double serialOrZero(const core::Variant& value) { return core::toDateSerial(value).value_or(0); }

std::string countPhrase(long long n, std::string_view word) {
    // Only counts above 1 take the plural: "1 day", "2 days".
    return std::to_string(n) + " " + std::string(word) + (n > 1 ? "s" : "");
}

}  // namespace

long TXT_DateFromParts(const core::Variant& value) {
    auto serial = core::toDateSerial(value);
    if (!serial) return 0;
    try {
        // The time is rounded to the second and negative serials floor to the earlier day, so
        // -1.25 gives -1.
        core::DateParts p = core::dateParts(*serial);
        return static_cast<long>(core::vbDateSerial(p.year, p.month, p.day));
    } catch (const sys::RtError&) {
        return 0;  // the last second of 9999 rounds past the calendar
    }
}

core::Variant TXT_TimeShort(const core::Variant& value) {
    auto serial = core::toDateSerial(value);
    if (!serial) return {};
    try {
        core::DateParts p = core::dateParts(*serial);
        // The minute is kept and the seconds set to 0: 12:00:45 becomes 12:00:00.
        return core::DateTime{core::vbTimeSerial(p.hour, p.minute, 0)};
    } catch (const sys::RtError&) {
        return {};
    }
}

double MINMAX_MaxDate(const core::Variant& a, const core::Variant& b, bool& isFirst) {
    isFirst = true;
    // Only whole days are compared, so two values on the same day keep a (isFirst stays true)
    // whatever their times.
    long dayA = TXT_DateFromParts(a);
    // A zero day number skips a and returns b as given.
    if (dayA == 0) {
        isFirst = false;
        return serialOrZero(b);
    }
    long dayB = TXT_DateFromParts(b);
    if (dayB == 0) return serialOrZero(a);
    if (dayA > dayB) {
        isFirst = false;
        return serialOrZero(b);
    }
    return serialOrZero(a);
}

bool TXT_DateRangesOverlap(const core::Variant& start1, const core::Variant& end1,
                           const core::Variant& start2, const core::Variant& end2) {
    bool isFirst = false;
    // isFirst tells which argument was the earlier, so the other one, as a whole day, is the
    // range's end.
    double low1 = MINMAX_MaxDate(start1, end1, isFirst);
    long high1 = TXT_DateFromParts(isFirst ? end1 : start1);
    double low2 = MINMAX_MaxDate(start2, end2, isFirst);
    long high2 = TXT_DateFromParts(isFirst ? end2 : start2);
    // The range that starts later must start no later than the other ends. Example: 1..5 and 5..9
    // compare high1 = 5 with low2 = 5 and overlap.
    if (low1 > low2) return high2 >= low1;
    return high1 >= low2;
}

void TXT_YearMonthRange(long& thisYearFirst, long& thisYearLast, long& thisMonthFirst,
                        long& thisMonthLast, long& lastYearFirst, long& lastYearLast,
                        long& lastMonthFirst, long& lastMonthLast) {
    double today = core::vbDate();
    int y = core::vbYear(today), m = core::vbMonth(today);
    // Each bound goes through vbDateSerial, which raises for years out of its range.
    auto day = [](long year, long month, long d) { return static_cast<long>(core::vbDateSerial(year, month, d)); };
    thisYearFirst = day(y, 1, 1);
    thisYearLast = day(y, 12, 31);
    lastYearFirst = day(y - 1, 1, 1);
    lastYearLast = day(y - 1, 12, 31);
    thisMonthFirst = day(y, m, 1);
    // The last day of a month is the day before the first of the next; December uses January of y
    // + 1.
    thisMonthLast = (m == 12 ? day(y + 1, 1, 1) : day(y, m + 1, 1)) - 1;
    lastMonthFirst = m == 1 ? day(y - 1, 12, 1) : day(y, m - 1, 1);
    // Last month ends the day before this month's first day.
    lastMonthLast = thisMonthFirst - 1;
}

std::string TXT_DurationText(double start, double end) {
    // A negative span counts as 0, and the unit is the largest one that fits: 7199 seconds gives
    // "1 hour".
    const long long seconds = std::max(0LL, core::serialSeconds(end) - core::serialSeconds(start));
    if (seconds >= 86400) return countPhrase(seconds / 86400, "day");
    if (seconds >= 3600) return countPhrase(seconds / 3600, "hour");
    if (seconds >= 60) return countPhrase(seconds / 60, "minute");
    return "less than one minute";
}

std::string TXT_ElapsedText(double time1, double time2, std::string_view dayWord,
                            std::string_view hourWord, std::string_view minuteWord,
                            std::string_view lessThanMinute, bool beforeAfter,
                            std::string_view beforeAfterList, std::string_view secondWord) {
    // The times may come in either order.
    long long early = core::serialSeconds(std::min(time1, time2));
    long long late = core::serialSeconds(std::max(time1, time2));
    // Counts unit boundaries crossed, not time elapsed: 23:59 to 00:01 of the next day crosses one
    // day boundary and gives "1 day".
    auto boundaries = [&](long long unit) { return core::floorDiv(late, unit) - core::floorDiv(early, unit); };
    std::string phrase;
    long long minutes = boundaries(60);
    // Hours come from minute boundaries divided by 60: 10:30 to 11:29 crosses 59 and gives "59
    // minutes".
    if (long long days = boundaries(86400); days > 0) phrase = countPhrase(days, dayWord);
    else if (minutes / 60 > 0) phrase = countPhrase(minutes / 60, hourWord);
    else if (minutes > 0) phrase = countPhrase(minutes, minuteWord);
    else if (!secondWord.empty() && late > early) phrase = countPhrase(late - early, secondWord);
    else phrase = std::string(lessThanMinute);
    // The suffix is taken from beforeAfterList by TXT_BoolChoice on whether time1 is the earlier
    // time.
    if (beforeAfter) phrase += " " + TXT_BoolChoice(time1 < time2, beforeAfterList);
    return phrase;
}
