#pragma once
// Letters of every script in UTF-8 text. Bytes that are not UTF-8 (a Latin-1 "caf\xE9")
// are kept as they stand by every routine here and never stop one.
//
// This is the one letter fold for every text a log or a user wrote. Names the program
// itself fixes (INI section and key names, HTML entity and tag names, SQL words) fold
// ASCII letters only, by core::lowerAscii and sys::asciiLower, which say so.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

// Every letter that has a lower case in it, one letter for one; a capital sigma that
// ends a word becomes the final sigma. The lower case a stored text is kept in.
std::string lowerCase(std::string_view text);
// The same into a buffer that is reused.
void lowerCaseInto(std::string& out, std::string_view text);
// The high bit of each of eight ASCII bytes that is an upper-case letter: a byte below
// 0x80 gets it from the first sum when it is 'A' or more and from the second when it is
// above 'Z'. A carry into the next byte comes only from a byte above ASCII.
inline std::uint64_t asciiUpperBits(std::uint64_t eight) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
    return (eight + kOnes * (0x80 - 'A')) & ~(eight + kOnes * (0x80 - 'Z' - 1)) & kHigh;
}

// Whether the text holds a byte the fold could change (an upper-case ASCII letter or
// any byte above ASCII). Eight bytes at a time: filters ask it of every rule text and
// field of a log line.
inline bool mayChangeWithCase(std::string_view text) {
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if ((w & kHigh) || asciiUpperBits(w)) return true;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80 || (text[i] >= 'A' && text[i] <= 'Z')) return true;
    return false;
}

// Comparison ignoring case goes letter by letter: two letters are one when their lower
// cases are, the final sigma counting as sigma, so that a match never depends on where
// a word ends ("ΟΔΌΣ" is found in "ΟΔΌΣΜΑ" and in "οδός"). A letter may change its
// length in bytes ("İ" and "i"), so a match is told by its start and its length in the
// text searched.
inline constexpr std::size_t kNoMatch = std::string_view::npos;
struct TextMatch {
    std::size_t at = kNoMatch;  // byte offset in the text searched
    std::size_t length = 0;     // bytes of the text searched that matched
    bool found() const { return at != kNoMatch; }
};
// The bytes of `text` from `at` on that match the whole of `find`; kNoMatch when none.
std::size_t matchLengthIgnoringCase(std::string_view text, std::size_t at, std::string_view find);
bool equalIgnoringCase(std::string_view a, std::string_view b);
// The first match starting at a letter from byte `from` on; an empty find is never found.
TextMatch findIgnoringCase(std::string_view text, std::string_view find, std::size_t from = 0);
TextMatch findLastIgnoringCase(std::string_view text, std::string_view find);
// The match that ends the text, if any.
TextMatch suffixIgnoringCase(std::string_view text, std::string_view suffix);
// A key equal for texts equal ignoring case, for hash maps beside such comparisons and
// for the filter rules that ignore case: each letter its lower case, the final sigma
// sigma, whatever the letters around it.
std::string caselessKey(std::string_view text);
// The same into a buffer that is reused.
void caselessKeyInto(std::string& key, std::string_view text);

// The order of such texts: by their lower case, then by their bytes, so that texts
// that differ only in case still have one order.
bool textBefore(std::string_view a, std::string_view b);

// The length of the first character of the text: a UTF-8 sequence, or one byte where
// none starts. `wordPart` tells whether it belongs to a word: a letter, mark or digit of
// any script, or a byte that is not UTF-8 (most likely a letter of an 8-bit code page).
std::size_t firstCharacter(std::string_view text, bool& wordPart);

// Every space separator of any script (the no-break space, the ideographic space of
// Chinese and Japanese input, the thin spaces) made an ASCII blank.
void spacesToBlanks(std::string& text);

}  // namespace core
