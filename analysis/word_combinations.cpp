/*
 * Builds the word-combination lines from report rows. Each term row is split at blanks, and every
 * run of n consecutive words is joined with single blanks. Each run's users are added to a total
 * kept per lower-cased combination. The combinations are then ordered by total, highest first, and
 * written as text lines.
 */
#include "analysis/word_combinations.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "core/letters.h"
#include "logimport/visit_building.h"

namespace {

// Empty text, kNotSearchEngine and the two fixed summary labels carry no term to split, so they
// are left out.
bool standsForATerm(const std::string& text) {
    return !text.empty() && text != kNotSearchEngine && text != ".. Total .." && text != ".. Rest ..";
}

// Splits at single blanks and drops empty pieces: "a  b " gives {"a","b"}, since a run of blanks
// gives to == from. The loop runs while from <= size so that a last word ending the text is taken,
// and from = size + 1 ends it.
std::vector<std::string> blankSeparated(const std::string& text) {
    std::vector<std::string> words;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        if (to > from) words.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return words;
}

}  // namespace

std::vector<std::string> STTA_WordCombosList(const std::vector<WordComboRow>& rows, int n) {
    std::vector<std::string> combos;
    std::vector<long> totals;
    std::unordered_map<std::string, long> index;  // lower-case combination -> position
    for (const auto& [text, users] : rows) {
        if (!standsForATerm(text)) continue;
        const std::vector<std::string> words = blankSeparated(text);
        // The test i + n <= size bounds each window: 3 words with n = 2 give windows at 0 and 1,
        // and a term of fewer than n words gives none.
        for (std::size_t i = 0; i + static_cast<std::size_t>(n) <= words.size(); ++i) {
            std::string combo = words[i];
            for (std::size_t k = 1; k < static_cast<std::size_t>(n); ++k) combo += " " + words[i + k];
            // try_emplace keys on the lower-cased text, so "Red Shoes" and "red shoes" share one
            // slot. Only the first spelling met is pushed into combos; later ones add to its
            // total.
            auto [at, added] = index.try_emplace(core::lowerCase(combo), static_cast<long>(combos.size()));
            if (added) {
                combos.push_back(combo);
                totals.push_back(0);
            }
            // at->second is the slot of the new or existing combination, so users add up across
            // all rows holding it, and again for a repeat within one term.
            totals[static_cast<std::size_t>(at->second)] += static_cast<long>(users);
        }
    }
    // Indices are sorted rather than the two parallel vectors, so combos[k] and totals[k] stay
    // paired.
    std::vector<std::size_t> order(combos.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return totals[a] != totals[b] ? totals[a] > totals[b] : core::textBefore(combos[a], combos[b]);
    });
    std::vector<std::string> lines;
    // For example, "red shoes" with totals 5 and 7 from two rows gives "red shoes - 12".
    for (const std::size_t k : order) lines.push_back(combos[k] + " - " + std::to_string(totals[k]));
    return lines;
}
