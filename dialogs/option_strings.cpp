/*
 * Turns dialog settings into the text items of an options argument: plain items read
 * "name=value|", braced ones "{name=value}|" so that their value may itself hold "|". Numbers go
 * through plainNumber, which builds its digits by hand from a scientific to_chars result, so the
 * output does not depend on the locale and never has an exponent. Widths given as a percentage
 * become twips of the desktop work area as it is when the call is made.
 */
#include "dialogs/option_strings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "widgets/ui/twips.h"
#include "widgets/ui/work_area.h"

namespace dlg {

std::string joinOptions(std::string_view first, std::string_view second) {
    std::string joined(first);
    // Example: "Esc=1" and "NoKeys|" join to "Esc=1|NoKeys|"; an empty part on either side adds no
    // separator.
    if (!first.empty() && !second.empty() && first.back() != '|') joined += '|';
    joined += second;
    return joined;
}

std::string plainNumber(double value, int digits) {
    // Zero is caught here because its scientific form has no leading nonzero digit to place;
    // infinities and NaN also give "0".
    if (value == 0 || !std::isfinite(value)) return "0";
    // Round to the significant digits in scientific form, then spell the digits out
    // around the decimal point, so a large or tiny value never shows an exponent.
    char buffer[64];
    // A precision of digits-1 after the point gives `digits` significant digits: 14400 at 15
    // becomes "1.44000000000000e+04".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, digits - 1);
    if (ec != std::errc()) return "0";
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    std::size_t e = text.find('e');
    // The exponent places the decimal point; 4 in the example means five digits stand before it.
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    std::string mantissa;
    bool negative = text.front() == '-';
    // Only the digits are kept, without the sign and the point; trailing zeros are then dropped,
    // leaving "144" for 14400.
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') mantissa += c;
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    std::string out;
    long point = exponent + 1;  // digits before the decimal point
    // A point count of zero or below needs leading zeros: 0.0123 has exponent -2 and point -1,
    // giving "0." + "0" + "123".
    if (point <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + mantissa;
    } else if (static_cast<std::size_t>(point) >= mantissa.size()) {
        out = mantissa + std::string(static_cast<std::size_t>(point) - mantissa.size(), '0');
    } else {
        out = mantissa.substr(0, static_cast<std::size_t>(point)) + "." +
              mantissa.substr(static_cast<std::size_t>(point));
    }
    return negative ? "-" + out : out;
}

}  // namespace dlg

namespace {

std::string item(std::string_view name, std::string_view value) {
    std::string text(name);
    text += '=';
    text += value;
    text += '|';
    return text;
}

std::string braced(std::string_view name, std::string_view value) {
    return "{" + std::string(name) + "=" + std::string(value) + "}|";
}

// The characters that would end or split a braced item, and the escape character.
std::string escapedItemText(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '%') escaped += "%25";
        else if (c == '|') escaped += "%7C";
        else if (c == '{') escaped += "%7B";
        else if (c == '}') escaped += "%7D";
        else escaped += c;
    }
    return escaped;
}

// A share of the desktop work area's width, in twips.
std::string widthPct(std::string_view name, long percent) {
    // Example: 50 percent of a work area 19200 twips wide gives "name=9600|".
    return item(name, dlg::plainNumber(percent / 100.0 * ui::toTwipsX(ui::workArea().width())));
}

}  // namespace

std::string MB_ValueAtField(long n, std::string_view value) {
    if (n < 1) return {};
    std::string text;
    // One "|~~|" goes before the value for each field ahead of n: n 3 gives "|~~||~~|value".
    for (long k = 1; k < n; ++k) text += "|~~|";
    text += value;
    return text;
}

std::string MB_OptNoKeys() { return "NoKeys|"; }
std::string MB_OptEsc(long n) { return item("Esc", std::to_string(n)); }
std::string MB_OptDfltButton(long n) { return item("DfltButton", std::to_string(n)); }

std::string MB_OptKeyHides(int keyCode, int shift) {
    auto one = [keyCode](int s) {
        return braced("KeyHides", std::to_string(s) + "|" + std::to_string(keyCode));
    };
    if (shift != -1) return one(shift);
    std::string all;
    // Eight braced items, one for each Shift state, so the key hides the box whatever modifiers
    // are held.
    for (int s = 0; s <= 7; ++s) all += one(s);
    return all;
}

std::string MB_OptMaxButtonsPerLine(long n) {
    return item("MBButtspec.MaxBpl", std::to_string(n));
}

std::string MB_OptNoHide(std::string_view text, int unloadOthers, int backdrop) {
    return braced("NoHide", escapedItemText(text) + "|" + std::to_string(unloadOthers) + "|" +
                                std::to_string(backdrop));
}

std::string MB_OptHelp(std::string_view code) { return item("Help", code); }

std::string MB_OptBackColor(long colour) { return item("BackColor", std::to_string(colour)); }
std::string MB_OptForeColor(long colour) { return item("ForeColor", std::to_string(colour)); }
std::string MB_OptTextBold() { return "TextBold|"; }
std::string MB_OptTextFont(std::string_view fontName) { return item("TextFont", fontName); }
std::string MB_OptTopLeft(std::string_view topLeft) { return braced("Top, left of form", topLeft); }

std::string MB_OptMinWidthPct(long percent) { return widthPct("Default and Min Width", percent); }
std::string MB_OptMinWidth(float twips) {
    // Seven significant digits match a float's precision, so widening it to double adds no stray
    // digits: 0.1f gives "0.1".
    return item("Default and Min Width", dlg::plainNumber(twips, 7));
}
std::string MB_OptFixedWidthPct(long percent) { return widthPct("Fixed Width", percent); }
std::string MB_OptFixedWidth(float twips) { return item("Fixed Width", dlg::plainNumber(twips, 7)); }
