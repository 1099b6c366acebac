/*
 * Msgbxform is the form behind the message boxes: its constructor builds a control array of each
 * kind, places member 0 of each in twips and wires clicks, list and grid mouse events and
 * key-downs to handler methods named after their control. Each handler runs its work through
 * handler(), so errors go to the window guard and the box stays up, while an UnexpectedDialog
 * still escapes. A button press ends in setResult, which writes the number into the hidden
 * fLastData_OUT label and hides the form unless fOptions_IN holds NoHide. Position and size are
 * kept in twips in left_, top_, width_ and height_. When the user resizes the box, its one visible
 * grid or list grows and the controls below or beside it move. Fonts come from the INI file's "MB
 * formats" section, and the first activation adds the current command's key to the title.
 */
#include "dialogs/msgbox_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <algorithm>
#include <QTime>
#include <exception>

#include "core/delimited_lists.h"
#include "core/dialog_responder.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/shell_hooks.h"
#include "core/stored_text.h"
#include "dialogs/box_keys.h"
#include "dialogs/control_arrays.h"
#include "dialogs/control_geometry.h"
#include "dialogs/enabling_rules.h"
#include "dialogs/grid_save_dialog.h"
#include "dialogs/show_item_dialog.h"
#include "widgets/grid/flex_grid.h"
#include "widgets/ui/keys.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/twips.h"
#include "window/control_keys.h"
#include "window/event_guard.h"
#include "window/form_ops.h"
#include "window/grid_operations.h"
#include "window/list_keys.h"

namespace {

// Two boxes built within one timer tick still get different Tags.
long gFormSerial = 0;

// Seconds since midnight as a float; Form_Load puts it into the Tag beside gFormSerial, which
// keeps two forms built in the same instant apart.
std::string timerText() {
    const QTime now = QTime::currentTime();
    return core::vbStr(static_cast<float>(now.msecsSinceStartOfDay() / 1000.0));
}

// The design font: the platform's sans-serif family at 8 points.
QFont designFont() {
    // Every control inherits this font, unless MB_FormLoadFonts later finds a font name in the INI
    // file.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8);
    return font;
}

template <class W>
ui::ControlArray::Factory factory(std::function<void(W*)> setUp = {}) {
    // Each new member of an array is made by this lambda, so setUp wires every member alike, not
    // only member 0.
    return [setUp](QWidget* parent) -> QWidget* {
        auto* w = new W(parent);
        if (setUp) setUp(w);
        return w;
    };
}

// The mouse button as VB numbers it: 1 left, 2 right, 4 middle.
int vbButton(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }

// Messages quote log lines, file names and INI values: a "<" in them is text, never
// the start of markup.
void plainLabel(QLabel* label) { label->setTextFormat(Qt::PlainText); }

// Used for the sizing label and the two invisible data labels; each one starts hidden and shows
// plain text.
QLabel* hiddenLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    plainLabel(label);
    label->setObjectName(name);
    label->hide();
    return label;
}

}  // namespace

Msgbxform::Msgbxform(QWidget* parent)
    : ui::Form(parent),
      fButton(this, "fButton", "CommandButton", factory<QPushButton>([this](QPushButton* b) {
                  // The clicked button's array index is looked up at click time with controlIndex,
                  // so members added later report their own number to fButton_Click.
                  b->setText("OK");
                  b->setToolTip("Press F1 for help");
                  connect(b, &QPushButton::clicked, this, [this, b] { fButton_Click(ui::controlIndex(b)); });
              })),
      fTextBox(this, "fTextBox", "TextBox", factory<QLineEdit>([](QLineEdit* t) { t->setText("Text1"); })),
      fTextBoxM(this, "fTextBoxM", "TextBox",
                factory<QPlainTextEdit>([](QPlainTextEdit* t) { t->setPlainText("Text1"); })),
      fCheck(this, "fCheck", "CheckBox", factory<dlg::TwoWayCheckBox>([this](QCheckBox* c) {
                 c->setText("Check1");
                 connect(c, &QCheckBox::clicked, this, [this, c] { fCheck_Click(ui::controlIndex(c)); });
             })),
      fOption(this, "fOption", "OptionButton", factory<QRadioButton>([this](QRadioButton* o) {
                  o->setText("Option1");
                  connect(o, &QRadioButton::clicked, this, [this, o] { fOption_Click(ui::controlIndex(o)); });
              })),
      fListBox(this, "fListBox", "ListBox", factory<QListWidget>([this](QListWidget* l) { wireList(l); })),
      fLBMulti1(this, "fLBMulti1", "ListBox", factory<QListWidget>([this](QListWidget* l) {
                    // The selection mode is set before wireList because wireList reads it, and
                    // only single-selection lists get the hook that selects the current item.
                    l->setSelectionMode(QAbstractItemView::MultiSelection);
                    wireList(l);
                })),
      fLBMulti2(this, "fLBMulti2", "ListBox", factory<QListWidget>([this](QListWidget* l) {
                    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
                    wireList(l);
                })),
      fComboBox(this, "fComboBox", "ComboBox", factory<QComboBox>()),
      fComboBoxstyle0(this, "fComboBoxstyle0", "ComboBox",
                      factory<QComboBox>([](QComboBox* c) { c->setEditable(true); })),
      fGrid(this, "fGrid", "MSFlexGrid", factory<grid::FlexGrid>([this](grid::FlexGrid* g) {
                // The grid starts with two rows.
                g->setRows(2);
                connect(g, &grid::FlexGrid::mouseDown, this,
                        [this, g](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
                            // The button and shift arrive as VB numbers, and the y value is
                            // remembered so that a double-click can tell whether it was on the
                            // fixed rows.
                            fGrid_MouseDown(ui::controlIndex(g), vbButton(b), ui::vbShift(m), x, y);
                        });
                connect(g, &grid::FlexGrid::dblClick, this, [this, g] { fGrid_DblClick(ui::controlIndex(g)); });
            })),
      fLabel(this, "fLabel", "Label", factory<QLabel>(plainLabel)),
      fLine(this, "fLine", "Line", factory<dlg::LineControl>()),
      fShape(this, "fShape", "Shape", factory<dlg::ShapeControl>()),
      fImage(this, "fImage", "Image", factory<QLabel>([](QLabel* l) {
                 plainLabel(l);
                 l->setScaledContents(true);
             })),
      fValiLabel(this, "fValiLabel", "Label", factory<QLabel>(plainLabel)) {
    // Set before any control is made, so every control created below inherits the design font.
    setFont(designFont());

    fMsg = new QLabel(this);
    plainLabel(fMsg);
    fMsg->setObjectName("fMsg");
    ui::setVbType(fMsg, "Label");
    // Rectangles are in twips: left, top, width, height.
    dlg::setTwRect(fMsg, QRectF(120, 120, 1215, 195));
    fIcon = new QLabel(this);
    plainLabel(fIcon);
    fIcon->setObjectName("fIcon");
    ui::setVbType(fIcon, "PictureBox");
    dlg::setTwRect(fIcon, QRectF(120, 120, 480, 480));
    fIcon->hide();
    // A hidden label whose font MB_FormLoadFonts copies, in bold, as the form's own font for
    // measuring texts.
    fSzCtl = hiddenLabel(this, "fSzCtl");
    ui::setVbType(fSzCtl, "Label");

    // The validation panel starts hidden; its OK button is a child of the panel, so hiding the
    // panel hides the button too.
    fValiPic = new QFrame(this);
    fValiPic->setObjectName("fValiPic");
    fValiPic->setFrameShape(QFrame::Box);
    fValiPic->setAutoFillBackground(true);
    fValiPic->hide();
    // The panel's label sits in the panel, as its design has it.
    fValiLabel[0]->setParent(fValiPic);
    fValiButton = new QPushButton("OK", fValiPic);
    fValiButton->setObjectName("fValiButton");
    connect(fValiButton, &QPushButton::clicked, this, [this] { fValiButton_Click(); });

    // This frame never shows; its labels carry the options in and the pressed button's number out.
    fInvisibleFramex = new QFrame(this);
    fInvisibleFramex->setObjectName("fInvisibleFramex");
    fInvisibleFramex->hide();
    fOptions_IN = hiddenLabel(fInvisibleFramex, "fOptions_IN");
    fLastData_OUT = hiddenLabel(fInvisibleFramex, "fLastData_OUT");

    // Member 0 of each array gets a design rectangle at the same spot. Check and option buttons
    // get zero width.
    dlg::setTwRect(fButton[0], QRectF(120, 600, 1215, 375));
    for (ui::ControlArray* a : {&fTextBox, &fTextBoxM, &fListBox, &fLBMulti1, &fLBMulti2, &fComboBox,
                                &fComboBoxstyle0, &fGrid, &fLabel})
        dlg::setTwRect((*a)[0], QRectF(120, 600, 1215, 285));
    for (ui::ControlArray* a : {&fCheck, &fOption}) dlg::setTwRect((*a)[0], QRectF(120, 600, 0, 285));

    // Form_KeyDown takes shift by reference, so a copy is passed to it; the handler's own shift is
    // left unchanged.
    setKeyDownHandler([this](int& keyCode, int shift) {
        int s = shift;
        Form_KeyDown(keyCode, s);
    });
    // The form filters every application event, and eventFilter narrows them to presses on its own
    // lists and key releases in its own window.
    qApp->installEventFilter(this);
    // Runs last because MB_FormLoadFonts walks every child, and those must exist by then.
    Form_Load();
}

Msgbxform::~Msgbxform() = default;

void Msgbxform::wireList(QListWidget* list) {
    // Mouse-downs on the list's viewport reach the form's event filter.
    connect(list, &QListWidget::itemClicked, this, [this, list] { fListBox_Click(list); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { fListBox_DblClick(list); });
    // In a list of one choice the item with the focus frame is the one chosen: a list
    // that takes the focus from the keyboard frames its first item without choosing it,
    // and a button that acts on the choice then found none.
    if (list->selectionMode() == QAbstractItemView::SingleSelection)
        connect(list, &QListWidget::currentItemChanged, this, [](QListWidgetItem* current) {
            // Selecting the current item makes a list that gets the focus from the keyboard also
            // choose its framed first item; a null current item (list emptied) is skipped.
            if (current && !current->isSelected()) current->setSelected(true);
        });
}

// The last mouse-down's shift and y are kept until the next double-click reads them.
void Msgbxform::RememberMouseDown(int shift, double y) {
    dMouseDownShift = shift;
    dMouseDownY = y;
}

void Msgbxform::fGrid_MouseDown(int, int, int shift, double, double y) {
    handler("fGrid_MouseDown", [&] { RememberMouseDown(shift, y); });
}

void Msgbxform::fListBox_MouseDown(QWidget*, int, int shift, double, double y) {
    handler("fListBox_MouseDown", [&] { RememberMouseDown(shift, y); });
}

void Msgbxform::fListBox_Click(QWidget* list) {
    handler("fListBox_Click", [&] { MBX_ShowItemClick(this, list); });
}

// Maps a kind number from entryMap to its control array; numbers outside 0 to 14 give nullptr.
ui::ControlArray* Msgbxform::arrayOfKind(int kind) {
    switch (kind) {
    case 0: return &fTextBox;
    case 1: return &fTextBoxM;
    case 2: return &fOption;
    case 3: return &fCheck;
    case 4: return &fLabel;
    case 5: return &fShape;
    case 6: return &fGrid;
    case 7: return &fComboBoxstyle0;
    case 8: return &fComboBox;
    case 9: return &fLBMulti2;
    case 10: return &fLBMulti1;
    case 11: return &fListBox;
    case 12: return &fButton;
    case 13: return &fImage;
    case 14: return &fLine;
    default: return nullptr;
    }
}

QWidget* Msgbxform::entryControl(long entry) {
    // entryMap[entry] holds "kind|member", so "6|2" gives member 2 of fGrid. Entries out of range,
    // empty entries, unknown kinds and members that do not exist all give nullptr.
    if (entry < 1 || entry > entryMap.ubound() || entryMap[entry].empty()) return nullptr;
    ui::ControlArray* array = arrayOfKind(static_cast<int>(CHUNKS_GetNum(1, entryMap[entry])));
    const int member = static_cast<int>(CHUNKS_GetNum(2, entryMap[entry]));
    return array && array->exists(member) ? (*array)[member] : nullptr;
}

void Msgbxform::setLeft(double twips) {
    left_ = twips;
    // Both coordinates are applied on each call, so setting left keeps the stored top and the
    // other way round.
    move(ui::toPixelsX(left_), ui::toPixelsY(top_));
}

void Msgbxform::setTop(double twips) {
    top_ = twips;
    move(ui::toPixelsX(left_), ui::toPixelsY(top_));
}

void Msgbxform::setWidth(double twips) {
    width_ = twips;
    applySize();
}

void Msgbxform::setHeight(double twips) {
    height_ = twips;
    applySize();
}

void Msgbxform::applySize() {
    // The size comes from ScaleWidth and ScaleHeight converted to pixels, never below 1 by 1. A
    // held size is fixed, so the user cannot drag it.
    const QSize size(std::max(1, ui::toPixelsX(ScaleWidth())), std::max(1, ui::toPixelsY(ScaleHeight())));
    if (sizeHeld_) setFixedSize(size);
    else resize(size);
}

void Msgbxform::syncPosition() {
    // Reads the position back in twips after the window system has moved the form, so that left_
    // and top_ agree with it again.
    left_ = static_cast<double>(ui::toTwipsX(pos().x()));
    top_ = static_cast<double>(ui::toTwipsY(pos().y()));
}

// Every handler reports its errors through the error handler and the box stays up;
// a box nobody expected in a test is let through, so that the test fails with it.
template <class Work>
void Msgbxform::handler(const char* procName, Work&& work) {
    // An UnexpectedDialog is caught inside the guard, so that the guard's error reporting does not
    // swallow it; it is rethrown once the guard has returned, and a test fails with it.
    std::exception_ptr unexpected;
    window::guarded(this, procName, window::Guard::RunWhileYielding, [&] {
        try {
            work();
        } catch (const core::UnexpectedDialog&) {
            unexpected = std::current_exception();
        }
    });
    if (unexpected) std::rethrow_exception(unexpected);
}

void Msgbxform::Form_Load() {
    handler("Form_Load", [this] {
        MB_FormLoadFonts(this);
        dFirstActivate = true;
        // The Tag reads "MsgBxForm|seconds|serial", with the serial increased for each form built.
        ui::setTag(this, "MsgBxForm|" + timerText() + "|" + std::to_string(++gFormSerial));
    });
}

void Msgbxform::Form_Activate() {
    handler("Form_Activate", [this] {
        // Activation happens on every return to the box; only the first runs MB_FormFirstActivate.
        if (!dFirstActivate) return;
        dFirstActivate = false;
        MB_FormFirstActivate(this, dKeyDownDone);
    });
}

void Msgbxform::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each time the window becomes active; Form_Activate itself acts only once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// The layout sizes the box itself; only a resize from the window system is the user's.
void Msgbxform::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The base size is taken only while listGrowth_ is null, before any growth. After that,
    // resizes the code makes itself do not move the base that growListToBox measures from.
    if (!event->spontaneous()) {
        if (listGrowth_.isNull()) laidOutSize_ = event->size();
        return;
    }
    growListToBox();
}

namespace {

// The box's one grid or list, or nullptr where it has none or several.
QWidget* onlyList(const QWidget* form) {
    // Only direct children are scanned, and hidden ones are skipped, so a second visible grid or
    // list means no single list.
    QWidget* found = nullptr;
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || !(qobject_cast<grid::FlexGrid*>(w) || qobject_cast<QListWidget*>(w))) continue;
        if (found) return nullptr;
        found = w;
    }
    return found;
}

}  // namespace

void Msgbxform::holdSizeUnlessListGrows() {
    // Without exactly one visible grid or list the size is fixed; with one, the user may resize
    // and the list grows.
    sizeHeld_ = onlyList(this) == nullptr;
    if (sizeHeld_) applySize();
}

QSizeF Msgbxform::listGrowthTwips() const {
    // Converts the pixel growth already applied to twips.
    return {listGrowth_.width() * ui::twipsPerPixelX(), listGrowth_.height() * ui::twipsPerPixelY()};
}

void Msgbxform::growListToBox() {
    QWidget* list = onlyList(this);
    if (!list) return;
    // Growth is measured from the laid-out size and never goes below 0. Example: laid out 400x300
    // and resized to 450x320 gives 50x20. If that was already applied, change is null and nothing
    // moves. A later 420x300 gives 20x0, a change of -30x-20, and controls move back.
    const QSize wanted(std::max(0, width() - laidOutSize_.width()), std::max(0, height() - laidOutSize_.height()));
    const QSize change = wanted - listGrowth_;
    if (change.isNull()) return;
    const double dw = change.width() * ui::twipsPerPixelX(), dh = change.height() * ui::twipsPerPixelY();
    const QRectF was = dlg::twRect(list);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Line controls are skipped and keep their position.
        if (w == list || dynamic_cast<dlg::LineControl*>(w)) continue;
        QRectF r = dlg::twRect(w);
        // A control wholly below the list moves down. Otherwise a control wholly to its right
        // moves right, and one that is both moves only down. Controls overlapping the list's band
        // stay where they are.
        if (r.top() >= was.bottom()) r.translate(0, dh);
        else if (r.left() >= was.right()) r.translate(dw, 0);
        else continue;
        dlg::setTwRect(w, r);
    }
    dlg::setTwRect(list, was.adjusted(0, 0, dw, dh));
    // The new growth is recorded so that the next resize applies only the difference.
    listGrowth_ = wanted;
}

void Msgbxform::fButton_Click(int index) {
    handler("fButton_Click", [this, index] { MB_FormSetResult(this, index); });
}

bool Msgbxform::Form_QueryUnload(int unloadMode) {
    // Any mode other than 0 lets the form unload. Mode 0, a close by the user, is always refused
    // and turned into a press instead.
    if (unloadMode != 0) return true;
    handler("Form_QueryUnload", [this] {
        // While the validation panel is up its OK holds the Cancel role.
        if (!fValiPic->isHidden()) {
            fValiButton_Click();
            return;
        }
        // The close box presses the cancel button while that button is still in the array; without
        // one, closing does nothing.
        if (cancel_ && ui::controlIndex(cancel_) >= 0) MB_FormSetResult(this, ui::controlIndex(cancel_));
    });
    return false;
}

void Msgbxform::Form_KeyDown(int& keyCode, int& shift) {
    // Key codes 16 to 18 are ignored outright, reaching neither the form's handler nor a
    // control's.
    if (keyCode == 16 || keyCode == 17 || keyCode == 18) return;
    handler("Form_Keydown", [&] { MB_FormKeyDown(this, keyCode, shift, dKeyDownDone, dKeyDownSeen); });
    // The control's own key handler runs after the form's, as with key preview.
    QWidget* focus = focusWidget();
    const int index = focus ? ui::controlIndex(focus) : -1;
    // Only a focused grid or multi-line text box has its own key handler, and it runs after the
    // form's, with any change the form made to keyCode.
    if (fGrid.exists(index) && fGrid[index] == focus) fGrid_KeyDown(index, keyCode, shift);
    if (fTextBoxM.exists(index) && fTextBoxM[index] == focus) fTextBoxM_KeyDown(index, keyCode, shift);
}

void Msgbxform::Form_KeyUp(int& keyCode, int& shift) {
    handler("Form_KeyUp", [&] { MB_FormKeyUp(this, keyCode, shift, dKeyDownDone, dKeyDownSeen); });
}

void Msgbxform::fGrid_KeyDown(int index, int keyCode, int) {
    auto* g = static_cast<grid::FlexGrid*>(fGrid[index]);
    // In a grid, key code 114 opens the find and 113 saves the grid as CSV.
    if (keyCode == 114) handler("fGrid_KeyDown", [&] { MB_FormGridFind(this, *g); });
    if (keyCode == 113) handler("fGrid_KeyDown", [&] { GRID_SaveAsCsv(*g); });
}

void Msgbxform::fTextBoxM_KeyDown(int index, int keyCode, int) {
    if (keyCode != 114) return;
    handler("fTextBoxM_KeyDown", [&] { MB_FormTextFind(this, fTextBoxM[index]); });
}

void Msgbxform::fGrid_DblClick(int index) {
    handler("fGrid_DblClick", [&] {
        auto* g = static_cast<grid::FlexGrid*>(fGrid[index]);
        // A double-click whose mouse-down was within the fixed rows' height counts as one on the
        // header.
        MB_FormListDblClick(this, g, dMouseDownShift, dMouseDownY <= GRID_FixedRowsHeight(*g));
    });
}

void Msgbxform::fListBox_DblClick(QWidget* list) {
    handler("fListBox_DblClick", [&] { MB_FormListDblClick(this, list, dMouseDownShift, false); });
}

void Msgbxform::fCheck_Click(int index) {
    handler("fCheck_Click", [this, index] {
        // Field index+1 of the enabling string belongs to check box index, with brace groups kept
        // whole; an empty field means the box drives no rules.
        const std::string rules = CHUNKS_GetEx(index + 1, "|", "{}", dDynamicEna_CheckAcs_SWithSQC, "");
        if (rules.empty()) return;
        auto* box = static_cast<QCheckBox*>(fCheck[index]);
        MB_EnableRulesApply(this, rules, box->checkState() == Qt::Checked);
    });
}

void Msgbxform::fOption_Click(int index) {
    handler("fOption_Click", [this, index] {
        if (dDynamicEna_OptionAcs_SWithSQC.empty()) return;
        core::StrArray all;
        // Every option's rules are first applied as off, then the clicked option's with its
        // checked state. This order undoes the rules of the option chosen before.
        CHUNKS_SplitEx(dDynamicEna_OptionAcs_SWithSQC, "|", "{}", all, 1);
        for (const std::string& rules : all.items())
            if (!rules.empty()) MB_EnableRulesApply(this, rules, false);
        const std::string mine = CHUNKS_GetEx(index + 1, "|", "{}", dDynamicEna_OptionAcs_SWithSQC, "");
        if (!mine.empty())
            MB_EnableRulesApply(this, mine, static_cast<QRadioButton*>(fOption[index])->isChecked());
    });
}

void Msgbxform::fValiButton_Click() {
    handler("fValiButton_Click", [this] {
        // The button's Tag holds the Esc button's index, the default button's index and whether
        // the focus goes back to gMBValiFocusCtl; a negative index means no such button.
        const std::string roles = ui::tag(fValiButton);
        const long esc = static_cast<long>(CHUNKS_GetNum(1, roles));
        const long dflt = static_cast<long>(CHUNKS_GetNum(2, roles));
        fValiPic->hide();
        fValiButton->setDefault(false);
        // While the panel was up its OK held the Cancel role; the Esc button from the Tag takes it
        // back.
        if (esc >= 0) cancel_ = static_cast<QPushButton*>(fButton[static_cast<int>(esc)]);
        if (CHUNKS_GetIsTrue(3, roles) && gMBValiFocusCtl) gMBValiFocusCtl->setFocus();
        else if (dflt >= 0) fButton[static_cast<int>(dflt)]->setFocus();
        // After the focus has moved: the box then takes this button as its default
        // again, where Enter finds it (a button that kept its mark would not tell it).
        if (dflt >= 0) {
            auto* b = static_cast<QPushButton*>(fButton[static_cast<int>(dflt)]);
            b->setDefault(false);
            b->setDefault(true);
        }
    });
}

void Msgbxform::setResult(int number) {
    // The result is written before the form hides, so it is there when MB_Show reads
    // fLastData_OUT. NoHide is found anywhere in the options text.
    fLastData_OUT->setText(QString::number(number));
    resultWritten_ = true;
    MB_HideForm(this, ui::tag(fOptions_IN).find("NoHide") != std::string::npos);
}

void Msgbxform::closeEvent(QCloseEvent* event) {
    // The window system never closes the form directly; inside DoEvents the close is dropped,
    // otherwise it goes the way of a user's close.
    event->ignore();
    if (core::gInDoEvents) return;
    Form_QueryUnload(0);
}

// Esc in the dialog takes the same way as the close box, never the dialog's own rejection.
void Msgbxform::reject() { Form_QueryUnload(0); }

bool Msgbxform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* list = qobject_cast<QListWidget*>(watched->parent());
        // Only presses on the viewport of a list in this form count; coordinates are converted to
        // twips before they are remembered.
        if (list && list->window() == this && watched == list->viewport()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            fListBox_MouseDown(list, vbButton(mouse->button()), ui::vbShift(mouse->modifiers()),
                               static_cast<double>(ui::toTwipsX(mouse->position().toPoint().x())),
                               static_cast<double>(ui::toTwipsY(mouse->position().toPoint().y())));
        }
        // Returns false, so the press still reaches the list and selects as usual.
        return false;
    }
    if (event->type() != QEvent::KeyRelease || !watched->isWidgetType()) return ui::Form::eventFilter(watched, event);
    // Releases in other windows are passed on; auto-repeat releases are dropped, so a held key
    // ends in one key-up.
    if (static_cast<QWidget*>(watched)->window() != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return false;
    // A release reaches the focus widget and then its parents: act on it once.
    if (watched != (focusWidget() ? static_cast<QObject*>(focusWidget()) : this)) return false;
    const ui::VbKey vb = ui::vbKey(*key);
    // Keys with no VB code give 0 and are not handed to Form_KeyUp.
    if (vb.keyCode == 0) return false;
    int code = vb.keyCode, shift = vb.shift;
    Form_KeyUp(code, shift);
    return false;
}

// The free function lets MB_ code outside the class set a result the same way a button click does.
void MB_FormSetResult(Msgbxform* form, int number) { form->setResult(number); }

void MB_FormLoadFonts(Msgbxform* form) {
    // Set even without an INI file, so the sizing label keeps its tag when no fonts are loaded.
    ui::setTag(form->fSzCtl, "Occ0 used for sizing");
    if (gMBIniFile.empty()) return;
    const std::string section = "MB formats", prefix = "MB all ";
    const std::string name = INI_Get(section, prefix + "Fontname", gMBIniFile, kIniMissingMarker);
    // Without a font name nothing changes; with one, size 0 or a missing size keeps each control's
    // size.
    if (name == kIniNotFound) return;
    const double size = TXT_Val(INI_Get(section, prefix + "Size", gMBIniFile, kIniMissingDefault, "0"));
    // Bold and italic default to False, so they are applied in every case and clear bold set at
    // design.
    const bool bold = SYS32_StrIsTrue(INI_Get(section, prefix + "Bold", gMBIniFile, kIniMissingDefault, "False"));
    const bool italic = SYS32_StrIsTrue(INI_Get(section, prefix + "Italic", gMBIniFile, kIniMissingDefault, "False"));
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // A control whose Tag has -FIXFONT- in field 5 keeps its own font.
        if (CHUNKS_Get(5, ui::tag(w)).find("-FIXFONT-") != std::string::npos) continue;
        QFont font = w->font();
        font.setFamily(ui::toQString(name));
        if (size > 0) font.setPointSizeF(size);
        font.setBold(bold);
        font.setItalic(italic);
        w->setFont(font);
    }
    // The form measures texts in the sizing label's font, bold.
    QFont formFont = form->fSzCtl->font();
    // The sizing label got the INI font in the loop above, so the form measures in that font, made
    // bold.
    formFont.setBold(true);
    form->setFont(formFont);
}

void MB_FormFirstActivate(Msgbxform* form, bool& keyDownDone) {
    // Marks the key-down as done, so Form_KeyDown and Form_KeyUp see it through dKeyDownDone from
    // the first activation on.
    keyDownDone = true;
    int shift = 0;
    std::string keyText, element;
    // Only when the current command has a key (a result of 0 or more) is " [key]" added to the
    // title; otherwise the title stays unchanged.
    if (KEYS_KeyForAction(core::shellHooks().currentCommand(), 0, shift, keyText, element) >= 0)
        form->setWindowTitle(form->windowTitle() + ui::toQString(" [" + keyText + "]"));
}
