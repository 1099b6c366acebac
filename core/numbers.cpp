/*
 * Reads and prints numbers the way VB's Val, CDbl, CInt, CLng and Str do, without the locale, and
 * builds the program's TXT_ and MINMAX_ helpers on them. vbVal and readNumber each reduce a text
 * to "[-]digits[.digits][e[-]digits]" and hand it to decimalValue, which converts it with
 * std::from_chars and sorts an out-of-range result into overflow or underflow. "&H"/"&O" texts go
 * through readRadix and radixValue instead. vbVal stops quietly at the first character that cannot
 * continue a number, while readNumber demands that the whole text be one.
 */
#include "core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/delimited_lists.h"
#include "core/text.h"
#include "core/vb_format.h"
#include "platform/sys/rt_error.h"

namespace core {
namespace {

// Val's blanks include the line feed, whereas readNumber trims only spaces and tabs.
bool isValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is above every radix, so any other character ends a radix read.
    return 99;
}

// A radix value as VB types it: 16-bit when it fits, else 32-bit, both signed.
double radixValue(std::uint64_t v) {
    // 0xFFFF gives -1, 0x8000 gives -32768, 0x10000 gives 65536 and 0xFFFFFFFF gives -1.
    if (v <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// Reads digits of the radix from `i` on, with `skip` deciding which characters to
// pass over; nothing past 32 bits.
template <class Skip>
std::optional<double> readRadix(std::string_view s, size_t i, int radix, Skip skip) {
    std::uint64_t v = 0;
    for (; i < s.size(); ++i) {
        if (skip(s[i])) continue;
        int d = digitValue(s[i]);
        if (d >= radix) break;
        v = v * radix + d;
        // Checked after each digit, so v stays far inside 64 bits; nine hex digits such as
        // "&H100000000" give nothing, which the callers turn into error 6.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return radixValue(v);
}

// The value, or error 6 for a number that does not fit.
double orOverflow(std::optional<double> value, const char* source) {
    if (!value) sys::raise(sys::kErrOverflow, source);
    return *value;
}

// The exponent "[-]digits" held within a bound far past any double's, so that no
// count of digits overflows it.
long long exponentOf(std::string_view digits) {
    // Clamping at every step keeps n * 10 from overflowing, and 1e9 is far past any double
    // exponent, so the overflow-or-underflow decision is unchanged.
    constexpr long long kBound = 1000000000;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    long long n = 0;
    for (char c : digits)
        if (isDigit(c)) n = std::min(kBound, n * 10 + (c - '0'));
    return negative ? -n : n;
}

// A decimal number already reduced to "[-]digits[.digits][e[-]digits]". Nothing when
// it overflows a double; an underflow reads as 0.
std::optional<double> decimalValue(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports out of range both for values too large and for values too small.
    if (ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the decimal magnitude.
        size_t e = text.find('e');
        const std::string_view mantissa = std::string_view(text).substr(0, e);
        size_t first = mantissa.find_first_of("123456789");
        // A mantissa with no nonzero digit is 0, whatever its exponent.
        if (first == std::string::npos) return 0;
        size_t point = mantissa.find('.');
        if (point == std::string::npos) point = mantissa.size();
        // The decimal exponent of the leading nonzero digit: "123.4" gives first 0, point 3,
        // magnitude 2; "0.0012" gives first 4, point 1, magnitude -3, so "0.0012e-400" reaches
        // -403 and reads as 0.
        long long magnitude = first < point ? static_cast<long long>(point - first) - 1
                                            : -static_cast<long long>(first - point);
        if (e != std::string::npos) magnitude += exponentOf(std::string_view(text).substr(e + 1));
        if (magnitude > 0) return std::nullopt;
        return 0;
    }
    if (ec != std::errc()) return 0;
    return value;
}

}  // namespace

bool plainCountValue(std::string_view text, long long& value) {
    // A leading digit is required so that from_chars cannot take a sign: "-5" is false.
    if (text.empty() || !isDigit(text.front())) return false;
    long long n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Trailing characters leave end short ("12a" is false), and a count past 64 bits is reported
    // out of range.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = n;
    return true;
}

double vbVal(std::string_view s) {
    // A plain run of up to 15 digits, the usual count, needs no conversion routine.
    if (long long n = 0; plainDigitsValue(s, 15, n)) return static_cast<double>(n);
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && isValBlank(s[i])) ++i;
    };
    skipBlanks();
    // Blanks between "&" and the letter are skipped, and readRadix skips them among the digits
    // too, so "&H F F" reads 255; any other letter after "&" gives 0.
    if (i < s.size() && s[i] == '&') {
        ++i;
        skipBlanks();
        if (i >= s.size()) return 0;
        char r = s[i];
        if (r == 'h' || r == 'H') return orOverflow(readRadix(s, i + 1, 16, isValBlank), "Val");
        if (r == 'o' || r == 'O') return orOverflow(readRadix(s, i + 1, 8, isValBlank), "Val");
        return 0;
    }
    std::string number;
    bool digits = false, point = false;
    // At most one sign, before any digit; blanks after it are skipped by the loop.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-') number += '-';
        ++i;
    }
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (isValBlank(c)) continue;
        if (isDigit(c)) {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    // An exponent counts only after a mantissa digit and needs digits of its own, so "1.5D3" is
    // 1500 while "2E" and "2E-" are 2.
    if (digits && i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exponent = "e";
        size_t j = i + 1;
        while (j < s.size() && isValBlank(s[j])) ++j;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) {
            if (s[j] == '-') exponent += '-';
            ++j;
        }
        bool expDigits = false;
        for (; j < s.size(); ++j) {
            if (isValBlank(s[j])) continue;
            if (!isDigit(s[j])) break;
            exponent += s[j];
            expDigits = true;
        }
        if (expDigits) number += exponent;
    }
    // A text with no mantissa digit ("", ".", "-", "abc") gives 0 without any conversion.
    return digits ? orOverflow(decimalValue(number), "Val") : 0;
}

double roundHalfEven(double value) {
    double low = std::floor(value);
    double diff = value - low;
    if (diff > 0.5) return low + 1;
    if (diff < 0.5) return low;
    // On a tie an even low stays and an odd one rounds up: 2.5 gives 2, 3.5 gives 4, and -2.5 (low
    // -3) gives -2.
    return std::fmod(low, 2.0) == 0 ? low : low + 1;
}

void raiseOverflow(const char* source) { sys::raise(sys::kErrOverflow, source); }

int vbCInt(double value) {
    double r = roundHalfEven(value);
    // The negated range test also sends NaN to error 6, since every comparison with NaN is false.
    if (!(r >= -32768 && r <= 32767)) sys::raise(sys::kErrOverflow, "CInt");
    return static_cast<int>(r);
}

long vbCLng(double value) {
    double r = roundHalfEven(value);
    // The bounds are 32-bit whatever the width of long.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) sys::raise(sys::kErrOverflow, "CLng");
    return static_cast<long>(r);
}

namespace {

enum class Reading { Number, NotNumber, Overflow };

// CDbl's reading of a text, which tells a number that does not fit a double apart
// from a text that is no number.
Reading readNumber(std::string_view s, double& value) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (s.size() >= 2 && s[0] == '&') {
        int radix = (s[1] == 'h' || s[1] == 'H') ? 16 : (s[1] == 'o' || s[1] == 'O') ? 8 : 0;
        // Every character after "&H" or "&O" must be a digit of the radix, so blanks, signs and
        // "&H" alone are no number, and readRadix is told to skip nothing.
        if (radix == 0 || s.size() == 2) return Reading::NotNumber;
        for (size_t k = 2; k < s.size(); ++k)
            if (digitValue(s[k]) >= radix) return Reading::NotNumber;
        const std::optional<double> read = readRadix(s, 2, radix, [](char) { return false; });
        if (!read) return Reading::Overflow;
        value = *read;
        return Reading::Number;
    }
    std::string number;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-') number += '-';
        ++i;
    }
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (isDigit(c)) {
            number += c;
            digits = true;
        } else if (c == ',' && digits && !point) {
            // grouping inside the whole part
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return Reading::NotNumber;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        number += 'e';
        ++i;
        // Unlike Val, an exponent without digits makes the whole text no number: "1e" and "1e+".
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) number += s[i++];
        size_t start = i;
        while (i < s.size() && isDigit(s[i])) number += s[i++];
        if (i == start) return Reading::NotNumber;
    }
    // Anything left over rejects the text: "12abc" is no number here, where vbVal reads 12.
    if (i != s.size()) return Reading::NotNumber;
    const std::optional<double> read = decimalValue(number);
    if (!read) return Reading::Overflow;
    value = *read;
    return Reading::Number;
}

}  // namespace

bool parseNumber(std::string_view s, double& value) { return readNumber(s, value) == Reading::Number; }

double optionNumber(std::string_view text, double dflt) {
    double value = 0;
    return parseNumber(text, value) ? value : dflt;
}

bool isNumericText(std::string_view text) {
    double value = 0;
    return parseNumber(text, value);
}

double vbCDbl(std::string_view text) {
    double value = 0;
    switch (readNumber(text, value)) {
    case Reading::Number: return value;
    // Too large gives error 6; a text that is no number falls through to error 13.
    case Reading::Overflow: sys::raise(sys::kErrOverflow, "CDbl");
    case Reading::NotNumber: break;
    }
    sys::raise(13, "CDbl");
}

int vbCInt(std::string_view text) { return vbCInt(vbCDbl(text)); }
long vbCLng(std::string_view text) { return vbCLng(vbCDbl(text)); }

std::string vbStr(double value) {
    // This also catches -0.0, which prints as "0".
    if (value == 0) return "0";
    // Whole numbers below 1e15, the usual counts, print as they are.
    if (std::fabs(value) < 1e15 && value == std::floor(value)) return std::to_string(static_cast<long long>(value));
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    // If the conversion fails, the text is empty.
    std::string text(buffer, ec == std::errc() ? end : buffer);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

}  // namespace core

namespace {

// Item n (from 1) of a "|" list; empty when absent or when n is no item number.
std::string listItem(std::string_view list, double n) {
    // The negated test also rejects NaN, 0 and negatives before the cast, which cuts a fraction:
    // 2.7 asks for item 2.
    if (!(n >= 1 && n <= 2147483647.0)) return {};
    return CHUNKS_Get(static_cast<long>(n), list);
}

}  // namespace

double TXT_Val(std::string_view text) {
    try {
        return core::vbVal(text);
    } catch (const sys::RtError&) {
        // Reached only when vbVal raised, for a number or radix value too large. The text is read
        // again after TXT_RemoveChar for "&" and "%", and an error from that second read is not
        // caught here.
        return core::vbVal(TXT_RemoveChar(TXT_RemoveChar(text, "&", true), "%", true));
    }
}

// "1", "1.0" and "&H1" are true; "-1" and "2" are false.
bool TXT_IsTrue(std::string_view text) { return TXT_Val(text) == 1; }
bool TXT_IsTrueB(std::string_view text) { return TXT_IsTrue(text); }
std::string TXT_BoolText(bool value) { return value ? "1" : "0"; }
std::string TXT_BoolTextB(bool value) { return TXT_BoolText(value); }

std::string TXT_BoolChoice(bool flag, std::string_view twoItemList) {
    return listItem(twoItemList, flag ? 1 : 2);
}

// Reading item "-1" or "0" back through TXT_Val yields -1 for true and 0 for false.
int TXT_BoolToInt(bool value) { return static_cast<int>(TXT_Val(TXT_BoolChoice(value, "-1|0"))); }
bool TXT_IsOne(long value) { return value == 1; }

std::string TXT_SafeDivide(double a, double b, std::string_view textForZero,
                           std::string_view format, double& quotient) {
    // The quotient is written only when b is nonzero, so the caller's earlier value survives a
    // zero divisor.
    if (b == 0) return std::string(textForZero);
    quotient = a / b;
    return TXT_FormatDbl(quotient, format);
}

std::string TXT_FormatChoice(bool value, std::string_view format, std::string_view twoItemList) {
    // A non-empty format takes precedence over the list.
    if (!format.empty()) return TXT_FormatVar(value, format);
    return TXT_BoolChoice(value, twoItemList);
}

std::string TXT_FormatOrListItem(double value, std::string_view format,
                                 std::string_view textForZero, std::string_view nameList) {
    if (value == 0) return std::string(textForZero);
    // Rounded without a 32-bit conversion: large counts simply have no name.
    std::string item = listItem(nameList, core::roundHalfEven(value));
    return item.empty() ? TXT_FormatDbl(value, format) : item;
}

// With a NaN argument every comparison is false, so each of these returns its second argument.
double MINMAX_MaxDbl(double a, double b) { return a > b ? a : b; }
int MINMAX_MaxInt(int a, int b) { return a > b ? a : b; }
long MINMAX_MaxLng(long a, long b) { return a > b ? a : b; }
double MINMAX_MinDbl(double a, double b) { return a < b ? a : b; }
int MINMAX_MinInt(int a, int b) { return a < b ? a : b; }
long MINMAX_MinLng(long a, long b) { return a < b ? a : b; }
