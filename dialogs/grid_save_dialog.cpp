/*
 * Asks where and how to save a FlexGrid as CSV, then builds the table and writes it.
 * GRID_SaveAsCsv keeps the form's values in a SaveChoice between showings, and both OK and Browse
 * read the controls back. Browse opens the file chooser and then shows the form again with the
 * chosen path. OK ends the loop only once PAFN_Check83FileName accepts the path. The two kind
 * choices go into the globals only after that check, so a cancelled save leaves the last ones in
 * place.
 */
#include "dialogs/grid_save_dialog.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/numbers.h"
#include "core/path_checks.h"
#include "core/stored_text.h"
#include "core/table2d.h"
#include "core/text.h"
#include "dialogs/box_help.h"
#include "dialogs/msgbox.h"
#include "dialogs/option_strings.h"
#include "widgets/ui/qt_text.h"
#include "window/common_dialog.h"
#include "window/grid_operations.h"
#include "window/grid_save.h"

namespace {

// Entries of the dialog's controls, in the order they are added.
enum Entry : long { kPath = 1, kContents, kCharacters, kSorted, kPrefixLabel, kPrefix, kSpacer, kSelectedOnly };

// Option and check controls hold their state as text, and SYS32_StrIsTrue reads these texts back.
const char* boolText(bool b) { return b ? "True" : "False"; }

// The cell preview goes into an option caption, so line breaks are removed to keep it on one line.
std::string withoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// Without a clipboard object the text is empty.
std::string clipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? ui::fromQString(clipboard->text()) : std::string();
}

// What the dialog holds, kept while the file chooser is open.
struct SaveChoice {
    // Every field holds a control's value text, not a parsed value, so it can be given straight
    // back to the control when the form is shown again.
    std::string path, characters, sorted, prefix, selectedOnly;
};

// Controls must be added in the order of Entry, because the values are read back by those indices.
// The label and the spacer take entries 5 and 7 as well.
void addControls(const SaveChoice& c, const std::string& preview, MB_CtlEntry& ctl) {
    // A 10000-twip text box holding the focus (field 7).
    MB_AddControl("TextBox", "10000|~~||~~||~~||~~||~~||~~|True", c.path, ctl, true);
    // The contents option is given "True" on every showing, while the other two options carry the
    // values read back.
    MB_AddControl("OptionButton", "Save contents of grid.", "True", ctl, false);
    MB_AddControl("OptionButton", "Analyse and Save ONLY list of Characters used", c.characters, ctl, false);
    MB_AddControl("OptionButton",
                  "Save Sorted list from current cell contents (Use CR to split into lines)" +
                      (preview.empty() ? "" : " " + preview),
                  c.sorted, ctl, false);
    MB_AddControl("Label", "", "  ... Add Prefix to each line:", ctl, false);
    MB_AddControl("TextBox_", "", c.prefix, ctl, false);
    MB_AddControl("JustAddHeight", "", "", ctl, false);
    // The check box starts from "0" and is read with TXT_Val, so any nonzero value means only the
    // selected part is saved.
    MB_AddControl("CheckBox", "Save Only Se&lected Part of Data", c.selectedOnly, ctl, false);
}

// The file chooser, starting at the path typed so far; the chosen path, or the one
// typed when the chooser is left.
std::string chooseFile(const std::string& typed) {
    window::CommonDialog chooser;
    chooser.DialogTitle = "Save grid contents as CSV";
    chooser.Filter = "CSV files|*.csv|All files|*.*";
    // The chooser starts at the path typed, or in the home folder when its folder does
    // not exist (yet).
    chooser.FileName = typed.starts_with('/') && QFileInfo(ui::toQString(typed)).absoluteDir().exists()
                           ? typed
                           : ui::fromQString(QDir::homePath());
    chooser.ShowSave();
    // A chooser left at its starting home folder gives back the typed path. For example, a typed
    // "notes.csv" does not start with "/", so the chooser starts at home; if nothing is chosen
    // there, the result is "notes.csv" again.
    return chooser.FileName == ui::fromQString(QDir::homePath()) ? typed : chooser.FileName;
}

}  // namespace

void GRID_SaveAsCsv(grid::FlexGrid& grid) {
    // The numbers are the positions of the captions in "&OK|&Cancel|&Browse ...".
    enum Button { kOk = 1, kCancel, kBrowse };
    // The current cell's text, fitted to 60 characters with "..", is shown after the sorted-lines
    // option.
    const std::string preview =
        withoutLineBreaks(TXT_FitLen(GRDFLX_CellText(grid, grid.Row(), grid.Col()), 60, ".."));
    // gridSavePathDefault derives the first path from the clipboard text. The two kinds start from
    // the last save's choice.
    SaveChoice choice{.path = window::gridSavePathDefault(clipboardText()),
                      .characters = boolText(gGridSaveChars),
                      .sorted = boolText(gGridSaveSorted),
                      .prefix = "",
                      .selectedOnly = "0"};
    MB_CtlEntry ctl;
    for (;;) {
        addControls(choice, preview, ctl);
        std::string state;
        Msgbxform* form = nullptr;
        const int pressed = MB_Show(
            "Enter Full Path and file name to save grid contents as CSV\r\rOr press Browse ... to choose the "
            "folder and file name.",
            "&OK|&Cancel|&Browse ...", MB_OptDfltButton(kOk) + MB_OptEsc(kCancel) + MB_OptHelp(kGridSaveHelp), "",
            ctl, state, form);
        // Cancel, Esc or closing the form returns without writing anything and without touching
        // the stored choices.
        if (pressed != kOk && pressed != kBrowse) return;
        // The path gets its suffix through gridSavePathWithSuffix on every pass, and again after
        // Browse below.
        choice = {.path = window::gridSavePathWithSuffix(ctl.values[kPath]),
                  .characters = ctl.values[kCharacters],
                  .sorted = ctl.values[kSorted],
                  .prefix = ctl.values[kPrefix],
                  .selectedOnly = ctl.values[kSelectedOnly]};
        if (pressed == kBrowse) {
            choice.path = window::gridSavePathWithSuffix(chooseFile(choice.path));
            continue;
        }
        std::string problem;
        // A rejected path shows the form again with everything entered so far.
        if (PAFN_Check83FileName(choice.path, true, problem)) break;
    }
    gGridSaveSorted = SYS32_StrIsTrue(choice.sorted);
    gGridSaveChars = SYS32_StrIsTrue(choice.characters);

    // Sorted lines win when both kinds are set; with neither set, the cells themselves are saved.
    const window::GridSaveKind kind = gGridSaveSorted  ? window::GridSaveKind::SortedLines
                                      : gGridSaveChars ? window::GridSaveKind::Characters
                                                       : window::GridSaveKind::Contents;
    core::Table2D table;
    window::gridSaveTable(grid, kind, choice.prefix, TXT_Val(choice.selectedOnly) != 0, table);
    // The text returned by gridSaveWrite is shown as the outcome.
    MB_Info(window::gridSaveWrite(choice.path, table), nullptr, false, MB_OptHelp(kGridSaveHelp));
}
