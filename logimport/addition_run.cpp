#include "logimport/addition_run.h"

#include <cmath>

#include "core/dates.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "logimport/addition_closing.h"
#include "logimport/addition_history.h"
#include "logimport/filter_store.h"
#include "logimport/import_run.h"
#include "logimport/logline_store.h"
#include "logimport/raw_log_reader.h"
#include "logimport/visit_building.h"
#include "platform/sys/rt_error.h"
#include "shell/store_refusal.h"

namespace logimport {

bool siteTakesData(dao::Database& db) {
    const std::string found = db.damage();
    if (found.empty()) return true;
    core::ui().msgBox("Log data cannot be added: the site database is damaged." + gCRCR + "Database: " + db.path() +
                          gCR + "Fault found: " + found + gCRCR +
                          "Nothing was read. Put back a copy of the database file from a backup (with the program "
                          "ended), or make a new site and add the log files to it.",
                      "0", "", "Add Log Data");
    return false;
}

double nowToMinute() {
    const double now = core::vbNow();
    return static_cast<double>(static_cast<long>(now)) + std::floor((now - static_cast<long>(now)) * 1440) / 1440;
}

bool robotFindingRead(dao::Database& db, const std::string& fileSpec, ReadRec& rec, bool& dated) {
    ImportRun run;
    const TestReadScope testRead(fileSpec, rec.Test, true, false, -1);
    run.ErrStatusInTest = true;
    STTA_NotFoundListReset(rec);
    STTA_BotFindFltrLoad(rec);
    dated = false;
    return RawLog_AddData_ReadLogFiles_OK(db, fileSpec, "Preprocessing - Check for new robots.", "Preprocessing. ",
                                          dated, rec, run);
}

namespace {

// After a stopped read, whether to build the visits of the stored lines that wait for
// them: the read builds visits on the way, so most often none wait and the clean-up
// runs without a question.
bool stoppedReadFinished(dao::Database& db, const ImportRun& run) {
    const long long waiting = STTA_LinesWithoutVisit(db);
    if (waiting == 0) return true;
    return askedIn(run, [&] {
        return core::ui().msgBox(
            "Read log file stopped. The lines read before the stop are stored, but " + historyCount(double(waiting)) +
                " stored log lines have no visit yet, and the reports leave them out." + gCRCR +
                "Yes builds their visits now. No leaves them out of the reports until you build them: File > Add "
                "new raw log data and File > List raw log data added offer to do so." +
                gCRCR + "Build their visits now?",
            "&Yes|&No", "", "Read Log File Stopped");
    }) == 1;
}

// Whether stored lines wait for their visits; a database that cannot answer (a lock)
// may hold some.
bool linesWait(dao::Database& db) {
    try {
        return STTA_VisitsDue(db);
    } catch (const sys::RtError&) {
        return true;
    }
}

// The paths of a completion, one a line, the first ten; the rest counted.
std::string pathLines(const std::vector<std::string>& paths) {
    constexpr size_t kShown = 10;
    std::string text;
    for (size_t i = 0; i < paths.size() && i < kShown; ++i) text += gCR + "    " + paths[i];
    if (paths.size() > kShown) text += gCR + "    and " + historyCount(double(paths.size() - kShown)) + " more.";
    return text;
}

// What the run did not read, and why; "" when it read every file it was given.
std::string notReadText(const ImportRun& run) {
    std::string text;
    if (const auto& stop = run.StoppedAt)
        text += "The read was stopped " +
                (stop->line > 0 ? "at line " + historyCount(double(stop->line)) + " of " + stop->file +
                                      ": the rest of that file was not read."
                                : "before the first line of " + stop->file + ".") +
                gCR;
    if (!run.NotRead.empty()) text += "Not read:" + pathLines(run.NotRead) + gCR;
    if (!run.Declined.empty())
        text += "Not added: you answered No to adding these log files, whose dates overlap the stored data:" +
                pathLines(run.Declined) + gCR;
    return text.empty() ? text : text + gCR;
}

}  // namespace

std::string completionCaption(bool read, const ImportRun& run) {
    // A cancelled list of files ends it too, and so does a file cut short under the read.
    if (!read || !run.NotRead.empty() || !run.EndedEarly.empty()) return "Read Log Data Stopped";
    // Nothing read: every file was declined or refused by its checks (missing, empty ...).
    if (run.File.LinesRead == 0 && (!run.Declined.empty() || run.FilesSkipped > 0)) return "Log Data Not Added";
    return "Read Log Data Complete";
}

MainPassResult additionMainPass(dao::Database& db, const std::string& fileSpec, const std::string& title,
                                const std::string& preprocessingTime, ReadRec& rec, ImportRun& run) {
    MainPassResult out;
    const double start = run.busyClock();
    out.read = RawLog_AddData_ReadLogFiles_OK(db, fileSpec, title, "Add. Step 1/3: ", out.dated, rec, run);
    bool partial = false;
    // A refused write was told with what to do: building visits would meet it again.
    const bool build = out.read || (!run.StoreRefused && stoppedReadFinished(db, run));
    if (build) out.visits = LogLnRaw_Add(db, rec, run, partial);
    run.VisitsLeft = (partial || !build) && linesWait(db);
    out.mainTime = TXT_DurationText(start, run.busyClock());
    out.engineDays = run.additionTally().stored().engineDays();
    // The completion speaks of the whole run, not of the file read last; the reader
    // counts a stopped file's stored lines in the run's totals.
    runTotalsToFileCounters(run);
    // A stopped or refused read records what it stored, as one that ran through does.
    additionClose(db, fileSpec, out.mainTime, rec, run, preprocessingTime,
                  !out.read ? kHistoryStopped : partial ? kHistoryPartDone : kHistoryDone,
                  out.read ? "** End ADD ** Totals. All Files." : "** End ADD ** Stopped. Lines stored.",
                  {.counters = true, .options = true, .filters = true, .problems = true}, "",
                  historyCount(out.visits));
    return out;
}

// The totals of all files of the run, for the closing record and the completion text.
void runTotalsToFileCounters(ImportRun& run) { run.File = run.Run; }

}  // namespace logimport

bool STTA_ResultsReadyCheck() { return true; }

std::string STTA_AddCompletionText(const std::string& fileSpec, const std::string& mainTime, const ReadRec& rec,
                                   const logimport::ImportRun& run, const std::string& preprocessingTime,
                                   const std::string& statusText) {
    using logimport::historyCount;
    std::string skippedText, detail;
    double skipped = 0;
    STTA_SkipStatsText(skippedText, detail, rec, run, true, skipped);
    if (run.File.LinesRead == 0) skippedText.clear();  // "None skipped" of no line read hides a file not read
    const double added = run.File.LinesAccepted;
    std::string text = logimport::notReadText(run) +
        "Total log lines read: " + historyCount(double(run.File.LinesRead)) + " in " + mainTime + ".";
    if (!preprocessingTime.empty()) text += " [Preprocessing: " + preprocessingTime + "]";
    // A file skipped has no line among those read: the count alone would hide it.
    if (run.FilesSkipped > 0)
        text += gCR + "Log files skipped: " + historyCount(double(run.FilesSkipped)) +
                " (not read; \"List Problem Files for last read\" says why).";
    const std::string visitsLeft =
        run.VisitsLeft ? gCR + "The visits of some of these lines are not built yet: reports leave those lines out "
                               "until the addition is finished (the next start, or the next addition, offers to "
                               "finish it)."
                       : "";
    text += gCR + (statusText.empty() ? "Added: " + historyCount(added) + visitsLeft : statusText) +
            (skippedText.empty() ? "" : gCRCR + skippedText) + gCRCR;
    if (!detail.empty()) text += detail + gCRCR;
    text += STTA_FltrChoiceText(fileSpec, rec) + gCRCR;
    // A run that added nothing has no dates (never the zero date, 30 Dec 1899).
    if (added > 0 && run.File.FirstStamp != 0)
        text += "Data from " + core::vbFormat(core::DateTime{run.File.FirstStamp}, "dd mmm yyyy") + " to " +
                core::vbFormat(core::DateTime{run.File.LastStamp}, "dd mmm yyyy") + gCR;
    text += "Total bandwidth for all lines read: " + core::vbFormat(static_cast<double>(run.File.BytesMatched) / 1024 / 1024, "#,##0.0") +
            " Meg.";
    if (run.File.Unmatched > 0)
        text += gCR + "Lines that did not match the log format (skipped): " + historyCount(double(run.File.Unmatched)) +
                ".";
    if (run.File.ErrorStatus > 0)
        text += gCR + "Lines with an HTTP error status, 4xx or 5xx (skipped): " +
                historyCount(double(run.File.ErrorStatus)) + ".";
    if (run.File.Overlong > 0)
        text += gCR + "Lines longer than " + historyCount(double(kReadBlockLimit)) + " bytes (skipped): " +
                historyCount(double(run.File.Overlong)) + ".";
    if (run.File.Empty > 0)
        text += gCR + "Empty lines and comment lines (skipped): " + historyCount(double(run.File.Empty)) + ".";
    for (const std::string& note : rec.FormatNotes) text += gCRCR + note;
    return text;
}

