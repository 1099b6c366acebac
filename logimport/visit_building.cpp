/*
 * Finishes an addition of log data: it places the stored lines that still have no visit (step 2),
 * then cleans up (step 3). It also turns assembled visits into rows and line marks, and keeps the
 * visit tables and their tallies in step. LogLnRaw_Add runs the two steps in order inside one
 * error handler. STTA_WaitingVisitsBuild and STTA_IncompleteAddFinish each set up their own
 * ImportRun, call LogLnRaw_Add, and close the addition with its history record. The [Main] entry
 * kVisitsDueEntry in the last-values store is shared between them: it is written when waiting
 * lines are known, read to force a clean-up or to date the offer to finish, and cleared by the
 * clean-up.
 */
#include "logimport/visit_building.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "core/dates.h"
#include "core/error_handler.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/progress.h"
#include "core/site_name.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "logimport/addition_closing.h"
#include "logimport/addition_run.h"
#include "logimport/addition_history.h"
#include "logimport/import_run.h"
#include "logimport/line_processing.h"
#include "logimport/visit_pages.h"
#include "logimport/visit_rebuild.h"
#include "platform/dao/errors.h"
#include "platform/sys/rt_error.h"
#include "shell/store_refusal.h"
#include "shell/table_upgrade.h"
#include "shell/window_ticks.h"

namespace {

// When this entry is not empty, an addition still has work to finish. STTA_WaitingVisitsBuild
// stores a date in it, which STTA_IncompleteAddFinish shows when it asks.
const char* const kVisitsDueEntry = "AddedLogLns_MustDoVisitsAdd";

// Runs a one-column query and keeps the first column of the last row it gives. NULL and no rows
// both give 0; for example, MAX over an empty table returns 0.
long long queryNumber(dao::Database& db, const char* sql) {
    long long n = 0;
    db.forEachRow(sql, {}, [&](const dao::Statement& s) { n = s.column(0).isNull() ? 0 : s.columnInt(0); });
    return n;
}

// Writes the compacted copy to "<database path>.compact" after removing any file left there, so an
// old copy cannot stand in the way.
void compactSite(dao::Database& db) {
    const std::string temp = db.path() + ".compact";
    std::remove(temp.c_str());
    try {
        db.compact(temp);
    } catch (const sys::RtError& e) {
        // Only the two disk-full numbers become a notice, because every line and visit is already
        // committed. Every other error goes on to the caller.
        if (e.number() != dao::kErrDiskFull && e.number() != sys::kErrDiskFull) throw;
        std::error_code ec;
        // The error_code overload means a failed size lookup only leaves the size out of the
        // notice. For example, 52,428,800 bytes shows as " (up to 50.0 MB)".
        const auto bytes = std::filesystem::file_size(db.path(), ec);
        const std::string size =
            ec ? std::string() : " (up to " + TXT_FormatDbl(static_cast<double>(bytes) / 1024 / 1024, "#,##0.0") + " MB)";
        core::ui().msgBox(
            "The log data are added: every line and visit is stored in the site database." + gCRCR +
                "Only the compaction of the database needs more room than the disk has: it writes a copy of the "
                "database file" + size + " beside it in " + std::filesystem::path(db.path()).parent_path().string() +
                "." + gCRCR +
                "Make room on that disk: the database keeps the room of the lines taken out for new lines, and a "
                "later addition compacts it.",
            "0", "", "Add Log Data");
    }
}

// What the windows of the visit building say: the work, the step, what is being done
// and whether it can be stopped. An addition's steps 2 and 3, or the site's upgrade.
struct StepNames {
    std::string message, action, doing;
    int stopMode = 0;
};
// An upgrade gets stop mode 0 and the upgrade's own message. An addition gets stop mode 1, a
// message that names the site, and that same message as the text of what is being done.
StepNames stepNames(const logimport::ImportRun& run, int step) {
    const char* const cleanUp = "Clean up and Compact database";
    if (run.SiteUpgrade)
        return {TBL_SiteUpgradeMessage(), "Upgrade.",
                step == 2 ? "Visits: built again by this version's rule" : cleanUp, 0};
    const std::string message = "Add Log Data to Site DB: " + STTA_SiteParmGet() + gCR +
                                (step == 2 ? "Analysing log records. Creating stats for each visit." : cleanUp);
    return {message, step == 2 ? "Add. Step 2/3:" : "Add. Step 3/3.", message, 1};
}

// Step 3: the mark of an addition due is
// cleared, the database compacted when worth it and the referrer store emptied.
void cleanUp(dao::Database& db, logimport::ImportRun& run) {
    long reportNo = 0;
    const StepNames names = stepNames(run, 3);
    // The window counts 2 steps and is moved to 1 once the compaction is over, just before it
    // closes.
    PIS_Start(names.message, "steps", 2, names.action, reportNo, 0, names.stopMode, false);
    // Every line and visit is stored: a kill during the compaction leaves nothing to finish.
    INI_Put("Main", kVisitsDueEntry, "", gIniLastVals);
    if (STTA_CompactionDue(db)) {
        // The ticks live only for the scope of the compaction call, so they cover just that work.
        shell::WindowTicks ticks(db, reportNo);
        ticks.told(0, names.doing);
        compactSite(db);
    }
    int64_t done = 1;
    PIS_Update(done, names.doing, reportNo);
    // The referrer store is emptied only after the compaction returns. An error raised by the
    // compaction leaves the store as it was.
    STTA_RefrStoreClear(run.referrers());
    PIS_End(reportNo);
}

// Step 2: the lines without a visit placed with the stored lines around them. `placed`
// follows the lines placed and committed, also when a Stop ends it.
void pendingVisitsBuild(dao::Database& db, ReadRec& rec, logimport::ImportRun& run, long long& placed) {
    long reportNo = 0;
    const StepNames names = stepNames(run, 2);
    // The counts and the indexes between the words of the building.
    std::optional<shell::WindowTicks> ticks;
    // The progress window is opened on the first call of the callback, when the total is known. A
    // build that never calls it never shows a window.
    STTA_PendingVisitsBuild(db, STTA_VisitOptionsLoad(), rec, run, placed, [&](long long done, long long total) {
        if (!ticks) {
            PIS_Start(names.message, "log lines", total, names.action, reportNo, 0.5, names.stopMode, false);
            ticks.emplace(db, reportNo);
        }
        ticks->update(done, names.doing);
    });
    // The ticks are destroyed before PIS_End closes the window they report to.
    if (ticks) {
        ticks.reset();
        PIS_End(reportNo);
    }
}

// What a visit building or clean-up that the site database refused has stored and not
// done: each batch of visits is committed whole, so the lines wait or are placed.
shell::StoreOutcome visitsRefusalOutcome(bool visitsBuilt) {
    // Whether the visits were built before the refusal picks which account is given of what is
    // stored, what is left, and what to do next.
    if (visitsBuilt)
        return {"every log line read and every visit.",
                "the clean-up at the end of the addition (the database's compaction).",
                "add log data as usual: the next addition does it."};
    // The refusal may come before the lines waiting are known: the offer is promised
    // only where lines wait.
    return {"every log line read, and the visits built before the write was refused.",
            "the visits of any stored lines still waiting for them: reports leave those lines out until they are "
            "built.",
            "start " + gProductName + " again, or choose File > Add new raw log data: where lines wait for their "
            "visits, either offers to finish them, and the site then holds what a complete addition gives."};
}

}  // namespace

VisitOptions STTA_VisitOptionsLoad() {
    VisitOptions o;
    // A missing LmtVisitLines counts as "1000"; core::wholeOf<long> turns the text's value into
    // the limit.
    o.Limit = core::wholeOf<long>(TXT_Val(INI_Get("Main", "LmtVisitLines", gIniDbDef, kIniMissingDefault, "1000")));
    INI_GetBoolVar("Main", "EraseNonSE", o.EraseNonSE, gIniDbDef, kIniMissingEmpty);
    return o;
}

// A visit is erased only when EraseNonSE is on and the visit has no standardised search term.
bool STTA_NonSEVisitsErase(const VisitOptions& options, const AssembledVisit& visit) {
    return options.EraseNonSE && !visit.Row.StzdSearchTerm;
}

void STTA_VisitsSettle(std::vector<AssembledVisit>& visits, const VisitOptions& options, long& lastVisitID,
                       const std::function<bool(const VisitLine&)>& isNew, ReadRec& rec,
                       logimport::ImportRun& run, SettledVisits& out) {
    // Visits are handled in order, and a visit without a number gets the next one after
    // lastVisitID, which the caller gets back. For example, lastVisitID 41 and two new visits give
    // 42 and 43, and lastVisitID ends at 43.
    for (AssembledVisit& visit : visits) {
        VisitRow& row = visit.Row;
        if (row.VisitID == 0) row.VisitID = ++lastVisitID;
        const std::size_t kept = visit.keptCount();
        const bool erased = STTA_NonSEVisitsErase(options, visit);
        bool newRobots = false;
        for (std::size_t i = 0; i < visit.Lines.size(); ++i) {
            const VisitLine& line = visit.Lines[i];
            // The lines of an erased visit keep a mark that carries the visit's number, so the
            // lines stay stored even though the visit gets no row.
            long mark = erased ? STTA_ErasedLineMark(row.VisitID) : row.VisitID;
            // Lines from index `kept` on are past the limit. Their robot mark replaces even the
            // erased mark, and each one adds to RobotLines.
            if (i >= kept) {
                mark = STTA_RobotLineMark(row.VisitID);
                ++out.Change.RobotLines;
                // Only a new line past the limit triggers the report. A visit whose extra lines
                // were all stored before is not reported again.
                newRobots = newRobots || isNew(line);
            }
            out.Marks.emplace_back(line.Ref, mark);
        }
        if (newRobots) {
            const std::string n = std::to_string(options.Limit);
            STTA_ProblemAdd(rec, run, "Probable Bot. Single visitor accessed more than " + n +
                                          " files. Only first " + n +
                                          " log lines saved for that visit. Visit at: " +
                                          std::to_string(row.StartTimeStamp));
        }
        // An erased visit contributes only its line marks: it gets no row, no search tally and no
        // visit count.
        if (erased) continue;
        STTA_SearchVisitTally(out.Change, row, 1);
        ++out.Change.Visits;
        SettledVisit& settled = out.Rows.emplace_back();
        settled.Row = row;
        // The further pages come from the kept lines only, so lines past the limit add no pages.
        STTA_VisitPagesCollect(visit.Lines, kept, settled.Pages, settled.Bytes);
    }
}

long long STTA_BytesWithRepeats(long long bytes, long long repeats) {
    long long times = 0, total = 0;
    // Repeats of 0 or fewer return the bytes unchanged. Otherwise the result is bytes × (repeats +
    // 1), held at the largest long long on overflow. For example, 500 bytes with 2 repeats give
    // 1500.
    if (repeats <= 0) return bytes;
    if (__builtin_add_overflow(repeats, 1, &times) || __builtin_mul_overflow(bytes, times, &total))
        return std::numeric_limits<long long>::max();
    return total;
}

void STTA_VisitPagesCollect(const std::vector<VisitLine>& lines, std::size_t count, std::string& pageIDs,
                            std::string& bytes) {
    pageIDs.clear();
    bytes.clear();
    bool first = true;
    // `count` is clipped to the number of lines, and lines with PageID 0 are skipped. For example,
    // PageIDs 0, 7, 9 with bytes 80, 120, 300 give "7|9" and "120|300".
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) {
        const VisitLine& l = lines[i];
        if (l.PageID == 0) continue;
        // Both lists get their separator together, so position n in one list matches position n in
        // the other.
        if (!first) {
            pageIDs += '|';
            bytes += '|';
        }
        first = false;
        pageIDs += std::to_string(l.PageID);
        bytes += std::to_string(l.Bytes);
    }
}

void STTA_VisitSave(dao::Database& db, const SettledVisit& visit) {
    const VisitRow& row = visit.Row;
    // When the lists are too long for the row, they go to visitpages and the row gets the marker
    // with an empty byte field. Otherwise the lists go into the row as they are.
    auto [pageFields, bytesFields] = STTA_VisitFurtherPagesFields(db, row.VisitID, visit.Pages, visit.Bytes);
    dao::Statement& s = db.prepared(
        "INSERT INTO visit (FirstIP, StartLogLnID, StartPageID, StartTimeStamp, EndTimeStamp, Files, CDSIPs, "
        "SearchTerm, StzdSearchTerm, SearchEngine, CDSClickFurtherPageIDs, CDSBytesClickFurtherPageIDs, "
        "VisitID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        true);
    // The reused prepared statement is reset on every way out of this method, thrown errors
    // included, so the next caller finds it ready.
    dao::ResetOnExit reset(s);
    // Every text bound lives until the reset.
    auto optText = [&](int i, const std::optional<std::string>& v) { v ? s.bindTextKept(i, *v) : s.bindNull(i); };
    s.bindTextKept(1, row.FirstIP);
    s.bindInt(2, row.StartLogLnID);
    s.bindInt(3, row.StartPageID);
    s.bindInt(4, row.StartTimeStamp);
    s.bindInt(5, row.EndTimeStamp);
    s.bindInt(6, row.Files);
    s.bindTextKept(7, row.CDSIPs);
    optText(8, row.SearchTerm);
    optText(9, row.StzdSearchTerm);
    optText(10, row.SearchEngine);
    s.bindTextKept(11, pageFields);
    s.bindTextKept(12, bytesFields);
    s.bindInt(13, row.VisitID);
    s.step();
}

void STTA_SearchVisitTally(logimport::AdditionChange& change, const VisitRow& visit, long long by) {
    // Only visits with a standardised term are counted; a visit without an engine counts under "".
    if (visit.StzdSearchTerm)
        logimport::STTA_SEVisitDayTally(change, visit.SearchEngine.value_or(""), visit.StartTimeStamp, by);
}

void STTA_StoredSearchVisitsTally(dao::Database& db, const std::string& where, const std::vector<dao::Value>& values,
                                  logimport::AdditionChange& change, long long by) {
    // NULL columns become empty optionals, so a stored visit with a NULL term is not counted.
    const auto text = [](const dao::Statement& s, int column) {
        return s.columnIsNull(column) ? std::nullopt : std::optional(std::string(s.columnText(column)));
    };
    db.forEachRow("SELECT StzdSearchTerm, SearchEngine, StartTimeStamp FROM visit " + where, values,
                  [&](const dao::Statement& s) {
                      VisitRow visit;
                      visit.StzdSearchTerm = text(s, 0);
                      visit.SearchEngine = text(s, 1);
                      visit.StartTimeStamp = s.columnInt(2);
                      STTA_SearchVisitTally(change, visit, by);
                  });
}

void STTA_VisitsDelete(dao::Database& db, const std::vector<long>& visitIDs, logimport::AdditionChange& change) {
    for (long id : visitIDs) {
        // The tally is taken back while the row still exists to be read. The visit pages are
        // deleted before the visit row.
        STTA_StoredSearchVisitsTally(db, "WHERE VisitID = ?", {id}, change, -1);
        db.execute("DELETE FROM visitpages WHERE visitID = ?", {id});
        // Visits drops by the rows actually deleted, so an ID that has no row changes nothing.
        change.Visits -= db.execute("DELETE FROM visit WHERE VisitID = ?", {id});
    }
}

void STTA_EveryLineVisitSet(dao::Database& db, const std::function<void()>& change) {
    // Every logline index whose rowsField is VisitID, or whose field list contains "VisitID", is
    // dropped before `change` runs.
    for (const dao::Index& ix : db.tableDef("logline").indexes)
        if (ix.rowsField == "VisitID" || ix.fields.find("VisitID") != std::string::npos)
            db.dropIndex("logline", ix.name);
    change();
    // The declared line-visit indexes are rebuilt after `change`, with sorts held on disk for as
    // long as `sorts` lives.
    const dao::SortsOnDisk sorts(db);
    for (const dao::Index& ix : TBL_LineVisitIndexes()) db.createIndex("logline", ix);
}

void STTA_LogLineVisitSet(dao::Database& db, long logLnID, long visitID) {
    dao::Statement& s = db.prepared("UPDATE logline SET VisitID = ? WHERE LogLnID = ?", true);
    dao::ResetOnExit reset(s);
    s.bindInt(1, visitID);
    s.bindInt(2, logLnID);
    s.step();
}

long STTA_VisitIDLast(dao::Database& db) {
    // The kept value is read from the "::*" store, the same store STTA_VisitIDLastKeep writes to.
    const long kept = core::wholeOf<long>(TXT_Val(INI_Get("Main", "LastVisitID", "::*", kIniMissingDefault, "0")),
                                          core::OutOfRange::Overflow);
    const long rows = static_cast<long>(queryNumber(db, "SELECT MAX(VisitID) FROM visit"));
    // The smallest VisitID among the lines is passed through STTA_LineMarkRead, which yields the
    // visit number that the mark carries.
    const long marked =
        STTA_LineMarkRead(queryNumber(db, "SELECT MIN(VisitID) FROM logline WHERE VisitID IS NOT NULL")).VisitID;
    // The largest of the three wins, so a number held only in the store or only in a line mark is
    // never handed out again.
    return std::max({kept, rows, marked});
}

void STTA_VisitIDLastKeep(long visitID) { INI_Put("Main", "LastVisitID", visitID, "::*"); }

bool STTA_VisitsDue(dao::Database& db) {
    return queryNumber(db, "SELECT EXISTS (SELECT 1 FROM logline WHERE VisitID IS NULL)") != 0;
}

bool STTA_AnyLinePlaced(dao::Database& db) {
    return queryNumber(db, "SELECT EXISTS (SELECT 1 FROM logline WHERE VisitID IS NOT NULL)") != 0;
}

long long STTA_LinesWithoutVisit(dao::Database& db) {
    return queryNumber(db, "SELECT COUNT(*) FROM logline WHERE VisitID IS NULL");
}


bool STTA_CompactionDue(dao::Database& db) {
    const dao::Database::PageUse use = db.pageUse();
    // Compaction is due only when some pages are free and the free pages are at least a quarter of
    // all pages. For example, 250 free of 1000 pages is due, and 249 is not.
    return use.free > 0 && use.free * 4 >= use.pages;
}

long LogLnRaw_Add(dao::Database& db, ReadRec& rec, logimport::ImportRun& run, bool& interrupted) {
    // interrupted is set before anything runs, so any early exit leaves it true.
    interrupted = true;
    // The lines counted by the read are taken now, because run.Visits is reset once the steps
    // succeed.
    const long built = run.Visits.Lines;
    long long placed = 0;
    bool visitsBuilt = false;
    try {
        // An addition cut off in its clean-up placed every line and left its mark.
        const bool cleanUpLeft = !INI_Get("Main", kVisitsDueEntry, gIniLastVals, kIniMissingEmpty).empty();
        pendingVisitsBuild(db, rec, run, placed);
        visitsBuilt = true;
        // The clean-up runs only when lines were placed, when the run asks for it, or when an
        // earlier clean-up was cut off.
        if (placed > 0 || run.Visits.CleanUpDue || cleanUpLeft) cleanUp(db, run);
        run.Visits = ReadVisits{};
        interrupted = false;
    } catch (const sys::RtError& e) {
        PIS_CloseAll();
        // A Stop returns the lines placed so far, with interrupted still true.
        if (e.number() == sys::kErrUserAbort) return built + static_cast<long>(placed);
        // Which step was refused decides both the outcome told to the user and the text kept in
        // run.StoreRefused.
        if (shell::tellStoreRefusal(e, db.path(), visitsRefusalOutcome(visitsBuilt), "Add Log Data")) {
            run.StoreRefused = std::string(visitsBuilt ? "during the clean-up" : "during the visit building") + ": " +
                               shell::storeRefusalCause(e.number());
            return built + static_cast<long>(placed);
        }
        std::string procName = "LogLnRaw_Add", extra = e.description();
        ErrorHandler(e.number(), nullptr, procName, extra);
    }
    return built + static_cast<long>(placed);
}

void STTA_WaitingVisitsBuild(dao::Database& db, long additionID, ReadRec rec) {
    const bool due = STTA_VisitsDue(db);
    // When no lines wait and there is no addition to close, there is nothing to do.
    if (!due && additionID == 0) return;
    const double start = core::vbNow();
    logimport::ImportRun run;
    run.SiteUpgrade = true;
    // A non-zero additionID picks up that addition's tally, so the upgrade's changes and the
    // building's are counted together.
    if (additionID != 0) run.additionTally().resume(db, additionID);
    bool interrupted = false;
    long lines = 0;
    if (due) {
        // A kill leaves the offer to finish, as for an addition cut off.
        INI_Put("Main", kVisitsDueEntry, core::Variant(core::DateTime{core::vbNow()}), gIniLastVals);
        run.Options = logimport::siteReadOptions();
        // Every line of the site may wait, and a batch's lines are held in memory at once.
        run.VisitCommitLines = 50000;
        lines = LogLnRaw_Add(db, rec, run, interrupted);
    }
    // When no addition was resumed and none was opened by the build, there is no record to close.
    if (run.additionTally().id() == 0) return;
    const logimport::AdditionEnd end = logimport::additionEnd(logimport::Closer::Upgrade, true, interrupted, rec, run,
                                                              run.additionTally().held(db));
    logimport::additionClose(db, "**", TXT_DurationText(start, core::vbNow()), rec, run, "", end.action, end.note,
                             {.problems = true}, "", logimport::historyCount(lines));
}

void STTA_IncompleteAddFinish(dao::Database& db, ReadRec& rec, long& lines) {
    // lines is set to 0 first, so every early return reports 0.
    lines = 0;
    // A damaged site takes nothing, and Start says so: nothing to finish or close here.
    if (!db.damage().empty()) return;
    const std::string added = INI_Get("Main", kVisitsDueEntry, gIniLastVals, kIniMissingEmpty);
    bool due = false;
    logimport::ImportRun run;
    try {
        // Closing the cut-off additions and the check for waiting lines share one handler. A store
        // refusal is told and ends here; any other error is thrown on.
        logimport::cutOffAdditionsClose(db, run);
        due = STTA_VisitsDue(db);
    } catch (const sys::RtError& e) {
        if (!shell::tellStoreRefusal(e, db.path(),
                                     {"every log line and visit the site held: nothing was changed.",
                                      "the closing of additions cut off and the look for lines an earlier addition "
                                      "left without their visits.",
                                      "choose File > Add new raw log data again: it offers to finish such an "
                                      "addition."},
                                     "Add Log Data"))
            throw;
        return;
    }
    if (!due) {
        // Left by a clean-up cut off after every line had its visit: nothing to ask.
        if (!added.empty()) INI_Put("Main", kVisitsDueEntry, "", gIniLastVals);
        return;
    }
    // When the mark parses as a date it is shown formatted; otherwise its text is shown as it is.
    std::optional<double> when = core::parseDateText(added);
    std::string shown = when ? vbFormat(core::DateTime{*when}, "mmm dd yyyy hh:nn") : added;
    int answer = core::ui().msgBox(
        "Data was added from raw log files but process to create visits data was not completed. Reports will not "
        "include the data until the add process is completed." +
            gCRCR + "Date Last Added: " + shown + gCRCR + "Do you want to complete process to add raw log data now?",
        "&Yes|&No", "", "");
    // Only the first button, "&Yes", goes on to finish the addition.
    if (answer != 1) return;
    const double start = core::vbNow();
    bool interrupted = true;
    // A run of its own: its record names its problems, not those of the read before.
    rec.ProblemFiles.redim(0, 0);
    rec.ProblemTexts.redim(0, 0);
    run.Options = logimport::siteReadOptions();
    lines = LogLnRaw_Add(db, rec, run, interrupted);
    // LastRunSEDays is taken from the engine-day summary of the additions stored in this run.
    rec.LastRunSEDays = run.additionTally().stored().engineDays();
    const logimport::AdditionEnd end = logimport::additionEnd(logimport::Closer::Finish, true, interrupted, rec, run,
                                                              run.additionTally().held(db));
    logimport::additionClose(db, "**", TXT_DurationText(start, core::vbNow()), rec, run, "", end.action, end.note,
                             {.problems = true},
                             "Analysing log records. Creating stats for each visit.", logimport::historyCount(lines));
}
