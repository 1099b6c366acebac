/*
 * Tests keypad normalisation, the search for the key bound to an action, text search in list and
 * text controls, font-size keys, and tab-order focus. KEYS_KeyTable and gIniScreens are globals,
 * so the action test binds keys and points the screens INI at a temporary home, then restores
 * both. The find tests drive real Qt list and text widgets and check both the new selection and
 * the exact message built. The font test writes sizes to an INI file and reads them back with
 * INI_Get.
 */
#include "window/control_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "tests/support/scripted_responder.h"
#include "tests/support/temp_home.h"

namespace {

TEST(KeypadNormalize, MapsKeypadKeysToTheMainKeyboard)
{
    // Each case is a key and its shift bits, then what they should become.
    struct Case {
        int key, shift, keyOut, shiftOut;
    } cases[] = {
        {96, 0, 48, 0},  {105, 2, 57, 2},  {106, 0, 56, 1},  {107, 0, 187, 1}, {109, 1, 189, 0},
        {110, 3, 190, 2}, {111, 1, 220, 0}, {65, 1, 65, 1},   {108, 0, 108, 0},
    };
    // Keypad 96 to 105 become 48 to 57 with the shift bits kept; star and plus gain bit 1, while
    // minus, point and slash lose it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int key = c.key, shift = c.shift;
        KEYS_KeypadNormalize(key, shift);
        EXPECT_EQ(key, c.keyOut);
        EXPECT_EQ(shift, c.shiftOut);
    }
    // With no key bound for the action, -1 is returned, shift becomes -1 and both strings are
    // cleared.
    int shift = 0;
    std::string text = "x", element = "y";
    EXPECT_EQ(KEYS_KeyForAction("DblClick", 1, shift, text, element), -1);
    EXPECT_EQ(shift, -1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(element, "");
}

TEST(KeyForAction, FindsTheLowestBoundKeyOfTheActionOnTheScreen)
{
    testsupport::TempHome home;
    // The screens INI path is global, so it is saved here and put back at the end.
    const std::string saved = gIniScreens;
    gIniScreens = home / "screens.ini";
    // Screen 1 keeps "88" off the plain key; Shift states are named by number.
    testsupport::writeFile(gIniScreens, "[Keys]\nReqd Key defns={|x|}|{|DblClick|88|}\nShiftDescs=None|Shift|Ctrl|Shift Ctrl\n");
    // The arguments are key, screen, shift and the element string whose first field is the action.
    KEYS_KeyTable.bind(65, 1, 0, "88");
    KEYS_KeyTable.bind(71, 1, 2, "88|sort");
    KEYS_KeyTable.bind(68, 0, 0, "DblClick");
    KEYS_KeyTable.bind(66, 0, 3, "DblClick|again");
    struct Case {
        const char* action;
        int screen;
        long key;
        int shift;
        const char* text;
        const char* element;
    } cases[] = {
        {"DblClick", 0, 66, 3, "Shift Ctrl+B", "DblClick|again"},
        {"88", 1, 71, 2, "Ctrl+G", "88|sort"},
        {"DblClick", 1, -1, -1, "", ""},
        {"88", 0, -1, -1, "", ""},
        {"Nothing", 1, -1, -1, "", ""},
    };
    // DblClick on screen 0 has keys 68 and 66 bound, and the lower one, 66, wins; its shift 3
    // reads as "Shift Ctrl", so the text is "Shift Ctrl+B". On screen 1 the plain A binding of 88
    // is passed over, and Ctrl+G is returned.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on " + std::to_string(c.screen));
        // The outputs start with junk values to show that every case overwrites them.
        int shift = 9;
        std::string text = "x", element = "y";
        EXPECT_EQ(KEYS_KeyForAction(c.action, c.screen, shift, text, element), c.key);
        EXPECT_EQ(shift, c.shift);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(element, c.element);
    }
    core::StrArray reqd;
    KEYS_ReqdKeyDefnsGet(reqd);
    // Screen 1's list holds 88, matched against the first field of the element.
    EXPECT_TRUE(KEYS_ActionInList(1, "88|whatever", reqd));
    EXPECT_FALSE(KEYS_ActionInList(0, "88", reqd));
    // Screen 7 has no list at all and matches nothing.
    EXPECT_FALSE(KEYS_ActionInList(7, "88", reqd));
    // The table and path are shared by all tests, so both are reset.
    KEYS_KeyTable.clear();
    gIniScreens = saved;
}

TEST(FindInControl, ListScansFromTheNextItemAndWraps)
{
    QListWidget list;
    list.addItems({"alpha", "Beta one", "gamma", "beta two"});
    std::string message;

    // The search starts after the current row and wraps, so from row 3 it finds "Beta one" at row
    // 1, ignoring case; "At No" is the row plus one.
    list.setCurrentRow(3);
    EXPECT_TRUE(window::findInControl(&list, "BETA", message));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(message, "At No: 2. Found >>BETA<< In Text Segment: Beta one");

    list.setCurrentRow(2);
    // When the only match is the current row, the row stays and the message reports a single
    // occurrence.
    EXPECT_TRUE(window::findInControl(&list, "gam", message));
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(message.substr(0, 42), "Only one occurrence of that string in list");

    list.setCurrentRow(0);
    // A miss leaves the current row where it was.
    EXPECT_FALSE(window::findInControl(&list, "delta", message));
    EXPECT_EQ(message, "Not Found: >>delta<< Entire List [** currect SECTION only **] searched.");
    EXPECT_EQ(list.currentRow(), 0);
}

TEST(FindInControl, TextBoxScansAfterTheSelectionAndNeverFailsOnAnEmptyBox)
{
    QPlainTextEdit box;
    std::string message;
    // An empty box reports a miss and does not fail.
    EXPECT_FALSE(window::findInControl(&box, "x", message));
    EXPECT_EQ(message, "Not Found: >>x<<");

    // The box keeps line breaks as single LF characters.
    box.setPlainText("one two\r\nthree two four");
    // "two" starts at index 4, reported as byte 5. The segment takes up to eight characters either
    // side, and the line break drops out of it.
    EXPECT_TRUE(window::findInControl(&box, "TWO", message));
    EXPECT_EQ(box.textCursor().selectionStart(), 4);
    EXPECT_EQ(box.textCursor().selectedText(), "two");
    EXPECT_EQ(message, "At Byte No: 5. Found >>TWO<< In Text Segment: one twothree t");

    // Next from there finds the second, then wraps back to the first.
    EXPECT_TRUE(window::findInControl(&box, "two", message));
    // In "one two\nthree two four", the second "two" starts at index 14, reported as byte 15.
    EXPECT_EQ(message.substr(0, 15), "At Byte No: 15.");
    EXPECT_TRUE(window::findInControl(&box, "two", message));
    EXPECT_EQ(message.substr(0, 14), "At Byte No: 5.");

    QLineEdit line("only once here");
    // The selection covers the only "once", so the search wraps back onto it.
    line.setSelection(5, 4);
    EXPECT_TRUE(window::findInControl(&line, "once", message));
    EXPECT_EQ(message.substr(0, 42), "Only one occurrence of that string in list");
}

TEST(FindInControl, CapitalsOfEveryScriptFindTheirLetters)
{
    struct Case {
        const char* find;
        int row;
        const char* segment;
    } cases[] = {
        {"ÉCOLE", 1, "la école"},
        {"МОС", 2, "москва"},
        {"ΟΔΌΣ", 3, "οδός 1"},
        {"İST", 4, "istanbul"},
        // Eight letters either side, never a part of one.
        {"СЕГОДНЯ", 5, " москва сегодня вечером"},
    };
    QListWidget list;
    list.addItems({"alpha", "la école", "москва", "οδός 1", "istanbul", "добрый вечер москва сегодня вечером"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        // Each search starts from row 0, so a match is never on the current row.
        list.setCurrentRow(0);
        std::string message;
        EXPECT_TRUE(window::findInControl(&list, c.find, message));
        EXPECT_EQ(list.currentRow(), c.row);
        EXPECT_EQ(message, "At No: " + std::to_string(c.row + 1) + ". Found >>" + c.find + "<< In Text Segment: " + c.segment);
    }

    // In a text box the letters found are selected, however long their other case is.
    QLineEdit line("in İSTANBUL");
    line.setCursorPosition(0);
    std::string message;
    EXPECT_TRUE(window::findInControl(&line, "istanbul", message));
    EXPECT_EQ(line.selectedText(), QString::fromUtf8("İSTANBUL"));
    // "in " is three bytes, so the match is reported at byte 4.
    EXPECT_EQ(message, "At Byte No: 4. Found >>istanbul<< In Text Segment: in İSTANBUL");
}

TEST(FontKeys, SizesStepAndTheChangedFontIsStored)
{
    // The line-break text is set up before any INI use.
    TXT_CrLfInit();
    testsupport::TempHome home;
    const std::string ini = home / "screens.ini";
    QLineEdit control;
    QFont font = control.font();
    font.setPointSizeF(1);
    control.setFont(font);
    // The size never drops below 1 point.
    CTL_FontSizeDecrease(&control);
    EXPECT_EQ(control.font().pointSizeF(), 1);
    font.setPointSizeF(10);
    control.setFont(font);
    // Each step is one point: 10 becomes 11.
    CTL_FontSizeIncrease(&control);
    EXPECT_EQ(control.font().pointSizeF(), 11);

    window::CommonDialog dialog;
    bool handled = true;
    // 'D' shrinks 11 to 10 and stores the size under the prefix plus "Size"; the call returns true
    // and sets handled to false.
    EXPECT_TRUE(KEYS_FontKeyHandle(&control, 'D', 0, "MB formats", "MB all ", ini, dialog, handled, -1));
    EXPECT_FALSE(handled);
    EXPECT_EQ(control.font().pointSizeF(), 10);
    EXPECT_EQ(INI_Get("MB formats", "MB all Size", ini, 1), "10");

    // With this prefix the font still grows, but the stored size stays at 10.
    EXPECT_TRUE(KEYS_FontKeyHandle(&control, 'I', 0, "MB formats", "NoSaveFont", ini, dialog, handled, -1));
    EXPECT_EQ(INI_Get("MB formats", "MB all Size", ini, 1), "10");
    // With shift 2 and a last argument of 2, 'I' is not handled.
    EXPECT_FALSE(KEYS_FontKeyHandle(&control, 'I', 2, "MB formats", "MB all ", ini, dialog, handled, 2));
    // 'X' is not a font key.
    EXPECT_FALSE(KEYS_FontKeyHandle(&control, 'X', 0, "MB formats", "MB all ", ini, dialog, handled, -1));

    testsupport::ScriptedResponder responder;
    // The scripted responder answers the font dialog with Cancel.
    responder.press("", "Cancel");
    // 'F' returns false yet marks the key handled.
    EXPECT_FALSE(KEYS_FontKeyHandle(&control, 'F', 0, "MB formats", "MB all ", ini, dialog, handled, -1));
    EXPECT_TRUE(handled);
}

TEST(TabOrder, FocusGoesToTheNextControlThatTakesIt)
{
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* third = new QLineEdit(&form);
    QWidget::setTabOrder(first, second);
    QWidget::setTabOrder(second, third);
    form.show();
    // Activating the window and running its events lets focus take hold on the offscreen platform.
    form.activateWindow();
    QApplication::processEvents();

    // The given control takes focus itself while it can.
    CTL_FocusNextInTabOrder(&form, second);
    EXPECT_EQ(form.focusWidget(), second);
    second->setEnabled(false);
    // Once it is disabled, focus moves on to the next control in tab order.
    CTL_FocusNextInTabOrder(&form, second);
    EXPECT_EQ(form.focusWidget(), third);

    first->setGeometry(10, 20, 30, 40);
    std::array<long, 4> rect{};
    CTL_ControlRectGet(rect, first);
    // The rectangle is left, top, right and bottom in twips: 10, 20, 40 and 60 pixels times 15.
    EXPECT_EQ(rect, (std::array<long, 4>{150, 300, 600, 900}));
}

}  // namespace
