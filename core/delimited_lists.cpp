/*
 * Stores lists of text items in one string, split by a delimiter ("|" unless one is given), and
 * provides split, join, get, set, insert, remove, search and number conversion on them, plus
 * wrappers for ini entries and UI tags. A list is either plain or protected; in a protected list
 * each item is wrapped in an open and a close character (from the spec, '{' and '}' by default),
 * so an item may hold the delimiter. When items hold characters their form cannot carry, joinItems
 * picks a two-character pair that is not otherwise used and encodes the items with it. It then
 * appends a trailer: the marker plus the pair, or two opens plus two pairs. The split functions
 * strip that trailer and decode the items. Most operations split into a vector, change it and join
 * again, while Count, the textual find, Contains and the numeric fast paths scan the raw text.
 */
#include "core/delimited_lists.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/stored_text.h"
#include "core/text.h"
#include "core/vb_format.h"

namespace {

using Items = std::vector<std::string>;

// How a list is read: plain, where only the delimiter separates items, or protected, where an item
// starting with `open` runs to the next `close` and may hold the delimiter. The defaults match
// ParsePair's fallback.
struct Mode {
    bool plain = true;
    char open = '{';
    char close = '}';
};

// Any spec other than kChunksNoExclusion means protected. ParsePair then falls back to {} unless
// the spec is two distinct non-blank characters, so "[]" gives '[' and ']', while "x" or "(("
// gives '{' and '}'.
Mode modeOf(std::string_view spec) {
    Mode m;
    m.plain = spec == kChunksNoExclusion;
    if (!m.plain) CHUNKS_ParsePair(spec, m.open, m.close);
    return m;
}

// An empty delimiter or marker stands for the defaults, "|" and kChunksMarker.
std::string_view orBar(std::string_view delimiter) { return delimiter.empty() ? "|" : delimiter; }
std::string_view orMarker(std::string_view marker) { return marker.empty() ? kChunksMarker : marker; }

// An empty find counts as absent, so an empty delimiter or pair never matches everything.
bool contains(std::string_view text, std::string_view find) {
    return !find.empty() && text.find(find) != std::string_view::npos;
}
bool contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

std::string replaced(std::string_view text, std::string_view find, std::string_view by) {
    return TXT_Replace(text, find, by, true);
}

// Byte value 0..255 without sign extension, for the character-code arguments of
// TXT_UnusedCharFind.
int codeOf(char c) { return static_cast<unsigned char>(c); }

// A delimiter whose end is also its start ("||", ":::", "abab") can fuse with an item
// that ends or begins in its characters; no pair standing for the whole delimiter
// can mark that.
bool overlapsItself(std::string_view delimiter) {
    // Compares every proper prefix with the suffix of the same length: "abab" matches at k=2 and
    // "||" at k=1. "ab" never matches, and a one-character delimiter never enters the loop.
    for (size_t k = 1; k < delimiter.size(); ++k)
        if (delimiter.substr(0, k) == delimiter.substr(delimiter.size() - k)) return true;
    return false;
}

// What a plain list's escape pair stands for: the delimiter, or for a delimiter that
// overlaps itself its first character, so that no item keeps any character that
// could start a delimiter.
std::string_view escapedByPair(std::string_view delimiter) {
    // For "||" the pair stands for "|", so an item "a|" is stored as "a" plus the pair and cannot
    // merge with a following "||".
    return overlapsItself(delimiter) ? delimiter.substr(0, 1) : delimiter;
}

// Takes the text by value because the trailer is stripped from it in place; items are decoded only
// when a trailer was found. With `limit` the loop stops after that many items, and the last of
// them ends at its own delimiter: "a|b|c" with limit 2 gives "a","b". At least one item is always
// returned, so "a|" gives "a","".
Items CHUNKS_SplitPlain(std::string rest, std::string_view delimiter, std::string_view marker,
                 size_t limit) {
    Items out;
    std::string pair;
    bool trailer = CHUNKS_TrailerStrip(rest, marker, pair);
    size_t pos = 0;
    for (;;) {
        // The search resumes after the whole previous delimiter, so "a|||b" split by "||" gives
        // "a" and "|b".
        size_t p = rest.find(delimiter, pos);
        std::string item = rest.substr(pos, p == std::string::npos ? std::string::npos : p - pos);
        if (trailer) item = replaced(item, pair, escapedByPair(delimiter));
        out.push_back(std::move(item));
        if (p == std::string::npos || out.size() >= limit) break;
        pos = p + delimiter.size();
    }
    return out;
}

// For each item, leading blanks are ignored when looking for `open`. Without one, the item is the
// raw text up to the next delimiter, blanks kept. With one, the item is the text between `open`
// and the first `close`, and a following item must come after a delimiter once blanks are skipped:
// "{a|b} | c" gives "a|b" and " c".
Items CHUNKS_SplitProtected(std::string rest, std::string_view delimiter, Mode m, size_t limit) {
    Items out;
    std::string p1, p2;
    bool trailer = CHUNKS_TrailerProtStrip(rest, m.open, p1, p2);
    for (;;) {
        std::string item;
        bool last = false;
        std::string_view t = core::trimBlanks(rest);
        if (t.empty() || t.front() != m.open) {
            size_t p = rest.find(delimiter);
            if (p == std::string::npos) {
                item = rest;
                last = true;
            } else {
                item = rest.substr(0, p);
                rest = rest.substr(p + delimiter.size());
            }
        } else {
            // An unclosed region runs to the end of the text, so "{abc" yields "abc".
            if (!contains(rest, m.close)) rest += m.close;
            t = core::trimBlanks(rest);
            // Open and close differ and t begins with open, so the first close is at index 1 or
            // later and the length is never negative; "{}" gives an empty item.
            item = std::string(t.substr(1, t.find(m.close) - 1));
            std::string remainder = rest.substr(rest.find(m.close) + 1);
            std::string_view tr = core::trimBlanks(remainder);
            if (tr.empty() || !tr.starts_with(delimiter))
                last = true;  // anything after the region that is not a delimiter is dropped
            else
                rest = remainder.substr(remainder.find(delimiter) + delimiter.size());
        }
        // Decodes P1 back to open first, then P2 back to close, the reverse of protectedWithPairs'
        // encoding order.
        if (trailer) item = replaced(replaced(item, p1, std::string(1, m.open)), p2,
                                     std::string(1, m.close));
        out.push_back(std::move(item));
        if (last || out.size() >= limit) break;
    }
    return out;
}

// Empty text gives one empty item, not none. Only here does the delimiter default to "|"; only the
// plain path needs a marker, because the protected trailer has none.
Items splitItems(std::string_view text, std::string_view delimiter, Mode m,
                 std::string_view marker, size_t limit = SIZE_MAX) {
    if (text.empty()) return {std::string()};
    delimiter = orBar(delimiter);
    return m.plain ? CHUNKS_SplitPlain(std::string(text), delimiter, orMarker(marker), limit)
                   : CHUNKS_SplitProtected(std::string(text), delimiter, m, limit);
}

// The empty list has no items (its split gives one empty one).
Items itemsOf(std::string_view list, std::string_view delimiter, Mode m, std::string_view marker) {
    return list.empty() ? Items{} : splitItems(list, delimiter, m, marker);
}

std::string concat(const Items& items, std::string_view delimiter) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += delimiter;
        out += items[i];
    }
    return out;
}

// Every item is wrapped, even one without special characters: "a","b" with {} and "|" become
// "{a}|{b}".
std::string wrapAll(const Items& items, std::string_view delimiter, Mode m) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += delimiter;
        out += m.open + items[i] + m.close;
    }
    return out;
}

// Each occurrence of escapedByPair(delimiter) becomes the pair, then the marker and pair follow.
// Items "a|b","c" with some pair PP give "aPPb|c", then the marker, then "PP".
std::string plainWithPair(const Items& items, std::string_view delimiter, std::string_view marker,
                          const std::string& pair) {
    Items encoded;
    for (const auto& e : items) encoded.push_back(replaced(e, escapedByPair(delimiter), pair));
    return concat(encoded, delimiter) + std::string(marker) + pair;
}

// Each item's open becomes p1 and its close p2 before wrapping. The trailer is open, open, p1, p2,
// six characters in all, which is what TrailerProtStrip removes.
std::string protectedWithPairs(const Items& items, std::string_view delimiter, Mode m,
                               const std::string& p1, const std::string& p2) {
    Items encoded;
    for (const auto& e : items)
        encoded.push_back(replaced(replaced(e, std::string(1, m.open), p1), std::string(1, m.close), p2));
    return wrapAll(encoded, delimiter, m) + m.open + m.open + p1 + p2;
}

// The pair(s) for an escape trailer: the first candidates, in the usual order, with which
// splitting gives back exactly these items.
std::string joinEscaped(const Items& items, const std::string& plainText,
                        std::string_view delimiter, Mode m, std::string_view marker) {
    // A plain candidate is accepted only if splitting the encoded text returns exactly these
    // items. This rejects pairs that merge with neighbouring characters or the marker.
    if (m.plain) {
        std::string pair =
            TXT_UnusedCharFind(plainText, 2, codeOf(delimiter.front()), 0, 33, [&](const std::string& p) {
                return splitItems(plainWithPair(items, delimiter, marker, p), delimiter, m, marker) == items;
            });
        return plainWithPair(items, delimiter, marker, pair);
    }
    // p2 is written by the inner search on each success. The outer predicate returns true right
    // after, so the p2 left behind belongs to the P1 that was accepted.
    std::string p2;
    const std::string open(1, m.open);
    std::string p1 = TXT_UnusedCharFind(plainText, 2, codeOf(m.open), codeOf(m.close), 33,
                                        [&](const std::string& c1) {
        // A P1 that fuses with the items fails with every P2; skip it before the search.
        for (const auto& e : items)
            if (replaced(replaced(e, open, c1), c1, open) != e) return false;
        try {
            p2 = TXT_UnusedCharFind(plainText + c1, 2, codeOf(m.open), codeOf(m.close), 33,
                                    [&](const std::string& c2) {
                return splitItems(protectedWithPairs(items, delimiter, m, c1, c2), delimiter, m,
                                  marker) == items;
            });
            return true;
        } catch (const sys::RtError& e) {
            if (e.number() != 9910) throw;
            return false;
        }
    });
    return protectedWithPairs(items, delimiter, m, p1, p2);
}

// Without escapes a list splits back unless its end happens to look like a trailer.
bool looksLikeTrailer(const std::string& text, Mode m, std::string_view marker) {
    std::string copy = text, a, b;
    return m.plain ? CHUNKS_TrailerStrip(copy, marker, a) : CHUNKS_TrailerProtStrip(copy, m.open, a, b);
}

// Returns the bare text when it would split back. Plain items need escaping if one holds the
// delimiter, if a self-overlapping delimiter would not split back, or if the text ends like a
// trailer. For example, "a|","b" with "||" join to "a|||b", which splits as "a","|b". Protected
// items need escaping only when one holds open or close.
std::string joinItems(const Items& items, std::string_view delimiter, Mode m, std::string_view marker) {
    // No items join to "", which itemsOf reads back as no items; a single empty item also joins to
    // "".
    if (items.empty()) return {};
    marker = orMarker(marker);
    if (m.plain) {
        std::string text = concat(items, delimiter);
        // An empty plain delimiter returns the bare concatenation without any escaping.
        if (delimiter.empty()) return text;
        bool escape = std::any_of(items.begin(), items.end(),
                                  [&](const std::string& e) { return contains(e, delimiter); });
        if (!escape && overlapsItself(delimiter))
            escape = splitItems(text, delimiter, m, marker) != items;
        if (!escape && !looksLikeTrailer(text, m, marker)) return text;
        return joinEscaped(items, text, delimiter, m, marker);
    }
    std::string text = wrapAll(items, delimiter, m);
    bool escape = std::any_of(items.begin(), items.end(), [&](const std::string& e) {
        return contains(e, m.open) || contains(e, m.close);
    });
    if (!escape && !looksLikeTrailer(text, m, marker)) return text;
    return joinEscaped(items, text, orBar(delimiter), m, marker);
}

// Bounds run from lowerBound to lowerBound+size-1; every caller passes at least one item.
void fill(core::StrArray& out, const Items& items, long lowerBound) {
    out.redim(lowerBound, lowerBound + static_cast<long>(items.size()) - 1);
    for (size_t i = 0; i < items.size(); ++i) out.set(lowerBound + static_cast<long>(i), items[i]);
}

// A negative `last` means up to the upper bound, and a `first` below lbound starts at lbound. With
// skipBlank, an item of only blanks is dropped. An array without bounds gives no items.
Items range(const core::StrArray& a, long first, long last, bool skipBlank) {
    Items out;
    if (!a.hasBounds()) return out;
    long hi = last >= 0 ? std::min(a.ubound(), last) : a.ubound();
    for (long i = std::max(first, a.lbound()); i <= hi; ++i)
        if (!skipBlank || !core::trimBlanks(a[i]).empty()) out.push_back(a[i]);
    return out;
}

// dupMode 1 compares with case and 2 without; InsertEx maps other values to 0 and never calls this
// with 0.
bool sameItem(std::string_view a, std::string_view b, long dupMode) {
    return TXT_IsEqual(a, b, dupMode == 1);
}

// The insertion as stored lists have always been written: the list's text is kept
// and only the new item is encoded, reusing the list's pairs where they still serve.
std::string insertPlain(std::string_view list, std::string_view item, std::string_view delimiter,
                        bool atFront, std::string_view marker) {
    std::string stripped(list), pair;
    bool hadTrailer = CHUNKS_TrailerStrip(stripped, marker, pair);
    bool newPair = hadTrailer ? contains(item, pair) : contains(item, delimiter);
    if (newPair) {
        std::string fresh = TXT_UnusedCharFind(stripped + std::string(item), 2,
                                               codeOf(delimiter.front()), 0, 33);
        if (hadTrailer) stripped = replaced(stripped, pair, fresh);
        pair = fresh;
    }
    bool trailer = hadTrailer || newPair;
    std::string encoded = trailer ? replaced(item, escapedByPair(delimiter), pair) : std::string(item);
    // An empty list takes no separator, so inserting into "" gives only the encoded item.
    std::string sep = stripped.empty() ? "" : std::string(delimiter);
    std::string out = atFront ? encoded + sep + stripped : stripped + sep + encoded;
    return trailer ? out + std::string(marker) + pair : out;
}

// Mirrors insertPlain with two pairs, and n2 is sought over n1 plus the text. Every new item is
// wrapped in open and close, even when it needs no encoding.
std::string insertProtected(std::string_view list, std::string_view item, std::string_view delimiter,
                            Mode m, bool atFront) {
    std::string stripped(list), p1, p2;
    bool hadTrailer = CHUNKS_TrailerProtStrip(stripped, m.open, p1, p2);
    bool newPairs = hadTrailer ? contains(item, p1) || contains(item, p2)
                               : contains(item, m.open) || contains(item, m.close);
    if (newPairs) {
        std::string text = stripped + std::string(item);
        std::string n1 = TXT_UnusedCharFind(text, 2, codeOf(m.open), codeOf(m.close), 33);
        std::string n2 = TXT_UnusedCharFind(n1 + text, 2, codeOf(m.open), codeOf(m.close), 33);
        if (hadTrailer) stripped = replaced(replaced(stripped, p1, n1), p2, n2);
        p1 = n1;
        p2 = n2;
    }
    bool trailer = hadTrailer || newPairs;
    std::string encoded(item);
    if (trailer)
        encoded = replaced(replaced(encoded, std::string(1, m.open), p1), std::string(1, m.close), p2);
    encoded = m.open + encoded + m.close;
    std::string sep = stripped.empty() ? "" : std::string(delimiter);
    std::string out = atFront ? encoded + sep + stripped : stripped + sep + encoded;
    return trailer ? out + m.open + m.open + p1 + p2 : out;
}

// Text forms for joinVariants; numbers go through std::to_string, so -5 gives "-5".
std::string itemText(long v) { return std::to_string(v); }
std::string itemText(int v) { return std::to_string(v); }
std::string itemText(const std::string& v) { return v; }

// A value array without bounds gives an empty StrArray, which is passed on to CHUNKS_Join as is.
template <class T>
std::string joinVariants(const core::TypedArray<T>& values, long first) {
    core::StrArray texts;
    if (values.hasBounds()) {
        texts.redim(values.lbound(), values.ubound());
        for (long i = values.lbound(); i <= values.ubound(); ++i) texts.set(i, itemText(values[i]));
    }
    return CHUNKS_Join(texts, first);
}

// Clamps into the Long range before vbCLng, so 3e9 becomes 2147483647 instead of reaching vbCLng
// out of range.
long clampedLong(double v) { return core::vbCLng(std::clamp(v, -2147483648.0, 2147483647.0)); }

template <class T, class Convert>
void toNumbers(const Items& items, core::TypedArray<T>& out, long lowerBound, Convert convert) {
    out.redim(lowerBound, lowerBound + static_cast<long>(items.size()) - 1);
    for (size_t i = 0; i < items.size(); ++i)
        out.set(lowerBound + static_cast<long>(i), convert(TXT_Val(items[i])));
}

// An empty list gives out redim(0,0). Otherwise the list is split as a plain "|" list, and the
// numbers start at items.lbound(), which is lowerBound.
template <class T, class Convert>
void listToNumbers(std::string_view list, core::TypedArray<T>& out, long lowerBound, Convert convert) {
    if (list.empty()) {
        out.redim(0, 0);
        return;
    }
    core::StrArray items;
    CHUNKS_Split(list, items, lowerBound);
    toNumbers(items.items(), out, items.lbound(), convert);
}

}  // namespace

// "<>" gives '<' and '>'; "< " and "aa" fall back to braces.
void CHUNKS_ParsePair(std::string_view spec, char& open, char& close) {
    open = '{';
    close = '}';
    if (spec.size() == 2 && spec[0] != ' ' && spec[1] != ' ' && spec[0] != spec[1]) {
        open = spec[0];
        close = spec[1];
    }
}

// The trailer is the marker followed by exactly two pair characters at the very end. On a match
// the pair is returned and the text is cut before the marker; otherwise neither is touched. E.g.
// "aPPb", then the marker, then "PP" leaves "aPPb" with pair "PP".
bool CHUNKS_TrailerStrip(std::string& text, std::string_view marker, std::string& pair) {
    marker = orMarker(marker);
    if (text.size() < marker.size() + 2) return false;
    size_t at = text.size() - marker.size() - 2;
    if (text.compare(at, marker.size(), marker) != 0) return false;
    pair = text.substr(text.size() - 2);
    text.resize(at);
    return true;
}

// The text must be longer than six characters, and its sixth- and fifth-last characters must both
// be open. On a match P1 and P2 are the last four characters, two each, and the text loses six.
bool CHUNKS_TrailerProtStrip(std::string& text, char open, std::string& pair1, std::string& pair2) {
    size_t n = text.size();
    if (n <= 6 || text[n - 6] != open || text[n - 5] != open) return false;
    pair1 = text.substr(n - 4, 2);
    pair2 = text.substr(n - 2);
    text.resize(n - 6);
    return true;
}

namespace {

// The items, or no more than `limit` of them.
void splitInto(std::string_view text, std::string_view delimiter, std::string_view spec, core::StrArray& out,
               long lowerBound, std::string_view marker, size_t limit) {
    if (text.empty()) {
        out.redim(0, 0);
        return;
    }
    fill(out, splitItems(text, delimiter, modeOf(spec), marker, limit), lowerBound);
}

}  // namespace

// No item limit: every item is split.
void CHUNKS_SplitEx(std::string_view text, std::string_view delimiter, std::string_view spec,
                    core::StrArray& out, long lowerBound, std::string_view marker) {
    splitInto(text, delimiter, spec, out, lowerBound, marker, SIZE_MAX);
}

void CHUNKS_Split(std::string_view text, core::StrArray& out, long lowerBound, std::string_view marker) {
    CHUNKS_SplitEx(text, "|", kChunksNoExclusion, out, lowerBound, marker);
}

// Selects the array slice first, then joins; the delimiter is passed on as given.
std::string CHUNKS_JoinEx(const core::StrArray& items, std::string_view delimiter,
                          std::string_view spec, long first, bool skipBlank,
                          std::string_view marker, long last) {
    return joinItems(range(items, first, last, skipBlank), delimiter, modeOf(spec), marker);
}

std::string CHUNKS_Join(const core::StrArray& items, long first, std::string_view marker) {
    return CHUNKS_JoinEx(items, "|", kChunksNoExclusion, first, false, marker, -1);
}

std::string CHUNKS_JoinVariants(const core::LngArray& values, long first) { return joinVariants(values, first); }
std::string CHUNKS_JoinVariants(const core::IntArray& values, long first) { return joinVariants(values, first); }
std::string CHUNKS_JoinVariants(const core::StrArray& values, long first) { return joinVariants(values, first); }

// n counts from 1, and n<=0 returns dflt without splitting. The split stops at item n, so "a|b|c"
// with n=2 gives "a","b" and returns "b" from index 1 of the zero-based array.
std::string CHUNKS_GetEx(long n, std::string_view delimiter, std::string_view spec,
                         std::string_view list, const std::string& dflt) {
    if (n <= 0) return dflt;
    core::StrArray items;
    splitInto(list, delimiter, spec, items, 0, kChunksMarker, static_cast<size_t>(n));  // no further than item n
    return LLIST_StrArrItem(items, n - 1, dflt);
}

std::string CHUNKS_Get(long n, std::string_view list) {
    return CHUNKS_GetEx(n, "|", kChunksNoExclusion, list, {});
}

// Protected read with braces and "|".
std::string CHUNKS_GetProt(long n, std::string_view list) { return CHUNKS_GetEx(n, "|", "{}", list, {}); }
double CHUNKS_GetNum(long n, std::string_view list) { return TXT_Val(CHUNKS_Get(n, list)); }
double CHUNKS_GetProtNum(long n, std::string_view list) { return TXT_Val(CHUNKS_GetProt(n, list)); }
bool CHUNKS_GetIsTrue(long n, std::string_view list) { return SYS32_StrIsTrue(CHUNKS_Get(n, list)); }

// Counts the bars in the raw text once a trailer is removed. An encoded item holds its pair
// instead of bars, so it counts once. "" gives 0, "a" gives 1 and "a||" gives 3, whatever the
// spec.
long CHUNKS_Count(std::string_view list) {
    if (list.empty()) return 0;
    std::string stripped(list), pair;
    // The marker's own bars are not item separators.
    CHUNKS_TrailerStrip(stripped, kChunksMarker, pair);
    return static_cast<long>(std::count(stripped.begin(), stripped.end(), '|')) + 1;
}

// n<=0 leaves the list unchanged. Missing items are padded with empty ones: "a" with n=3 and value
// "c" becomes "a||c". An empty list splits to one empty item, so n=1 on "" gives just the value.
void CHUNKS_SetEx(long n, std::string& list, std::string_view delimiter, std::string_view spec,
                  std::string_view value) {
    if (n <= 0) return;
    Mode m = modeOf(spec);
    Items items = splitItems(list, delimiter, m, kChunksMarker);
    if (items.size() < static_cast<size_t>(n)) items.resize(static_cast<size_t>(n));
    items[static_cast<size_t>(n - 1)] = std::string(value);
    list = joinItems(items, orBar(delimiter), m, kChunksMarker);
}

void CHUNKS_Set(long n, std::string& list, std::string_view value) {
    CHUNKS_SetEx(n, list, "|", kChunksNoExclusion, value);
}

void CHUNKS_Append(std::string& list, std::string_view item) {
    // A plain list grows in place; one with escapes is joined again.
    const bool trailer = list.size() >= kChunksMarker.size() + 2 &&
                         std::string_view(list).substr(list.size() - kChunksMarker.size() - 2, kChunksMarker.size()) ==
                             kChunksMarker;
    // Appending raw text to a list with a trailer would put the item after the trailer; a full
    // split and join keeps it inside and picks the pair again.
    if (contains(item, "|") || trailer) {
        Items items = itemsOf(list, "|", Mode{}, kChunksMarker);
        items.emplace_back(item);
        list = joinItems(items, "|", Mode{}, kChunksMarker);
    } else {
        if (!list.empty()) list += '|';
        list += item;
    }
}

// ok starts true and turns false only on a duplicate. `items` holds the expected decoded result,
// while `out` is built by editing the list text, and the two are compared at the end.
std::string CHUNKS_InsertEx(std::string_view list, std::string_view item,
                            std::string_view delimiter, std::string_view spec, long dupMode,
                            bool showMessage, bool atFront, bool& ok, std::string_view marker) {
    ok = true;
    delimiter = orBar(delimiter);
    marker = orMarker(marker);
    Mode m = modeOf(spec);
    // Valid modes are 0 (no check), 1 and 2; any other value is reported and treated as 0.
    if (dupMode < 0 || dupMode > 2) {
        core::ui().info("Internal parameter err Chunks/0088", "");
        dupMode = 0;
    }
    Items items = itemsOf(list, delimiter, m, marker);
    // Compared with the items themselves, so an item holding the delimiter is never
    // taken for two neighbouring items.
    if (dupMode != 0 && std::any_of(items.begin(), items.end(), [&](const std::string& e) {
            return sameItem(e, item, dupMode);
        })) {
        if (showMessage) core::ui().info("Item already exists. List can contain unique items only.", "");
        ok = false;
        // On a duplicate the list text is returned exactly as given.
        return std::string(list);
    }
    if (atFront)
        items.insert(items.begin(), std::string(item));
    else
        items.emplace_back(item);
    std::string out = m.plain ? insertPlain(list, item, delimiter, atFront, marker)
                              : insertProtected(list, item, delimiter, m, atFront);
    // A reused or fresh pair can fuse with the text around it; the join then picks a
    // pair that keeps every item.
    if (splitItems(out, delimiter, m, marker) != items) out = joinItems(items, delimiter, m, marker);
    return out;
}

// Returns the 1-based position of the item, matched without case. ok stays false when the item was
// already present, so a true ok means it was inserted here.
long CHUNKS_AddUnique(std::string& list, std::string_view item, std::string_view delimiter,
                      std::string_view spec, long dupMode, bool showMessage, bool atFront, bool& ok) {
    ok = false;
    long pos = CHUNKS_IndexOf(list, item, delimiter, spec, false);
    if (pos != -1) return pos;
    list = CHUNKS_InsertEx(list, item, delimiter, spec, dupMode, showMessage, atFront, ok);
    return CHUNKS_IndexOf(list, item, delimiter, spec, false);
}

std::string CHUNKS_ListOf(std::initializer_list<std::string_view> texts) {
    std::string list;
    // Plain joining until a text holds "|"; from then on each text is escaped and kept
    // once (case ignored). The first two texts are judged together.
    bool escaped = false;
    size_t k = 0;
    for (std::string_view t : texts) {
        ++k;
        // Texts that are exactly "|" are skipped from the third one on.
        if (k > 2 && t == "|") continue;
        // {"a","b|c","A"} escapes from the first text on, so "A" is dropped as a duplicate of "a";
        // {"a","b","A"} stays plain and keeps all three.
        if (k == 1) escaped = std::any_of(texts.begin(), texts.begin() + std::min<size_t>(2, texts.size()),
                                          [](std::string_view x) { return contains(x, "|"); });
        else if (!escaped && contains(t, "|")) escaped = true;
        if (escaped) {
            bool ok = false;
            CHUNKS_AddUnique(list, t, "|", kChunksNoExclusion, 0, false, false, ok);
        } else {
            list = k == 1 ? std::string(t) : list + "|" + std::string(t);
        }
    }
    return list;
}

// Compares decoded items, so an item stored with a pair still matches its plain text. Returns
// 1-based positions, or -1.
long CHUNKS_IndexOf(std::string_view list, std::string_view item, std::string_view delimiter,
                    std::string_view spec, bool caseSensitive) {
    Items items = itemsOf(list, delimiter, modeOf(spec), kChunksMarker);
    for (size_t i = 0; i < items.size(); ++i)
        if (TXT_IsEqual(items[i], item, caseSensitive)) return static_cast<long>(i) + 1;
    return -1;
}

// Searches the raw text with a bar on each side, so encoded items match only in their encoded
// form. For "a|b" and "b", the match in "|a|b|" starts at its third character, prefix is "a|" and
// Count gives 2; a match at the first character gives 1.
long CHUNKS_FindCS(std::string_view list, std::string_view item, bool caseSensitive, long notFound) {
    long pos = 0;
    std::string hay = "|" + std::string(list) + "|";
    if (!TXT_InStrEx(hay, "|" + std::string(item) + "|", caseSensitive, 1, core::kNoEnd, pos))
        return notFound;
    std::string_view prefix = list.substr(0, static_cast<size_t>(pos - 1));
    return prefix.empty() ? 1 : CHUNKS_Count(prefix);
}

// byItems compares decoded plain items; otherwise the raw text is searched.
long CHUNKS_Find(std::string_view list, std::string_view item, bool caseSensitive, bool byItems,
                 long notFound) {
    if (!byItems) return CHUNKS_FindCS(list, item, caseSensitive, notFound);
    long pos = CHUNKS_IndexOf(list, item, "|", kChunksNoExclusion, caseSensitive);
    return pos == -1 ? notFound : pos;
}

// Raw text search with the delimiter on both sides; "a|b" contains "b" because "|a|b|" holds
// "|b|". In protected mode the item is wrapped first, and nothing is decoded.
bool CHUNKS_Contains(std::string_view item, std::string_view list, std::string_view delimiter,
                     std::string_view spec, bool caseSensitive) {
    Mode m = modeOf(spec);
    std::string d(delimiter);
    std::string wanted = m.plain ? std::string(item) : m.open + std::string(item) + m.close;
    return TXT_InStrEx(d + std::string(list) + d, d + wanted + d, caseSensitive);
}

// Removes every equal item and reports their 1-based positions joined by bars: "a|b|a" without "a"
// gives "b" with positions "1|3". When nothing matches, the original text is returned.
std::string CHUNKS_RemoveItem(std::string_view list, std::string_view item,
                              std::string_view delimiter, std::string_view spec,
                              bool caseSensitive, bool& found, std::string& positions) {
    found = false;
    positions.clear();
    Mode m = modeOf(spec);
    Items items = itemsOf(list, delimiter, m, kChunksMarker), kept;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!TXT_IsEqual(items[i], item, caseSensitive)) {
            kept.push_back(items[i]);
            continue;
        }
        found = true;
        positions += (positions.empty() ? "" : "|") + std::to_string(i + 1);
    }
    if (!found) return std::string(list);
    return joinItems(kept, orBar(delimiter), m, kChunksMarker);
}

// positions is a bar list such as "1|3". Wrapping it in bars keeps "1" from matching inside "13".
// removed is only ever set to true here, so callers start it false; when nothing is removed the
// original text is returned.
std::string CHUNKS_RemoveAtPositions(std::string_view list, std::string_view positions,
                                     std::string_view delimiter, std::string_view spec,
                                     bool& removed) {
    Mode m = modeOf(spec);
    Items items = itemsOf(list, delimiter, m, kChunksMarker), kept;
    std::string wanted = "|" + std::string(positions) + "|";
    bool any = false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (contains(wanted, "|" + std::to_string(i + 1) + "|")) {
            any = true;
            continue;
        }
        kept.push_back(items[i]);
    }
    if (!any) return std::string(list);
    removed = true;
    return joinItems(kept, orBar(delimiter), m, kChunksMarker);
}

// Each item is read with TXT_Val and converted by vbCInt.
void CHUNKS_ToIntArray(std::string_view list, core::IntArray& out, long lowerBound) {
    listToNumbers(list, out, lowerBound, [](double v) { return core::vbCInt(v); });
}

void CHUNKS_ToSngArray(std::string_view list, core::SngArray& out, long lowerBound) {
    listToNumbers(list, out, lowerBound, [](double v) { return static_cast<float>(v); });
}

namespace {

// An item of a stored list of numbers. Plain digits, as the stored lists of page numbers
// and bytes hold, are read whole: a byte count may pass a 32-bit Long, and Val's Double
// would round it. Up to 18 digits cannot overflow and need no checked conversion.
long long storedNumber(std::string_view item) {
    long long digits = 0;
    if (core::plainDigitsValue(item, 18, digits) || core::plainCountValue(item, digits)) return digits;
    // Anything else goes through Val and is clamped into the Long range.
    return clampedLong(TXT_Val(item));
}

// Calls f with each item of a "|" split of the raw text, ignoring any trailer.
template <class F>
void forEachSimpleItem(std::string_view list, F&& f) {
    // k runs up to list.size() so that the end closes the last item. n bars give n+1 calls, empty
    // pieces included: "1||2" gives "1", "" and "2".
    size_t from = 0;
    for (size_t k = 0; k <= list.size(); ++k) {
        if (k < list.size() && list[k] != '|') continue;
        f(list.substr(from, k - from));
        from = k + 1;
    }
}

}  // namespace

// Without simpleSplit, items are decoded and read through Val. With it, the bound lowerBound plus
// the bar count gives exactly as many slots as forEachSimpleItem yields items, and each long long
// is narrowed by static_cast.
void CHUNKS_ToLngArray(std::string_view list, core::LngArray& out, long lowerBound, bool simpleSplit) {
    if (!simpleSplit || list.empty()) {
        listToNumbers(list, out, lowerBound, clampedLong);
        return;
    }
    out.redim(lowerBound, lowerBound + static_cast<long>(std::count(list.begin(), list.end(), '|')));
    long i = lowerBound;
    forEachSimpleItem(list, [&](std::string_view item) { out.set(i++, static_cast<long>(storedNumber(item))); });
}

// Each item is read in one pass when it is all digits: "12|345" gives 12, then 345. Any other item
// is read again whole through storedNumber.
void CHUNKS_ToLongs(std::string_view list, std::vector<long long>& out) {
    out.clear();
    if (list.empty()) return;
    // Stored lists are short runs of digits: each is read in the one pass that finds its
    // end, and only another item is read again the slow way.
    const char* p = list.data();
    const char* const end = p + list.size();
    for (;;) {
        const char* const from = p;
        long long n = 0;
        while (p != end && *p >= '0' && *p <= '9' && p - from < 18) n = n * 10 + (*p++ - '0');
        // The slow path is taken when no digit was read, when a non-bar character stopped the
        // scan, or when 18 digits were read and more follow; it reparses from `from` up to the
        // next bar.
        if (p == from || (p != end && *p != '|')) {
            while (p != end && *p != '|') ++p;
            n = storedNumber(std::string_view(from, static_cast<std::size_t>(p - from)));
        }
        out.push_back(n);
        // After a trailing bar, p reaches end only after ++p, so the next pass reads an empty
        // item: "1|" gives two values.
        if (p == end) return;
        ++p;
    }
}

// For each entry k of indexList, v picks item v from sourceList, and v<=0 gives "". Entry k of
// formatList, if non-empty, formats that item: numerically through Val when it holds '#' or '0',
// as text otherwise. The results are joined with separator.
std::string CHUNKS_FormatNums(std::string_view indexList, std::string_view sourceList,
                              std::string_view delimiter, std::string_view spec,
                              std::string_view formatList, std::string_view separator) {
    std::string out;
    long n = CHUNKS_Count(indexList);
    for (long k = 1; k <= n; ++k) {
        long v = core::vbCLng(TXT_Val(CHUNKS_Get(k, indexList)));
        std::string s = CHUNKS_GetEx(v, delimiter, spec, sourceList, {});
        std::string f = CHUNKS_Get(k, formatList);
        if (!f.empty())
            s = f.find_first_of("#0") != std::string::npos ? TXT_FormatDbl(TXT_Val(s), f)
                                                             : TXT_FormatStr(s, f);
        if (k > 1) out += separator;
        out += s;
    }
    return out;
}

// out is reset to redim(0,0) first, so a missing or blank entry leaves it that way.
void CHUNKS_IniGet(const std::string& section, const std::string& entry, const std::string& iniFile,
                   std::string_view delimiter, std::string_view spec, core::StrArray& out,
                   long lowerBound, int readMode) {
    out.redim(0, 0);
    std::string value = INI_Get(section, entry, iniFile, readMode);
    if (value != kIniNotFound && !core::trimBlanks(value).empty())
        CHUNKS_SplitEx(value, delimiter, spec, out, lowerBound);
}

void CHUNKS_IniPut(const std::string& section, const std::string& entry, std::string iniFile,
                   const core::StrArray& items, std::string_view delimiter, std::string_view spec,
                   long first, bool skipBlank) {
    INI_Put(section, entry, CHUNKS_JoinEx(items, delimiter, spec, first, skipBlank), iniFile, -1);
}

// A missing entry is left alone, and the entry is rewritten only when an item was removed.
void CHUNKS_IniDelete(const std::string& section, const std::string& entry, std::string iniFile,
                      std::string_view item, std::string_view delimiter, std::string_view spec,
                      bool caseSensitive, int readMode) {
    std::string value = INI_Get(section, entry, iniFile, readMode);
    if (value == kIniNotFound) return;
    bool found = false;
    std::string positions;
    std::string list = CHUNKS_RemoveItem(value, item, delimiter, spec, caseSensitive, found, positions);
    if (found) INI_Put(section, entry, list, iniFile, -1);
}

// A refused insert returns false without writing. Past maxLength, whole items drop from the end
// away from the new item until the list fits or one item is left. E.g. appending "de" to "abc"
// with maxLength 5 gives "abc|de", six characters, so "abc" drops and "de" remains.
bool CHUNKS_IniAdd(const std::string& section, const std::string& entry, std::string iniFile,
                   std::string_view item, std::string_view delimiter, std::string_view spec,
                   long dupMode, bool showMessage, bool atFront, bool& ok, int readMode,
                   long maxLength) {
    std::string value = INI_Get(section, entry, iniFile, readMode);
    if (value == kIniNotFound) value.clear();  // the sentinel is no item
    std::string list =
        CHUNKS_InsertEx(value, item, delimiter, spec, dupMode, showMessage, atFront, ok);
    if (!ok) return ok;
    if (maxLength > 0 && static_cast<long>(list.size()) > maxLength) {
        // Whole items fall away from the end away from the new one.
        Mode m = modeOf(spec);
        Items items = splitItems(list, orBar(delimiter), m, kChunksMarker);
        while (items.size() > 1 && static_cast<long>(list.size()) > maxLength) {
            if (atFront)
                items.pop_back();
            else
                items.erase(items.begin());
            list = joinItems(items, orBar(delimiter), m, kChunksMarker);
        }
    }
    INI_Put(section, entry, list, iniFile, -1);
    return ok;
}

// Inserts into the list held in array element index, read with dflt as fallback, and stores the
// result back there through LLIST_StrArrAdd, whose outputs are discarded. The element is written
// even when ok is false, and then holds the same text.
void CHUNKS_ArrayItemInsert(core::StrArray& items, long index, std::string_view item,
                            std::string_view delimiter, std::string_view spec, long dupMode,
                            bool showMessage, bool atFront, bool& ok, std::string_view marker,
                            const std::string& dflt) {
    std::string list = CHUNKS_InsertEx(LLIST_StrArrItem(items, index, dflt), item, delimiter,
                                       spec, dupMode, showMessage, atFront, ok, marker);
    long outIndex = 0;
    bool stringSpace = false, appended = false;
    LLIST_StrArrAdd(items, index, list, 0, outIndex, stringSpace, appended, false);
}

// A form's or control's tag is read as a plain "|" list.
std::string CHUNKS_FormTagGet(long n, core::UiHandle form) { return CHUNKS_Get(n, core::ui().tag(form)); }
std::string CHUNKS_CtlTagGet(long n, core::UiHandle control) {
    return CHUNKS_Get(n, core::ui().tag(control));
}
double CHUNKS_CtlTagNum(long n, core::UiHandle control) { return TXT_Val(CHUNKS_CtlTagGet(n, control)); }

// Read, change, write: the tag is written back even when CHUNKS_Set leaves it unchanged.
void CHUNKS_CtlTagSet(long n, core::UiHandle control, std::string_view value) {
    std::string tag = core::ui().tag(control);
    CHUNKS_Set(n, tag, value);
    core::ui().setTag(control, tag);
}
