/*
 * Runs the dialogs that come before a log read: the read-options check list, the screen that
 * chooses filters, and the editors for the main, skipped-file and bot filter lists. listArgs gives
 * each filter list its file, entries, wording and column-code captions, and withButtons adds extra
 * buttons defined in the screens file. STTA_ReadLogOptionsEdit keeps its ticks in the shared
 * gReadRec, and it can open the 404 name list and then show the options again. STTA_FltrChoose
 * keeps opening the list editors until the user accepts or cancels. It will not accept when no
 * main filter is selected and "Add all log lines" is not ticked.
 */
#include "logimport/forms/read_dialogs.h"

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/site_name.h"
#include "core/text.h"
#include "dialogs/msgbox.h"
#include "dialogs/option_strings.h"
#include "dialogs/paged_list_dialog.h"
#include "dialogs/ready_dialogs.h"
#include "logimport/filter_descriptions.h"
#include "logimport/forms/component_filter_check.h"
#include "logimport/forms/filter_dialogs.h"
#include "logimport/forms/test_reads.h"
#include "logimport/read_record.h"

namespace {

// The check list reads and writes one "1" or "0" per box.
std::string flagState(bool on) { return on ? "1" : "0"; }

// The filter list of one filter file, with the column-code captions.
FltrListEditArgs listArgs(const std::string& iniFile, const std::string& selEntry, const std::string& listEntry,
                          const std::string& itemWord, const std::string& title) {
    FltrListEditArgs a;
    STTA_FltrColTypeCaptions(a.captions);
    a.iniFile = iniFile;
    a.selEntry = selEntry;
    a.listEntry = listEntry;
    a.itemWord = itemWord;
    a.title = title;
    return a;
}

// The list's own buttons, defined in the screens file under [Main] `entry`.
void withButtons(FltrListEditArgs& a, const std::string& entry) {
    a.ctlIniFile = gIniScreens;
    a.ctlSection = "Main";
    a.ctlEntry = entry;
}

// The selected main filters, each by its description, one a line.
std::string selectedMainFilters() {
    core::StrArray names, kept, descs, captions;
    // The selected names come from "Fltr Sel" of the main filter file and are turned into
    // descriptions. An empty description adds no line, so no blank lines appear between filters.
    CHUNKS_Split(INI_Get("Filters", "Fltr Sel", gIniLdLnFltr, kIniMissingDefault, ""), names, 1);
    STTA_FltrColTypeCaptions(captions);
    FLTR_FilterDescsBuild(names, gIniLdLnFltr, captions, "", false, kept, descs);
    std::string text;
    for (long i = 1; i <= descs.ubound(); ++i) {
        if (descs[i].empty()) continue;
        if (!text.empty()) text += gCR;
        text += descs[i];
    }
    return text;
}

}  // namespace

void STTA_ReadLogOptionsEdit() {
    ReadRec& rec = gReadRec;
    for (;;) {
        core::StrArray items;
        // Slots 1 to 3 are the boxes. The states string gives their ticks in the same order,
        // joined by "|", such as "1|0|1" for the first and third ticked.
        items.redim(0, 3);
        items.set(1, "No prompt for in&valid log lines. - Ignore log lines that cannot be interpreted, skip "
                     "files with no valid lines");
        items.set(2, "No prompt when log file has d&ates which overlap existing data. - Process file, check "
                     "for duplicates");
        items.set(3, "Keep List of &404 filenames. [Keep all filenames for raw log lines with HTTP status 4xx "
                     "or 5xx.]");
        std::string states = flagState(rec.NoPromptInvalid) + "|" + flagState(rec.NoPromptOverlap) + "|" +
                             flagState(rec.Keep404List);
        MB_PagedListArgs args;
        args.message = "Options for read log file" + gCR;
        args.caption = "Read Log Options";
        args.typeWords = "CheckBox";
        // The list button is offered only while the kept names are the 404 list, which is marked
        // by "404" in slot 0.
        const bool listed = rec.ListedNames.inBounds(0) && rec.ListedNames[0] == "404";
        // After OK, so that Esc keeps the options rather than opening the list.
        if (listed) args.furtherCaptions = "&List 404s.";
        MB_CtlEntry controls;
        long result = 0;
        MB_CheckListPaged(args, items, states, controls, result);
        // The ticks are taken back whatever button ended the dialog.
        rec.NoPromptInvalid = CHUNKS_Get(1, states) == "1";
        rec.NoPromptOverlap = CHUNKS_Get(2, states) == "1";
        rec.Keep404List = CHUNKS_Get(3, states) == "1";
        // Result 2 is the list button, since it follows OK. After the list closes, the loop shows
        // the options again with the ticks just stored.
        if (!listed || result != 2) return;
        STTA_PageNamesList("List of filenames for raw log lines with HTTP status 4xx or 5xx. "
                           "[for raw log file(s) read last]",
                           rec.ListedNames, rec.ListedCounts, INI_GetFlag("Main", "RemQuery", gIniDbDef, kIniMissingEmpty),
                           INI_GetFlag("Main", "RemFrag", gIniDbDef, kIniMissingEmpty), false);
    }
}

bool STTA_FltrChoose(const std::string& intro, const std::string& title) {
    const MB_ShowExArgs args{.controls = {.section = "Main",
                                          .entry = "AddLogData_SelFltrs",
                                          .iniFile = gIniScreens,
                                          .valuesFile = "::*"}};
    const std::string options = MB_OptMinWidth(9000) + MB_OptDfltButton(4);
    for (;;) {
        // A long selection is cut to 450 characters, ending in " ...".
        std::string selected = TXT_FitLen(selectedMainFilters(), 450, " ...");
        if (selected.empty()) selected = "none (with \"Add all log lines\" ticked every line is added)";
        const std::string message = intro + "Filter selected:" + gCR + selected + gCR;
        long extra = 0;
        // Buttons 1 to 3 come from the screens definition and open the filter lists. The box's own
        // buttons are counted after the extra defined ones: extra + 1 accepts and extra + 2
        // cancels, so with three defined buttons 4 accepts and 5 cancels. Any other result shows
        // the screen again.
        const long r = MB_ShowEx(message, "1", options, title + " Site DB: " + STTA_SiteParmGet(), args, nullptr, &extra);
        if (r == extra + 1) {
            // Without "Add all log lines" the read needs a main filter; an empty choice
            // would add every line as if the box were ticked.
            if (INI_GetFlag("Main", "All", "::*", kIniMissingTrue) || !selectedMainFilters().empty()) return true;
            MB_Info("No main filter is selected. Choose one with \"Main Filter ...\", or tick \"Add all log "
                    "lines\".");
            continue;
        }
        if (r == extra + 2) return false;
        if (r == 1) STTA_LdLnFltrListEdit();
        if (r == 2) STTA_FltrBotsListEdit(gIniFltrBots);
        if (r == 3) STTA_FltrFilesListEdit();
    }
}

void STTA_LdLnFltrListEdit() {
    FltrListEditArgs a = listArgs(gIniLdLnFltr, "Fltr Sel", "SelLst", "Filter",
                                  "Main Filter to add/exclude lines [Site DB: " + STTA_SiteParmGet() + "]");
    // Several filters may be selected at once.
    a.allowMultiple = true;
    long choice = 0;
    FLTR_FilterListEdit(a, choice);
}

void STTA_FltrFilesListEdit() {
    FltrListEditArgs a = listArgs(gIniFltrFiles, "Fltr Sel", "SelLst", "Filter",
                                  "Filter to identify files to be SKIPPED. [Site DB: " + STTA_SiteParmGet() + "]");
    a.allowMultiple = true;
    // The list alternates between two modes: one shows the definition's buttons and asks for a
    // single filter, the other shows no extra buttons. Result 7 with choice 1 runs the file-filter
    // check, and choice 2 switches mode. Any other result leaves from the first mode, or goes back
    // to the first mode from the second.
    bool firstMode = true;
    for (;;) {
        if (firstMode) {
            withButtons(a, "DefFltrFiles");
            a.instruction = "Select a single filter in this list";
        } else {
            withButtons(a, "");
            a.instruction = "Use new filter & choose \"multiple conditions\" to use more than one rule.";
        }
        long choice = 0;
        const int r = FLTR_FilterListEdit(a, choice);
        if (r == 7 && choice == 1) {
            STTA_FileFltrCheck(false);
        } else if (r == 7 && choice == 2) {
            firstMode = !firstMode;
        } else {
            if (firstMode) return;
            firstMode = true;
        }
    }
}

void STTA_PPFindBotsListEdit() {
    FltrListEditArgs a = listArgs(gIniPPFindBots, "Fltr Sel", "SelLst", "filter",
                                  "filter used to identify user agent strings that are bots [All Site DBs]");
    a.allowMultiple = true;
    long choice = 0;
    FLTR_FilterListEdit(a, choice);
}

void STTA_FltrBotsListEdit(const std::string& iniFile) {
    FltrListEditArgs a = listArgs(iniFile, "FltrBotsUASel", "SkipRobotUserAgents", "Bot Filter",
                                  "filters used to exclude robots and crawlers. This list used for all Site DBs." +
                                      std::string(150, ' ') + gCRCR +
                                      "NB **ALL** filters are Applied when option to exclude robots is checked." +
                                      gCR + "Change filters as required");
    withButtons(a, "DefFltrBotsUA");
    for (;;) {
        long choice = 0;
        // Only result 7 with choice 1, the defined check button, keeps the list going. It runs the
        // user-agent check and then reopens the list.
        if (FLTR_FilterListEdit(a, choice) != 7 || choice != 1) return;
        STTA_UACheck();
    }
}
