/*
 * Compiles a VB Like pattern into segments cut at its stars and matches texts against them. Each
 * segment is a list of byte sets, one per character position, plus a plain string kept while every
 * position is one exact byte. The constructor fills segments_ and required_. matches() pins the
 * first segment to the start of the text and the last to its end, then places each middle segment
 * at its leftmost fit through findSegment. findSegment uses a string search for literal segments
 * and segmentAt otherwise. A malformed pattern is reported through invalidPattern.
 */
#include "core/like_pattern.h"

#include "platform/sys/ascii.h"
#include "platform/sys/rt_error.h"

namespace core {
namespace {

constexpr int kErrInvalidPattern = 93;

[[noreturn]] void invalidPattern(std::string_view pattern) {
    throw sys::RtError(kErrInvalidPattern, "Invalid pattern string: " + std::string(pattern),
                       "LikePattern");
}

// Adds the other case of every ASCII letter in the set.
void foldAscii(std::bitset<256>& set) {
    // c + 32 is the ASCII lower case of c, so a set holding 'q' gains 'Q' and the reverse; bytes
    // that are not letters are left as they are.
    for (unsigned c = 'A'; c <= 'Z'; ++c) {
        if (set.test(c) || set.test(c + 32)) {
            set.set(c);
            set.set(c + 32);
        }
    }
}

}  // namespace

TextBytes bytesOf(std::string_view text) {
    TextBytes bytes;
    for (const char c : text) bytes.set(static_cast<unsigned char>(c));
    return bytes;
}

LikePattern::LikePattern(std::string_view pattern, LikeCase compare) {
    const bool fold = compare == LikeCase::IgnoreAscii;
    // Appends one position to the segment after the last star. Under IgnoreAscii a letter's set
    // holds two bytes, so it is never required and turns its segment non-literal, because a
    // literal is compared byte for byte.
    auto add = [&](const ByteSet& set, bool literalByte, unsigned char byte) {
        Segment& seg = segments_.back();
        seg.atoms.push_back(set);
        // Only a one-byte position goes into required_, since every match holds that exact byte;
        // "?", "#" and folded letters add nothing there.
        if (set.count() == 1) required_ |= set;
        if (literalByte && !(fold && sys::isAsciiLetter(static_cast<char>(byte)))) {
            seg.literal += char(byte);
        } else {
            seg.isLiteral = false;
        }
    };

    for (size_t i = 0; i < pattern.size(); ++i) {
        const unsigned char c = pattern[i];
        ByteSet set;
        switch (c) {
        case '*':
            // A star opens a new empty segment; "**" leaves an empty segment between them, which
            // findSegment places at width 0 wherever it is asked.
            segments_.emplace_back();
            continue;
        case '?':
            set.set();
            add(set, false, 0);
            continue;
        case '#':
            for (unsigned d = '0'; d <= '9'; ++d) set.set(d);
            add(set, false, 0);
            continue;
        case '[': {
            // The first "]" after "[" closes the list, so "[]" is an empty list and "]" can never
            // be a member.
            size_t close = pattern.find(']', i + 1);
            if (close == std::string_view::npos) invalidPattern(pattern);
            std::string_view list = pattern.substr(i + 1, close - i - 1);
            i = close;
            bool negate = !list.empty() && list[0] == '!';
            if (negate) list.remove_prefix(1);
            // An empty list stands for no character at all; "[!]" for any one.
            if (list.empty() && !negate) continue;
            for (size_t k = 0; k < list.size(); ++k) {
                unsigned char lo = list[k];
                // "-" is a range only between two characters; first or last it is itself.
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    unsigned char hi = list[k + 2];
                    // A range of one byte is allowed: "[c-c]" is "c".
                    if (hi < lo) invalidPattern(pattern);
                    for (unsigned b = lo; b <= hi; ++b) set.set(b);
                    k += 2;
                } else {
                    set.set(lo);
                }
            }
            // Folding comes before negation, so "[!a]" under IgnoreAscii turns away both "a" and
            // "A".
            if (fold) foldAscii(set);
            if (negate) set.flip();
            add(set, false, 0);
            continue;
        }
        default:
            set.set(c);
            if (fold) foldAscii(set);
            add(set, true, c);
        }
    }
}

// Callers keep pos + the segment's width within the text, so the loop never reads past its end.
bool LikePattern::segmentAt(const Segment& seg, std::string_view text, size_t pos) const {
    if (seg.isLiteral) return text.compare(pos, seg.literal.size(), seg.literal) == 0;
    for (size_t k = 0; k < seg.atoms.size(); ++k) {
        if (!seg.atoms[k].test(static_cast<unsigned char>(text[pos + k]))) return false;
    }
    return true;
}

size_t LikePattern::findSegment(const Segment& seg, std::string_view text, size_t from,
                                size_t limit) const {
    const size_t width = seg.atoms.size();
    // This test comes before limit - width is computed, so the subtraction cannot wrap: with limit
    // 3 and width 5 it returns npos.
    if (limit < width || from > limit - width) return std::string_view::npos;
    if (seg.isLiteral) {
        // Cutting the text at limit keeps a middle literal from running into the bytes held by the
        // last segment.
        return text.substr(0, limit).find(seg.literal, from);
    }
    for (size_t pos = from; pos + width <= limit; ++pos) {
        if (segmentAt(seg, text, pos)) return pos;
    }
    return std::string_view::npos;
}

bool LikePattern::matches(std::string_view text) const {
    const Segment& first = segments_.front();
    // With no star, the text must be exactly as wide as the pattern; the default pattern has one
    // empty segment and so matches only "".
    if (segments_.size() == 1) {
        return text.size() == first.atoms.size() && segmentAt(first, text, 0);
    }
    const Segment& last = segments_.back();
    const size_t head = first.atoms.size();
    const size_t tail = last.atoms.size();
    // The first and last segments may not share bytes: "ab*ba" turns away "aba", even though it
    // starts with "ab" and ends with "ba".
    if (head + tail > text.size()) return false;
    if (!segmentAt(first, text, 0) || !segmentAt(last, text, text.size() - tail)) return false;

    // Between the stars each segment takes its leftmost place: any later place would
    // only leave less room for the segments after it.
    size_t pos = head;
    const size_t limit = text.size() - tail;
    for (size_t s = 1; s + 1 < segments_.size(); ++s) {
        const Segment& seg = segments_[s];
        size_t at = findSegment(seg, text, pos, limit);
        if (at == std::string_view::npos) return false;
        pos = at + seg.atoms.size();
    }
    return true;
}

bool likeMatch(std::string_view text, std::string_view pattern, LikeCase compare) {
    // The pattern is compiled afresh on each call.
    return LikePattern(pattern, compare).matches(text);
}

}  // namespace core
