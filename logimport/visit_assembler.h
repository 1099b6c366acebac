#pragma once
// The visit rule in one place: the lines of one address, taken in time order, become
// its visits. A line continues the visit its address's previous line went to when the
// time rule and the term rule let it; else it joins the first of the address's other
// visits (by start) that they let it join; else it begins a visit. Lines past a visit's
// limit of lines are a probable robot's. A visit without a search term is erased where
// the site says so. Nothing here touches a database: the read (visit_stream.h) and the
// rebuild of stored windows (visit_rebuild.h) hand lines in and write what comes out,
// so a site's visits are the same however its lines arrived.
//
// Time order is the stamp, then, for lines of one second, the line with a search term
// first (so the landing page of a search is its visit's start), then the term, the
// page's name, the bytes, the referrer's hash as stored (32 bits; none for a row
// stored before lines kept it) and the values the site keeps of the line: lines logged in one second come in any order, and neither their order
// in the log nor the numbers an addition gives lines and pages changes a visit. Only
// lines alike in all of that, which no report tells apart, fall to the line number.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logimport/line_timestamp.h"
#include "logimport/visit_gap.h"

inline const std::string kNotSearchEngine = " .. NOT SEARCH ENGINE .. ";

struct LogLineValues;

// What a line keeps of its referrer and values, seen where they are held: the text that
// orders lines alike in all else is made only for such a tie.
struct LineKept {
    const LogLineValues* Values = nullptr;  // none: the site keeps no line values
    std::string_view Referrer;
    std::string text() const;
};

// A visit row as visit building writes it. An absent term is Null in the table.
struct VisitRow {
    long VisitID = 0;
    std::string FirstIP;
    long StartLogLnID = 0;
    long StartPageID = 0;
    std::int64_t StartTimeStamp = 0;
    std::int64_t EndTimeStamp = 0;
    long Files = 0;
    std::string CDSIPs;
    std::optional<std::string> SearchTerm;
    std::optional<std::string> StzdSearchTerm;
    std::optional<std::string> SearchEngine;
};

// A line as the rule sees it. `Ref` is the caller's own handle on the line.
struct VisitLine {
    long LogLnID = 0;
    std::string_view IP;     // its address and its page's name, while the lines are assembled
    long PageID = 0;
    std::string_view Page;
    std::int64_t Timestamp = 0;
    std::int64_t Bytes = 0;  // with its repeats (CntDupes)
    std::string Term;        // the search term its referrer carries; "" when none
    std::string Engine;
    std::string Stzd;        // the term standardised (set by STTA_VisitLineTermSet)
    std::int64_t ReferrerHash = 0;  // as stored (STTA_ReferrerHashStored); 0 where none is
    LineKept Kept;                  // its kept referrer and values (STTA_LineKept)
    std::size_t Ref = 0;
};

// Gives the line its term and engine, and the standardised term the rule compares.
void STTA_VisitLineTermSet(VisitLine& line, const std::string& term, const std::string& engine);
// True when `a` comes before `b` in time order (above).
bool STTA_VisitLineBefore(const VisitLine& a, const VisitLine& b);

// Seconds from stamp a to stamp b ("yyyymmddhhnnss" numbers); 0 when equal,
// 2147483647 when only a is 0, -2147483647 when only b is 0.
long long STTA_StampSecondsBetween(std::int64_t a, std::int64_t b);
// The stamp moved by the seconds. A move past the calendar's end stops at its last
// second (23:59:59 of 31 December 9999): a stretch searched that far holds nothing later.
std::int64_t STTA_StampMoved(std::int64_t stamp, long long seconds);
// The same through `stamps`, which keeps the day of its last stamp for the next move.
std::int64_t STTA_StampMoved(std::int64_t stamp, long long seconds, LineStamps& stamps);

// The time rule: true when the line lies between the visit's start and its end, or
// within the visit gap (visit_gap.h) after its end or before its start; `earlier` is
// set for a line before the start.
bool STTA_VisitTimeFits(const VisitRow& visit, const VisitLine& line, bool& earlier);
// False only when both the visit and the line have a term and the standardised
// terms or the engines differ.
bool STTA_VisitTermsAgree(const VisitRow& visit, const VisitLine& line);
// A text longer than its column cut to at most `limit` bytes, `mark` included at its
// end, as a column's field cut (TXT_FitLen) does, but never inside a %xx escape or a
// UTF-8 sequence (each byte as it is or escaped): a cut term still decodes to whole
// letters. A text that fits is left as it is.
std::string STTA_TextCut(std::string_view text, long limit, std::string_view mark = {});
// The same for a decoded text (a standardised term), whose "%" is a "%": cut only
// between letters.
std::string STTA_DecodedTextCut(std::string_view text, long limit);
// "+" to blank, %xx decoded, control characters and the spaces of every script to
// blanks, every letter in lower case (core::lowerCase), trimmed.
void STTA_StzdSearchTermMake(const std::string& searchTerm, std::string& standardised);

// One visit as the rule made it: its row and its lines in time order. The first
// `Limit` lines are kept (all when the limit is 0); the rest are a probable robot's.
struct AssembledVisit {
    VisitRow Row;
    std::vector<VisitLine> Lines;
    long Limit = 0;
    std::size_t keptCount() const;
    // The line that first gave the visit its term; none without a term.
    const VisitLine* termLine() const;
};

// The visits of one address's lines. Lines are added in time order; a visit stored
// before may be given first, as its lines before the first line added made it, so
// that an addition goes on from where the stored visits stand.
class VisitAssembler {
public:
    explicit VisitAssembler(long limit) : limit_(limit) {}

    // A stored visit with its lines (in time order) up to where the assembly goes on;
    // `open` when the address's last line before that went to it.
    void seed(long visitID, std::vector<VisitLine> lines, bool open);
    void add(VisitLine line);
    // Every visit, by its first line in time order.
    std::vector<AssembledVisit> finish();

private:
    void join(AssembledVisit& visit, VisitLine&& line);
    // The first of the address's visits, by their first lines in time order, that the
    // line may join (-1: none).
    long STTA_VisitFindStored(const VisitLine& line) const;

    long limit_;
    std::vector<AssembledVisit> visits_;  // in the order begun
    long open_ = -1;                      // index of the visit the previous line went to
    std::size_t reachable_ = 0;           // visits before this end too early to be joined
    LineStamps reaches_;                  // of the visits' reach, mostly on one day
};

// The visits of the lines (of one address, in any order), from scratch.
std::vector<AssembledVisit> STTA_VisitsAssemble(std::vector<VisitLine> lines, long limit);

// What a stored line's VisitID says of it. A line past a visit's limit and a line of
// a visit erased for want of a search term each keep the number of their visit in
// their mark, so that a later addition can go on with the visit from the stored lines.
// Marks from before they carried the number (-1, -2, -3) name no visit.
struct LineMark {
    enum class Kind { New, Kept, Robot, Erased, Unknown };
    Kind kind = Kind::New;
    long VisitID = 0;
};
LineMark STTA_LineMarkRead(std::optional<long> visitID);
long STTA_RobotLineMark(long visitID);
long STTA_ErasedLineMark(long visitID);
// The three marks a stored visit's lines can carry.
inline std::vector<long> STTA_VisitLineMarks(long visitID) {
    return {visitID, STTA_RobotLineMark(visitID), STTA_ErasedLineMark(visitID)};
}
