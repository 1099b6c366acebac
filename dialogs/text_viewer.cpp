/*
 * Shows a text as a hex dump made of two fixed-pitch lists, one of the text rows and one of the
 * hex rows built by window::hexListings, with a label between them and the text's length below.
 * HEX_ShowText calls the viewer with four cells a row and labels. When memory runs out it offers
 * to show only the first 10000 characters, marked as truncated. A runtime error becomes a message
 * instead. Both of these failures return 0; otherwise the pressed button number is returned.
 */
#include "dialogs/text_viewer.h"

#include <algorithm>
#include <new>

#include "core/delimited_lists.h"
#include "core/numbers.h"
#include "core/text.h"
#include "dialogs/msgbox.h"
#include "dialogs/option_strings.h"
#include "dialogs/ready_dialogs.h"
#include "platform/sys/rt_error.h"
#include "window/hex_listing.h"

namespace {

constexpr int kKeyF2 = 113;
constexpr std::size_t kViewedTextLength = 10000;
const std::string kFont = "Courier New";

// Copies rows into an array from 0. An empty vector gives an array with no bounds, which is why
// addList does not pass one here.
core::StrArray toArray(const std::vector<std::string>& rows) {
    core::StrArray out;
    if (rows.empty()) return out;
    out.redim(0, static_cast<long>(rows.size()) - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) out.set(static_cast<long>(i), rows[i]);
    return out;
}

// A fixed-pitch list wide enough for a row of the dump.
std::string listSpec(int cellsPerRow) {
    // Example: 4 cells a row gives 4 * 8700 / 4 + 900 = 9600 twips wide, with 8.25 and Courier New
    // in fields 5 and 6.
    return std::to_string(cellsPerRow * 8700 / 4 + 900) + "||||8.25|" + kFont;
}

void addList(const std::vector<std::string>& rows, const std::string& spec, MB_CtlEntry& ctl) {
    if (!rows.empty()) {
        MB_AddListCtl(toArray(rows), "", -1, "ListBox", MB_SpecToTagForm(spec), ctl, false);
        return;
    }
    // A list always holds one item; skipping blank items (fields 15 and 16) leaves none.
    MB_AddControl("ListBox", MB_SpecToTagForm(spec + "|||||||||True|True"), "", ctl, false);
}

}  // namespace

int HEX_TextViewer(const std::string& caption, const std::string& text, int cellsPerRow, bool labels,
                   const std::string& extraText) {
    // Fewer than one cell a row is treated as one, so the listing and the width stay positive.
    const int perRow = std::max(1, cellsPerRow);
    const window::HexListings listings = window::hexListings(text, perRow, labels);
    const std::string spec = listSpec(perRow);

    MB_CtlEntry ctl;
    // The arrays are sized before the first add, because every add here is made without reset.
    ctl.entries.redim(0, 0);
    ctl.values.redim(0, 0);
    ctl.rows.redim(0, 0, 0, 0);
    addList(listings.text, spec, ctl);
    MB_AddControl("Label", "", "", ctl, false);
    addList(listings.hex, spec, ctl);
    MB_AddControl("Label", "", "Length: " + std::to_string(text.size()), ctl, false);

    // F2 closes the box so that the dump could be saved; saving is not provided.
    const std::string options = MB_OptTextFont(kFont) + MB_OptKeyHides(kKeyF2, 0);
    std::string state;
    Msgbxform* form = nullptr;
    const int pressed =
        MB_Show(extraText + gCRCR + "Press F2 to save dump data to a file", "0", options,
                caption.empty() ? "- [Show Hex Dump]" : caption + " - [Show Hex Dump]", ctl, state, form);
    // The fourth chunk of the state record starts with the closing key's code, so 113 means F2
    // closed the box.
    if (TXT_Val(CHUNKS_Get(1, CHUNKS_Get(4, state))) == kKeyF2) MB_Info("disabled");
    return pressed;
}

int HEX_ShowText(const std::string& text, const std::string& caption, const std::string& extraText) {
    try {
        // Four cells a row, with labels.
        return HEX_TextViewer(caption, text, 4, true, extraText);
    } catch (const std::bad_alloc&) {
        const int answer = MB_MsgBox("Insufficient memory to show all text." + gCR + "Length of Text to show: " +
                                         std::to_string(text.size()) + gCRCR +
                                         "Press OK to try to show 10.000 bytes of text only. Press Cancel to abort.",
                                     "1", "", caption);
        // Only answer 1 retries; any other answer returns 0 without showing anything.
        if (answer != 1) return 0;
        // The retry shows the first 10000 characters after the marker. An exception raised by the
        // retry is not caught here and reaches the caller.
        return HEX_TextViewer(caption, "** Truncated ** " + text.substr(0, kViewedTextLength), 4, true, extraText);
    } catch (const sys::RtError& e) {
        MB_Info("Cannot display. Error: " + std::to_string(e.number()) + " - " + e.description());
        return 0;
    }
}
