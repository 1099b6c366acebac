#include "platform/dao/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/dao/errors.h"

namespace dao {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::int64_t roundToInteger(double d) {
    if (std::isnan(d)) raise(kErrConversion, "Data type conversion error: not a number");
    double r = std::nearbyint(d);  // the default rounding mode rounds half to even
    if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// The number that scientific text ("-d.ddde+x") stands for, a whole one or one below 1,
// spelled out: its digits (trailing zeros dropped), then zeros up to the point, or
// zeros after "0." before them.
std::string spelledOut(std::string_view scientific) {
    const size_t e = scientific.find('e');
    const int exp = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    std::string sign, digits;
    for (char c : scientific.substr(0, e)) {
        if (c == '-')
            sign = "-";
        else if (c != '.')
            digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    if (exp < 0) return sign + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    return sign + digits + std::string(static_cast<size_t>(exp - n + 1), '0');
}

}  // namespace

std::string formatDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    if (std::strchr(buf, 'e') == nullptr) return buf;
    // Spelled out however many zeros it takes (a denormal has over 300).
    if (std::fabs(v) < 1) {
        std::snprintf(buf, sizeof buf, "%.14e", v);  // 15 significant digits
        return spelledOut(buf);
    }
    // 16 digits or more: the whole number, in the fewest digits that read back as it.
    const char* end = std::to_chars(buf, buf + sizeof buf, std::nearbyint(v), std::chars_format::scientific).ptr;
    return spelledOut(std::string_view(buf, static_cast<size_t>(end - buf)));
}

bool parseNumber(std::string_view text, double& out) {
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    if (b == e) return false;
    std::string s(text.substr(b, e - b));
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    // strtod also reads "inf", "nan" and hex; a stored number is none of these.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return false;
    return true;
}

std::string Value::asText() const {
    switch (kind()) {
    case Kind::Null: raise(kErrInvalidUseOfNull, "Invalid use of Null");
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(v_));
    case Kind::Real: return formatDouble(std::get<double>(v_));
    case Kind::Text: return std::get<std::string>(v_);
    }
    return {};
}

double Value::asDouble() const {
    switch (kind()) {
    case Kind::Null: raise(kErrInvalidUseOfNull, "Invalid use of Null");
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Real: return std::get<double>(v_);
    case Kind::Text: {
        double d = 0;
        if (!parseNumber(std::get<std::string>(v_), d))
            raise(kErrTypeMismatch, "Type mismatch: \"" + std::get<std::string>(v_) + "\"");
        return d;
    }
    }
    return 0;
}

std::int64_t Value::asInteger() const {
    if (kind() == Kind::Integer) return std::get<std::int64_t>(v_);
    return roundToInteger(asDouble());
}

}  // namespace dao
