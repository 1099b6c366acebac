#include "analysis/visit_analysis.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <unordered_set>

#include "analysis/key_tables.h"
#include "analysis/report_names.h"
#include "analysis/target_filter.h"
#include "analysis/visit_values.h"
#include "core/dates.h"
#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/letters.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/progress.h"
#include "core/site_name.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "logimport/page_table.h"
#include "logimport/targets.h"
#include "logimport/visit_date_range.h"
#include "logimport/visit_pages.h"
#include "platform/sys/rt_error.h"

namespace {

constexpr const char* kMain = "Main";
constexpr const char* kParams = "::*";
// The start of a visit that requested no page of a counted type.
constexpr const char* kNoPagesStart = "No pages requested of selected types";

// A [Main] entry of the site's parameters; "" when missing.
std::string mainValue(const std::string& entry) { return INI_Get(kMain, entry, kParams, kIniMissingEmpty); }
bool mainFlag(const std::string& entry) { return INI_GetFlag(kMain, entry, kParams, kIniMissingEmpty); }

// A list of file types of the site, "|" at both ends; a list the user emptied stays empty.
std::string fileTypes(const std::string& entry) { return STTA_PipeWrap(mainValue(entry)); }

// The day of a yyyymmddhhnnss stamp as a date serial.
double stampDay(long long stamp) {
    const long long day = stamp / 1000000;
    return core::vbDateSerial(static_cast<long>(day / 10000), static_cast<long>(day / 100 % 100),
                              static_cast<long>(day % 100));
}

// The days of visits' stamps counted from the first day, each worked out once for a run
// of visits on one day: the visits come mostly in the order of their stamps.
class StampDays {
public:
    explicit StampDays(double firstDay) : firstDay_(firstDay) {}
    long of(long long stamp) {
        if (stamp / 1000000 != day_) {
            day_ = stamp / 1000000;
            number_ = static_cast<long>(stampDay(stamp) - firstDay_);
        }
        return number_;
    }

private:
    const double firstDay_;
    long long day_ = -1;  // yyyymmdd of the last stamp
    long number_ = 0;
};

// The first or last day of "first|last" as a whole date serial.
std::optional<double> rangeSerial(const std::string& range, int item) {
    const std::optional<double> serial = core::parseDateText(CHUNKS_Get(item, range));
    if (!serial) return std::nullopt;
    return static_cast<double>(static_cast<long>(*serial));
}

// yyyymmdd of the first or last day of "first|last".
long long rangeDay(const std::string& range, int item) {
    const std::optional<double> serial = rangeSerial(range, item);
    if (!serial) return 0;
    const core::DateParts p = core::dateParts(*serial);
    return static_cast<long long>(p.year) * 10000 + p.month * 100 + p.day;
}

// The range's first stamp (its first day's 000000) or last (its last day's 999999), as digits.
std::string rangeStamp(const STTA_AnalOpts& opts, int item) {
    return std::to_string(rangeDay(opts.AnalStartEnd, item)) + (item == 1 ? "000000" : "999999");
}

long long scalar(dao::Database& db, const std::string& sql) {
    long long value = 0;
    db.forEachRow(sql, {}, [&](const dao::Statement& row) { value = row.columnInt(0); });
    return value;
}

// The visits before and after the range, counted no further than `enough`: a short range
// of a long history reads as much of the index as the range holds, not the whole history.
long long visitsOutside(dao::Database& db, const STTA_AnalOpts& opts, long long enough) {
    const auto upTo = [&](const std::string& where, long long limit) {
        return scalar(db, "SELECT COUNT(*) FROM (SELECT 1 FROM visit WHERE StartTimeStamp" + where + " LIMIT " +
                              std::to_string(limit) + ")");
    };
    const long long before = upTo("<" + rangeStamp(opts, 1), enough);
    return before + upTo(">" + rangeStamp(opts, 2), enough - before);
}

// The visits of the range. Where it holds every visit, the table's rows are counted from
// its pages without reading one, instead of reading the whole index of start stamps.
long long visitsInRange(dao::Database& db, const STTA_AnalOpts& opts) {
    const bool everyVisit =
        scalar(db, "SELECT COUNT(*) FROM (SELECT 1 FROM visit WHERE StartTimeStamp IS NULL LIMIT 1)") == 0 &&
        scalar(db, "SELECT MIN(StartTimeStamp) FROM visit") >= std::stoll(rangeStamp(opts, 1)) &&
        scalar(db, "SELECT MAX(StartTimeStamp) FROM visit") <= std::stoll(rangeStamp(opts, 2));
    return scalar(db, "SELECT COUNT(*) FROM visit" +
                          (everyVisit ? std::string() : " WHERE " + STTA_DateClause("StartTimeStamp", opts)));
}

// " FROM visit ... WHERE " the range of `inRange` visits. What an analysis counts does
// not depend on the order its visits come in (the reports order equal counts by the
// values' texts), so nothing is sorted: a sort of the whole history was held in
// memory. A range holding a quarter of the visits or more is read faster straight
// through the table than row by row through the index of start stamps.
std::string visitsOfRange(dao::Database& db, const STTA_AnalOpts& opts, long long inRange) {
    const std::string clause = STTA_DateClause("StartTimeStamp", opts);
    if (visitsOutside(db, opts, 3 * inRange) >= 3 * inRange) return " FROM visit WHERE " + clause;
    return " FROM visit NOT INDEXED WHERE " + clause;
}

std::string extensionOf(const std::string& page) {
    const std::size_t dot = page.rfind('.');
    return dot == std::string::npos ? std::string() : page.substr(dot + 1);
}

bool listHasItem(const std::string& wrappedList, const std::string& item) {
    return core::findIgnoringCase(wrappedList, "|" + item + "|").found();
}

// What one analysis keeps while it runs: the key numbers of the values with their
// sightings, and what it learnt of each page.
class AnalysisRun {
public:
    // Room for a value and a held sighting a visit is kept from the start: most kinds
    // have one value a visit, and a list grown by doubling was copied and its pages
    // touched again at every step.
    AnalysisRun(dao::Database& db, STTA_Results& results, int memoryLevel, long long visits)
        : db_(db),
          r_(results),
          keys_(LISTX_KeyTableNew(memoryLevel)),
          pieces_(LISTX_KeyTableNew(memoryLevel)),
          byPieces_(STTA_ReportKind(results.Analyzed_Field).values == VisitValueRule::Track),
          pageIDs_(STTA_PageListOf(db).ubound() + 1),
          pages_(static_cast<std::size_t>(pageIDs_) + 1) {
        states_.reserve(static_cast<std::size_t>(visits) + 1);
        held_.reserve(static_cast<std::size_t>(visits));
    }

    void visit(const AnalysedVisit& row, std::string_view furtherIDs, std::string_view furtherBytes, long day,
               const std::unordered_set<long>& area);
    // The values seen by fewer visitors than the minimum, so never listed.
    long valuesBelowMinimum() const {
        return static_cast<long>(
            std::count_if(states_.begin(), states_.end(), [](const KeyState& s) { return s.index < 0 && s.count > 0; }));
    }
    // Drops the key numbers, then the held sightings, once every visit is counted.
    void releaseKeys() {
        keys_ = LISTX_KeyTableNew(keys_.level);
        pieces_ = LISTX_KeyTableNew(pieces_.level);
    }
    void releaseHeld() {
        std::vector<KeyState>().swap(states_);
        std::vector<HeldSighting>().swap(held_);
        free_ = -1;
        std::unordered_set<std::string>().swap(heldTexts_);
    }

private:
    struct PageInfo {
        std::string name;
        bool known = false;  // the rest is filled
        bool counted = false;
        bool stay = false;
        std::uint32_t piece = 0;  // the name's number among the track pieces; 0 until asked
    };
    // What a visit adds to the distribution lists, kept once for all its held values;
    // the texts are in heldTexts_, null where a list is not shown.
    struct VisitTexts {
        const std::string* dist1 = nullptr;
        const std::string* dist2 = nullptr;
        std::vector<const std::string*> further;  // click-through pages
    };
    // A sighting of a value held below the threshold: what its visit would have added.
    struct HeldSighting {
        std::int32_t day = 0;
        std::int32_t stays = 0;
        std::uint8_t targets = 0;  // bit t - 1: the visit reached target t
        std::int32_t next = -1;    // the value's next held sighting, or the next free slot
        std::shared_ptr<const VisitTexts> texts;  // null when no distribution list is shown
    };
    // A value is listed (its index in Vals), or holds its sightings so far, first to
    // last, in slots of held_.
    struct KeyState {
        std::int32_t index = -1;
        std::int32_t count = 0;
        std::int32_t first = -1, last = -1;
    };

    PageInfo& page(long pageID);
    KeyState& state(const std::string& text);
    KeyState& stateOfKey(std::string_view key);
    std::string_view keyOf(const std::string& text);
    std::uint32_t pieceNumber(std::string_view text);
    void appendPiece(std::uint32_t number);
    bool literalStartCounted();
    bool trackKeyOfPages();
    HeldSighting sighting(long day, std::int64_t stays, std::uint8_t targets);
    const std::string* heldText(const std::string& text) { return &*heldTexts_.insert(text).first; }
    void hold(KeyState& s, const HeldSighting& h);
    template <class Pages>
    long add(const std::string& value, long index, long day, std::int64_t stays, std::uint8_t targets,
             const std::string& dist1, const std::string& dist2, const Pages& further);
    void pass(const std::string& value, KeyState& s);

    dao::Database& db_;
    STTA_Results& r_;
    KeyTable keys_;
    // Tracks are keyed by the numbers of their pieces, the page names between their "\r"s:
    // a few names make most of a site's tracks, and most tracks are seen once.
    KeyTable pieces_;
    const bool byPieces_;
    std::string pieceKey_;  // the numbers of a text's pieces, by appendPiece
    std::vector<KeyState> states_;    // by key number
    std::vector<HeldSighting> held_;  // the held sightings of all values, in slots reused once freed
    std::int32_t free_ = -1;          // the first free slot
    std::unordered_set<std::string> heldTexts_;
    const long pageIDs_;  // the IDs of the page table, 0 to pageIDs_ - 1
    // By page ID, sized once so that a visit's names are read in place; every ID outside
    // the page table has the name "" and shares the slot after the table's last.
    std::vector<PageInfo> pages_;
    VisitValues values_;  // dist2 lives on from visit to visit, as the kinds need
    // The visit's start page name and further counted pages, their room kept from visit to
    // visit; the further pages' names are read in pages_.
    std::string start_;
    std::vector<std::string_view> further_;
    // The pages the visit's track is made of, start first (none: the start is no page),
    // and whether pieceKey_ holds the track's key, made from them.
    PageInfo* startInfo_ = nullptr;
    std::vector<PageInfo*> furtherInfo_;
    bool trackKeyMade_ = false;
    std::optional<bool> literalCounted_;  // whether the start that is no page is of a counted type
    std::vector<long long> furtherIDs_;  // the visit's further page IDs, room kept from visit to visit
};

const std::string& text(const std::string* s) { return *s; }
std::string text(std::string_view s) { return std::string(s); }

AnalysisRun::PageInfo& AnalysisRun::page(long pageID) {
    PageInfo& p = pages_[static_cast<std::size_t>(pageID >= 0 && pageID < pageIDs_ ? pageID : pageIDs_)];
    if (!p.known) {
        p.known = true;
        p.name = STTA_PageDisplayName(db_, pageID, r_.AnalOpts.SepFrag, r_.AnalOpts.SepQuery);
        p.counted = STTA_PageIsCounted(p.name, r_.NoCntSurfToFileTypes);
        p.stay = listHasItem(r_.CntAsPageFileTypes, extensionOf(p.name));
    }
    return p;
}

// A start taken from a page is of a counted type; the stand-in of a visit without one
// is asked once.
bool AnalysisRun::literalStartCounted() {
    if (!literalCounted_) literalCounted_ = STTA_PageIsCounted(kNoPagesStart, r_.NoCntSurfToFileTypes);
    return *literalCounted_;
}

// Seven bits a byte, the last byte of a number without its high bit: a site's pages
// mostly number below 16384, so a track's key is two bytes a page instead of four, and
// the numbers of one key can still be told apart.
void AnalysisRun::appendPiece(std::uint32_t number) {
    for (; number >= 0x80; number >>= 7) pieceKey_.push_back(static_cast<char>((number & 0x7f) | 0x80));
    pieceKey_.push_back(static_cast<char>(number));
}

std::uint32_t AnalysisRun::pieceNumber(std::string_view text) {
    bool added = false;
    return static_cast<std::uint32_t>(LISTX_KeyNumber(pieces_, text, added));
}

// The numbers of the text's pieces stand for it, each piece once a run: the text split at
// every "\r", the last piece (empty after a final "\r") included, so that one text has one key.
std::string_view AnalysisRun::keyOf(const std::string& text) {
    if (!byPieces_) return text;
    if (trackKeyMade_) return pieceKey_;
    pieceKey_.clear();
    for (std::size_t from = 0;;) {
        const std::size_t end = std::min(text.find('\r', from), text.size());
        appendPiece(pieceNumber(std::string_view(text).substr(from, end - from)));
        if (end == text.size()) return pieceKey_;
        from = end + 1;
    }
}

// The key keyOf makes of the visit's track, made of its pages' numbers, each page's
// looked up once a run: the track is the start page and the further pages with a name,
// each followed by "\r". Not where a name holds a "\r" or the start is no page.
bool AnalysisRun::trackKeyOfPages() {
    if (!startInfo_ || startInfo_->name.find('\r') != std::string::npos) return false;
    pieceKey_.clear();
    if (startInfo_->piece == 0) startInfo_->piece = pieceNumber(startInfo_->name);
    appendPiece(startInfo_->piece);
    for (PageInfo* p : furtherInfo_) {
        if (p->name.empty()) continue;
        if (p->piece == 0) {
            if (p->name.find('\r') != std::string::npos) return false;
            p->piece = pieceNumber(p->name);
        }
        appendPiece(p->piece);
    }
    appendPiece(pieceNumber({}));
    return true;
}

AnalysisRun::KeyState& AnalysisRun::state(const std::string& text) { return stateOfKey(keyOf(text)); }

AnalysisRun::KeyState& AnalysisRun::stateOfKey(std::string_view key) {
    bool added = false;
    const long number = LISTX_KeyNumber(keys_, key, added);
    if (static_cast<std::size_t>(number) >= states_.size()) states_.resize(static_cast<std::size_t>(number) + 1);
    return states_[static_cast<std::size_t>(number)];
}

AnalysisRun::HeldSighting AnalysisRun::sighting(long day, std::int64_t stays, std::uint8_t targets) {
    const STTA_AnalOpts& o = r_.AnalOpts;
    HeldSighting h;
    h.day = static_cast<std::int32_t>(day);
    h.stays = static_cast<std::int32_t>(stays);
    h.targets = targets;
    if (o.ShowDist1 || o.ShowDist2 || o.ShowClickThru) {
        auto texts = std::make_shared<VisitTexts>();
        if (o.ShowDist1) texts->dist1 = heldText(values_.dist1);
        if (o.ShowDist2) texts->dist2 = heldText(values_.dist2);
        if (o.ShowClickThru)
            for (const std::string_view p : further_) texts->further.push_back(heldText(std::string(p)));
        h.texts = std::move(texts);
    }
    return h;
}

void AnalysisRun::hold(KeyState& s, const HeldSighting& h) {
    std::int32_t slot = free_;
    if (slot >= 0) {
        free_ = held_[static_cast<std::size_t>(slot)].next;
        held_[static_cast<std::size_t>(slot)] = h;
    } else {
        slot = static_cast<std::int32_t>(held_.size());
        held_.push_back(h);
    }
    held_[static_cast<std::size_t>(slot)].next = -1;
    if (s.last >= 0) held_[static_cast<std::size_t>(s.last)].next = slot;
    else s.first = slot;
    s.last = slot;
    ++s.count;
}

// Adds one visit to the value (index -1 until it is listed) and to its distribution
// lists; returns the value's index.
template <class Pages>
long AnalysisRun::add(const std::string& value, long index, long day, std::int64_t stays, std::uint8_t targets,
                      const std::string& dist1, const std::string& dist2, const Pages& further) {
    STTA_Results& r = r_;
    ValueListIncrements inc;
    inc.counters[0] = stays > 0 ? 1 : 0;
    inc.counters[1] = stays;
    for (int t = 1; t <= 4; ++t) inc.counters[static_cast<std::size_t>(t) + 1] = (targets >> (t - 1)) & 1;
    inc.dayTables = {true, true, false, true, true, true, true};
    index = STTA_ValueListAdd(day, *r.Vals, value, inc, index);
    if (r.AnalOpts.ShowDist1) STTA_ValueListAddPair(-1, index, *r.Dist1Vals, dist1, 1, 0, false);
    if (r.AnalOpts.ShowDist2 && !dist2.empty()) STTA_ValueListAddPair(-1, index, *r.Dist2Vals, dist2, 1, 0, false);
    if (r.AnalOpts.ShowClickThru)
        for (const auto& p : further) STTA_ValueListAddPair(-1, index, *r.ClickThruVals, text(p), 1, 0, false);
    return index;
}

// A value that passes its threshold counts every visit it was seen in, each as its own
// visit on its own day: the plot, Stayed, targets, distribution texts and deviation cells
// must add up to its visitors. Its held sightings are added first, then freed.
void AnalysisRun::pass(const std::string& value, KeyState& s) {
    static const VisitTexts none;
    static const std::string nothing;
    long index = s.index;
    for (std::int32_t slot = s.first; slot >= 0;) {
        HeldSighting& h = held_[static_cast<std::size_t>(slot)];
        const VisitTexts& t = h.texts ? *h.texts : none;
        index = add(value, index, h.day, h.stays, h.targets, t.dist1 ? *t.dist1 : nothing, t.dist2 ? *t.dist2 : nothing,
                    t.further);
        const std::int32_t next = h.next;
        h.texts.reset();
        h.next = free_;
        free_ = slot;
        slot = next;
    }
    s.index = static_cast<std::int32_t>(index);
    s.count = 0;
    s.first = s.last = -1;
}

void AnalysisRun::visit(const AnalysedVisit& row, std::string_view furtherIDs, std::string_view furtherBytes, long day,
                        const std::unordered_set<long>& area) {
    // The visit's pages: start page, further counted pages and stays.
    STTA_VisitFurtherPageIDs(db_, row.VisitID, furtherIDs, furtherIDs_);
    PageInfo& startPage = page(row.StartPageID);
    std::string& start = start_;
    if (startPage.counted) start = startPage.name;
    else start.clear();
    startInfo_ = &startPage;
    furtherInfo_.clear();
    // Where the start is no counted page, the first counted page stands in for it,
    // and views of that page again are no more stays than views of a real start.
    long startID = row.StartPageID;
    further_.clear();
    std::int64_t stays = 0;
    for (const long long id : furtherIDs_) {
        PageInfo& p = page(static_cast<long>(id));
        if (!p.counted || id == startID) continue;
        if (start.empty()) {
            start = p.name;
            startInfo_ = &p;
            startID = static_cast<long>(id);
            continue;
        }
        further_.push_back(p.name);
        if (byPieces_) furtherInfo_.push_back(&p);
        if (p.stay) ++stays;
    }
    if (start.empty()) {
        start = kNoPagesStart;
        startInfo_ = nullptr;
    }
    if (!area.empty() && !STTA_VisitInSiteArea(area, furtherIDs_)) return;

    // The byte counts matter only to targets.
    core::LngArray flags;
    if (r_.Targets.size() > 1) {
        core::LngArray ids, bytes;
        STTA_VisitFurtherPagesOf(db_, row.VisitID, furtherIDs, furtherBytes, ids, bytes);
        STTA_VisitTargetsFlag(db_, ids, bytes, r_.Targets, flags);
    }
    auto flag = [&](int t) -> std::int64_t { return flags.inBounds(t) ? flags[t] : 0; };

    long kind = r_.Analyzed_Field;
    if (kind == kRkTargetsReached) {
        const long targetNo = core::wholeOf<long>(core::vbVal(CHUNKS_Get(1, r_.pSvCustomRepParms)));
        const long asked = core::wholeOf<long>(core::vbVal(CHUNKS_Get(2, r_.pSvCustomRepParms)));
        if (!STTA_TargetFilterPass(flags, targetNo, asked, kind)) return;
    }
    STTA_Results& r = r_;
    if (kind == kRkTargetsReached) {  // "none" chosen: every visit adds to one empty value
        ValueListIncrements inc;
        for (int t = 1; t <= 4; ++t) inc.counters[static_cast<std::size_t>(t) + 1] = flag(t);
        inc.dayTables = {true, false, false, true, true, true, true};
        STTA_ValueListAdd(day, *r.Vals, "", inc, -1);
        return;
    }
    std::uint8_t targets = 0;
    for (int t = 1; t <= 4; ++t)
        if (flag(t) != 0) targets = static_cast<std::uint8_t>(targets | (1u << (t - 1)));
    trackKeyMade_ = byPieces_ && trackKeyOfPages();
    // Most tracks are seen once: a track held below the threshold, with no texts held
    // beside it, needs none of its texts, so they are not made.
    const STTA_AnalOpts& o = r.AnalOpts;
    if (trackKeyMade_ && !o.ShowDist1 && !o.ShowDist2 && !o.ShowClickThru) {
        KeyState& s = stateOfKey(pieceKey_);
        if (s.index < 0 && s.count < o.MinCount) {
            hold(s, sighting(day, stays, targets));
            return;
        }
    }
    STTA_VisitReportValues(kind, db_, row, start, startInfo_ || literalStartCounted(), further_, values_);
    std::optional<HeldSighting> thisVisit;  // made once, for every value of the visit it is held for
    for (const std::string& value : values_.values) {
        KeyState& s = state(value);
        if (s.index < 0 && s.count < r.AnalOpts.MinCount) {
            if (!thisVisit) thisVisit = sighting(day, stays, targets);
            hold(s, *thisVisit);
            continue;
        }
        if (s.count > 0) pass(value, s);
        s.index = static_cast<std::int32_t>(
            add(value, s.index, day, stays, targets, values_.dist1, values_.dist2, further_));
    }
}

// The minimum visitors of each kind of value, when the user set none.
constexpr std::pair<std::string_view, long> kThresholdDefaults[] = {
    {"ThresholdST", 4}, {"ThresholdPg", 2}, {"ThresholdSTPg", 2}, {"ThresholdTrk", 4}, {"ThresholdWrd", 4}};

// The stored minimum, or its default when what is stored is no number.
long thresholdOf(std::string_view entry) {
    long dflt = 0;
    for (const auto& [name, value] : kThresholdDefaults)
        if (name == entry) dflt = value;
    return core::wholeOf<long>(core::optionNumber(mainValue(std::string(entry)), static_cast<double>(dflt)));
}

// An item enters the list at its MinCount + 1-th visitor: the minimum of its kind.
long minCountOf(long kind) {
    const ReportKindSpec& spec = STTA_ReportKind(kind);
    return spec.threshold ? std::max(0L, thresholdOf(spec.threshold) - 1) : 0;
}

std::string siteAreaChosen() {
    return mainFlag("ShowOnlySelSiteArea") ? mainValue("ShowOnlySelSiteAreaParm") : std::string();
}

int memoryLevel() {
    if (mainFlag("MemMin")) return 1;
    if (mainFlag("MemHi")) return 4;
    return 3;
}

}  // namespace

void STTA_ThresholdsDefault() {
    for (const auto& [name, value] : kThresholdDefaults) {
        const std::string entry(name);
        if (core::trimBlanks(mainValue(entry)).empty()) INI_Put(kMain, entry, value, kParams);
    }
}

void STTA_AnalOptsLoad(STTA_AnalOpts& opts) {
    opts.AnalStartEnd = mainValue("AnalStartEnd");
    opts.SepFrag = mainFlag("SepFrag");
    opts.SepQuery = mainFlag("SepQuery");
    opts.ShowClickThru = mainFlag("ShowClickThru");
    opts.ShowDist1 = mainFlag("ShowDist1");
    opts.ShowDist2 = mainFlag("ShowDist2");
}

std::string STTA_DateClause(const std::string& field, const STTA_AnalOpts& opts) {
    return field + ">=" + rangeStamp(opts, 1) + " AND " + field + "<=" + rangeStamp(opts, 2);
}

std::string STTA_PipeWrap(const std::string& list) {
    std::string trimmed(core::trimBlanks(list));
    if (trimmed.empty() || trimmed.front() != '|') trimmed.insert(0, "|");
    if (trimmed.size() == 1 || trimmed.back() != '|') trimmed += "|";
    return trimmed;
}

void STTA_FileTypeOptsLoad(STTA_Results& results) {
    results.ShowNotSEitem = mainFlag("ShowNotSEitem");
    results.NoCntSurfToFileTypes = fileTypes("CDSNoCntSurfToFileTypes");
    results.CntAsPageFileTypes = fileTypes("CDSCntAsPageForAvgPages");
    std::vector<std::string> removed;
    for (std::size_t t = 1; t < results.Targets.size(); ++t) {
        const FltrRules& rules = results.Targets[t].Rules;
        for (long k = 0; k < static_cast<long>(rules.size()); ++k) {
            const std::string ext = extensionOf(rules[static_cast<std::size_t>(k)].Val);
            const std::string item = "|" + ext + "|";
            const std::string lower = core::lowerAscii(results.NoCntSurfToFileTypes);
            const std::size_t at = lower.find(core::lowerAscii(item));
            if (ext.empty() || at == std::string::npos) continue;
            results.NoCntSurfToFileTypes.erase(at, item.size() - 1);
            if (std::none_of(removed.begin(), removed.end(),
                             [&](const std::string& r) { return core::lowerAscii(r) == core::lowerAscii(ext); }))
                removed.push_back(ext);
        }
    }
    if (removed.empty()) return;
    std::string list;
    for (const std::string& ext : removed) list += gCR + ext;
    core::ui().info(
        "The following File Types to skip when counting (specified under Edit > Program Options) include file types of "
        "pages defined as target." + gCRCR +
            "For this analysis the following file types will not be analysed. Use Program Options from the Edit menu to "
            "remove the file types always and avoid this warning screen." + gCRCR + "File types that will not be analysed:" +
            gCRCR + list.substr(gCR.size()),
        "");
}

void STTA_ResultsInit(dao::Database& db, double firstDay, double lastDay, STTA_Results& results, long kind) {
    long report = 0;
    PIS_Start("Initialising", "steps", 5, "Now:", report, 0.3, 1, false);
    std::int64_t step = 0;
    results.Site = {.SiteDBName = STTA_SiteParmGet(), .SiteDefPath = gIniDbDef};
    results.Analyzed_Field = kind;
    if (kind == kRkTargetsReached) STTA_TargetFilterAsk(results);
    // The lists grow as values come, so nothing is counted beforehand to size them:
    // counting the range's distinct terms, engines and start pages cost a fifth of an
    // analysis. The steps keep their names.
    PIS_Update(++step, "Counting search terms", report);
    PIS_Update(++step, "Counting start files", report);
    PIS_Update(++step, "Loading list of pages", report);
    STTA_PageListOf(db);
    PIS_Update(++step, "Allocating space for results", report);
    STTA_ThresholdsDefault();
    results.AnalOpts.MinCount = minCountOf(kind);

    const long days = static_cast<long>(lastDay - firstDay) + 1;
    results.DayList = std::make_shared<STTA_DayList>(firstDay, days);
    results.Vals = std::make_shared<STTA_ValueList>();
    results.Words = std::make_shared<STTA_ValueList>();
    results.Dist1Vals = std::make_shared<STTA_ValueList>();
    results.Dist2Vals = std::make_shared<STTA_ValueList>();
    results.ClickThruVals = std::make_shared<STTA_ValueList>();
    ValueListParts all;
    all.dayCnt = true;
    all.counters.fill(true);
    STTA_ValueListAlloc(*results.Vals, 0, days, 0, all);
    STTA_ValueListAlloc(*results.Words, 0, 0, 0, {});
    STTA_ValueListAlloc(*results.Dist1Vals, 0, 0, 0, {});
    STTA_ValueListAlloc(*results.Dist2Vals, 0, 0, 0, {});
    STTA_ValueListAlloc(*results.ClickThruVals, 0, 0, 0, {});
    results.RestRowText.clear();
    results.AnalNote.clear();
    results.Targets.assign(1, TargetSpec{});
    PIS_Update(++step, "Space for results allocated", report);
    PIS_End(report);
}

bool STTA_VisitsAnalyse(dao::Database& db, STTA_Results& results, long topCount, long kind) {
    (void)topCount;  // the top count shapes the reports, not what is counted
    STTA_Results fresh;
    STTA_ResultsCopy(results, fresh);  // keeps the report parameters
    fresh.DevReady = false;
    fresh.MadeWith = STTA_AnalysisSettings(kind);
    STTA_AnalOptsLoad(fresh.AnalOpts);
    if (!STTA_ReportKind(kind).clickThruAllowed && fresh.AnalOpts.ShowClickThru) {
        core::ui().info("Show column with surf-to-pages not allowed for report on \"visited pages\"." +
                                       gCRCR + "Option has been set off.",
                                   "");
        fresh.AnalOpts.ShowClickThru = false;
    }
    const std::string where = " FROM visit WHERE " + STTA_DateClause("StartTimeStamp", fresh.AnalOpts);
    const long long visits = visitsInRange(db, fresh.AnalOpts);
    if (visits == 0) {
        core::ui().info(
            "No log data in date range selected. Specify Date range to analyse on Analysis menu.", "");
        return false;
    }
    const double firstDay = stampDay(scalar(db, "SELECT MIN(StartTimeStamp)" + where));
    // The days end with the last visit, but never after the range: a visit that runs
    // past midnight of the range's last day must not add a day without visits.
    const double rangeFirst = rangeSerial(fresh.AnalOpts.AnalStartEnd, 1).value_or(firstDay);
    const double rangeLast = rangeSerial(fresh.AnalOpts.AnalStartEnd, 2).value_or(firstDay);
    const double lastVisitEnd = stampDay(
        scalar(db, "SELECT EndTimeStamp" + where + " ORDER BY StartTimeStamp DESC, EndTimeStamp DESC LIMIT 1"));
    const double lastDay = std::max(firstDay, std::min(lastVisitEnd, rangeLast));
    fresh.VisitCount = static_cast<double>(visits);

    try {
        STTA_ResultsInit(db, firstDay, lastDay, fresh, kind);
        STTA_TargetsLoad(fresh.Targets);
        STTA_FileTypeOptsLoad(fresh);
        std::unordered_set<long> area;
        fresh.SiteArea = siteAreaChosen();
        if (mainFlag("ShowOnlySelSiteArea")) {
            STTA_SiteAreaPageIDs(db, fresh.SiteArea, area);
            // A chosen area without pages gives an empty report, not an unfiltered one.
            if (area.empty()) area.insert(-1);
        }

        // The progress counts every visit of the range: counting only those from an engine
        // read each visit's row through the index once more before the analysis.
        long report = 0;
        PIS_Start("Read visits for selected date range. Check targets && compile statistics.", "visits", visits,
                  "Dates: " + core::vbFormat(core::DateTime{rangeFirst}, "dd mmm yy") + " to " +
                      core::vbFormat(core::DateTime{rangeLast}, "dd mmm yy"),
                  report, 0.3, 1, false);
        dao::ReadsThrough readsThrough(db);
        AnalysisRun run(db, fresh, memoryLevel(), visits);
        std::int64_t done = 0;
        AnalysedVisit row;  // its texts keep their room from visit to visit
        // The byte counts serve targets only, the referrers only the kinds that list them.
        const bool bytes = fresh.Targets.size() > 1;
        const bool referrers = STTA_ReportKind(kind).values == VisitValueRule::Referrer;
        const int bytesColumn = 6, referrersColumn = bytes ? 7 : 6;
        StampDays days(firstDay);
        db.forEachRow(
            "SELECT StartPageID,VisitID,CDSClickFurtherPageIDs,StzdSearchTerm,SearchEngine,StartTimeStamp" +
                std::string(bytes ? ",CDSBytesClickFurtherPageIDs" : "") + (referrers ? ",NONSERefr" : "") +
                visitsOfRange(db, fresh.AnalOpts, visits),
            {}, [&](const dao::Statement& s) {
                if ((++done & 255) == 0)
                    PIS_Update(done, ". Vals: " + std::to_string(fresh.Vals->Items.size() - 1), report);
                // Visits from no engine that the report leaves out are not counted.
                const std::string_view term = s.columnText(3);
                if (term.empty() && !fresh.ShowNotSEitem) return;
                row.StartPageID = static_cast<long>(s.columnInt(0));
                row.VisitID = static_cast<long>(s.columnInt(1));
                row.StzdSearchTerm.assign(term);
                row.SearchEngine.assign(s.columnText(4));
                if (referrers) row.NONSERefr.assign(s.columnText(referrersColumn));
                run.visit(row, s.columnText(2), bytes ? s.columnText(bytesColumn) : std::string_view(),
                          days.of(s.columnInt(5)), area);
            });
        fresh.ValsBelowMin = run.valuesBelowMinimum();
        run.releaseKeys();
        PIS_Update(done, "Complete. Releasing Memory 1/2", report, {.force = true});
        run.releaseHeld();
        PIS_Update(done, "Complete. Releasing Memory 2/2", report, {.force = true});
        PIS_End(report);
    } catch (...) {
        PIS_CloseAll();
        throw;
    }
    fresh.DayRange = std::to_string(static_cast<long>(firstDay)) + "|" +
                     std::to_string(static_cast<long>(firstDay) + static_cast<long>(fresh.DayList->size()) - 1);
    results = std::move(fresh);
    return true;
}

std::string STTA_AnalysisSettings(long kind) {
    std::string settings;
    const auto add = [&](const std::string& name, const std::string& value) { settings += name + "=" + value + "\n"; };
    const auto yes = [](bool flag) { return std::string(flag ? "True" : "False"); };
    STTA_AnalOpts opts;
    STTA_AnalOptsLoad(opts);
    add("AnalStartEnd", opts.AnalStartEnd);
    add("SepFrag", yes(opts.SepFrag));
    add("SepQuery", yes(opts.SepQuery));
    add("ShowDist1", yes(opts.ShowDist1));
    add("ShowDist2", yes(opts.ShowDist2));
    add("ShowClickThru", yes(opts.ShowClickThru && STTA_ReportKind(kind).clickThruAllowed));
    add("MinCount", std::to_string(minCountOf(kind)));
    add("ShowNotSEitem", yes(mainFlag("ShowNotSEitem")));
    add("CDSNoCntSurfToFileTypes", fileTypes("CDSNoCntSurfToFileTypes"));
    add("CDSCntAsPageForAvgPages", fileTypes("CDSCntAsPageForAvgPages"));
    const std::string area = siteAreaChosen();
    add("SiteArea", area);
    add("SiteAreaPages", area.empty() ? std::string() : INI_Get("SiteAreas", area, kParams, kIniMissingEmpty));
    std::vector<TargetSpec> targets;
    STTA_TargetsLoad(targets);
    for (std::size_t t = 1; t < targets.size(); ++t) {
        std::string target = std::to_string(targets[t].Typ) + " " + std::to_string(targets[t].TagOpBytes);
        for (const FltrRule& rule : targets[t].Rules)
            target += " | " + std::to_string(rule.Typ) + " " + yes(rule.MC) + " " + rule.Val;
        add("Target" + std::to_string(t), target);
    }
    return settings;
}

bool STTA_AnalysedWithOptionsNow(const STTA_Results& kept) {
    return kept.MadeWith == STTA_AnalysisSettings(kept.Analyzed_Field);
}

std::string STTA_StoredRangeText(dao::Database& db) {
    double first = 0, last = 0;
    if (!STTA_SiteDBDateRange(db, first, last, false)) return {};
    // The range's ends are yyyymmddhhnnss stamps.
    const auto day = [](double stamp) { return core::vbFormat(static_cast<long>(stamp / 1000000), "@@@@-@@-@@"); };
    return day(first) + "|" + day(last);
}
