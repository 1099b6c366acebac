#include "logimport/addition_closing.h"

#include "core/text.h"
#include "core/user_interface.h"
#include "logimport/addition_run.h"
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

// The runs the history's last records began that wrote no closing record (killed, or
// their records refused), each by its first record, in order. A run of several files
// begins with its start record and holds the starts of its files; a run of one file
// begins with its file's start. (A run of one file after a run of several, both
// unclosed, counts as a file of the first.)
std::vector<const HistoryRecord*> unclosedRunStarts(const std::vector<HistoryRecord>& records) {
    size_t tail = records.size();
    while (tail > 0 && !historyClosingRecord(records[tail - 1].Action)) --tail;
    std::vector<const HistoryRecord*> starts;
    bool ofSeveral = false;
    for (size_t i = tail; i < records.size(); ++i) {
        const std::string& action = records[i].Action;
        const bool several = action == kHistoryStartAdd;
        if (several || (!ofSeveral && action.starts_with(kHistoryStartRead))) {
            starts.push_back(&records[i]);
            ofSeveral = several;
        }
    }
    return starts;
}

}  // namespace

bool historyHoldsClosing(const std::vector<HistoryRecord>& records, long id) {
    // The latest first: a record is most often looked for soon after it was written.
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        if (historyAdditionOf(*r) == id) return true;
    return false;
}

bool additionClose(dao::Database& db, const std::string& fileSpec, const std::string& mainTime, ReadRec& rec,
                   ImportRun& run, const std::string& preprocessingTime, const std::string& action,
                   const std::string& secondText, AddDataLogParts parts, const std::string& firstDate,
                   const std::string& visitsCount) {
    const AdditionTally& tally = run.additionTally();
    const long id = tally.id();
    if (id == 0 || !historyHoldsAddition(id)) {
        if (parts.problems) robotLinesTell(rec, run, tally.stored().RobotLines);
        parts.change = &tally.stored();
        parts.additionID = id;
        if (!STTA_AddDataLogWrite(fileSpec, mainTime, rec, run, preprocessingTime, action, secondText, parts,
                                  firstDate, "", visitsCount))
            return false;
        // Closed only once the whole record reads back: the next closer writes it else.
        if (id != 0 && !historyHoldsAddition(id)) return false;
    }
    if (id != 0 && !run.StoreRefused) closedMark(db, id);
    return true;
}

void cutOffAdditionsClose(dao::Database& db, const ImportRun& run) {
    const std::vector<long> unclosed = additionsUnclosed(db);
    const auto records = historyRecords();
    const std::vector<const HistoryRecord*> starts = unclosedRunStarts(records);
    std::vector<long> unrecorded;
    for (const long id : unclosed)
        if (historyHoldsClosing(records, id))
            closedMark(db, id);
        else
            unrecorded.push_back(id);
    // Each run gets one record. The history cannot say which of its runs stored
    // something: the additions go to the last runs, in order, the earlier runs
    // (refused at their first write) having stored nothing.
    const size_t nothingStored = starts.size() > unrecorded.size() ? starts.size() - unrecorded.size() : 0;
    const auto specOf = [&](size_t run) { return run < starts.size() ? starts[run]->FileSpec : std::string("**"); };
    std::vector<std::string> toldEmpty;
    const ReadRec none;
    for (size_t i = 0; i < nothingStored; ++i) {
        const AdditionChange nothing;
        const AdditionEnd end = additionEnd(Closer::CutOff, false, false, none, run, nothing);
        if (STTA_AddDataLogWrite(specOf(i), "", none, run, "", end.action, end.note, {.change = &nothing}, "", "",
                                 ""))
            toldEmpty.push_back(specOf(i));
    }
    for (size_t k = 0; k < unrecorded.size(); ++k) {
        const long id = unrecorded[k];
        ReadRec rec;  // its own problems only
        const AdditionChange held = additionChangeRead(db, id);
        robotLinesTell(rec, run, held.RobotLines);
        const AdditionEnd end = additionEnd(Closer::CutOff, false, false, rec, run, held);
        // Not closed when the history refuses it again: the next closer tries again.
        if (STTA_AddDataLogWrite(specOf(nothingStored + k), "", rec, run, "", end.action, end.note,
                                 {.change = &held, .additionID = id, .problems = true}, "", "", "") &&
            historyHoldsAddition(id))
            closedMark(db, id);
    }
    if (toldEmpty.empty()) return;
    std::string files;
    for (const std::string& spec : toldEmpty) files += gCR + spec;
    // Its run may have been told already (a full disk refused its writes and its record).
    const bool one = toldEmpty.size() == 1;
    core::ui().msgBox(std::string(one ? "An addition of log data was cut off before anything of it was stored"
                                      : "Additions of log data were cut off before anything of them was stored") +
                          " (the program ended, or the history of additions could not be written as it ended): "
                          "the site holds nothing of " + (one ? "it." : "them.") + gCRCR +
                          (one ? "Log file:" : "Log files:") + files + gCRCR + "Add the file again to add its lines.",
                      "0", "", "Add Log Data Cut Off");
}

}  // namespace logimport
