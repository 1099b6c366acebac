/*
 * Turns the "yyyymmdd|engine" search-visit counts of an addition into text: a sort into engine and
 * day order, the list of engines, one summary row per engine and one detail row per day. Each
 * reader runs the arrays through dayChanges, which drops blank keys and zero counts, and byEngine,
 * which groups what is left by engine. changeOf then sums the positive counts as added and the
 * negative ones as taken back. Rows are tab-separated fields.
 */
#include "logimport/engine_summary.h"

#include <algorithm>

#include "core/text.h"
#include "core/vb_format.h"

namespace logimport {

namespace {

struct DayKey {
    std::string day, engine;
};

// A key with no bar is taken as all day and no engine, so it is grouped under the engine "".
DayKey splitKey(const std::string& key) {
    const size_t bar = key.find('|');
    if (bar == std::string::npos) return {key, ""};
    return {key.substr(0, bar), key.substr(bar + 1)};
}

// A counts array shorter than the keys reads as 0 past its end, so such keys are dropped as
// unchanged.
long countAt(const core::LngArray& counts, long i) { return counts.inBounds(i) ? counts[i] : 0; }

bool blank(const std::string& key) { return core::trimBlanks(key).empty(); }

std::string visitors(double n) { return core::vbFormat(n, "#,###,##0"); }

// A count shown only where there is one.
std::string shownCount(double n) { return n != 0 ? visitors(n) : std::string(); }

// Inserts dashes into the eight digits: "20240131" shows as "2024-01-31".
std::string dayText(const std::string& day) { return core::vbFormat(day, "@@@@-@@-@@"); }

// A day on which the addition changed an engine's visitors: more than 0 added, less
// than 0 taken back or moved to another day. Days it left as they were are none.
struct DayChange {
    std::string day, engine;
    long count = 0;
};

std::vector<DayChange> dayChanges(const core::StrArray& keys, const core::LngArray& counts) {
    std::vector<DayChange> changes;
    if (!keys.hasBounds()) return changes;
    for (long i = keys.lbound(); i <= keys.ubound(); ++i) {
        if (blank(keys[i]) || countAt(counts, i) == 0) continue;
        const DayKey key = splitKey(keys[i]);
        changes.push_back({key.day, key.engine, countAt(counts, i)});
    }
    return changes;
}

struct Change {
    double added = 0, takenBack = 0;
    long addedDays = 0;
};

// takenBack is kept positive: day counts of 5, -2 and -3 give added 5, addedDays 1 and takenBack
// 5.
Change changeOf(const std::vector<DayChange>& days) {
    Change c;
    for (const DayChange& d : days) {
        if (d.count > 0) {
            c.added += d.count;
            ++c.addedDays;
        } else {
            c.takenBack -= d.count;
        }
    }
    return c;
}

// The changes of each engine, in the order the engines first appear.
std::vector<std::vector<DayChange>> byEngine(const core::StrArray& keys, const core::LngArray& counts) {
    std::vector<std::vector<DayChange>> engines;
    for (DayChange& d : dayChanges(keys, counts)) {
        // A linear search per day, so grouping takes time quadratic in the number of engines; no
        // group is ever empty, which front() relies on.
        auto it = std::find_if(engines.begin(), engines.end(),
                               [&](const auto& e) { return e.front().engine == d.engine; });
        if (it == engines.end()) engines.push_back({std::move(d)});
        else it->push_back(std::move(d));
    }
    return engines;
}

std::string daysText(const std::vector<DayChange>& days) {
    auto [first, last] = std::minmax_element(days.begin(), days.end(),
                                             [](const DayChange& a, const DayChange& b) { return a.day < b.day; });
    // The days compare as text, which orders them by date only because dayKey pads each day to
    // eight digits.
    if (days.size() == 1) return "1 day: " + dayText(first->day);
    return std::to_string(days.size()) + " days: " + dayText(first->day) + " to " + dayText(last->day);
}

}  // namespace

void seDayKeysSort(core::StrArray& keys, core::LngArray& counts) {
    // Element 0 is skipped and stays as it is. engineDays appends after redim(0, 0), so its first
    // key sits at index 1.
    if (!keys.hasBounds() || keys.ubound() < 1) return;
    std::vector<std::pair<std::string, long>> items;
    for (long i = 1; i <= keys.ubound(); ++i)
        if (countAt(counts, i) != 0) items.emplace_back(keys[i], countAt(counts, i));
    // Engine comes first, then day: "20240102|a" sorts before "20240101|b". The stable sort keeps
    // duplicate keys in their input order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        const DayKey ka = splitKey(a.first), kb = splitKey(b.first);
        return std::tie(ka.engine, ka.day) < std::tie(kb.engine, kb.day);
    });
    const long n = static_cast<long>(items.size());
    // Keys whose count is 0 are gone after the resize, so n can be smaller than the old ubound.
    keys.redimPreserve(n);
    if (!counts.hasBounds()) counts.redim(0, 0);
    counts.redimPreserve(n);
    for (long i = 1; i <= n; ++i) {
        keys.set(i, items[static_cast<size_t>(i - 1)].first);
        counts.set(i, items[static_cast<size_t>(i - 1)].second);
    }
}

std::vector<std::string> seEngines(const core::StrArray& keys, const core::LngArray& counts) {
    std::vector<std::string> engines;
    for (const auto& days : byEngine(keys, counts)) engines.push_back(days.front().engine);
    return engines;
}

std::vector<std::string> seSummaryRows(const core::StrArray& keys, const core::LngArray& counts) {
    const auto engines = byEngine(keys, counts);
    double total = 0;
    // The share of each engine is taken from this total of added visits only; taken-back visits
    // are left out.
    for (const auto& days : engines) total += changeOf(days).added;
    std::vector<std::string> rows;
    for (const auto& days : engines) {
        const Change c = changeOf(days);
        // Over the days the row counts, as its label says: a day that only lost visitors is one.
        const std::string average = c.added > 0 ? core::vbFormat(c.added / static_cast<double>(days.size()), "0.0") : "";
        // For example, engines that added 30 and 10 visits show 75.0 % and 25.0 %.
        const std::string share = total > 0 && c.added > 0 ? core::vbFormat(c.added / total, "0.0 %") : "";
        rows.push_back(days.front().engine + "\t" + daysText(days) + "\t" + shownCount(c.added) + "\t" +
                       shownCount(c.takenBack) + "\t" + average + "\t" + share);
    }
    return rows;
}

std::vector<std::string> seDetailRows(const core::StrArray& keys, const core::LngArray& counts,
                                      const std::string& engine, double& average) {
    std::vector<DayChange> days;
    // An engine that is not found leaves days empty, which gives no rows and an average of 0.
    for (const auto& e : byEngine(keys, counts))
        if (e.front().engine == engine) days = e;
    std::sort(days.begin(), days.end(), [](const DayChange& a, const DayChange& b) { return a.day < b.day; });
    const Change c = changeOf(days);
    // Unlike the summary, this average counts only the days that added visits. Days of 10, 20 and
    // -5 give 15, not 8.3.
    average = c.addedDays > 0 ? c.added / c.addedDays : 0;
    std::vector<std::string> rows;
    for (const DayChange& d : days) {
        std::string deviation;
        if (d.count > 0) {
            // average is above 0 whenever some day's count is positive, so this never divides by
            // zero. Days of 10, 20 and 30 give -50 %, 0 % and +50 %.
            const double share = (d.count - average) / average;
            deviation = (share > 0 ? "+" : "") + core::vbFormat(share, "0 %");
        }
        rows.push_back(engine + "\t" + dayText(d.day) + "\t" + shownCount(std::max(d.count, 0L)) + "\t" +
                       shownCount(std::max(-d.count, 0L)) + "\t" + deviation);
    }
    return rows;
}

}  // namespace logimport
