#include "core/letters.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include <utf8proc.h>

#include "core/letter_case_ranges.h"
#include "platform/sys/ascii.h"

namespace {

const utf8proc_uint8_t* bytesOf(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

constexpr utf8proc_int32_t kNotUtf8 = -1;
constexpr utf8proc_int32_t kCapitalSigma = 0x03A3, kSmallSigma = 0x03C3, kFinalSigma = 0x03C2;

// One character of a text: its code point and length, or one byte that starts no UTF-8
// sequence (kNotUtf8).
struct Unit {
    utf8proc_int32_t code;
    std::size_t length;
};

Unit unitAt(std::string_view text, std::size_t i) {
    if (isAscii(text[i])) return {static_cast<utf8proc_int32_t>(text[i]), 1};
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytesOf(text) + i, static_cast<utf8proc_ssize_t>(text.size() - i), &code);
    if (length < 1) return {kNotUtf8, 1};
    return {code, static_cast<std::size_t>(length)};
}

void appendCode(std::string& out, utf8proc_int32_t code) {
    utf8proc_uint8_t bytes[4];
    const utf8proc_ssize_t written = utf8proc_encode_char(code, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(written));
}

// ASCII text appended with its letters lower-cased.
void appendAsciiLowered(std::string& out, std::string_view ascii) {
    const std::size_t at = out.size();
    out.append(ascii);
    char* const lowered = out.data() + at;
    std::size_t k = 0;
    for (; k + 8 <= ascii.size(); k += 8) {  // eight at a time: 'A' + 0x20 is 'a'
        std::uint64_t eight;
        std::memcpy(&eight, lowered + k, 8);
        eight |= core::asciiUpperBits(eight) >> 2;
        std::memcpy(lowered + k, &eight, 8);
    }
    for (; k < ascii.size(); ++k) lowered[k] = sys::asciiLower(lowered[k]);
}

bool inRanges(utf8proc_int32_t code, std::span<const core::letter_case::CodeRange> ranges) {
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), code,
                                        [](utf8proc_int32_t c, const core::letter_case::CodeRange& r) { return c < r.first; });
    return after != ranges.begin() && code <= std::prev(after)->last;
}

// Unicode's Cased: a letter with upper, lower or title case, and the marks, symbols
// and numbers that have a case of their own ("ª", "Ⓐ", "Ⅰ").
bool isCased(utf8proc_int32_t code) {
    if (code < 0) return false;
    if (code < 0x80) return sys::isAsciiLetter(static_cast<char>(code));
    const utf8proc_category_t c = utf8proc_category(code);
    return c == UTF8PROC_CATEGORY_LU || c == UTF8PROC_CATEGORY_LL || c == UTF8PROC_CATEGORY_LT ||
           inRanges(code, core::letter_case::kCasedBeyondCategory);
}

// Unicode's Case_Ignorable, which a word's case looks through: marks, modifiers, format
// characters and the apostrophes, points and colons that stand inside words.
bool isCaseIgnorable(utf8proc_int32_t code) {
    if (code < 0) return false;
    // ASCII, most of any text, without a look-up: the apostrophe, point and colon that
    // stand inside words, and the two modifier symbols.
    if (code < 0x80) return code == '\'' || code == '.' || code == ':' || code == '^' || code == '`';
    switch (utf8proc_category(code)) {
        case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_ME: case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_SK:
            return true;
        default:
            return inRanges(code, core::letter_case::kCaseIgnorableBeyondCategory);
    }
}

// Whether a cased letter comes next in the text from `i` on, case-ignorable characters
// skipped: a capital sigma before one does not end its word. A character that is both
// (a modifier letter with a case of its own, "ʰ") is skipped, on either side of the
// sigma, as the common implementations of the rule do.
bool casedLetterFollows(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        const Unit u = unitAt(text, i);
        if (!isCaseIgnorable(u.code)) return isCased(u.code);
        i += u.length;
    }
    return false;
}

// A letter as comparisons ignoring case see it.
utf8proc_int32_t foldedLetter(utf8proc_int32_t code) {
    if (code < 0x80) return sys::asciiLower(static_cast<char>(code));
    const utf8proc_int32_t lower = utf8proc_tolower(code);
    return lower == kFinalSigma ? kSmallSigma : lower;
}

// The key letter of each two-byte character (U+0080 to U+07FF: Latin, Greek, Cyrillic,
// Armenian, Hebrew, Arabic ...), looked up: filters key every field of a log line.
const std::array<utf8proc_int32_t, 0x800>& twoByteKeys() {
    static const std::array<utf8proc_int32_t, 0x800> keys = [] {
        std::array<utf8proc_int32_t, 0x800> k{};
        for (utf8proc_int32_t code = 0x80; code < 0x800; ++code) k[static_cast<std::size_t>(code)] = foldedLetter(code);
        return k;
    }();
    return keys;
}

}  // namespace

namespace core {

void lowerCaseInto(std::string& out, std::string_view text) {
    out.clear();
    out.reserve(text.size());
    bool casedBefore = false;  // a cased letter, then only case-ignorable characters
    std::size_t i = 0;
    while (i < text.size()) {
        if (isAscii(text[i])) {
            // A run of ASCII at once: a word's case is told by its last character that
            // is not case-ignorable.
            const std::size_t from = i;
            while (i < text.size() && isAscii(text[i])) ++i;
            appendAsciiLowered(out, text.substr(from, i - from));
            for (std::size_t k = i; k > from; --k)
                if (!isCaseIgnorable(text[k - 1])) {
                    casedBefore = sys::isAsciiLetter(text[k - 1]);
                    break;
                }
            continue;
        }
        const Unit u = unitAt(text, i);
        if (u.code == kNotUtf8) {
            out.push_back(text[i]);
        } else {
            const bool endsWord = u.code == kCapitalSigma && casedBefore && !casedLetterFollows(text, i + u.length);
            appendCode(out, endsWord ? kFinalSigma : utf8proc_tolower(u.code));
        }
        if (!isCaseIgnorable(u.code)) casedBefore = isCased(u.code);
        i += u.length;
    }
}

std::string lowerCase(std::string_view text) {
    std::string out;
    lowerCaseInto(out, text);
    return out;
}

std::size_t matchLengthIgnoringCase(std::string_view text, std::size_t at, std::string_view find) {
    std::size_t i = at, j = 0;
    while (j < find.size()) {
        if (i >= text.size()) return kNoMatch;
        const char a = text[i], b = find[j];
        if (isAscii(a) && isAscii(b)) {
            if (sys::asciiLower(a) != sys::asciiLower(b)) return kNoMatch;
            ++i;
            ++j;
            continue;
        }
        const Unit u = unitAt(text, i), v = unitAt(find, j);
        const bool same = (u.code == kNotUtf8 || v.code == kNotUtf8) ? (u.code == v.code && a == b)
                                                                       : foldedLetter(u.code) == foldedLetter(v.code);
        if (!same) return kNoMatch;
        i += u.length;
        j += v.length;
    }
    return i - at;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // ASCII, the usual case, byte by byte: a text with a byte left over is longer.
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < n && isAscii(a[i]) && isAscii(b[i]); ++i)
        if (sys::asciiLower(a[i]) != sys::asciiLower(b[i])) return false;
    if (i == n) return a.size() == b.size();
    return matchLengthIgnoringCase(a.substr(i), 0, b.substr(i)) == a.size() - i;
}

TextMatch findIgnoringCase(std::string_view text, std::string_view find, std::size_t from) {
    if (find.empty()) return {};
    for (std::size_t i = from; i < text.size(); i += unitAt(text, i).length)
        if (const std::size_t n = matchLengthIgnoringCase(text, i, find); n != kNoMatch) return {i, n};
    return {};
}

TextMatch findLastIgnoringCase(std::string_view text, std::string_view find) {
    TextMatch last;
    for (TextMatch m = findIgnoringCase(text, find); m.found(); m = findIgnoringCase(text, find, m.at + unitAt(text, m.at).length))
        last = m;
    return last;
}

TextMatch suffixIgnoringCase(std::string_view text, std::string_view suffix) {
    if (suffix.empty()) return {text.size(), 0};
    // A letter of the text is at most four times as long as the same letter of the
    // suffix: the match starts in the last bytes, at the first letter that starts there.
    std::size_t from = text.size() - std::min(text.size(), 4 * suffix.size());
    while (from > 0 && from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
    for (std::size_t i = from; i < text.size(); i += unitAt(text, i).length)
        if (const std::size_t n = matchLengthIgnoringCase(text, i, suffix); n != kNoMatch && i + n == text.size())
            return {i, n};
    return {};
}

void caselessKeyInto(std::string& key, std::string_view text) {
    key.clear();
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (isAscii(text[i])) {
            const std::size_t from = i;
            while (i < text.size() && isAscii(text[i])) ++i;
            appendAsciiLowered(key, text.substr(from, i - from));
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            const utf8proc_int32_t code = ((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            const utf8proc_int32_t folded = twoByteKeys()[static_cast<std::size_t>(code)];
            if (folded == code) key.append(text, i, 2);
            else appendCode(key, folded);
            i += 2;
            continue;
        }
        const Unit u = unitAt(text, i);
        if (u.code == kNotUtf8) key.push_back(text[i]);
        else appendCode(key, foldedLetter(u.code));
        i += u.length;
    }
}

std::string caselessKey(std::string_view text) {
    std::string key;
    caselessKeyInto(key, text);
    return key;
}

bool textBefore(std::string_view a, std::string_view b) {
    // ASCII letters are compared in place: reports order a hundred thousand values.
    std::size_t i = 0;
    const std::size_t n = std::min(a.size(), b.size());
    while (i < n && isAscii(a[i]) && isAscii(b[i])) {
        const char la = sys::asciiLower(a[i]), lb = sys::asciiLower(b[i]);
        if (la != lb) return static_cast<unsigned char>(la) < static_cast<unsigned char>(lb);
        ++i;
    }
    if (i < n) {
        // Whole texts: a final sigma is known only by the letters around it.
        const std::string la = lowerCase(a), lb = lowerCase(b);
        if (la != lb) return la < lb;
    } else if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

std::size_t firstCharacter(std::string_view text, bool& wordPart) {
    wordPart = false;
    if (text.empty()) return 0;
    const Unit u = unitAt(text, 0);
    if (u.code == kNotUtf8) {
        wordPart = true;
        return 1;
    }
    if (u.code < 0x80) {
        const char c = text[0];
        wordPart = sys::isAsciiLetter(c) || (c >= '0' && c <= '9');
        return 1;
    }
    switch (utf8proc_category(u.code)) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
            wordPart = true;
            break;
        default:
            break;
    }
    return u.length;
}

void spacesToBlanks(std::string& text) {
    if (std::all_of(text.begin(), text.end(), isAscii)) return;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Unit u = unitAt(text, i);
        if (u.code >= 0x80 && utf8proc_category(u.code) == UTF8PROC_CATEGORY_ZS) out.push_back(' ');
        else out.append(text, i, u.length);
        i += u.length;
    }
    text = std::move(out);
}

}  // namespace core
