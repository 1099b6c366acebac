/*
 * Provides keyboard helpers for forms: finding text in a list box or text box with wrap-around,
 * stepping a control's font size, moving focus along the tab order, normalising keypad key codes
 * and looking up which key runs an action. Text is handled as UTF-8 bytes, and offsets are
 * converted to and from Qt's UTF-16 positions at the widget boundary. KEYS_FontKeyHandle ties the
 * font keys together and saves the changed font unless the entry is NoSaveFont.
 */
#include "window/control_keys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <cctype>
#include <deque>
#include <string_view>

#include "core/delimited_lists.h"
#include "core/letters.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/twips.h"
#include "window/form_ops.h"
#include "window/list_keys.h"

namespace {

constexpr int kKeyD = 68, kKeyF = 70, kKeyI = 73;
constexpr int kShiftBit = 1;
constexpr int kMaxIncreaseStep = 100;
const std::string kOnlyOne = "Only one occurrence of that string in list";

// The byte offset `count` characters (a UTF-8 letter, or a byte that starts none)
// before `at`, or the text's start.
std::size_t charactersBack(std::string_view text, std::size_t at, std::size_t count)
{
    // Keeps only the last `count` character starts before `at` in a sliding window; fewer starts
    // than `count` means the text's start. Example: in "abcdefghij" with at 10 and count 8, the
    // result is 2.
    std::deque<std::size_t> starts;
    bool wordPart = false;
    for (std::size_t i = 0; i < at; i += core::firstCharacter(text.substr(i), wordPart)) {
        starts.push_back(i);
        if (starts.size() > count) starts.pop_front();
    }
    return starts.size() < count ? 0 : starts.front();
}

// The byte offset `count` characters after `at`, or the text's end.
std::size_t charactersAhead(std::string_view text, std::size_t at, std::size_t count)
{
    bool wordPart = false;
    // Stops at the text's end even if some of the count remains.
    for (; count > 0 && at < text.size(); --count) at += core::firstCharacter(text.substr(at), wordPart);
    return at;
}

// ". Found >>text<< In Text Segment: " and up to 8 characters either side of the match,
// whole letters.
std::string foundSegment(const std::string& text, const std::string& find, const core::TextMatch& match)
{
    // Example: in "The quick brown fox" with "brown" found at byte 10, the segment runs from byte
    // 2 to the end, because 8 characters past byte 15 would overrun.
    const std::size_t from = charactersBack(text, match.at, 8);
    const std::size_t to = charactersAhead(text, match.at + match.length, 8);
    std::string segment = text.substr(from, to - from);
    TXT_ReplaceCrLf(segment);
    return ". Found >>" + find + "<< In Text Segment: " + segment;
}

bool findInList(QListWidget* list, const std::string& find, std::string& message)
{
    // The search starts at the row after the current one and wraps round, so each row is tried
    // once and the current row last. With no current row (-1) it starts at row 0, and an empty
    // list finds nothing.
    const int count = list->count(), start = list->currentRow() + 1;
    for (int step = 0; step < count; ++step) {
        const int row = (start + step) % count;
        const std::string text = ui::fromQString(list->item(row)->text());
        const core::TextMatch match = core::findIgnoringCase(text, find);
        if (!match.found()) continue;
        // If the only match is in the current row, no other row matches; the selection stays where
        // it is.
        if (row == list->currentRow()) {
            message = kOnlyOne;
        } else {
            list->setCurrentRow(row);
            message = "At No: " + std::to_string(row + 1);
        }
        message += foundSegment(text, find, match);
        return true;
    }
    message = "Not Found: >>" + find + "<< Entire List [** currect SECTION only **] searched.";
    return false;
}

// The text box's text and selection start, in bytes; false for other controls.
bool textBoxState(QWidget* control, std::string& text, long& selStart)
{
    // Qt positions count UTF-16 units, so the prefix is converted to UTF-8 to get the byte offset;
    // an "é" before the cursor counts as 2 bytes, not 1.
    auto bytesBefore = [](const QString& s, int index) { return static_cast<long>(ui::fromQString(s.left(index)).size()); };
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        text = ui::fromQString(line->text());
        // For a line edit with no selection, the cursor position stands in for the selection
        // start.
        selStart = bytesBefore(line->text(), line->hasSelectedText() ? line->selectionStart() : line->cursorPosition());
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        const QString all = plain->toPlainText();
        text = ui::fromQString(all);
        selStart = bytesBefore(all, plain->textCursor().selectionStart());
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        const QString all = rich->toPlainText();
        text = ui::fromQString(all);
        selStart = bytesBefore(all, rich->textCursor().selectionStart());
        return true;
    }
    return false;
}

void selectBytes(QWidget* control, const std::string& text, long start, long length)
{
    // The reverse of bytesBefore: the UTF-8 prefix and match are measured in UTF-16 for Qt.
    // Example: in "éa", start 2 with length 1 selects from 1 for 1.
    const int from = static_cast<int>(ui::toQString(text.substr(0, static_cast<std::size_t>(start))).size());
    const int count = static_cast<int>(
        ui::toQString(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length))).size());
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setSelection(from, count);
        return;
    }
    auto select = [&](auto* edit) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(from + count, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) select(plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(control)) select(rich);
}

// An empty text finds nothing (rather than failing on a start position of 0).
bool findInTextBox(QWidget* control, const std::string& find, std::string& message)
{
    std::string text;
    long selStart = 0;
    textBoxState(control, text, selStart);
    // From the letter after the selection's start on, then from the text's start.
    const std::size_t start = std::min(static_cast<std::size_t>(std::max(0L, selStart + 1)), text.size());
    core::TextMatch match = core::findIgnoringCase(text, find, start);
    if (!match.found()) match = core::findIgnoringCase(text, find);
    if (!match.found()) {
        message = "Not Found: >>" + find + "<<";
        return false;
    }
    // If the match after wrapping is at the selection start, the selected occurrence is the only
    // one.
    if (static_cast<long>(match.at) == selStart) {
        message = kOnlyOne;
    } else {
        selectBytes(control, text, static_cast<long>(match.at), static_cast<long>(match.length));
        message = "At Byte No: " + std::to_string(match.at + 1);
    }
    message += foundSegment(text, find, match);
    return true;
}

void setPointSize(QWidget* control, double size)
{
    QFont font = control->font();
    font.setPointSizeF(size);
    control->setFont(font);
}

}  // namespace

bool window::findInControl(QWidget* control, const std::string& findText, std::string& message)
{
    std::string value, type;
    CTLSIMPLE_TypeName(control, value, type);
    if (type == "ListBox") {
        if (auto* list = qobject_cast<QListWidget*>(control)) return findInList(list, findText, message);
    }
    std::string text;
    long selStart = 0;
    if (type == "TextBox" && textBoxState(control, text, selStart)) return findInTextBox(control, findText, message);
    return false;
}

void CTL_ControlRectGet(std::array<long, 4>& rect, const QWidget* control)
{
    const ui::TwipsRect r = ui::twipsGeometry(control);
    // Converts the twips rectangle to left, top, right and bottom; a window reports its outer
    // frame.
    rect = {r.left, r.top, r.left + r.width, r.top + r.height};
}

// Qt refuses sizes of 0 and below, which stands for the control refusing a step.
bool CTL_FontSizeDecrease(QWidget* control)
{
    // Tries one point smaller, then two, and so on, stopping once the font reports a different
    // size; a step that would reach 0 or below is not set. Example: at 10 points, 9 is set and the
    // loop stops. The function returns true in every case.
    const double remembered = control->font().pointSizeF();
    for (int k = 1; k <= control->font().pointSizeF(); ++k) {
        if (remembered - k > 0) setPointSize(control, remembered - k);
        if (control->font().pointSizeF() != remembered) break;
    }
    return true;
}

bool CTL_FontSizeIncrease(QWidget* control)
{
    // Each pass adds k to the current size until the size differs from the starting size, for at
    // most 100 passes; normally the first step, +1, already changes it.
    const double remembered = control->font().pointSizeF();
    for (int k = 1; k <= kMaxIncreaseStep && control->font().pointSizeF() == remembered; ++k)
        setPointSize(control, control->font().pointSizeF() + k);
    return true;
}

// Any control that exists counts as having a tag.
bool CTL_HasTag(const QWidget* control) { return control != nullptr; }

void CTL_FocusNextInTabOrder(QWidget* form, QWidget* control)
{
    // A widget takes focus only if it is enabled, visible and accepts Tab focus, and the form's
    // focusWidget confirms the move.
    auto takes = [form](QWidget* w) {
        if (!w->isEnabled() || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus)) return false;
        w->setFocus(Qt::TabFocusReason);
        return form->focusWidget() == w;
    };
    // The control itself is tried first. After that, the focus chain is walked once round,
    // skipping widgets outside the form.
    if (takes(control)) return;
    for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && takes(w)) return;
}

void KEYS_KeypadNormalize(int& keyCode, int& shift)
{
    struct Operator {
        int keypad, main;
        bool shifted;
    };
    static const Operator operators[] = {
        {106, 56, true}, {107, 187, true}, {109, 189, false}, {110, 190, false}, {111, 220, false},
    };
    // Codes 96 to 105 move down by 48 and keep the shift state; for example, 100 becomes 52.
    if (keyCode >= 96 && keyCode <= 105) {
        keyCode -= 48;
        return;
    }
    // Each listed code maps to its paired code and sets or clears the shift bit as the table says;
    // for example, 106 becomes 56 with the bit set. Any other code passes through unchanged.
    for (const Operator& op : operators)
        if (keyCode == op.keypad) {
            keyCode = op.main;
            shift = op.shifted ? (shift | kShiftBit) : (shift & ~kShiftBit);
            return;
        }
}

void KEYS_ReqdKeyDefnsGet(core::StrArray& out) {
    CHUNKS_IniGet("Keys", "Reqd Key defns", gIniScreens, "|", "{}", out, 0, 3);
}

void KEYS_ShiftDescsGet(core::StrArray& out) {
    CHUNKS_IniGet("Keys", "ShiftDescs", gIniScreens, "|", kChunksNoExclusion, out, 0, 3);
}

bool KEYS_ActionInList(int screen, const std::string& action, const core::StrArray& list) {
    // The action's first chunk must appear between bars in the screen's item, so only a whole item
    // matches.
    return list.inBounds(screen) && list[screen].find("|" + CHUNKS_Get(1, action) + "|") != std::string::npos;
}

long KEYS_KeyForAction(const std::string& action, int screen, int& shift, std::string& keyText,
                       std::string& element)
{
    // When no key is found, the answer is -1 with empty strings.
    shift = -1;
    keyText.clear();
    element.clear();
    if (KEYS_KeyTable.empty()) return -1;
    core::StrArray required;
    KEYS_ReqdKeyDefnsGet(required);
    // An action required on the screen cannot be answered by an unshifted key, so shift 0 is
    // skipped. Shift states above 7 are never used.
    const int lowest = KEYS_ActionInList(screen, action, required) ? 1 : 0;
    for (const auto& [key, text] : KEYS_KeyTable.elements()) {
        const auto& [code, keyScreen, keyShift] = key;
        if (keyScreen != screen || keyShift < lowest || keyShift > 7 || CHUNKS_Get(1, text) != action) continue;
        shift = keyShift;
        element = text;
        // The key text is the upper-cased character of the code's low byte. For a shifted key, it
        // is prefixed with item keyShift of ShiftDescs and a "+".
        keyText = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(code & 0xFF))));
        if (keyShift != 0) {
            core::StrArray names;
            KEYS_ShiftDescsGet(names);
            keyText = LLIST_StrArrItem(names, keyShift, "") + "+" + keyText;
        }
        // The first matching element in the table's order wins.
        return code;
    }
    return -1;
}

bool KEYS_FontKeyHandle(QWidget* control, int keyCode, int shift, const std::string& section,
                        const std::string& entry, const std::string& iniFile, window::CommonDialog& fontDialog,
                        bool& handled, int shiftToIgnore)
{
    handled = false;
    // The shift state named by shiftToIgnore turns the font keys off.
    if (shift == shiftToIgnore) return false;
    bool changed = false;
    if (keyCode == kKeyD) {
        changed = CTL_FontSizeDecrease(control);
    } else if (keyCode == kKeyI) {
        changed = CTL_FontSizeIncrease(control);
    } else if (keyCode == kKeyF) {
        changed = OPENDLOG_Font(control, fontDialog);
        handled = true;
    }
    if (!changed) return false;
    if (entry != "NoSaveFont") CTLNOMB_FontIni("p", control, section, entry, iniFile);
    return true;
}
