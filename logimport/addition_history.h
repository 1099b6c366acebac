#pragma once
// The history of additions of raw log data: adddata.log in the site's param folder,
// one "?"-separated record of 41 fields per line (older ones hold the first 36), each a
// HistoryRecord, appended by the read (run and file records) and by the closing of an
// addition (addition_closing.h). Three companion files beside it keep what a closing
// record refers to: a copy of the robot filter file as used, the run's problem lists
// and its summary per search engine.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/typed_array.h"
#include "logimport/addition_tally.h"
#include "logimport/read_record.h"

namespace logimport {
class ImportRun;
}

inline constexpr int kHistoryFields = 41;
inline const std::string kHistoryDone = "** Done **";
inline const std::string kHistoryPartDone = "** Part Done **";
inline const std::string kHistoryStopped = "** Stopped **";
// Nothing read: every file was missing, refused by its checks or declined.
inline const std::string kHistoryNotAdded = "** Not Added **";
inline const std::string kHistoryFinished = "** Incomplete Reads Done **";
inline const std::string kHistoryPartFinished = "** Incomplete Reads Part Done **";
inline const std::string kHistoryCutOff = "** Cut Off **";
// The upgrade of a site made by an earlier version, which builds its visits again.
inline const std::string kHistoryUpToDate = "** Site Brought Up To Date **";
inline const std::string kHistoryStartAdd = "** Start ADD **";
inline const std::string kHistoryStartRead = "Start Read File: ";
inline const std::string kHistoryDoneRead = "Done. Read File. ";

// Which parts of a record are written; the others stay empty.
struct AddDataLogParts {
    // What an addition stored, for its closing record: its summary per search engine
    // into a new file (which names the addition), its visits.
    const logimport::AdditionChange* change = nullptr;
    long additionID = 0;
    bool counters = false;     // line, byte, filter and skip counts
    bool options = false;      // the site's read options
    bool filters = false;      // the filters used
    bool problems = false;     // the problem lists, into AddLog_Errs.ini
};

// The one writer of the history: appends one record; true when it is written. Nothing
// is written during a test read. Non-empty first- and last-date texts stand in for the
// run's stamps. The first record of a run that cannot be written (its line or a
// companion file) is told in one box, unless the run has told that the site refused
// its writes. The addition goes on; the one whose closing record was refused stays
// open in the site, and the next start records it from there.
bool STTA_AddDataLogWrite(const std::string& fileSpec, const std::string& mainTime, const ReadRec& rec,
                          const logimport::ImportRun& run,
                          const std::string& preprocessingTime, const std::string& action,
                          const std::string& secondText, const AddDataLogParts& parts,
                          const std::string& firstDate, const std::string& lastDate,
                          const std::string& visitsCount);
// The copy of the robot filter file that matches the filters in use, in the site's
// own folder: the last copy when it is there and the file is unchanged, else a new
// one. "" when none could be made.
std::string STTA_AddDataBotsCopy();
// Stores the problem files (from 1) and their texts as a new section of
// AddLog_Errs.ini; its number. Raises 1002 when the file cannot be written.
long STTA_AddDataErrsSave(core::StrArray files, core::StrArray texts);
std::string STTA_AddLogErrsPath();
// The problem files (from 1) and their "|" lists of problems stored in the section.
void STTA_AddDataSectionRead(const std::string& section, core::StrArray& files, core::StrArray& texts);
// The summary per search engine a closing record saved: keys and counts from 0.
bool STTA_AddDataSummaryRead(const std::string& path, core::StrArray& keys, core::LngArray& counts);
// What the closing record's summary file says the addition stored: its search visits
// per day and engine, its visits and its lines past a visit's limit (the last two 0 in
// the files of records written before they were kept).
logimport::AdditionChange STTA_AddDataChangeRead(const std::string& path);
// The addition the summary file was written for; 0 when it names none.
long STTA_AddDataAdditionRead(const std::string& path);

namespace logimport {

// One record of the history, its fields by name in the order they are stored.
struct HistoryRecord {
    std::string Action;         // a run's start or end, a file's start or read
    std::string FileName;       // the file (or list) read, without its folder
    std::string Detail;         // what the action did, in words
    std::string LinesInVisits;  // lines given a visit by the run
    std::string FirstDate, LastDate;  // of the lines read, as shown
    std::string LinesRead, LinesAccepted, BytesAccepted;
    std::string DupCheck, Duplicates;       // whether lines were checked against stored ones; lines skipped
    std::string MainFilterOn, MainFilterHits;
    std::string RobotFilterOn, RobotFilterHits;
    std::string CompFilterOn, CompFilterHits;
    std::string BytesSkipped;
    std::string RemFrag, RemQuery, KeepValues, Skip404;  // the site's read options
    std::string FileSpec;       // the file (or list) read, in full
    std::string MainTime, PreprocessingTime;
    std::string Written;        // when the record was written
    std::string FirstLogLine, LastLogLine;  // of a file's start record, as stored
    std::string MainFilterKind, MainFilterNames;
    std::string CompFilterKind, CompFilterNames;
    std::string RobotFilterKind, RobotFiltersCopy;  // the copy of the robot filter file used
    std::string ProblemSection;  // of AddLog_Errs.ini
    std::string SummaryFile;     // the summary per search engine of an addition's closing record
    std::string ErrorStatus, Unmatched, Overlong, Empty;  // lines skipped for each reason
    std::string VisitsBuilt;     // the visits an addition added
    size_t FieldsHeld = 0;       // how many fields its line held: kHistoryFields when whole
    // The addition its summary file names, as historyRecords() found it; -1 when not
    // looked up (the file is read when asked).
    long SummaryAddition = -1;

    // From the stored fields; those an older record lacks stay empty.
    static HistoryRecord fromFields(std::vector<std::string> fields);
    // The fields in the order stored.
    std::vector<std::string> fields() const;
};

std::string additionHistoryPath();
// Why the history cannot be the site's own record, in plain words: it is a folder, a
// link to a file elsewhere or a device. "" when it is a regular file or not there yet.
// Such a history is neither read nor written.
std::string historyUnusable();
// The companion files of a record (its summary per engine, its copy of the robot
// filters), found in the site's own param folder by their names, wherever the record
// says they were written: a site moved or copied reads its own, and a record never
// leads outside the site. "" when it names none.
std::string historySummaryPath(const HistoryRecord& record);
std::string historyRobotFiltersPath(const HistoryRecord& record);
// Why a record cannot be used (a line cut short or two joined), in plain words; ""
// when it holds a whole record of this version or of the earlier one.
std::string historyRecordDamage(const HistoryRecord& record);
// The addition a whole closing record was written for; 0 when it names none.
long historyAdditionOf(const HistoryRecord& record);
// The addition a run's start record names (its run's number); 0 for any other record.
long historyRunOf(const HistoryRecord& record);
// The highest addition number the history's records name, none past the top of the
// range; 0 when none does. `pastTop` names the first record or file that holds one
// past it, "" when none.
long historyAdditionHighest(std::string& pastTop);
// Whether a whole closing record of the history names the addition: reads only what was
// appended since the last look, as the two below.
bool historyHoldsAddition(long id);
// The additions whole closing records name.
std::set<long> historyAdditionsClosed();
// The runs whose start records name their addition, with the files the first names.
std::map<long, std::string> historyRunFiles();
// A count as the records give it: "12,345".
std::string historyCount(double n);
// Whether the action is that of an addition's closing record, the one that names its
// filters, problem lists and summary per engine.
bool historyClosingRecord(const std::string& action);
// A field as stored: "?" would split the record and a line break would end it.
std::string historyField(const std::string& text);
// The records of adddata.log; none when the file is missing, unusable or unreadable.
std::vector<HistoryRecord> historyRecords();
// A record as the list shows it: a start-of-file record stores its first and last
// dates as yyyy-mm-dd hh:nn.ss, shown in the form of the other records; a damaged one
// says so in place of its action.
HistoryRecord historyRecordShown(HistoryRecord record);
// The records without each start-of-file record that the record after it closes.
std::vector<size_t> historyShownRows(const std::vector<HistoryRecord>& records, bool hideStartLines);

}  // namespace logimport
