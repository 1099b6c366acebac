/*
 * Judges, line by line, whether a log format reads its fields from the right places. Three tallies
 * count lines whose IP field is not an IPv4 or IPv6 address or host name, whose status is not all
 * digits, or, under a W3C "#Fields:" directive, whose read fields differ from the columns the
 * directive names. takeDirective must run before the lines it describes, since it resets the
 * column map that takeLine compares against. findings reports only a tally whose bad lines are
 * more than half of its lines, with the first bad example.
 */
#include "logimport/format_fit.h"

#include <algorithm>

#include "core/vb_format.h"

namespace logimport {

namespace {

// The W3C field names whose values a format reads into a field of its own.
struct W3cName { std::string_view name; int field; };
// Only these names are compared; any other name still counts as a column, so the positions of
// these stay right.
constexpr W3cName kW3cNames[] = {
    {"c-ip", kFldIpAddress},     {"cs-uri-stem", kFldFileName},   {"cs-uri-query", kFldQuery},
    {"cs(User-Agent)", kFldUserAgent}, {"cs(Referer)", kFldReferrer}, {"cs-username", kFldUser},
    {"cs-host", kFldVirtualHost}, {"sc-status", kFldStatus},       {"sc-bytes", kFldBytes},
};

constexpr std::string_view kFieldsDirective = "#Fields:";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool isLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Four parts of one to three digits up to 255, leading zeros allowed; one pass, as
// every line's address comes here.
bool isIpv4(std::string_view s) {
    int dots = 0, digits = 0, value = 0;
    for (const char c : s) {
        if (c == '.') {
            if (digits == 0 || ++dots > 3) return false;
            digits = value = 0;
        } else {
            if (!isDigit(c) || ++digits > 3) return false;
            value = value * 10 + (c - '0');
            if (value > 255) return false;
        }
    }
    return dots == 3 && digits > 0;
}

bool isIpv6(std::string_view s) {
    s = s.substr(0, s.find('%'));  // a zone ("fe80::1%eth0")
    if (std::count(s.begin(), s.end(), ':') < 2) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return isHex(c) || c == ':' || c == '.'; });
}

bool isHostName(std::string_view s) {
    if (s.empty() || s.size() > 253 || s.front() == '.' || s.back() == '.' || s.find("..") != s.npos) return false;
    bool letter = false;
    for (char c : s) {
        if (!(isLetter(c) || isDigit(c) || c == '-' || c == '_' || c == '.')) return false;
        letter = letter || isLetter(c);
    }
    return letter;  // "443" or "1.2.3" are no host names
}

bool isOneAddress(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // Brackets come off only around at least one character, so "[]" stays and fails every test.
    if (s.size() > 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    return isIpv4(s) || isIpv6(s) || isHostName(s);
}

bool isNumber(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isDigit); }

// "-" is how W3C logs write an empty value, "+" how they write a user agent's blank.
bool sameValue(std::string_view column, const std::string& read, int field) {
    if (column == read || (column == "-" && read.empty())) return true;
    return STTA_LogFieldIsUserAgent(field) && STTA_AgentReadFromPluses(column, read);
}

std::string finding(std::int64_t bad, std::int64_t lines, const std::string& what, const std::string& example) {
    return "Most lines (" + TXT_FormatDbl(double(bad), "#,###,##0") + " of " +
           TXT_FormatDbl(double(lines), "#,###,##0") + ") " + what + " (such as " + example +
           "): check the log format.";
}

std::string shownQuoted(std::string_view value) { return "\"" + std::string(value.substr(0, 80)) + "\""; }

}  // namespace

// The post-increment makes this true only when bad goes from 0 to 1, so the example is built once.
bool FormatFit::Tally::take(bool ok) {
    ++lines;
    return !ok && bad++ == 0;
}

// Runs for every line read: the example text is made for the first bad line only, and
// an address is judged again only when it is not the line before's.
void FormatFit::takeLine(std::string_view line, const LogFields& fields) {
    // A line with no address is not counted in the IP tally at all.
    if (const std::string& ip = STTA_LogFieldsIP(fields); !ip.empty()) {
        if (ip != lastAddress_) {
            lastAddress_ = ip;
            lastAddressOk_ = isIpOrHostName(ip);
        }
        if (ip_.take(lastAddressOk_)) ip_.example = shownQuoted(ip);
    }
    if (const std::string& status = fields[kFldStatus]; !status.empty() && status_.take(isNumber(status)))
        status_.example = shownQuoted(status);
    if (w3cColumns_.empty()) return;
    columns_.clear();
    // Splits on single blanks: two blanks in a row, or a trailing blank, give an empty column,
    // which changes the count below.
    for (size_t start = 0;;) {
        size_t blank = std::min(line.find(' ', start), line.size());
        columns_.push_back(line.substr(start, blank - start));
        if (blank == line.size()) break;
        start = blank + 1;
    }
    // Such a line counts in no W3C tally, neither good nor bad.
    if (columns_.size() != w3cColumnCount_) return;  // the directive does not describe this line
    for (const W3cColumn& c : w3cColumns_) {
        // The address is compared in the form STTA_LogFieldsIP returns, not as the raw field.
        const std::string& read = c.field == kFldIpAddress ? STTA_LogFieldsIP(fields) : fields[size_t(c.field)];
        // An empty read is not compared, so a field the format does not fill never counts against
        // it.
        if (read.empty() || sameValue(columns_[c.column], read, c.field)) continue;
        // One mismatch makes the line bad once; the rest of its fields are not compared.
        if (w3c_.take(false)) w3c_.example = std::string(c.name) + " read as " + shownQuoted(read);
        return;
    }
    w3c_.take(true);
}

void FormatFit::takeDirective(std::string_view line) {
    if (line.substr(0, kFieldsDirective.size()) != kFieldsDirective) return;
    w3cColumns_.clear();
    w3cColumnCount_ = 0;
    std::string_view names = line.substr(kFieldsDirective.size());
    // Unlike the line split, empty names here are skipped and not counted: the blank after
    // "#Fields:" yields no column.
    for (size_t start = 0; start < names.size();) {
        size_t blank = std::min(names.find(' ', start), names.size());
        std::string_view name = names.substr(start, blank - start);
        start = blank + 1;
        if (name.empty()) continue;
        for (const W3cName& w : kW3cNames)
            if (w.name == name) w3cColumns_.push_back({w.name, w.field, w3cColumnCount_});
        ++w3cColumnCount_;
    }
}

std::vector<std::string> FormatFit::findings() const {
    std::vector<std::string> out;
    // most() needs strictly more than half, so 50 bad of 100 lines gives no finding.
    if (ip_.most())
        out.push_back(finding(ip_.bad, ip_.lines, "have an IP address field that is not an IP address or host name",
                              ip_.example));
    if (status_.most())
        out.push_back(finding(status_.bad, status_.lines, "have an HTTP status that is not a number", status_.example));
    if (w3c_.most())
        out.push_back(finding(w3c_.bad, w3c_.lines,
                              "have other fields where the log format reads them than the log's #Fields: line names",
                              w3c_.example));
    return out;
}

bool isIpOrHostName(std::string_view text) {
    // Each comma-separated part must pass; "a,,b" or a trailing comma gives an empty part, which
    // fails every test.
    for (size_t start = 0;;) {
        size_t comma = std::min(text.find(',', start), text.size());
        if (!isOneAddress(text.substr(start, comma - start))) return false;
        if (comma == text.size()) return true;
        start = comma + 1;
    }
}

bool formatReadsReferrers(const LogFmtCompiled& formats) {
    for (const auto& row : formats.rows)
        for (const LogFmtPiece& p : row)
            if (p.token == kFldReferrer) return true;
    return false;
}

}  // namespace logimport
