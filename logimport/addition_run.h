#pragma once
// The passes of an addition of log data, without the dialogs around them: the read of
// the lines that identify robots before an addition, and the main pass that reads the
// log files into the site, builds their visits and records the run in the history.
#include <string>

#include "logimport/addition_tally.h"
#include "logimport/read_record.h"
#include "platform/dao/database.h"

namespace logimport {

class ImportRun;

// True when the site's database may take new data. A damaged one (SQLite's quick
// check finds a fault) is refused, and the user is told what to do.
bool siteTakesData(dao::Database& db);

// Now, to the minute, as the run's times are kept.
double nowToMinute();

// A test read of the lines the robot-finding filter selects, collecting their user
// agents; HTTP errors reach the filters, and the robot and component sets are off.
// False when the read was stopped or failed; `dated` as the read sets it.
bool robotFindingRead(dao::Database& db, const std::string& fileSpec, ReadRec& rec, bool& dated);

// How an addition ended, as the box at its end and its closing record name it: read
// through with every visit built (Done), with visits left to build (Part Done), stopped
// (by the user, by a file cut short under the read, by a write the site refused), or
// nothing read because every file was missing, refused by its checks or declined (Not
// Added).
struct AdditionEnd {
    std::string caption;  // of the completion box
    std::string action;   // of the closing record
    std::string note;     // of the closing record: where and why it stopped, the files not added
    std::string recordNote = {};  // for the completion box, when the history refused the record
};
// Who writes an addition's closing record: its own run, the next start or addition
// for a run that ended without it, the upgrade of an earlier version's site, or the
// finishing of the visits an addition left.
enum class Closer { Run, CutOff, Upgrade, Finish };
// The one choice of an addition's closing words, for every closer, from what the site
// holds of it (`held`). `read`: the read ran through; `visitsCut`: the visit building
// did not complete. Of the run's totals (runTotalsToFileCounters).
AdditionEnd additionEnd(Closer closer, bool read, bool visitsCut, const ReadRec& rec, const ImportRun& run,
                        const AdditionChange& held);
// The end of the run's own addition, from what the site holds of it.
AdditionEnd additionEnd(dao::Database& db, bool read, bool visitsCut, const ReadRec& rec, const ImportRun& run);

struct MainPassResult {
    bool read = false;   // the read ran through
    bool dated = false;  // a log file could be read
    long visits = 0;     // lines given a visit
    std::string mainTime;
    // The search visits per day and engine the run's commits stored, sorted.
    EngineDayTally engineDays;
    AdditionEnd end;
};
// Closes the additions before it that were not closed, reads the files and builds the
// visits of the lines stored, as the import run given (a fresh one); after a stopped
// read the user is asked first. The run's summary per engine is ordered, the run's
// totals become its per-file counters, and the addition is closed with its record.
MainPassResult additionMainPass(dao::Database& db, const std::string& fileSpec, const std::string& title,
                                const std::string& preprocessingTime, ReadRec& rec, ImportRun& run);

// Closes the run's addition with its record, as its end names it; `visits` the lines
// given a visit. When the history refuses the record, the end says what the next
// start records instead, or that no record comes (nothing of it stored or begun).
void additionRunClose(dao::Database& db, const std::string& fileSpec, const std::string& mainTime,
                      const std::string& preprocessingTime, ReadRec& rec, ImportRun& run, AdditionEnd& end,
                      long visits);

// The run's totals in place of the last file's counters.
void runTotalsToFileCounters(ImportRun& run);

}  // namespace logimport

// The body of the completion message of a run: where a stop ended it and the files not
// read or declined, then what was read.
std::string STTA_AddCompletionText(const std::string& fileSpec, const std::string& mainTime, const ReadRec& rec,
                                   const logimport::ImportRun& run, const std::string& preprocessingTime,
                                   const std::string& statusText);
// Always true: the reports may be filled.
bool STTA_ResultsReadyCheck();
