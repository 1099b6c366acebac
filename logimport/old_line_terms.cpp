#include "logimport/old_line_terms.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/vb_format.h"
#include "logimport/addition_tally.h"
#include "logimport/line_identity.h"
#include "logimport/line_terms.h"
#include "logimport/logline_store.h"
#include "logimport/referrer_store.h"
#include "logimport/visit_building.h"
#include "logimport/visit_assembler.h"

namespace {

using dao::hasField;
using dao::hasTable;

constexpr long long kSlice = 20000;

// Every row of logline a slice at a time by number, each slice's changes written before
// the next is read: the rows change under no open read, and what is held stays small
// however many lines the site has. `read` gets LogLnID, VisitID, Referrer and, `withTerms`,
// SearchTerm, SearchEngine, ReferrerHash; `write` runs after each slice, and then `tell` hears how far the work
// (`what`) has come.
void linesBySlice(dao::Database& db, bool withTerms, const std::function<void(const dao::Statement&)>& read,
                  const std::function<void()>& write, const shell::UpgradeTell& tell, const std::string& what) {
    const std::string sql = std::string("SELECT LogLnID, VisitID, Referrer") +
                            (withTerms ? ", SearchTerm, SearchEngine, ReferrerHash" : "") +
                            " FROM logline WHERE LogLnID > ? ORDER BY LogLnID LIMIT ?";
    long long total = 0, done = 0;
    if (tell) db.forEachRow("SELECT COUNT(*) FROM logline", {}, [&](const dao::Statement& s) { total = s.columnInt(0); });
    for (long long after = -1;;) {
        long long rows = 0;
        db.forEachRow(sql, {after, kSlice}, [&](const dao::Statement& s) {
            ++rows;
            after = s.columnInt(0);
            read(s);
        });
        write();
        done += rows;
        if (tell)
            tell(what + ": " + TXT_FormatDbl(static_cast<double>(done), "#,###,##0") + " of " +
                 TXT_FormatDbl(static_cast<double>(total), "#,###,##0"));
        if (rows < kSlice) return;
    }
}

// Tells `tell`, where there is one, what comes next.
void told(const shell::UpgradeTell& tell, const std::string& doing) {
    if (tell) tell(doing);
}

// A line with a whole kept referrer gets the term read in it, and the place it names
// (its VisitID) goes into `told`; one whose kept referrer was cut is left to its visit's
// term.
void termsFromKeptReferrers(dao::Database& db, std::vector<long long>& cut, std::set<long long>& told,
                            const shell::UpgradeTell& tell) {
    SearchTermCache terms;
    logimport::ReferrerStore store;
    struct Found {
        long long id;
        LineTermRef term;
    };
    std::vector<Found> found;
    linesBySlice(
        db, false,
        [&](const dao::Statement& s) {
            if (s.columnIsNull(2)) return;
            const std::string kept(s.columnText(2));
            if (LineIdentity::keptCut(kept))
                cut.push_back(s.columnInt(0));
            else if (LineTermRef t = terms.termOfRaw(store, kept)) {
                found.push_back({s.columnInt(0), std::move(t)});
                if (!s.columnIsNull(1)) told.insert(s.columnInt(1));
            }
        },
        [&] {
            dao::Statement& update =
                db.prepared("UPDATE logline SET SearchTerm = ?, SearchEngine = ? WHERE LogLnID = ?", true);
            for (const Found& f : found) {
                dao::ResetOnExit reset(update);
                update.bindText(1, f.term->Text);
                update.bindText(2, f.term->Engine);
                update.bindInt(3, f.id);
                update.step();
            }
            found.clear();
        },
        tell, "Log lines whose referrers tell their terms");
}

// The term and engine an earlier version's visit gives a line of it, by the line's
// number: the visit's term as LineIdentity reads it, without the mark of its cut. The
// visits that gave one go into `told`.
void termsOfVisits(dao::Database& db, const std::string& visitsOfLines, const std::vector<long long>& lines,
                   std::set<long long>& told) {
    dao::Statement& visit = db.prepared(
        "SELECT v.SearchTerm, v.StzdSearchTerm, v.SearchEngine, v.VisitID FROM visit v " + visitsOfLines, false);
    dao::Statement& update =
        db.prepared("UPDATE logline SET SearchTerm = ?, SearchEngine = ? WHERE LogLnID = ?", true);
    for (const long long id : lines) {
        std::string term, engine;
        {
            dao::ResetOnExit reset(visit);
            visit.bindInt(1, id);
            if (!visit.step() || visit.columnIsNull(1)) continue;
            term = LineIdentity::termOfOldVisit(
                visit.columnIsNull(0) ? std::nullopt : std::optional(visit.columnText(0)), visit.columnText(1));
            engine = visit.columnText(2);
            told.insert(visit.columnInt(3));
        }
        dao::ResetOnExit reset(update);
        update.bindText(1, term);
        update.bindText(2, engine);
        update.bindInt(3, id);
        update.step();
    }
}

// Lines whose kept referrer was cut take their visit's term: the visit was built from the
// whole referrer when the line was read.
void termsOfCutReferrers(dao::Database& db, const std::vector<long long>& cut, std::set<long long>& told) {
    termsOfVisits(db, "JOIN logline l ON l.VisitID = v.VisitID WHERE l.LogLnID = ?", cut, told);
}

// The visits with a term that none of their lines tells (none in `told`, the visits of
// the lines given a term before): the line that started each takes it, the one a search
// visit landed on (the lines of its first second are what the page loads, and take
// nothing). Told from the lines given their terms, not by looking through each visit's
// lines: that would cost a read of nearly every line of the site.
void termsOfUntoldVisits(dao::Database& db, std::set<long long>& told) {
    std::vector<long long> starts;
    db.forEachRow("SELECT VisitID, StartLogLnID FROM visit WHERE StzdSearchTerm <> ''", {},
                  [&](const dao::Statement& s) {
                      if (told.count(s.columnInt(0)) == 0) starts.push_back(s.columnInt(1));
                  });
    termsOfVisits(db, "JOIN logline l ON l.VisitID = v.VisitID AND l.LogLnID = v.StartLogLnID WHERE l.LogLnID = ?",
                  starts, told);
}

// What the visits and marks of the lines about to wait count in the site's history:
// their search visits, visits and lines past a visit's limit, taken back.
logimport::AdditionChange placesTakenBack(dao::Database& db) {
    logimport::AdditionChange change;
    if (hasTable(db, "visit")) {
        STTA_StoredSearchVisitsTally(db, "", {}, change, -1);
        db.forEachRow("SELECT COUNT(*) FROM visit", {}, [&](const dao::Statement& s) { change.Visits = -s.columnInt(0); });
    }
    db.forEachRow("SELECT VisitID, COUNT(*) FROM logline WHERE VisitID < 0 GROUP BY VisitID", {},
                  [&](const dao::Statement& s) {
                      if (STTA_LineMarkRead(static_cast<long>(s.columnInt(0))).kind == LineMark::Kind::Robot)
                          change.RobotLines -= s.columnInt(1);
                  });
    return change;
}

void linesWait(dao::Database& db) {
    for (const char* table : {"visit", "visitpages"})
        if (hasTable(db, table)) db.execute(std::string("DELETE FROM ") + table);
    STTA_EveryLineVisitSet(
        db, [&] { db.execute("UPDATE logline SET VisitID = NULL WHERE VisitID IS NOT NULL"); }, true);
}


// The visit a line's place (VisitID) names: its visit, or the visit of its mark; 0 for none.
long visitOfPlace(long place) {
    const LineMark mark = STTA_LineMarkRead(place);
    return mark.kind == LineMark::Kind::Unknown ? 0 : mark.VisitID;
}

long visitOfPlace(const dao::Statement& s, int column) {
    return s.columnIsNull(column) ? 0 : visitOfPlace(static_cast<long>(s.columnInt(column)));
}

// The term a line whose kept referrer was cut keeps: the one read when the line was, or its
// old visit's, without an earlier version's mark.
LineTermRef termKept(std::string_view term, std::string_view engine) {
    if (term.empty()) return nullptr;
    return std::make_shared<const LineTerm>(
        LineTerm{std::string(LineIdentity::termUnmarked(term)), std::string(engine), {}});
}

// A stored hash in the form a new site keeps it: a version kept some whole (64 bits), and
// only its own value tells a row's form, as a site one version began and another went on
// with holds both. None when it is in that form already.
std::optional<std::int64_t> hashNarrowed(const dao::Statement& s, int column) {
    if (s.columnIsNull(column)) return std::nullopt;
    const std::int64_t hash = s.columnInt(column);
    using Narrow = std::numeric_limits<std::int32_t>;
    if (hash >= Narrow::min() && hash <= Narrow::max()) return std::nullopt;
    return STTA_ReferrerHashStored(hash);
}

// Each line gets the term this version reads in its kept referrer, or where that was cut
// the term it has, and the hash of its referrer where LineIdentity knows it whole, else
// its own hash narrowed where it is whole; the visits of lines whose term changed are to
// be built again.
void linesReadAgain(dao::Database& db, std::set<long>& again, const shell::UpgradeTell& tell) {
    // A site that keeps values keeps every referrer ("" as Null); one that does not keeps
    // only those with a term.
    const bool keeps = hasField(db, "logline", "Filename");
    SearchTermCache terms;
    logimport::ReferrerStore store;
    struct Change {
        long long id;
        std::optional<std::int64_t> hash;
        std::optional<LineTermRef> term;  // none: the term stays
    };
    std::vector<Change> changes;
    linesBySlice(
        db, true,
        [&](const dao::Statement& s) {
            if (s.columnIsNull(2) && !keeps) {
                if (const auto hash = hashNarrowed(s, 5)) changes.push_back({s.columnInt(0), hash, std::nullopt});
                return;
            }
            const std::string kept(s.columnText(2));
            const LineIdentity identity(std::nullopt, s.columnIsNull(2) ? std::nullopt : std::optional(s.columnText(2)),
                                        keeps, !s.columnIsNull(3));
            std::optional<std::int64_t> hash = identity.storedHashOfKept();
            if (!hash) hash = hashNarrowed(s, 5);
            const LineTermRef term =
                LineIdentity::keptCut(kept) ? termKept(s.columnText(3), s.columnText(4)) : terms.termOfRaw(store, kept);
            const bool termChanged =
                s.columnText(3) != (term ? term->Text : "") || s.columnText(4) != (term ? term->Engine : "");
            if (termChanged)
                if (const long visit = visitOfPlace(s, 1)) again.insert(visit);
            if (termChanged || hash) changes.push_back({s.columnInt(0), hash, term});
        },
        [&] {
            dao::Statement& update = db.prepared(
                "UPDATE logline SET ReferrerHash = COALESCE(?1, ReferrerHash), "
                "SearchTerm = CASE WHEN ?4 THEN ?2 ELSE SearchTerm END, "
                "SearchEngine = CASE WHEN ?4 THEN ?3 ELSE SearchEngine END WHERE LogLnID = ?5",
                true);
            for (const Change& c : changes) {
                dao::ResetOnExit reset(update);
                c.hash ? update.bindInt(1, *c.hash) : update.bindNull(1);
                const LineTermRef term = c.term.value_or(nullptr);
                term ? update.bindText(2, term->Text) : update.bindNull(2);
                term ? update.bindText(3, term->Engine) : update.bindNull(3);
                update.bindInt(4, c.term ? 1 : 0);
                update.bindInt(5, c.id);
                update.step();
            }
            changes.clear();
        },
        tell, "Log lines read again");
}

// The visits whose term is not what this version's lower case and cut make of their
// lines' terms.
void visitsOfOtherTerms(dao::Database& db, std::set<long>& again) {
    db.forEachRow("SELECT l.VisitID, l.SearchTerm, l.SearchEngine, v.StzdSearchTerm, v.SearchEngine FROM logline l "
                  "JOIN visit v ON v.VisitID = l.VisitID WHERE l.VisitID > 0 AND l.SearchTerm IS NOT NULL",
                  {}, [&](const dao::Statement& s) {
                      VisitLine line;
                      STTA_VisitLineTermSet(line, std::string(s.columnText(1)), std::string(s.columnText(2)));
                      if (line.Stzd.empty()) return;
                      VisitRow visit;
                      if (!s.columnIsNull(3)) visit.StzdSearchTerm = std::string(s.columnText(3));
                      if (!s.columnIsNull(4)) visit.SearchEngine = std::string(s.columnText(4));
                      if (!visit.StzdSearchTerm || !STTA_VisitTermsAgree(visit, line))
                          again.insert(static_cast<long>(s.columnInt(0)));
                  });
}

// The visits go, counted in the tally, and their lines (marked ones too) wait.
void visitsTakenBack(dao::Database& db, const std::set<long>& visits, logimport::AdditionTally& tally) {
    logimport::AdditionChange change;
    const std::vector<long> ids(visits.begin(), visits.end());
    if (hasTable(db, "visit")) STTA_VisitsDelete(db, ids, change);
    dao::Statement& robots = db.prepared("SELECT COUNT(*) FROM logline WHERE VisitID = ?", false);
    for (const long id : ids) {
        dao::ResetOnExit reset(robots);
        robots.bindInt(1, STTA_RobotLineMark(id));
        if (robots.step()) change.RobotLines -= robots.columnInt(0);
    }
    dao::Statement& wait = db.prepared("UPDATE logline SET VisitID = NULL WHERE VisitID = ?", true);
    for (const long id : ids)
        for (const long place : STTA_VisitLineMarks(id)) {
            dao::ResetOnExit reset(wait);
            wait.bindInt(1, place);
            wait.step();
        }
    tally.store(db, change);
}

// The visits go, counted in the addition `additionID` (0: a new one), and their lines wait;
// the addition's number, 0 when nothing went.
long visitsAgainTaken(dao::Database& db, const std::set<long>& again, long additionID,
                      const shell::UpgradeTell& tell) {
    if (again.empty()) return additionID;
    told(tell, "visits to build again: " + TXT_FormatDbl(static_cast<double>(again.size()), "#,###,##0"));
    logimport::AdditionTally tally;
    if (additionID != 0) tally.resume(db, additionID);
    visitsTakenBack(db, again, tally);
    return tally.id();
}

}  // namespace

long STTA_LinesReadAgain(dao::Database& db, long additionID, const shell::UpgradeTell& tell) {
    std::set<long> again;
    linesReadAgain(db, again, tell);
    if (hasTable(db, "visit")) {
        told(tell, "the visits whose terms change");
        visitsOfOtherTerms(db, again);
    }
    return visitsAgainTaken(db, again, additionID, tell);
}

long STTA_OldLinesPlaceAgain(dao::Database& db, const shell::UpgradeTell& tell) {
    std::vector<long long> cut;
    std::set<long long> visitsTold;
    termsFromKeptReferrers(db, cut, visitsTold, tell);
    if (hasTable(db, "visit")) {
        told(tell, "the terms of lines from their visits");
        termsOfCutReferrers(db, cut, visitsTold);
        termsOfUntoldVisits(db, visitsTold);
    }
    told(tell, "the visits taken back");
    logimport::AdditionTally tally;
    tally.store(db, placesTakenBack(db));
    linesWait(db);
    return tally.id();
}

namespace {

// The visits (or marks of them) of lines that share their address, second and page with
// another line: the only lines whose order within a visit the hash decides. A line that
// waits is placed with the visits open at its second, which are built again with it.
std::set<long> visitsOfTies(dao::Database& db) {
    std::set<long> visits;
    db.forEachRow("SELECT group_concat(VisitID) FROM logline WHERE VisitID IS NOT NULL GROUP BY IP, Timestamp, PageID "
                  "HAVING COUNT(*) > 1",
                  {}, [&](const dao::Statement& s) {
                      std::istringstream places{std::string(s.columnText(0))};
                      for (std::string place; std::getline(places, place, ',');)
                          if (const long visit = visitOfPlace(std::stol(place))) visits.insert(visit);
                  });
    return visits;
}

}  // namespace

long STTA_ReferrerHashesNarrow(dao::Database& db, long additionID, bool keptWhole, const shell::UpgradeTell& tell) {
    std::set<long> again;
    if (keptWhole) {
        linesReadAgain(db, again, tell);
        if (hasTable(db, "visit")) visitsOfOtherTerms(db, again);
    }
    if (hasTable(db, "visit")) {
        told(tell, "the visits of lines of one second");
        again.merge(visitsOfTies(db));
    }
    return visitsAgainTaken(db, again, additionID, tell);
}

namespace {

class UpgradeLines final : public shell::SiteUpgradeLines {
public:
    long oldLinesPlaceAgain(dao::Database& db, const shell::UpgradeTell& tell) const override {
        return STTA_OldLinesPlaceAgain(db, tell);
    }
    long linesReadAgain(dao::Database& db, long additionID, const shell::UpgradeTell& tell) const override {
        return STTA_LinesReadAgain(db, additionID, tell);
    }
    long referrerHashesNarrow(dao::Database& db, long additionID, bool keptWhole,
                              const shell::UpgradeTell& tell) const override {
        return STTA_ReferrerHashesNarrow(db, additionID, keptWhole, tell);
    }
    void waitingVisitsBuild(dao::Database& db, long additionID) const override {
        STTA_WaitingVisitsBuild(db, additionID);
    }
};

}  // namespace

const shell::SiteUpgradeLines& STTA_SiteUpgradeLines() {
    static const UpgradeLines lines;
    return lines;
}
