/*
 * Tests the message-box form's layout and control setup through the box fixture. Each layout test
 * adds entries with MB_AddControl and its relatives, then calls show(), whose callback inspects
 * the laid-out form through the global gMBForm and ends the box with the driver. Geometry is read
 * in twips with twRect and checked against the gaps, margins and screen limits the layout code
 * keeps. Other tests call the control-array loaders, tag and font helpers directly on a Msgbxform
 * that is never shown. Tests that loop over cases call SetUp and TearDown by hand, so each case
 * starts from an empty entry list.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "dialogs/control_arrays.h"
#include "dialogs/control_geometry.h"
#include "dialogs/dialog_fonts.h"
#include "dialogs/option_strings.h"
#include "platform/sys/rt_error.h"
#include "widgets/ui/twips.h"
#include "tests/dialogs_qt/box_fixture.h"
#include "tests/support/temp_home.h"

using dlg::twRect;
using dlgtest::BoxTest;
using dlgtest::spec;

namespace {

// Collects the form's main buttons first to last, both inclusive, cast to push buttons so their
// geometry can be read; for example mainButtons(1, 3) gives fButton[1], fButton[2] and fButton[3],
// which is why callers index the result from 0.
std::vector<QPushButton*> mainButtons(long first, long last) {
    std::vector<QPushButton*> out;
    for (long n = first; n <= last; ++n) out.push_back(static_cast<QPushButton*>(gMBForm->fButton[static_cast<int>(n)]));
    return out;
}

}  // namespace

// The seven entries take the numbers 1 to 7, so entry 2 is the line, 6 the spacer and 5 and 7 the
// two labels. Each entryMap value is "kind|member": the first text box gets member 0 and the later
// ones their own entry number.
TEST_F(BoxTest, ControlsStackBelowTheMessageInEntryOrder) {
    MB_AddControl("TextBox", "", "a", ctl, true);
    MB_AddControl("Line", "", "", ctl, false);  // takes no room
    MB_AddControl("TextBox", "", "b", ctl, false);
    MB_AddControl("TextBox", "", "c", ctl, false);
    MB_AddControl("Label", "", "first", ctl, false);
    MB_AddControl("JustAddHeight", spec({{2, "500"}}), "", ctl, false);
    MB_AddControl("Label", "", "second", ctl, false);
    show("Stack", "0", "", "", [](const core::DlgView&, core::DlgDriver& d) {
        EXPECT_EQ(gMBForm->entryMap[1], "0|0");
        EXPECT_EQ(gMBForm->entryMap[3], "0|3");
        EXPECT_EQ(gMBForm->entryMap[4], "0|4");
        // Every control sits 60 twips below the one before it, and the first one sits 60 below the
        // message.
        EXPECT_DOUBLE_EQ(twRect(gMBForm->entryControl(3)).top(), twRect(gMBForm->entryControl(1)).bottom() + 60);
        EXPECT_DOUBLE_EQ(twRect(gMBForm->entryControl(4)).top(), twRect(gMBForm->entryControl(3)).bottom() + 60);
        EXPECT_DOUBLE_EQ(twRect(gMBForm->entryControl(1)).top(), twRect(gMBForm->fMsg).bottom() + 60);
        // The spacer adds its height and no gap of its own.
        EXPECT_DOUBLE_EQ(twRect(gMBForm->entryControl(7)).top(), twRect(gMBForm->entryControl(5)).bottom() + 500 + 60);
        // Full width: the form less the left margin and 240.
        EXPECT_DOUBLE_EQ(twRect(gMBForm->entryControl(1)).width(), gMBForm->Width() - 120 - 240);
        // Pressing button 1 ends the box so that show() returns.
        d.press(1);
    });
}

// Entry 1 and the check box (entry 3) both ask for the focus through field 7. The test expects the
// check box to get it, being the later entry.
TEST_F(BoxTest, ButtonEntryMakesACentredRowAndTheLastFocusRequestWins) {
    std::array<long, 6> numbers{};
    MB_AddControl("TextBox", spec({{7, "True"}}), "", ctl, true);
    MB_AddButtonCtl(true, spec({{1, "100"}}), "&Up|&Down|&Left", ctl, false, false, numbers);
    MB_AddControl("CheckBox", spec({{1, "Last"}, {7, "True"}}), "0", ctl, false);
    // With a fixed width of 6000 twips, the row is centred in 6000 - 120 - 240 = 5640 twips. For
    // buttons 1200 wide, start = (5640 - 3600 - 200) / 2 = 920, and rounding half to even decides
    // a half twip.
    const int r = show("Row", "1", MB_OptFixedWidth(6000), "", [](const core::DlgView& v, core::DlgDriver& d) {
        const auto row = mainButtons(1, 3);
        const double w = twRect(row[0]).width();
        const double start = core::roundHalfEven(((6000 - 120 - 240) - 3 * w - 2 * 100) / 2);
        EXPECT_DOUBLE_EQ(twRect(row[0]).left(), start);
        EXPECT_DOUBLE_EQ(twRect(row[1]).left(), start + w + 100);
        EXPECT_DOUBLE_EQ(twRect(row[2]).left(), start + 2 * (w + 100));
        // The button entry is entry 2, and the test pins its map value to kind 12.
        EXPECT_EQ(gMBForm->entryMap[2], "12|3");
        EXPECT_EQ(gMBFocusCtl.data(), gMBForm->entryControl(3));
        // The row's three buttons come first in the view's button list, so the "1" button set
        // lands at index 3 as &OK.
        EXPECT_EQ(v.buttons.at(3), "&OK");
        d.press("&Down");
    });
    // &Down is the second button of the row, so show() returns 2.
    EXPECT_EQ(r, 2);
}

// Typing a letter where a button has the focus presses that button, so a box that
// asks for text opens in its first entry unless a control or button is named.
TEST_F(BoxTest, FocusOpensInTheFirstTextEntryUnlessNamed) {
    // Each case names the widget that must hold the focus when the box opens.
    struct Case {
        const char* name;
        const char* options;
        bool checkAsksFocus;
        const char* focused;  // "text", "check" or "button 2"
    } cases[] = {
        {"firstEntry", "", false, "text"},
        {"controlAsks", "", true, "check"},
        {"buttonNamed", "FocBut=2", false, "button 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling SetUp here clears the entries the previous case left, so each case builds its
        // own box.
        SetUp();
        MB_AddControl("Label", "", "Name:", ctl, true);
        const long check = MB_AddControl("CheckBox", spec({{1, "Keep"}, {7, c.checkAsksFocus ? "True" : ""}}), "0", ctl, false);
        const long text = MB_AddControl("TextBox", "", "", ctl, false);
        show("Focus", "&OK|&Cancel", c.options, "", [&](const core::DlgView&, core::DlgDriver& d) {
            // The "button 2" case reads fButton[2] directly, because FocBut=2 names a main button,
            // not an entry.
            QWidget* expected = std::string(c.focused) == "text"    ? gMBForm->entryControl(text)
                                : std::string(c.focused) == "check" ? gMBForm->entryControl(check)
                                                                    : gMBForm->fButton[2];
            EXPECT_EQ(gMBForm->focusWidget(), expected);
            d.press("&OK");
        });
        TearDown();
    }
}

// A long problem text in a low box: the panel grows, and the box with it.
TEST_F(BoxTest, ProblemPanelShowsItsWholeTextAboveItsButton) {
    // The problem panel below is given by MB_OptNoHide. Its label and button are positioned inside
    // the panel, so their coordinates are checked against the panel's height, not the client area.
    MB_AddControl("TextBox", "", "BLOG SITE", ctl, true);
    const std::string problem =
        "A site database named blog site already exists. Enter a different name. (Changes in upper/lower case "
        "are ignored. Leading and trailing blanks are ignored.)";
    show("Enter a name for the new site database.", "1", MB_OptNoHide(problem, 0, 0), "",
         [](const core::DlgView&, core::DlgDriver& d) {
             // The client area is in the form's scale units, which are twips like the rectangles
             // from twRect.
             const QRectF client(0, 0, gMBForm->ScaleWidth(), gMBForm->ScaleHeight());
             const QRectF panel = twRect(gMBForm->fValiPic);
             const QRectF label = twRect(gMBForm->fValiLabel[0]), button = twRect(gMBForm->fValiButton);
             EXPECT_TRUE(client.contains(panel));
             EXPECT_GE(label.top(), 0);
             EXPECT_LE(label.bottom(), button.top());
             EXPECT_LE(button.bottom(), panel.height());
             d.closeBox();
             d.press("&OK");
         });
}

// The arrow keys go on from the chosen item, not from the top of the list.
TEST_F(BoxTest, AChosenListItemIsAlsoTheCurrentOne) {
    // The third argument chooses item index 2, "c". The test expects it to be both selected and
    // the current row.
    const long list = MB_AddListCtlStr("a|b|c", "", 2, "ListBox", "", ctl, true);
    show("List", "0", "", "", [&](const core::DlgView&, core::DlgDriver& d) {
        auto* l = static_cast<QListWidget*>(gMBForm->entryControl(list));
        EXPECT_EQ(l->currentRow(), 2);
        EXPECT_TRUE(l->item(2)->isSelected());
        d.press("&OK");
    });
}

// The grey state is the program's: a click only ticks and unticks.
TEST_F(BoxTest, ClickTogglesACheckBoxBetweenTickedAndUnticked) {
    // Each case gives the stored start value, the number of clicks and the value written back. A
    // start of 2 (grey) moves to ticked on the first click and never comes back to 2.
    struct Case {
        const char* start;
        int clicks;
        const char* expected;
    } cases[] = {{"0", 1, "1"}, {"0", 2, "0"}, {"1", 1, "0"}, {"2", 1, "1"}, {"2", 2, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " clicked " + std::to_string(c.clicks));
        SetUp();
        const long check = MB_AddControl("CheckBox", spec({{1, "Skip"}}), c.start, ctl, true);
        show("Click", "0", "", "", [&](const core::DlgView&, core::DlgDriver& d) {
            // click() goes through the check box's own toggle handling, as a user's click would.
            for (int i = 0; i < c.clicks; ++i) static_cast<QCheckBox*>(gMBForm->entryControl(check))->click();
            d.press("&OK");
        });
        // The value is read from ctl after show() returns, once the box has written its controls
        // back.
        EXPECT_EQ(ctl.values[check], c.expected);
        TearDown();
    }
}

// Each case must make show() throw sys::RtError with the given number instead of returning.
TEST_F(BoxTest, LayoutErrorsReachTheCaller) {
    testsupport::TempHome home;
    // A real image file is written so that the button entry in the second case can load a picture
    // from field 9.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string file = home / "button.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    struct Case {
        const char* name;
        std::function<void(MB_CtlEntry&)> add;
        std::string options;
        int error;
    } cases[] = {
        {"blank items left out without counting from 1",
         [](MB_CtlEntry& c) { MB_AddListCtlStr("a| |b", "", -1, "ListBox", spec({{16, "True"}}), c, true); }, "", 71717},
        {"image button as the Esc button",
         [&](MB_CtlEntry& c) {
             std::array<long, 6> n{};
             MB_AddButtonCtl(true, spec({{9, file}}), "Pic", c, true, false, n);
         },
         MB_OptEsc(1), 52532},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.add(ctl);
        try {
            show("m", "0", c.options, "", [](const core::DlgView&, core::DlgDriver& d) { d.press(1); });
            // Reached only if show() returned normally, which the case counts as a failure.
            ADD_FAILURE() << "no error";
        } catch (const sys::RtError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

// Field 22 ties a control to the check box. "1" enables it while ticked, "-1" while unticked, and
// "False" keeps it disabled either way.
TEST_F(BoxTest, ControlsFollowTheirCheckBox) {
    const long check = MB_AddControl("CheckBox", spec({{1, "Use a proxy"}}), "1", ctl, true);
    const long onWhenTicked = MB_AddControl("TextBox", spec({{22, "1"}}), "", ctl, false);
    const long offWhenTicked = MB_AddControl("TextBox", spec({{22, "-1"}}), "", ctl, false);
    // A multi-line box is found by its own kind, not taken for a single-line one.
    const long notes = MB_AddControl("TextBox", spec({{10, "True"}, {22, "1"}}), "", ctl, false);
    const long never = MB_AddControl("TextBox", spec({{22, "False"}}), "", ctl, false);
    show("Rules", "0", "", "", [&](const core::DlgView& v, core::DlgDriver& d) {
        // The view's control list counts from 0, so entry n is at index n - 1.
        EXPECT_TRUE(v.ctls.at(onWhenTicked - 1).enabled);
        EXPECT_FALSE(v.ctls.at(offWhenTicked - 1).enabled);
        EXPECT_TRUE(v.ctls.at(notes - 1).enabled);
        EXPECT_FALSE(v.ctls.at(never - 1).enabled);
        // Unticking the check box must flip each dependent control at once, without the box being
        // shown again.
        d.setCheck(static_cast<int>(check), 0);
        EXPECT_FALSE(gMBForm->entryControl(onWhenTicked)->isEnabled());
        EXPECT_TRUE(gMBForm->entryControl(offWhenTicked)->isEnabled());
        EXPECT_FALSE(gMBForm->entryControl(notes)->isEnabled());
        // The driver refuses to type into a disabled control and throws UnexpectedDialog.
        EXPECT_THROW(d.setText(static_cast<int>(onWhenTicked), "typed"), core::UnexpectedDialog);
        d.press(1);
    });
}

// A type name starting with "_" puts the control on the same row as the entry before it. Field 1
// gives the text box a width of 2000.
TEST_F(BoxTest, ARowOfControlsSharesTheFirstControlsTop) {
    MB_AddControl("Label", "", "Name:", ctl, true);
    MB_AddControl("_TextBox", spec({{1, "2000"}}), "", ctl, false);
    MB_AddControl("_Label", "", "(as on the site)", ctl, false);
    MB_AddControl("TextBox", "", "", ctl, false);
    show("Row", "0", MB_OptFixedWidth(9000), "", [](const core::DlgView& v, core::DlgDriver& d) {
        const QRectF label = twRect(gMBForm->entryControl(1)), box = twRect(gMBForm->entryControl(2)), tail = twRect(gMBForm->entryControl(3));
        EXPECT_DOUBLE_EQ(box.top(), label.top());
        EXPECT_DOUBLE_EQ(tail.top(), label.top());
        // Controls in a row are 60 twips apart. The last one stretches to the form's width less
        // 240, so with 9000 its right edge is 8760.
        EXPECT_DOUBLE_EQ(box.left(), label.right() + 60);
        EXPECT_DOUBLE_EQ(tail.left(), box.right() + 60);
        EXPECT_DOUBLE_EQ(tail.right(), 9000 - 240);
        // The next row starts below the tallest of the row.
        EXPECT_GE(twRect(gMBForm->entryControl(4)).top(), std::max({label.bottom(), box.bottom(), tail.bottom()}) + 60);
        // The label before a control is reported in the view as that control's labelBefore.
        EXPECT_EQ(v.ctls.at(1).labelBefore, "Name:");
        d.press(1);
    });
}

// The title bar holds the whole caption beside the window manager's buttons: a box
// with a short message is not so narrow that its caption is cut to "D...", and a long
// caption makes it no wider than a box starts.
TEST_F(BoxTest, ABoxIsWideEnoughForItsCaption) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Caption width in twips: the bold font's advance in pixels times the twips per pixel.
    const double caption = QFontMetricsF(bold).horizontalAdvance("Dravolin Find") * ui::twipsPerPixelX();
    show("Not found >>zzz<<\r\rEntire list searched.", "0", "", "Dravolin Find",
         [&](const core::DlgView&, core::DlgDriver& d) {
             // Besides the caption text, the box must leave at least 80 pixels for the title bar's
             // buttons.
             EXPECT_GE(gMBForm->Width(), caption + 80 * ui::twipsPerPixelX());
             d.press(1);
         });
    show("Short.", "0", "", std::string(300, 'W'), [](const core::DlgView&, core::DlgDriver& d) {
        // 800 pixels at 15 twips is 12000 twips, and two thirds of that is 8000. A caption of 300
        // 'W's must not widen the box past this.
        EXPECT_LE(gMBForm->Width(), 800 * 15 * 2 / 3);  // the offscreen screen
        d.press(1);
    });
}

// A path has no blank to wrap at: its box, with or without an icon, is no wider than a
// box starts (two thirds of the screen), even in a wider work area, and the label wraps
// the path wherever it must, so that no line runs past the box's edge.
TEST_F(BoxTest, ALongPathWrapsInsideABoxNoWiderThanItStarts) {
    const double screen = 800 * ui::twipsPerPixelX();  // the offscreen screen
    // Both paths have no blank. 'W' and 'i' give a wide and a narrow glyph, and each path is tried
    // with no icon and with icon option "16".
    for (const std::string& path : {"/var/log/" + std::string(300, 'W'), "/var/log/" + std::string(300, 'i')}) {
        for (const char* icon : {"", "16"}) {
            show("Cannot read the file\r" + path + "\r\rCheck that it exists.", "0", icon, "",
                 [&](const core::DlgView&, core::DlgDriver& d) {
                     EXPECT_LE(gMBForm->Width(), screen * 2 / 3) << icon;
                     const QLabel* msg = gMBForm->fMsg;
                     const QRectF r = twRect(msg);
                     EXPECT_LE(r.right(), gMBForm->ScaleWidth()) << icon;
                     // The label's width is turned back into pixels, so the font metrics can wrap
                     // the text at the label's own width.
                     const double widthPx = r.width() / ui::twipsPerPixelX();
                     // The 1e6-pixel height leaves only the width to limit the wrap. The text must
                     // then fit the label in both directions.
                     const QRectF text = QFontMetricsF(msg->font())
                                             .boundingRect(QRectF(0, 0, widthPx, 1e6), Qt::TextWordWrap, msg->text());
                     EXPECT_LE(text.width(), widthPx) << icon;
                     EXPECT_LE(text.height() * ui::twipsPerPixelY(), r.height()) << icon;
                     d.press(1);
                 });
        }
    }
}

TEST_F(BoxTest, BoxWidthFollowsTextAndButtons) {
    double shortWidth = 0;
    show("Ten chars.", "0", "", "", [&](const core::DlgView&, core::DlgDriver& d) {
        shortWidth = gMBForm->Width();
        const double screen = 800 * 15;  // the offscreen screen
        EXPECT_LE(shortWidth, screen * 2 / 3);
        // The box is at least as wide as the message's right edge, so the message is never
        // clipped.
        EXPECT_GE(shortWidth, twRect(gMBForm->fMsg).right());
        d.press(1);
    });
    // Twelve buttons, at most five a line: the box is as wide as five, in three lines.
    std::string twelve;
    // Builds "B1|B2|...|B12", twelve button captions joined by "|".
    for (int i = 1; i <= 12; ++i) twelve += (i > 1 ? "|" : "") + std::string("B") + std::to_string(i);
    show("Many", twelve, MB_OptMaxButtonsPerLine(5), "", [](const core::DlgView&, core::DlgDriver& d) {
        const auto b = mainButtons(1, 12);
        const double w = twRect(b[0]).width();
        const double frame = gMBForm->Width() - gMBForm->ScaleWidth();
        // Five buttons of width w with 120 between them take 5 * (w + 120) - 120. Add 2 * 120 and
        // another 120 of margin, plus the frame (window width less client width). For w = 1000,
        // that is 5480 + 360 + frame.
        EXPECT_DOUBLE_EQ(gMBForm->Width(), 5 * (w + 120) - 120 + 2 * 120 + 120 + frame);
        // The rows are centred inside the frame.
        EXPECT_DOUBLE_EQ(twRect(b[0]).left(), gMBForm->ScaleWidth() - twRect(b[4]).right());
        // Twelve buttons at five a line give rows of 5, 5 and 2. Indexes 0, 5 and 10 start the
        // rows, each 120 below the one before.
        EXPECT_DOUBLE_EQ(twRect(b[5]).top(), twRect(b[0]).bottom() + 120);
        EXPECT_DOUBLE_EQ(twRect(b[10]).top(), twRect(b[5]).bottom() + 120);
        EXPECT_DOUBLE_EQ(twRect(b[5]).left(), twRect(b[0]).left());
        d.press(12);
    });
    // An icon taller than a one-line message: the buttons start below the icon.
    show("Short", "0", "64", "", [](const core::DlgView&, core::DlgDriver& d) {
        // With an icon taller than the message, the buttons are placed by the icon's bottom plus
        // at least 240, and the message starts right of the icon.
        EXPECT_GE(twRect(gMBForm->fButton[1]).top(), twRect(gMBForm->fIcon).bottom() + 240);
        EXPECT_GE(twRect(gMBForm->fMsg).left(), twRect(gMBForm->fIcon).right());
        d.press(1);
    });
}

// The loaders take the form, a create flag, the entry number, the spec fields, the owners array,
// the entry map and an out kind. They write "kind|member" into map[entry] and set gMBCurCtl to the
// member they created or found.
TEST(DialogControlArrays, MemberChoiceAndLookup) {
    Msgbxform form;
    std::array<int, 15> owners{};
    core::StrArray map;
    int kind = 0;
    // Builds spec fields 0 to 10 with only field 10 set, the field that chooses the combo or list
    // style here.
    auto fields = [](const std::string& field10) {
        core::StrArray f;
        f.redim(0, 10);
        f.set(10, field10);
        return f;
    };
    // The first plain combo (entry 2) becomes member 0 of kind 8, and entry 5 becomes member 5.
    MB_LoadComboCtl(&form, true, 2, fields(""), owners, map, kind);
    MB_LoadComboCtl(&form, true, 5, fields(""), owners, map, kind);
    EXPECT_EQ(map[2], "8|0");
    EXPECT_EQ(map[5], "8|5");
    EXPECT_EQ(gMBCurCtl.data(), form.fComboBox[5]);
    // The editable style has an array of its own, starting at member 0.
    MB_LoadComboCtl(&form, true, 6, fields("0"), owners, map, kind);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(map[6], "7|0");
    // List field 10 "3" yields kind 11 and "2" yields kind 9, so the style picks the control
    // array.
    MB_LoadListCtl(&form, true, 7, fields("3"), owners, map, kind);
    EXPECT_EQ(kind, 11);
    MB_LoadListCtl(&form, true, 8, fields("2"), owners, map, kind);
    EXPECT_EQ(kind, 9);
    // Finding without creating: the owner is member 0, any other entry its own number.
    MB_LoadComboCtl(&form, false, 2, fields(""), owners, map, kind);
    EXPECT_EQ(gMBCurCtl.data(), form.fComboBox[0]);

    bool found = true;
    // MB_CtlByType reports through found. Here it fails for a type the form has no array for, for
    // a "_" type name and for a member that was never created (4).
    EXPECT_EQ(MB_CtlByType(&form, "Grid", 0, found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(MB_CtlByType(&form, "_TextBox", 0, found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(MB_CtlByType(&form, "ComboBox", 4, found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(MB_CtlByType(&form, "ComboBox", 5, found), form.fComboBox[5]);
    EXPECT_TRUE(found);
}

TEST(DialogForm, TwoBoxesGetDifferentTags) {
    Msgbxform a, b;
    // Item 1 of the form's tag is "MsgBxForm", and each instance gets its own tag.
    EXPECT_EQ(CHUNKS_Get(1, ui::tag(&a)), "MsgBxForm");
    EXPECT_NE(ui::tag(&a), ui::tag(&b));
}

TEST(DialogForm, FontsFromTheRememberedScreens) {
    testsupport::TempHome home;
    TXT_CrLfInit();
    const std::string saved = gMBIniFile;
    // The INI file global is redirected to the temporary home and restored at the end. Later tests
    // would otherwise read these fonts.
    gMBIniFile = home / "screens.ini";
    {
        // The inner scope destroys this form before the INI font keys are written.
        Msgbxform form;  // no entries: the design font stays
        EXPECT_DOUBLE_EQ(form.fMsg->font().pointSizeF(), 8);
    }
    INI_Put("MB formats", "MB all Fontname", std::string("Serif"), gMBIniFile);
    INI_Put("MB formats", "MB all Size", std::string("12"), gMBIniFile);
    INI_Put("MB formats", "MB all Bold", std::string("True"), gMBIniFile);
    Msgbxform form;
    EXPECT_DOUBLE_EQ(form.fMsg->font().pointSizeF(), 12);
    EXPECT_TRUE(form.fMsg->font().bold());
    // A control marked -FIXFONT- in Tag item 5 keeps its font.
    QWidget* fixed = form.fTextBox[0];
    fixed->setFont(QFont("Monospace", 9));
    // Tag items are separated by "|", so four separators put -FIXFONT- in item 5.
    ui::setTag(fixed, "||||-FIXFONT-");
    // Applying the fonts again after the tag is set shows the marked text box keeps Monospace 9,
    // while the check box takes 12.
    MB_FormLoadFonts(&form);
    EXPECT_DOUBLE_EQ(fixed->font().pointSizeF(), 9);
    EXPECT_DOUBLE_EQ(form.fCheck[0]->font().pointSizeF(), 12);
    gMBIniFile = saved;
}

TEST(DialogFonts, SpecSizesGrowWithALargeBaseFont) {
    struct Case {
        double base, specSize, expected;
    } cases[] = {{10, 8, 10}, {9, 8, 8}, {12, 12, 12}, {8, 0, 8}};
    QLabel label;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " / " + std::to_string(c.specSize));
        core::StrArray fields;
        fields.redim(0, 5);
        if (c.specSize > 0) fields.set(5, core::vbStr(c.specSize));
        MB_CtlFontApply(&label, fields, MB_FontRec{"Sans", c.base, false, false});
        EXPECT_DOUBLE_EQ(label.font().pointSizeF(), c.expected);
    }
}

// A box with a message, an icon, three text boxes and two rows of buttons, drawn
// offscreen to a picture for a look at the layout.
TEST_F(BoxTest, RendersATidyBox) {
    for (const char* name : {"Name:", "Folder:", "Log format:"}) {
        // The last argument is true only for the first entry, as in the other tests where it opens
        // the entry list. Each label is followed by a 4000-twip text box on its row.
        MB_AddControl(ctl.entries.ubound() < 1 ? "Label" : "Label", "", name, ctl, ctl.entries.ubound() < 1);
        MB_AddControl("_TextBox", spec({{1, "4000"}}), "", ctl, false);
    }
    const std::string message =
        "Enter the details of the new site.\rThe folder is made below the program folder; the log format "
        "can be changed later.";
    // Five buttons at three a line make two rows. "Controls under msg" places the entries below
    // the message.
    show(message, "&OK|&Cancel|&Help|&Defaults|&Test", "64|Controls under msg|" + MB_OptMaxButtonsPerLine(3), "- New Site",
         [](const core::DlgView&, core::DlgDriver& d) {
             const QRectF client(0, 0, gMBForm->ScaleWidth(), gMBForm->ScaleHeight());
             std::vector<QRectF> taken;
             // Every visible direct child must lie inside the client area and overlap none placed
             // before it. objectName names the failing widget.
             for (QWidget* w : gMBForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                 if (w->isHidden()) continue;
                 const QRectF r = twRect(w);
                 EXPECT_TRUE(client.contains(r)) << w->objectName().toStdString();
                 for (const QRectF& other : taken) EXPECT_FALSE(other.intersects(r)) << w->objectName().toStdString();
                 taken.push_back(r);
             }
             // The form is shown before grab() so the picture holds the painted widgets.
             gMBForm->show();
             const QImage image = gMBForm->grab().toImage();
             // Beside the test program, in the build folder, wherever the test is run from.
             const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("dialog_box.png");
             EXPECT_TRUE(image.save(path));
             d.press("&OK");
         });
}
