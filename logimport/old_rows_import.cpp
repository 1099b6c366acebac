#include "logimport/old_rows_import.h"

#include <algorithm>
#include <cstdint>
#include <future>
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
#include "shell/table_upgrade.h"

namespace {

using dao::hasField;
using dao::hasTable;

// The earlier version's table while its rows are imported.
constexpr const char* kEarlierTable = "logline_earlier";
// Rows read a stretch of numbers at a time, on the writer's thread, while this one
// places the stretch before.
constexpr long kReadStretch = 16384;
constexpr long long kTellEvery = 50000;

// What the earlier version's table holds beside what every version kept.
struct EarlierColumns {
    bool Referrer = false, Terms = false, Hash = false, Keeps = false;
};

EarlierColumns earlierColumns(const dao::TableDef& def) {
    return {hasField(def, "Referrer"), hasField(def, "SearchTerm"), hasField(def, "ReferrerHash"),
            hasField(def, "Filename")};
}

// The earlier table's rows of a stretch of numbers in line order, as STTA_StoredLineRead
// reads a line: a column the version did not have is read as Null.
std::string earlierRowsSql(const EarlierColumns& c) {
    std::string columns = "LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, ";
    columns += c.Terms ? "SearchTerm, SearchEngine, " : "NULL, NULL, ";
    columns += "VisitID, ";
    columns += c.Hash ? "ReferrerHash, " : "NULL, ";
    columns += c.Referrer ? "Referrer" : "NULL";
    if (c.Keeps)
        columns += ", Filename, numIP, Query, Browser, Browser2, UserNo, VirtualHost, ProcTimeMicroSecs, HTTPStatus, "
                   "CodeWordsHTTP";
    return "SELECT " + columns + " FROM " + kEarlierTable + " WHERE LogLnID >= ? AND LogLnID < ? ORDER BY LogLnID";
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

// The earlier table set aside under another name, without its indexes, and a table of
// this version's form in its place, with its indexes, as a new site's.
void tablesSwap(dao::Database& db) {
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
    for (dao::Index ix : TBL_LineVisitIndexes()) def.indexes.push_back(std::move(ix));
    def.indexes.push_back({.name = "Stamp", .fields = "Timestamp/1000;IP;Timestamp"});
    db.createTable(def);
}

void told(const shell::UpgradeTell& tell, const std::string& what, long long done, long long total) {
    if (tell)
        tell(what + ": " + TXT_FormatDbl(static_cast<double>(done), "#,###,##0") + " of " +
             TXT_FormatDbl(static_cast<double>(total), "#,###,##0"));
}

// The earlier rows of a stretch of numbers, read by the job that reads them.
using Stretch = std::vector<EarlierRead>;

// Reads the rows numbered from `first` below `end` on the queue's thread, which alone
// uses the connection while it writes; the future fails where the job did not run.
std::future<Stretch> stretchRead(logimport::QueuedDatabase& site, const std::string& sql, long first, long end) {
    auto promise = std::make_shared<std::promise<Stretch>>();
    std::future<Stretch> read = promise->get_future();
    site.post([promise, sql, first, end](dao::Database& db) {
        Stretch rows;
        rows.reserve(static_cast<std::size_t>(end - first));
        db.forEachRow(sql, {first, end}, [&](const dao::Statement& s) {
            rows.push_back({STTA_StoredLineRead(s), s.columnIsNull(kEarlierHash), s.columnIsNull(kEarlierReferrer)});
        });
        promise->set_value(std::move(rows));
    });
    return read;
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
// which writes it with its visit. The rows of the next stretch are read while those of
// one are placed.
void rowsImport(logimport::QueuedDatabase& site, VisitStream& stream, const EarlierColumns& columns, RowForms& forms,
                long firstLine, long lastLine, long long total, const shell::UpgradeTell& tell) {
    const std::string sql = earlierRowsSql(columns);
    const auto next = [&](long first) {
        return stretchRead(site, sql, first, static_cast<long>(std::min<long long>(lastLine + 1LL, first + kReadStretch)));
    };
    long long done = 0;
    std::future<Stretch> coming = next(firstLine);
    told(tell, "Log lines in this version's form", done, total);
    for (long first = firstLine; first <= lastLine; first += kReadStretch) {
        Stretch rows;
        try {
            rows = coming.get();
        } catch (const std::future_error&) {
            site.use();  // raises the failure that kept the job from running
            throw;
        }
        if (first + kReadStretch <= lastLine) coming = next(first + kReadStretch);
        for (EarlierRead& r : rows) {
            const RowForm form = forms.of(r);
            const long id = r.Line.LogLnID;
            const LogLineInsert::EarlierRow earlier{form.Hash, r.Line.CntDupes};
            stream.addEarlier(id, rowOf(std::move(r), form), earlier);
            if (++done % kTellEvery == 0) told(tell, "Log lines in this version's form", done, total);
        }
    }
    told(tell, "Log lines in this version's form", done, total);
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
    // What the earlier table and visits held is held again: zeroing their room as it
    // is given back is work for nothing.
    const dao::PragmaWhile unzeroed(db, "secure_delete", 0);
    const logimport::AdditionChange takenBack = placesTakenBack(db);
    const EarlierColumns columns = earlierColumns(db.tableDef("logline"));
    RowForms forms(columns, db);
    for (const char* table : {"visit", "visitpages"})
        if (hasTable(db, table)) db.execute(std::string("DELETE FROM ") + table);
    tablesSwap(db);

    STTA_PageListOf(db);  // lines of one second are ordered by their pages' names
    logimport::ImportRun run;
    run.SiteUpgrade = true;
    run.Options = logimport::siteReadOptions();
    run.Options.LastKeepVal = columns.Keeps ? 1 : 0;  // the rows are written as the table keeps them
    // Taken back, then built: the addition is the upgrade's record even where the two
    // come to nothing.
    logimport::AdditionTally& tally = run.additionTally();
    tally.store(db, takenBack);
    {
        logimport::QueuedDatabase site(db);
        VisitStream stream(site, rec, run);
        try {
            rowsImport(site, stream, columns, forms, firstLine, lastLine, total, tell);
            stream.finish();
            if (tell) tell("the last visits built and written");
        } catch (...) {
            stream.abandon();
            site.discard();
            throw;
        }
    }
    if (tell) tell("the earlier table's room given back");
    db.execute(std::string("DROP TABLE ") + kEarlierTable);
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
