/*
 * Builds and copies the counted data of an analysis. A value list starts with the empty item at
 * index 0, and each add then finds or appends an item by its text, keeping Items, the text index
 * and Cnt in step. Counters marked parallel grow with Items, while the others grow only as far as
 * a non-zero increment reaches. Records copy by sharing their list pointers, and a single list can
 * be deep-copied while keeping the target's own Flag and Notes.
 */
#include "analysis/results.h"

#include <algorithm>
#include <filesystem>

#include "core/numbers.h"
#include "core/vb_format.h"
#include "platform/sys/rt_error.h"

namespace {

constexpr int kErrItemMismatch = 91273;

// Half to even: n = 25 gives 1.5 and so 2, n = 75 gives 2.5 and so 2, and n = 0 gives 1.
long bucketOf(long n) { return static_cast<long>(core::roundHalfEven(n / 50.0 + 1)); }

void addTo(std::vector<std::int64_t>& counter, long item, std::int64_t amount) {
    // A zero amount returns before any resize, so a counter that is not parallel never grows for
    // it.
    if (amount == 0) return;
    if (static_cast<std::size_t>(item) >= counter.size()) counter.resize(static_cast<std::size_t>(item) + 1, 0);
    counter[static_cast<std::size_t>(item)] += amount;
}

}  // namespace

bool AnalysedSite::is(const std::string& siteDefFile) const {
    // Compares the two paths by text alone, with no file system access, so "a/./b" equals "a/b"
    // but a link is not followed.
    return std::filesystem::path(SiteDefPath).lexically_normal() == std::filesystem::path(siteDefFile).lexically_normal();
}

long STTA_ValueList::find(const std::string& text) const {
    auto it = index.find(text);
    return it == index.end() ? -1 : it->second;
}

void STTA_PairKey(long a, long b, long& row, long& col, std::string& key) {
    row = bucketOf(a);
    col = bucketOf(b);
    key = "|" + std::to_string(a) + ";" + std::to_string(b) + ";";
}

void STTA_PairAdd(analysis::PairTable& table, long a, long b, std::int64_t amount) { table.add(a, b, amount); }

long STTA_PairTableSpan(const analysis::PairTable& table, int dimension) { return table.span(dimension); }

void STTA_ValueListAlloc(STTA_ValueList& list, long expectedItems, long expectedDays, long expectedSecond,
                         const ValueListParts& parts) {
    list = STTA_ValueList{};
    // Caps the reservation at 2^22 items, and a negative estimate reserves nothing; the extra 1 is
    // for the empty item.
    const auto items = static_cast<std::size_t>(std::clamp(expectedItems, 0L, 1L << 22));
    list.Items.reserve(items + 1);
    list.index.reserve(items + 1);
    list.Items.push_back("");
    // Registering "" in the index means a later add of the empty text finds item 0 instead of
    // appending a second one.
    list.index.emplace("", 0);
    list.Cnt.push_back(0);
    list.parallel = parts.counters;
    for (int k = 0; k < kExtraCounters; ++k)
        if (list.parallel[static_cast<std::size_t>(k)]) list.Counters[static_cast<std::size_t>(k)].push_back(0);
    list.PairCnt.allocate(expectedItems, expectedSecond);
    if (parts.pairCnt2) list.PairCnt2.allocate(expectedItems, expectedSecond);
    (void)expectedDays;  // day tables grow per item as days come
}

long STTA_ValueListAdd(long day, STTA_ValueList& list, const std::string& text, const ValueListIncrements& inc,
                       long knownIndex) {
    long item = knownIndex;
    if (item != -1) {
        // A known index is only checked, not looked up: it must be in range and hold the same
        // text, and the index map is left untouched.
        if (item < 0 || static_cast<std::size_t>(item) >= list.Items.size() ||
            list.Items[static_cast<std::size_t>(item)] != text)
            throw sys::RtError(kErrItemMismatch,
                               "The value \"" + text + "\" is not the item at index " + std::to_string(item),
                               "STTA_ValueListAdd");
    } else {
        // try_emplace offers the next free index, and an existing text keeps its own index, so
        // Items is appended only when the text is new.
        auto [it, added] = list.index.try_emplace(text, static_cast<long>(list.Items.size()));
        item = it->second;
        if (added) list.Items.push_back(text);
    }
    if (static_cast<std::size_t>(item) >= list.Cnt.size()) list.Cnt.resize(static_cast<std::size_t>(item) + 1, 0);
    list.Cnt[static_cast<std::size_t>(item)] += inc.cnt;
    for (int k = 0; k < kExtraCounters; ++k) {
        std::vector<std::int64_t>& counter = list.Counters[static_cast<std::size_t>(k)];
        // Padding to Items.size() on every add gives a new item its 0 even when its own increment
        // is 0.
        if (list.parallel[static_cast<std::size_t>(k)] && counter.size() < list.Items.size()) counter.resize(list.Items.size(), 0);
        addTo(counter, item, inc.counters[static_cast<std::size_t>(k)]);
    }
    if (day >= 0) {
        // Counter k feeds day table k + 1, with table 0 for Cnt, and each table takes only a
        // non-zero amount that its flag allows.
        if (inc.dayTables[0] && inc.cnt != 0) list.DayCnt[0].add(day, item, inc.cnt);
        for (int k = 0; k < kExtraCounters; ++k) {
            const std::int64_t amount = inc.counters[static_cast<std::size_t>(k)];
            if (inc.dayTables[static_cast<std::size_t>(k) + 1] && amount != 0)
                list.DayCnt[static_cast<std::size_t>(k) + 1].add(day, item, amount);
        }
    }
    return item;
}

long STTA_ValueListAddPair(long day, long valsIndex, STTA_ValueList& list, const std::string& text,
                           std::int64_t sightings, std::int64_t second, bool dayFlag) {
    // The default increments add 1 to Cnt and nothing to the other counters.
    ValueListIncrements inc;
    inc.dayTables[0] = dayFlag;
    const long item = STTA_ValueListAdd(day, list, text, inc, -1);
    list.PairCnt.add(item, valsIndex, sightings);
    if (second >= 1) list.PairCnt2.add(item, valsIndex, second);
    return item;
}

STTA_DayList::STTA_DayList(double first, long count)
    : first_(first), count_(static_cast<std::size_t>(std::max(0L, count))) {}

std::string STTA_DayList::operator[](std::size_t day) const {
    return core::vbFormat(core::DateTime{serial(day)}, "dd mmm yyyy");
}

std::string STTA_CustomRepParmsName() { return {}; }

void STTA_ResultsCopy(const STTA_Results& source, STTA_Results& target) {
    // The list pointers are assigned, so both records then point at the same lists, and the Dev
    // fields of the target are not touched.
    if (&source == &target) return;
    target.Site = source.Site;
    target.NoCntSurfToFileTypes = source.NoCntSurfToFileTypes;
    target.CntAsPageFileTypes = source.CntAsPageFileTypes;
    target.ShowNotSEitem = source.ShowNotSEitem;
    target.AnalOpts = source.AnalOpts;
    target.SiteArea = source.SiteArea;
    target.Analyzed_Field = source.Analyzed_Field;
    target.pSvCustomRepParms = source.pSvCustomRepParms;
    target.MadeWith = source.MadeWith;
    target.DayList = source.DayList;
    target.Vals = source.Vals;
    target.Words = source.Words;
    target.Dist1Vals = source.Dist1Vals;
    target.Dist2Vals = source.Dist2Vals;
    target.ClickThruVals = source.ClickThruVals;
    target.DayRange = source.DayRange;
    target.VisitCount = source.VisitCount;
    target.ValsBelowMin = source.ValsBelowMin;
    target.RestRowText = source.RestRowText;
    STTA_TargetArrCopy(source.Targets, target.Targets);
    target.AnalNote = source.AnalNote;
}

void STTA_ResultsListCopy(const STTA_ValueList& source, STTA_ValueList& target) {
    if (&source == &target) return;
    // Flag and Notes are saved before the assignment and put back after it, so they stay the
    // target's own.
    const long flag = target.Flag;
    std::vector<std::string> notes = std::move(target.Notes);
    target = source;
    target.Flag = flag;
    target.Notes = std::move(notes);
}
