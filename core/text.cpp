/*
 * Implements the TXT_ text routines and the core trimming and case-ordered sorting helpers on byte
 * strings. Every search goes through findFrom, findLast or suffixOf, which return a TextMatch of
 * offset and length. The exact case uses the standard string search; ignoring case hands off to
 * the core letter-fold searches, whose match length can differ from the find text, so callers cut
 * by m.length rather than find.size(). Public routines take 1-based positions, and midPart turns
 * them into 0-based slices. Display cuts go through leftPart and rightPart, which move a cut that
 * would split a well-formed UTF-8 sequence to that sequence's edge.
 */
#include "core/text.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/letters.h"
#include "core/user_interface.h"
#include "platform/sys/ascii.h"
#include "platform/sys/rt_error.h"

namespace {

constexpr auto npos = std::string_view::npos;


// Ignoring case goes through the one letter fold (core/letters.h), so a match may be
// longer or shorter in bytes than the text looked for: each search says how long.
bool equalTexts(std::string_view a, std::string_view b, bool caseSensitive) {
    return caseSensitive ? a == b : core::equalIgnoringCase(a, b);
}

core::TextMatch findFrom(std::string_view text, std::string_view find, size_t from, bool caseSensitive) {
    // An empty find is never found, and a start offset past the end finds nothing.
    if (find.empty() || from > text.size()) return {};
    if (!caseSensitive) return core::findIgnoringCase(text, find, from);
    const size_t at = text.find(find, from);
    return at == npos ? core::TextMatch{} : core::TextMatch{at, find.size()};
}

core::TextMatch findLast(std::string_view text, std::string_view find, bool caseSensitive) {
    if (find.empty()) return {};
    if (!caseSensitive) return core::findLastIgnoringCase(text, find);
    const size_t at = text.rfind(find);
    return at == npos ? core::TextMatch{} : core::TextMatch{at, find.size()};
}

core::TextMatch suffixOf(std::string_view text, std::string_view suffix, bool caseSensitive) {
    // Unlike findFrom there is no empty-text test here; in the exact case an empty suffix gives
    // offset text.size() with length 0.
    if (!caseSensitive) return core::suffixIgnoringCase(text, suffix);
    if (suffix.size() > text.size() || text.substr(text.size() - suffix.size()) != suffix) return {};
    return {text.size() - suffix.size(), suffix.size()};
}

std::string_view trimBlanksLeft(std::string_view text) {
    // Only the space character counts as a blank; tabs stay. An all-blank text gives an empty
    // view.
    size_t first = text.find_first_not_of(' ');
    return first == npos ? std::string_view{} : text.substr(first);
}

// Display cuts must not leave half a UTF-8 character behind; texts that are not UTF-8
// (Latin-1 falls back at the Qt edge) are cut at the byte.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t utf8SequenceLength(char lead) {
    // The sequence length a lead byte announces; 1 for ASCII and for any byte that is no valid
    // lead, so such bytes are cut like single characters.
    auto c = static_cast<unsigned char>(lead);
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// Start of the well-formed UTF-8 sequence that `pos` falls inside of, else `pos`.
size_t sequenceStartAround(std::string_view text, size_t pos) {
    if (pos >= text.size() || !isContinuation(text[pos])) return pos;
    // Walks back at most 3 bytes to the first non-continuation byte. pos moves only when that
    // byte's sequence reaches past pos, ends inside the text and is continuation bytes throughout.
    // Example: in C3 A9 ("é"), pos 1 gives 0; a stray continuation byte with no lead leaves pos as
    // it is.
    for (size_t back = 1; back <= 3 && back <= pos; ++back) {
        size_t lead = pos - back;
        if (isContinuation(text[lead])) continue;
        size_t length = utf8SequenceLength(text[lead]);
        if (length <= back || lead + length > text.size()) return pos;
        for (size_t i = lead + 1; i < lead + length; ++i)
            if (!isContinuation(text[i])) return pos;
        return lead;
    }
    return pos;
}

std::string leftPart(std::string_view text, size_t n) {
    // The cut moves back to a sequence start, so fewer than n bytes can come back: leftPart of "é"
    // with n 1 is empty.
    return std::string(text.substr(0, sequenceStartAround(text, std::min(n, text.size()))));
}

std::string rightPart(std::string_view text, size_t n) {
    size_t from = text.size() - std::min(n, text.size());
    size_t start = sequenceStartAround(text, from);
    // A start inside a sequence moves forward past it, so the result never exceeds n bytes: for 61
    // C3 A9 with n 1, from goes from 2 to 3 and the result is empty.
    if (start != from) from = start + utf8SequenceLength(text[start]);
    return std::string(text.substr(from));
}

std::string_view midPart(std::string_view text, long start, long length, long endPos) {
    if (start < 1) sys::raise(5, "TXT_MidSafe");
    // Example: start 3 with endPos 5 gives length 3, the bytes at offsets 2 to 4. With neither
    // length nor endPos, kNoLength is large enough that the slice runs to the end. A start past
    // the end, or a length of 0 or less, gives an empty view.
    if (length == core::kNoLength && endPos != core::kNoEnd) length = endPos - start + 1;
    if (start > long(text.size()) || length <= 0) return {};
    return text.substr(size_t(start - 1), size_t(length));
}

// The suffix list is a plain "|" list.
std::vector<std::string_view> barItems(std::string_view list) {
    std::vector<std::string_view> items;
    // An empty list has no items; otherwise every bar splits, so "a||b|" gives "a", "", "b" and
    // "".
    if (list.empty()) return items;
    size_t from = 0;
    for (size_t bar; (bar = list.find('|', from)) != npos; from = bar + 1)
        items.push_back(list.substr(from, bar - from));
    items.push_back(list.substr(from));
    return items;
}

}  // namespace

namespace core {

std::string_view trimBlanksRight(std::string_view text) {
    size_t last = text.find_last_not_of(' ');
    return last == npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view trimBlanks(std::string_view text) { return trimBlanksRight(trimBlanksLeft(text)); }

std::string lowerAscii(std::string_view text) { return sys::asciiLowerCopy(text); }

std::vector<std::size_t> orderIgnoringCase(const std::vector<std::string>& texts, bool descending) {
    std::vector<std::size_t> order(texts.size());
    // Keys are folded once up front. Descending swaps the comparison's arguments, so the stable
    // sort still keeps equal texts in input order.
    std::vector<std::string> keys(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        order[i] = i;
        keys[i] = lowerCase(texts[i]);
    }
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
    else
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

void sortIgnoringCase(std::vector<std::string>& texts) {
    const std::vector<std::size_t> order = orderIgnoringCase(texts);
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    // Each text is moved out of the old vector into its new place, so the whole vector is replaced
    // at the end.
    for (std::size_t i : order) sorted.push_back(std::move(texts[i]));
    texts = std::move(sorted);
}

std::string upperAscii(std::string_view text) { return sys::asciiUpperCopy(text); }

}  // namespace core

// ---- Comparison and search

int TXT_CompareMode(bool caseSensitive) { return caseSensitive ? 0 : 1; }

bool TXT_IsEqual(std::string_view a, std::string_view b, bool caseSensitive) {
    return equalTexts(a, b, caseSensitive);
}

bool TXT_StartsWith(std::string_view text, std::string_view prefix, bool caseSensitive) {
    // The exact case compares the first prefix.size() bytes, so an empty prefix matches. Ignoring
    // case asks how many bytes of text from offset 0 match the prefix.
    if (caseSensitive) return text.substr(0, prefix.size()) == prefix;
    return core::matchLengthIgnoringCase(text, 0, prefix) != core::kNoMatch;
}

bool TXT_StartsWithTrim(std::string_view text, std::string_view prefix, bool caseSensitive,
                        bool trim) {
    return TXT_StartsWith(trim ? trimBlanksLeft(text) : text, prefix, caseSensitive);
}

bool TXT_EndsWith(std::string_view text, std::string_view suffix, bool caseSensitive) {
    return suffixOf(text, suffix, caseSensitive).found();
}

bool TXT_InStrEx(std::string_view text, std::string_view find, bool caseSensitive, long start,
                 long endPos, long& position) {
    // The search runs on the slice from start to endPos, so m.at counts from start. Example: in
    // "abcabc", looking for "c" from start 4, the slice is "abc", m.at is 2 and position is 4 + 2
    // = 6.
    const core::TextMatch m = findFrom(midPart(text, start, core::kNoLength, endPos), find, 0, caseSensitive);
    position = m.found() ? start + long(m.at) : 0;
    return m.found();
}

bool TXT_InStrEx(std::string_view text, std::string_view find, bool caseSensitive, long start,
                 long endPos) {
    long position = 0;
    return TXT_InStrEx(text, find, caseSensitive, start, endPos, position);
}

long TXT_CountOf(std::string_view text, std::string_view find, bool caseSensitive) {
    long count = 0;
    // Each next search starts one byte after the last match's start, not after its end, which is
    // what lets overlapping matches count.
    for (core::TextMatch m = findFrom(text, find, 0, caseSensitive); m.found();
         m = findFrom(text, find, m.at + 1, caseSensitive))
        ++count;
    return count;
}

// ---- Cutting and extracting

std::string TXT_MidSafe(std::string_view text, long start, long length, long endPos) {
    return std::string(midPart(text, start, length, endPos));
}

std::string TXT_FitLen(std::string_view text, long maximum, std::string_view suffix, bool& cut) {
    // room is what is left for the text once the suffix is placed, never below 0. Example: maximum
    // 10, suffix "..." and a 12-byte text give room 7, so the first 7 bytes plus "..." make 10.
    long room = std::max(0L, maximum - long(suffix.size()));
    cut = long(text.size()) > room;
    if (!cut) return std::string(text);
    if (room > 0) return leftPart(text, size_t(room)) + std::string(suffix);
    // The suffix alone fills the maximum: keep one character of the text and what fits
    // of the suffix.
    if (maximum <= 0) return {};
    // Example: with maximum 2 and suffix "...", room is 0, so "abcdef" gives "a" plus the suffix
    // cut to 1 byte: "a.".
    return leftPart(text, 1) + TXT_FitLen(suffix, maximum - 1);
}

std::string TXT_FitLen(std::string_view text, long maximum, std::string_view suffix) {
    bool cut = false;
    return TXT_FitLen(text, maximum, suffix, cut);
}

std::string TXT_RightWithPrefix(std::string_view text, long maximum, std::string_view prefix) {
    if (long(text.size()) <= maximum) return std::string(text);
    // At least one byte of the text stays behind the prefix, so a prefix as long as maximum makes
    // the result longer than maximum. Example: with maximum 10 and prefix "...", the last 7 bytes
    // follow the prefix.
    if (!prefix.empty())
        return std::string(prefix) +
               rightPart(text, size_t(std::max(1L, maximum - long(prefix.size()))));
    if (maximum <= 0) return {};
    return rightPart(text, size_t(maximum));
}

std::string TXT_DropLeft(std::string_view text, long n) {
    // An n of 0 or less keeps the text; an n at or beyond its length gives an empty text.
    if (n <= 0) return std::string(text);
    return n >= long(text.size()) ? std::string() : std::string(text.substr(size_t(n)));
}

std::string TXT_DropRight(std::string_view text, long n) {
    if (n <= 0) return std::string(text);
    return n >= long(text.size()) ? std::string()
                                  : std::string(text.substr(0, text.size() - size_t(n)));
}

void TXT_DropLeftV(std::string& text, long n) {
    // Clamped to the text's length, so a too-large n empties the text in place.
    if (n > 0) text.erase(0, size_t(std::min(n, long(text.size()))));
}

void TXT_DropRightV(std::string& text, long n) {
    if (n > 0) text.resize(text.size() - size_t(std::min(n, long(text.size()))));
}

void TXT_SplitFirst(std::string& text, std::string_view delimiter, std::string& head,
                    bool caseSensitive, bool& notFound, bool wantMatch, std::string& match) {
    const core::TextMatch m = findFrom(text, delimiter, 0, caseSensitive);
    // notFound is only ever set to true; a found delimiter leaves it as the caller set it.
    if (!m.found()) {
        notFound = true;
        head.clear();
        return;
    }
    // match and head are read before the erase because they are offsets into text. Ignoring case,
    // match is the delimiter as it stands in the text, which can differ from the one passed.
    if (wantMatch) match = text.substr(m.at, m.length);
    head = text.substr(0, m.at);
    text.erase(0, m.at + m.length);
}

void TXT_SplitFirst(std::string& text, std::string_view delimiter, std::string& head,
                    bool caseSensitive, bool& notFound) {
    std::string unused;
    TXT_SplitFirst(text, delimiter, head, caseSensitive, notFound, false, unused);
}

std::string TXT_SplitFirstS(std::string_view text, std::string_view delimiter,
                            bool caseSensitive) {
    const core::TextMatch m = findFrom(text, delimiter, 0, caseSensitive);
    return std::string(m.found() ? text.substr(0, m.at) : text);
}

std::string TXT_SplitFirstV(std::string_view text, std::string_view delimiter,
                            bool caseSensitive) {
    const core::TextMatch m = findFrom(text, delimiter, 0, caseSensitive);
    return std::string(m.found() ? text.substr(m.at + m.length) : text);
}

void TXT_SplitLast(std::string& text, std::string_view delimiter, std::string& tail,
                   bool caseSensitive, bool& found) {
    const core::TextMatch m = findLast(text, delimiter, caseSensitive);
    if (!m.found()) {
        tail.clear();
        return;
    }
    // Like notFound above, found is only set, never cleared. tail is taken before text is cut back
    // to the part before the delimiter.
    found = true;
    tail = text.substr(m.at + m.length);
    text.erase(m.at);
}

std::string TXT_AfterLast(std::string_view text, std::string_view delimiter, bool caseSensitive,
                          std::string& before) {
    const core::TextMatch m = findLast(text, delimiter, caseSensitive);
    if (!m.found()) {
        before = text;
        return std::string(text);
    }
    std::string after(text.substr(m.at + m.length));
    before = text.substr(0, m.at);
    return after;
}

std::string TXT_AfterLast(std::string_view text, std::string_view delimiter, bool caseSensitive) {
    std::string before;
    return TXT_AfterLast(text, delimiter, caseSensitive, before);
}

// ---- Building and changing

std::string TXT_Replace(std::string_view text, std::string_view find,
                        std::string_view replacement, bool caseSensitive) {
    if (find.empty() || TXT_IsEqual(find, replacement, caseSensitive)) return std::string(text);
    std::string out;
    size_t from = 0;
    // The next search starts after the match, so inserted replacements are never searched again
    // and matches do not overlap: "aaa" with "aa" replaced by "X" gives "Xa".
    for (core::TextMatch m; (m = findFrom(text, find, from, caseSensitive)).found(); from = m.at + m.length) {
        out += text.substr(from, m.at - from);
        out += replacement;
    }
    out += text.substr(from);
    return out;
}

std::string TXT_ReplaceEach(std::string_view text, const std::vector<std::string>& finds,
                            const std::vector<std::string>& replacements, bool caseSensitive,
                            bool& changed) {
    std::string out(text);
    // Finds apply in order to the running result, so a later find also sees what earlier
    // replacements inserted. A replacement is needed only for a find that occurs, and changed is
    // only set, never cleared.
    for (size_t k = 0; k < finds.size(); ++k) {
        if (!findFrom(out, finds[k], 0, caseSensitive).found()) continue;
        if (k >= replacements.size()) sys::raise(sys::kErrSubscript, "TXT_ReplaceEach");
        out = TXT_Replace(out, finds[k], replacements[k], caseSensitive);
        changed = true;
    }
    return out;
}

// Removing at the first match and searching again from the start is the same as
// dropping each match as soon as its last character has been copied: every match
// before it is gone already.
std::string TXT_RemoveChar(std::string_view text, std::string_view find, bool caseSensitive) {
    // Example: for "a(())b" less "()", "a((" plus ")" ends in "()" and drops to "a(". The next ")"
    // makes "a()", which drops too, and then "b" follows: "ab".
    if (find.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (const core::TextMatch m = suffixOf(out, find, caseSensitive); m.found()) out.resize(m.at);
    }
    return out;
}

// Every "&" goes, a doubled "&&" included.
std::string TXT_RemoveAmpV(std::string_view text) { return TXT_RemoveChar(text, "&", true); }

void TXT_ReplaceCrLf(std::string& text) {
    // gCR and gLF stay empty until TXT_CrLfInit runs, and an empty find removes nothing, so it is
    // called first.
    TXT_CrLfInit();
    text = TXT_RemoveChar(TXT_RemoveChar(text, gCR, true), gLF, true);
}

void TXT_StripSuffixes(std::string& text, std::string_view suffixList, bool caseSensitive) {
    std::vector<std::string_view> suffixes = barItems(suffixList);
    // Empty suffixes are dropped up front, since the outer loop stops only after a pass in which
    // no suffix matched. Each pass tries each suffix once, in list order: "boxess" less "s" takes
    // three passes, giving "boxes", then "boxe", then nothing more.
    std::erase_if(suffixes, [](std::string_view s) { return s.empty(); });
    bool removed = true;
    while (removed) {
        removed = false;
        for (std::string_view suffix : suffixes) {
            const core::TextMatch m = suffixOf(text, suffix, caseSensitive);
            if (!m.found()) continue;
            text.resize(m.at);
            removed = true;
        }
    }
}

void TXT_EnsureSuffix(std::string& text, std::string_view suffix, bool rightTrim,
                      bool caseSensitive) {
    // Trims in place by resizing to the trimmed view's length, since that view always starts at
    // the text's first byte.
    if (rightTrim) text.resize(core::trimBlanksRight(text).size());
    if (!TXT_EndsWith(text, suffix, caseSensitive)) text += suffix;
}

void TXT_QuoteIfSpace(std::string& text, std::string_view character, bool caseSensitive) {
    // An empty character is never found, so the text then stays as it is.
    if (findFrom(text, character, 0, caseSensitive).found()) text = '"' + text + '"';
}

std::string TXT_AccelCaption(std::string& caption, std::string_view key) {
    std::string head;
    bool notFound = false;
    // The split ignores case, but the key is written back as passed: "Open file" with key "F"
    // gives "Open &File". When the key is not found, head is empty and caption unchanged, so "&F"
    // goes in front.
    TXT_SplitFirst(caption, key, head, false, notFound);
    return head + "&" + std::string(key) + caption;
}

void TXT_AppendWithBar(std::string_view item, std::string& text) {
    // The separator is "| ", and TXT_LastBarToAnd replaces only the bar: appending "b" then "c" to
    // "a" gives "a| b| c", then "a| b and c".
    if (!text.empty()) text += "| ";
    text += item;
}

void TXT_LastBarToAnd(std::string& text) {
    size_t p = text.rfind('|');
    // Only the last bar changes; a text without a bar stays as it is.
    if (p != npos) text.replace(p, 1, " and");
}

bool TXT_ConcatSafe(std::string_view text, std::string& target, bool atFront) {
    try {
        // The join is built in a separate string and moved in only when complete. reserve throws
        // length_error when the sum passes max_size, and either failure returns false with target
        // untouched.
        std::string joined;
        joined.reserve(text.size() + target.size());
        joined += atFront ? text : std::string_view(target);
        joined += atFront ? std::string_view(target) : text;
        target = std::move(joined);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

std::string TXT_Repeat(std::string_view text, int count) {
    std::string out;
    // A count below 1 gives an empty text.
    if (count < 1) return out;
    out.reserve(text.size() * size_t(count));
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

std::string TXT_RepeatSafe(std::string_view text, long count) {
    std::string out;
    if (count < 1 || text.empty()) return out;
    try {
        // The size test keeps text.size() * count from overflowing before reserve. The early
        // return for an empty text also keeps this division away from zero.
        if (size_t(count) <= out.max_size() / text.size()) out.reserve(text.size() * size_t(count));
    } catch (const std::exception&) {
        // Too big to reserve at once: build as far as memory allows.
    }
    try {
        // Appending stops at the first allocation failure, and the copies built so far are
        // returned.
        for (long i = 0; i < count; ++i) out += text;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return out;
}

std::string TXT_ProperCase(std::string_view text) {
    // Lower-cases ASCII letters, then upper-cases only the first byte: "hELLO wORLD" gives "Hello
    // world".
    std::string out = core::lowerAscii(text);
    if (!out.empty()) out[0] = sys::asciiUpper(out[0]);
    return out;
}

std::string TXT_Normalize(std::string_view text, std::string_view textForEmpty, bool trim,
                          bool lower, bool upper, std::string_view prefix,
                          std::string_view suffix) {
    std::string out(trim ? core::trimBlanksRight(trimBlanksLeft(text)) : text);
    // With both lower and upper set, upper runs last and wins for ASCII letters. The empty test
    // comes after trimming and case changes, so an all-blank text with trim gives textForEmpty,
    // and prefix and suffix are never added to an empty result.
    if (lower) out = core::lowerCase(out);
    if (upper) out = core::upperAscii(out);
    if (out.empty()) return std::string(textForEmpty);
    return std::string(prefix) + out + std::string(suffix);
}

void TXT_ClipboardSet(const std::string& text) {
    core::ui().clipboardClear();
    core::ui().clipboardSetText(text);
}

// ---- Characters

bool TXT_IsAlnum(std::string_view character, bool digits) {
    // Only the first byte is looked at. Letters are ASCII ones, and digits count only with
    // `digits` set.
    if (character.empty()) return false;
    char c = character[0];
    if (sys::isAsciiLetter(c)) return true;
    return digits && c >= '0' && c <= '9';
}

bool TXT_IsWordChars(std::string_view text) {
    // Every byte must pass sys::isNameChar, and an empty text fails.
    return !text.empty() && std::all_of(text.begin(), text.end(), sys::isNameChar);
}
