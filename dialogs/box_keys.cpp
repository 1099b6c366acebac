/*
 * Handles the message box form's keys, double-click actions, and finds in grids and text boxes. On
 * key-down, MB_FormKeyDown records the key, shift and active control type in fLastData_OUT. It
 * then lets a key that the options say hides the box pass, and otherwise offers the key to
 * MB_FormKeyDownLocal (list type-ahead, text entry, font keys) and then to bound double-click or
 * sort actions. keyDownDone and keyDownSeen are kept by the caller between key-down and key-up.
 * MB_FormKeyUp uses them to try access keys through MB_FormHotKey for a key nothing took, and sets
 * result -2 for a hiding key. Double-clicks on lists and grids run the action stored in the
 * control's tag, or show its text.
 */
#include "dialogs/box_keys.h"


#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "core/delimited_lists.h"
#include "core/letters.h"
#include "core/numbers.h"
#include "core/shell_hooks.h"
#include "core/stored_text.h"
#include "core/text.h"
#include "dialogs/box_help.h"
#include "dialogs/control_arrays.h"
#include "dialogs/edit_list_dialog.h"
#include "dialogs/extra_controls.h"
#include "dialogs/msgbox.h"
#include "dialogs/msgbox_form.h"
#include "dialogs/option_strings.h"
#include "dialogs/ready_dialogs.h"
#include "dialogs/text_viewer.h"
#include "widgets/grid/flex_grid.h"
#include "widgets/ui/controls.h"
#include "widgets/ui/keys.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/twips.h"
#include "window/common_dialog.h"
#include "window/control_keys.h"
#include "window/form_ops.h"
#include "window/grid_operations.h"
#include "window/list_keys.h"

namespace {

// A text shown in an information box is cut to this length.
constexpr long kShownTextMax = 5000;
// A text with more line breaks than this is shown a line an item.
constexpr long kLinesForLineList = 45;

// The three key codes treated as font keys. With Ctrl held they leave text entry and go to font
// handling in MB_FormKeyDownLocal.
bool isFontKey(int keyCode) { return keyCode == 68 || keyCode == 70 || keyCode == 73; }

bool comboIsEditable(const QWidget* w) {
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

// The text a list or grid shows as its own: the current item or cell.
std::string controlText(QWidget* control) {
    // A list gives its current item, or else its first selected item, or else an empty string;
    // widgets other than lists, combos and grids give an empty string.
    if (auto* l = qobject_cast<QListWidget*>(control)) {
        QListWidgetItem* item = l->currentItem();
        if (!item && !l->selectedItems().isEmpty()) item = l->selectedItems().first();
        return item ? ui::fromQString(item->text()) : std::string();
    }
    if (auto* c = qobject_cast<QComboBox*>(control)) return ui::fromQString(c->currentText());
    if (auto* g = qobject_cast<grid::FlexGrid*>(control)) return GRDFLX_CellText(*g, g->Row(), g->Col());
    return {};
}

// A long text as a list of its lines, where one line can be picked out and looked at;
// changes stay in the viewer's own copy.
void showAsLineList(const std::string& text) {
    MB_ListDlgArgs args{.message = "Select item and press Ctrl+Z to view the whole message.",
                        .further = true,
                        .furtherCaption = "&Cancel",
                        .delimiter = gCR,
                        .memList = text};
    // The standard list buttons are added to these arguments before the list opens; the text is
    // split into items at each gCR.
    dlg::useStandardListButtons(args);
    MB_EditList("", "", "", args);
}

std::string lowerCaption(const QString& text) { return core::lowerAscii(ui::fromQString(text)); }

// The extra controls follow each other in tab order as their entries do: the focus goes
// to the first control after the label's entry that takes it.
void focusAfterLabel(Msgbxform* form, QWidget* label) {
    // Entries without a control are skipped. If no enabled, visible, focusable control follows the
    // label, the focus stays where it was.
    bool after = false;
    for (long k = 1; k <= form->entryMap.ubound(); ++k) {
        QWidget* w = form->entryControl(k);
        if (!w) continue;
        if (!after) {
            after = w == label;
            continue;
        }
        if (!w->isHidden() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            return;
        }
    }
}

// Runs the check box's or option button's click as a click by the user would.
void actOn(Msgbxform* form, QAbstractButton* b) {
    const int index = ui::controlIndex(b);
    if (auto* check = qobject_cast<QCheckBox*>(b)) {
        // A check box toggles between checked and unchecked, and a partly checked box becomes
        // checked. An option button is only ever turned on.
        check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        form->fCheck_Click(index);
    } else if (auto* option = qobject_cast<QRadioButton*>(b)) {
        option->setChecked(true);
        form->fOption_Click(index);
    }
    b->setFocus();
}

}  // namespace

// The raw key and shift are kept before keypad keys are normalized, and the hook sees the
// normalized key. keyDownDone is reset and keyDownSeen set, so the later key-up knows this
// key-down happened.
void MB_FormKeyDown(Msgbxform* form, int& keyCode, int& shift, bool& keyDownDone, bool& keyDownSeen) {
    form->dLastKeyCode_B4IntrprtKeyPadKeys = keyCode;
    form->dLastShift_B4IntrprtKeyPadKeys = shift;
    KEYS_KeypadNormalize(keyCode, shift);
    core::shellHooks().mbKeyDown(keyCode, shift, form->dHelpCode);

    std::string value, type;
    CTLNOMB_ActiveCtlType(form, value, type);
    bool ok = true;
    const std::string record = std::to_string(keyCode) + "|" + std::to_string(shift) + "|" + type;
    ui::setTag(form->fLastData_OUT, CHUNKS_InsertEx(record, value, "|", kChunksNoExclusion, 0, false, false, ok));
    keyDownDone = false;
    keyDownSeen = true;

    const std::string options = ui::tag(form->fOptions_IN);
    // For a hiding key, for example "KeyHides|2|27" for shift 2 and key 27, nothing more is done
    // here; key-up sets result -2.
    if (options.find("Any Key Hides") != std::string::npos ||
        options.find("KeyHides|" + std::to_string(shift) + "|" + std::to_string(keyCode)) != std::string::npos)
        return;

    QWidget* focus = form->focusWidget();
    const bool list = type == "ListBox" || type == "ComboBox" || type == "FileListBox";
    // Chunk 8 of a focused list's tag, read as a whole number, turns on an option of list
    // type-ahead when it is nonzero.
    const long listOption = list && focus ? core::wholeOf<long>(TXT_Val(CHUNKS_Get(8, ui::tag(focus)))) : 0;
    bool consumed = false;
    const bool local = MB_FormKeyDownLocal(form, keyCode, shift, listOption, consumed, type);
    // Type-ahead has moved the list already unless it left the key to it: the list must
    // not see the key again.
    const bool typeAheadKey = (keyCode >= 48 && keyCode <= 57) || (keyCode >= 65 && keyCode <= 90);
    const bool listMoved = typeAheadKey && !gMBListReselect &&
                           (qobject_cast<QListWidget*>(focus) || (type == "ComboBox" && !comboIsEditable(focus)));
    if (local) {
        keyDownDone = true;
        // A font key leaves "-1" in fLastData_OUT, and that ends the box with result -1.
        if (form->fLastData_OUT->text() == "-1") MB_FormSetResult(form, -1);
        // keyCode is a reference, so setting it to 0 keeps the caller from passing the key on to
        // the list.
        if (listMoved) keyCode = 0;
        return;
    }
    // Keys bound to a double-click or to a grid sort: the key table binds none today.
    int boundShift = 0;
    std::string keyText, element;
    keyDownDone = false;
    // A key bound to "DblClick" acts only on a list or grid focus, as a double-click on a body
    // row; a key bound to "88" sorts a focused grid, with chunk 7 of the grid's tag given to the
    // sort.
    if (KEYS_KeyForAction("DblClick", 0, boundShift, keyText, element) == keyCode) {
        keyDownDone = list || type == "MSFlexGrid";
        if (keyDownDone) MB_FormListDblClick(form, focus, shift, false);
    } else if (KEYS_KeyForAction("88", 0, boundShift, keyText, element) == keyCode) {
        if (auto* g = qobject_cast<grid::FlexGrid*>(focus)) {
            keyDownDone = true;
            GRDFLX_SortOnColumn(*g, CHUNKS_GetIsTrue(7, ui::tag(g)));
        }
    }
    if (listMoved) keyCode = 0;
}

bool MB_FormKeyDownLocal(Msgbxform* form, int keyCode, int shift, long listOption, bool& consumed,
                         const std::string& typeName) {
    QWidget* focus = form->focusWidget();
    // Returns true when the key was taken, and sets consumed when the key should not go on. The
    // order matters: list type-ahead comes first, then text entry, then font keys.
    const bool isList = typeName == "ListBox" || typeName == "FileListBox" ||
                        (typeName == "ComboBox" && !comboIsEditable(focus));
    if (isList && focus &&
        CTLNOMB_ListTypeAhead(focus, keyCode, shift, gMBIniFile, gMBListReselect, listOption != 0))
        return true;
    bool textEntry = typeName == "TextBox" || (typeName == "ComboBox" && comboIsEditable(focus));
    const bool fontKey = isFontKey(keyCode);
    // Alt alone, tested as an exact shift value, or Ctrl with a font key takes the key away from
    // text entry so it can reach access keys or font handling.
    if (shift == ui::kAltMask || (shift == ui::kCtrlMask && fontKey)) textEntry = false;
    if (textEntry) {
        consumed = true;
        return true;
    }
    // Alt+letter belongs to the buttons' own access keys.
    if (!fontKey || (shift & ui::kAltMask)) return false;

    // The font path enables all controls and shows the sizer label at the screen's bottom edge (y
    // 10000 without a screen) while the font keys are handled. It hides the label again and then
    // writes the "-1" that MB_FormKeyDown turns into result -1.
    FRMS_EnableAll(form, true, false);
    QLabel* sizer = form->fSzCtl;
    QScreen* screen = form->screen();
    sizer->move(sizer->x(), screen ? screen->geometry().height() : 10000);
    sizer->show();
    window::CommonDialog fontDialog(form);
    bool handled = false;
    KEYS_FontKeyHandle(sizer, keyCode, shift, "MB formats", "MB all ", gMBIniFile, fontDialog, handled, -1);
    core::shellHooks().hookEmpty1(keyCode, shift);
    sizer->hide();
    form->fLastData_OUT->setText("-1");
    consumed = true;
    return true;
}

void MB_FormKeyUp(Msgbxform* form, int& keyCode, int& shift, bool& keyDownDone, bool& keyDownSeen) {
    KEYS_KeypadNormalize(keyCode, shift);
    // With reselect on, the focused list's current item is selected again after the key.
    if (gMBListReselect)
        if (auto* l = qobject_cast<QListWidget*>(form->focusWidget())) CTLNOMB_ListSelCurrent(l, gMBListReselect);
    // Access keys are tried only for a key that key-down did not handle, and keyDownDone is set
    // first so one key cannot fire them twice.
    if (!keyDownDone) {
        keyDownDone = true;
        bool handled = false;
        MB_FormHotKey(form, keyCode, shift, true, handled);
    }
    // A key-up with no key-down seen by this form can't hide the box.
    if (!keyDownSeen) return;
    const std::string options = ui::tag(form->fOptions_IN);
    if (options.find("Any Key Hides") != std::string::npos ||
        options.find("KeyHides|" + std::to_string(shift) + "|" + std::to_string(keyCode)) != std::string::npos)
        MB_FormSetResult(form, -2);
}

void MB_FormHotKey(Msgbxform* form, int keyCode, int shift, bool act, bool& handled) {
    // Only codes 32 to 96 are tried, and the character is lowercased, so a letter key matches
    // either case of a caption.
    if (keyCode < 32 || keyCode > 96) return;
    const char c = core::lowerAscii(std::string(1, static_cast<char>(keyCode)))[0];
    const std::string label = std::string("[") + c;
    const std::string access = std::string("&") + c;
    // Labels are matched by "[" plus the letter, and every matching label moves the focus. Buttons
    // are matched by "&" plus the letter, and the first match in child order ends the search. When
    // act is false the search only reports whether anything would match.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->isHidden() || !w->isEnabled()) continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && ui::vbType(l) == "Label") {
            if (lowerCaption(l->text()).find(label) == std::string::npos) continue;
            handled = true;
            if (act) focusAfterLabel(form, l);
            continue;
        }
        auto* b = qobject_cast<QAbstractButton*>(w);
        // With Alt held, buttons are skipped but labels still match; the validation button never
        // takes an access key.
        if (!b || (shift & ui::kAltMask) || b == form->fValiButton) continue;
        // "&&" shows a literal ampersand, so it is replaced first; for example "R&&D" becomes
        // "r@d" and does not match "&d".
        const std::string caption = TXT_Replace(lowerCaption(b->text()), "&&", "@", true);
        if (caption.find(access) == std::string::npos) continue;
        handled = true;
        if (!act) return;
        // A push button ends the box with its control index as the result; check boxes and option
        // buttons are clicked in place.
        if (qobject_cast<QPushButton*>(b)) MB_FormSetResult(form, ui::controlIndex(b));
        else actOn(form, b);
        return;
    }
}

void MB_FormListDblClick(Msgbxform* form, QWidget* control, int shift, bool header) {
    if (!control) return;
    const std::string tag = ui::tag(control);
    // A double-click on the header of a grid whose tag chunk 7 is true sorts it. The sorted column
    // range, as "col|colsel", is kept under the grid's index.
    if (auto* g = qobject_cast<grid::FlexGrid*>(control); g && header && CHUNKS_GetIsTrue(7, tag)) {
        GRDFLX_SortOnColumn(*g, true);
        form->gridSortCols[ui::controlIndex(g)] = std::to_string(g->Col()) + "|" + std::to_string(g->ColSel());
        return;
    }
    // Ctrl forces action -2; otherwise the action is chunk 6 of the control's tag. -1 does
    // nothing, -3 shows the current text through HEX_ShowText, -2 shows the text, and any other
    // number becomes the box result.
    const long action = shift == ui::kCtrlMask ? -2 : core::wholeOf<long>(TXT_Val(CHUNKS_Get(6, tag)));
    if (action == -1) return;
    if (action == -3) {
        HEX_ShowText(controlText(control), "", "");
        return;
    }
    if (action == -2) {
        const std::string text = controlText(control);
        // Text with more than 45 line breaks opens as a line list; shorter text goes to an
        // information box, cut to 5000 characters with a truncation note.
        if (TXT_CountOf(text, gCR, true) > kLinesForLineList) {
            showAsLineList(text);
            return;
        }
        bool cut = false;
        MB_Info(TXT_FitLen(text, kShownTextMax, " ..." + gCRCR + "[TEXT TRUNCATED]", cut));
        return;
    }
    MB_FormSetResult(form, static_cast<int>(action));
}

void MB_FormGridFind(Msgbxform* form, grid::FlexGrid& grid) { MB_GridFind(grid, form->dGridFindText); }

// The search starts at the cell right of the current one and runs row by row to the end. It then
// wraps once to row 0 and searches the whole grid, stopping when a pass that began at row 0 ends.
// For example, from row 3, column 2 of a 10-row grid it checks row 3 from column 3 to row 9, then
// rows 0 to 9. A search begun in row 0 makes only the first pass.
void MB_GridFind(grid::FlexGrid& grid, std::string& findText) {
    const long startRow = grid.Row();
    long button = 0;
    const std::string text =
        MB_Input("Find a Value in the list." + gCRCR + "This find will NOT match case." + gCR +
                     "It will start at the top of the list when the End of the list is reached." + gCRCR +
                     "Enter Text To Find:",
                 "", findText, nullptr, &button, MB_OptHelp(kGridFindHelp));
    // An empty answer (also Cancel) would match the first cell looked at.
    if (text.empty()) return;
    findText = text;
    long row = grid.Row();
    int col = grid.Col() + 1;
    for (;;) {
        for (; row < grid.Rows(); ++row, col = 0) {
            for (; col < grid.Cols(); ++col) {
                if (!core::findIgnoringCase(GRDFLX_CellText(grid, row, col), text).found()) continue;
                long fixedRows = 0, fixedCols = 0;
                grid.setRow(row);
                grid.setCol(col);
                grid.setRowSel(row);
                grid.setColSel(col);
                GRID_ScrollRangeIntoView(grid, row, row, col, col, fixedRows, fixedCols);
                // A value found in a fixed row or column is current there, and the
                // grid keeps them fixed: a report's labels still stay in view as the
                // user scrolls on.
                grid.setFixedRows(fixedRows);
                grid.setFixedCols(static_cast<int>(fixedCols));
                return;
            }
        }
        if (grid.Row() == 0) break;
        grid.setRow(0);
        row = 0;
        col = 0;
    }
    // When nothing is found, the starting row is made current again.
    grid.setRow(startRow);
    MB_Info("Not found >>" + text + "<<" + gCRCR + "Entire list searched.", nullptr, false,
            MB_OptHelp(kGridFindHelp));
}

void MB_FormTextFind(Msgbxform* form, QWidget* textBox) {
    bool found = false;
    long position = 0;
    // Nothing happens unless dOptions holds a last find value. Its chunk position tells where the
    // value sits, and the new text is stored in the chunk after it.
    const std::string last = MB_FindLastValue(form->dOptions, found, position);
    if (!found) return;
    const std::string text = MB_Input("Enter Text To Find [t]:", "", last);
    if (text.empty()) return;
    CHUNKS_Set(position + 1, form->dOptions, text);
    std::string message;
    // When the text is not found, the message findInControl returns is shown.
    if (!window::findInControl(textBox, text, message)) MB_Info(message);
}
