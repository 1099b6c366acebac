/*
 * Checks the form and control helpers on real Qt widgets: clamping a list index, finding forms by
 * the first item of their tag, telling an unloaded form from a live one, reading a control's type
 * name and value, recolouring, enabling, and measuring text. FormOpsTest only names the WindowTest
 * fixture, so each case gets that fixture's setup and teardown. The last test installs the window
 * services and checks that core::ui() names the focused control with the same type names.
 */
#include "window/form_ops.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include "widgets/ui/colours.h"
#include "widgets/ui/controls.h"
#include "widgets/ui/forms.h"
#include "widgets/ui/twips.h"
#include "window/placement.h"
#include "window_fixture.h"

namespace {

class FormOpsTest : public WindowTest {};

TEST_F(FormOpsTest, ListIndexIsClampedToTheList) {
    QListWidget list;
    list.addItems({"a", "b", "c", "d", "e"});
    // Five items give rows 0 to 4: 7 is clamped to the last row 4, values in range are kept, and a
    // negative index, here -3, leaves no current row (-1).
    const std::pair<long, int> cases[] = {{7, 4}, {2, 2}, {0, 0}, {-3, -1}};
    for (const auto& [index, row] : cases) {
        SCOPED_TRACE(index);
        CTLSIMPLE_ListIndexSet(&list, index);
        EXPECT_EQ(list.currentRow(), row);
    }
}

TEST_F(FormOpsTest, FindFormMatchesTheFirstTagItemExactly) {
    ui::Form a, b, c, d;
    // Only the tag's first item, up to '|', is compared, and case counts: a and d match, b has a
    // longer first item and c differs in case.
    ui::setTag(&a, "MsgBxForm|7");
    ui::setTag(&b, "MsgBxFormX|7");
    ui::setTag(&c, "msgbxform");
    ui::setTag(&d, "MsgBxForm");
    std::vector<QWidget*> found;
    FRMS_FindForm("MsgBxForm", found);
    ASSERT_EQ(found.size(), 3u);
    // The result holds a null first slot ahead of the matches, so two matches give a size of 3,
    // and no match gives just {nullptr}.
    EXPECT_EQ(found[0], nullptr);
    EXPECT_EQ(found[1], &a);
    EXPECT_EQ(found[2], &d);

    EXPECT_EQ(FRMS_FindFormDefault("MsgBxForm"), found);
    // Reusing found shows that the call replaces its earlier contents rather than appending to
    // them.
    FRMS_FindForm("Nothing", found);
    EXPECT_EQ(found, FRMS_Forms{nullptr});
}

TEST_F(FormOpsTest, AnUnloadedFormIsDeadBeforeItIsDeleted) {
    auto* form = new ui::Form;
    ui::setTag(form, "Ifrm|1");
    QPointer<ui::Form> ref(form);
    EXPECT_TRUE(FRMSND_FormIsAlive(ref));
    EXPECT_EQ(FRMS_FormTag(ref), "Ifrm|1");
    // unloadForm leaves the object in place, so the QPointer stays set, yet the helpers already
    // treat the form as dead: no tag, and a text width equal to the work-area width in twips
    // instead of a measurement.
    ui::unloadForm(form);
    ASSERT_FALSE(ref.isNull());
    EXPECT_FALSE(FRMSND_FormIsAlive(ref));
    EXPECT_EQ(FRMS_FormTag(ref), "");
    EXPECT_DOUBLE_EQ(FRMS_TextWidth(ref, "abc"), ACTIVAT_WorkAreaWidth(kUnitsTwips));
}

TEST_F(FormOpsTest, ObjIsSetTellsWhetherAnArrayMemberCanBeFetched) {
    QWidget form;
    // Only element 0 of the array exists here, so fetching index 1 fails; ObjIsSet then returns
    // false, as it does for a getter giving null, and returns true with the object in out
    // otherwise.
    ui::ControlArray labels(&form, "fLabel", "Label", [](QWidget* p) { return new QLabel(p); });
    QPointer<QObject> out;
    EXPECT_TRUE(FRMSND_ObjIsSet([&] { return labels[0]; }, out));
    EXPECT_EQ(out, labels[0]);
    EXPECT_FALSE(FRMSND_ObjIsSet([&] { return labels[1]; }, out));
    EXPECT_FALSE(FRMSND_ObjIsSet([] { return nullptr; }, out));
}

TEST_F(FormOpsTest, TypeNameGivesTheValueProperty) {
    QWidget form;
    auto* check = new QCheckBox("Keep", &form);
    auto* list = new QListWidget(&form);
    list->addItems({"one", "two"});
    list->setCurrentRow(1);
    auto* memo = new QTextEdit(&form);
    memo->setPlainText("a\nb");
    // setVbType sets the type that is reported: the QTextEdit reports TextBox with its newlines
    // given back as CRLF, and the second list reports FileListBox.
    ui::setVbType(memo, "TextBox");
    auto* files = new QListWidget(&form);
    ui::setVbType(files, "FileListBox");
    files->addItem("x.log");
    files->setCurrentRow(0);
    struct Case {
        const QObject* control;
        const char* type;
        const char* value;
    };
    const Case cases[] = {
        {check, "CheckBox", "Keep"},
        {list, "ListBox", "two"},
        {memo, "TextBox", "a\r\nb"},
        {files, "FileListBox", "x.log"},
        {&form, "Unrecognised.", ""},
        {nullptr, "Unrecognised.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // value starts as "stale", so each case shows that TypeName overwrites it, with an empty
        // text for the form and for null.
        std::string value = "stale", type;
        CTLSIMPLE_TypeName(c.control, value, type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(FormOpsTest, RecolourByTypeAndGreyingOnlyWhenDisabling) {
    ui::Form form;
    auto* edit = new QLineEdit(&form);
    auto* label = new QLabel("x", &form);
    auto* button = new QPushButton("b", &form);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, label}) {
        ui::setForeColor(w, ui::kSysWindowText);
        ui::setBackColor(w, 0xC0C0C0);
    }
    // Judging by the results, each pair is {new, old}: the silver back becomes 0xFF and the
    // window-text fore becomes 0xFF00, but only on controls of type TextBox.
    FRMS_Recolour(&form, {0xFF, 0xC0C0C0}, {0xFF00, ui::kSysWindowText}, "TextBox", false);
    EXPECT_EQ(ui::backColor(edit), 0xFF);
    EXPECT_EQ(ui::foreColor(edit), 0xFF00);
    EXPECT_EQ(ui::backColor(label), 0xC0C0C0);  // not a text box
    EXPECT_EQ(ui::backColor(&form), ui::kSysButtonFace);  // form colour not asked for

    // With these flags, input controls are disabled and the form and its labels are greyed: dark
    // grey backs (0x808080) and a silver label fore.
    FRMS_EnableAll(&form, true, false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(label->isEnabled());  // labels are not input controls
    EXPECT_EQ(ui::foreColor(label), 0xC0C0C0);  // silver on dark grey
    EXPECT_EQ(ui::backColor(label), 0x808080);
    EXPECT_EQ(ui::backColor(&form), 0x808080);

    ui::setBackColor(label, 0xC0C0C0);
    FRMS_EnableAll(&form, true, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(ui::backColor(label), 0xC0C0C0);  // no greying when enabling
}

TEST_F(FormOpsTest, BackAndForeColourOfTheWholeForm) {
    ui::Form form;
    auto* label = new QLabel("x", &form);
    auto* button = new QPushButton("b", &form);
    FRMS_BackColorAll(&form, 0x123456);
    FRMS_ForeColorAll(&form, 0x654321);
    EXPECT_EQ(ui::backColor(&form), 0x123456);
    EXPECT_EQ(ui::backColor(button), 0x123456);
    EXPECT_EQ(ui::foreColor(label), 0x654321);
    EXPECT_EQ(ui::foreColor(button), ui::kSysButtonText);  // no ForeColor on a button
}

TEST_F(FormOpsTest, TextWidthIsTheWidestLine) {
    ui::Form form;
    const double wide = FRMS_TextWidth(&form, "abcdefgh");
    EXPECT_GT(wide, FRMS_TextWidth(&form, "ab"));
    // A lone CR and a CRLF both end a line, so the width is that of the widest line, abcdefgh.
    EXPECT_DOUBLE_EQ(FRMS_TextWidth(&form, "ab\rabcdefgh\r\nabc"), wide);
}

}  // namespace

#include <QApplication>

#include "core/progress.h"
#include "window/services.h"

namespace {

TEST(ServicesTest, TheErrorHandlerSeesTheActiveControlsTypeAndValue) {
    const core::ScopedUserInterface uiFound;
    const core::ScopedProgressReports reportsFound;
    window::installServices();
    ui::Form form;
    auto* edit = new QLineEdit("typed", &form);
    form.show();
    // The form is made active before setFocus so the edit takes focus; the queries then give its
    // type, TextBox, and its text as the value.
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    EXPECT_EQ(core::ui().activeControlName(), "TextBox");
    EXPECT_EQ(core::ui().activeControlValue(), "typed");
    auto* unknown = new QWidget(&form);
    // A plain QWidget accepts no focus by default, so StrongFocus is needed for setFocus to move
    // focus to it.
    unknown->setFocusPolicy(Qt::StrongFocus);
    unknown->show();
    unknown->setFocus();
    EXPECT_EQ(core::ui().activeControlName(), "Unrecognised.");
}

}  // namespace
