#include "logimport/old_rows_import.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/vb_format.h"
#include "logimport/addition_tally.h"
#include "logimport/import_run.h"
#include "logimport/line_identity.h"
#include "logimport/line_terms.h"
#include "logimport/logline_store.h"
#include "logimport/page_table.h"
#include "logimport/referrer_store.h"
#include "logimport/stored_lines.h"
#include "logimport/visit_building.h"
#include "logimport/visit_rebuild.h"
#include "shell/table_upgrade.h"

namespace {

using dao::hasField;
using dao::hasTable;

// The earlier version's table while its rows are imported.
constexpr const char* kEarlierTable = "logline_earlier";
// Rows written a batch at a time: the writer's statement takes many at once.
constexpr std::size_t kWriteBatch = 10000;
constexpr long long kTellEvery = 50000;

// What the earlier version's table holds beside what every version kept.
struct EarlierColumns {
    bool Referrer = false, Terms = false, Hash = false, Keeps = false;
};

EarlierColumns earlierColumns(const dao::TableDef& def) {
    return {hasField(def, "Referrer"), hasField(def, "SearchTerm"), hasField(def, "ReferrerHash"),
            hasField(def, "Filename")};
}

// The earlier table's rows in line order, as STTA_StoredLineRead reads a line: a column
// the version did not have is read as Null.
std::string earlierRowsSql(const EarlierColumns& c) {
    std::string columns = "LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, ";
    columns += c.Terms ? "SearchTerm, SearchEngine, " : "NULL, NULL, ";
    columns += "VisitID, ";
    columns += c.Hash ? "ReferrerHash, " : "NULL, ";
    columns += c.Referrer ? "Referrer" : "NULL";
    if (c.Keeps)
        columns += ", Filename, numIP, Query, Browser, Browser2, UserNo, VirtualHost, ProcTimeMicroSecs, HTTPStatus, "
                   "CodeWordsHTTP";
    return "SELECT " + columns + " FROM " + kEarlierTable + " ORDER BY LogLnID";
}
// Named apart from the other files' columns: a unity build compiles them as one.
enum EarlierColumn {
    kEarlierId = 0,
    kEarlierTerm = 6,
    kEarlierEngine = 7,
    kEarlierVisit = 8,
    kEarlierHash = 9,
    kEarlierReferrer = 10
};

// An earlier version's search visit: its term as LineIdentity reads it, its engine and
// the line it started on.
struct EarlierVisit {
    std::string Term, Engine;
    long Start = 0;
    bool Search = false;  // a standardised term that is not empty
};

std::unordered_map<long, EarlierVisit> earlierVisits(dao::Database& db) {
    std::unordered_map<long, EarlierVisit> visits;
    if (!hasTable(db, "visit")) return visits;
    db.forEachRow("SELECT VisitID, SearchTerm, StzdSearchTerm, SearchEngine, StartLogLnID FROM visit "
                  "WHERE StzdSearchTerm IS NOT NULL",
                  {}, [&](const dao::Statement& s) {
                      const std::string_view stzd = s.columnText(2);
                      visits.emplace(static_cast<long>(s.columnInt(0)),
                                     EarlierVisit{LineIdentity::termOfOldVisit(s.columnIsNull(1)
                                                                                   ? std::nullopt
                                                                                   : std::optional(s.columnText(1)),
                                                                               stzd),
                                                  std::string(s.columnText(3)), static_cast<long>(s.columnInt(4)),
                                                  !stzd.empty()});
                  });
    return visits;
}

LineTermRef termMade(std::string_view text, std::string_view engine) {
    if (text.empty()) return nullptr;
    return std::make_shared<const LineTerm>(LineTerm{std::string(text), std::string(engine), {}});
}

// A stored hash in the form a new site keeps it: only its own value tells a row's form.
std::optional<std::int64_t> hashNarrowed(std::optional<std::int64_t> hash) {
    using Narrow = std::numeric_limits<std::int32_t>;
    if (!hash || (*hash >= Narrow::min() && *hash <= Narrow::max())) return hash;
    return STTA_ReferrerHashStored(*hash);
}

// A row's form in this version: its hash as stored (none: Null) and its term.
struct RowForm {
    std::optional<std::int64_t> Hash;
    LineTermRef Term;
};

// The forms of an earlier table's rows. A row stored before lines kept terms takes its
// term as the version that first gave them did: from its kept referrer, its visit's where
// that was cut; which visits no row told is known once every row has been read.
class RowForms {
public:
    RowForms(const EarlierColumns& columns, dao::Database& db) : columns_(columns), visits_(earlierVisits(db)) {}

    RowForm of(const dao::Statement& s) {
        const std::optional<std::int64_t> stored =
            s.columnIsNull(kEarlierHash) ? std::nullopt : std::optional(s.columnInt(kEarlierHash));
        const bool referrerNull = s.columnIsNull(kEarlierReferrer);
        const LineTermRef first = firstTerm(s, referrerNull);
        // A lean site keeps only the referrers of lines with a term: without one the row
        // tells nothing more.
        if (referrerNull && !columns_.Keeps) return {hashNarrowed(stored), first ? first : untoldTerm(s)};
        const std::string kept(s.columnText(kEarlierReferrer));
        const LineIdentity identity(std::nullopt, referrerNull ? std::nullopt : std::optional<std::string_view>(kept),
                                    columns_.Keeps, first != nullptr);
        std::optional<std::int64_t> hash = identity.storedHashOfKept();
        if (!hash) hash = hashNarrowed(stored);
        if (!LineIdentity::keptCut(kept)) return {hash, terms_.termOfRaw(store_, kept)};
        return {hash, first ? termMade(LineIdentity::termUnmarked(first->Text), first->Engine) : nullptr};
    }

    // Where the row started a search visit no row told, its term: for the lines as the
    // visits are built, which comes after every row is read.
    void settle(StoredLine& line) const {
        const auto start = starts_.find(line.LogLnID);
        if (start == starts_.end()) return;
        const bool untold = !told_.contains(start->second);
        const EarlierVisit& visit = visits_.at(start->second);
        line.Term = untold ? visit.Term : "";
        line.Engine = untold ? visit.Engine : "";
    }

private:
    // The term the row held before this version read it again.
    LineTermRef firstTerm(const dao::Statement& s, bool referrerNull) {
        if (columns_.Terms) return termMade(s.columnText(kEarlierTerm), s.columnText(kEarlierEngine));
        if (referrerNull) return nullptr;
        const long place = s.columnIsNull(kEarlierVisit) ? 0 : static_cast<long>(s.columnInt(kEarlierVisit));
        const std::string kept(s.columnText(kEarlierReferrer));
        if (LineIdentity::keptCut(kept)) {
            const auto visit = visits_.find(place);
            if (visit == visits_.end()) return nullptr;
            told_.insert(place);
            return termMade(visit->second.Term, visit->second.Engine);
        }
        LineTermRef term = terms_.termOfRaw(store_, kept);
        if (term) told_.insert(place);
        return term;
    }

    // A search visit none of whose rows told its term (known once every row is read)
    // gives it to the row it started on: where the search landed.
    LineTermRef untoldTerm(const dao::Statement& s) {
        if (columns_.Terms || s.columnIsNull(kEarlierVisit)) return nullptr;
        const long place = static_cast<long>(s.columnInt(kEarlierVisit));
        const auto visit = visits_.find(place);
        if (visit == visits_.end() || !visit->second.Search || visit->second.Start != s.columnInt(kEarlierId))
            return nullptr;
        starts_.emplace(visit->second.Start, place);
        return told_.contains(place) ? nullptr : termMade(visit->second.Term, visit->second.Engine);
    }

    EarlierColumns columns_;
    std::unordered_map<long, EarlierVisit> visits_;
    std::set<long> told_;                  // visits a row told the term of
    std::unordered_map<long, long> starts_;  // rows that started a search visit, and the visit
    SearchTermCache terms_;
    logimport::ReferrerStore store_;
};

// The row as the visit rule sees it, in its form.
StoredLine lineOf(const dao::Statement& s, RowForms& forms) {
    const RowForm form = forms.of(s);
    StoredLine line = STTA_StoredLineRead(s);
    line.Term = form.Term ? form.Term->Text : "";
    line.Engine = form.Term ? form.Term->Engine : "";
    line.ReferrerHash = form.Hash.value_or(0);
    line.VisitID.reset();
    return line;
}

// What the visits and marks of the earlier rows count in the site's history: their
// search visits, visits and lines past a visit's limit, taken back.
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

// The earlier table set aside under another name, without its indexes, and an empty
// table of this version's form in its place, its indexes made once its rows are in.
dao::TableDef tablesSwap(dao::Database& db) {
    dao::TableDef def = db.tableDef("logline");
    for (const dao::Index& ix : def.indexes)
        if (!ix.primary) db.dropIndex("logline", ix.name);
    {
        // Stored queries name logline: the rename leaves them as they are.
        const dao::PragmaWhile legacy(db, "legacy_alter_table", 1);
        db.execute(std::string("ALTER TABLE logline RENAME TO ") + kEarlierTable);
    }
    std::erase_if(def.indexes, [](const dao::Index& ix) { return !ix.primary; });
    const auto add = [&](dao::Field field) {
        if (!hasField(def, field.name)) def.fields.push_back(std::move(field));
    };
    add({.name = "Referrer", .type = dao::FieldType::Text, .size = 255, .allowZeroLength = true});
    add({.name = "SearchTerm", .type = dao::FieldType::Memo});
    add({.name = "SearchEngine", .type = dao::FieldType::Memo});
    add({.name = "ReferrerHash", .type = dao::FieldType::Long});
    db.createTable(def);
    return def;
}

// The indexes of logline as the definitions declare them, made over its rows at once.
void lineIndexesMake(dao::Database& db) {
    for (const dao::Index& ix : TBL_LineVisitIndexes()) db.createIndex("logline", ix);
    db.createIndex("logline", {.name = "Stamp", .fields = "Timestamp/1000;IP;Timestamp"});
}

void told(const shell::UpgradeTell& tell, const std::string& what, long long done, long long total) {
    if (tell)
        tell(what + ": " + TXT_FormatDbl(static_cast<double>(done), "#,###,##0") + " of " +
             TXT_FormatDbl(static_cast<double>(total), "#,###,##0"));
}

// Every earlier row written once into the new table, in line order, in its form and
// with its visit's mark.
void rowsWrite(dao::Database& db, const EarlierColumns& columns, RowForms& forms, const BuiltMarks& marks,
               long long total, const shell::UpgradeTell& tell) {
    std::vector<LogLineRow> rows;
    std::vector<LogLineInsert> inserts;
    rows.reserve(kWriteBatch);
    inserts.reserve(kWriteBatch);
    const auto write = [&] {
        for (std::size_t i = 0; i < rows.size(); ++i) inserts[i].Row = &rows[i];
        STTA_LogLineRowsInsert(db, inserts, columns.Keeps);
        rows.clear();
        inserts.clear();
    };
    long long written = 0;
    db.forEachRow(earlierRowsSql(columns), {}, [&](const dao::Statement& s) {
        const RowForm form = forms.of(s);
        StoredLine line = STTA_StoredLineRead(s);
        LogLineRow& row = rows.emplace_back();
        row.IP = std::move(line.IP);
        row.PageID = line.PageID;
        row.Timestamp = line.Timestamp;
        row.Bytes = line.Bytes;
        row.Term = form.Term;
        if (line.Kept) {
            row.Kept = std::make_unique<LogLineValues>(std::move(*line.Kept));
            row.Kept->Referrer = std::move(line.Referrer);
        } else {
            row.SearchReferrer = std::move(line.Referrer);
        }
        const std::optional<long long> mark = marks.of(line.LogLnID);
        inserts.push_back({.LogLnID = line.LogLnID,
                           .VisitID = mark ? std::optional<long>(static_cast<long>(*mark)) : std::nullopt,
                           .Earlier = LogLineInsert::EarlierRow{form.Hash, line.CntDupes}});
        if (rows.size() == kWriteBatch) write();
        if (++written % kTellEvery == 0) told(tell, "Log lines written", written, total);
    });
    write();
    told(tell, "Log lines written", written, total);
}

}  // namespace

long STTA_OldRowsImport(dao::Database& db, ReadRec& rec, const shell::UpgradeTell& tell) {
    long long total = 0;
    long firstLine = 0, lastLine = -1;
    db.forEachRow("SELECT COUNT(*), MIN(LogLnID), MAX(LogLnID) FROM logline", {}, [&](const dao::Statement& s) {
        total = s.columnInt(0);
        firstLine = static_cast<long>(s.columnInt(1));
        lastLine = static_cast<long>(s.columnInt(2));
    });
    const logimport::AdditionChange takenBack = placesTakenBack(db);
    logimport::AdditionChange change;
    const EarlierColumns columns = earlierColumns(db.tableDef("logline"));
    RowForms forms(columns, db);
    for (const char* table : {"visit", "visitpages"})
        if (hasTable(db, table)) db.execute(std::string("DELETE FROM ") + table);
    tablesSwap(db);

    STTA_PageListOf(db);  // lines of one second are ordered by their pages' names
    logimport::ImportRun run;
    run.SiteUpgrade = true;
    run.Options = logimport::siteReadOptions();
    run.VisitCommitLines = kTellEvery;
    long lastVisitID = STTA_VisitIDLast(db);
    BuiltMarks marks(firstLine, lastLine, lastVisitID + 1);
    const EveryLineSource earlier{.addresses = std::string("SELECT IP FROM ") + kEarlierTable,
                                  .lines = earlierRowsSql(columns),
                                  .read = [&](const dao::Statement& s) { return lineOf(s, forms); },
                                  .settle = [&](StoredLine& line) { forms.settle(line); }};
    STTA_EveryVisitBuild(db, earlier, STTA_VisitOptionsLoad(), rec, run, lastVisitID, marks, change,
                         [&](long long read, long long built) {
                             if (built == 0)
                                 told(tell, "Log lines read", read, total);
                             else
                                 told(tell, "Visits built of their lines", built, total);
                         });
    STTA_VisitIDLastKeep(lastVisitID);
    rowsWrite(db, columns, forms, marks, total, tell);
    db.execute(std::string("DROP TABLE ") + kEarlierTable);
    if (tell) tell("the indexes of the log lines");
    lineIndexesMake(db);
    // Taken back, then built: the addition is the upgrade's record even where the two
    // come to nothing.
    logimport::AdditionTally tally;
    tally.store(db, takenBack);
    tally.store(db, change);
    return tally.id();
}

namespace {

// The problems the import met wait for the addition's record, which is written once the
// import is committed.
class UpgradeLines final : public shell::SiteUpgradeLines {
public:
    long linesImport(dao::Database& db, const shell::UpgradeTell& tell) const override {
        met_ = ReadRec{};
        return STTA_OldRowsImport(db, met_, tell);
    }
    void waitingVisitsBuild(dao::Database& db, long additionID) const override {
        STTA_WaitingVisitsBuild(db, additionID, std::exchange(met_, ReadRec{}));
    }

private:
    mutable ReadRec met_;
};

}  // namespace

const shell::SiteUpgradeLines& STTA_SiteUpgradeLines() {
    static const UpgradeLines lines;
    return lines;
}
