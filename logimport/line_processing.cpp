/*
 * Takes each line of a read from its text to a stored row, a test tally or a skip.
 * STTA_LogLineProcess yields by time, counts the line, drops blanks, splits it by the compiled
 * formats and checks its status and byte count. It then lets STTA_LogLineFilter decide on
 * skipping, works out its timestamp, checks for a stored duplicate and hands it to the visit
 * stream or inserts it. Lines that cannot be read go through STTA_LogLineNoMatch, whose problem
 * texts STTA_ProblemAdd keeps once per file with a caseless key set per file.
 */
#include "logimport/line_processing.h"

#include <algorithm>
#include <cstdint>

#include "core/dates.h"
#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/letters.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "logimport/import_run.h"
#include "logimport/line_timestamp.h"
#include "logimport/logline_store.h"
#include "logimport/queued_database.h"
#include "logimport/visit_building.h"
#include "logimport/visit_stream.h"
#include "platform/sys/clock.h"
#include "platform/sys/rt_error.h"

namespace {

// The default reason: used when a split fails, when the status is no number, and when
// STTA_LogLineNoMatch gets an empty reason.
const std::string kNoMatchText = "Log Line Found cannot be matched for specified format.";
// Lines the format matched that hold what cannot be stored: still unmatched lines, told
// with their reason.
const std::string kPastLastTimeText =
    "Log Line Found matches the format, but its date and time are past the last the program can store "
    "(31 Dec 9999 21:59:59).";
// Chosen only where the status reads as a number but the byte count does not.
const std::string kBytesText =
    "Log Line Found matches the format, but its byte count cannot be stored: it is negative or larger than "
    "9,223,372,036,854,775,807.";

// Adds the text to the "|" list unless an equal item is there, ignoring case.
void addDistinct(std::string& list, const std::string& text) {
    bool ok = true;
    CHUNKS_AddUnique(list, text, "|", kChunksNoExclusion, 2, false, false, ok);
}

// The keys of the problems file `i` has told, up to date with its list.
ReadRec::ProblemsTold& problemsTold(ReadRec& rec, long i) {
    // The key sets grow on demand, one slot per problem file index.
    const auto k = static_cast<std::size_t>(i);
    if (rec.ProblemKeys.size() <= k) rec.ProblemKeys.resize(k + 1);
    ReadRec::ProblemsTold& told = rec.ProblemKeys[k];
    const std::string& list = rec.ProblemTexts[i];
    // The recorded size is compared with the list's own, so a list changed without STTA_ProblemAdd
    // has its keys built again from its items.
    if (told.listSize != list.size()) {
        told.keys.clear();
        core::StrArray items;
        if (!list.empty()) CHUNKS_Split(list, items, 0);
        // hasBounds is tested on each pass, as an empty list is never split and leaves the array
        // without bounds.
        for (long n = items.lbound(); items.hasBounds() && n <= items.ubound(); ++n) told.keys.insert(core::caselessKey(items[n]));
        told.listSize = list.size();
    }
    return told;
}

void yieldWhenDue(LineReadContext& ctx) {
    double now = sys::clock().monotonicSeconds();
    // nextYield starts at 0, so the first line yields; after a yield at 5.03 s the next is due at
    // 5.13 s.
    if (now < ctx.nextYield) return;
    ctx.nextYield = now + kLineYieldInterval;
    // Makes the next line that reaches the filter build the skip summary.
    ctx.statusDue = true;
    core::doEvents();
}

}  // namespace

bool STTA_LineIsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

void STTA_ProblemAdd(ReadRec& rec, const logimport::ImportRun& run, const std::string& text) {
    long start = -1;
    long i = LLIST_StrArrFind(rec.ProblemFiles, run.CurrentFile, start, false);
    if (i < 0) {
        bool noSpace = false, appended = false;
        // The add returns the new file's index in i, which the texts array is then grown to reach.
        LLIST_StrArrAdd(rec.ProblemFiles, -1, run.CurrentFile, 0, i, noSpace, appended, false);
    }
    if (rec.ProblemTexts.ubound() < i) rec.ProblemTexts.redimPreserve(i);
    // A repeat is found by its key, and a new text is appended in place: a read that
    // tells a problem per visit costs no more than one that tells it once.
    ReadRec::ProblemsTold& told = problemsTold(rec, i);
    // An insert that finds the key already there means the text was told for this file, and
    // nothing is appended.
    if (!told.keys.insert(core::caselessKey(text)).second) return;
    rec.ProblemTexts.update(i, [&](std::string& list) { CHUNKS_Append(list, text); });
    // Recording the new size keeps problemsTold from rebuilding the keys from the list just
    // appended to.
    told.listSize = rec.ProblemTexts[i].size();
}

// The line as the prompt shows it: a long one only in part, with its length told.
std::string promptedLine(std::string_view line) {
    constexpr long kShown = 3000;
    bool cut = false;
    std::string shown = TXT_FitLen(line, kShown, "", cut);
    // The note gives the full length and the kept length, so the prompt shows how much of the line
    // is missing.
    if (cut)
        shown += gCR + "[The line is " + TXT_FormatDbl(double(line.size()), "#,###,##0") + " characters long; the first " +
                 TXT_FormatDbl(double(shown.size()), "#,###,##0") + " are shown.]";
    return shown;
}

void STTA_LogLineNoMatch(LineReadContext& ctx, std::string_view line, const std::string& why) {
    ReadRec& rec = *ctx.rec;
    logimport::ImportRun& run = *ctx.run;
    const std::string& reason = why.empty() ? kNoMatchText : why;
    ++run.File.Unmatched;
    // As STTA_ProblemAdd drops repeats, a reason is listed once per file however many lines it
    // skips.
    STTA_ProblemAdd(rec, run, reason + " Line[s] Skipped.");
    // The prompt's checkbox sets NoPromptInvalid through its reference, so every later line stops
    // here.
    if (rec.NoPromptInvalid) return;
    const std::string message = "FileName: " + run.CurrentFile + gCRCR + reason + gCRCR +
                                "Press OK to skip line and continue with this log file. Press Cancel to stop the read: "
                                "the rest of this file and the files after it are not read; the lines read before "
                                "stay stored." +
                                gCRCR + "Line:" + gCR + promptedLine(line) + gCRCR +
                                "Check box to skip prompt for all invalid lines. [Invalid lines will be skipped]";
    const int answer = core::ui().msgBoxDontShowAgain(message, "1", "", "", rec.NoPromptInvalid);
    // Any answer but OK stops the read. The line has already been counted and listed by then.
    if (answer != 1) throw sys::RtError(sys::kErrUserAbort, "Aborted by user", "STTA_LogLineNoMatch");
}

bool STTA_LogLineFilter(const LogFields& f, std::string& statusText, ReadRec& rec, logimport::ImportRun& run,
                        bool statusDue) {
    // The summary is built only when a yield made it due and something was skipped; otherwise
    // statusText keeps what it had.
    if (statusDue && run.File.skipped() > 0) {
        std::string share, counts;
        double skipped = 0;
        STTA_SkipStatsText(share, counts, rec, run, true, skipped);
        statusText = gCR + share + " - " + counts;
    }
    if (run.Options.Skip404) {
        double status = STTA_LogFieldNumber(f, kFldStatus);
        // Any 4xx or 5xx status counts as an error. Names are tallied only when the listed status
        // is 404.
        if (status >= 400 && status <= 599) {
            if (rec.ListedStatus == 404) {
                long i = -1;
                bool noSpace = false, appended = false, error = false;
                LLIST_StrArrAdd(rec.ListedNames, -1, f[kFldFileName], 2, i, noSpace, appended, false);
                LLIST_LngArrAddRelative(rec.ListedCounts, i, 1, i, error, appended);
            }
            // A test read with ErrStatusInTest lets such a line go on to the filter sets instead
            // of skipping it here.
            if (!(rec.Test.Active && run.ErrStatusInTest)) {
                ++run.File.ErrorStatus;
                return true;
            }
        }
    }
    long rule = 0;
    std::string value;
    // The sets are tried main, comp, then robot, and the first that rejects the line ends the
    // test.
    if (STTA_FltrSetTest(f, rec.MainSet, run.File.MainHits, rule, false, value)) return true;
    if (STTA_FltrSetTest(f, rec.CompSet, run.File.CompHits, rule, false, value)) return true;
    if (STTA_FltrSetTest(f, rec.RobotSet, run.File.RobotHits, rule, run.TallyRobotRejects, value,
                         &run.robotVerdicts())) {
        // Rejects are tallied per rule only when asked and a rule is known, with the agents per
        // rule kept distinct regardless of case.
        if (run.TallyRobotRejects && rule > 0) {
            bool error = false, appended = false;
            long i = rule;
            LLIST_LngArrAddRelative(rec.Test.RobotRejectCounts, rule, 1, i, error, appended);
            if (rec.Test.RobotRejectAgents.ubound() < rule) rec.Test.RobotRejectAgents.redimPreserve(rule);
            std::string list = rec.Test.RobotRejectAgents[rule];
            addDistinct(list, value);
            rec.Test.RobotRejectAgents.set(rule, list);
        }
        return true;
    }
    // A test read tallies the line and counts it accepted, but returns true so nothing is stored.
    if (rec.Test.Active) {
        STTA_TestReadTally(rec.Test, f);
        run.File.LinesAccepted += 1;
        return true;
    }
    return false;
}

long STTA_LogLineProcess(LineReadContext& ctx, const std::vector<std::string_view>& lines, long index,
                         std::string& statusText) {
    yieldWhenDue(ctx);
    const std::string_view line = lines[static_cast<size_t>(index)];
    ReadRec& rec = *ctx.rec;
    logimport::ImportRun& run = *ctx.run;
    // Blank lines count as read too.
    ++run.File.LinesRead;
    if (STTA_LineIsBlank(line)) {
        ++run.File.Empty;
        return 0;
    }
    LogFields& f = ctx.fields;
    // A directive line is shown to the format fit and still goes through the split below.
    if (line[0] == '#') ctx.fit.takeDirective(line);
    LineWhen when;
    if (!STTA_LogLineSplit(line, *ctx.formats, f, &when)) {
        STTA_LogLineNoMatch(ctx, line, when.pastLastStorable ? kPastLastTimeText : kNoMatchText);
        return 0;
    }
    if (!STTA_LogFieldsHoldData(f)) {
        ++run.File.Empty;
        return 0;
    }
    ctx.fit.takeLine(line, f);
    // Seen by the format check first: a status or byte count that is no number tells of
    // a wrong format.
    const std::optional<std::int64_t> bytes = STTA_LogLineBytes(f);
    // The status is judged first, so a line with both fields unreadable is told as unmatched.
    if (!STTA_LogStatusReadable(f) || !bytes) {
        STTA_LogLineNoMatch(ctx, line, STTA_LogStatusReadable(f) ? kBytesText : kNoMatchText);
        return 0;
    }
    // Bytes are summed as matched before the filter, so this sum includes lines skipped later.
    run.File.BytesMatched = core::heldSum(run.File.BytesMatched, *bytes);
    const bool statusDue = ctx.statusDue;
    // Cleared here, so the summary is built at most once per yield interval.
    ctx.statusDue = false;
    if (STTA_LogLineFilter(f, statusText, rec, run, statusDue)) return 0;

    double serial = STTA_LineTimestamp(when, run.Timestamp, run.FirstTimestamp);
    // A FirstStamp of 0 stands for none yet.
    if (run.File.FirstStamp == 0 || serial < run.File.FirstStamp) run.File.FirstStamp = serial;
    if (serial > run.File.LastStamp) run.File.LastStamp = serial;

    logimport::StoredLineMatches& stored = run.storedMatches();
    // The database is searched only when the run says a stored line may repeat this moment; a
    // duplicate found is neither stored nor counted.
    if (stored.mayRepeat(serial)) {
        auto db = ctx.site->use();
        if (STTA_LogLineDupeCheck(*db, f, run)) return 0;
    }
    const LineChecked checked{serial, *bytes};
    // With a visit stream the line goes to the visits being built; without one it is inserted
    // directly.
    if (ctx.visits) {
        ctx.visits->add(f, checked);
    } else {
        auto db = ctx.site->use();
        STTA_LogLineInsert(*db, f, rec, run, checked);
    }
    stored.lineStored();
    run.File.LinesAccepted += 1;
    run.File.BytesAccepted = core::heldSum(run.File.BytesAccepted, *bytes);
    return 0;
}

namespace logimport {

void markVisitsDue(const ReadRec& rec, ImportRun& run) {
    // Nothing is marked in a test read, a second time in one run, or before the file has an
    // accepted line.
    if (rec.Test.Active || run.VisitsDueMarked || run.File.LinesAccepted == 0) return;
    INI_Put("Main", "AddedLogLns_MustDoVisitsAdd", core::Variant(core::DateTime{core::vbNow()}), gIniLastVals);
    run.VisitsDueMarked = true;
}

}  // namespace logimport
