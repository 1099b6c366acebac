#include "logimport/addition_closing.h"

#include "core/text.h"
#include "core/user_interface.h"
#include "logimport/addition_tally.h"
#include "logimport/import_run.h"
#include "logimport/line_processing.h"
#include "platform/dao/errors.h"
#include "platform/sys/rt_error.h"

namespace logimport {

namespace {

// Among the problems of the closing record: the lines past a visit's limit the
// addition changed (a rebuild may give such lines their visit again).
void robotLinesTell(ReadRec& rec, const ImportRun& run, long long lines) {
    if (lines != 0)
        STTA_ProblemAdd(rec, run,
                        lines > 0 ? "Probable Bot. Total log lines ignored: " + std::to_string(lines)
                                  : "Lines no longer taken for a robot's (their visits, rebuilt, are within the limit): " +
                                        std::to_string(-lines));
}

void closedMark(dao::Database& db, long id) {
    try {
        additionClosedMark(db, id);
    } catch (const sys::RtError& e) {
        // A site that refuses the mark gets it from the next closer, which finds the record.
        if (e.source() != dao::kErrorSource) throw;
    }
}

// The first record of the run that the history's last records belong to, when that run
// wrote no closing record; nullptr when every run was closed.
const HistoryRecord* unclosedRunStart(const std::vector<HistoryRecord>& records) {
    size_t tail = records.size();
    while (tail > 0 && !historyClosingRecord(records[tail - 1].Action)) --tail;
    for (size_t i = tail; i < records.size(); ++i)
        if (records[i].Action == kHistoryStartAdd || records[i].Action.starts_with(kHistoryStartRead))
            return &records[i];
    return nullptr;
}

std::string storedText(const AdditionChange& change) {
    return change.LinesStored > 0 ? "Lines stored: " + historyCount(double(change.LinesStored)) + "."
                                  : "Nothing of it was stored.";
}

}  // namespace

bool historyHoldsClosing(const std::vector<HistoryRecord>& records, long id) {
    // The latest first: a record is most often looked for soon after it was written.
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        if (historyClosingRecord(r->Action) && !r->SummaryFile.empty() &&
            STTA_AddDataAdditionRead(r->SummaryFile) == id)
            return true;
    return false;
}

void additionClose(dao::Database& db, const std::string& fileSpec, const std::string& mainTime, ReadRec& rec,
                   ImportRun& run, const std::string& preprocessingTime, const std::string& action,
                   const std::string& secondText, AddDataLogParts parts, const std::string& firstDate,
                   const std::string& visitsCount) {
    const AdditionTally& tally = run.additionTally();
    const long id = tally.id();
    if (id == 0 || !historyHoldsClosing(historyRecords(), id)) {
        if (parts.problems) robotLinesTell(rec, run, tally.stored().RobotLines);
        parts.change = &tally.stored();
        parts.additionID = id;
        if (!STTA_AddDataLogWrite(fileSpec, mainTime, rec, run, preprocessingTime, action, secondText, parts,
                                  firstDate, "", visitsCount))
            return;
    }
    if (id != 0 && !run.StoreRefused) closedMark(db, id);
}

void cutOffAdditionsClose(dao::Database& db, const ImportRun& run) {
    const std::vector<long> unclosed = additionsUnclosed(db);
    const auto records = historyRecords();
    const HistoryRecord* started = unclosedRunStart(records);
    if (unclosed.empty() && !started) return;
    const std::string spec = started ? started->FileSpec : "**";
    // Whether an addition cut off stands for the run the history's last records began.
    bool cutOffStored = false;
    for (const long id : unclosed) {
        if (!historyHoldsClosing(records, id)) {
            cutOffStored = true;
            ReadRec rec;  // its own problems only
            const AdditionChange change = additionChangeRead(db, id);
            robotLinesTell(rec, run, change.RobotLines);
            // Not closed when the history refuses it again: the next closer tries again.
            if (!STTA_AddDataLogWrite(spec, "", rec, run, "", kHistoryCutOff,
                                      "** End ADD ** Cut off: its run ended without this record (the program "
                                      "ended, or the history could not be written then). What it stored is kept. " +
                                          storedText(change),
                                      {.change = &change, .additionID = id, .problems = true}, "", "", ""))
                continue;
        }
        closedMark(db, id);
    }
    if (cutOffStored || !started) return;
    const AdditionChange nothing;
    ReadRec rec;
    STTA_AddDataLogWrite(spec, "", rec, run, "", kHistoryCutOff,
                         "** End ADD ** Cut off: its run ended without this record. " + storedText(nothing),
                         {.change = &nothing}, "", "", "");
    // Its run may have been told already (a full disk refused its writes and its record).
    core::ui().msgBox("An addition of log data was cut off before anything of it was stored (the program ended, "
                      "or the history of additions could not be written as it ended): the site holds nothing of "
                      "it." + gCRCR + "Log file: " + spec + gCRCR + "Add the file again to add its lines.",
                      "0", "", "Add Log Data Cut Off");
}

}  // namespace logimport
