#include "logimport/old_rows_import.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/vb_format.h"
#include "logimport/addition_tally.h"
#include "logimport/import_run.h"
#include "logimport/line_identity.h"
#include "logimport/line_terms.h"
#include "logimport/logline_store.h"
#include "logimport/page_table.h"
#include "logimport/queued_database.h"
#include "logimport/referrer_store.h"
#include "logimport/stored_lines.h"
#include "logimport/visit_assembler.h"
#include "logimport/visit_building.h"
#include "logimport/visit_stream.h"
#include "platform/sys/file_system.h"
#include "shell/table_upgrade.h"

namespace {

using dao::hasField;
using dao::hasTable;

// The site file made beside the site's while the rows are imported: removed where it was
// left by a run cut off, put in place once whole.
constexpr const char* kMadeSuffix = ".upgrade";
constexpr long long kTellEvery = 50000;
// The file made goes to its disk as it grows, so that the commit that ends it waits for
// the last of it only.
constexpr long long kWritebackEvery = 200000;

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
    return "SELECT " + columns + " FROM logline ORDER BY LogLnID";
}
// Named apart from the other files' columns: a unity build compiles them as one.
enum EarlierColumn { kEarlierHash = 9, kEarlierReferrer = 10 };

// A row as the earlier version stored it, with the Nulls the stored-line read gives as 0
// and "".
struct EarlierRead {
    StoredLine Line;
    bool HashNull = false, ReferrerNull = false;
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
    auto term = std::make_shared<LineTerm>(LineTerm{std::string(text), std::string(engine), {}});
    STTA_StzdSearchTermMake(term->Text, term->Stzd);
    return term;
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
// that was cut; which search visits no row tells is read before the rows are.
class RowForms {
public:
    RowForms(const EarlierColumns& columns, dao::Database& db) : columns_(columns), visits_(earlierVisits(db)) {
        // Only a lean site's rows without a referrer take an untold visit's term.
        if (columns.Terms || !columns.Referrer || columns.Keeps) return;
        db.forEachRow("SELECT VisitID, Referrer FROM logline WHERE Referrer IS NOT NULL AND VisitID IS NOT NULL",
                      {}, [&](const dao::Statement& s) {
                          termOfKept(static_cast<long>(s.columnInt(0)), std::string(s.columnText(1)));
                      });
    }

    RowForm of(const EarlierRead& r) {
        const std::optional<std::int64_t> stored =
            r.HashNull ? std::nullopt : std::optional(r.Line.ReferrerHash);
        const LineTermRef first = firstTerm(r);
        // A lean site keeps only the referrers of lines with a term: without one the row
        // tells nothing more.
        if (r.ReferrerNull && !columns_.Keeps) return {hashNarrowed(stored), first ? first : untoldTerm(r)};
        const std::string& kept = r.Line.Referrer;
        const LineIdentity identity(std::nullopt, r.ReferrerNull ? std::nullopt : std::optional<std::string_view>(kept),
                                    columns_.Keeps, first != nullptr);
        std::optional<std::int64_t> hash = identity.storedHashOfKept();
        if (!hash) hash = hashNarrowed(stored);
        if (!LineIdentity::keptCut(kept)) return {hash, terms_.termOfRaw(store_, kept)};
        return {hash, first ? termMade(LineIdentity::termUnmarked(first->Text), first->Engine) : nullptr};
    }

private:
    // The term the row held before this version read it again.
    LineTermRef firstTerm(const EarlierRead& r) {
        if (columns_.Terms) return termMade(r.Line.Term, r.Line.Engine);
        if (r.ReferrerNull) return nullptr;
        return termOfKept(r.Line.VisitID.value_or(0), r.Line.Referrer);
    }

    // The term a row without one tells by its kept referrer: its visit's where the
    // referrer was cut.
    LineTermRef termOfKept(long place, const std::string& kept) {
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

    // A search visit none of whose rows told its term gives it to the row it started on:
    // where the search landed.
    LineTermRef untoldTerm(const EarlierRead& r) const {
        if (columns_.Terms || !r.Line.VisitID) return nullptr;
        const long place = *r.Line.VisitID;
        const auto visit = visits_.find(place);
        if (visit == visits_.end() || !visit->second.Search || visit->second.Start != r.Line.LogLnID ||
            told_.contains(place))
            return nullptr;
        return termMade(visit->second.Term, visit->second.Engine);
    }

    EarlierColumns columns_;
    std::unordered_map<long, EarlierVisit> visits_;
    std::unordered_set<long> told_;  // visits a row tells the term of
    SearchTermCache terms_;
    logimport::ReferrerStore store_;
};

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

// The table of log lines in this version's form, with its indexes, as a new site's.
dao::TableDef linesTableOf(dao::TableDef def) {
    std::erase_if(def.indexes, [](const dao::Index& ix) { return !ix.primary; });
    const auto add = [&](dao::Field field) {
        if (!hasField(def, field.name)) def.fields.push_back(std::move(field));
    };
    add({.name = "Referrer", .type = dao::FieldType::Text, .size = 255, .allowZeroLength = true});
    add({.name = "SearchTerm", .type = dao::FieldType::Memo});
    add({.name = "SearchEngine", .type = dao::FieldType::Memo});
    add({.name = "ReferrerHash", .type = dao::FieldType::Long});
    for (dao::Index ix : TBL_LineVisitIndexes()) def.indexes.push_back(std::move(ix));
    def.indexes.push_back({.name = "Stamp", .fields = "Timestamp/1000;IP;Timestamp"});
    return def;
}

// Whether a table's rows go into the file made as they are: not the log lines, which
// take this version's form, nor the visits, which are built again.
bool copiedAsTheyAre(const std::string& table) {
    return table != "logline" && table != "visit" && table != "visitpages";
}

// The earlier site's schema in the file made, the log lines' table in this version's
// form, and the rows of the tables copied as they are (the numbers SQLite keeps for
// their keys with them).
void siteCopy(dao::Database& from, dao::Database& to) {
    std::vector<std::string> made;  // tables first, then their indexes, the stored queries, the rest
    from.forEachRow("SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                    "AND NOT (tbl_name = 'logline' AND type IN ('table', 'index')) "
                    "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, rowid",
                    {}, [&](const dao::Statement& s) { made.emplace_back(s.columnText(0)); });
    to.createTable(linesTableOf(from.tableDef("logline")));
    for (const std::string& sql : made) to.execute(sql);
    std::vector<std::string> tables;
    from.forEachRow("SELECT name FROM sqlite_schema WHERE type = 'table' AND (name NOT LIKE 'sqlite\\_%' ESCAPE "
                    "'\\' OR name = 'sqlite_sequence')",
                    {}, [&](const dao::Statement& s) { tables.emplace_back(s.columnText(0)); });
    for (const std::string& table : tables) {
        if (!copiedAsTheyAre(table) || !hasTable(to, table)) continue;
        std::string insert;
        from.forEachRow("SELECT * FROM " + dao::quoted(table), {}, [&](const dao::Statement& s) {
            if (insert.empty()) {
                insert = "INSERT INTO " + dao::quoted(table) + " VALUES (?";
                for (int i = 1; i < s.columnCount(); ++i) insert += ", ?";
                insert += ")";
            }
            std::vector<dao::Value> values;
            values.reserve(static_cast<std::size_t>(s.columnCount()));
            for (int i = 0; i < s.columnCount(); ++i) values.push_back(s.column(i));
            to.execute(insert, std::move(values));
        });
    }
}

// A file made and not put in place, with its journal.
void madeRemove(const std::string& path) {
    for (const std::string& file : {path, path + "-journal"}) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
}

// How many of the earlier rows the import has given their form.
void told(const shell::UpgradeTell& tell, long long done, long long total) {
    if (tell)
        tell("Log lines in this version's form: " + TXT_FormatDbl(static_cast<double>(done), "#,###,##0") + " of " +
             TXT_FormatDbl(static_cast<double>(total), "#,###,##0"));
}

// The row in this version's form, as the read holds a line.
LogLineRow rowOf(EarlierRead&& r, const RowForm& form) {
    StoredLine& line = r.Line;
    LogLineRow row;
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
    return row;
}

// Every earlier row, in line order and in its form, given to the read's visit building,
// which writes it with its visit on its own thread.
void rowsImport(dao::Database& from, VisitStream& stream, const EarlierColumns& columns, RowForms& forms,
                long long total, const std::string& made, const shell::UpgradeTell& tell) {
    long long done = 0;
    told(tell, done, total);
    from.forEachRow(earlierRowsSql(columns), {}, [&](const dao::Statement& s) {
        EarlierRead r{STTA_StoredLineRead(s), s.columnIsNull(kEarlierHash), s.columnIsNull(kEarlierReferrer)};
        const RowForm form = forms.of(r);
        const long id = r.Line.LogLnID;
        const LogLineInsert::EarlierRow earlier{form.Hash, r.Line.CntDupes};
        stream.addEarlier(id, rowOf(std::move(r), form), earlier);
        if (++done % kTellEvery == 0) told(tell, done, total);
        if (done % kWritebackEvery == 0) sys::writebackStart(made);
    });
    told(tell, done, total);
}

// The file made, whole: the earlier site's tables, its rows in this version's form and
// their visits, what the upgrade counted and the step's end. The addition's number.
long siteMake(dao::Database& from, dao::Database& to, ReadRec& rec, const shell::UpgradeStepEnd& end,
              const shell::UpgradeTell& tell) {
    long long total = 0;
    from.forEachRow("SELECT COUNT(*) FROM logline", {}, [&](const dao::Statement& s) { total = s.columnInt(0); });
    const EarlierColumns columns = earlierColumns(from.tableDef("logline"));
    RowForms forms(columns, from);
    STTA_PageListOf(from);  // lines of one second are ordered by their pages' names

    dao::Transaction making(to);
    siteCopy(from, to);
    logimport::ImportRun run;
    run.SiteUpgrade = true;
    run.Options = logimport::siteReadOptions();
    run.Options.LastKeepVal = columns.Keeps ? 1 : 0;  // the rows are written as the table keeps them
    logimport::AdditionChange takenBack;
    {
        logimport::QueuedDatabase site(to);
        VisitStream stream(site, rec, run);
        try {
            rowsImport(from, stream, columns, forms, total, to.path(), tell);
            // Read while the writer still writes what the read placed last.
            takenBack = placesTakenBack(from);
            stream.finish();
        } catch (...) {
            stream.abandon();
            site.discard();
            throw;
        }
    }
    if (tell) tell("the last visits built and written");
    // Built, and taken back: the addition is the upgrade's record even where the two
    // come to nothing.
    logimport::AdditionTally& tally = run.additionTally();
    tally.store(to, takenBack);
    end(to, tally.id());
    making.commit();
    return tally.id();
}

}  // namespace

long STTA_OldRowsImport(dao::Database& db, ReadRec& rec, const shell::UpgradeStepEnd& end,
                        const shell::UpgradeTell& tell) {
    db.refuseWhileOpenElsewhere();  // before any work: its file is to be replaced
    const std::string made = db.path() + kMadeSuffix;
    madeRemove(made);
    long additionID = 0;
    {
        // No other program writes the earlier file while its rows are read: what it
        // wrote would be lost with the file.
        dao::Transaction reading(db);
        try {
            dao::Database to(made, {.create = true, .lockWait = {}});
            additionID = siteMake(db, to, rec, end, tell);
        } catch (...) {
            madeRemove(made);
            throw;
        }
    }
    if (tell) tell("the site's file in this version's form put in place");
    db.replaceWith(made, false);
    return additionID;
}
