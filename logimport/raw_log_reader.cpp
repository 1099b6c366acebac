#include "logimport/raw_log_reader.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/delimited_lists.h"
#include "core/error_handler.h"
#include "core/file_names.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "logimport/addition_history.h"
#include "logimport/import_run.h"
#include "logimport/line_processing.h"
#include "logimport/log_file_checks.h"
#include "logimport/logline_store.h"
#include "logimport/page_table.h"
#include "logimport/queued_database.h"
#include "logimport/read_session.h"
#include "logimport/visit_building.h"
#include "logimport/visit_stream.h"
#include "platform/dao/errors.h"
#include "platform/sys/rt_error.h"
#include "shell/store_refusal.h"

namespace {

// Lines read between two commits. A commit is dear: the next batch must journal every
// index page it touches again, so batches are large; a Stop or an error commits what
// was stored before it all the same.
constexpr long kLinesPerCommit = 2000000;
// The page cache of the site's connection while a read writes to it, in KiB.
constexpr int kReadCacheKiB = 2048;

void addToRunTotals(logimport::ImportRun& run) {
    ReadCounters& f = run.File;
    ReadCounters& r = run.Run;
    r.LinesRead += f.LinesRead;
    r.BytesMatched = core::heldSum(r.BytesMatched, f.BytesMatched);
    r.LinesAccepted += f.LinesAccepted;
    r.BytesAccepted = core::heldSum(r.BytesAccepted, f.BytesAccepted);
    r.Duplicates += f.Duplicates;
    r.Unmatched += f.Unmatched;
    r.ErrorStatus += f.ErrorStatus;
    r.Overlong += f.Overlong;
    r.Empty += f.Empty;
    r.MainHits += f.MainHits;
    r.RobotHits += f.RobotHits;
    r.CompHits += f.CompHits;
    // A file that stored nothing has no stamps; it must not reset the run's start.
    if (f.FirstStamp != 0 && (r.FirstStamp == 0 || f.FirstStamp < r.FirstStamp)) r.FirstStamp = f.FirstStamp;
    if (f.LastStamp > r.LastStamp) r.LastStamp = f.LastStamp;
}

void noteOnce(ReadRec& rec, const std::string& note) {
    if (std::find(rec.FormatNotes.begin(), rec.FormatNotes.end(), note) == rec.FormatNotes.end())
        rec.FormatNotes.push_back(note);
}

void resetFileCounters(logimport::ImportRun& run) { run.File = ReadCounters{}; }

struct RunState {
    logimport::QueuedDatabase& site;  // the connection, waiting for what the visits write
    logimport::ImportRun& importRun;
    ReadRec& rec;
    const std::string& captionText;
    const std::string& progressTitle;
    bool& anyUsable;
    VisitStream* visits = nullptr;
    bool fileRecorded = false;  // a "Start Read File" record holds the run's start time
    ReadCounters fileCommitted{};  // the file's counters as its last commit left them
    // A run of several files (or a wildcard) opens its history with a "** Start ADD **"
    // record on its first file: the list it was given, until that is written.
    std::optional<std::string> startAddPending{};
    bool result = true;
    bool stopped = false;        // the user stopped the read of a file
    bool listCancelled = false;  // the user declined a wildcard's list of files
};

// A write failed (a full disk): its transaction goes back to the last commit, and
// nothing the read still holds may be written after it, or visits would be stored
// without the lines they lost. Adding the file again then takes it on from there, and
// the file's counts are those of what is stored.
void undoFailedWrite(RunState& run, logimport::QueuedTransaction& tx) {
    if (run.visits) run.visits->abandon();
    tx.rollback();
    run.importRun.File = run.fileCommitted;
    // Pages added since the last commit are gone, and their PageIDs free to be given again.
    PageTable.clear();
    run.importRun.requestPages().clear();
}

// Whether the file is to be read: it passed its checks (a problem is reported), has
// its "Start Read File" record and, where its first and last lines overlap stored
// data, the user agreed. Its duplicate check starts afresh.
bool fileChecked(RunState& run, const std::string& path, const LogFmtCompiled& formats) {
    ReadRec& rec = run.rec;
    logimport::ImportRun& importRun = run.importRun;
    if (run.startAddPending) {
        STTA_AddDataLogWrite(*run.startAddPending, core::vbFormat(core::DateTime{core::vbNow()}, "yyyy-mm-dd hh:nn.ss"),
                             rec, importRun, "", kHistoryStartAdd, "START ADD", {}, "..", "..", "");
        run.startAddPending.reset();
    }
    importRun.CurrentFile = path;
    if (const std::string why = logimport::unreadableLogPath(path); !why.empty()) {
        STTA_ProblemAdd(rec, importRun, why + " File Skipped.");
        logimport::skipNotice(rec, why + gCRCR + "Filename:" + gCR + path);
        importRun.Skipped.push_back(path);
        return false;
    }
    bool usable = false;
    // The run's first file record says when the run started; later ones "..".
    const std::string startText =
        run.fileRecorded ? ".." : core::vbFormat(core::DateTime{core::vbNow()}, "yyyy-mm-dd hh:nn.ss");
    {
        auto db = run.site.use();
        importRun.DupCheck = STTA_LogFileOverlapCheck(*db, path, formats, rec, importRun, usable, startText);
    }
    importRun.storedMatches().restart(importRun.LastLogLnID);
    if (usable) run.anyUsable = run.fileRecorded = true;
    else importRun.Skipped.push_back(path);
    if (!usable) return false;
    if (!importRun.DupCheck || rec.Test.Active || logimport::overlapAccepted(rec, importRun, path, run.captionText)) return true;
    importRun.Declined.push_back(path);
    return false;
}

// How the read of a file's lines ended: read to its end, stopped by the user, or
// cut short because the file went away or shrank (`error` says which).
struct LinesRead {
    bool complete = false;
    std::string error;
    std::string copy;  // of a file cut in place: the copy beside it that holds the rest
};

// Every line of the file through the per-line processing, in transactions committed
// in batches and on every way out but a failed write, which goes back to the last
// commit.
LinesRead readLines(RunState& run, const std::string& path, LineReadContext& ctx, const std::string& counterText) {
    ReadRec& rec = run.rec;
    logimport::ImportRun& importRun = run.importRun;
    std::string status;
    // What a commit keeps is every line read so far, never some visits' lines ahead of
    // others': after a crash, adding the file again finds a part of the file stored.
    // The mark that visits are due follows a commit: a kill before it leaves no mark.
    run.fileCommitted = importRun.File;
    logimport::AdditionTally& tally = importRun.additionTally();
    // A read that stores nothing takes no write lock: another program may hold one
    // meanwhile without keeping it from reading.
    std::optional<logimport::QueuedTransaction> tx;
    if (!rec.Test.Active)
        tx.emplace(
            run.site, kLinesPerCommit, [&] { if (run.visits) run.visits->placeHeld(); },
            [&] {
                tally.committed();
                run.fileCommitted = importRun.File;
                logimport::markVisitsDue(rec, importRun);
            },
            [&] { tally.rolledBack(); });
    LinesHandler handler = [&](const std::vector<std::string_view>& lines, long index) {
        long r = STTA_LogLineProcess(ctx, lines, index, status);
        if (tx) tx->tick();
        return r;
    };
    OverlongHandler overlong = [&](long long) {
        ++importRun.File.LinesRead;
        ++importRun.File.Overlong;
        STTA_ProblemAdd(rec, importRun, "Log line longer than " + TXT_FormatDbl(double(kReadBlockLimit), "#,###,##0") +
                                 " bytes found. Line[s] Skipped.");
    };
    LinesRead read;
    try {
        read.complete = OPENX_ReadFileByBlocks(path, handler, true, false, "", kReadBlockLimit, run.progressTitle,
                                               counterText + run.captionText + gCR, &status, overlong, &read.error,
                                               &read.copy);
        if (tx) tx->commit();
    } catch (const sys::RtError& e) {
        if (tx && e.source() == dao::kErrorSource) undoFailedWrite(run, *tx);
        throw;  // else the way out commits what was stored, and marks it
    }
    return read;
}

// The file's problems and its history record, once its lines are read.
void recordFileRead(RunState& run, const std::string& path, const LineReadContext& ctx, const LinesRead& read,
                    double started, const std::string& fileCounter) {
    ReadRec& rec = run.rec;
    logimport::ImportRun& importRun = run.importRun;
    STTA_RefrStoreFlush(importRun.referrers());
    if (importRun.File.Unmatched > 0)
        STTA_ProblemAdd(rec, importRun, TXT_FormatDbl(double(importRun.File.Unmatched), "#,###,##0") +
                                 " log line[s] did not match the log format and were skipped.");
    for (const std::string& finding : ctx.fit.findings()) {
        STTA_ProblemAdd(rec, importRun, finding);
        noteOnce(rec, FILENAM_FileName(path) + ": " + finding);
    }
    const std::string took = TXT_DurationText(started, importRun.busyClock());
    if (read.complete && read.error == kFileRenamedText) {
        // Rotated while it was read: the file opened was read to its end. What has its
        // name now is another file, which a later addition can take.
        const std::string now = std::filesystem::exists(path)
                                    ? "Another file has its name now. It was not read: add it later to store its lines."
                                    : "No file has its name now.";
        STTA_ProblemAdd(rec, importRun, kFileRenamedText + " It was read to its end. " + now);
        core::ui().msgBox(kFileRenamedText + gCRCR + "Filename:" + gCR + path + gCRCR +
                              "The file that was opened was read to its end and its lines are stored." + gCRCR + now,
                          "0", "", "");
        STTA_AddDataLogWrite(path, took, rec, importRun, "", kHistoryDoneRead + fileCounter + " " + kFileRenamedText,
                             "", {.counters = true}, "", "", "");
    } else if (!read.error.empty()) {
        // Not the user's Stop: the file went away or shrank while it was read. What
        // was read of it is stored and counted, and the run goes on.
        const bool cut = read.error == kFileShrankText || read.error == kFileTruncatedText;
        const std::string why = !std::filesystem::exists(path) ? "Log file disappeared while it was read."
                                : cut                          ? read.error
                                                               : "Log file could not be read to its end.";
        // Copied away and cut in place, as a rotation does: the copy holds the rest.
        const std::string rest =
            read.copy.empty()
                ? (read.error == kFileTruncatedText
                       ? "The rest of it is in the copy made of it before it was truncated, if one was made: "
                         "add that file to store the rest."
                       : std::string())
                : "The rest of it is in its copy " + read.copy + ": add that file to store the rest.";
        STTA_ProblemAdd(rec, importRun, why + " The lines read before are stored." + (rest.empty() ? "" : " " + rest));
        importRun.EndedEarly.push_back(path);
        core::ui().msgBox(why + gCRCR + "Filename:" + gCR + path + gCRCR +
                              "The lines read before are stored; the rest of the file was not read." +
                              (rest.empty() ? std::string() : gCRCR + rest) +
                              (read.error == why ? std::string() : gCRCR + read.error),
                          "0", "", "");
        STTA_AddDataLogWrite(path, took, rec, importRun, "", "File Read Failed." + fileCounter + " " + why, "..",
                             {.counters = true}, "", "", "");
    } else if (!read.complete) {
        STTA_AddDataLogWrite(path, took, rec, importRun, "", "File Read Stopped." + fileCounter, "..",
                             {.counters = true}, "", "", "");
    } else {
        STTA_AddDataLogWrite(path, took, rec, importRun, "", kHistoryDoneRead + fileCounter, "", {.counters = true}, "", "", "");
    }
}

// One file: checked, then read. `counterText` leads its progress message ("Definition:
// i/n. File: j/m. "), `fileCounter` follows the history texts ("j/m [List i/n]"). False
// when the user stopped it.
bool readOneFile(RunState& run, const std::string& path, const LogFmtCompiled& formats,
                 const std::string& counterText, const std::string& fileCounter) {
    if (!fileChecked(run, path, formats)) return true;
    logimport::ImportRun& importRun = run.importRun;
    const double started = importRun.busyClock();
    resetFileCounters(importRun);
    LineReadContext ctx;
    ctx.site = &run.site;
    ctx.formats = &formats;
    ctx.rec = &run.rec;
    ctx.run = &importRun;
    ctx.visits = run.visits;
    const LinesRead read = readLines(run, path, ctx, counterText);
    const bool stopped = !read.complete && read.error.empty();
    if (stopped) importRun.StoppedAt = logimport::ImportRun::StopPoint{path, importRun.File.LinesRead};
    recordFileRead(run, path, ctx, read, started, fileCounter);
    // What was stored counts in the run's totals, also before a Stop.
    addToRunTotals(importRun);
    resetFileCounters(importRun);
    return !stopped;
}

// The files of one "|" item, a path or a wildcard, read with its log format.
void readListItem(RunState& run, const std::string& item, const std::string& defaultFormat,
                  const std::string& itemText, const std::string& listText) {
    ReadRec& rec = run.rec;
    logimport::ImportRun& importRun = run.importRun;
    std::string spec, formatName;
    STTA_LogFileEntrySplit(item, spec, formatName);
    if (formatName.empty()) formatName = defaultFormat;
    LogFmtCompiled formats;
    STTA_LogFmtDefLoad(formatName, formats);
    // Read with no format line, every line of a sound file would be called invalid.
    if (const std::string problem = STTA_LogFmtDefProblem(formatName, formats); !problem.empty()) {
        importRun.CurrentFile = spec;
        STTA_ProblemAdd(rec, importRun, problem);
        core::ui().msgBox(problem, "0", "", "");
        return;
    }
    importRun.NoUsableFormat = false;
    if (!logimport::formatReadsReferrers(formats))
        noteOnce(rec, "The log format \"" + formatName +
                          "\" has no referrer field: a log read with it gives no search-engine visits.");
    auto fileCounter = [&](long j, long m) { return std::to_string(j) + "/" + std::to_string(m) + listText; };
    if (!logimport::isNamePattern(spec)) {
        if (!readOneFile(run, spec, formats, itemText, fileCounter(1, 1))) run.stopped = true;
        return;
    }
    std::vector<std::string> files;
    const logimport::PatternFiles listed = logimport::patternFilesConfirmed(rec, importRun, spec, files);
    if (listed == logimport::PatternFiles::NoneMatch) return;
    if (listed == logimport::PatternFiles::Declined) {
        run.listCancelled = true;  // ends the run
        importRun.NotRead.insert(importRun.NotRead.end(), files.begin(), files.end());
        return;
    }
    const long m = static_cast<long>(files.size());
    for (long j = 1; j <= m; ++j) {
        const std::string counter = itemText + "File: " + std::to_string(j) + "/" + std::to_string(m) + ". ";
        if (readOneFile(run, files[static_cast<std::size_t>(j - 1)], formats, counter, fileCounter(j, m))) continue;
        run.stopped = true;
        importRun.NotRead.insert(importRun.NotRead.end(), files.begin() + j, files.end());
        return;
    }
}

// Every item of the "|" list in turn, until the user stops a file or cancels a list.
void readFileList(RunState& run, const std::string& fileList) {
    const std::string defaultFormat = STTA_LogFmtDefault();
    core::StrArray items;
    CHUNKS_SplitEx(fileList, "|", kChunksNoExclusion, items, 1);
    const long n = items.ubound();
    if (n > 1 || logimport::isNamePattern(fileList)) run.startAddPending = fileList;
    run.importRun.NoUsableFormat = true;
    for (long i = 1; i <= n; ++i) {
        if (core::trimBlanks(items[i]).empty()) continue;
        if (run.stopped || run.listCancelled) {
            std::string spec, formatName;
            STTA_LogFileEntrySplit(items[i], spec, formatName);
            run.importRun.NotRead.push_back(spec);
            continue;
        }
        const std::string itemText =
            n > 1 ? "Definition: " + std::to_string(i) + "/" + std::to_string(n) + ". " : std::string();
        const std::string listText =
            n > 1 ? " [List " + std::to_string(i) + "/" + std::to_string(n) + "]" : std::string();
        readListItem(run, items[i], defaultFormat, itemText, listText);
    }
}

// The way out of a read that an error ended: the lines it stored get their visits,
// referrers kept for lines never stored go, and the numbering goes on after the
// stored lines (a failed write took some back). Never fails: the error that ended
// the read is the one to report.
void leaveFailedRead(RunState& run, std::optional<VisitStream>& visits, long firstLogLnID) {
    logimport::ImportRun& importRun = run.importRun;
    try {
        if (visits) visits->finish();
    } catch (...) {
    }
    try {
        auto db = run.site.use();
        const long stored = STTA_LogLnIDStoredMax(*db);
        STTA_RefrStoreDropAbove(importRun.referrers(), stored);
        importRun.LastLogLnID = std::max(firstLogLnID, stored);
    } catch (...) {
    }
    try {
        INI_Put("Main", "LastLogLnID", importRun.LastLogLnID, gIniLastVals);
    } catch (...) {
    }
}

// The files a refused read leaves unread, from the one it was reading.
std::string unreadFiles(const RunState& run) {
    const std::string& file = run.importRun.CurrentFile;
    return file.empty() ? std::string("the log files") : "the rest of " + file + " and the files after it";
}

// What a read that the site database refused has stored and not done: the lines the
// site holds of it, as its record tells them.
shell::StoreOutcome readRefusalOutcome(RunState& run) {
    long long added = run.importRun.additionTally().stored().LinesStored;
    bool visitsDue = true;
    try {
        auto db = run.site.use();
        added = run.importRun.additionTally().held(*db).LinesStored;
        visitsDue = STTA_VisitsDue(*db);
    } catch (const sys::RtError&) {
    }
    const bool waiting = visitsDue && added != 0;
    shell::StoreOutcome out;
    out.stored = added == 0 ? "nothing of this addition: the site's data are as they were before it."
                            : TXT_FormatDbl(double(added), "#,###,##0") +
                                  " log lines of this addition, read before the write was refused" +
                                  (waiting ? "." : ", with their visits.");
    out.notDone = unreadFiles(run) + " are not read" +
                  (waiting ? ", and some stored lines wait for their visits: reports leave them out for now." : ".");
    out.then = "add the log files again: the lines already stored are recognised and not added twice" +
               std::string(waiting ? ", and the waiting lines get their visits (the next start also offers to "
                                     "finish them)."
                                   : ".");
    return out;
}

// What a read that stores nothing (a test read, the robot-finding read) has left when
// the site database refused it: nothing of the site changed.
shell::StoreOutcome countingReadRefusalOutcome(const RunState& run) {
    return {.stored = "nothing: this read only counts, it stores no line, and the site's data are as they were.",
            .notDone = unreadFiles(run) + " are not read.",
            .then = "start the read again."};
}

// The read of the whole list: its start (the numbering after the stored lines, the
// log-line recordset, the site's options, the hours that hold stored lines), every
// file, and the visits built while reading stored.
void readRun(RunState& run, std::optional<VisitStream>& visits, long& firstLogLnID, const std::string& fileList) {
    ReadRec& rec = run.rec;
    logimport::ImportRun& importRun = run.importRun;
    // A run that ended before its last number was written: the numbering goes on
    // after the stored lines, and referrers kept for lines never stored go.
    std::optional<logimport::ReadSession> session;
    bool streamVisits = false;
    {
        auto db = run.site.use();
        // The addition's number before its first record, which names it.
        if (!rec.Test.Active) importRun.additionTally().numberTake(*db);
        const double lastStored = INI_GetNumVar("Main", "LastLogLnID", gIniLastVals, kIniMissingEmpty);
        importRun.LastLogLnID =
            std::max(core::wholeOf<long>(lastStored, core::OutOfRange::Overflow), STTA_LogLnIDStoredMax(*db));
        firstLogLnID = importRun.LastLogLnID;
        STTA_RefrStoreDropAbove(importRun.referrers(), importRun.LastLogLnID);
        session.emplace(importRun, *db);
        importRun.Options = logimport::siteReadOptions();
        // A test read stores no line: it needs no row for the missing page, and
        // none of its lines is looked up.
        importRun.MissingPageID = STTA_PageIDGetOrAdd(kMissingPageName, !rec.Test.Active, *db);
        std::int64_t firstStamp = 0, lastStamp = -1;
        // A test read stores nothing, so none of its lines is looked up.
        if (!rec.Test.Active) STTA_LogLineStampRange(*db, firstStamp, lastStamp);
        // Asked while the read goes on: through a lease, which waits for the writes posted.
        importRun.storedMatches().load(firstStamp, lastStamp, [&site = run.site](std::int64_t from, std::int64_t to) {
            auto db = site.use();
            return STTA_LogLinesStampedIn(*db, from, to);
        });
        streamVisits = VisitStream::usable(rec, importRun);
    }
    importRun.Visits = ReadVisits{};  // nothing left from an earlier read
    if (streamVisits) visits.emplace(run.site, rec, importRun);
    run.visits = visits ? &*visits : nullptr;
    importRun.Run = ReadCounters{};
    importRun.Skipped.clear();
    importRun.StoppedAt.reset();
    importRun.NotRead.clear();
    importRun.Declined.clear();
    importRun.EndedEarly.clear();
    rec.FormatNotes.clear();
    if (std::string temp = STTA_RefrStoreFolder(); !temp.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(temp, ec);
    }
    readFileList(run, fileList);
    if (run.stopped) run.result = false;
    if (visits) visits->finish();
}

}  // namespace

bool RawLog_AddData_ReadLogFiles_OK(dao::Database& db, const std::string& fileList, const std::string& captionText,
                                    const std::string& progressTitle, bool& anyUsable, ReadRec& rec,
                                    logimport::ImportRun& importRun) {
    if (fileList.empty()) return true;
    // A read writes near the right edge of each tree and looks up only the stored lines
    // near the stamps it reads: a small page cache serves it as well as the site's
    // usual one, without the memory (and page faults) of filling that.
    const dao::PragmaWhile cache(db, "cache_size", -kReadCacheKiB);
    logimport::QueuedDatabase site(db);
    RunState run{site, importRun, rec, captionText, progressTitle, anyUsable};
    std::optional<VisitStream> visits;
    long firstLogLnID = 0;
    try {
        try {
            readRun(run, visits, firstLogLnID, fileList);
        } catch (...) {
            leaveFailedRead(run, visits, firstLogLnID);
            throw;
        }
    } catch (const sys::RtError& e) {
        const bool counting = rec.Test.Active;
        if (shell::tellStoreRefusal(e, db.path(),
                                    counting ? countingReadRefusalOutcome(run) : readRefusalOutcome(run),
                                    counting ? "Read Log Files" : "Add Log Data")) {
            const std::string& file = importRun.CurrentFile;
            importRun.StoreRefused = (file.empty() ? std::string("as the read began") : "during the read of " + file) +
                                     ": " + shell::storeRefusalCause(e.number());
            return false;
        }
        std::string proc = "RawLog_AddData_ReadLogFiles_OK", extra;
        ErrorHandler(e.number(), nullptr, proc, extra);
        return false;
    }
    INI_Put("Main", "LastLogLnID", importRun.LastLogLnID, gIniLastVals);
    return run.result;
}

bool RawLog_AddData_ReadLogFiles_OK(dao::Database& db, const std::string& fileList, const std::string& captionText,
                                    const std::string& progressTitle, bool& anyUsable, ReadRec& rec) {
    logimport::ImportRun run;
    return RawLog_AddData_ReadLogFiles_OK(db, fileList, captionText, progressTitle, anyUsable, rec, run);
}
