#include "logimport/forms/addition_history_list.h"

#include <filesystem>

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

namespace {

// Each column as the list shows it: the field of the record (from 0), its header and
// width in twips. The counts of every reason a line was skipped stand together, and
// the records written before some fields existed show them empty.
struct Column {
    size_t field;
    const char* header;
    int width;
};
constexpr Column kColumns[] = {
    {0, "Record", 2600}, {1, "File Spec.", 1800}, {2, "Action", 2600}, {3, "Lines in Visits", 1100},
    {40, "Visits Built", 1000}, {4, "First Date", 1900}, {5, "Last Date", 1900}, {6, "Total Lines", 1000},
    {7, "Accept Lines", 1000}, {8, "Accept Bytes", 1300}, {9, "Skip Dupes", 700}, {10, "Lines Skpd", 900},
    {11, "Add By Filter", 700}, {12, "Lines Skpd", 900}, {13, "Excl Bots", 700}, {14, "Lines Skpd", 900},
    {15, "Excl Files", 700}, {16, "Lines Skpd", 900}, {36, "HTTP Errors", 1000}, {37, "Unmatched Lines", 1100},
    {38, "Too Long Lines", 1100}, {39, "Empty Lines", 1000}, {17, "Bytes Skpd", 1300}, {18, "Rem Fragm", 700},
    {19, "Rem Query", 700}, {20, "All Data", 700}, {21, "Skip 4xx, 5xx", 900},
    {22, "Full File Name Log Data", 7800}, {23, "Mins Add Data", 1300}, {24, "Mins PreProcess", 1300},
    {25, "Added Day", 1900}, {26, "First Log Line", 1900}, {27, "Last Log Line", 1900},
    {28, "Add By Filter - Only Lines or Exclude Lines", 1920}, {29, "Filter[s] Used", 3000},
    {30, "Excl Files", 1920}, {31, "Filter[s] Used", 3000}, {32, "Excl Bots", 1920},
    {33, "Filters copied to", 5000}, {34, "Problem List No.", 1100}, {35, "SE Summary saved in", 5000}};

std::string headers() {
    std::string text;
    for (const Column& c : kColumns) text += (text.empty() ? "" : "\t") + std::string(c.header);
    return text;
}

std::string widths() {
    std::string text;
    for (const Column& c : kColumns) text += (text.empty() ? "" : "|") + std::to_string(c.width);
    return "{" + text + "}";
}

enum HistoryButton { kRobots = 1, kProblems, kSummary, kToggle };

std::string row(const std::vector<std::string>& fields) {
    std::string text;
    for (const Column& c : kColumns)
        text += (&c == kColumns ? "" : "\t") + TXT_Replace(fields[c.field], "\t", " ", true);
    return text;
}

void showRobotFilters(const std::vector<std::string>& record) {
    if (core::trimBlanks(record[33]).empty()) {
        MB_Info("Filters not available for that line.");
        return;
    }
    // Older additions may name a copy in the folder of a site since removed.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(record[33], ec)) {
        MB_Info("The copy of the robot filters used for that line is no longer there:" + gCR + record[33]);
        return;
    }
    // The copy records what that addition applied: it is shown, never edited (the live
    // list is edited from File > Add new raw log data).
    core::StrArray captions, names, descs, items;
    STTA_FltrColTypeCaptions(captions);
    FLTR_FilterListDescs("SkipRobotUserAgents", record[33], captions, "", false, names, descs);
    for (long i = 1; i <= descs.ubound(); ++i)
        if (!descs[i].empty()) items.append(descs[i]);
    if (items.count() == 0) items.append("(no robot filters)");
    long selected = -1;
    MB_Sequence("Robot filters of the addition of " + record[1] + " on " + record[25] +
                    ", as they were then. A record: it cannot be changed." + gCR + "Copy kept in: " + record[33],
                "|Copy of the robot filters used by the addition of " + record[1] + " on " + record[25], items,
                items.lbound(), selected, {.spec = "10000|5000", .closingCaption = "&OK", .noMove = true});
}

void showProblems(const std::vector<std::string>& record) {
    if (core::trimBlanks(record[34]).empty()) {
        MB_Info("Error List not available for that line.");
        return;
    }
    core::StrArray files, texts;
    STTA_AddDataSectionRead(std::string(core::trimBlanks(record[34])), files, texts);
    STTA_ProblemFilesShow(files, texts);
}

void showSummary(const std::vector<std::string>& record) {
    core::StrArray keys;
    core::LngArray counts;
    if (core::trimBlanks(record[35]).empty() || !STTA_AddDataSummaryRead(record[35], keys, counts)) {
        MB_Info("No SE referrals found.");
        return;
    }
    STTA_SESummaryShow(keys, counts, "the addition of " + record[1] + " on " + record[25]);
}

}  // namespace

void STTA_AddDataLogList() {
    long visits = 0;
    STTA_IncompleteAddFinish(logimport::siteDatabase(), gReadRec, visits);
    const auto records = logimport::historyRecords();
    if (records.empty()) {
        MB_Info("No data has been added to this database.");
        return;
    }
    bool hide = false;
    std::string state;
    double grownWidth = 0, grownHeight = 0;  // the list keeps the size the user gave it
    for (;;) {
        const std::vector<size_t> shown = logimport::historyShownRows(records, hide);
        std::vector<std::string> texts;
        for (size_t i : shown) texts.push_back(row(logimport::historyRecordShown(records[i])));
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
        state = list.state;
        grownWidth = list.grownWidth;
        grownHeight = list.grownHeight;
        if (pressed == kToggle) {
            hide = !hide;
            state.clear();
            continue;
        }
        if (pressed < kRobots || pressed > kSummary) return;
        if (chosen < 1 || chosen > static_cast<long>(shown.size())) continue;
        const std::vector<std::string>& record = records[shown[static_cast<size_t>(chosen - 1)]];
        if (!logimport::historyClosingRecord(record[0])) {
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
