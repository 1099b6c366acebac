/*
 * Builds multi-line distribution texts of items with their counts and share of a total, listed
 * most frequent first and cut off near a length limit. The two Dist functions gather lines either
 * from one column of a pair table or from a count per item; both sort and join through
 * joinMostFrequentFirst. The PairColumn helpers read a pair-table column into arrays or add it
 * into counts.
 */
#include "analysis/distribution_texts.h"

#include <algorithm>

#include "core/letters.h"
#include "core/vb_format.h"

namespace {

struct Line {
    // The item is held by pointer so ties can be sorted by item text without copying it.
    const std::string* item;
    std::string text;
    std::int64_t count;
};

std::string lineOf(const std::string& item, std::int64_t count, std::int64_t total) {
    // A total below 1 is treated as 1 to avoid dividing by zero. A count of 3 out of 12 gives
    // "[25%]".
    const double pct = static_cast<double>(count) / static_cast<double>(std::max<std::int64_t>(1, total)) * 100;
    return item + " " + std::to_string(count) + " [" + TXT_FormatDbl(pct, "0") + "%]";
}

std::string joinMostFrequentFirst(std::vector<Line> lines, long maxLength) {
    // Equal counts by the item's text: the order the items were found in follows the
    // visit numbers, which depend on how the lines arrived.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.count != b.count ? a.count > b.count : core::textBefore(*a.item, *b.item);
    });
    std::string text;
    for (const Line& line : lines) {
        // The limit is checked before appending, so the text can run one line past maxLength; that
        // overflow is what adds the "...".
        if (static_cast<long>(text.size()) > maxLength) break;
        text += line.text + "\r\n";
    }
    if (static_cast<long>(text.size()) > maxLength) text += "...";
    return text;
}

}  // namespace

void STTA_PairColumnGet(const analysis::PairTable& table, long b, std::vector<long>& outA,
                        std::vector<std::int64_t>& outAmounts) {
    // Slot 0 holds a zero placeholder, so the pairs start at index 1 in both arrays.
    outA.assign(1, 0);
    outAmounts.assign(1, 0);
    for (const auto& [a, amount] : table.column(b)) {
        outA.push_back(a);
        outAmounts.push_back(amount);
    }
}

void STTA_PairColumnAdd(const analysis::PairTable& table, long b, std::vector<std::int64_t>& counts) {
    for (const auto& [a, amount] : table.column(b)) {
        // counts grows to fit any item index a column brings in, and new slots start at 0.
        if (static_cast<std::size_t>(a) >= counts.size()) counts.resize(static_cast<std::size_t>(a) + 1, 0);
        counts[static_cast<std::size_t>(a)] += amount;
    }
}

std::string STTA_DistTextPairs(const STTA_ValueList& list, long b, std::int64_t total, long maxLength) {
    std::vector<Line> lines;
    // Zero amounts are dropped, and so are indexes without a matching item text.
    for (const auto& [a, amount] : list.PairCnt.column(b))
        if (amount > 0 && static_cast<std::size_t>(a) < list.Items.size())
            lines.push_back({&list.Items[static_cast<std::size_t>(a)],
                             lineOf(list.Items[static_cast<std::size_t>(a)], amount, total), amount});
    return joinMostFrequentFirst(std::move(lines), maxLength);
}

std::string STTA_DistText(const std::vector<std::string>& items, const std::vector<std::int64_t>& counts,
                          std::int64_t total, long maxLength) {
    std::vector<Line> lines;
    for (std::size_t a = 0; a < counts.size() && a < items.size(); ++a)
        if (counts[a] > 0) lines.push_back({&items[a], lineOf(items[a], counts[a], total), counts[a]});
    return joinMostFrequentFirst(std::move(lines), maxLength);
}
