/*
 * Implements the per-type hashing and equality behind TypedArray's find index, and the LLIST_
 * routines over the arrays. itemHash and itemEqual must agree: items equal under a Match have to
 * hash alike, or FindIndex, which maps a hash to the ascending offsets of its items, would miss
 * them. The routines turn VB conventions into TypedArray calls: a default wherever an array has no
 * bounds, position -1 to append, duplicate modes that search before storing, and lack of memory
 * reported through a flag. Items change only through set, append and redim, so the indexes follow;
 * copies and bulk removals build a new array and move it in.
 */
#include "core/typed_array.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "core/delimited_lists.h"
#include "core/letters.h"
#include "core/text.h"
#include "core/vb_format.h"
#include "platform/sys/ascii.h"

namespace core::detail {

namespace {


// Xor-shift, multiply, xor-shift, so that neighbouring numbers such as 7 and 8 land far apart in
// the hash map.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

}  // namespace

std::uint64_t itemHash(const std::string& v, Match m) {
    if (m == Match::Exact) return std::hash<std::string>{}(v);
    // FNV-1a over the text as the comparison ignoring case sees it (core::caselessKey);
    // an ASCII text is that key already, folded in place.
    const bool ascii = !std::any_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // caselessKey is computed only for text with a byte of 0x80 or above; an ASCII text is hashed
    // directly, with each byte lowered as it is read.
    const std::string key = ascii ? std::string() : core::caselessKey(v);
    std::uint64_t h = 1469598103934665603ULL;
    for (char c : ascii ? std::string_view(v) : std::string_view(key)) {
        h ^= static_cast<unsigned char>(sys::asciiLower(c));
        h *= 1099511628211ULL;
    }
    return h;
}
std::uint64_t itemHash(long v, Match) { return mix(static_cast<std::uint64_t>(v)); }
std::uint64_t itemHash(int v, Match) { return mix(static_cast<std::uint64_t>(v)); }
// A NaN item is hashed but never found, because itemEqual compares floats with ==.
std::uint64_t itemHash(float v, Match) {
    // -0.0 and 0.0 compare equal but differ in bits; storing 0 turns both into the same pattern,
    // so they hash alike.
    if (v == 0.0f) v = 0.0f;  // -0 equals 0
    return mix(std::bit_cast<std::uint32_t>(v));
}

bool itemEqual(const std::string& a, const std::string& b, Match m) {
    // The third argument is true only for Match::Exact, which makes the comparison case-sensitive.
    return TXT_IsEqual(a, b, m == Match::Exact);
}

// The ascending order holds only because the caller passes an offset above every indexed one.
void FindIndex::add(std::uint64_t hash, std::size_t offset) { map_[hash].push_back(offset); }

// Binary search for the exact offset in the ascending list; a key left with no offsets is erased,
// so candidates returns null rather than an empty list.
void FindIndex::remove(std::uint64_t hash, std::size_t offset) {
    auto it = map_.find(hash);
    if (it == map_.end()) return;
    auto& offs = it->second;
    auto pos = std::lower_bound(offs.begin(), offs.end(), offset);
    if (pos != offs.end() && *pos == offset) offs.erase(pos);
    if (offs.empty()) map_.erase(it);
}

// Keeps the list ascending, since find starts at lower_bound of the first offset.
void FindIndex::insert(std::uint64_t hash, std::size_t offset) {
    auto& offs = map_[hash];
    offs.insert(std::lower_bound(offs.begin(), offs.end(), offset), offset);
}

// The pointer lasts only until the next change to this index.
const std::vector<std::size_t>* FindIndex::candidates(std::uint64_t hash) const {
    auto it = map_.find(hash);
    return it == map_.end() ? nullptr : &it->second;
}

}  // namespace core::detail

using core::Match;

namespace {

// Blank after trimming spaces, as VB's Trim sees it.
bool isBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The text after the last separator, "" when there is none.
std::string afterLastSeparator(const std::string& item, const std::string& separator,
                               bool caseSensitive) {
    std::string head = item, tail;
    bool found = false;
    TXT_SplitLast(head, separator, tail, caseSensitive, found);
    return tail;
}

// An array without bounds reports dflt in place of its -1.
template <class T>
long uboundOr(const core::TypedArray<T>& a, long dflt) {
    return a.hasBounds() ? a.ubound() : dflt;
}

template <class T>
T itemOr(const core::TypedArray<T>& a, long index, const T& dflt) {
    return a.inBounds(index) ? a[index] : dflt;
}

// start is written back when negative; for example, -1 on an array 1 to 9 becomes 1, and the
// search runs from there.
template <class T>
long findFrom(const core::TypedArray<T>& a, const T& v, long& start, Match m) {
    if (!a.hasBounds()) return -1;
    if (start < 0) start = a.lbound();
    return a.find(v, start, m);
}

// An array that had no bounds was made 0 to 0 by addItem, so it is erased again; a bounded one is
// cut back to its old upper bound when it grew.
template <class T>
void restoreAfterFailedStore(core::TypedArray<T>& a, bool bounded, long oldHi, bool& outSpace) {
    outSpace = true;
    if (!bounded)
        a.erase();
    else if (a.ubound() != oldHi)
        a.redimPreserve(oldHi);
}

// The add shared by every element type. searchMatch is empty when the duplicate mode
// asks for no search. Running out of memory while storing restores the old bounds.
template <class T>
void addItem(core::TypedArray<T>& a, long position, T value, const Match* searchMatch,
             bool reuseBlank, long& outIndex, bool& outSpace, bool& outAppended) {
    // bounded and oldHi are taken before anything changes, because the restore needs them.
    const bool bounded = a.hasBounds();
    const long oldHi = a.ubound();
    // An array without bounds holds nothing to find, so the duplicate search is skipped.
    if (bounded && searchMatch) {
        long hit = a.find(value, a.lbound(), *searchMatch);
        if (hit != -1) {
            outIndex = hit;
            outSpace = false;
            outAppended = false;
            return;
        }
    }
    // These are reset only after a hit has been ruled out; outIndex is written only on success and
    // keeps its old value after a failed store.
    outSpace = false;
    outAppended = false;
    long target = position;
    try {
        // redim(0, 0) already makes one empty item, so an append goes into it: the result is 0 to
        // 0 holding the value, not 0 to 1 with a blank first item.
        if (!bounded) {
            a.redim(0, 0);
            if (target == -1) {
                target = 0;
                outAppended = true;
            }
        }
        if (target != -1) {
            // A position past the upper bound grows the array and leaves any items in between
            // empty; a position below the lower bound makes set raise error 9.
            if (target > a.ubound()) a.redimPreserve(target);
            a.set(target, std::move(value));
        } else {
            outAppended = true;
            bool blankZero = false;
            // Blank reuse exists only for strings and only with an upper bound of 0, where "   "
            // counts as blank.
            if constexpr (std::is_same_v<T, std::string>)
                blankZero = reuseBlank && a.ubound() == 0 && isBlank(a[0]);
            if (blankZero) {
                target = 0;
                a.set(0, std::move(value));
            } else {
                a.append(std::move(value));
                target = a.ubound();
            }
        }
    } catch (const std::bad_alloc&) {
        restoreAfterFailedStore(a, bounded, oldHi, outSpace);
        return;
    } catch (const std::length_error&) {  // a size no vector can have
        restoreAfterFailedStore(a, bounded, oldHi, outSpace);
        return;
    }
    outIndex = target;
}

template <class T>
void addNumber(core::TypedArray<T>& a, long position, T value, long dupMode, long& outIndex,
               bool& outError, bool& outAppended) {
    // Modes 1 and 2 both search exactly, since numbers have no case.
    const Match exact = Match::Exact;
    addItem(a, position, value, dupMode == 1 || dupMode == 2 ? &exact : nullptr, false, outIndex,
            outError, outAppended);
}

template <class T>
void removeAt(core::TypedArray<T>& a, long index) {
    if (!a.inBounds(index)) return;
    // Removing the only item calls redim(0, 0), so an array 5 to 5 becomes 0 to 0 with one empty
    // item.
    if (a.count() == 1)
        a.redim(0, 0);
    else
        a.removeAt(index);
}

// Inclusive on both ends; lo above hi means no index.
struct Range {
    long lo, hi;
    bool empty() const { return lo > hi; }
};

template <class T>
Range clipped(const core::TypedArray<T>& a, long first, long last) {
    // Intersects the requested range with the bounds; for example, 0 to 2147483647 over 1 to 10
    // gives 1 to 10. Without bounds, lbound 0 and ubound -1 make it empty.
    return {std::max(first, a.lbound()), std::min(last, a.ubound())};
}

}  // namespace

bool LLIST_StrArrHasBounds(const core::StrArray& a) { return a.hasBounds(); }
bool LLIST_LngArrHasBounds(const core::LngArray& a) { return a.hasBounds(); }
bool LLIST_IntArrHasBounds(const core::IntArray& a) { return a.hasBounds(); }
bool LLIST_SngArrHasBounds(const core::SngArray& a) { return a.hasBounds(); }

long LLIST_StrArrUBound(const core::StrArray& a, long dflt) { return uboundOr(a, dflt); }
long LLIST_LngArrUBound(const core::LngArray& a, long dflt) { return uboundOr(a, dflt); }
long LLIST_IntArrUBound(const core::IntArray& a, long dflt) { return uboundOr(a, dflt); }
long LLIST_StrArrLBound(const core::StrArray& a, long dflt) {
    return a.hasBounds() ? a.lbound() : dflt;
}

// true tells the caller the array was dimensioned just now.
bool LLIST_StrArrEnsureBounds(core::StrArray& a) {
    if (a.hasBounds()) return false;
    a.redim(0, 0);
    return true;
}
bool LLIST_LngArrEnsureBounds(core::LngArray& a) {
    if (a.hasBounds()) return false;
    a.redim(0, 0);
    return true;
}

std::string LLIST_StrArrItem(const core::StrArray& a, long index, const std::string& dflt) {
    return itemOr(a, index, dflt);
}
long LLIST_LngArrItem(const core::LngArray& a, long index, long dflt) {
    return itemOr(a, index, dflt);
}
int LLIST_IntArrItem(const core::IntArray& a, long index, int dflt) {
    return itemOr(a, index, dflt);
}
// Only "" counts as empty here; a text of spaces is returned as it is.
std::string LLIST_StrArrItemOr(const core::StrArray& a, long index, const std::string& dflt) {
    std::string item = itemOr(a, index, std::string());
    return item.empty() ? dflt : item;
}

void LLIST_StrArrAdd(core::StrArray& a, long position, const std::string& text, long dupMode,
                     long& outIndex, bool& outStringSpace, bool& outAppended, bool reuseBlank) {
    // m is used only when dupMode is 2; any other mode passes null and searches nothing.
    const Match m = dupMode == 1 ? Match::Exact : Match::IgnoreCase;
    addItem(a, position, text, dupMode == 1 || dupMode == 2 ? &m : nullptr, reuseBlank, outIndex,
            outStringSpace, outAppended);
}
void LLIST_LngArrAdd(core::LngArray& a, long position, long value, long dupMode, long& outIndex,
                     bool& outError, bool& outAppended) {
    addNumber(a, position, value, dupMode, outIndex, outError, outAppended);
}
void LLIST_IntArrAdd(core::IntArray& a, long position, int value, long dupMode, long& outIndex,
                     bool& outError, bool& outAppended) {
    addNumber(a, position, value, dupMode, outIndex, outError, outAppended);
}
void LLIST_SngArrAdd(core::SngArray& a, long position, float value, long dupMode, long& outIndex,
                     bool& outError, bool& outAppended) {
    addNumber(a, position, value, dupMode, outIndex, outError, outAppended);
}

void LLIST_LngArrAddRelative(core::LngArray& a, long index, long delta, long& outIndex,
                             bool& outError, bool& outAppended) {
    // A missing item reads as 0, and dupMode 0 never searches, so an index of 3 on an array 0 to 1
    // grows it to 3, leaves 2 empty and stores delta at 3.
    LLIST_LngArrAdd(a, index, LLIST_LngArrItem(a, index, 0) + delta, 0, outIndex, outError,
                    outAppended);
}

long LLIST_StrArrFind(const core::StrArray& a, const std::string& text, long& start,
                      bool caseSensitive) {
    return findFrom(a, text, start, caseSensitive ? Match::Exact : Match::IgnoreCase);
}
long LLIST_LngArrFind(const core::LngArray& a, long value, long& start) {
    return findFrom(a, value, start, Match::Exact);
}
long LLIST_IntArrFind(const core::IntArray& a, int value, long& start) {
    return findFrom(a, value, start, Match::Exact);
}
long LLIST_SngArrFind(const core::SngArray& a, float value, long& start) {
    return findFrom(a, value, start, Match::Exact);
}

long LLIST_StrArrFindEx(const core::StrArray& a, const std::string& text, long& start,
                        bool caseSensitive, long lastIndex, long itemNo,
                        const std::string& delimiter, const std::string& exclusionSpec,
                        const std::string& separator, const std::string& listDefault) {
    // Scanned item by item, without the hash index, because the text compared is worked out anew
    // from each item.
    if (!a.hasBounds()) return -1;
    if (start < 0) start = a.lbound();
    const Match m = caseSensitive ? Match::Exact : Match::IgnoreCase;
    Range r = clipped(a, start, lastIndex);
    for (long i = r.lo; i <= r.hi; ++i) {
        const std::string& item = a[i];
        std::string compared;
        // itemNo takes precedence: the separator is consulted only when itemNo is -1.
        if (itemNo != -1)
            compared = CHUNKS_GetEx(itemNo, delimiter, exclusionSpec, item, listDefault);
        else if (!separator.empty())
            compared = afterLastSeparator(item, separator, caseSensitive);
        else
            compared = item;
        if (core::detail::itemEqual(compared, text, m)) return i;
    }
    return -1;
}

long LLIST_StrArrCount(const core::StrArray& a, long noBounds, long oneBlank) {
    if (!a.hasBounds()) return noBounds;
    // Only an empty string at the lower bound counts here, not a text of spaces.
    if (a.count() == 1 && a[a.lbound()].empty()) return oneBlank;
    return a.count();
}

bool LLIST_StrArrHasNonBlank(const core::StrArray& a, bool trimBlanks) {
    for (const std::string& item : a.items())
        if (trimBlanks ? !isBlank(item) : !item.empty()) return true;
    return false;
}

void LLIST_StrArrCopy(const core::StrArray& source, core::StrArray& target, long offset,
                      const std::string& strFormat, const std::string& numListFormat,
                      const std::string& delimiter, const std::string& exclusionSpec,
                      const std::string& numFormats, const std::string& numSeparator, long first,
                      long last) {
    if (!source.hasBounds()) return;
    // For example, source 0 to 9, offset 2, first 0, last 2147483647: r is 0 to 7, and target(0)
    // to target(7) take source(2) to source(9).
    Range r{std::max(first, source.lbound() - offset), std::min(last, source.ubound() - offset)};
    if (r.empty()) return;
    // Built apart and moved in: source and target may be the same array, and the target's old
    // bounds are replaced by r.
    core::StrArray copy;
    copy.redim(r.lo, r.hi);
    for (long i = r.lo; i <= r.hi; ++i) {
        std::string item = source[i + offset];
        // The number-list format is applied first, and the string format to its result.
        if (!numListFormat.empty())
            item = CHUNKS_FormatNums(numListFormat, item, delimiter, exclusionSpec, numFormats,
                                     numSeparator);
        if (!strFormat.empty()) item = TXT_FormatStr(item, strFormat);
        copy.set(i, std::move(item));
    }
    target = std::move(copy);
}

void LLIST_LngArrCopy(const core::LngArray& source, core::LngArray& target, long offset) {
    if (!source.hasBounds()) return;
    // The lower end is floored at 0: offset -3 over source 0 to 9 gives target 3 to 12, where
    // target(3) = source(0).
    Range r{std::max(0L, source.lbound() - offset), source.ubound() - offset};
    if (r.empty()) return;
    core::LngArray copy;
    copy.redim(r.lo, r.hi);
    for (long i = r.lo; i <= r.hi; ++i) copy.set(i, source[i + offset]);
    target = std::move(copy);
}

void LLIST_StrArrAppendArr(const core::StrArray& source, core::StrArray& target, long first,
                           long last, long dupMode, bool& outStringSpace) {
    outStringSpace = false;
    if (!source.hasBounds()) return;
    // A copy, because appending to the source while reading it would also read the items just
    // added.
    const core::StrArray from = source;  // the target may be the source
    Range r = clipped(from, first, last);
    long index = 0;
    bool space = false, appended = false;
    for (long i = r.lo; i <= r.hi; ++i) {
        LLIST_StrArrAdd(target, -1, from[i], dupMode, index, space, appended, false);
        // Adding goes on after a failed store; the flag records that any one of the stores failed.
        outStringSpace = outStringSpace || space;
    }
}

void LLIST_StrArrReplace(core::StrArray& a, const std::string& find, const std::string& replacement,
                         bool caseSensitive, long first, long last) {
    if (!a.hasBounds()) return;
    Range r = clipped(a, first, last);
    // Through set, so a built index moves with the changed text.
    for (long i = r.lo; i <= r.hi; ++i)
        a.set(i, TXT_Replace(a[i], find, replacement, caseSensitive));
}

void LLIST_StrArrRemoveAt(core::StrArray& a, long index) { removeAt(a, index); }
void LLIST_LngArrRemoveAt(core::LngArray& a, long index) { removeAt(a, index); }

bool LLIST_StrArrRemoveValue(core::StrArray& a, const std::string& text, bool firstOnly,
                             long& start, bool caseSensitive) {
    // The find sets hit and writes start back; hit is the first equal item at or after start.
    long hit = LLIST_StrArrFind(a, text, start, caseSensitive);
    if (hit == -1) return false;
    if (firstOnly) {
        LLIST_StrArrRemoveAt(a, hit);
        return true;
    }
    // One pass instead of find-and-remove until none is left: removing the last item
    // leaves one empty item, which would be found again forever when the text is "".
    const Match m = caseSensitive ? Match::Exact : Match::IgnoreCase;
    std::vector<std::string> kept;
    for (long i = a.lbound(); i <= a.ubound(); ++i)
        if (i < hit || !core::detail::itemEqual(a[i], text, m)) kept.push_back(a[i]);
    core::StrArray rest;
    if (kept.empty()) {
        // With every item removed, the result is 0 to 0 with one empty item, as
        // LLIST_StrArrRemoveAt leaves it.
        rest.redim(0, 0);
    } else {
        // Survivors keep the old lower bound and close up the gaps.
        rest.redim(a.lbound(), a.lbound() + static_cast<long>(kept.size()) - 1);
        for (std::size_t k = 0; k < kept.size(); ++k)
            rest.set(a.lbound() + static_cast<long>(k), std::move(kept[k]));
    }
    a = std::move(rest);
    return true;
}

long LLIST_LngArrMin(const core::LngArray& a, bool skipZero) {
    bool any = false;
    long least = 0;
    for (long v : a.items()) {
        if (skipZero && v == 0) continue;
        // Before any item counts, least takes the first value; with none counted, 0 is returned.
        if (!any || v < least) least = v;
        any = true;
    }
    return least;
}

long LLIST_LngArrMax(const core::LngArray& a) {
    // Only an array without bounds has no items; one with bounds always has at least one, so
    // max_element has an element to return.
    if (a.count() == 0) return 0;
    return *std::max_element(a.items().begin(), a.items().end());
}

std::string LLIST_UniqueName(const core::StrArray& a, long start, const std::string& firstPart,
                             const std::string& secondPart) {
    // Each try searches from the lower bound, ignoring case: with start 1 and "sheet1" already
    // held, firstPart "Sheet" and secondPart "" give "Sheet2". At most count + 1 values of n are
    // tried.
    for (long n = start;; ++n) {
        std::string name = firstPart + secondPart + std::to_string(n);
        long from = -1;
        if (LLIST_StrArrFind(a, name, from, false) == -1) return name;
    }
}
