/*
 * Parses, checks and formats the two dates of an analysis range, and builds the quick ranges the
 * date dialog offers as buttons. A typed date becomes a whole day serial through typedDay, and
 * every day is shown again through shortDate, so text typed one way comes back in a single form.
 * dateRangeProblems collects every message at once rather than stopping at the first one.
 * quickRanges relies on monthBefore for its final entry.
 */
#include "analysis/date_ranges.h"

#include <algorithm>

#include "core/dates.h"
#include "core/text.h"
#include "core/vb_format.h"

namespace analysis {

namespace {

// A month of 0 is passed through from monthBefore for January dates; the result relies on
// vbDateSerial rolling it back to December of the year before.
long dayNumber(long year, long month, long day) { return static_cast<long>(core::vbDateSerial(year, month, day)); }

}  // namespace

std::optional<long> typedDay(const std::string& text) {
    // Blanks around the text are trimmed before parsing, so a box holding only spaces reads as no
    // date.
    const std::optional<double> serial = core::parseDateText(core::trimBlanks(text));
    if (!serial) return std::nullopt;
    return TXT_DateFromParts(*serial);
}

std::string shortDate(long day) { return core::vbFormat(core::DateTime{static_cast<double>(day)}, "short date"); }

std::string dateRangeProblems(const std::string& first, const std::string& second) {
    const std::optional<long> from = typedDay(first), to = typedDay(second);
    std::string problems;
    const auto notRead = [](const std::string& typed, const char* which) {
        // A blank box and unreadable text get different messages; the caller passes the untrimmed
        // text and it is trimmed here.
        return std::string(which) + (core::trimBlanks(typed).empty() ? " date is missing." : " value is not a date.");
    };
    if (!from) problems += notRead(first, "First") + gCR;
    if (!to) problems += notRead(second, "Second") + gCR;
    // The hint on how to type a date is added only once, even when both dates fail.
    if (!from || !to) problems += kDateForm + gCR;
    if (from && to && *from > *to) problems += "Second date must not be before first date." + gCR;
    return problems;
}

long monthBefore(long day) {
    const core::DateParts p = core::dateParts(day);
    const long first = dayNumber(p.year, p.month - 1, 1);
    const long lastOfThatMonth = dayNumber(p.year, p.month, 1) - 1;
    // Taking the minimum clamps to the shorter month. For 2024-03-31, first is 2024-02-01 and the
    // month ends on 2024-02-29; first + 30 days is 2024-03-02, so 2024-02-29 is returned.
    return std::min(first + p.day - 1, lastOfThatMonth);
}

std::vector<QuickRange> quickRanges(long firstAvailable, long lastAvailable) {
    long thisYearFirst, thisYearLast, thisMonthFirst, thisMonthLast, lastYearFirst, lastYearLast, lastMonthFirst,
        lastMonthLast;
    TXT_YearMonthRange(thisYearFirst, thisYearLast, thisMonthFirst, thisMonthLast, lastYearFirst, lastYearLast,
                       lastMonthFirst, lastMonthLast);
    const bool hasData = lastAvailable != 0;
    std::vector<QuickRange> ranges;
    if (hasData) ranges.push_back({"A&ll Dates", firstAvailable, lastAvailable});
    const QuickRange periods[] = {{"This &Year", thisYearFirst, thisYearLast},
                                  {"Last Yea&r", lastYearFirst, lastYearLast},
                                  {"This &Month", thisMonthFirst, thisMonthLast},
                                  {"Last Mo&nth", lastMonthFirst, lastMonthLast}};
    // A calendar period is offered only when it shares days with the data, so a button never
    // selects a range that holds nothing.
    for (const QuickRange& period : periods)
        if (TXT_DateRangesOverlap(period.first, period.last, firstAvailable, lastAvailable))
            ranges.push_back(period);
    if (hasData) ranges.push_back({"La&test Month", monthBefore(lastAvailable), lastAvailable});
    return ranges;
}

}  // namespace analysis
