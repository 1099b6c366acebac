#include "logimport/old_line_terms.h"

#include <string>
#include <utility>
#include <vector>

#include "logimport/addition_tally.h"
#include "logimport/line_terms.h"
#include "logimport/referrer_store.h"
#include "logimport/visit_building.h"
#include "logimport/visit_assembler.h"

namespace {

bool hasTable(dao::Database& db, const std::string& name) {
    for (const dao::TableEntry& t : db.listTables())
        if (!t.isQuery && t.name == name) return true;
    return false;
}

// Read a slice at a time by number, written before the next: the rows change under no
// open read, and what is held stays small however many lines the site has.
void termsFromKeptReferrers(dao::Database& db) {
    constexpr long long kSlice = 20000;
    SearchTermCache terms;
    logimport::ReferrerStore store;
    struct Found {
        long long id;
        LineTermRef term;
    };
    for (long long after = -1;;) {
        std::vector<Found> found;
        long long rows = 0;
        db.forEachRow("SELECT LogLnID, Referrer FROM logline WHERE LogLnID > ? ORDER BY LogLnID LIMIT ?",
                      {after, kSlice}, [&](const dao::Statement& s) {
                          ++rows;
                          after = s.columnInt(0);
                          if (s.columnIsNull(1)) return;
                          if (LineTermRef t = terms.termOfRaw(store, std::string(s.columnText(1))))
                              found.push_back({after, std::move(t)});
                      });
        dao::Statement& update = db.prepared("UPDATE logline SET SearchTerm = ?, SearchEngine = ? WHERE LogLnID = ?", true);
        for (const Found& f : found) {
            dao::ResetOnExit reset(update);
            update.bindText(1, f.term->Text);
            update.bindText(2, f.term->Engine);
            update.bindInt(3, f.id);
            update.step();
        }
        if (rows < kSlice) return;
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

}  // namespace

long STTA_OldLinesPlaceAgain(dao::Database& db) {
    termsFromKeptReferrers(db);
    if (hasTable(db, "visit")) termsOfUntoldVisits(db);
    logimport::AdditionTally tally;
    tally.store(db, placesTakenBack(db));
    linesWait(db);
    return tally.id();
}
