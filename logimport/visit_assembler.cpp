#include "logimport/visit_assembler.h"

#include <algorithm>
#include <compare>
#include <tuple>

#include "core/dates.h"
#include "core/letters.h"
#include "core/text.h"
#include "core/url_routines.h"

namespace {

// Lengths of the visit's text columns.
constexpr long kIPLen = 50, kIPsLen = 250, kTermLen = 250, kEngineLen = 150;

std::string fitted(std::string_view text, long limit) { return TXT_FitLen(text, limit, ".."); }

// The room a visit's lines start with: most visits hold a few, and a line is large to move.
constexpr std::size_t kVisitRoomFirst = 8;

// Seconds of a stamp counted from the date origin. Lines of one addition share few
// days, so the last day's count is kept.
long long stampSeconds(std::int64_t stamp) {
    static thread_local std::int64_t lastDay = -1;
    static thread_local long long lastDaySeconds = 0;
    std::int64_t day = stamp / 1000000;
    if (day != lastDay) {
        lastDaySeconds = core::serialSeconds(core::vbDateSerial(static_cast<long>(day / 10000),
                                                                static_cast<long>(day / 100 % 100),
                                                                static_cast<long>(day % 100)));
        lastDay = day;
    }
    std::int64_t time = stamp % 1000000;
    return lastDaySeconds + time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100;
}

bool listHas(const std::string& list, std::string_view item) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find('|', start);
        if (end == std::string::npos) end = list.size();
        if (list.compare(start, end - start, item) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The first robot mark; below it, marks of both kinds alternate with the visit number.
constexpr long kFirstNumberedMark = -4;

}  // namespace

void STTA_VisitLineTermSet(VisitLine& line, const std::string& term, const std::string& engine) {
    line.Term = term;
    line.Engine = term.empty() ? std::string() : engine;
    line.Stzd.clear();
    if (!term.empty()) STTA_StzdSearchTermMake(term, line.Stzd);
}

bool STTA_VisitLineBefore(const VisitLine& a, const VisitLine& b) {
    if (a.Timestamp != b.Timestamp) return a.Timestamp < b.Timestamp;
    // A line with a term comes before one without in the same second.
    if (a.Stzd.empty() != b.Stzd.empty()) return !a.Stzd.empty();
    const auto rest = [](const VisitLine& l) { return std::tie(l.Stzd, l.Engine, l.Term, l.Page, l.Bytes, l.ReferrerHash); };
    if (const auto order = rest(a) <=> rest(b); order != 0) return order < 0;
    const std::string keptA = a.Kept.text(), keptB = b.Kept.text();
    return keptA != keptB ? keptA < keptB : a.LogLnID < b.LogLnID;
}

long long STTA_StampSecondsBetween(std::int64_t a, std::int64_t b) {
    if (a == b) return 0;
    if (a == 0) return 2147483647;
    if (b == 0) return -2147483647;
    return stampSeconds(b) - stampSeconds(a);
}

std::int64_t STTA_StampMoved(std::int64_t stamp, long long seconds, LineStamps& stamps) {
    constexpr long long kLastSecond = static_cast<long long>(core::kMaxDateSerial) * 86400 - 1;
    return stamps.ofSeconds(std::min(stampSeconds(stamp) + seconds, kLastSecond));
}

std::int64_t STTA_StampMoved(std::int64_t stamp, long long seconds) {
    // As for stampSeconds, the last day's date is kept: a read moves many stamps of few days.
    static thread_local LineStamps stamps;
    return STTA_StampMoved(stamp, seconds, stamps);
}

bool STTA_VisitTimeFits(const VisitRow& visit, const VisitLine& line, bool& earlier) {
    earlier = false;
    const long long afterEnd = STTA_StampSecondsBetween(visit.EndTimeStamp, line.Timestamp);
    if (afterEnd >= 0) return VisitGap::holds(afterEnd);
    // A line inside the visit's span is part of it, however long the visit has run.
    const long long afterStart = STTA_StampSecondsBetween(visit.StartTimeStamp, line.Timestamp);
    if (afterStart >= 0) return true;
    earlier = true;
    return VisitGap::holds(-afterStart);
}

bool STTA_VisitTermsAgree(const VisitRow& visit, const VisitLine& line) {
    if (line.Stzd.empty() || !visit.StzdSearchTerm || visit.StzdSearchTerm->empty()) return true;
    // Both sides standardised: "red+shoes" and "red shoes" are one search.
    return *visit.StzdSearchTerm == STTA_DecodedTextCut(line.Stzd, kTermLen) &&
           visit.SearchEngine.value_or("") == fitted(line.Engine, kEngineLen);
}

void STTA_StzdSearchTermMake(const std::string& searchTerm, std::string& standardised) {
    std::string s = searchTerm;
    for (char& c : s)
        if (c == '+') c = ' ';
    HHTML_URLDecode(s);
    // A decoded line break or NUL would break cells, CSV lines and the stored text.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    core::spacesToBlanks(s);
    standardised = TXT_Normalize(s, "", true, true, false, "", "");
}

namespace {

// Visits by their first lines in time order: of two begun in one second, the one a
// search line began first, whichever was stored or begun first.
bool visitBefore(const AssembledVisit& a, const AssembledVisit& b) {
    if (a.Lines.empty() || b.Lines.empty()) return a.Row.StartTimeStamp < b.Row.StartTimeStamp;
    return STTA_VisitLineBefore(a.Lines.front(), b.Lines.front());
}

}  // namespace

std::size_t AssembledVisit::keptCount() const {
    return Limit > 0 ? std::min(Lines.size(), static_cast<std::size_t>(Limit)) : Lines.size();
}

const VisitLine* AssembledVisit::termLine() const {
    for (const VisitLine& l : Lines)
        if (!l.Stzd.empty()) return &l;
    return nullptr;
}

void VisitAssembler::join(AssembledVisit& visit, VisitLine&& line) {
    VisitRow& row = visit.Row;
    // In time order the first line is the start (a search line first in its second).
    if (visit.Lines.empty()) {
        visit.Lines.reserve(kVisitRoomFirst);
        row.FirstIP = fitted(line.IP, kIPLen);
        row.StartLogLnID = line.LogLnID;
        row.StartPageID = line.PageID;
        row.StartTimeStamp = line.Timestamp;
    }
    if (!line.Stzd.empty()) {
        row.StzdSearchTerm = STTA_DecodedTextCut(line.Stzd, kTermLen);
        if (line.Term != line.Stzd) row.SearchTerm = STTA_TextCut(line.Term, kTermLen);
        row.SearchEngine = fitted(line.Engine, kEngineLen);
    }
    if (!listHas(row.CDSIPs, line.IP)) {
        std::string ips = row.CDSIPs.empty() ? std::string(line.IP) : row.CDSIPs + "|" + std::string(line.IP);
        if (ips.size() <= static_cast<size_t>(kIPsLen)) row.CDSIPs = ips;
    }
    if (STTA_StampSecondsBetween(row.EndTimeStamp, line.Timestamp) > 0) row.EndTimeStamp = line.Timestamp;
    ++row.Files;
    visit.Lines.push_back(std::move(line));
}

void VisitAssembler::seed(long visitID, std::vector<VisitLine> lines, bool open) {
    std::sort(lines.begin(), lines.end(), STTA_VisitLineBefore);
    AssembledVisit& visit = visits_.emplace_back();
    visit.Row.VisitID = visitID;
    visit.Limit = limit_;
    for (VisitLine& line : lines) join(visit, std::move(line));
    if (open) open_ = static_cast<long>(visits_.size()) - 1;
}

long VisitAssembler::STTA_VisitFindStored(const VisitLine& line) const {
    long found = -1;
    for (std::size_t i = reachable_; i < visits_.size(); ++i) {
        const VisitRow& row = visits_[i].Row;
        bool earlier = false;
        if (!STTA_VisitTimeFits(row, line, earlier) || !STTA_VisitTermsAgree(row, line)) continue;
        if (found < 0 || visitBefore(visits_[i], visits_[static_cast<std::size_t>(found)])) found = static_cast<long>(i);
    }
    return found;
}

void VisitAssembler::add(VisitLine line) {
    // Visits that ended more than the gap before this line can take no later line.
    while (reachable_ < visits_.size() &&
           line.Timestamp > VisitGap::after(visits_[reachable_].Row.EndTimeStamp, reaches_))
        ++reachable_;
    bool earlier = false;
    long into = -1;
    if (open_ >= 0) {
        const VisitRow& open = visits_[static_cast<std::size_t>(open_)].Row;
        if (STTA_VisitTimeFits(open, line, earlier) && STTA_VisitTermsAgree(open, line)) into = open_;
    }
    if (into < 0) into = STTA_VisitFindStored(line);
    if (into < 0) {
        AssembledVisit& visit = visits_.emplace_back();
        visit.Limit = limit_;
        into = static_cast<long>(visits_.size()) - 1;
    }
    open_ = into;
    join(visits_[static_cast<std::size_t>(into)], std::move(line));
}

std::vector<AssembledVisit> VisitAssembler::finish() {
    std::stable_sort(visits_.begin(), visits_.end(), visitBefore);
    open_ = -1;
    reachable_ = 0;
    return std::move(visits_);
}

std::vector<AssembledVisit> STTA_VisitsAssemble(std::vector<VisitLine> lines, long limit) {
    // Put in order by pointer: a line is large to move, and the order is total, so the
    // lines come in the order a sort of the lines themselves would give.
    std::vector<VisitLine*> order(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) order[i] = &lines[i];
    std::sort(order.begin(), order.end(),
              [](const VisitLine* a, const VisitLine* b) { return STTA_VisitLineBefore(*a, *b); });
    VisitAssembler assembler(limit);
    for (VisitLine* line : order) assembler.add(std::move(*line));
    return assembler.finish();
}

namespace {

// The byte at `at`, read through a %xx escape where `escaped`; `next` is where the next
// one begins.
unsigned byteAt(std::string_view text, size_t at, size_t& next, bool escaped) {
    if (escaped && text[at] == '%' && at + 2 < text.size()) {
        const int high = HHTML_HexDigitValue(text[at + 1]), low = HHTML_HexDigitValue(text[at + 2]);
        if (high >= 0 && low >= 0) {
            next = at + 3;
            return static_cast<unsigned>(high * 16 + low);
        }
    }
    next = at + 1;
    return static_cast<unsigned char>(text[at]);
}

// Where the letter that begins at `at` ends: a UTF-8 sequence, each byte as it is or
// (where `escaped`) escaped, is one letter.
size_t letterEnd(std::string_view text, size_t at, bool escaped) {
    size_t next = at;
    const unsigned lead = byteAt(text, at, next, escaped);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    for (int k = 0; k < more && next < text.size(); ++k) {
        size_t after = next;
        if ((byteAt(text, next, after, escaped) & 0xC0) != 0x80) break;
        next = after;
    }
    return next;
}

std::string cutAtLetter(std::string_view text, long limit, std::string_view mark, bool escaped) {
    // Compared with the column, not with the room the mark leaves: a text that fits is
    // never cut, so a cut text cut again stays as it is.
    if (text.size() <= static_cast<size_t>(std::max(0L, limit))) return std::string(text);
    const size_t room = static_cast<size_t>(std::max(0L, limit - static_cast<long>(mark.size())));
    if (room == 0) return TXT_FitLen(text, limit, mark);
    size_t cut = 0;
    for (size_t end = 0; cut < text.size() && (end = letterEnd(text, cut, escaped)) <= room;) cut = end;
    return std::string(text.substr(0, cut)) + std::string(mark);
}

}  // namespace

std::string STTA_TextCut(std::string_view text, long limit, std::string_view mark) {
    return cutAtLetter(text, limit, mark, true);
}

std::string STTA_DecodedTextCut(std::string_view text, long limit) { return cutAtLetter(text, limit, {}, false); }

LineMark STTA_LineMarkRead(std::optional<long> visitID) {
    if (!visitID) return {};
    const long v = *visitID;
    if (v > 0) return {LineMark::Kind::Kept, v};
    if (v > kFirstNumberedMark) return {LineMark::Kind::Unknown, 0};
    const long n = kFirstNumberedMark - v;  // 0, 1: visit 1's robot and erased marks
    return {n % 2 == 0 ? LineMark::Kind::Robot : LineMark::Kind::Erased, n / 2 + 1};
}

long STTA_RobotLineMark(long visitID) { return kFirstNumberedMark - 2 * (visitID - 1); }
long STTA_ErasedLineMark(long visitID) { return kFirstNumberedMark - 2 * (visitID - 1) - 1; }
