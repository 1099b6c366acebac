/*
 * Implements the two sparse tables. SumMap is a linear-probing hash whose slot count is a power of
 * two and is kept at most half full. PairTable packs (a, b) into one 64-bit SumMap key and builds
 * its per-b column index only when column is called. DayTable keeps each item's days sorted, with
 * prefix sums rebuilt by the first sum after an add; every add drops the cached index or prefix
 * sums it affects.
 */
#include "analysis/pair_tables.h"

#include <algorithm>

#include "core/numbers.h"

namespace analysis {

namespace {

// The bucket of a number: n / 50 + 1, rounded half to even.
long bucketOf(long n) { return static_cast<long>(core::roundHalfEven(n / 50.0 + 1)); }

}  // namespace

// Multiplies the key by an odd 64-bit constant and folds the high half into the low, so that keys
// differing only in their high 32 bits (a) still spread. The mask needs a power-of-two slot count.
std::size_t SumMap::slotOf(std::uint64_t key) const {
    std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

// Every entry is placed again by its hash in the new size; size_ does not change. The capacity
// must be a power of two larger than the entry count, or a probe could find no free slot.
void SumMap::grow(std::size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old) {
        if (s.key == kEmpty) continue;
        std::size_t i = slotOf(s.key);
        while (slots_[i].key != kEmpty) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
    }
}

// Rounds up to a power of two at least twice the entries: 100 entries give 16, 32, 64, 128, then
// 256. It never shrinks the table.
void SumMap::reserve(std::size_t entries) {
    std::size_t capacity = 16;
    while (capacity < entries * 2) capacity *= 2;
    if (capacity > slots_.size()) grow(capacity);
}

std::int64_t& SumMap::operator[](std::uint64_t key) {
    // Grows before a new key could fill more than half the slots, which keeps a free slot to end
    // every probe.
    if ((size_ + 1) * 2 > slots_.size()) grow(std::max<std::size_t>(16, slots_.size() * 2));
    std::size_t i = slotOf(key);
    while (slots_[i].key != kEmpty && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
    // A new key starts at the value 0 left by grow, so += on it gives the first amount.
    if (slots_[i].key == kEmpty) {
        slots_[i].key = key;
        ++size_;
    }
    // The reference stays valid only until the next insertion that grows the table.
    return slots_[i].value;
}

const std::int64_t* SumMap::find(std::uint64_t key) const {
    // An empty table has no slots to mask with, so it reports absence at once.
    if (slots_.empty()) return nullptr;
    std::size_t i = slotOf(key);
    // Under half load, a key that was never stored meets a free slot soon.
    while (slots_[i].key != kEmpty) {
        if (slots_[i].key == key) return &slots_[i].value;
        i = (i + 1) & (slots_.size() - 1);
    }
    return nullptr;
}

void PairTable::allocate(long maxA, long maxB) {
    maxA_ = std::max(0L, maxA);
    maxB_ = std::max(0L, maxB);
    // Reserves about one entry per a, capped at 2^20 entries; negative maxima count as 0.
    sums_.reserve(static_cast<std::size_t>(std::min(maxA_ + 1, 1L << 20)));
}

void PairTable::add(long a, long b, std::int64_t amount) {
    sums_[key(a, b)] += amount;
    maxA_ = std::max(maxA_, a);
    maxB_ = std::max(maxB_, b);
    // The column index would miss this pair, so it is dropped and rebuilt by the next column call.
    if (columnsReady_) {
        columns_.clear();
        columnsReady_ = false;
    }
}

std::int64_t PairTable::get(long a, long b) const {
    const std::int64_t* sum = sums_.find(key(a, b));
    return sum ? *sum : 0;
}

void PairTable::buildColumns() const {
    columns_.clear();
    sums_.forEach([this](std::uint64_t k, std::int64_t amount) {
        // The low 32 bits of the key are b and the high 32 bits are a, as key packs them.
        columns_[static_cast<long>(k & 0xffffffffu)].emplace_back(static_cast<long>(k >> 32), amount);
    });
    // Each a occurs once per b, so the pairs sort by a.
    for (auto& [b, entries] : columns_) std::sort(entries.begin(), entries.end());
    columnsReady_ = true;
}

// The returned vector is the shared empty one when b has no pairs. Any reference is invalid after
// the next add, which clears the index.
const std::vector<std::pair<long, std::int64_t>>& PairTable::column(long b) const {
    static const std::vector<std::pair<long, std::int64_t>> none;
    if (!columnsReady_) buildColumns();
    auto it = columns_.find(b);
    return it == columns_.end() ? none : it->second;
}

long PairTable::span(int dimension) const {
    // For maxA 75: 75 / 50 + 1 = 2.5, rounded to even gives 2, so the span is 100; for maxA 125,
    // 3.5 gives 4, so it is 200.
    if (dimension == 1) return bucketOf(maxA_) * 50;
    if (dimension == 2) return bucketOf(maxB_) * 50;
    return 0;
}

void DayTable::add(long day, long item, std::int64_t amount) {
    // Negative days or items are ignored; items_ grows to hold index item, with empty entries in
    // between.
    if (item < 0 || day < 0) return;
    if (static_cast<std::size_t>(item) >= items_.size()) items_.resize(static_cast<std::size_t>(item) + 1);
    ItemDays& d = items_[static_cast<std::size_t>(item)];
    // Any add makes the prefix sums stale; sum rebuilds them.
    d.prefix.clear();
    // Visits come in time order, so the day is nearly always the last one or a new one.
    if (d.days.empty() || d.days.back() < day) {
        d.days.push_back(day);
        d.counts.push_back(amount);
        ++entries_;
        return;
    }
    // A day earlier than the last one is found by binary search: an existing day adds to its
    // count, otherwise it is inserted so that days stay ascending. entries_ counts distinct (item,
    // day) pairs.
    auto pos = std::lower_bound(d.days.begin(), d.days.end(), day);
    const auto offset = pos - d.days.begin();
    if (pos != d.days.end() && *pos == day) {
        d.counts[static_cast<std::size_t>(offset)] += amount;
        return;
    }
    d.days.insert(pos, day);
    d.counts.insert(d.counts.begin() + offset, amount);
    ++entries_;
}

std::int64_t DayTable::sum(long item, long first, long last) const {
    if (item < 0 || static_cast<std::size_t>(item) >= items_.size() || first > last) return 0;
    const ItemDays& d = items_[static_cast<std::size_t>(item)];
    if (d.days.empty()) return 0;
    // For days {3, 5, 9} with counts {2, 4, 1} the prefix is {0, 2, 6, 7}; sum(item, 4, 9) takes
    // from = 1 and to = 3, giving 7 - 2 = 5.
    if (d.prefix.empty()) {
        d.prefix.resize(d.counts.size() + 1);
        for (std::size_t k = 0; k < d.counts.size(); ++k) d.prefix[k + 1] = d.prefix[k] + d.counts[k];
    }
    const auto from = std::lower_bound(d.days.begin(), d.days.end(), first) - d.days.begin();
    const auto to = std::upper_bound(d.days.begin(), d.days.end(), last) - d.days.begin();
    return d.prefix[static_cast<std::size_t>(to)] - d.prefix[static_cast<std::size_t>(from)];
}

std::int64_t DayTable::sum(const std::vector<long>& items, long first, long last) const {
    std::int64_t total = 0;
    // An item listed twice is counted twice.
    for (long item : items) total += sum(item, first, last);
    return total;
}

std::vector<std::pair<long, std::int64_t>> DayTable::countsByDay(const std::vector<long>& items) const {
    std::vector<std::pair<long, std::int64_t>> entries;
    for (long item : items) {
        // Items the table never held are skipped rather than counted as zero.
        if (item < 0 || static_cast<std::size_t>(item) >= items_.size()) continue;
        const ItemDays& d = items_[static_cast<std::size_t>(item)];
        for (std::size_t k = 0; k < d.days.size(); ++k) entries.emplace_back(d.days[k], d.counts[k]);
    }
    // Sorting puts equal days of different items side by side, so one pass merges them into a
    // single total per day.
    std::sort(entries.begin(), entries.end());
    std::vector<std::pair<long, std::int64_t>> totals;
    for (const auto& [day, count] : entries) {
        if (!totals.empty() && totals.back().first == day) totals.back().second += count;
        else totals.emplace_back(day, count);
    }
    return totals;
}

}  // namespace analysis
