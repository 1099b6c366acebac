/*
 * Lists every recorded addition of raw log data to the site database in one grid, and from a
 * chosen row opens that addition's robot filter copy, its problem list or its search-engine
 * summary. The kColumns table drives the grid's headers, column widths and row text alike, so one
 * entry adds a column to all three. STTA_AddDataLogList first finishes an incomplete addition,
 * refuses an unreadable history and warns about a damaged database. It then loops: rebuild the
 * shown rows, show the grid, keep its state and size, and act on the button pressed until one of
 * the first three buttons is not pressed.
 */
#include "logimport/forms/addition_history_list.h"

#include "core/delimited_lists.h"
#include "core/file_names.h"
#include "core/text.h"
#include "dialogs/msgbox.h"
#include "dialogs/ready_dialogs.h"
#include "logimport/addition_history.h"
#include "logimport/filter_descriptions.h"
#include "logimport/read_record.h"
#include "logimport/forms/engine_summary_dialogs.h"
#include "logimport/forms/read_dialogs.h"
#include "logimport/forms/test_read_lists.h"
#include "logimport/forms/test_reads.h"
#include "logimport/visit_building.h"
#include "platform/sys/file_system.h"
#include "widgets/ui/forms.h"

namespace {

using logimport::HistoryRecord;

// Each column as the list shows it: the field of the record, its header and width in
// twips. The counts of every reason a line was skipped stand together, and the records
// written before some fields existed show them empty.
struct Column {
    // Pointer to a string member of HistoryRecord; row() reads each value as record.*field.
    std::string HistoryRecord::*field;
    const char* header;
    int width;
};
// The order of this array is the column order, read by headers(), widths() and row() alike.
const Column kColumns[] = {
    {&HistoryRecord::Action, "Record", 2600},
    {&HistoryRecord::FileName, "File Spec.", 1800},
    {&HistoryRecord::Detail, "Action", 2600},
    {&HistoryRecord::LinesInVisits, "Lines in Visits", 1100},
    {&HistoryRecord::VisitsBuilt, "Visits Built", 1000},
    {&HistoryRecord::FirstDate, "First Date", 1900},
    {&HistoryRecord::LastDate, "Last Date", 1900},
    {&HistoryRecord::LinesRead, "Total Lines", 1000},
    {&HistoryRecord::LinesAccepted, "Accept Lines", 1000},
    {&HistoryRecord::BytesAccepted, "Accept Bytes", 1300},
    {&HistoryRecord::DupCheck, "Skip Dupes", 700},
    {&HistoryRecord::Duplicates, "Lines Skpd", 900},
    {&HistoryRecord::MainFilterOn, "Add By Filter", 700},
    {&HistoryRecord::MainFilterHits, "Lines Skpd", 900},
    {&HistoryRecord::RobotFilterOn, "Excl Bots", 700},
    {&HistoryRecord::RobotFilterHits, "Lines Skpd", 900},
    {&HistoryRecord::CompFilterOn, "Excl Files", 700},
    {&HistoryRecord::CompFilterHits, "Lines Skpd", 900},
    {&HistoryRecord::ErrorStatus, "HTTP Errors", 1000},
    {&HistoryRecord::Unmatched, "Unmatched Lines", 1100},
    {&HistoryRecord::Overlong, "Too Long Lines", 1100},
    {&HistoryRecord::Empty, "Empty Lines", 1000},
    {&HistoryRecord::BytesSkipped, "Bytes Skpd", 1300},
    {&HistoryRecord::RemFrag, "Rem Fragm", 700},
    {&HistoryRecord::RemQuery, "Rem Query", 700},
    {&HistoryRecord::KeepValues, "All Data", 700},
    {&HistoryRecord::Skip404, "Skip 4xx, 5xx", 900},
    {&HistoryRecord::FileSpec, "Full File Name Log Data", 7800},
    {&HistoryRecord::MainTime, "Mins Add Data", 1300},
    {&HistoryRecord::PreprocessingTime, "Mins PreProcess", 1300},
    {&HistoryRecord::Written, "Added Day", 1900},
    {&HistoryRecord::FirstLogLine, "First Log Line", 1900},
    {&HistoryRecord::LastLogLine, "Last Log Line", 1900},
    {&HistoryRecord::MainFilterKind, "Add By Filter - Only Lines or Exclude Lines", 1920},
    {&HistoryRecord::MainFilterNames, "Filter[s] Used", 3000},
    {&HistoryRecord::CompFilterKind, "Excl Files", 1920},
    {&HistoryRecord::CompFilterNames, "Filter[s] Used", 3000},
    {&HistoryRecord::RobotFilterKind, "Excl Bots", 1920},
    {&HistoryRecord::RobotFiltersCopy, "Filters copied to", 5000},
    {&HistoryRecord::ProblemSection, "Problem List No.", 1100},
    {&HistoryRecord::SummaryFile, "SE Summary saved in", 5000}};

// Headers joined by tabs, with no tab before the first.
std::string headers() {
    std::string text;
    for (const Column& c : kColumns) text += (text.empty() ? "" : "\t") + std::string(c.header);
    return text;
}

// Widths joined by "|" inside braces, e.g. "{2600|1800|...}", appended to the grid layout spec in
// STTA_AddDataLogList.
std::string widths() {
    std::string text;
    for (const Column& c : kColumns) text += (text.empty() ? "" : "|") + std::to_string(c.width);
    return "{" + text + "}";
}

// Numbered from 1 in the order the buttons caption lists them; showResultList's result is compared
// with these, and any other value ends the list.
enum HistoryButton { kRobots = 1, kProblems, kSummary, kToggle };

// One grid line per record: the separator depends on whether the column is the first one, not on
// the text so far, so an empty first field still keeps the columns aligned. Tabs inside a value
// become blanks because a tab separates columns.
std::string row(const HistoryRecord& record) {
    std::string text;
    for (const Column& c : kColumns)
        text += (&c == kColumns ? "" : "\t") + TXT_Replace(record.*c.field, "\t", " ", true);
    return text;
}

void showRobotFilters(const HistoryRecord& record) {
    // An empty path means the record names no copy; a path that is not a regular file means the
    // copy is gone or lies outside the site's folder.
    const std::string copy = logimport::historyRobotFiltersPath(record);
    if (copy.empty()) {
        MB_Info("Filters not available for that line.");
        return;
    }
    if (sys::nameKind(copy) != sys::NameKind::RegularFile) {
        MB_Info("The copy of the robot filters used for that line is not in the site's folder (removed, or the "
                "record names a file elsewhere):" + gCR + copy + gCRCR + "What the site stores is not affected.");
        return;
    }
    // The copy records what that addition applied: it is shown, never edited (the live
    // list is edited from File > Add new raw log data).
    core::StrArray captions, names, descs, items;
    // Descriptions of the copy's rules, indexed from 1; an empty description is left out of the
    // box.
    STTA_FltrColTypeCaptions(captions);
    FLTR_FilterListDescs("SkipRobotUserAgents", copy, captions, "", false, names, descs);
    for (long i = 1; i <= descs.ubound(); ++i)
        if (!descs[i].empty()) items.append(descs[i]);
    // A placeholder keeps the box from opening on an empty list.
    if (items.count() == 0) items.append("(no robot filters)");
    // Nothing is read back from the box: it only shows the list, and this value is not used
    // afterwards.
    long selected = -1;
    MB_Sequence("Robot filters of the addition of " + record.FileName + " on " + record.Written +
                    ", as they were then. A record: it cannot be changed." + gCR + "Copy kept in: " + copy,
                "|Copy of the robot filters used by the addition of " + record.FileName + " on " + record.Written, items,
                items.lbound(), selected, {.spec = "10000|5000", .closingCaption = "&OK", .noMove = true});
}

void showProblems(const HistoryRecord& record) {
    // A blank problem section, blanks trimmed, means the addition recorded no problem list.
    if (core::trimBlanks(record.ProblemSection).empty()) {
        MB_Info("Error List not available for that line.");
        return;
    }
    core::StrArray files, texts;
    // Fills parallel arrays: a problem file and, at the same index, its problems.
    STTA_AddDataSectionRead(std::string(core::trimBlanks(record.ProblemSection)), files, texts);
    STTA_ProblemFilesShow(files, texts);
}

void showSummary(const HistoryRecord& record) {
    core::StrArray keys;
    core::LngArray counts;
    const std::string path = logimport::historySummaryPath(record);
    // A path that is named but not a regular file gets its own message. The message names the
    // visits built, or "its visits" when that field is empty.
    if (!path.empty() && sys::nameKind(path) != sys::NameKind::RegularFile) {
        MB_Info("The summary per search engine of that addition is missing from the site's folder:" + gCR + path +
                gCRCR + "The site still holds what the addition stored (" +
                (record.VisitsBuilt.empty() ? std::string("its visits") : "visits built: " + record.VisitsBuilt) +
                "), and the reports count its search visits; only this summary cannot be shown.");
        return;
    }
    // No path and an unreadable summary both end in the same message.
    if (path.empty() || !STTA_AddDataSummaryRead(path, keys, counts)) {
        MB_Info("No SE referrals found.");
        return;
    }
    STTA_SESummaryShow(keys, counts, "the addition of " + record.FileName + " on " + record.Written);
}

}  // namespace

void STTA_AddDataLogList() {
    long visits = 0;
    // Called before the history is read; the visit count it returns is not used here.
    STTA_IncompleteAddFinish(logimport::siteDatabase(), gReadRec, visits);
    // An unusable history ends the command, showing the reason returned.
    if (const std::string why = logimport::historyUnusable(); !why.empty()) {
        MB_Info("The history of additions cannot be read: " + logimport::additionHistoryPath() + gCRCR + why +
                gCRCR + "The site still holds every addition stored; only their records cannot be listed.");
        return;
    }
    // Damage only warns: the history is still listed after the message.
    if (const std::string found = logimport::siteDatabase().damage(); !found.empty())
        MB_Info("The site database is damaged: SQLite cannot read all of its file." + gCRCR +
                "The history lists the additions as they were recorded, but the site may no longer hold all that "
                "they stored, and reports may miss some of it. Put back a copy of the database file from a backup "
                "(with the program ended), or make a new site and add the log files to it." + gCRCR +
                "Database: " + logimport::siteDatabase().path() + gCR + "Fault found: " + found);
    // Records are read once; every later showing of the grid and every box for a row uses this
    // same set.
    const auto records = logimport::historyRecords();
    if (records.empty()) {
        MB_Info("No data has been added to this database.");
        return;
    }
    // False shows every record; the toggle button hides or shows the "Start Read File" lines, as
    // its caption says.
    bool hide = false;
    std::string state;
    double grownWidth = 0, grownHeight = 0;  // the list keeps the size the user gave it
    for (;;) {
        // The list left for a box of one of its rows goes now, not when the command ends.
        ui::releaseUnloaded();
        // Indexes into records of the rows to show: grid row n is records[shown[n - 1]].
        const std::vector<size_t> shown = logimport::historyShownRows(records, hide);
        std::vector<std::string> texts;
        // The grid shows historyRecordShown's form of each record, while the boxes below are given
        // the record itself.
        for (size_t i : shown) texts.push_back(row(logimport::historyRecordShown(records[i])));
        // Rows from 1, so the row chosen in the grid is its index into shown plus one.
        core::StrArray rows = logimport::rowsFromOne(texts);
        logimport::ResultList list{
            .header = headers(),
            .layout = "14000|7000||||||||1||" + widths(),
            .buttons = std::string("List E&xclude Robots Filters|List Proble&ms|SE Summar&y|") +
                       (hide ? "S&how Lines: " : "&Hide Lines: ") + "\"Start Read File\"",
            .back = "Don&e",
            .title = "Logged Additions of raw log data to this site database",
            .state = state,
            .grownWidth = grownWidth,
            .grownHeight = grownHeight};
        long chosen = 0;
        const int pressed = logimport::showResultList(rows, list, chosen);
        // State and grown size are carried into the next showing, so the grid reopens as the user
        // left it.
        state = list.state;
        grownWidth = list.grownWidth;
        grownHeight = list.grownHeight;
        if (pressed == kToggle) {
            hide = !hide;
            // The hidden lines change which rows exist, so the state kept for the old rows is
            // dropped.
            state.clear();
            continue;
        }
        if (pressed < kRobots || pressed > kSummary) return;
        // Covers no row selected (0) as well as an index past the rows shown.
        if (chosen < 1 || chosen > static_cast<long>(shown.size())) {
            MB_Info("Select an addition in the list first: the line that ends its run (\"** Done **\" or "
                    "\"** Stopped **\" in the first column).");
            continue;
        }
        // Example: chosen 3 takes shown[2], the position in records of the third row shown.
        const HistoryRecord& record = records[shown[static_cast<size_t>(chosen - 1)]];
        if (const std::string damage = logimport::historyRecordDamage(record); !damage.empty()) {
            MB_Info("That line of the history cannot be used: its filters, problems and summary are not shown." +
                    gCRCR + damage);
            continue;
        }
        // Only a line that ends a run ("** Done **" or "** Stopped **") is acted on; any other
        // line brings the grid back with a message.
        if (!logimport::historyClosingRecord(record.Action)) {
            MB_Info("First select the line that ends a run (\"** Done **\" or \"** Stopped **\" in the first column).");
            continue;
        }
        if (pressed == kRobots)
            showRobotFilters(record);
        else if (pressed == kProblems)
            showProblems(record);
        else
            showSummary(record);
    }
}
