/*
 * Writes the 26 deviation columns of a report, meaning per-item averages over recent periods and
 * their percentage changes, together with the captions, widths and colours of those columns.
 * STTA_DevOptionsLoad reads the options and lays the periods out as index runs of the record's day
 * list, and it runs once per record when STTA_DevCellsWrite is first called. kColumns drives all
 * three modes of STTA_DevCellsWrite, so a column's caption, its cell and its flags always come
 * from the same entry. STTA_DevBandsColour writes the captions and then asks for each column's
 * flags to set its width and colour.
 */
#include "analysis/deviation_columns.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "analysis/plot_data.h"
#include "core/dates.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/vb_format.h"
#include "platform/sys/rt_error.h"

namespace {

// These are fallbacks for when [Main] has no usable DevDays, DevFmtVD or DevFmtPct.
constexpr long kDefaultDevDays = 5;
constexpr const char* kDefaultFmtVD = "#,###,##0.00";
constexpr const char* kDefaultFmtPct = "0";
// A width of 1 keeps a column in place while making it effectively invisible, so column indexes do
// not shift.
constexpr int kBandWidth = 900, kChangeWidth = 660, kHiddenWidth = 1;
// Light orange and light green (0x00BBGGRR), taken in turn from the second one.
constexpr std::array<std::uint32_t, 4> kBandColours = {0x00C0E0FF, 0x00C0FFC0, 0x00C0E0FF, 0x00C0FFC0};

// Period values index the per-item averages array, and Count sizes that array; None marks a column
// that has no comparison period.
enum class Period { None, Last, All, Rest, Prev, ThisMo, LastMo, PrevMo, ThisYr, LastYr, Count };

// The periods that may have no days.
enum Need : unsigned { kPrev = 1, kLastMo = 2, kPrevMo = 4, kLastYr = 8 };

// One column: the average of `of`, or its change against `against`. An average
// column starts a colour band.
struct DevColumn {
    // of is the period being averaged, and against is the period it is compared with; None makes
    // the column an average.
    Period of;
    Period against = Period::None;
    // needs is a bitmask of Need; the column is written only when every flagged period has days.
    unsigned needs = 0;
    const char* caption;
    // This member pointer selects which day count in the results is inserted between caption and
    // after.
    long STTA_Results::*days = nullptr;  // a day count shown after the caption
    const char* after = "";
    const char* noDays = "";  // caption of an average whose period has no days
};

using P = Period;
// The order here is the on-screen column order. Each average entry begins a new colour band, and
// the change columns that follow it compare that same period.
const std::array<DevColumn, kDevColumns> kColumns = {{
    {.of = P::Last, .caption = "last ", .days = &STTA_Results::DevLastDays, .after = " d. avg users per day"},
    {.of = P::Last, .against = P::All, .caption = "+/- all days"},
    {.of = P::Last, .against = P::Rest, .caption = "+/- rest days"},
    {.of = P::Last, .against = P::Prev, .needs = kPrev, .caption = "+/- prev ", .days = &STTA_Results::DevPrevDays,
     .after = " days"},
    {.of = P::Prev, .needs = kPrev, .caption = "prev ", .days = &STTA_Results::DevPrevDays,
     .after = " d. avg users per day", .noDays = "no prev days data"},
    {.of = P::Prev, .against = P::All, .needs = kPrev, .caption = "+/- all days"},
    {.of = P::ThisMo, .caption = "this mo ", .days = &STTA_Results::DevThisMoDays, .after = " d. avg users per day"},
    {.of = P::ThisMo, .against = P::All, .caption = "+/- all days"},
    {.of = P::ThisMo, .against = P::LastMo, .needs = kLastMo, .caption = "+/- last mo"},
    {.of = P::ThisMo, .against = P::PrevMo, .needs = kPrevMo, .caption = "+/- prev mo"},
    {.of = P::ThisMo, .against = P::ThisYr, .caption = "+/- this yr"},
    {.of = P::ThisMo, .against = P::LastYr, .needs = kLastYr, .caption = "+/- last yr"},
    {.of = P::LastMo, .needs = kLastMo, .caption = "last mo. avg users per day", .noDays = "no last mo. data"},
    {.of = P::LastMo, .against = P::All, .needs = kLastMo, .caption = "+/- all days"},
    {.of = P::LastMo, .against = P::PrevMo, .needs = kLastMo | kPrevMo, .caption = "+/- prev mo"},
    {.of = P::LastMo, .against = P::ThisYr, .needs = kLastMo, .caption = "+/- this yr"},
    {.of = P::LastMo, .against = P::LastYr, .needs = kLastMo | kLastYr, .caption = "+/- last yr"},
    {.of = P::PrevMo, .needs = kPrevMo, .caption = "prev mo. avg users per day", .noDays = "no prev mo. data"},
    {.of = P::PrevMo, .against = P::All, .needs = kPrevMo, .caption = "+/- all days"},
    {.of = P::PrevMo, .against = P::LastYr, .needs = kPrevMo | kLastYr, .caption = "+/- last yr"},
    {.of = P::ThisYr, .caption = "this yr.", .days = &STTA_Results::DevThisYrDays, .after = " d. avg users per day"},
    {.of = P::ThisYr, .against = P::All, .caption = "+/- all days"},
    {.of = P::ThisYr, .against = P::LastYr, .needs = kLastYr, .caption = "+/- last yr"},
    {.of = P::LastYr, .needs = kLastYr, .caption = "last yr. avg users per day", .noDays = "no last yr. data"},
    {.of = P::LastYr, .against = P::All, .needs = kLastYr, .caption = "+/- all days"},
    {.of = P::All, .caption = "all days. avg users per day"},
}};

// The column of the overall average writes "none" for 0, whatever the options say.
constexpr int kAllDaysColumn = 25;

// An average is exactly a column with no comparison period.
bool isAverage(const DevColumn& c) { return c.against == Period::None; }

bool periodsHaveDays(const STTA_Results& r, unsigned needs) {
    // A bit that is not set in needs imposes no condition, so a needs value of 0 always passes.
    return (!(needs & kPrev) || r.DevHasPrev) && (!(needs & kLastMo) || r.DevHasLastMo) &&
           (!(needs & kPrevMo) || r.DevHasPrevMo) && (!(needs & kLastYr) || r.DevHasLastYr);
}

// Day of month and month of a day text "dd mmm yyyy"; 0 for what cannot be read.
struct DayOfList {
    int day = 0, month = 0;
};

DayOfList dayOfList(const STTA_DayList& days, long index) {
    // An out-of-range index gives day 0 and month 0, which the callers treat as unreadable.
    if (index < 0 || static_cast<std::size_t>(index) >= days.size()) return {};
    const core::DateParts p = core::dateParts(days.serial(static_cast<std::size_t>(index)));
    return {p.day, p.month};
}

std::string formatOrDefault(const std::string& entry, const char* fallback) {
    // If the format stored in [Main] cannot format a number, the fallback format is used instead.
    const std::string format = INI_Get("Main", entry, "::*", kIniMissingMarker);
    return STTA_DevFmtValid(format) ? format : fallback;
}

// Days of a period start..end; a period has days when its end is a day of the list.
long periodDays(long start, long end) { return end >= 0 ? end + 1 - start : 0; }

// Dividing by zero yields 0 instead of inf or NaN, for example when the day list is empty.
double ratio(double a, double b) { return b != 0 ? a / b : 0; }

void periodBounds(const STTA_Results& r, Period p, long& start, long& end) {
    switch (p) {
        case Period::Last: start = r.DevLastStart, end = r.DevLastEnd; return;
        case Period::Prev: start = r.DevPrevStart, end = r.DevPrevEnd; return;
        case Period::ThisMo: start = r.DevThisMoStart, end = r.DevThisMoEnd; return;
        case Period::LastMo: start = r.DevLastMoStart, end = r.DevLastMoEnd; return;
        case Period::PrevMo: start = r.DevPrevMoStart, end = r.DevPrevMoEnd; return;
        case Period::ThisYr: start = r.DevThisYrStart, end = r.DevThisYrEnd; return;
        case Period::LastYr: start = r.DevLastYrStart, end = r.DevLastYrEnd; return;
        // Period::All and Period::Rest have no run of days here; end = -1 makes STTA_DevPeriodAvg
        // report no days.
        default: start = 0, end = -1; return;
    }
}

// The item's average per period, indexed by Period.
std::array<double, static_cast<std::size_t>(Period::Count)> itemAverages(const STTA_Results& r, long item) {
    std::array<double, static_cast<std::size_t>(Period::Count)> avg{};
    auto at = [&](Period p) -> double& { return avg[static_cast<std::size_t>(p)]; };
    double lastSum = 0, sum = 0;
    long days = 0;
    bool has = false;
    // lastSum keeps the last-N-days total so that Rest can subtract it from the item's overall
    // total.
    at(Period::Last) = STTA_DevPeriodAvg(item, r, r.DevLastStart, r.DevLastEnd, lastSum, days, has);
    const double users = static_cast<double>(STTA_ValueList::at(r.Vals->Cnt, item));
    at(Period::All) = ratio(users, static_cast<double>(r.DevDayCount));
    // Rest covers all days outside the last N. With 100 days, 5 last days, 500 users and 40 of
    // them in the last days, the result is 460 / 95.
    at(Period::Rest) = ratio(users - lastSum, static_cast<double>(r.DevDayCount - r.DevLastDays));
    // sum, days and has are scratch values here; only the returned average of each period is kept.
    for (Period p : {Period::Prev, Period::ThisMo, Period::LastMo, Period::PrevMo, Period::ThisYr, Period::LastYr}) {
        long start = 0, end = -1;
        periodBounds(r, p, start, end);
        at(p) = STTA_DevPeriodAvg(item, r, start, end, sum, days, has);
    }
    return avg;
}

std::string valueText(const STTA_Results& r, double value, int k) {
    // The all-days average column always shows "none" for 0, while the other average columns use
    // the user's DevTxtNoneVD.
    return TXT_FormatOrListItem(value, r.DevFmtVD, k == kAllDaysColumn ? "none" : r.DevTxtNoneVD, "");
}

std::string captionText(const STTA_Results& r, const DevColumn& c) {
    // When a period lacks days, an average column shows its noDays text and a change column shows
    // nothing.
    if (!periodsHaveDays(r, c.needs)) return isAverage(c) ? c.noDays : "";
    std::string text = c.caption;
    if (c.days) text += std::to_string(r.*c.days);
    return text + c.after;
}

}  // namespace

// kIniMissingTrue makes a missing entry read as set.
bool STTA_DevShow() { return INI_GetFlag("Main", "DevShow", "::*", kIniMissingTrue); }

bool STTA_DevFmtValid(const std::string& format) {
    if (format == kIniNotFound) return false;
    try {
        // Formatting a sample number is the test: a format that vbFormat rejects throws
        // sys::RtError and is reported as unusable.
        core::vbFormat(3.42, format);
        return true;
    } catch (const sys::RtError&) {
        return false;
    }
}

long STTA_DevMonthStart(long day, const STTA_DayList& days) {
    // Counted back by the day of month, so that a day early in January finds its own
    // month and not the December before it.
    if (day < 0) return 0;
    const DayOfList d = dayOfList(days, day);
    // This counts back day-of-month minus one entries. At index 40 holding the 5th of a month, the
    // result is 36. An unreadable day text gives d.day 0, and the index is returned unchanged.
    return std::max(0L, day - std::max(0, d.day - 1));
}

long STTA_DevYearStart(long day, const STTA_DayList& days) {
    long k = day;
    // The loop steps month by month: find the start of a month, stop at January or index 0,
    // otherwise step to the previous month's last day and repeat.
    while (true) {
        k = STTA_DevMonthStart(k, days);
        if (k == 0 || dayOfList(days, k).month == 1) return k;
        --k;
    }
}

double STTA_DevPeriodAvg(long item, const STTA_Results& r, long start, long end, double& sum, long& days,
                         bool& hasDays) {
    // Without days, sum and days keep their earlier values, and callers rely on hasDays instead.
    hasDays = end >= 0;
    if (!hasDays) return 0;
    days = end + 1 - start;
    // STTA_IdsPerDaySum adds this item's per-day counts over indexes start..end of the first
    // day-count list.
    sum = static_cast<double>(STTA_IdsPerDaySum({item}, r.Vals->DayCnt[0], start, end));
    return sum / static_cast<double>(days);
}

std::string STTA_DevChgText(double a, double b, const STTA_Results& r) {
    // With no base the user's own texts stand as typed: no change to put a unit to.
    if (b == 0) return a > 0 ? r.DevTxtFrom0Pct : r.DevTxtNonePct;
    // The percentage is relative to b. With a = 6 and b = 4 it is 50, shown as "+50 %". A fall
    // gets its minus sign from the format itself.
    std::string text = TXT_FormatDbl((a - b) * 100 / b, r.DevFmtPct);
    if (a > b) text = "+" + text;
    return text + " %";
}

void STTA_DevOptionsLoad(const STTA_Results& r) {
    // The flag is set before anything else, so every later caller in this record skips the reload.
    r.DevReady = true;
    const double days = core::roundHalfEven(
        core::optionNumber(INI_Get("Main", "DevDays", "::*", kIniMissingEmpty), static_cast<double>(kDefaultDevDays)));
    // DevDays is rounded half to even. Values below 1 fall back to 5, and values above 1e9 are
    // capped before converting to long.
    r.DevDays = days < 1 ? kDefaultDevDays : static_cast<long>(std::min(days, 1e9));
    r.DevFmtVD = formatOrDefault("DevFmtVD", kDefaultFmtVD);
    r.DevTxtNoneVD = INI_Get("Main", "DevTxtNoneVD", "::*", kIniMissingEmpty);
    r.DevFmtPct = formatOrDefault("DevFmtPct", kDefaultFmtPct);
    r.DevTxtNonePct = INI_Get("Main", "DevTxtNonePct", "::*", kIniMissingEmpty);
    r.DevTxtFrom0Pct = INI_Get("Main", "DevTxtFrom0Pct", "::*", kIniMissingEmpty);

    const STTA_DayList& list = *r.DayList;
    // u is the last list index, and -1 when the list is empty; every end then becomes negative,
    // and no period has days.
    const long u = static_cast<long>(list.size()) - 1;
    const long n = r.DevDays;
    r.DevLastEnd = u;
    // With n = 5 and u = 99, the last period is 95..99 and the previous period is 90..94. Both are
    // cut off at index 0 for short lists.
    r.DevLastStart = std::max(0L, u - n + 1);
    r.DevPrevEnd = r.DevLastStart - 1;
    r.DevPrevStart = std::max(0L, r.DevPrevEnd - n + 1);
    r.DevThisMoEnd = u;
    r.DevThisMoStart = STTA_DevMonthStart(u, list);
    // Each earlier month ends the day before the next month's start; a start of 0 gives an end of
    // -1, which means that month has no days.
    r.DevLastMoEnd = r.DevThisMoStart - 1;
    r.DevLastMoStart = STTA_DevMonthStart(r.DevLastMoEnd, list);
    r.DevPrevMoEnd = r.DevLastMoStart - 1;
    r.DevPrevMoStart = STTA_DevMonthStart(r.DevPrevMoEnd, list);
    r.DevThisYrEnd = u;
    r.DevThisYrStart = STTA_DevYearStart(u, list);
    r.DevLastYrEnd = r.DevThisYrStart - 1;
    r.DevLastYrStart = STTA_DevYearStart(r.DevLastYrEnd, list);
    // The total counts every day in the list, so All averages over the whole analysis.
    r.DevDayCount = u + 1;

    r.DevLastDays = periodDays(r.DevLastStart, r.DevLastEnd);
    r.DevPrevDays = periodDays(r.DevPrevStart, r.DevPrevEnd);
    r.DevThisMoDays = periodDays(r.DevThisMoStart, r.DevThisMoEnd);
    r.DevThisYrDays = periodDays(r.DevThisYrStart, r.DevThisYrEnd);
    r.DevHasPrev = r.DevPrevEnd >= 0;
    r.DevHasLastMo = r.DevLastMoEnd >= 0;
    r.DevHasPrevMo = r.DevPrevMoEnd >= 0;
    r.DevHasLastYr = r.DevLastYrEnd >= 0;
}

void STTA_DevCellsWrite(DevMode mode, const STTA_Results& r, ReportTable& t, long item, long row, int column,
                        bool& bandStart, bool& hidden) {
    // Options and periods are loaded lazily, so any mode works on a record that has not been
    // loaded yet.
    if (!r.DevReady) STTA_DevOptionsLoad(r);
    if (mode == DevMode::Flags) {
        // An out-of-range column leaves both flags as they were.
        if (column < 0 || column >= kDevColumns) return;
        const DevColumn& c = kColumns[static_cast<std::size_t>(column)];
        bandStart = isAverage(c);
        hidden = !isAverage(c) && !periodsHaveDays(r, c.needs);
        return;
    }
    const int first = t.col.Deviation;
    // A negative Deviation column means the table has no deviation columns, and nothing is
    // written.
    if (first < 0) return;
    if (mode == DevMode::Captions) {
        for (int k = 0; k < kDevColumns; ++k)
            t.setText(0, first + k, captionText(r, kColumns[static_cast<std::size_t>(k)]));
        return;
    }
    const auto avg = itemAverages(r, item);
    auto of = [&](Period p) { return avg[static_cast<std::size_t>(p)]; };
    for (int k = 0; k < kDevColumns; ++k) {
        const DevColumn& c = kColumns[static_cast<std::size_t>(k)];
        // Cells of columns whose periods lack days are left unwritten; they also end up hidden or
        // blank-captioned.
        if (!periodsHaveDays(r, c.needs)) continue;
        t.setText(row, first + k,
                  isAverage(c) ? valueText(r, of(c.of), k) : STTA_DevChgText(of(c.of), of(c.against), r));
    }
}

void STTA_DevBandsColour(const STTA_Results& r, ReportTable& t) {
    const int first = t.col.Deviation;
    if (first < 0) return;
    bool bandStart = false, hidden = false;
    // The captions are written first, into row 0; the row, item and column arguments do not matter
    // in this mode.
    STTA_DevCellsWrite(DevMode::Captions, r, t, 0, 0, 0, bandStart, hidden);
    std::size_t colour = 0;
    for (int k = 0; k < kDevColumns; ++k) {
        STTA_DevCellsWrite(DevMode::Flags, r, t, 0, 0, k, bandStart, hidden);
        int& width = t.colWidth[static_cast<std::size_t>(first + k)];
        if (bandStart) {
            // colour starts at 0 and advances at each band start, so the first band uses the
            // second colour and the bands alternate after that.
            colour = (colour + 1) % kBandColours.size();
            width = kBandWidth;
        } else {
            width = hidden ? kHiddenWidth : kChangeWidth;
        }
        // Every row, including the caption row, gets the band's colour.
        for (long row = 0; row < t.rows(); ++row) t.cells.setBackColor(row, first + k, kBandColours[colour]);
    }
}
