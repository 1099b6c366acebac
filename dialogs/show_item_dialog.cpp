/*
 * Shows a list of items above a text box that holds the text of the chosen item, and refreshes the
 * box when the list is clicked. MBX_ShowListItem puts the caller's texts, the first shown index
 * and the text box's entry number into the file-wide gShown before calling MB_Show.
 * MBX_ShowItemClick reads gShown while the box is up. ShownScope raises error 1424 if a second
 * list box starts while one is shown, and it clears the flag on every exit, exceptions included. A
 * text longer than the box can take is cut to its first 30000 characters with a note.
 */
#include "dialogs/show_item_dialog.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include "core/delimited_lists.h"
#include "core/numbers.h"
#include "core/text.h"
#include "dialogs/extra_controls.h"
#include "dialogs/msgbox.h"
#include "dialogs/msgbox_form.h"
#include "dialogs/option_strings.h"
#include "dialogs/ready_dialogs.h"
#include "platform/sys/rt_error.h"
#include "widgets/ui/controls.h"
#include "widgets/ui/qt_text.h"

namespace {

constexpr int kErrAlreadyShown = 1424;
constexpr long kMarkerShowItem = -4;
constexpr long kMarkerNothing = -1;
// The number of characters kept from a text too long for the box.
constexpr std::size_t kShownItemLength = 30000;
// Beyond this a text box stops being usable; the text is cut instead.
constexpr std::size_t kTextBoxCapacity = 16 * 1024 * 1024;

// What the click handler of the dialog being shown reads: the caller's texts and the
// entry of the text box. The flag keeps a second dialog from taking them over.
struct ShownItems {
    bool shown = false;
    core::StrArray texts;
    long first = 0;
    long textBoxEntry = 0;
};
ShownItems gShown;

// Marks gShown as in use for its own lifetime. The constructor raises before it sets the flag, so
// a refused second call leaves the first box's data and flag as they were.
class ShownScope {
public:
    ShownScope() {
        if (gShown.shown) sys::raise(kErrAlreadyShown, "MBX_ShowListItem");
        gShown.shown = true;
    }
    ~ShownScope() { gShown.shown = false; }
    ShownScope(const ShownScope&) = delete;
    ShownScope& operator=(const ShownScope&) = delete;
};

}  // namespace

std::string MBX_ShownItemText(const std::string& text, std::size_t capacity, bool& truncated) {
    // For example, a 20 MiB text against the 16 MiB capacity sets truncated and returns 30000
    // characters, two line breaks and the note; a text at or below capacity comes back whole.
    truncated = text.size() > capacity;
    if (!truncated) return text;
    return text.substr(0, kShownItemLength) + gCR + gLF + gCR + gLF + ".... TRUNCATED due to error.";
}

long MBX_ShowListItem(const std::string& kindWord, std::string& message, const core::StrArray& items,
                      const core::StrArray& texts, long first, const std::string& extraButtons, long& chosen,
                      long selected, const std::string& extraOptions) {
    ShownScope scope;
    std::string buttons = "&OK";
    if (!extraButtons.empty()) buttons += "|" + extraButtons;
    // The replacement text is written into the caller's message, because message is passed by
    // reference.
    if (message.empty()) message = "Select a " + kindWord + " to display it." + gCR + "Press OK to exit." + gCR;
    // -1 selects the first item shown.
    if (selected == -1) selected = first;

    gShown.texts = texts;
    gShown.first = first;
    MB_CtlEntry ctl;
    // Only items first..ubound are listed, with selected marked. The -4 at the spec's end is the
    // kMarkerShowItem value that the click handler acts on.
    MB_AddListCtl(items, "", selected, "ListBox", MB_SpecToTagForm("12000|2000|||||True||||||||||||-4"), ctl, true,
                  first, items.ubound());
    MB_AddControl("JustAddHeight", MB_SpecToTagForm("240"), "", ctl, false);
    // The box starts with the selected item's text, or empty when selected is outside texts.
    const std::string text = texts.inBounds(selected) ? texts[selected] : std::string();
    // The entry number is kept so the click handler can find this text box on the form.
    gShown.textBoxEntry = MB_AddControl("TextBox", MB_SpecToTagForm("12000|3000||||||||True"), text, ctl, false);

    std::string state;
    Msgbxform* form = nullptr;
    const int pressed =
        MB_Show(message, buttons, dlg::joinOptions(MB_OptEsc(1), extraOptions), "Show " + kindWord, ctl, state, form);
    // The list was the first control added, with reset, so its state is in row 1. Column 0 holds
    // the chosen position, which is offset by first to index items.
    chosen = first + core::wholeOf<long>(TXT_Val(ARR_Item2D(ctl.rows, 1, 0)));
    // OK is button 1, so it returns 0 and the extra buttons return 1, 2, ...
    return pressed - 1;
}

void MBX_ShowItemClick(Msgbxform* form, QWidget* list) {
    // Only a number given in the list's spec acts; a list without one ignores clicks.
    const std::string marker = CHUNKS_Get(9, ui::tag(list));
    if (marker.empty()) return;
    const long action = core::wholeOf<long>(TXT_Val(marker));
    if (action == kMarkerNothing) return;
    // A marker of -1 ignores the click. Any marker other than -4 closes the form with that number
    // as its result.
    if (action != kMarkerShowItem) {
        MB_FormSetResult(form, static_cast<int>(action));
        return;
    }
    auto* l = qobject_cast<QListWidget*>(list);
    auto* box = qobject_cast<QPlainTextEdit*>(form->entryControl(gShown.textBoxEntry));
    // The box is refreshed only when the clicked control is a list widget and the stored entry is
    // a plain-text box.
    if (!l || !box) return;
    // currentRow counts from 0 within the shown items, so adding first maps it back to an index
    // into texts.
    const long index = gShown.first + l->currentRow();
    const std::string text = gShown.texts.inBounds(index) ? gShown.texts[index] : std::string();
    bool truncated = false;
    const std::string shown = MBX_ShownItemText(text, kTextBoxCapacity, truncated);
    if (truncated)
        MB_Info("Error 7 - Out of memory when try to show that item. Press OK to attempt to show only the first "
                "30,000 bytes");
    box->setPlainText(ui::toDisplayText(shown));
}
