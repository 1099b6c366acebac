#include "logimport/addition_closing.h"

#include <set>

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

std::set<long> additionsHeld(dao::Database& db) {
    std::set<long> ids;
    db.forEachRow("SELECT AdditionID FROM addition", {},
                  [&](const dao::Statement& s) { ids.insert(static_cast<long>(s.columnInt(0))); });
    return ids;
}

// The "Cut Off" record of addition `id`, from what the site holds of it; its files as
// its run's start record names them, or said to be unknown. True when it is written.
bool cutOffRecordWrite(dao::Database& db, const ImportRun& run, long id, const std::string* files) {
    ReadRec rec;  // its own problems only
    const AdditionChange held = additionChangeRead(db, id);
    robotLinesTell(rec, run, held.RobotLines);
    const AdditionEnd end = additionEnd(Closer::CutOff, false, false, rec, run, held);
    const std::string note =
        files ? end.note
              : end.note + " Its log files are not known: the history could not take its run's start record.";
    return STTA_AddDataLogWrite(files ? *files : std::string(), "", rec, run, "", end.action, note,
                                {.change = &held, .additionID = id, .problems = true}, "", "", "");
}

}  // namespace

bool additionClose(dao::Database& db, const std::string& fileSpec, const std::string& mainTime, ReadRec& rec,
                   ImportRun& run, const std::string& preprocessingTime, const std::string& action,
                   const std::string& secondText, AddDataLogParts parts, const std::string& firstDate,
                   const std::string& visitsCount) {
    const AdditionTally& tally = run.additionTally();
    const long id = tally.id();
    if (id == 0 || !historyHoldsAddition(id)) {
        const AdditionChange held = tally.held(db);
        if (parts.problems) robotLinesTell(rec, run, held.RobotLines);
        parts.change = &held;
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
    const std::set<long> recorded = historyAdditionsClosed();
    const auto starts = historyRunFiles();
    // Each run without its closing record gets one, matched by its number: what the site
    // holds of its addition, or, where the site holds nothing of it, that nothing was.
    std::set<long> due;
    for (const long id : unclosed)
        if (recorded.contains(id))
            closedMark(db, id);
        else
            due.insert(id);
    const std::set<long> held = additionsHeld(db);
    for (const auto& [id, start] : starts)
        if (!recorded.contains(id) && !held.contains(id)) due.insert(id);
    std::vector<std::string> toldEmpty;
    for (const long id : due) {
        const auto start = starts.find(id);
        const std::string* files = start == starts.end() ? nullptr : &start->second;
        // Not closed when the history refuses it again: the next closer tries again.
        if (!cutOffRecordWrite(db, run, id, files)) continue;
        if (!held.contains(id))
            toldEmpty.push_back(*files);
        else if (historyHoldsAddition(id))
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
