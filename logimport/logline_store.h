#pragma once
// One accepted, parsed log line becomes one row of table `logline`: its number, the
// values stored for its fields (all of them, or when the site keeps no line values
// only those visits are built from, the referrer then going to the referrer store),
// its page, and the duplicate check for files whose dates overlap stored data.
// Rows are added through one insert statement that stays prepared and is bound by
// type, so a read costs no SQL text and no recordset work per line; the caller wraps
// the read in a transaction.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/variant.h"
#include "logimport/line_identity.h"
#include "logimport/line_terms.h"
#include "logimport/log_format.h"
#include "logimport/read_record.h"
#include "platform/dao/database.h"

namespace logimport {
class ImportRun;
}

// The values a line is stored with, each in the form the table keeps it, so that the
// insert and the duplicate comparison can never disagree about a value.
struct LogLineValues {  // the ones stored only when the site keeps line values
    std::string Filename, Query, Browser, Browser2, UserNo, VirtualHost, HTTPStatus, CodeWordsHTTP, Referrer;
    std::int64_t numIP = 0;
    std::int64_t ProcTimeMicroSecs = 0;
};
struct LogLineRow {
    std::string IP;
    long PageID = 0;
    std::int64_t Timestamp = 0;  // yyyymmddhhnnss
    std::int64_t Bytes = 0;
    // The hash of the referrer as the log line gives it (STTA_ReferrerHash), never cut;
    // stored in 32 bits (line_identity.h).
    std::int64_t ReferrerHash = 0;
    // The search term its referrer carries (none: none), kept in SearchTerm and
    // SearchEngine.
    LineTermRef Term;
    // What the Referrer column keeps of a line with a term when the site keeps no line
    // values (with them, Kept->Referrer).
    std::string SearchReferrer;
    // Set when the site keeps line values; apart, so that the rows a read holds in
    // memory stay small when it does not.
    std::unique_ptr<LogLineValues> Kept;
};

// The run's log-line recordset (ImportRun::LogLineRs), open on table "logline" while a read lasts.
void STTA_LogLineRsOpen(logimport::ImportRun& run, dao::Database& db);
// The highest line number stored (committed) in the logline table; 0 when it is empty.
long STTA_LogLnIDStoredMax(dao::Database& db);
// Stored lines are indexed by the ten minutes of their stamp, then address and stamp
// (the Stamp index): new lines go near its end, and an address's lines of ten minutes
// lie together. Ten minutes, not an hour: each insert then lands among a sixth of the
// keys, and the index's inserts cost a sixth less. A query by stamp names the ten
// minutes as the index does ("Timestamp / 1000").
constexpr long kStampSpanSeconds = 600;
inline std::int64_t STTA_StampSpan(std::int64_t stamp) { return stamp / 1000; }
// The stamps of the first and last stored line; last below first when none is stored.
void STTA_LogLineStampRange(dao::Database& db, std::int64_t& first, std::int64_t& last);
// Whether a stored line is stamped from `from` up to, not including, `to` (yyyymmddhhnnss).
bool STTA_LogLinesStampedIn(dao::Database& db, std::int64_t from, std::int64_t to);
void STTA_LogLineRsClose(logimport::ImportRun& run);  // never fails

// The stamp "yyyymmddhhnnss" of a line from its date and time fields; "0" for a line
// whose fields make no date.
std::string STTA_LineStampText(const LogFields& fields);
std::int64_t STTA_LineStamp(const LogFields& fields);

// The number a field holds, as Val reads it; 0 when it holds none or one too large for
// a Double ("1e999", 400 digits), so that no field value of a log stops a read.
double STTA_LogFieldNumber(const LogFields& fields, int fieldNo);
// The byte count of a line: a whole number from 0 up, digits with a sign read as the
// number's sign ("+7" is 7, "-0" is 0); a field that holds no count ("-", "12.5") counts
// as 0. None for a count below zero ("-5") or digits past what 64 bits hold: no count a
// log can mean, so the line does not match its format.
std::optional<std::int64_t> STTA_LogLineBytes(const LogFields& fields);
// Whether the line's HTTP status is a status code, a whole number from 100 to 999, or
// absent ("" or "-"). Any other number tells of a line the format does not fit.
bool STTA_LogStatusReadable(const LogFields& fields);
// The value stored for a field: a Double for fields 2 and 23, the text cut by the fit
// rule for 3, 4, 5, 6, 7, 8, 9, 24, 25, nothing for any other number.
core::Variant STTA_LogLineFieldValue(int fieldNo, const LogFields& fields);
// The PageID of the request as text; the missing page's when the page is unknown and
// not added.
std::string STTA_LogLinePageID(const std::string& request, const ReadRec& rec, logimport::ImportRun& run, bool add,
                               dao::Database& db);
// The PageID of the request when it is known without a look at the table of the
// database opened as `opening` (from the run's request pages or the page table);
// else -1.
long STTA_LogLinePageKnown(const std::string& request, logimport::ImportRun& run, const dao::Opening& opening);
// The PageID of the request, added when `add` is set; -1 when unknown and not added.
long STTA_LogLinePageOf(const std::string& request, logimport::ImportRun& run, bool add, dao::Database& db);
// What the read's checks took from a line already: its date serial and byte count.
struct LineChecked {
    double serial = 0;
    std::int64_t bytes = 0;
};
// The row a line would be stored as; its page is added when `addPage` is set. A
// caller that has checked the line passes what the checks read.
LogLineRow STTA_LogLineRowMake(const LogFields& fields, logimport::ImportRun& run, bool addPage, dao::Database& db,
                               std::optional<LineChecked> checked = std::nullopt);
// The row of a line whose page is known (-1: the missing page).
LogLineRow STTA_LogLineRowMake(const LogFields& fields, logimport::ImportRun& run, long pageID,
                               std::optional<LineChecked> checked);

// Adds the line as the next LogLnID (a number already taken moves on through
// the run's log-line recordset and the key retry); the referrer goes to the
// referrer store when line values are not kept.
bool STTA_LogLineInsert(dao::Database& db, const LogFields& fields, ReadRec& rec, logimport::ImportRun& run,
                        std::optional<LineChecked> checked = std::nullopt);
void STTA_LogLineFieldsSet(dao::Database& db, dao::Recordset& rs, const LogFields& fields, ReadRec& rec,
                           logimport::ImportRun& run);

// The LogLnID of the first stored line equal to this one that `accept` takes (given
// its number and the lines it stands for: itself and the repeats counted on it;
// without it, the first), -1 when none.
long STTA_LogLineDupeFind(dao::Database& db, const LogFields& fields, logimport::ImportRun& run,
                          const std::function<bool(long, std::int64_t)>& accept = {});
// True for a duplicate: a stored line equal to this one that the lines of the file
// read have not matched as often as it stands for (ImportRun::storedMatches). It is
// counted in the file's duplicates; the stored row is left as it is.
bool STTA_LogLineDupeCheck(dao::Database& db, const LogFields& fields, logimport::ImportRun& run);
// Adds the row under a number known to be free, in the visit given (none: Null).
void STTA_LogLineRowInsert(dao::Database& db, long logLnID, const LogLineRow& row, bool keepValues,
                           std::optional<long> visitID);

// A row to add under a number known to be free.
struct LogLineInsert {
    long LogLnID = 0;
    const LogLineRow* Row = nullptr;
    std::optional<long> VisitID;  // none: Null
    // A row an earlier version stored, brought over as it keeps it: its hash in the
    // stored form already (none: Null) and the repeats counted on it.
    struct EarlierRow {
        std::optional<std::int64_t> ReferrerHash;
        std::int64_t CntDupes = 0;
    };
    std::optional<EarlierRow> Earlier;
};
// Adds the rows in the order given, several to a statement.
void STTA_LogLineRowsInsert(dao::Database& db, std::span<const LogLineInsert> rows, bool keepValues);

// Recovers from a key already taken (3022) on saving the pending row of `rs`: the ID
// moves past the highest one in the table and the save is repeated. Any other error
// is raised again. `lastID` ends as the ID saved.
void STTA_DupKeyRetry(int& errNo, dao::Database& db, dao::Recordset& rs, const std::string& table,
                      const std::string& idField, long& lastID);

// The share of the lines read that were skipped, for any reason ("12% skipped", "None
// skipped", or with `shortForm` off "1,234 lines (12% of TTL) skipped"), and the
// duplicates and filter hits among them ("3 exist. 5 bots.").
void STTA_SkipStatsText(std::string& percentText, std::string& detailText, const ReadRec& rec,
                        const logimport::ImportRun& run, bool shortForm, double& skipped);

// A test read tallies the user agent, referrer and chosen field of each line that
// passed every filter, merging values ignoring case.
void STTA_TestReadTally(TestReadRec& test, const LogFields& fields);

std::string STTA_FldStrNz(const dao::Value& value);
double STTA_FldNumNz(const dao::Value& value);
