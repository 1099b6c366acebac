#include "logimport/old_line_terms.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logimport/addition_tally.h"
#include "logimport/line_terms.h"
#include "logimport/logline_store.h"
#include "logimport/referrer_store.h"
#include "logimport/visit_building.h"
#include "logimport/visit_assembler.h"

namespace {

bool hasTable(dao::Database& db, const std::string& name) {
    for (const dao::TableEntry& t : db.listTables())
        if (!t.isQuery && t.name == name) return true;
    return false;
}

bool hasField(dao::Database& db, const std::string& table, const std::string& name) {
    for (const dao::Field& f : db.tableDef(table).fields)
        if (f.name == name) return true;
    return false;
}

constexpr long long kSlice = 20000;

// Every row of logline a slice at a time by number, each slice's changes written before
// the next is read: the rows change under no open read, and what is held stays small
// however many lines the site has. `read` gets LogLnID, VisitID, Referrer, SearchTerm,
// SearchEngine; `write` runs after each slice.
void linesBySlice(dao::Database& db, bool withTerms, const std::function<void(const dao::Statement&)>& read,
                  const std::function<void()>& write) {
    const std::string sql = std::string("SELECT LogLnID, VisitID, Referrer") +
                            (withTerms ? ", SearchTerm, SearchEngine" : "") +
                            " FROM logline WHERE LogLnID > ? ORDER BY LogLnID LIMIT ?";
    for (long long after = -1;;) {
        long long rows = 0;
        db.forEachRow(sql, {after, kSlice}, [&](const dao::Statement& s) {
            ++rows;
            after = s.columnInt(0);
            read(s);
        });
        write();
        if (rows < kSlice) return;
    }
}

// Whether a kept referrer may be a cut of the referrer read: cut to its column it ends
// in ".." (an earlier version cut at 255 bytes, this one at 253 at a whole letter).
bool keptCut(std::string_view kept) { return kept.size() >= 240 && kept.ends_with(".."); }

// Whether a kept referrer with a term may be the part of a longer one that a line keeps
// (the address and the one parameter that carries its term).
bool keptMaybePart(std::string_view kept) {
    const size_t query = kept.find('?');
    return query != std::string_view::npos && kept.find('&', query) == std::string_view::npos;
}

// A line with a whole kept referrer gets the term read in it; one whose kept referrer
// was cut is left to its visit's term.
void termsFromKeptReferrers(dao::Database& db, std::vector<long long>& cut) {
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
            if (keptCut(kept))
                cut.push_back(s.columnInt(0));
            else if (LineTermRef t = terms.termOfRaw(store, kept))
                found.push_back({s.columnInt(0), std::move(t)});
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
        });
}

// Lines whose kept referrer was cut take their visit's term: the visit was built from the
// whole referrer when the line was read.
void termsOfCutReferrers(dao::Database& db, const std::vector<long long>& cut) {
    dao::Statement& update = db.prepared(
        "UPDATE logline SET (SearchTerm, SearchEngine) = (SELECT COALESCE(v.SearchTerm, v.StzdSearchTerm), "
        "v.SearchEngine FROM visit v WHERE v.VisitID = logline.VisitID) WHERE LogLnID = ?",
        true);
    for (const long long id : cut) {
        dao::ResetOnExit reset(update);
        update.bindInt(1, id);
        update.step();
    }
}

// The visits with a term that none of their lines tells: the lines of their first
// second take it, where a search visit lands (the page and what it loads).
void termsOfUntoldVisits(dao::Database& db) {
    db.execute("CREATE TEMP TABLE untold AS SELECT v.VisitID FROM visit v WHERE v.StzdSearchTerm <> '' AND NOT EXISTS "
               "(SELECT 1 FROM logline l WHERE l.VisitID = v.VisitID AND l.SearchTerm IS NOT NULL)");
    db.execute(
        "UPDATE logline SET (SearchTerm, SearchEngine) = (SELECT COALESCE(v.SearchTerm, v.StzdSearchTerm), "
        "v.SearchEngine FROM visit v WHERE v.VisitID = logline.VisitID) "
        "WHERE VisitID IN (SELECT VisitID FROM untold) "
        "AND Timestamp = (SELECT v.StartTimeStamp FROM visit v WHERE v.VisitID = logline.VisitID)");
    db.execute("DROP TABLE untold");
}

// What the visits and marks of the lines about to wait count in the site's history:
// their search visits, visits and lines past a visit's limit, taken back.
logimport::AdditionChange placesTakenBack(dao::Database& db) {
    logimport::AdditionChange change;
    if (hasTable(db, "visit")) {
        db.forEachRow("SELECT COALESCE(SearchEngine, ''), StartTimeStamp / 1000000 * 1000000, COUNT(*) FROM visit "
                      "WHERE StzdSearchTerm IS NOT NULL GROUP BY 1, 2",
                      {}, [&](const dao::Statement& s) {
                          logimport::STTA_SEVisitDayTally(change, std::string(s.columnText(0)), s.columnInt(1),
                                                          -s.columnInt(2));
                      });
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
    STTA_EveryLineVisitSet(db, [&] { db.execute("UPDATE logline SET VisitID = NULL WHERE VisitID IS NOT NULL"); });
}


// The visit a line's place names: its visit, or the visit of its mark; 0 for none.
long visitOfPlace(const dao::Statement& s, int column) {
    if (s.columnIsNull(column)) return 0;
    const LineMark mark = STTA_LineMarkRead(static_cast<long>(s.columnInt(column)));
    return mark.kind == LineMark::Kind::Unknown ? 0 : mark.VisitID;
}

// Each line whose referrer is held whole gets its hash and the term this version reads in
// it; the visits of lines whose term changed are to be built again.
void linesReadAgain(dao::Database& db, std::set<long>& again) {
    // A site that keeps values keeps every referrer ("" as Null); one that does not keeps
    // only those with a term.
    const bool keeps = hasField(db, "logline", "Filename");
    SearchTermCache terms;
    logimport::ReferrerStore store;
    struct Change {
        long long id;
        std::optional<std::int64_t> hash;
        LineTermRef term;
    };
    std::vector<Change> changes;
    linesBySlice(
        db, true,
        [&](const dao::Statement& s) {
            if (s.columnIsNull(2) && !keeps) return;
            const std::string kept(s.columnText(2));
            if (keptCut(kept)) return;
            Change c{s.columnInt(0), std::nullopt, terms.termOfRaw(store, kept)};
            if (!c.term || !keptMaybePart(kept)) c.hash = STTA_ReferrerHash(kept);
            const bool termChanged = s.columnText(3) != (c.term ? c.term->Text : "") ||
                                     s.columnText(4) != (c.term ? c.term->Engine : "");
            if (termChanged)
                if (const long visit = visitOfPlace(s, 1)) again.insert(visit);
            if (termChanged || c.hash) changes.push_back(std::move(c));
        },
        [&] {
            dao::Statement& update = db.prepared(
                "UPDATE logline SET ReferrerHash = COALESCE(?, ReferrerHash), SearchTerm = ?, SearchEngine = ? "
                "WHERE LogLnID = ?",
                true);
            for (const Change& c : changes) {
                dao::ResetOnExit reset(update);
                c.hash ? update.bindInt(1, *c.hash) : update.bindNull(1);
                c.term ? update.bindText(2, c.term->Text) : update.bindNull(2);
                c.term ? update.bindText(3, c.term->Engine) : update.bindNull(3);
                update.bindInt(4, c.id);
                update.step();
            }
            changes.clear();
        });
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

}  // namespace

long STTA_LinesReadAgain(dao::Database& db, long additionID) {
    std::set<long> again;
    linesReadAgain(db, again);
    if (hasTable(db, "visit")) visitsOfOtherTerms(db, again);
    if (again.empty()) return additionID;
    logimport::AdditionTally tally;
    if (additionID != 0) tally.resume(db, additionID);
    visitsTakenBack(db, again, tally);
    return tally.id();
}

long STTA_OldLinesPlaceAgain(dao::Database& db) {
    std::vector<long long> cut;
    termsFromKeptReferrers(db, cut);
    if (hasTable(db, "visit")) {
        termsOfCutReferrers(db, cut);
        termsOfUntoldVisits(db);
    }
    logimport::AdditionTally tally;
    tally.store(db, placesTakenBack(db));
    linesWait(db);
    return tally.id();
}
