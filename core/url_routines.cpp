/*
 * Implements percent decoding, URL splitting and joining, file URL building, and the escaping and
 * decoding of HTML character references, all on byte strings and with no mutable state. The hex
 * digit table behind HHTML_HexDigitValue serves both percent escapes and hex numeric references.
 * appendUtf8 writes the code points that decoded references produce, and utf8Sequence lets
 * HTML_EscapeNonPrint recognise well-formed multi-byte sequences and keep them whole.
 * HHTML_SplitURL first cuts the fragment off through HHTML_CutFragment. HTML_DecodeEntities
 * reports an out-of-range numeric reference through ui().
 */
#include "core/url_routines.h"

#include <algorithm>
#include <array>

#include "core/text.h"
#include "core/user_interface.h"
#include "platform/sys/ascii.h"

namespace {

// Each byte's value as a hex digit, -1 for any other byte.
constexpr std::array<signed char, 256> kHexValues = [] {
    // Built at compile time by an immediately invoked lambda. Every entry starts at -1, so only
    // the 22 digit bytes get a value.
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c) values[size_t(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[size_t(c)] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[size_t(c)] = static_cast<signed char>(c - 'A' + 10);
    return values;
}();

// Whether the two hex digits at `hex` are among the codes the caller keeps encoded.
bool keptAsIs(const std::string& skipLower, const char* hex) {
    // Both digits are lowered so that "%2b" matches a skip list given as "2B". The terminating NUL
    // lets find take the pair as a C string and look for it anywhere in skipLower.
    const char code[] = {sys::asciiLower(hex[0]), sys::asciiLower(hex[1]), '\0'};
    return skipLower.find(code) != std::string::npos;
}

}  // namespace

// The cast to unsigned char makes bytes above 127 index 128 to 255 instead of a negative slot.
int HHTML_HexDigitValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

namespace {

// Writes one or two bytes, enough for the values callers pass: numeric references are capped at
// 255 and the named tables go no higher than 252. For example, 233 gives 0xC0|3 = 0xC3 and then
// 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += char(code);
    } else {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence of two or more bytes at `pos` (0 when
// there is none), with its code point.
size_t utf8Sequence(const std::string& s, size_t pos, unsigned& code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned lead = byte(pos);
    // A lead byte of 0xC0 or 0xC1, or any continuation byte, gives 0 here. Bytes 0xF5 to 0xFF fall
    // into the 3 branch, which is why the next line also rejects any lead above 0xF4.
    size_t len = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (len == 0 || lead > 0xF4 || pos + len > s.size()) return 0;
    // Keeps only the payload bits of the lead byte: the mask is 0x1F for 2 bytes, 0x0F for 3 and
    // 0x07 for 4.
    code = lead & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) {
        if ((byte(pos + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(pos + k) & 0x3F);
    }
    // Rejects overlong forms, values above U+10FFFF and surrogates. For example, E0 80 80 decodes
    // to 0, which is below 0x800, so it yields 0.
    const unsigned minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return len;
}

// Pairs an entity name with the code point it decodes to.
struct NamedReference {
    const char* name;
    unsigned code;
};

// Compared with the name in lower case ("&AMP;" is "&amp;").
constexpr NamedReference kFoldedNames[] = {
    {"nbsp", ' '}, {"quot", '"'},  {"amp", '&'},     {"copy", 169},    {"reg", 174},
    {"lt", '<'},   {"gt", '>'},    {"pound", 163},   {"frac14", 188},  {"frac12", 189},
    {"frac34", 190}, {"acute", 180}, {"eth", 208},   {"", '&'},
};

// Compared exactly as written.
constexpr NamedReference kExactNames[] = {
    {"auml", 228},   {"euml", 235},   {"iuml", 239},   {"ouml", 246},   {"uuml", 252},
    {"Auml", 196},   {"Euml", 203},   {"Iuml", 207},   {"Ouml", 214},   {"Uuml", 220},
    {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},  {"Atilde", 195}, {"Egrave", 200},
    {"Eacute", 201}, {"Ecirc", 202},  {"Igrave", 204}, {"Iacute", 205}, {"Icirc", 206},
    {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213}, {"Ugrave", 217},
    {"Uacute", 218}, {"Ucirc", 219},  {"agrave", 224}, {"aacute", 225}, {"acirc", 226},
    {"atilde", 227}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},  {"igrave", 236},
    {"iacute", 237}, {"icirc", 238},  {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},
    {"otilde", 245}, {"ugrave", 249}, {"uacute", 250}, {"ucirc", 251},  {"ntilde", 241},
    {"Ntilde", 209},
};

// Entity names are ASCII and fixed by HTML: their case folds by ASCII letters alone.
std::string namedReference(const std::string& name) {
    // Only the first table is compared with the folded name. The second is compared with the name
    // as written, so "AUML" matches neither table.
    const std::string folded = core::lowerAscii(name);
    std::string out;
    // "nbsp" yields a plain space (32). The empty name from "&;" matches the last entry and yields
    // "&".
    for (const auto& ref : kFoldedNames) {
        if (folded == ref.name) {
            appendUtf8(out, ref.code);
            return out;
        }
    }
    for (const auto& ref : kExactNames) {
        if (name == ref.name) {
            appendUtf8(out, ref.code);
            return out;
        }
    }
    return "???" + name + "???";
}

// Reads a numeric reference starting at `pos` (just after "&#"). Returns the number
// of characters it covers (digits, an "x" and a closing ";"), 0 when no digit
// follows; `value` saturates above 255.
size_t numericReference(const std::string& s, size_t pos, unsigned& value) {
    // For "&#x41;", pos points at "x". The digits "41" give 65 and the ";" is taken, so 4 is
    // returned.
    size_t i = pos;
    const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
    if (hex) ++i;
    const unsigned base = hex ? 16 : 10;
    const size_t firstDigit = i;
    value = 0;
    for (; i < s.size(); ++i) {
        int d = hex ? HHTML_HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) break;
        // Once value passes 255 it stops growing, so it cannot wrap. For "99999" the steps are 9,
        // 99, 999, and 999 is then kept.
        value = value > 255 ? value : value * base + unsigned(d);
    }
    // "&#x" followed by no digit returns 0 even though the "x" was read.
    if (i == firstDigit) return 0;
    if (i < s.size() && s[i] == ';') ++i;
    return i - pos;
}

}  // namespace

std::string& HHTML_URLDecode(std::string& text, const std::string& skip) {
    // A text without "%" comes back untouched, and skip is never lowered.
    size_t from = text.find('%');
    if (from == std::string::npos) return text;
    const std::string skipLower = core::lowerAscii(skip);
    // Decoded in place, a byte at a time from the first "%", as a text never grows by
    // it: filters decode every referrer that holds one. A "%" kept as it is goes on as
    // a plain byte, and so do the two hex digits after it.
    char* const bytes = text.data();
    const size_t size = text.size();
    size_t to = from;
    while (from < size) {
        const char c = bytes[from];
        // The bound check guarantees that both digit positions exist. A "%" too close to the end
        // gets high = -1 and is copied as it is.
        const int high = c == '%' && from + 2 < size ? HHTML_HexDigitValue(bytes[from + 1]) : -1;
        const int low = high < 0 ? -1 : HHTML_HexDigitValue(bytes[from + 2]);
        if (low < 0 || (!skipLower.empty() && keptAsIs(skipLower, bytes + from + 1))) {
            bytes[to++] = c;
            ++from;
            continue;
        }
        // "%41" gives 4*16+1 = 65, "A". to never passes from, so each write lands on a byte that
        // has already been read.
        bytes[to++] = char(high * 16 + low);
        from += 3;
    }
    // The text shrinks by two bytes for each escape decoded.
    text.resize(to);
    return text;
}

// Splits at the first "#" only, so "a#b#c" gives "a" with fragment "b#c".
std::string HHTML_CutFragment(const std::string& url, std::string& fragment) {
    const size_t hash = url.find('#');
    if (hash == std::string::npos) {
        fragment.clear();
        return url;
    }
    fragment = url.substr(hash + 1);
    return url.substr(0, hash);
}

void HHTML_SplitURL(const std::string& url, std::string& scheme, std::string& host,
                    std::string& path, std::string& params, std::string& query,
                    std::string& fragment) {
    // path is not cleared here because it is assigned last, and fragment is set by
    // HHTML_CutFragment.
    scheme.clear();
    host.clear();
    params.clear();
    query.clear();
    std::string rest = HHTML_CutFragment(url, fragment);

    // Only the text before the first colon is tested as a scheme. "mailto:a@b" gives scheme
    // "mailto" and path "a@b". "a/b:c" fails the test at "/" and keeps its colon in the path.
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        bool valid = true;
        for (size_t i = 0; i < colon && valid; ++i) {
            const char c = rest[i];
            valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '-' || c == '.';
        }
        if (valid) {
            scheme = rest.substr(0, colon);
            rest.erase(0, colon + 1);
        }
    }

    if (rest.starts_with("//")) {
        // The host ends at the first "/", ";" or "?"; only a "/" is dropped, so that
        // parameters and query right after the host are still found below.
        const size_t end = rest.find_first_of("/;?", 2);
        if (end == std::string::npos) {
            host = rest.substr(2);
            rest.clear();
        } else {
            host = rest.substr(2, end - 2);
            rest.erase(0, rest[end] == '/' ? end + 1 : end);
        }
    }

    const size_t question = rest.find('?');
    if (question != std::string::npos) {
        query = rest.substr(question + 1);
        rest.erase(question);
    }
    const size_t semicolon = rest.find(';');
    if (semicolon != std::string::npos) {
        params = rest.substr(semicolon + 1);
        rest.erase(semicolon);
    }
    path = std::move(rest);
}

std::string HHTML_JoinURL(const std::string& scheme, const std::string& host,
                          const std::string& path, const std::string& params,
                          const std::string& query, const std::string& fragment) {
    std::string url = scheme + "://" + host + "/" + path;
    if (!params.empty()) url += ";" + params;
    if (!query.empty()) url += "?" + query;
    if (!fragment.empty()) url += "#" + fragment;
    return url;
}

std::string HHTML_PathToFileURL(const std::string& path) {
    if (!path.starts_with('/')) return path;
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            url += ch;
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string HTML_TextBefore(const std::string& text, const std::string& delimiter) {
    const size_t at = text.find(delimiter);
    return at == std::string::npos ? text : text.substr(0, at);
}

std::string HTML_EscapeNonPrint(const std::string& text, bool keepBreaks) {
    std::string out;
    out.reserve(text.size());
    const auto escape = [&](unsigned code) { out += "&#" + std::to_string(code); };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // DEL (127) and every control other than the allowed breaks are escaped. For example,
            // a tab becomes "&#9".
            if ((c >= 32 && c <= 126) || (keepBreaks && (c == 10 || c == 13))) {
                out += char(c);
            } else {
                escape(c);
            }
            continue;
        }
        unsigned code = 0;
        if (size_t len = utf8Sequence(text, i, code)) {
            // A well-formed sequence for U+0080 to U+009F, such as C2 85, is a C1 control and
            // becomes "&#133". Higher code points are copied byte for byte.
            if (code >= 160) {
                out.append(text, i, len);
            } else {
                escape(code);
            }
            // Steps over the rest of the sequence, and the loop's own increment moves past its
            // last byte.
            i += len - 1;
        } else if (c >= 160) {
            out += char(c);
        } else {
            escape(c);
        }
    }
    return out;
}

std::string HTML_DecodeEntities(const std::string& text, bool showMessages) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string::npos) break;
        // Text up to the "&" is copied as it is.
        out.append(text, i, amp - i);
        i = amp + 1;  // unless a reference is taken below, the "&" stays as text

        if (amp + 1 < text.size() && text[amp + 1] == '#') {
            unsigned value = 0;
            const size_t len = numericReference(text, amp + 2, value);
            // "&#233;" gives len 4 ("233;"), so i moves past the ";" and the output gets C3 A9.
            if (len > 0 && value <= 255) {
                appendUtf8(out, value);
                i = amp + 2 + len;
                continue;
            }
            // Only a reference that has digits is reported. The message quotes the three
            // characters after "&#".
            if (len > 0 && showMessages) {
                core::ui().info("&# followed by >>" + text.substr(amp + 2, 3) +
                                    "<< found. This is invalid. Should be follwed by numeric "
                                    "value 0-255",
                                "");
            }
            // Only the "&" is written here. The "#" and the digits after it are copied as plain
            // text by the next search or by the final append.
            out += '&';
            continue;
        }

        const size_t semicolon = text.find(';', amp + 1);
        if (semicolon == std::string::npos) {  // no later "&" can be closed either
            // The scan stops with i at this "&", so the final append keeps it and the rest of the
            // text as they are.
            i = amp;
            break;
        }
        const std::string name = text.substr(amp + 1, semicolon - amp - 1);
        // For "&a &amp;" the name "a &amp" holds an "&", so only the first "&" is kept and the
        // scan resumes after it, which still decodes the later "&amp;".
        if (name.size() > 9 || name.find('&') != std::string::npos) {
            out += '&';
            continue;
        }
        out += namedReference(name);
        i = semicolon + 1;
    }
    // Appends the tail after the last reference taken. The tail is empty when i has reached the
    // end.
    out.append(text, std::min(i, text.size()));
    return out;
}
