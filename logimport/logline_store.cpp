#include "logimport/logline_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/vb_format.h"
#include "logimport/line_timestamp.h"
#include "logimport/page_table.h"
#include "logimport/import_run.h"
#include "logimport/line_identity.h"
#include "logimport/line_terms.h"
#include "logimport/referrer_store.h"
#include "platform/dao/errors.h"
#include "platform/dao/schema.h"
#include "platform/sys/rt_error.h"

namespace {

// Whole-number columns keep what fits a Long, rounded as the database rounds.
std::int64_t storedWhole(double n) {
    constexpr double kLimit = 2147483647.0;
    n = std::clamp(n, -kLimit, kLimit);
    return static_cast<std::int64_t>(core::roundHalfEven(n));
}

std::string fit(const LogFields& f, int fieldNo, long limit) {
    return TXT_FitLen(f[static_cast<size_t>(fieldNo)], limit, "..");
}

// An empty text is stored as Null: the tables may refuse zero-length texts.
dao::Value textValue(const std::string& s) {
    return s.empty() ? dao::Value() : dao::Value(s);
}

// Rows a multi-row insert adds at once: each statement run opens a cursor per index
// and seeks from the root, which a run of rows in key order shares.
constexpr size_t kRowsPerInsert = 64;

// The insert of `rows` rows with all line values or the lean ones.
std::string insertSql(bool keepValues, size_t rows) {
    std::string sql = keepValues ? "INSERT INTO logline (LogLnID, IP, PageID, Timestamp, Bytes, ReferrerHash, VisitID, "
                                   "SearchTerm, SearchEngine, Filename, numIP, Query, Browser, Browser2, UserNo, "
                                   "VirtualHost, ProcTimeMicroSecs, HTTPStatus, CodeWordsHTTP, Referrer, CntDupes) VALUES "
                                 : "INSERT INTO logline (LogLnID, IP, PageID, Timestamp, Bytes, ReferrerHash, VisitID, "
                                   "SearchTerm, SearchEngine, Referrer, CntDupes) VALUES ";
    const char* values =
        keepValues ? "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (size_t i = 0; i < rows; ++i) sql += (i ? ", " : "") + std::string(values);
    // Of many rows, OR FAIL: else each run keeps a statement journal to take back its
    // earlier rows when a later one fails, and a failed write of the read rolls back
    // its whole transaction anyway. One row is stored or not either way.
    if (rows > 1) sql.replace(0, 6, "INSERT OR FAIL");
    return sql;
}

constexpr int kLeanColumns = 11, kKeepColumns = 21;

// The rows outlive the statement's run: their texts are bound without a copy. An empty
// text stays Null, as textValue makes it (the tables may refuse zero-length texts): the
// statements here are used within a ResetOnExit, so each use finds every parameter Null,
// and a Null bound again costs each row of a read.
void bindText(dao::Statement& s, int index, const std::string& text) {
    if (!text.empty()) s.bindTextKept(index, text);
}

// Binds one row's values from parameter `at` + 1 on.
void bindRow(dao::Statement& s, int at, const LogLineInsert& r, bool keepValues) {
    const LogLineRow& row = *r.Row;
    int i = at;
    auto text = [&](const std::string& value) { bindText(s, ++i, value); };
    auto whole = [&](std::int64_t value) { s.bindInt(++i, value); };
    whole(r.LogLnID);
    text(row.IP);
    whole(row.PageID);
    whole(row.Timestamp);
    whole(row.Bytes);
    ++i;
    if (!r.Earlier)
        s.bindInt(i, STTA_ReferrerHashStored(row.ReferrerHash));
    else if (r.Earlier->ReferrerHash)
        s.bindInt(i, *r.Earlier->ReferrerHash);  // else left Null
    ++i;
    if (r.VisitID) s.bindInt(i, *r.VisitID);  // else left Null
    static const LineTerm kNoTerm;
    const LineTerm& term = row.Term ? *row.Term : kNoTerm;
    text(term.Text);
    text(term.Engine);
    // A line read now has no repeats yet: Null, as the read leaves it.
    const auto repeats = [&] {
        ++i;
        if (r.Earlier && r.Earlier->CntDupes != 0) s.bindInt(i, r.Earlier->CntDupes);
    };
    if (!keepValues) {
        text(row.SearchReferrer);
        repeats();
        return;
    }
    static const LogLineValues kNone;
    const LogLineValues& v = row.Kept ? *row.Kept : kNone;
    text(v.Filename);
    whole(v.numIP);
    text(v.Query);
    text(v.Browser);
    text(v.Browser2);
    text(v.UserNo);
    text(v.VirtualHost);
    whole(v.ProcTimeMicroSecs);
    text(v.HTTPStatus);
    text(v.CodeWordsHTTP);
    text(v.Referrer);
    repeats();
}

// One statement per row, bound by type: the insert of every stored line.
void insertRow(dao::Database& db, long id, const LogLineRow& row, bool keepValues, std::optional<long> visitID) {
    const std::array rows{LogLineInsert{.LogLnID = id, .Row = &row, .VisitID = visitID, .Earlier = {}}};
    STTA_LogLineRowsInsert(db, std::span<const LogLineInsert>(rows), keepValues);
}

}  // namespace

void STTA_LogLineRsOpen(logimport::ImportRun& run, dao::Database& db) {
    run.LogLineRs = db.openRecordset("logline", dao::RecordsetType::Dynaset);
}

void STTA_LogLineRsClose(logimport::ImportRun& run) {
    try {
        run.LogLineRs.close();
    } catch (...) {
        // Closing is never an error of the read.
    }
    run.LogLineRs = dao::Recordset();
}

long STTA_LogLinePageKnown(const std::string& request, logimport::ImportRun& run, const dao::Opening& opening) {
    logimport::RequestPages& pages = run.requestPages();
    // Cut by other options or for another database, a request may be another page.
    if (!pages.sameSetting(opening, run.Options.RemFrag, run.Options.RemQuery)) pages.clear();
    if (long id = pages.find(request); id >= 0) return id;
    if (!PageTable.mirrors(opening)) return -1;
    const long id =
        PageTable.find(STTA_PageNameNorm(STTA_PageNameCut(request, run.Options.RemFrag, run.Options.RemQuery)));
    if (id >= 0) pages.remember(request, id);
    return id;
}

long STTA_LogLinePageOf(const std::string& request, logimport::ImportRun& run, bool add, dao::Database& db) {
    if (long id = STTA_LogLinePageKnown(request, run, db.opening()); id >= 0) return id;
    long id = STTA_PageIDGetOrAdd(STTA_PageNameCut(request, run.Options.RemFrag, run.Options.RemQuery), add, db);
    // A page not added may be added by a later line: only found ones are kept.
    if (id >= 0) run.requestPages().remember(request, id);
    return id;
}

std::int64_t STTA_LineStamp(const LogFields& fields) {
    double ts = 0, first = 0;
    return LineStamps().of(STTA_LineTimestamp(fields, ts, first));
}

double STTA_LogFieldNumber(const LogFields& fields, int fieldNo) {
    const std::string& text = fields[static_cast<size_t>(fieldNo)];
    // Most fields asked are a few plain digits (a status), whose value is theirs.
    if (!text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        long value = 0;
        for (const char c : text) value = value * 10 + (c - '0');
        return double(value);
    }
    try {
        return TXT_Val(text);
    } catch (const sys::RtError& e) {
        if (e.number() != sys::kErrOverflow) throw;
        return 0;
    }
}

namespace {

// A field without the blanks around it. Trimmed by hand: every line passes here
// more than once, and a search for either of two characters costs a call per character.
std::string_view unpadded(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t first = 0, end = text.size();
    while (first != end && blank(text[first])) ++first;
    while (end != first && blank(text[end - 1])) --end;
    return std::string_view(text).substr(first, end - first);
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::int64_t> STTA_LogLineBytes(const LogFields& fields) {
    std::string_view digits = unpadded(fields[kFldBytes]);
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    long long n = 0;
    if (core::plainCountValue(digits, n)) return negative && n > 0 ? std::nullopt : std::optional<std::int64_t>(n);
    if (!digits.empty() && allDigits(digits)) return std::nullopt;
    return 0;
}

bool STTA_LogStatusReadable(const LogFields& fields) {
    const std::string_view status = unpadded(fields[kFldStatus]);
    if (status.empty() || status == "-") return true;
    return status.size() == 3 && allDigits(status) && status[0] != '0';
}

std::string STTA_LineStampText(const LogFields& fields) {
    return std::to_string(STTA_LineStamp(fields));
}

core::Variant STTA_LogLineFieldValue(int fieldNo, const LogFields& fields) {
    switch (fieldNo) {
        case kFldIpAddress:
        case kFldMicroseconds:
            return STTA_LogFieldNumber(fields, fieldNo);
        case kFldFileName:
        case kFldUserAgent:
        case kFldReferrer:
            return fit(fields, fieldNo, 253);
        case kFldQuery:
            return fit(fields, fieldNo, 200);
        case kFldUserAgent2:
        case kFldUser:
        case kFldVirtualHost:
        case kFldStatus:
        case kFldStatusWords:
            return fit(fields, fieldNo, 100);
        default:
            return {};
    }
}

std::string STTA_LogLinePageID(const std::string& request, const ReadRec& rec, logimport::ImportRun& run, bool add,
                               dao::Database& db) {
    long id = STTA_LogLinePageOf(request, run, add, db);
    return std::to_string(id == -1 ? run.MissingPageID : id);
}

namespace {

// The line in its stored forms, without what the engine list makes of its referrer:
// all that the duplicate find compares, made for every line a re-added file holds.
LogLineRow rowAsLogged(const LogFields& f, logimport::ImportRun& run, long pageID, std::optional<LineChecked> checked) {
    LogLineRow row;
    row.IP = TXT_FitLen(STTA_LogFieldsIP(f), 50, "..");
    row.PageID = pageID == -1 ? run.MissingPageID : pageID;
    row.Timestamp = checked ? run.lineStamps().of(checked->serial) : STTA_LineStamp(f);
    row.Bytes = checked ? checked->bytes : STTA_LogLineBytes(f).value_or(0);
    row.ReferrerHash = STTA_ReferrerHash(f[kFldReferrer]);
    if (!run.Options.LastKeepVal) return row;
    row.Kept = std::make_unique<LogLineValues>();
    LogLineValues& v = *row.Kept;
    v.Filename = fit(f, kFldFileName, 253);
    v.numIP = storedWhole(STTA_LogFieldNumber(f, kFldIpAddress));
    v.Query = fit(f, kFldQuery, 200);
    v.Browser = fit(f, kFldUserAgent, 253);
    v.Browser2 = fit(f, kFldUserAgent2, 100);
    v.UserNo = fit(f, kFldUser, 100);
    v.VirtualHost = fit(f, kFldVirtualHost, 100);
    v.ProcTimeMicroSecs = storedWhole(STTA_LogFieldNumber(f, kFldMicroseconds));
    v.HTTPStatus = fit(f, kFldStatus, 100);
    v.CodeWordsHTTP = fit(f, kFldStatusWords, 100);
    v.Referrer = fit(f, kFldReferrer, 253);
    return row;
}

}  // namespace

LogLineRow STTA_LogLineRowMake(const LogFields& f, logimport::ImportRun& run, bool addPage, dao::Database& db,
                               std::optional<LineChecked> checked) {
    return STTA_LogLineRowMake(f, run, STTA_LogLinePageOf(f[kFldFileName], run, addPage, db), checked);
}

LogLineRow STTA_LogLineRowMake(const LogFields& f, logimport::ImportRun& run, long pageID,
                               std::optional<LineChecked> checked) {
    LogLineRow row = rowAsLogged(f, run, pageID, checked);
    const std::string& referrer = f[kFldReferrer];
    SearchTermCache& terms = run.searchTerms();
    row.Term = terms.termOfRaw(run.referrers(), referrer);
    // A referrer with a term is kept as the engine list says: where the site keeps
    // values with them, else beside the term.
    if (row.Term)
        (row.Kept ? row.Kept->Referrer : row.SearchReferrer) =
            STTA_RefrKept(run.referrers(), referrer, row.Term->Text, row.Term->Engine, terms);
    return row;
}

namespace {

void rowFieldsSet(dao::Recordset& rs, const LogLineRow& row, const logimport::ImportRun& run) {
    rs.setField("IP", textValue(row.IP));
    rs.setField("PageID", dao::Value(static_cast<long long>(row.PageID)));
    rs.setField("Timestamp", dao::Value(static_cast<long long>(row.Timestamp)));
    rs.setField("Bytes", dao::Value(static_cast<long long>(row.Bytes)));
    rs.setField("ReferrerHash", dao::Value(static_cast<long long>(STTA_ReferrerHashStored(row.ReferrerHash))));
    if (row.Term) {
        rs.setField("SearchTerm", textValue(row.Term->Text));
        rs.setField("SearchEngine", textValue(row.Term->Engine));
    }
    if (!row.SearchReferrer.empty()) rs.setField("Referrer", textValue(row.SearchReferrer));
    if (!run.Options.LastKeepVal || !row.Kept) return;  // the referrer is stored once the row has its number
    const LogLineValues& v = *row.Kept;
    rs.setField("Filename", textValue(v.Filename));
    rs.setField("numIP", dao::Value(static_cast<long long>(v.numIP)));
    rs.setField("Query", textValue(v.Query));
    rs.setField("Browser", textValue(v.Browser));
    rs.setField("Browser2", textValue(v.Browser2));
    rs.setField("UserNo", textValue(v.UserNo));
    rs.setField("VirtualHost", textValue(v.VirtualHost));
    rs.setField("ProcTimeMicroSecs", dao::Value(static_cast<long long>(v.ProcTimeMicroSecs)));
    rs.setField("HTTPStatus", textValue(v.HTTPStatus));
    rs.setField("CodeWordsHTTP", textValue(v.CodeWordsHTTP));
    rs.setField("Referrer", textValue(v.Referrer));
}

}  // namespace

void STTA_LogLineFieldsSet(dao::Database& db, dao::Recordset& rs, const LogFields& fields, ReadRec& rec,
                           logimport::ImportRun& run) {
    rowFieldsSet(rs, STTA_LogLineRowMake(fields, run, true, db), run);
}

bool STTA_LogLineInsert(dao::Database& db, const LogFields& fields, ReadRec& rec, logimport::ImportRun& run,
                        std::optional<LineChecked> checked) {
    long id = run.LastLogLnID + 1;
    LogLineRow row = STTA_LogLineRowMake(fields, run, true, db, checked);
    try {
        insertRow(db, id, row, run.Options.LastKeepVal != 0, std::nullopt);
    } catch (const sys::RtError& e) {
        if (e.number() != dao::kErrDuplicateKey) throw;  // with the database's own message
        // A number taken (left by a stopped run): the pending row moves past it.
        dao::Recordset& rs = run.LogLineRs;
        if (!rs.isOpen()) STTA_LogLineRsOpen(run, db);
        rs.addNew();
        rs.setField("LogLnID", dao::Value(id));
        rowFieldsSet(rs, row, run);
        int err = e.number();
        STTA_DupKeyRetry(err, db, rs, "logline", "LogLnID", id);
    }
    run.LastLogLnID = id;
    logimport::AdditionChange stored;
    stored.LinesStored = 1;
    run.additionTally().store(db, stored);
    // Stored under the number the row was saved with, which a key retry may have moved.
    // A kept referrer that was cut is stored whole too: its search term may lie past the cut.
    if (!run.Options.LastKeepVal || (row.Kept && row.Kept->Referrer != fields[kFldReferrer]))
        STTA_RefrStore(run.referrers(), id, fields[kFldReferrer]);
    return true;
}

long STTA_LogLnIDStoredMax(dao::Database& db) {
    auto rs = db.openRecordset("SELECT MAX(LogLnID) FROM logline", dao::RecordsetType::Snapshot);
    const dao::Value top = rs.field(0);
    return top.isNull() ? 0 : static_cast<long>(top.asInteger());
}

void STTA_LogLineStampRange(dao::Database& db, std::int64_t& first, std::int64_t& last) {
    first = 0;
    last = -1;
    // Each from its end of the stamp index: its first or last ten minutes, then their lines.
    db.forEachRow("SELECT (SELECT MIN(Timestamp) FROM logline WHERE Timestamp / 1000 = "
                  "(SELECT MIN(Timestamp / 1000) FROM logline)), "
                  "(SELECT MAX(Timestamp) FROM logline WHERE Timestamp / 1000 = "
                  "(SELECT MAX(Timestamp / 1000) FROM logline))",
                  {},
                  [&](const dao::Statement& s) {
                      if (s.columnIsNull(0)) return;
                      first = s.columnInt(0);
                      last = s.columnInt(1);
                  });
}

bool STTA_LogLinesStampedIn(dao::Database& db, std::int64_t from, std::int64_t to) {
    bool any = false;
    db.forEachRow("SELECT 1 FROM logline WHERE Timestamp / 1000 BETWEEN ? AND ? AND Timestamp >= ? AND Timestamp < ? "
                  "LIMIT 1",
                  {dao::Value(STTA_StampSpan(from)), dao::Value(STTA_StampSpan(to)), dao::Value(from), dao::Value(to)},
                  [&](const dao::Statement&) { any = true; });
    return any;
}

long STTA_LogLineDupeFind(dao::Database& db, const LogFields& fields, logimport::ImportRun& run,
                          const std::function<bool(long, std::int64_t)>& accept) {
    // Compared in the stored forms: an IP of 49 characters is stored cut to 48 + "..".
    const LogLineRow row = rowAsLogged(fields, run, STTA_LogLinePageOf(fields[kFldFileName], run, false, db), {});
    return STTA_StoredLineFind(db, row, fields[kFldReferrer], accept);
}

void STTA_LogLineRowInsert(dao::Database& db, long logLnID, const LogLineRow& row, bool keepValues,
                           std::optional<long> visitID) {
    insertRow(db, logLnID, row, keepValues, visitID);
}

void STTA_LogLineRowsInsert(dao::Database& db, std::span<const LogLineInsert> rows, bool keepValues) {
    static const std::string kOne[2] = {insertSql(false, 1), insertSql(true, 1)};
    static const std::string kMany[2] = {insertSql(false, kRowsPerInsert), insertSql(true, kRowsPerInsert)};
    const int columns = keepValues ? kKeepColumns : kLeanColumns;
    size_t i = 0;
    // Looked up once: the key of the one for many rows is a long text to hash.
    if (rows.size() >= kRowsPerInsert) {
        dao::Statement& s = db.prepared(kMany[keepValues], true);
        for (; rows.size() - i >= kRowsPerInsert; i += kRowsPerInsert) {
            dao::ResetOnExit reset(s);
            for (size_t k = 0; k < kRowsPerInsert; ++k)
                bindRow(s, static_cast<int>(k) * columns, rows[i + k], keepValues);
            s.step();
        }
    }
    for (; i < rows.size(); ++i) {
        dao::Statement& s = db.prepared(kOne[keepValues], true);
        dao::ResetOnExit reset(s);
        bindRow(s, 0, rows[i], keepValues);
        s.step();
    }
}

bool STTA_LogLineDupeCheck(dao::Database& db, const LogFields& fields, logimport::ImportRun& run) {
    logimport::StoredLineMatches& matches = run.storedMatches();
    auto unmatched = [&](long logLnID, std::int64_t lines) { return matches.take(logLnID, lines); };
    if (STTA_LogLineDupeFind(db, fields, run, unmatched) == -1) return false;
    run.File.Duplicates += 1;
    return true;
}

void STTA_DupKeyRetry(int& errNo, dao::Database& db, dao::Recordset& rs, const std::string& table,
                      const std::string& idField, long& lastID) {
    const std::string maxSql = "SELECT MAX(" + dao::quoted(idField) + ") FROM " + dao::quoted(table);
    while (errNo == dao::kErrDuplicateKey) {
        // Past the highest number in use at once: after an interrupted run, stepping
        // by one could walk through a million taken numbers.
        auto top = db.openRecordset(maxSql, dao::RecordsetType::Snapshot);
        dao::Value maxID = top.field(0);
        lastID = std::max(lastID + 1, maxID.isNull() ? 1L : static_cast<long>(maxID.asInteger()) + 1);
        rs.setField(idField, dao::Value(lastID));
        errNo = 0;
        try {
            rs.update();
        } catch (const sys::RtError& e) {
            errNo = e.number();
            if (errNo != dao::kErrDuplicateKey) throw;
        }
    }
    if (errNo != 0) throw sys::RtError(errNo, sys::vbErrorDescription(errNo), "STTA_DupKeyRetry");
}

namespace {

// The share to the nearest percent, but never 0% of some lines nor 100% of not all.
long long skippedPercent(long long skipped, long long total) {
    if (total <= 0) return 0;
    const long long percent = (skipped * 200 + total) / (total * 2);
    if (skipped > 0 && skipped < total) return std::clamp(percent, 1LL, 99LL);
    return percent;
}

}  // namespace

void STTA_SkipStatsText(std::string& percentText, std::string& detailText, const ReadRec& rec,
                        const logimport::ImportRun& run, bool shortForm, double& skipped) {
    skipped = static_cast<double>(run.File.skipped());
    // Of the lines read; 64-bit: the share must not overflow after tens of millions of lines.
    const long long total = run.File.LinesRead;
    const long long percent = skippedPercent(run.File.skipped(), total);
    if (shortForm)
        percentText = (total > 0 ? TXT_FormatDbl(double(percent), "0") + "%" : std::string("None")) + " skipped";
    else
        percentText = TXT_FormatDbl(skipped, "#,###,##0") + " lines (" + TXT_FormatDbl(double(percent), "0") +
                      "% of TTL) skipped";
    detailText.clear();
    // The counts that are not 0, one sentence each, a blank between them.
    for (const auto& [n, format] : {std::pair{double(run.File.Duplicates), "#,###,##0 exist."},
                                    std::pair{double(run.File.MainHits), "#,###,##0 filtered."},
                                    std::pair{double(run.File.RobotHits), "#,###,##0 bots."},
                                    std::pair{double(run.File.CompHits), "#,###,##0 components."}})
        if (n != 0) detailText += (detailText.empty() ? "" : " ") + TXT_FormatDbl(n, format);
}

namespace {

void tally(core::StrArray& values, core::LngArray& counts, const std::string& value) {
    long index = -1;
    bool noSpace = false, appended = false, error = false;
    LLIST_StrArrAdd(values, -1, value, 2, index, noSpace, appended, false);
    LLIST_LngArrAddRelative(counts, index, 1, index, error, appended);
}

}  // namespace

void STTA_TestReadTally(TestReadRec& test, const LogFields& fields) {
    if (test.ListUserAgents) tally(test.UserAgents, test.UserAgentCounts, fields[kFldUserAgent]);
    if (test.CheckReferrers) tally(test.Referrers, test.ReferrerCounts, fields[kFldReferrer]);
    if (test.ListFieldValues && test.FieldNo >= 0 && test.FieldNo <= kLogFmtTokenCount)
        tally(test.FieldValues, test.FieldValueCounts, fields[static_cast<size_t>(test.FieldNo)]);
}

std::string STTA_FldStrNz(const dao::Value& value) {
    return value.isNull() ? std::string() : value.asText();
}

double STTA_FldNumNz(const dao::Value& value) {
    return value.isNull() ? 0.0 : TXT_Val(value.asText());
}
