/*
 * Turns a box's options text into a DialogOptions record and copies the button-row part of that
 * record into an MBButtspec. parseOptions splits the text at bars. Each item goes either to
 * applyStyle, when the whole item reads as a number, or to applyNamed, which splits it at its
 * first "=" into a name and a value. All items are applied in turn to one record, so a later item
 * overwrites what an earlier one set, while the two protocol strings only grow. initialFocusButton
 * stands apart and works on button numbers alone.
 */
#include "dialogs/dialog_options.h"

#include "core/delimited_lists.h"
#include "core/numbers.h"
#include "core/stored_text.h"
#include "core/url_routines.h"

namespace dlg {

namespace {

// Reads one style number. Bits 16 to 64 choose the icon, and 256 or 512 choose the default button;
// other bits change nothing. 48 holds both 32 and 16 but is tested before either, so 48 gives
// Exclamation, not Question or Stop.
void applyStyle(DialogOptions& o, double number) {
    long value = core::vbCLng(number);
    // The icon order decides for combined bits: 80 shows the information icon.
    if ((value & 64) == 64) o.icon = Icon::Information;
    else if ((value & 48) == 48) o.icon = Icon::Exclamation;
    else if ((value & 32) == 32) o.icon = Icon::Question;
    else if ((value & 16) == 16) o.icon = Icon::Stop;
    // When both 256 and 512 are set, 256 wins, so 768 gives button 2.
    if (value & 256) o.dfltButton = 2;
    else if (value & 512) o.dfltButton = 3;
}

// Item n of a multi-part value such as "gap|line gap|top gap"; missing parts are "".
double numberPart(const std::string& value, long n) { return TXT_Val(CHUNKS_Get(n, value)); }

// Wraps a button list in bars so each number stands between two bars: "1|3" becomes "|1|3|", the
// form these fields take in the record.
std::string buttonList(const std::string& value) { return "|" + value + "|"; }

// Names are matched exactly and with case, and an unmatched name changes nothing. Flag names such
// as "TextBold" set their field whatever the value is, even an empty one.
void applyNamed(DialogOptions& o, const std::string& name, const std::string& value) {
    if (name == "DfltButton") o.dfltButton = core::wholeOf<long>(TXT_Val(value));
    else if (name == "Esc") o.escButton = core::wholeOf<long>(TXT_Val(value));
    else if (name == "FocBut") o.focBut = core::wholeOf<long>(TXT_Val(value));
    else if (name == "MBButtspec.MaxBpl") o.maxBpl = core::wholeOf<long>(TXT_Val(value));
    else if (name == "BoldButts") o.boldButts = buttonList(value);
    else if (name == "ItiButts") o.itiButts = buttonList(value);
    else if (name == "UndrButts") o.undrButts = buttonList(value);
    else if (name == "Buttons gap/gap betw lines") {
        // The three gaps are bar parts of one value. "120|60" sets ButtGap to 120 and LineGap to
        // 60. TopGap is still set, from the empty third part, so it no longer counts as unset.
        o.buttGap = numberPart(value, 1);
        o.lineGap = numberPart(value, 2);
        o.topGap = numberPart(value, 3);
    } else if (name == "Buttons At Bottom") o.buttonsAtBottom = true;
    else if (name == "BNextToIcon" || name == "BUnderTextOnly") o.buttonsNextToIcon = true;
    else if (name == "Controls under msg") o.controlsUnderMsg = true;
    else if (name == "TextBold") o.textBold = true;
    else if (name == "TextSize") o.textSize = TXT_Val(value);
    else if (name == "TextFont") o.textFont = value;
    else if (name == "Fixed Width") o.fixedWidth = TXT_Val(value);
    else if (name == "Default and Min Width") o.defaultMinWidth = TXT_Val(value);
    else if (name == "Fixed Height") {
        o.fixedHeight = numberPart(value, 1);
        // The second part is a truth text, so "200|True" fixes the height at 200 with the exact
        // flag on.
        o.fixedHeightExact = SYS32_StrIsTrue(CHUNKS_Get(2, value));
    } else if (name == "MinHt") o.minHt = TXT_Val(value);
    else if (name == "Top, left of form") {
        o.top = numberPart(value, 1);
        o.left = numberPart(value, 2);
    } else if (name == "BackColor") o.backColor = core::vbCLng(value);
    else if (name == "ForeColor") o.foreColor = core::vbCLng(value);
    else if (name == "NoKeys") o.formOptions += "|NoKeys";
    else if (name == "FndLastVal") o.formOptions += "|FndLastVal|" + value;
    else if (name == "Any Key Hides") o.optionsInTag += "|Any Key Hides";
    else if (name == "KeyHides") o.optionsInTag += "|KeyHides|" + value;
    else if (name == "NoHide") {
        // The value has up to three bar parts. The first is the text, URL-decoded in place so that
        // it can carry encoded characters such as "%20" for a space. The second and third are the
        // truth texts for unloading others and for the backdrop.
        o.optionsInTag += "|NoHide";
        o.noHide = true;
        o.noHideText = CHUNKS_Get(1, value);
        HHTML_URLDecode(o.noHideText);
        o.noHideUnloadOthers = SYS32_StrIsTrue(CHUNKS_Get(2, value));
        o.noHideBackdrop = SYS32_StrIsTrue(CHUNKS_Get(3, value));
    } else if (name == "No show") o.noShow = true;
    else if (name == "Help") o.helpCode = value;
}

}  // namespace

DialogOptions parseOptions(std::string_view options) {
    DialogOptions o;
    core::StrArray items;
    CHUNKS_SplitEx(options, "|", "{}", items, 1);
    for (const std::string& item : items.items()) {
        if (item.empty()) continue;
        double number = 0;
        // Numbers are tested first, so "80" is a style item while "TextSize=80" goes to
        // applyNamed.
        if (core::parseNumber(item, number)) {
            applyStyle(o, number);
            continue;
        }
        // An item with no "=" is taken whole as the name with an empty value, which is how the
        // flag names are written.
        std::size_t eq = item.find('=');
        applyNamed(o, item.substr(0, eq),
                   eq == std::string::npos ? std::string() : item.substr(eq + 1));
    }
    return o;
}

// The number is turned into text and read by the string parser as its one style item.
DialogOptions parseOptions(long styleNumber) {
    return parseOptions(std::to_string(styleNumber) + " ");
}

// Only fields the options set overwrite the record, and unset optionals keep the builder's values.
// buttonsAtBottom can turn AtBottom on but never off.
void applyOptions(const DialogOptions& o, MBButtspec& spec) {
    if (o.dfltButton) spec.DfltButton = *o.dfltButton;
    if (o.escButton) spec.EscButton = *o.escButton;
    if (o.maxBpl) spec.MaxBpl = *o.maxBpl;
    if (o.boldButts) spec.BoldButts = *o.boldButts;
    if (o.itiButts) spec.ItiButts = *o.itiButts;
    if (o.undrButts) spec.UndrButts = *o.undrButts;
    if (o.buttGap) spec.ButtGap = *o.buttGap;
    if (o.lineGap) spec.LineGap = *o.lineGap;
    if (o.topGap) spec.TopGap = *o.topGap;
    if (o.buttonsAtBottom) spec.AtBottom = true;
    if (o.fixedWidth && !spec.WidthForced) spec.FixedWidth = *o.fixedWidth;
}

// Each candidate must lie in 1..lastButton. With focBut 5, dfltButton 2 and lastButton 3, the
// focus goes to button 2; with dfltButton 0 as well, the result is 0.
long initialFocusButton(long focBut, long dfltButton, long lastButton) {
    if (focBut >= 1 && focBut <= lastButton) return focBut;
    if (dfltButton >= 1 && dfltButton <= lastButton) return dfltButton;
    return 0;
}

}  // namespace dlg
