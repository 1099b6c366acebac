#include "logimport/addition_run.h"

#include <algorithm>
#include <cmath>

#include "core/dates.h"
#include "core/delimited_lists.h"
#include "core/ini_store.h"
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
#include "platform/dao/errors.h"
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
bool stoppedReadFinished(dao::Database& db) {
    const long long waiting = STTA_LinesWithoutVisit(db);
    if (waiting == 0) return true;
    return core::ui().msgBox(
               "Read log file stopped. The lines read before the stop are stored, but " +
                   historyCount(double(waiting)) +
                   " stored log lines have no visit yet, and the reports leave them out." + gCRCR +
                   "Yes builds their visits now. No leaves them out of the reports until you build them: File > "
                   "Add new raw log data and File > List raw log data added offer to do so." +
                   gCRCR + "Build their visits now?",
               "&Yes|&No", "", "Read Log File Stopped") == 1;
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

// Why the checks refused the file, as its problem says it ("Log file does not exist.").
std::string skipReason(const ReadRec& rec, const std::string& path) {
    constexpr std::string_view kSkipped = " File Skipped.";
    long start = -1;
    const long i = LLIST_StrArrFind(rec.ProblemFiles, path, start, false);
    if (i < 0 || !rec.ProblemTexts.inBounds(i) || rec.ProblemTexts[i].empty()) return {};
    core::StrArray texts;
    CHUNKS_Split(rec.ProblemTexts[i], texts, 1);
    for (long k = texts.ubound(); k >= 1; --k)
        if (texts[k].ends_with(kSkipped)) return texts[k].substr(0, texts[k].size() - kSkipped.size());
    return {};
}

std::string listed(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + path;
    return text;
}

// The files of the run not added, and why, for its record: "" when there are none.
std::string notAddedNote(const ReadRec& rec, const ImportRun& run) {
    std::string text;
    if (!run.Skipped.empty()) {
        text += " Not added, refused by their checks:";
        for (const std::string& path : run.Skipped) {
            const std::string why = skipReason(rec, path);
            text += " " + path + (why.empty() ? "" : " (" + why + ")") + ";";
        }
        text.back() = '.';
    }
    if (!run.Declined.empty())
        text += " Not added, declined (their dates overlap the stored data): " + listed(run.Declined) + ".";
    if (!run.NotRead.empty()) text += " Not read: " + listed(run.NotRead) + ".";
    return text;
}

// Where and why the run stopped.
std::string stopNote(bool read, const ImportRun& run) {
    if (run.StoreRefused) return "Stopped " + *run.StoreRefused + ".";
    if (const auto& stop = run.StoppedAt)
        return "Stopped by the user " +
               (stop->line > 0 ? "at line " + historyCount(double(stop->line)) + " of " + stop->file
                               : "before the first line of " + stop->file) +
               ".";
    if (!run.EndedEarly.empty())
        return "Stopped: " + listed(run.EndedEarly) +
               " ended under the read (cut short, truncated or gone): the rest of it was not read.";
    if (read) return "Stopped: the list of files was cancelled.";
    return "Stopped: the read failed.";
}

// What the site holds of the addition, for the record of one that stopped or added
// nothing.
std::string storedNote(const AdditionChange& held) {
    return held.LinesStored > 0 ? " Lines stored: " + historyCount(double(held.LinesStored)) + "."
                                : " Nothing of it was stored.";
}

// The additions before the run's that were not closed (one refused in this dialog, one
// cut off) are closed first: each is recorded once, before the run's own records. A site
// that refuses it now is met again by the read, which tells it.
void earlierAdditionsClose(dao::Database& db, const ImportRun& run) {
    try {
        cutOffAdditionsClose(db, run);
    } catch (const sys::RtError& e) {
        if (e.source() != dao::kErrorSource) throw;
    }
}

}  // namespace

AdditionEnd additionEnd(Closer closer, bool read, bool visitsCut, const ReadRec& rec, const ImportRun& run,
                        const AdditionChange& held) {
    const std::string stored = storedNote(held);
    switch (closer) {
        case Closer::CutOff:
            return {"Add Log Data Cut Off", kHistoryCutOff,
                    "** End ADD ** Cut off: its run ended without this record (the program ended, or the history "
                    "could not be written then)." +
                        (held.LinesStored > 0 ? " What it stored is kept." + stored : stored)};
        case Closer::Upgrade:
            return {"", kHistoryUpToDate,
                    visitsCut ? "** Site brought up to date. The visits of some lines are not built yet. **"
                              : "** Site brought up to date. Visits built again by this version's rule. **"};
        case Closer::Finish:
            return {"", visitsCut ? kHistoryPartFinished : kHistoryFinished,
                    "** End Incomplete Reads. Create visits data. **"};
        case Closer::Run: break;
    }
    const std::string notAdded = notAddedNote(rec, run);
    if (run.NoUsableFormat)
        return {"Log Data Not Added", kHistoryNotAdded,
                "** End ADD ** Nothing read: no log format could be used to read the files." + stored};
    // A cancelled list of files stops it too, and so does a file cut short under the read.
    if (run.StoreRefused || !read || !run.NotRead.empty() || !run.EndedEarly.empty())
        return {"Read Log Data Stopped", kHistoryStopped, "** End ADD ** " + stopNote(read, run) + notAdded + stored};
    if (run.File.LinesRead == 0 && (!run.Declined.empty() || !run.Skipped.empty()))
        return {"Log Data Not Added", kHistoryNotAdded, "** End ADD **" + notAdded + stored};
    if (visitsCut)
        return {"Read Log Data Part Done", kHistoryPartDone,
                "** End ADD ** Totals. All Files. The visit building was stopped: the visits of some lines are not "
                "built yet." + notAdded};
    return {"Read Log Data Complete", kHistoryDone, "** End ADD ** Totals. All Files." + notAdded};
}

AdditionEnd additionEnd(dao::Database& db, bool read, bool visitsCut, const ReadRec& rec, const ImportRun& run) {
    return additionEnd(Closer::Run, read, visitsCut, rec, run, run.additionTally().held(db));
}

MainPassResult additionMainPass(dao::Database& db, const std::string& fileSpec, const std::string& title,
                                const std::string& preprocessingTime, ReadRec& rec, ImportRun& run) {
    MainPassResult out;
    // A full disk refuses the run's settings writes one after another: one box says so.
    const IniRefusalsToldOnce settingsRefusals;
    earlierAdditionsClose(db, run);
    const double start = run.busyClock();
    out.read = RawLog_AddData_ReadLogFiles_OK(db, fileSpec, title, "Add. Step 1/3: ", out.dated, rec, run);
    bool partial = false;
    // A refused write was told with what to do: building visits would meet it again.
    const bool build = out.read || (!run.StoreRefused && stoppedReadFinished(db));
    if (build) out.visits = LogLnRaw_Add(db, rec, run, partial);
    run.VisitsLeft = (partial || !build) && linesWait(db);
    out.mainTime = TXT_DurationText(start, run.busyClock());
    out.engineDays = run.additionTally().held(db).engineDays();
    // The completion speaks of the whole run, not of the file read last; the reader
    // counts a stopped file's stored lines in the run's totals.
    runTotalsToFileCounters(run);
    out.end = additionEnd(db, out.read, partial, rec, run);
    additionRunClose(db, fileSpec, out.mainTime, preprocessingTime, rec, run, out.end, out.visits);
    return out;
}

void additionRunClose(dao::Database& db, const std::string& fileSpec, const std::string& mainTime,
                      const std::string& preprocessingTime, ReadRec& rec, ImportRun& run, AdditionEnd& end,
                      long visits) {
    if (additionClose(db, fileSpec, mainTime, rec, run, preprocessingTime, end.action, end.note,
                      {.counters = true, .options = true, .filters = true, .problems = true}, "",
                      historyCount(visits)))
        return;
    // The box says what the history will say: the next start's record, where the site
    // holds some of the addition or the history its start; else no record comes.
    const long id = run.additionTally().id();
    const AdditionChange held = run.additionTally().held(db);
    const bool started = id != 0 && historyRunFiles().contains(id);
    if (held.empty() && !started) {
        end.caption += ", Not Recorded";
        end.recordNote = "The history of additions could not take this addition's records, and the site holds "
                         "nothing of it: the history will have no record of it.";
        return;
    }
    const AdditionEnd later = additionEnd(Closer::CutOff, true, false, rec, run, held);
    end.caption += ", Recorded As Cut Off";
    end.recordNote = "The history of additions could not take this addition's record: the next start records it "
                     "as \"" + later.action + "\", with what the site holds of it.";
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
    if (!run.Skipped.empty())
        text += gCR + "Log files skipped: " + historyCount(double(run.Skipped.size())) +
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

