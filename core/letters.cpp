#include "core/letters.h"

#include <algorithm>

#include <utf8proc.h>

#include "platform/sys/ascii.h"

namespace {

const utf8proc_uint8_t* bytesOf(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

}  // namespace

namespace core {

void lowerCaseInto(std::string& out, std::string_view text) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (isAscii(text[i])) {
            out.push_back(sys::asciiLower(text[i++]));
            continue;
        }
        utf8proc_int32_t code = 0;
        const utf8proc_ssize_t length =
            utf8proc_iterate(bytesOf(text) + i, static_cast<utf8proc_ssize_t>(text.size() - i), &code);
        if (length < 1) {
            out.push_back(text[i++]);
            continue;
        }
        utf8proc_uint8_t lowered[4];
        const utf8proc_ssize_t written = utf8proc_encode_char(utf8proc_tolower(code), lowered);
        out.append(reinterpret_cast<const char*>(lowered), static_cast<std::size_t>(written));
        i += static_cast<std::size_t>(length);
    }
}

std::string lowerCase(std::string_view text) {
    std::string out;
    lowerCaseInto(out, text);
    return out;
}

bool mayChangeWithCase(std::string_view text) {
    for (const char c : text)
        if (!isAscii(c) || sys::isAsciiUpper(c)) return true;
    return false;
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
        const std::string la = lowerCase(a.substr(i)), lb = lowerCase(b.substr(i));
        if (la != lb) return la < lb;
    } else if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

std::size_t firstCharacter(std::string_view text, bool& wordPart) {
    wordPart = false;
    if (text.empty()) return 0;
    if (isAscii(text[0])) {
        const char c = text[0];
        wordPart = sys::isAsciiLetter(c) || (c >= '0' && c <= '9');
        return 1;
    }
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytesOf(text), static_cast<utf8proc_ssize_t>(text.size()), &code);
    if (length < 1) {
        wordPart = true;
        return 1;
    }
    switch (utf8proc_category(code)) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
            wordPart = true;
            break;
        default:
            break;
    }
    return static_cast<std::size_t>(length);
}

}  // namespace core
