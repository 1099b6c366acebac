/*
 * Checks that the MB_Opt builders produce items that dlg::parseOptions reads back, with values
 * that survive the round trip. Each item ends with a bar. Items with several fields are wrapped in
 * braces, with bars between the fields. Percentage widths come from the work area width, which
 * WorkAreaWidth fixes for the test's scope and resets when it is destroyed. Notices are read back
 * whole even when they hold bars, braces or percent texts.
 */
#include "dialogs/option_strings.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_options.h"
#include "widgets/ui/work_area.h"

namespace {

// The percentage items measure the desktop's work area; 15 twips per pixel at 96 DPI.
struct WorkAreaWidth {
    explicit WorkAreaWidth(int pixels) {
        // The provider returns a fixed rectangle, so the width items are computed from a known
        // number of pixels.
        ui::setWorkAreaProvider([pixels] { return QRect(0, 0, pixels, 700); });
    }
    // Resets to an empty provider so later tests do not see this width.
    ~WorkAreaWidth() { ui::setWorkAreaProvider({}); }
};

struct BuilderCase {
    const char* name;
    std::string built;
    std::string expected;
};

// 1280 pixels at 15 twips each give 19200 twips, so 50% gives 9600 and 33% gives 6336. The float
// 4500.5 keeps its fraction.
TEST(OptionStrings, BuildersGiveTheItemsTheParserReads) {
    const WorkAreaWidth workArea(1280);
    const BuilderCase cases[] = {
        {"no keys", MB_OptNoKeys(), "NoKeys|"},
        {"esc", MB_OptEsc(3), "Esc=3|"},
        {"default", MB_OptDfltButton(-1), "DfltButton=-1|"},
        {"key hides", MB_OptKeyHides(67, 2), "{KeyHides=2|67}|"},
        {"max per line", MB_OptMaxButtonsPerLine(5), "MBButtspec.MaxBpl=5|"},
        {"no hide", MB_OptNoHide("Fix it", -1, 0), "{NoHide=Fix it|-1|0}|"},
        {"help", MB_OptHelp("RCsv"), "Help=RCsv|"},
        {"back colour", MB_OptBackColor(16777215), "BackColor=16777215|"},
        {"fore colour", MB_OptForeColor(255), "ForeColor=255|"},
        {"bold", MB_OptTextBold(), "TextBold|"},
        {"font", MB_OptTextFont("Sans Serif"), "TextFont=Sans Serif|"},
        {"top left", MB_OptTopLeft("100|200"), "{Top, left of form=100|200}|"},
        {"min width", MB_OptMinWidth(4500.5f), "Default and Min Width=4500.5|"},
        {"fixed width", MB_OptFixedWidth(6000), "Fixed Width=6000|"},
        {"min width pct", MB_OptMinWidthPct(50), "Default and Min Width=9600|"},
        {"fixed width pct", MB_OptFixedWidthPct(33), "Fixed Width=6336|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST(OptionStrings, ANoticeIsReadBackWholeWhateverItQuotes) {
    // Notices quote what the user typed: a bar, a brace or an escape-like text in it
    // must neither cut the notice nor spill into the next item.
    const std::string notices[] = {
        ">>|<< characters not allowed.\r\rProblem with data entered: a|b",
        "Problem with data entered: a{b",
        "Problem with data entered: }{|}",
        "Problem with data entered: 50% or %7C or %%",
        "",
    };
    for (const std::string& notice : notices) {
        SCOPED_TRACE(notice);
        // NoHide sits between two other items, so a notice that spilled over would change the Esc
        // or default button read back.
        const dlg::DialogOptions o =
            dlg::parseOptions(MB_OptEsc(2) + MB_OptNoHide(notice, -1, 0) + MB_OptDfltButton(3));
        EXPECT_TRUE(o.noHide);
        EXPECT_EQ(o.noHideText, notice);
        EXPECT_TRUE(o.noHideUnloadOthers);
        EXPECT_FALSE(o.noHideBackdrop);
        EXPECT_EQ(o.escButton, 2);
        EXPECT_EQ(o.dfltButton, 3);
    }
}

TEST(OptionStrings, TheHelpItemNamesTheBoxsOwnHelp) {
    EXPECT_EQ(dlg::parseOptions(MB_OptEsc(1) + MB_OptHelp("RFind")).helpCode, "RFind");
    EXPECT_EQ(dlg::parseOptions(MB_OptEsc(1)).helpCode, "");
}

TEST(OptionStrings, KeyHidesForEveryShiftStateIsEightItems) {
    std::string all = MB_OptKeyHides(27, -1);
    EXPECT_EQ(all, "{KeyHides=0|27}|{KeyHides=1|27}|{KeyHides=2|27}|{KeyHides=3|27}|"
                   "{KeyHides=4|27}|{KeyHides=5|27}|{KeyHides=6|27}|{KeyHides=7|27}|");
    // The fields of each brace item are collected into optionsInTag, each after a bar, in item
    // order.
    EXPECT_EQ(dlg::parseOptions(all).optionsInTag,
              "|KeyHides|0|27|KeyHides|1|27|KeyHides|2|27|KeyHides|3|27"
              "|KeyHides|4|27|KeyHides|5|27|KeyHides|6|27|KeyHides|7|27");
}

// A 1281-pixel area gives 19215 twips, whose half keeps its fraction as 9607.5.
TEST(OptionStrings, NumbersNeverShowAnExponentOrALocaleComma) {
    EXPECT_EQ(dlg::plainNumber(1e20), "100000000000000000000");
    EXPECT_EQ(dlg::plainNumber(0.0000125), "0.0000125");
    EXPECT_EQ(dlg::plainNumber(-2.5), "-2.5");
    // The product of a percentage is rounded to 15 digits, not shown as 1920.0000000000002.
    EXPECT_EQ(dlg::plainNumber(0.1 * 19200), "1920");
    const WorkAreaWidth workArea(1281);
    EXPECT_EQ(MB_OptFixedWidthPct(50), "Fixed Width=9607.5|");
}

TEST(OptionStrings, ValueAtFieldSetsOnlyThatField) {
    // Fields are separated by "|~~|" and only the field at the 1-based index is filled, so field 3
    // follows two empty ones. Index 0 gives empty text.
    EXPECT_EQ(MB_ValueAtField(3, "x"), "|~~||~~|x");
    EXPECT_EQ(MB_ValueAtField(1, "x"), "x");
    EXPECT_EQ(MB_ValueAtField(0, "x"), "");
}

TEST(OptionStrings, JoiningKeepsEveryItemWhole) {
    // A caller's "16" without a closing bar must not swallow the next item.
    dlg::DialogOptions o = dlg::parseOptions(dlg::joinOptions("16", MB_OptNoKeys() + MB_OptEsc(1)));
    EXPECT_EQ(o.icon, dlg::Icon::Stop);
    EXPECT_EQ(o.formOptions, "|NoKeys");
    EXPECT_EQ(o.escButton, 1);
    // No bar is added when the first part already ends in one or when either part is empty.
    EXPECT_EQ(dlg::joinOptions("16|", "NoKeys|"), "16|NoKeys|");
    EXPECT_EQ(dlg::joinOptions("", "NoKeys|"), "NoKeys|");
    EXPECT_EQ(dlg::joinOptions("16", ""), "16");
}

}  // namespace
