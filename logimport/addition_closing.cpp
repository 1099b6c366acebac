#include "logimport/addition_closing.h"

#include <vector>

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
    // A rebuild may give lines once past a limit their visit again.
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
        // A site that refuses the mark now gets it at the next start, which finds the record.
        if (e.source() != dao::kErrorSource) throw;
    }
}

// The first record of the run that the history's last records belong to, when that run
// wrote no closing record; nullptr when every run was closed.
const HistoryRecord* unclosedRunStart(const std::vector<HistoryRecord>& records, size_t& lastClosing) {
    size_t tail = records.size();
    while (tail > 0 && !historyClosingRecord(records[tail - 1].Action)) --tail;
    lastClosing = tail;  // one past it; 0 when there is none
    for (size_t i = tail; i < records.size(); ++i)
        if (records[i].Action == kHistoryStartAdd || records[i].Action.starts_with(kHistoryStartRead))
            return &records[i];
    return nullptr;
}

}  // namespace

void additionClose(dao::Database& db, const std::string& fileSpec, const std::string& mainTime, ReadRec& rec,
                   ImportRun& run, const std::string& preprocessingTime, const std::string& action,
                   const std::string& secondText, AddDataLogParts parts, const std::string& firstDate,
                   const std::string& visitsCount) {
    const AdditionTally& tally = run.additionTally();
    if (parts.problems) robotLinesTell(rec, run, tally.stored().RobotLines);
    parts.change = &tally.stored();
    parts.additionID = tally.id();
    const bool recorded = STTA_AddDataLogWrite(fileSpec, mainTime, rec, run, preprocessingTime, action, secondText,
                                               parts, firstDate, "", visitsCount);
    if (recorded && tally.id() != 0 && !run.StoreRefused) closedMark(db, tally.id());
}

void cutOffAdditionsClose(dao::Database& db) {
    const std::vector<long> unclosed = additionsUnclosed(db);
    const auto records = historyRecords();
    size_t lastClosing = 0;
    const HistoryRecord* started = unclosedRunStart(records, lastClosing);
    if (unclosed.empty() && !started) return;
    const std::string spec = started ? started->FileSpec : "**";
    const long recorded = lastClosing > 0 ? STTA_AddDataAdditionRead(records[lastClosing - 1].SummaryFile) : 0;
    ReadRec rec;
    ImportRun run;
    for (const long id : unclosed) {
        if (id != recorded) {
            const AdditionChange change = additionChangeRead(db, id);
            robotLinesTell(rec, run, change.RobotLines);
            // Not closed when the history refuses it again: the next start tries again.
            if (!STTA_AddDataLogWrite(spec, "", rec, run, "", kHistoryCutOff,
                                      "** End ADD ** Cut off: its run ended without this record (the program "
                                      "ended, or the history could not be written then). What it stored is kept.",
                                      {.change = &change, .additionID = id, .problems = true}, "", "", ""))
                continue;
        }
        closedMark(db, id);
    }
    if (!unclosed.empty()) return;
    const AdditionChange nothing;
    STTA_AddDataLogWrite(spec, "", rec, run, "", kHistoryCutOff,
                         "** End ADD ** Cut off: its run ended without this record. Nothing of it was stored.",
                         {.change = &nothing}, "", "", "");
    // Its run may have been told already (a full disk refused its writes and its record).
    core::ui().msgBox("An addition of log data was cut off before anything of it was stored (the program ended, "
                      "or the history of additions could not be written as it ended): the site holds nothing of "
                      "it." + gCRCR + "Log file: " + spec + gCRCR + "Add the file again to add its lines.",
                      "0", "", "Add Log Data Cut Off");
}

}  // namespace logimport
