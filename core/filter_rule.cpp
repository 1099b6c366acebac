/*
 * Matches a value against a filter rule, and reads, writes and describes rules. FLTR_RuleMatches
 * picks the form of the value to compare: the value as it stands for a case-sensitive (MC) rule or
 * a number test, otherwise a caseless key made by fltr::keyFor in a per-thread buffer. It passes
 * both forms, with the rule's text, to fltr::matchPrepared. keptKey caches the caseless keys of
 * recent texts per thread, and holds finds a part inside a text, with an SSE2 scan where that is
 * available. Rules are stored in an ini store as Typ, Val and MC, with Val lower-cased when MC is
 * off.
 */
#include "core/filter_rule.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ini_store.h"
#include "core/letters.h"
#include "core/text.h"

namespace {

struct KindInfo {
    const char* caption;
    const char* letter;
};

// Looked up as kKinds[rule.Typ - 1], so this order is tied to the Typ numbers.
constexpr KindInfo kKinds[] = {
    {"Starts with ...", "S"}, {"Contains ...", "t"},      {"Equals ...", "q"},
    {"Is greater than ...", "g"}, {"Is less than ...", "l"}, {"Is a number", "u"},
};

}  // namespace

std::string_view fltr::keptKey(const std::string& text) {
    // A few texts, looked through in turn: cheaper than hashing each on every line.
    struct Kept {
        std::string text, key;
    };
    constexpr std::size_t kKept = 64;
    // One list per thread, so threads never share entries.
    thread_local std::vector<Kept> memo;
    for (const Kept& k : memo)
        if (k.text == text) return k.key;
    // When the list is full it is emptied whole rather than losing one entry at a time.
    if (memo.size() >= kKept) memo.clear();
    memo.push_back({text, core::caselessKey(text)});
    // The view points into the list, so it stays valid only until the next call on this thread
    // that adds a text.
    return memo.back().key;
}

bool fltr::holds(std::string_view text, std::string_view part) {
    const std::size_t n = part.size();
    // A part of 0 or 1 characters goes to find; the scan below needs a first and a last byte.
    if (n < 2) return text.find(part) != std::string_view::npos;
    if (text.size() < n) return false;
    const char* const t = text.data();
    // A 20-byte text and a 3-byte part give 18 places.
    const std::size_t places = text.size() - n + 1;  // where the part may start
#if defined(__SSE2__)
    if (places >= 16) {
        // The last block overlaps the one before rather than leave places to a byte loop.
        const __m128i first = _mm_set1_epi8(part[0]), last = _mm_set1_epi8(part[n - 1]);
        // With 20 places the scan checks starts 0 to 15, then 4 to 19 (min(16, 4)), and stops
        // there.
        for (std::size_t at = 0;; at = std::min(at + 16, places - 16)) {
            const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at));
            const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at + n - 1));
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
            // mask &= mask - 1 clears the lowest hit, and ctz gives its offset within the block.
            for (; mask != 0; mask &= mask - 1)
                if (std::memcmp(t + at + static_cast<std::size_t>(__builtin_ctz(mask)) + 1, part.data() + 1, n - 2) == 0)
                    return true;
            if (at == places - 16) return false;
        }
    }
#endif
    // Used for fewer than 16 places, or when SSE2 is absent.
    for (std::size_t at = 0; at < places; ++at)
        if (t[at] == part[0] && t[at + n - 1] == part[n - 1] && std::memcmp(t + at + 1, part.data() + 1, n - 2) == 0)
            return true;
    return false;
}

bool FLTR_RuleMatches(std::string_view value, const FltrRule& rule) {
    thread_local std::string buffer;
    const std::string_view text = fltr::ruleText(rule);
    // Case-sensitive and number rules compare the value as it stands, passed as both forms.
    if (rule.MC || rule.Typ == kFltrIsNumber) return fltr::matchPrepared(value, value, rule, text);
    return fltr::matchPrepared(value, fltr::keyFor(buffer, value), rule, text);
}

void FLTR_CopyRule(const FltrRule& source, FltrRule& target) {
    target.Typ = source.Typ;
    target.Val = source.Val;
    target.MC = source.MC;
}

std::string FLTR_KindCaption(const FltrRule& rule, std::string& accessLetter) {
    // Any Typ outside the six kinds gives an empty caption and an empty letter.
    if (rule.Typ < kFltrStartsWith || rule.Typ > kFltrIsNumber) {
        accessLetter.clear();
        return {};
    }
    const KindInfo& k = kKinds[rule.Typ - 1];
    accessLetter = k.letter;
    return k.caption;
}

std::string FLTR_RuleText(const FltrRule& rule) {
    std::string letter;
    std::string text = FLTR_KindCaption(rule, letter);
    // Every "..." is removed: "Starts with ..." with Val abc and MC set becomes "Starts with <abc>
    // MC".
    for (std::size_t at; (at = text.find("...")) != std::string::npos;) text.erase(at, 3);
    text += "<" + rule.Val + ">";
    if (rule.MC) text += " MC";
    return text;
}

void FLTR_ReadRule(const std::string& section, const std::string& iniFile, FltrRule& rule,
                   int notFoundMode) {
    // Every read puts the store's mode back, so a kept mode (-1) is taken once for all three.
    int mode = notFoundMode == -1 ? gIniMissingMode : notFoundMode;
    double typ = INI_GetNumVar(section, "Typ", iniFile, mode);
    // A stored value outside the long range, or not a number, gives 0, which has no kind; 2.7
    // truncates to 2.
    rule.Typ = typ >= -2147483648.0 && typ <= 2147483647.0 ? static_cast<long>(typ) : 0;
    rule.Val = INI_Get(section, "Val", iniFile, mode);
    rule.MC = INI_GetFlag(section, "MC", iniFile, mode);
    // Lower-cased as FLTR_WriteRule stores it, so a rule read from a hand-edited store matches the
    // same way.
    if (!rule.MC) rule.Val = core::lowerCase(rule.Val);
}

void FLTR_WriteRule(const std::string& section, const std::string& iniFile, const FltrRule& rule) {
    INI_Put(section, "Typ", rule.Typ, iniFile);
    // Val is stored lower-cased unless MC is set, as FLTR_ReadRule also makes it.
    INI_Put(section, "Val", rule.MC ? rule.Val : core::lowerCase(rule.Val), iniFile);
    INI_Put(section, "MC", rule.MC, iniFile);
}
