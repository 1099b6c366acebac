/*
 * Turns an analysis's per-day tables into the table a plot draws: one row per period of days,
 * column 0 the row label, columns 1 to 6 the users, those who stayed and up to four targets for
 * the chosen items. Column 7 only receives the axis height. PlotTtl4IndexesSTByDate clips the
 * requested dates to the days held and widens the period when the range would exceed 55 periods.
 * It then sums each period from running totals and applies the percent view and the removed
 * columns the request asks for. The other functions clip dates, convert or blank columns and write
 * the plot's description text.
 */
#include "analysis/plot_data.h"

#include <algorithm>
#include <array>

#include "analysis/report_names.h"
#include "analysis/report_table.h"
#include "core/dates.h"
#include "core/delimited_lists.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/vb_format.h"

namespace {

// Sums of a day table's counts over stretches of days, from its days with counts.
class DaySums {
public:
    DaySums() = default;
    // The counts must come ascending by day, as countsByDay gives them, since sum searches days_
    // by binary search.
    explicit DaySums(const std::vector<std::pair<long, std::int64_t>>& counts) {
        days_.reserve(counts.size());
        running_.assign(1, 0);
        for (const auto& [day, count] : counts) {
            days_.push_back(day);
            running_.push_back(running_.back() + count);
        }
    }
    // Days first to last, both included.
    std::int64_t sum(long first, long last) const {
        // For days {2, 7} with counts {5, 3}, running_ is {0, 5, 8}; sum(3, 10) gives from = 1 and
        // to = 2, so 8 - 5 = 3.
        if (days_.empty()) return 0;
        const auto from = std::lower_bound(days_.begin(), days_.end(), first) - days_.begin();
        const auto to = std::upper_bound(days_.begin(), days_.end(), last) - days_.begin();
        return running_[static_cast<std::size_t>(to)] - running_[static_cast<std::size_t>(from)];
    }

private:
    std::vector<long> days_;
    std::vector<std::int64_t> running_;  // running_[k]: the counts of days_[0 .. k - 1]
};

// Above this many periods of the requested length, the period is widened.
constexpr long kMaxPeriods = 55;
// The last column index: 0 holds the row labels, 1 to 6 the counts, and 7 only the axis height.
constexpr int kCols = 7;
// Day tables plotted in columns 1 to 6: users, stayed, targets 1 to 4.
constexpr std::array<int, 6> kDayTableOfColumn = {0, 1, 3, 4, 5, 6};

// The serial is a day number with the time of day as its fraction, formatted with a format string
// of the vbFormat kind.
std::string fmt(double serial, const char* format) { return core::vbFormat(core::DateTime{serial}, format); }

std::optional<double> dayOf(const std::string& text) {
    const std::optional<double> serial = core::parseDateText(core::trimBlanks(text));
    if (!serial) return std::nullopt;
    // The time of day is dropped, so two texts of the same day compare equal.
    return static_cast<double>(static_cast<long>(*serial));
}

// Text and empty cells count as 0.
double cellNumber(const core::Table2D& t, long r, long c) {
    const core::Cell& cell = t(r, c);
    if (const auto* n = std::get_if<long>(&cell)) return static_cast<double>(*n);
    if (const auto* d = std::get_if<double>(&cell)) return *d;
    return 0;
}

}  // namespace

std::int64_t STTA_IdsPerDaySum(const std::vector<long>& items, const analysis::DayTable& table, long first,
                               long last) {
    return table.sum(items, first, last);
}

// Writes the overlap of the two "start|end" ranges into clipped as whole day serials and returns
// true only when nothing had to be cut. For requested 10 to 20 and available 15 to 30, clipped is
// "15|20", the message tells of the early start, and the result is false. Clipped stays empty only
// when either range cannot be read or the two do not overlap.
bool STTA_DateRangeClip(const std::string& requested, const std::string& available, std::string& message,
                        std::string& clipped) {
    message.clear();
    clipped.clear();
    const auto rs = dayOf(CHUNKS_Get(1, requested)), re = dayOf(CHUNKS_Get(2, requested));
    const auto as = dayOf(CHUNKS_Get(1, available)), ae = dayOf(CHUNKS_Get(2, available));
    if (!as || !ae) {
        message = "Entire date range is not available." + gCR;
        return false;
    }
    if (!rs || !re || *rs > *ae || *re < *as) {
        message = "Entire date range is not available." + gCR;
        return false;
    }
    double start = *rs, end = *re;
    if (start < *as) {
        start = *as;
        message += "Start date is before available dates." + gCR;
    }
    if (end > *ae) {
        end = *ae;
        message += "End date is after available dates." + gCR;
    }
    clipped = std::to_string(static_cast<long>(start)) + "|" + std::to_string(static_cast<long>(end));
    return message.empty();
}

PlotTable PlotTtl4IndexesSTByDate(const STTA_Results& r, PlotRequest& req) {
    PlotTable out;
    const STTA_DayList& days = *r.DayList;
    if (days.empty()) return out;
    // Days are counted from the first day of r.DayRange, so day k of the list is firstSerial + k.
    const double firstSerial = core::vbVal(CHUNKS_Get(1, r.DayRange));
    const std::string available = fmt(firstSerial, "yyyy-mm-dd") + "|" +
                                  fmt(firstSerial + static_cast<double>(days.size()) - 1, "yyyy-mm-dd");
    std::string message, clipped;
    // No requested range means the whole of the available one.
    STTA_DateRangeClip(req.dateRange.empty() ? available : req.dateRange, available, message, clipped);
    long first = 0, last = static_cast<long>(days.size()) - 1;
    // An unusable range falls back to every day, and req.dateRange is rewritten with the first and
    // last day texts.
    if (clipped.empty()) {
        if (!req.dateRange.empty())
            out.notice = "Date range to be plotted ignored. No log data available in that range." + gCRCR +
                         "All dates available will be plotted." + gCRCR +
                         "Change the Date range to plot using the view menu.";
        req.dateRange = days.front() + "|" + days.back();
    } else {
        // The clipped serials become offsets from the first day, kept within 0 to last and with
        // last never below first.
        first = std::clamp(core::wholeOf<long>(core::vbVal(CHUNKS_Get(1, clipped)) - firstSerial), 0L, last);
        last = std::clamp(core::wholeOf<long>(core::vbVal(CHUNKS_Get(2, clipped)) - firstSerial), first, last);
    }
    req.periodDays = std::max(1L, req.periodDays);
    // For 201 days (last - first = 200) and periods of 1 day, 200 > 55, so the period becomes
    // round(200 / 55 = 3.64) = 4 days, giving 200 / 4 + 1 = 51 rows.
    if ((last - first) / static_cast<double>(req.periodDays) > kMaxPeriods)
        req.periodDays = std::max(1L, static_cast<long>(core::roundHalfEven((last - first) / double(kMaxPeriods))));

    // Targets are read from index 1, so the number plotted is one fewer than the list holds, at
    // most 4.
    const int targets = std::min(4, static_cast<int>(r.Targets.size()) - 1);
    const STTA_ValueList& v = *r.Vals;
    core::Table2D& t = out.table;
    const long periods = (last - first) / req.periodDays + 1;
    t.redim(0, periods, 0, kCols);
    std::array<double, kCols + 1> maxima{};
    std::string labels;
    // Running sums over the days with counts of each plotted table, so a period of any
    // number of items is one subtraction, and a plot of visits years apart costs what
    // their days cost.
    std::array<DaySums, 6> running;
    // Column c sums the day table kDayTableOfColumn[c - 1], so columns 3 to 6 read tables 3 to 6
    // and table 2 is not plotted.
    for (int c = 1; c <= 2 + targets; ++c)
        running[static_cast<std::size_t>(c - 1)] =
            DaySums(v.DayCnt[static_cast<std::size_t>(kDayTableOfColumn[c - 1])].countsByDay(req.items));
    long row = 0;
    for (long start = first; start <= last; start += req.periodDays) {
        ++row;
        // The last period stops at the last day and may be shorter; its label then shows its
        // length as "/n d.".
        const long end = std::min(last, start + req.periodDays - 1);
        for (int c = 1; c <= 2 + targets; ++c) {
            const double n = static_cast<double>(running[static_cast<std::size_t>(c - 1)].sum(start, end));
            t.set(row, c, static_cast<long>(n));
            maxima[static_cast<std::size_t>(c)] = std::max(maxima[static_cast<std::size_t>(c)], n);
        }
        const long n = end - start + 1;
        const double s = firstSerial + static_cast<double>(start);
        // The label shows the period's column 1 total, written just above.
        std::string periodText = fmt(s, "dd mmm") + " [" + core::vbStr(cellNumber(t, row, 1));
        if (n < req.periodDays) periodText += " /" + std::to_string(n) + "d.";
        periodText += "]";
        labels += (row > 1 ? "|" : "") + (" " + std::to_string(n) + " d. from " + periodText + " " + fmt(s, "yyyy"));
        // A row is labelled by its date, by the period text, or by its row number, in that order
        // of preference.
        t.set(row, 0, req.dateTitles ? fmt(s, "dd mmm") : !req.numberTitles ? periodText : " " + std::to_string(row));
    }
    out.columnLabels = labels;

    const long b = req.removedColumns;
    std::string title = "Users";
    if (req.percentView && b >= 1 && b < kCols) {
        // The percentages are taken before the loop below zeroes the removed columns, so column b
        // still holds its counts.
        STTA_PlotPctOfCol(t, b);
        title = b == 1 ? "Pct. of total" : b == 2 ? "Pct. stayed" : "Pct. users at target " + std::to_string(b - 2) + " also";
    }
    const std::string kindTitles = STTA_ReportTitlePlural(r.Analyzed_Field);
    std::string hint = req.targetsMenuCaption;
    // The '&' accelerator marks of the menu caption would show as text in the label.
    hint.erase(std::remove(hint.begin(), hint.end(), '&'), hint.end());
    for (int c = 1; c <= kCols; ++c) {
        std::string label;
        if (c == 1) label = "Total " + title + " for selected (group of) " + kindTitles;
        else if (c == 2) label = title + " who Stayed on site - surfed to other pages";
        else if (c <= 6) label = c - 2 <= targets ? title + " got to TARGET: " + STTA_TargetLabel(r.Targets[static_cast<std::size_t>(c - 2)])
                                  : c == 6 ? "  [Use menu item " + hint + " to define target(s)]" : " ";
        else label = " ";
        // Removed columns hold "0" in every row and their maxima are cleared, so they no longer
        // set the axis height.
        if (c <= b) {
            for (long rr = 1; rr <= periods; ++rr) t.set(rr, c, std::string("0"));
            maxima[static_cast<std::size_t>(c)] = 0;
            label = " .. removed ..";
        }
        t.set(0, c, label);
    }
    // Small counts still get an axis 10 or 20 high.
    const double top = *std::max_element(maxima.begin() + 1, maxima.begin() + 7);
    // Only columns 1 to 6 set the top; the height goes into column 7 of the last row.
    if (top < 10) t.set(periods, kCols, 10L);
    else if (top < 20) t.set(periods, kCols, 20L);
    return out;
}

// A cell of 10 in a row where the base column holds 40 becomes 25. Rows whose base is 0 or less,
// and empty cells, keep their values.
void STTA_PlotPctOfCol(core::Table2D& t, long column) {
    for (long r = 1; r <= t.rowUBound(); ++r) {
        const double base = cellNumber(t, r, column);
        if (base <= 0) continue;
        for (long c = column + 1; c <= t.colUBound(); ++c)
            if (!std::holds_alternative<std::monostate>(t(r, c))) t.set(r, c, cellNumber(t, r, c) / base * 100);
    }
}

// Clears the first column that has any text below the header and is not yet marked removed, and
// marks it removed. Returns false when no such column is left.
bool STTA_PlotRemoveFirstCol(core::Table2D& t) {
    if (!t.hasBounds()) return false;
    for (long c = 1; c <= t.colUBound(); ++c) {
        // A replot writes "0" into the columns already removed; they stay removed.
        if (ARR_Item2D(t, 0, c) == " .. removed ..") continue;
        bool used = false;
        for (long r = 1; r <= t.rowUBound() && !used; ++r) used = !ARR_Item2D(t, r, c).empty();
        if (!used) continue;
        for (long r = 0; r <= t.rowUBound(); ++r) t.set(r, c, std::string());
        t.set(0, c, std::string(" .. removed .."));
        return true;
    }
    return false;
}

std::string STTA_PlotDescText(const STTA_Results& r, const std::string& dates, long removedCols, bool percentView) {
    std::string text;
    if (percentView)
        text += std::string(removedCols == 0 ? "Remove totals column to plot " : "") + "PERCENTAGES of last col removed" +
                gCR + gCR;
    // The dates are mentioned only when they differ from the full day list.
    if (!r.DayList->empty() && !dates.empty()) {
        const std::optional<double> first = dayOf(CHUNKS_Get(1, dates)), last = dayOf(CHUNKS_Get(2, dates));
        if (first && last && (*first != dayOf(r.DayList->front()) || *last != dayOf(r.DayList->back())))
            text += "Selected Date Range: " + gCR + fmt(*first, "d mmm yy") + " to " + fmt(*last, "d mmm yy") + gCR + gCR;
    }
    return text + STTA_ReportTitle(r.Analyzed_Field);
}

PlotTable STTA_PlotSTs(const STTA_Results& r, long item, PlotRequest& req) {
    // An item outside the value list gives an empty table; otherwise the request is narrowed to
    // that one item before plotting.
    if (item < 0 || item >= static_cast<long>(r.Vals->Items.size())) return {};
    req.items = {item};
    return PlotTtl4IndexesSTByDate(r, req);
}
