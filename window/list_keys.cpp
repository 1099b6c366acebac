/*
 * Reads, writes and copies a control's font in an INI file, moves a list's current item to the row
 * matching a typed key, and saves and restores a list's selection by item text. CTLNOMB_FontIni
 * picks the action from its mode: "g" reads, "p" writes, "c" copies between two sections given as
 * "source|target". CTLNOMB_ListTypeAhead filters the key and compares the shift state with a mask
 * stored in the INI file. Otherwise it hands the key to one of the two reposition functions, which
 * share nextStartingWith, and painting is off meanwhile. The record from CTLNOMB_ListSelSave holds
 * the current item's text in slot 0 and the selected texts after it, and CTLNOMB_ListSelRestore
 * matches that layout.
 */
#include "window/list_keys.h"

#include <QComboBox>
#include <QListWidget>
#include <algorithm>

#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/scoped_value.h"
#include "core/text.h"
#include "widgets/ui/keys.h"
#include "widgets/ui/qt_text.h"
#include "window/form_ops.h"

namespace {

bool isDigitKey(int keyCode) { return keyCode >= '0' && keyCode <= '9'; }
bool isLetterKey(int keyCode) { return keyCode >= 'A' && keyCode <= 'Z'; }

// No painting of the steps in between.
class NoUpdates {
public:
    // Keeps the former updates state so the destructor restores it rather than forcing updates on;
    // a nested lock therefore leaves painting off until the outer one ends.
    explicit NoUpdates(QWidget* w) : w_(w), was_(w->updatesEnabled()) { w_->setUpdatesEnabled(false); }
    ~NoUpdates() { w_->setUpdatesEnabled(was_); }
    NoUpdates(const NoUpdates&) = delete;
    NoUpdates& operator=(const NoUpdates&) = delete;

private:
    QWidget* w_;
    bool was_;
};

std::string stored(const std::string& section, const std::string& entry, const std::string& iniFile)
{
    // Passes kIniMissingMarker as INI_Get's fallback; callers compare the result with kIniNotFound
    // to tell a missing entry.
    return INI_Get(section, entry, iniFile, kIniMissingMarker);
}

// A stored Boolean as VB's CBool reads it; false when it is none.
bool readBool(const std::string& text, bool& value)
{
    // "true" and "false" match in any ASCII case; otherwise any number counts, so "0" is false and
    // "-1" or "2.5" true; other text returns false and leaves value untouched.
    if (core::lowerAscii(text) == "true") return value = true, true;
    if (core::lowerAscii(text) == "false") return value = false, true;
    double number = 0;
    if (!core::parseNumber(text, number)) return false;
    value = number != 0;
    return true;
}

void readFont(QWidget* control, const std::string& section, const std::string& prefix, const std::string& iniFile)
{
    // gIniNoWrite stays true while reading, so writeFont returns at once meanwhile; ScopedValue
    // restores the former value on every exit, the early return included.
    const core::ScopedValue<bool> noWrite(gIniNoWrite, true);
    const std::string name = stored(section, prefix + "Fontname", iniFile);
    // Without a stored family nothing changes; size and styles are read only when a name exists.
    if (name == kIniNotFound) return;
    QFont font = control->font();
    font.setFamily(ui::toQString(name));
    double size = 0;
    // A size that does not parse, or is zero or negative, keeps the control's current size.
    if (core::parseNumber(stored(section, prefix + "Size", iniFile), size) && size > 0) font.setPointSizeF(size);
    bool flag = false;
    if (readBool(stored(section, prefix + "Bold", iniFile), flag)) font.setBold(flag);
    if (readBool(stored(section, prefix + "Italic", iniFile), flag)) font.setItalic(flag);
    control->setFont(font);
}

void writeFont(const QWidget* control, const std::string& section, const std::string& prefix,
               const std::string& iniFile)
{
    if (gIniNoWrite) return;
    const QFont font = control->font();
    INI_Put(section, prefix + "Fontname", ui::fromQString(font.family()), iniFile);
    INI_Put(section, prefix + "Size", font.pointSizeF(), iniFile);
    INI_Put(section, prefix + "Bold", font.bold(), iniFile);
    INI_Put(section, prefix + "Italic", font.italic(), iniFile);
}

void copyFont(const std::string& sections, const std::string& prefix, const std::string& iniFile)
{
    // Nothing is copied without a bar, with either side empty, or when the source has no font
    // name; the four entries are then copied as their raw stored text.
    const std::size_t bar = sections.find('|');
    if (bar == std::string::npos) return;
    const std::string source = sections.substr(0, bar), target = sections.substr(bar + 1);
    if (source.empty() || target.empty() || stored(source, prefix + "Fontname", iniFile) == kIniNotFound) return;
    for (const char* word : {"Fontname", "Size", "Bold", "Italic"})
        INI_Put(target, prefix + word, stored(source, prefix + word, iniFile), iniFile);
}

// The next row after `current` (wrapping, `current` itself last) whose text starts
// with the character, case ignored; -1 when none does.
template <class TextAt>
int nextStartingWith(int count, int current, int keyCode, TextAt textAt)
{
    // The upper-cased first byte is compared with keyCode, so keyCode must be an upper-case letter
    // or a digit. With count 5 and current 3 the rows visited are 4, 0, 1, 2, 3; with current -1
    // they run 0 to 4. A count of 0 skips the loop, so there is no modulo by zero.
    const char wanted = static_cast<char>(keyCode);
    for (int step = 1; step <= count; ++step) {
        const int row = (current + step + count) % count;
        const std::string text = textAt(row);
        if (!text.empty() && core::upperAscii(text.substr(0, 1))[0] == wanted) return row;
    }
    return -1;
}

}  // namespace

void CTLNOMB_FontIni(const std::string& mode, QWidget* control, const std::string& section,
                     const std::string& entryPrefix, const std::string& iniFile)
{
    // Any other mode does nothing.
    if (mode == "g") readFont(control, section, entryPrefix, iniFile);
    else if (mode == "p") writeFont(control, section, entryPrefix, iniFile);
    else if (mode == "c") copyFont(section, entryPrefix, iniFile);
}

void CTLNOMB_ActiveCtlType(const QWidget* form, std::string& value, std::string& typeName)
{
    // Outputs stay empty and "Not defined" when there is no form, no focus widget, or the focus is
    // on the form itself.
    value.clear();
    typeName = "Not defined";
    const QWidget* active = form ? form->focusWidget() : nullptr;
    if (active && active != form) CTLSIMPLE_TypeName(active, value, typeName);
}

// Only 0-9 and A-Z: key-down codes 97-122 are keypad keys and F1-F11, not letters.
bool CTLNOMB_ListTypeAhead(QWidget* list, int keyCode, int shift, const std::string& iniFile, bool& handled,
                           bool digits)
{
    handled = false;
    if (!isDigitKey(keyCode) && !isLetterKey(keyCode)) return false;
    // When the shift state equals the stored mask, the item is not moved: handled is true and the
    // result is true. With digits set, every digit key takes that path. For example, with mask 2,
    // Shift+D returns true, while D alone moves the item.
    const int mask = INI_GetInt("Main", "SHIFT MASK REPOSition LB", iniFile, kIniMissingZero);
    if (digits && isDigitKey(keyCode)) shift = mask;
    if (shift == mask) {
        handled = true;
        return true;
    }
    const NoUpdates locked(list);
    // A list widget moves only with no modifier or with Ctrl alone; a combo box moves whatever the
    // modifiers; any other widget is left as it is.
    if (auto* box = qobject_cast<QListWidget*>(list)) {
        if (shift == 0 || shift == ui::kCtrlMask) CTLNOMB_ListRepositionMulti(box, keyCode);
    } else if (auto* combo = qobject_cast<QComboBox*>(list)) {
        CTLNOMB_ListRepositionSingle(combo, keyCode);
    }
    return false;
}

void CTLNOMB_ListSelSave(const QListWidget* list, std::vector<std::string>& record)
{
    // Slot 0 is reserved for the current item and filled after the loop; selected texts follow in
    // row order, duplicates included.
    record.assign(1, std::string());
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) record.push_back(ui::fromQString(list->item(i)->text()));
    record[0] = list->currentRow() < 0 ? " -1 " : ui::fromQString(list->currentItem()->text());
}

void CTLNOMB_ListSelRestore(QListWidget* list, const std::vector<std::string>& record)
{
    // Only the current row is cleared; existing selections are not, so restored selections add to
    // them. Matching is by text, so every equal item is selected and the current row ends at the
    // last item equal to record[0].
    list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    for (int i = 0; i < list->count(); ++i) {
        const std::string text = ui::fromQString(list->item(i)->text());
        if (!record.empty() && text == record[0]) list->setCurrentRow(i, QItemSelectionModel::NoUpdate);
        if (record.size() > 1 && std::find(record.begin() + 1, record.end(), text) != record.end())
            list->item(i)->setSelected(true);
    }
    // An item whose text is " -1 " would have become current in the loop, so the marker clears the
    // current row again here.
    if (!record.empty() && record[0] == " -1 ") list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void CTLNOMB_ListSelClear(QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(false);
}

void CTLNOMB_ListSelCurrent(QListWidget* list, bool& request)
{
    // The flag is reset, so later calls do nothing until the caller sets it again; with no current
    // row, every item is deselected.
    if (!request) return;
    request = false;
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(i == list->currentRow());
}

std::string CTLNOMB_ListItemText(const QListWidget* list, int index, long start, long length)
{
    // start is 1-based: "Apple" with start 2 and length 3 gives "ppl". A start below 1 or past the
    // end, or a negative length, returns the whole text, and a length past the end is clipped.
    if (index < 0 || index >= list->count()) return {};
    const std::string text = ui::fromQString(list->item(index)->text());
    if (start >= 1 && length >= 0 && start <= static_cast<long>(text.size()))
        return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
    return text;
}

void CTLNOMB_ListRepositionSingle(QComboBox* list, int keyCode)
{
    const int row = nextStartingWith(list->count(), list->currentIndex(), keyCode,
                                     [&](int i) { return ui::fromQString(list->itemText(i)); });
    if (row >= 0) list->setCurrentIndex(row);
}

// The current item moves; the selection and, unless the item is out of sight, the
// scroll position stay.
void CTLNOMB_ListRepositionMulti(QListWidget* list, int keyCode)
{
    const int row = nextStartingWith(list->count(), list->currentRow(), keyCode,
                                     [&](int i) { return ui::fromQString(list->item(i)->text()); });
    if (row < 0) return;
    // In single selection, setCurrentRow also selects, so the selection follows; otherwise
    // NoUpdate moves only the current item, and scrollToItem scrolls only when the item is out of
    // view.
    if (list->selectionMode() == QAbstractItemView::SingleSelection) {
        list->setCurrentRow(row);
    } else {
        list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
    list->scrollToItem(list->item(row));
}
