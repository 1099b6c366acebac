#pragma once
// Steps 2 and 3 of an addition of log data. The visits come from one rule
// (visit_assembler.h): the read builds those of its lines as it goes
// (visit_stream.h), and the lines it leaves without a visit (lines next to lines
// stored before, lines that came too late for the read, the lines of an addition cut
// off) are placed with the stored lines around them (visit_rebuild.h). Then the
// clean-up reports the lines of probable robots and compacts the database when that
// is worth it.
//
// What an addition still has to do is in the site database, committed with its lines:
// its lines without a visit. A line past a visit's limit and a line of a visit erased
// for want of a search term keep their row, marked with their visit's number
// (STTA_RobotLineMark, STTA_ErasedLineMark), so that reading the same line again finds
// it stored, and a later addition can take up the visit.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "logimport/addition_tally.h"
#include "logimport/visit_assembler.h"
#include "logimport/read_record.h"
#include "platform/dao/database.h"

namespace logimport {
class ImportRun;
}

// The site's options visits are built by: [Main] LmtVisitLines and EraseNonSE of its
// dbdef.ini.
struct VisitOptions {
    long Limit = 1000;
    bool EraseNonSE = false;
};
VisitOptions STTA_VisitOptionsLoad();

// A visit as the tables keep it: its row and further pages.
struct SettledVisit {
    VisitRow Row;
    std::string Pages, Bytes;
};
struct SettledVisits {
    std::vector<SettledVisit> Rows;                   // the visits with a row
    std::vector<std::pair<std::size_t, long>> Marks;  // each line's Ref and VisitID
    // The rows and search visits added, the lines past a visit's limit.
    logimport::AdditionChange Change;
};
// Whether the visit goes for want of a search term.
bool STTA_NonSEVisitsErase(const VisitOptions& options, const AssembledVisit& visit);
// The visits as the tables keep them: a number for each visit without one (after
// `lastVisitID`), the erasing decided, a mark for each line, the further pages, and
// what they add (the caller takes back the rows they replace, STTA_VisitsDelete). A
// visit with new (`isNew`) lines past its limit is reported.
void STTA_VisitsSettle(std::vector<AssembledVisit>& visits, const VisitOptions& options, long& lastVisitID,
                       const std::function<bool(const VisitLine&)>& isNew, ReadRec& rec,
                       logimport::ImportRun& run, SettledVisits& out);

// The bytes of a line and its repeats (CntDupes), held at what 64 bits count.
long long STTA_BytesWithRepeats(long long bytes, long long repeats);
// The further pages of the first `count` lines (in time order) of a visit, root page
// left out, as "|" lists of page IDs and bytes.
void STTA_VisitPagesCollect(const std::vector<VisitLine>& lines, std::size_t count, std::string& pageIDs,
                            std::string& bytes);
// Adds the visit's row with its further pages.
void STTA_VisitSave(dao::Database& db, const SettledVisit& visit);
// Counts the visit where it is a search visit (it has a standardised term) under the
// day it started and its engine ("" for none): `by` 1 for one added, -1 taken back.
void STTA_SearchVisitTally(logimport::AdditionChange& change, const VisitRow& visit, long long by);
// The same for each stored visit that `where` (of table visit, with its `values`) selects.
void STTA_StoredSearchVisitsTally(dao::Database& db, const std::string& where, const std::vector<dao::Value>& values,
                                  logimport::AdditionChange& change, long long by);
// Deletes the visits' rows and visit pages, and takes them off the change.
void STTA_VisitsDelete(dao::Database& db, const std::vector<long>& visitIDs, logimport::AdditionChange& change);
// Gives the stored line its VisitID (a visit's number or a mark).
void STTA_LogLineVisitSet(dao::Database& db, long logLnID, long visitID);
// Runs `change`, which gives most lines another VisitID, with the indexes on it dropped
// and made again after as declared: a sort costs far less than ten million moves within
// them.
void STTA_EveryLineVisitSet(dao::Database& db, const std::function<void()>& change);

// The highest visit number given: in the table, in the marks of lines, or in [Main]
// LastVisitID (numbers of visits a stopped run never committed are not given again).
long STTA_VisitIDLast(dao::Database& db);
void STTA_VisitIDLastKeep(long visitID);
// Whether stored lines wait for their visits.
bool STTA_VisitsDue(dao::Database& db);
// Whether any stored line has its visit (or its mark past a limit or erased).
bool STTA_AnyLinePlaced(dao::Database& db);
// The stored lines that wait for their visits.
long long STTA_LinesWithoutVisit(dao::Database& db);

// Compacting rewrites the whole file, so the clean-up compacts only when a real share
// of it is free pages: a quarter or more, as a removed site area leaves. A plain
// addition frees next to nothing and keeps its file as written.
bool STTA_CompactionDue(dao::Database& db);

// Places every line without a visit and cleans up, in the run given. Returns the
// lines given a visit (or found a probable robot's) by the run; `interrupted` stays
// true unless both steps complete. A Stop (1066) returns quietly; other errors go to
// the error handler.
long LogLnRaw_Add(dao::Database& db, ReadRec& rec, logimport::ImportRun& run, bool& interrupted);

// Builds the visits of any stored lines that wait for them, without asking (an upgrade
// cut off left them), in the addition `additionID` that counted what the upgrade changed
// (a new one when 0), and closes that addition with its record in the history, which
// tells the problems `rec` holds (those the upgrade met) with those of the building.
void STTA_WaitingVisitsBuild(dao::Database& db, long additionID, ReadRec rec = {});

// First gives each addition cut off (its run killed) its closing record. Then, when
// stored lines wait for their visits (an addition cut off, or one whose finishing was
// declined), offers to build them now and does so on the first answer, as an addition
// of its own whose summary per engine becomes the record's LastRunSEDays. The line
// count is returned in `lines`.
void STTA_IncompleteAddFinish(dao::Database& db, ReadRec& rec, long& lines);
