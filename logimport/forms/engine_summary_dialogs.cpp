/*
 * Shows grids built from 1-based row arrays. It covers what an addition changed in the visitors
 * sent by each search engine, the per-day detail for one engine, and the log files that had
 * problems along with each file's problems. The summary and the problem-file list each loop,
 * reopening after the box they lead to. The summary stops when a button other than its first is
 * pressed, and the problem-file list when OK is not pressed. The detail box is shown once per
 * call.
 */
#include "logimport/forms/engine_summary_dialogs.h"

#include "core/delimited_lists.h"
#include "core/text.h"
#include "core/vb_format.h"
#include "dialogs/list_dialog.h"
#include "dialogs/msgbox.h"
#include "logimport/engine_summary.h"
#include "logimport/forms/test_read_lists.h"

// Empty input returns an array that was never given bounds; otherwise the bounds are 1..n, e.g.
// three rows at indexes 1, 2 and 3.
core::StrArray logimport::rowsFromOne(const std::vector<std::string>& rows) {
    core::StrArray items;
    if (rows.empty()) return items;
    items.redim(1, static_cast<long>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) items.set(static_cast<long>(i) + 1, rows[i]);
    return items;
}

void STTA_SESummaryShow(const core::StrArray& keys, const core::LngArray& counts, const std::string& addition) {
    // No rows means the addition changed no search-engine visitors, and the grid is not shown.
    const std::vector<std::string> rows = logimport::seSummaryRows(keys, counts);
    if (rows.empty()) {
        MB_Info("No search-engine visitors were added, taken back or moved by " + addition + ".");
        return;
    }
    // engines[n - 1] is taken as the engine of grid row n.
    const std::vector<std::string> engines = logimport::seEngines(keys, counts);
    core::StrArray items = logimport::rowsFromOne(rows);
    logimport::ResultList list{
        .header = "SE referrer\tDays changed / Dates\tVisitors added\tTaken back or moved\tAverage added per "
                  "day changed\t% of SE visitors added",
        .layout = "13000|6000||||||||1||{1800|3000|1300|1900|2000|2300}",
        .buttons = "SE to display &detail",
        .back = "Don&e",
        .message = "What " + addition + " changed in the visitors sent by search engines: visitors added, and " +
                   "visitors taken back or moved to another day (an addition may join its lines to visits stored " +
                   "before, and may build visits again for lines once taken for a robot's)." + gCR + "Use the reports menu " +
                   "for" + gCR + "- full trend reports including all raw log data added to the database." + gCR +
                   "- reports on keywords." + gCR + "- trends for each word found within search terms [keywords].",
        .hint = "search engine",
        .title = "Select SE to display detail",
        .firstActsOnRow = true};
    // The first button shows the chosen engine's detail and then this grid again; any other result
    // ends the summary. A chosen row outside the engines just reopens the grid.
    for (;;) {
        long chosen = 0;
        if (logimport::showResultList(items, list, chosen) != 1) return;
        if (chosen >= 1 && chosen <= static_cast<long>(engines.size()))
            STTA_SEDetailShow(keys, counts, engines[static_cast<size_t>(chosen - 1)]);
    }
}

void STTA_SEDetailShow(const core::StrArray& keys, const core::LngArray& counts, const std::string& engine) {
    double average = 0;
    // seDetailRows also sets the average per day with visitors added, shown in the message with
    // one decimal, e.g. 12.345 as "12.3".
    core::StrArray items = logimport::rowsFromOne(logimport::seDetailRows(keys, counts, engine, average));
    MB_ListDlgArgs args{.title = "Detail for SE: " + engine + ". Visitors added, taken back or moved, per date.",
                        .message = "% Deviation: a day's visitors added against their average per day [" +
                                   core::vbFormat(average, "0.0") + "], on the days with visitors added.",
                        .pickOnly = true,
                        .further = true,
                        .furtherCaption = "Don&e",
                        .gridSpec = "8000|5000||||||||1||{1800|1200|1300|1800}",
                        .header = "SE referrer\tDate\tVisitors added\tTaken back or moved\t% Deviation"};
    MB_ListDlg(items, args);
}

void STTA_ProblemFilesShow(const core::StrArray& files, const core::StrArray& texts) {
    // An array without bounds or with no file from index 1 means every file was read without
    // problems.
    if (!files.hasBounds() || files.ubound() < 1) {
        MB_Info("Files were all read without problems.");
        return;
    }
    // The first file is current at first, then the one whose problems were shown last.
    std::string current = files[1], notice;
    for (;;) {
        std::vector<std::string> names;
        // The file names are rebuilt from index 1 on every pass, so the grid row matches the index
        // into files.
        for (long i = 1; i <= files.ubound(); ++i) names.push_back(files[i]);
        core::StrArray shown = logimport::rowsFromOne(names);
        MB_ListDlgArgs args{.itemWord = "log file",
                            .message = "Log files with problems. Select file & press OK to see problem list.",
                            .instruction = notice,
                            .selection = current,
                            .pickOnly = true,
                            .ok = true,
                            .further = true,
                            .furtherCaption = "Don&e",
                            .gridSpec = "9000|||||||||1||{9000}"};
        // Anything but OK (Done, closing the box) ends the list.
        if (MB_ListDlg(shown, args) != dlg::kListOK) return;
        // The selection is matched exactly; a miss shows the notice on the next pass instead of a
        // problem list.
        const long i = files.find(args.selection, 1, core::Match::Exact);
        notice = i < 1 ? "No log file is selected: click a file in the list, then press OK." : "";
        if (i < 1) continue;
        current = args.selection;
        core::StrArray problems;
        // A file with no text at its index gets an empty problem list; the text is split into rows
        // from 1.
        CHUNKS_Split(texts.inBounds(i) ? texts[i] : std::string(), problems, 1);
        MB_ListDlgArgs detail{.title = "List Problems for: " + args.selection,
                              .message = "List Problems for: " + args.selection + gCRCR +
                                         "Hold Ctrl and double-click a reason to display it in full.",
                              .pickOnly = true,
                              .further = true,
                              .furtherCaption = "&Back",
                              .gridSpec = "9000|||||||||1||{9000}"};
        // The detail's Back returns to the file list with the file just shown still selected.
        MB_ListDlg(problems, detail);
    }
}
