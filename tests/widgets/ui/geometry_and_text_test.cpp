/*
 * Tests conversions between twips and pixels, byte strings and QString, BGR colour longs and
 * QColor, and the lookup of a widget's type word and control-array members. Geometry is checked on
 * the offscreen 96 DPI screen, where one pixel is 15 twips. Colours are longs with red in the low
 * byte, and system colour codes resolve through the palette given. A ControlArray builds its
 * members with a factory and raises numbered run-time errors, which errorOf turns into numbers.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "widgets/ui/colours.h"
#include "widgets/ui/controls.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/twips.h"
#include "platform/sys/rt_error.h"

#include <functional>
#include "tests/support/error_number.h"

using testsupport::errorOf;

namespace {

TEST(TwipsTest, ControlRectangleRoundTripsAtNinetySixDpi) {
    // At 96 DPI, 1440 twips per inch divided by 96 gives 15 twips per pixel.
    ASSERT_DOUBLE_EQ(ui::twipsPerPixelX(), 15.0);  // offscreen screen is 96 DPI
    QWidget parent;
    QWidget child(&parent);
    const ui::TwipsRect r{150, 300, 1500, 450};
    // Each value is divided by 15: 150, 300, 1500 and 450 become 10, 20, 100 and 30 pixels.
    ui::setTwipsGeometry(&child, r);
    EXPECT_EQ(child.geometry(), QRect(10, 20, 100, 30));
    EXPECT_EQ(ui::twipsGeometry(&child), r);
    // Twips that are not a whole pixel go to the nearest pixel.
    EXPECT_EQ(ui::toPixelsX(7), 0);
    // 7/15 is about 0.47, which rounds to 0, and 8/15 is about 0.53, which rounds to 1.
    EXPECT_EQ(ui::toPixelsX(8), 1);
}

// For a top-level window, the twips rectangle sets the frame, not the client area: 6000 and 3000
// become 400 by 200 pixels.
TEST(TwipsTest, WindowSizeIsTheOuterFrame) {
    QWidget window;
    // The window is shown first so that it has a frame to measure.
    window.show();
    ui::setTwipsGeometry(&window, {1500, 1500, 6000, 3000});
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(frame.topLeft(), QPoint(100, 100));
    EXPECT_EQ(frame.size(), QSize(400, 200));
    EXPECT_EQ(ui::twipsGeometry(&window), (ui::TwipsRect{1500, 1500, 6000, 3000}));
}

TEST(QtTextTest, BytesBecomeUtf8OrLatin1AndLineBreaksForDisplay) {
    EXPECT_EQ(ui::toQString("caf\xc3\xa9"), QString::fromUtf8("café"));
    EXPECT_EQ(ui::toQString("caf\xe9"), QString::fromLatin1("caf\xe9"));  // invalid UTF-8
    // CR, CRLF and LF each become one LF.
    EXPECT_EQ(ui::toDisplayText("a\rb\r\nc\nd"), QString("a\nb\nc\nd"));
    // Two CRs in a row stay two breaks and are not merged as one CRLF.
    EXPECT_EQ(ui::toDisplayText("a\r\rb"), QString("a\n\nb"));
    // Text that came from UTF-8 converts back to the same bytes.
    EXPECT_EQ(ui::fromQString(ui::toQString("caf\xc3\xa9")), "caf\xc3\xa9");
}

TEST(ColoursTest, LongsAreBgrAndKeepTheirValue) {
    // Red goes in the low byte, so rgb(255,0,0) is 0xFF and pure blue is 0xFF0000.
    EXPECT_EQ(ui::rgb(255, 0, 0), 0xFF);
    EXPECT_EQ(ui::rgb(0, 0, 255), 0xFF0000);
    // 0xC0C0FF splits into red FF, green C0 and blue C0, which gives QColor(255,192,192).
    EXPECT_EQ(ui::toQColor(0xC0C0FF, QPalette()), QColor(255, 192, 192));
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    // A system colour code is looked up in the palette passed in; button face maps to the Button
    // role.
    EXPECT_EQ(ui::toQColor(ui::kSysButtonFace, palette), QColor(1, 2, 3));

    QLabel label;
    EXPECT_EQ(ui::backColor(&label), ui::kSysButtonFace);  // design default
    ASSERT_TRUE(ui::setBackColor(&label, ui::kSysWindowBackground));
    EXPECT_EQ(ui::backColor(&label), ui::kSysWindowBackground);  // the system code, not a colour
    // 0x0000FF is red in BGR, and the fore colour lands on the WindowText role.
    ASSERT_TRUE(ui::setForeColor(&label, 0x0000FF));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));

    QPushButton button;
    EXPECT_FALSE(ui::setForeColor(&button, 0));  // a command button has no ForeColor
}

TEST(ControlsTest, VbTypeComesFromThePropertyElseTheClass) {
    QPushButton button;
    EXPECT_EQ(ui::vbType(&button), "CommandButton");
    QWidget box;
    // A plain QWidget has no class-based type, so it reads as empty until the property is set.
    EXPECT_EQ(ui::vbType(&box), "");
    ui::setVbType(&box, "PictureBox");
    EXPECT_EQ(ui::vbType(&box), "PictureBox");
}

TEST(ControlArrayTest, MembersAreLoadedHiddenAndAddressedByIndex) {
    QWidget form;
    form.show();
    // Constructing the array creates member 0 through the factory, hidden.
    ui::ControlArray buttons(&form, "fButton", "CommandButton",
                             [](QWidget* parent) { return new QPushButton(parent); });
    EXPECT_TRUE(buttons[0]->isHidden());
    buttons[0]->setGeometry(5, 6, 70, 20);

    // A loaded member copies member 0's size and name, gets its index, and starts hidden.
    QWidget* third = buttons.load(3);
    EXPECT_TRUE(third->isHidden());
    EXPECT_EQ(third->size(), QSize(70, 20));
    EXPECT_EQ(third->objectName(), "fButton");
    EXPECT_EQ(ui::controlIndex(third), 3);
    EXPECT_EQ(buttons[3], third);
    // With members 0 and 3, ubound is 3 but count is 2, and index 2 is a gap.
    EXPECT_EQ(buttons.ubound(), 3);
    EXPECT_EQ(buttons.count(), 2);
    EXPECT_FALSE(buttons.exists(2));

    // Loading an index that exists, indexing a gap and unloading member 0 each raise the error
    // number shown.
    EXPECT_EQ(errorOf([&] { buttons.load(3); }), 360);
    EXPECT_EQ(errorOf([&] { buttons[2]; }), 340);
    EXPECT_EQ(errorOf([&] { buttons.unload(0); }), 362);
    buttons.unload(3);
    EXPECT_FALSE(buttons.exists(3));
    // With 3 unloaded, member 0 is the highest index again.
    EXPECT_EQ(buttons.ubound(), 0);
}

}  // namespace
