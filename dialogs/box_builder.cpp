// Building, sizing and showing one box, and collecting its result.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "core/delimited_lists.h"
#include "core/dialog_responder.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "dialogs/box_driver.h"
#include "dialogs/button_rows.h"
#include "dialogs/control_arrays.h"
#include "dialogs/control_geometry.h"
#include "dialogs/control_layout.h"
#include "dialogs/control_spec.h"
#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_options.h"
#include "dialogs/message_text.h"
#include "dialogs/msgbox.h"
#include "dialogs/msgbox_form.h"
#include "dialogs/option_strings.h"
#include "dialogs/text_measurer.h"
#include "widgets/grid/flex_grid.h"
#include "widgets/ui/colours.h"
#include "widgets/ui/forms.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/twips.h"
#include "window/event_guard.h"
#include "window/form_ops.h"
#include "window/grid_operations.h"
#include "window/placement.h"

using namespace dlg;

namespace {

// One standard button set. Its place in kStdSets is the digit a caller passes as the buttons
// value.
struct StdSet {
    const char* captions;
    long esc;      // offset of the Esc button after the extra buttons; 0 none
    bool cancel;   // whether that button is the Cancel number callers compare with
};
// Indexed by the digit: "3" gives Yes|No|Cancel with Esc offset 3, so after two extra buttons Esc
// presses button 5. Abort|Retry|Ignore has offset 0, so the set names no Esc button.
constexpr StdSet kStdSets[] = {
    {"&OK", 1, false},          {"&OK|&Cancel", 2, true}, {"&Abort|&Retry|&Ignore", 0, false},
    {"&Yes|&No|&Cancel", 3, true}, {"&Yes|&No", 2, false},  {"&Retry|&Cancel", 2, true},
};

// A buttons value "0".."5" names a standard set.
const StdSet* stdSetOf(const std::string& buttons) {
    // Only a single character '0'..'5' is a set. "", "12" or "6" return nullptr, and the value is
    // then read as a "|" list of captions.
    if (buttons.size() == 1 && buttons[0] >= '0' && buttons[0] <= '5') return &kStdSets[buttons[0] - '0'];
    return nullptr;
}

// A title bar holds one line: a caption that runs on over line breaks keeps its first
// line, without the blanks that padded it.
std::string windowCaption(std::string caption) {
    // find_first_of gives npos when there is no break, and substr(0, npos) then keeps the whole
    // caption. "Save\r\nDetails" becomes "Save".
    caption = caption.substr(0, caption.find_first_of("\r\n"));
    while (!caption.empty() && caption.back() == ' ') caption.pop_back();
    // A caption starting with '-' is joined to the product name: "- Export" becomes the product
    // name, a blank, then "- Export".
    if (!caption.empty() && caption.front() == '-') return gProductName + " " + caption;
    if (!caption.empty()) return caption;
    // An empty caption falls back to the product name, and then to the application name Qt holds.
    if (!gProductName.empty()) return gProductName;
    return ui::fromQString(QCoreApplication::applicationName());
}

// The advance is rounded up to whole pixels before it is turned into twips: 100.2 pixels counts as
// 101 pixels times twips per pixel.
double textWidth(const QFont& font, const std::string& text) {
    return std::ceil(QFontMetricsF(font).horizontalAdvance(ui::toQString(text))) * ui::twipsPerPixelX();
}

// The width a box starts at before it is fitted to its text: two thirds of the screen.
double startWidth(double workW) {
    // Without a primary screen, the work area width stands in for the screen width. Either is then
    // cut to two thirds.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (screen ? screen->geometry().width() * ui::twipsPerPixelX() : workW) * 2 / 3;
}

// Room in a title bar beside the caption: the window icon and the window manager's
// buttons, in pixels.
constexpr double kTitleBarRoomPx = 140;

// The width a box needs for its whole caption in the title bar, which a window manager
// otherwise cuts to its first letter and "..." in a narrow box.
double titleWidth(const std::string& caption) {
    // The caption is measured in the bold application font, plus fixed room for the icon and
    // buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    return textWidth(font, windowCaption(caption)) + kTitleBarRoomPx * ui::twipsPerPixelX();
}

// The box is modal to the window it was opened from. A form already unloaded (its
// deletion pending) would take the box with it.
// The window a box is modal to. With no active window (the program in the background,
// or no window manager) it is the box already up or else the main window, since a box
// without a parent would leave the menus usable and let commands run inside it.
QWidget* parentWindow() {
    // A candidate must exist and be visible. A Form whose unload is pending is refused, so the box
    // is not deleted with it.
    auto usable = [](QWidget* w) {
        return w && w->isVisible() && !(qobject_cast<ui::Form*>(w) && !ui::isLoaded(w));
    };
    // The order of preference is the active window, then the active modal widget, then the first
    // visible main window. With none of them the box gets no parent.
    if (QWidget* active = QApplication::activeWindow(); usable(active)) return active;
    if (QWidget* modal = QApplication::activeModalWidget(); usable(modal)) return modal;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && usable(top)) return top;
    return nullptr;
}

// Only Information, Exclamation and Question have their own pixmaps; every other value falls to
// the critical icon. takeOptions calls this only when the icon is not None.
QStyle::StandardPixmap iconPixmap(Icon icon) {
    switch (icon) {
    case Icon::Information: return QStyle::SP_MessageBoxInformation;
    case Icon::Exclamation: return QStyle::SP_MessageBoxWarning;
    case Icon::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxCritical;
    }
}

// The form side of the button placement.
class FormButtons : public ButtonHost {
public:
    // Adapts the form to ButtonHost, so the shared placement code can size and place buttons
    // without knowing Msgbxform.
    explicit FormButtons(Msgbxform* form) : form_(form) {}
    // Button member 0 is the pattern. Its size, set in build from the widest caption, is what each
    // placed button copies.
    double patternWidth() const override { return twRect(form_->fButton[0]).width(); }
    double patternHeight() const override { return twRect(form_->fButton[0]).height(); }
    double scaleHeight() const override { return form_->ScaleHeight(); }
    // The frame is the outer width less the client width.
    double frameWidth() const override { return form_->Width() - form_->ScaleWidth(); }
    void placeButton(const PlacedButton& b) override {
        const int m = static_cast<int>(b.number);
        // A button number the array lacks is loaded on demand. Numbers placed earlier are reused,
        // so a second placement moves the same button.
        auto* button = static_cast<QPushButton*>(form_->fButton.exists(m) ? form_->fButton[m] : form_->fButton.load(m));
        setTwRect(button, QRectF(b.left, b.top, b.width, b.height));
        setCaption(button, b.caption);
        button->setVisible(true);
        // The button flagged cancel becomes the form's cancel button, which Esc and the close box
        // press.
        if (b.cancel) form_->setCancelButton(button);
        if (b.isDefault) button->setDefault(true);
        QFont font = button->font();
        // All three style flags are set outright, so a reused button loses style from an earlier
        // placement.
        font.setBold(b.style.bold);
        font.setItalic(b.style.italic);
        font.setUnderline(b.style.underline);
        button->setFont(font);
    }
    void hidePattern() override { form_->fButton[0]->hide(); }

private:
    Msgbxform* form_;
};

// References to MB_Show's arguments. Every pass writes straight into the caller's arrays, state
// and form pointer, and the same Call is shared by every rebuild.
struct Call {
    const std::string& message;
    const std::string& buttons;
    const std::string& options;
    const std::string& caption;
    core::StrArray& entries;
    core::StrArray& values;
    core::Table2D& rows;
    std::string& state;
    Msgbxform*& form;
};

// One attempt to build, show and read a box. MB_Show makes a new Pass for each attempt and shares
// spec_ between them, so a width chosen in one pass holds in the next.
class Pass {
public:
    Pass(Call& call, MBButtspec& spec, double workW, double workH, bool rebuildPass)
        : c_(call), spec_(spec), workW_(workW), workH_(workH), rebuildPass_(rebuildPass) {}

    // The result; `rebuild` when the box must be built again.
    int run(bool& rebuild);

private:
    void build();
    // The steps of a build, in order.
    void startForm();
    void takeOptions(const StdSet* set, const std::string& captions, long extraButtons);
    void placeMessage(double oneLineH, const QRectF& icon, double iconW);
    void placeControls(const MB_FontRec& base);
    void finish();
    void widthStep(double iconW, double buttonW, long buttonCount);
    void widen(double minWidth);
    void heightStep();
    void validationPanel();
    void initialFocus();
    QWidget* firstTextEntry();
    void show();
    int collect();
    void copyBack(long i);
    std::string gridSelection(grid::FlexGrid* g, const MB_CtlSpec& spec, int member);

    Call& c_;
    MBButtspec& spec_;
    double workW_, workH_;
    bool rebuildPass_;
    Msgbxform* form_ = nullptr;
    MBLayoutRec layout_;
    DialogOptions options_;
    // Filled while the controls are laid out, then copied to the form as member0Owners.
    std::array<int, 15> owners_{};
    core::StrArray captions_;
    bool iconShown_ = false;
    bool tooTall_ = false;
};

// Builds the box first. A box taller than the work area, while it is still narrower than the work
// area and its fixed width, is not shown: it is given the full work width, and the next pass wraps
// its text into fewer lines.
int Pass::run(bool& rebuild) {
    build();
    tooTall_ = !spec_.WontFit && form_->Height() > workH_ && form_->Width() < workW_ && spec_.FixedWidth < workW_;
    if (tooTall_) {
        spec_.FixedWidth = workW_;
        spec_.WidthForced = true;
    } else {
        // Other message box forms are unloaded, keeping any whose tag equals this form's. This
        // happens on a rebuild pass, or for a NoHide box that unloads the others.
        if ((options_.noHide && options_.noHideUnloadOthers) || rebuildPass_) MB_UnloadStray(ui::tag(form_));
        // The cancel number reaches the form before it is shown. It is copied back afterwards, so
        // a value the form's handlers changed is what callers see.
        form_->dInxCancel = gMBCancelNo;
        if (!options_.noShow) show();
        gMBForm = form_;
        gMBCancelNo = form_->dInxCancel;
        if (options_.noHide && options_.noHideUnloadOthers) FRMS_EnableAll(form_, false, true);
        MSE_DoEvents();
    }
    // Collect runs on a too-tall pass too, so a form without NoHide is unloaded before the next
    // pass builds its own.
    const int result = collect();
    // A result of -1 also asks for another pass.
    rebuild = tooTall_ || result == -1;
    return result;
}

// The order matters. Options must be read before the width step, which needs the icon and the
// minimum width. The width must be known before the message is wrapped, and the message must be
// placed before the controls are laid out under it.
void Pass::build() {
    startForm();
    const MB_FontRec base = MB_FontOf(form_->fSzCtl);
    const long extraButtons = MB_CountButtons(c_.entries, c_.values);
    const StdSet* set = stdSetOf(c_.buttons);
    const std::string captions = set ? set->captions : c_.buttons;
    QLabel* msg = form_->fMsg;
    // One line's height in twips: the label is sized to it, and later checks use it to tell a
    // one-line message from a longer one.
    const double oneLineH = QFontMetricsF(msg->font()).height() * ui::twipsPerPixelY();
    setTwHeight(msg, oneLineH);
    takeOptions(set, captions, extraButtons);

    const QRectF icon = twRect(form_->fIcon);
    // The icon's width plus a 120-twip gap is what the message and the controls move right by.
    const double iconW = icon.width() + 120;
    if (options_.controlsUnderMsg) layout_.CtlLeft = icon.left() + iconW;
    // A fixed width (from options, or from a too-tall pass) is set at once, and the width step is
    // then skipped.
    if (spec_.FixedWidth != 0) form_->setWidth(spec_.FixedWidth);
    double buttonW = 0;
    MB_MeasureCaptions(QtTextMeasurer(form_->fSzCtl->font()), spec_, captions, false, captions_, buttonW);
    // The pattern button gets the widest caption's width plus the padding, so every button in the
    // row has the same width.
    buttonW += spec_.WidthPad;
    setTwWidth(form_->fButton[0], buttonW);
    if (spec_.FixedWidth == 0) widthStep(iconW, buttonW, captions_.count());
    layout_.FormW = form_->Width();

    placeMessage(oneLineH, icon, iconW);
    if (options_.top) {
        form_->setTop(*options_.top);
        form_->setLeft(*options_.left);
    }
    placeControls(base);
    finish();
}

// Resets the per-pass parts of spec_ that an earlier pass may have changed, then creates the form
// and publishes it to the caller and to gMBForm.
void Pass::startForm() {
    const bool extras = c_.entries.ubound() >= 1;
    // Extra controls need less room above them: the gap is 120 twips with controls and 240
    // without. entries count from 1, so ubound() >= 1 means at least one entry.
    spec_.TopGap = extras ? 120 : 240;
    spec_.LeftX = spec_.Margin;
    spec_.MaxBpl = 99;
    spec_.DfltButton = 1;
    spec_.WontFit = false;
    layout_.Show = true;

    // The parent decides which window the box is modal to; see parentWindow.
    form_ = new Msgbxform(parentWindow());
    c_.form = form_;
    gMBForm = form_;
    form_->setWindowTitle(ui::toQString(windowCaption(c_.caption)));
}

void Pass::takeOptions(const StdSet* set, const std::string& captions, long extraButtons) {
    options_ = parseOptions(c_.options);
    // Esc and the close box press the set's Cancel, or the way out among the caller's
    // own captions.
    long wayOut = set && set->esc ? extraButtons + set->esc : 0;
    if (!set) {
        core::StrArray own;
        CHUNKS_Split(captions, own, 1);
        if (const long way = dlg::wayOutButton(own)) wayOut = extraButtons + way;
    }
    spec_.EscButton = wayOut;
    // gMBCancelNo is set only for sets whose Esc button is a Cancel. OK alone or Yes|No leave it
    // at the value MB_Show reset it to.
    if (set && set->cancel) gMBCancelNo = static_cast<int>(extraButtons + set->esc);
    applyOptions(options_, spec_);
    // "Esc=-1" is how the list wrappers say they have no Cancel of their own; only
    // "Esc=0" leaves a box that Esc cannot close.
    if (spec_.EscButton < 0) spec_.EscButton = wayOut;
    // An explicit Esc option also decides the cancel number callers compare with, overriding the
    // set's.
    if (options_.escButton) gMBCancelNo = static_cast<int>(*options_.escButton);
    form_->dOptions += options_.formOptions;
    form_->dHelpCode = options_.helpCode;
    // The options tag is appended to, not replaced. collect later looks in this tag for "NoHide"
    // to decide whether to unload.
    ui::setTag(form_->fOptions_IN, ui::tag(form_->fOptions_IN) + options_.optionsInTag);
    layout_.Show = !options_.noShow;
    if (options_.icon != Icon::None) {
        form_->fIcon->setPixmap(form_->style()->standardPixmap(iconPixmap(options_.icon)));
        form_->fIcon->setScaledContents(true);
        form_->fIcon->setVisible(true);
        iconShown_ = true;
    }
    if (options_.textBold || options_.textSize || options_.textFont) {
        QLabel* msg = form_->fMsg;
        QFont font = msg->font();
        if (options_.textBold) font.setBold(true);
        // A size of zero or less keeps the label's current size.
        if (options_.textSize && *options_.textSize > 0) font.setPointSizeF(*options_.textSize);
        if (options_.textFont) font.setFamily(ui::toQString(*options_.textFont));
        msg->setFont(font);
    }
}

// Makes the label span the form between equal margins, moves it right of a shown icon, and sets
// where the controls start (layout_.NextTop).
void Pass::placeMessage(double oneLineH, const QRectF& icon, double iconW) {
    QLabel* msg = form_->fMsg;
    const double labelLeft = twRect(msg).left();
    setTwWidth(msg, form_->Width() - 2 * labelLeft);
    if (iconShown_) {
        setTwLeft(msg, icon.left() + iconW);
        setTwWidth(msg, twRect(msg).width() - iconW);
        if (options_.buttonsNextToIcon) spec_.LeftX = twRect(msg).left();
    }
    // Line breaks after the last line would only leave empty room above the controls.
    const std::string message = c_.message.substr(0, c_.message.find_last_not_of("\r\n") + 1);
    const std::string text = messageCaption(message);
    setAutoSize(msg, true, true);
    setCaption(msg, text);
    // A text that fits one line is sized again without growing its height.
    if (twRect(msg).height() <= oneLineH) setAutoSize(msg, true, false);
    // A message shorter than the icon pushes the controls down by the difference. With an icon of
    // 480 twips and a label of 240, TopGap grows by 240, so the controls start below the icon.
    if (iconShown_ && twRect(msg).height() < icon.height()) spec_.TopGap += icon.height() - twRect(msg).height();
    // A label whose autosized width runs past the form is wrapped again to the room inside both
    // margins, then fitted.
    if (twRect(msg).right() > form_->Width()) {
        MB_MsgTextSet(form_, text, form_->Width() - 2 * labelLeft);
        fitLabel(msg);
    }
    if (message.empty()) {
        msg->hide();
        // With no message, the controls start 60 twips above where the hidden label was.
        layout_.NextTop = twRect(msg).top() - 60;
    } else {
        layout_.NextTop = twRect(msg).bottom();
    }
}

void Pass::placeControls(const MB_FontRec& base) {
    QLabel* msg = form_->fMsg;
    FormButtons host(form_);
    // The button placement is passed to the layout as a callback. Layouts that place the buttons
    // themselves set ButtsPlaced, and the main placement below is then skipped.
    auto placeMain = [&] { MB_PlaceButtons(host, layout_, spec_, captions_); };
    const MB_WidthRequest wanted =
        MB_LayoutControls(form_, base, layout_, spec_, workW_, owners_, form_->entryMap, captions_, c_.entries,
                          c_.values, c_.rows, 1, 0, placeMain);
    form_->member0Owners = owners_;
    // Controls that need more than the work area mark the box WontFit, which stops run from asking
    // for a full-width rebuild, and take the width they asked for.
    if (wanted.tooWide) {
        spec_.WontFit = true;
        layout_.FormW = wanted.wantedWidth;
    }
    form_->setWidth(layout_.FormW);
    form_->fButton[0]->hide();
    // The label widens to the full row between the margins but never narrows.
    setWidthFitting(msg, std::max(twRect(msg).width(), layout_.FormW - 2 * twRect(msg).left()));

    if (!spec_.ButtsPlaced) {
        if (captions_.count() == 0) {
            // A box with no buttons still leaves the top gap and at least 120 twips below the last
            // control.
            layout_.NextTop += spec_.TopGap + std::max(120.0, spec_.LineGap);
        } else {
            layout_.NextTop += spec_.TopGap;
            // Bottom-aligned buttons need the form's height before they are placed, because
            // FormButtons reports scaleHeight from the form.
            if (spec_.AtBottom) heightStep();
            placeMain();
        }
    }
    heightStep();
}

void Pass::finish() {
    QLabel* msg = form_->fMsg;
    // Without an icon, autosizing is turned off and a label wider than the room inside the margins
    // is cut to 30 twips less than that room.
    if (!iconShown_) {
        setAutoSize(msg, false, msg->wordWrap());
        const double room = form_->Width() - 2 * twRect(msg).left();
        if (twRect(msg).width() > room) setTwWidth(msg, room - 30);
    }
    // The validation panel comes before the placement and the focus, because it may grow the form
    // and take the focus.
    if (!options_.noHideText.empty()) validationPanel();
    // An explicit position from the options was already applied in build, so the form is placed
    // only without one.
    if (!options_.top) {
        POS_FormPlace(form_);
        form_->syncPosition();
    }
    if (options_.backColor) FRMS_BackColorAll(form_, *options_.backColor);
    if (options_.foreColor) FRMS_ForeColorAll(form_, *options_.foreColor);
    form_->holdSizeUnlessListGrows();
    // The focus is chosen last, since it depends on whether the validation panel is visible.
    initialFocus();
}

// Chooses the starting width. The box starts at two thirds of the screen and shrinks to what its
// longest line and its button row need. It then grows for its longest word, its caption and any
// extra control that asks for its own width.
void Pass::widthStep(double iconW, double buttonW, long buttonCount) {
    const QFont font = form_->fMsg->font();
    const double labelLeft = twRect(form_->fMsg).left();
    core::StrArray lines;
    // "\n" is turned into "\r" first, so both kinds of break split lines.
    CHUNKS_SplitEx(TXT_Replace(c_.message, "\n", "\r", true), "\r", kChunksNoExclusion, lines, 0);
    if (!options_.defaultMinWidth) {
        form_->setWidth(startWidth(workW_));
        double needed = 0;
        for (const std::string& line : lines.items()) {
            const std::string caption = messageCaption(std::string(core::trimBlanksRight(line)));
            needed = std::max(needed, textWidth(font, displayCaption(caption)) + 2 * labelLeft + 120);
        }
        if (iconShown_) needed += iconW;
        // Buttons on one row are capped at MaxBpl (99 from startForm).
        const long n = std::min(spec_.MaxBpl, buttonCount);
        // The row's margins are inside the window frame.
        needed = std::max(needed, n * (buttonW + spec_.ButtGap) - spec_.ButtGap + 2 * spec_.Margin + spec_.LeftX +
                                      form_->Width() - form_->ScaleWidth());
        // This branch only shrinks: a box whose lines need more than two thirds of the screen
        // stays at two thirds, and its label wraps.
        if (form_->Width() > needed) form_->setWidth(needed);
    } else {
        form_->setWidth(*options_.defaultMinWidth);
    }
    layout_.FormW = form_->Width();

    double minWidth = 0;
    core::StrArray words;
    // Words are split on blanks after "\r" becomes a blank. A word joined to the next line only by
    // "\n" is measured with that line.
    CHUNKS_SplitEx(TXT_Replace(c_.message, "\r", " ", true), " ", kChunksNoExclusion, words, 0);
    for (const std::string& word : words.items())
        minWidth = std::max(minWidth, textWidth(font, displayCaption(messageCaption(word))) + 2 * labelLeft + 120);
    if (iconShown_) minWidth += iconW;
    // A long word (a path) or a long caption makes the box no wider than it starts: the
    // label breaks such a word wherever it must.
    widen(std::min(startWidth(workW_), minWidth));
    widen(std::min(startWidth(workW_), titleWidth(c_.caption)));

    // Extra controls that ask for a width of their own.
    const MB_FontRec base = MB_FontOf(form_->fSzCtl);
    QRectF prev;
    MB_RowState row;
    for (long i = 1; i <= c_.entries.ubound(); ++i) {
        core::StrArray fields;
        const std::string type = MB_EntryType(c_.entries[i], fields);
        const MB_CtlSpec spec = MB_CtlSpec::parse(c_.entries[i]);
        QWidget* measured = nullptr;
        if (type == kTypeListBox || type == kTypeComboBox || type == kTypeGrid || type == kTypeTextBox) {
            measured = form_->fListBox[0];
            setTwLeft(measured, layout_.CtlLeft);
            if (!spec.isEmpty(kSfWidth)) {
                double w = spec.number(kSfWidth);
                // Spec widths are scaled when the base font is above 9.6 points and differs from
                // the pattern's size. At 12 points the factor is 1.5, so 3000 twips become 4500.
                if (measured->font().pointSizeF() != base.FontSize && base.FontSize / 8 > 1.2) w *= base.FontSize / 8;
                setTwWidth(measured, w);
            }
        } else if (type == kTypeOptionButton || type == kTypeCheckBox) {
            measured = type == kTypeOptionButton ? form_->fOption[0] : form_->fCheck[0];
            setTwLeft(measured, layout_.CtlLeft);
            MB_CtlFontApply(measured, fields, base);
            const std::string caption(core::trimBlanksRight(spec.text(kSfWidth)));
            // The caption is set on the pattern only so that MB_FitWidthToText can measure it.
            measured->setProperty("caption", QByteArray::fromStdString(caption));
            MB_FitWidthToText(form_, measured, 300, layout_.CtlLeft);
        }
        if (!measured) continue;
        // The control's left margin is mirrored on the right.
        widen(2 * twRect(measured).left() + twRect(measured).width());
        if (i > 1 && spec.sameRow && row.prev) {
            // The row's width, measured as the layout will place it.
            double rowWidth = 0;
            // The row is measured on copies of the layout and the row state, so the real layout
            // does not move. The rects of the shared patterns are then put back, because the later
            // placement starts from them.
            MBLayoutRec probe = layout_;
            MB_RowState r = row;
            r.counter = 0;
            QRectF saved = twRect(measured);
            MB_RowPlaceCtl(form_, probe, fields[0], r, measured, i, c_.entries, c_.values, rowWidth, base);
            setTwRect(measured, saved);
            setTwRect(row.prev, prev);
            widen(2 * layout_.CtlLeft + rowWidth);
        }
        prev = twRect(measured);
        row.prev = measured;
        row.prevRect = prev;
    }
    // The captions left on the patterns are cleared, so the placement that follows does not see
    // them.
    for (QWidget* w : {form_->fOption[0], form_->fCheck[0], form_->fLabel[0]}) w->setProperty("caption", QByteArray());
}

void Pass::widen(double minWidth) {
    // Only grows, only when no fixed width is set, and never beyond the work area width.
    if (spec_.FixedWidth == 0 && minWidth > form_->Width()) form_->setWidth(std::min(workW_, minWidth));
    layout_.FormW = form_->Width();
}

void Pass::heightStep() {
    // The frame height is the outer height less the client height. It is added to NextTop, which
    // is in client coordinates.
    const double frame = form_->Height() - form_->ScaleHeight();
    if (options_.fixedHeight && options_.fixedHeightExact) form_->setHeight(*options_.fixedHeight);
    else form_->setHeight(std::max(options_.fixedHeight.value_or(0), layout_.NextTop + frame));
    // MinHt is a floor applied after either rule.
    if (options_.minHt > 0 && form_->Height() < options_.minHt) form_->setHeight(options_.minHt);
}

void Pass::validationPanel() {
    QFrame* panel = form_->fValiPic;
    // The panel is half the client width, centred in the box.
    const double w = form_->ScaleWidth() / 2;
    double h = form_->ScaleHeight() / 2;
    auto* label = static_cast<QLabel*>(form_->fValiLabel[0]);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    setTwWidth(label, w - 240);
    setAutoSize(label, true, true);
    setCaption(label, messageCaption(options_.noHideText));
    const double labelH = twRect(label).height();
    const double buttonH = twRect(form_->fButton[0]).height();
    // The panel holds its whole text above its button, growing the box when the box is
    // too low for it: a cut text, or a button drawn over it, would hide the problem.
    h = std::max(std::min(h, 2 * labelH + 450), labelH + buttonH + 3 * 120.0);
    // The form grows so the panel has at least 120 twips above and below it.
    if (h + 240 > form_->ScaleHeight()) form_->setHeight(form_->Height() + h + 240 - form_->ScaleHeight());
    setTwRect(panel, QRectF((form_->ScaleWidth() - w) / 2, (form_->ScaleHeight() - h) / 2, w, h));
    setTwLeft(label, (w - twRect(label).width()) / 2);
    setTwTop(label, (h - labelH - 120 - buttonH) / 2);
    label->setVisible(true);
    QPushButton* ok = form_->fValiButton;
    // The OK button is 1215 twips wide, centred, and 120 twips above the panel's bottom edge.
    setTwRect(ok, QRectF((w - 1215) / 2, h - 120 - buttonH, 1215, buttonH));
    ok->setVisible(true);
    ok->setDefault(true);
    panel->setVisible(true);
    panel->raise();
    // The OK button's tag keeps the Esc button, the default button and whether a control had the
    // focus, as "Esc|Default|True/False". The box's own default is then switched off (-1) while
    // the panel is up.
    ui::setTag(ok, std::to_string(spec_.EscButton) + "|" + std::to_string(spec_.DfltButton) + "|" +
                       (layout_.FocusSet ? "True" : "False"));
    if (layout_.FocusSet) gMBValiFocusCtl = gMBFocusCtl;
    layout_.FocusSet = false;
    spec_.DfltButton = -1;
    ok->setFocus();
}

// Qt gives the focus on showing to the widget chosen before.
void Pass::initialFocus() {
    if (!layout_.Show) return;
    // A control the layout chose for the focus comes before anything else.
    if (layout_.FocusSet && gMBFocusCtl) {
        gMBFocusCtl->setFocus();
        return;
    }
    // A box that asks for text opens in its first entry, unless a button is named for
    // the focus: a letter typed on a button would press the button it is a key of.
    const bool focBut = options_.focBut >= 1 && options_.focBut <= spec_.LastButton;
    // An entry is never chosen while the validation panel shows, so its OK button keeps the focus.
    if (!focBut && !form_->fValiPic->isVisibleTo(form_)) {
        if (QWidget* entry = firstTextEntry()) {
            entry->setFocus();
            return;
        }
    }
    const long b = initialFocusButton(options_.focBut, spec_.DfltButton, spec_.LastButton);
    if (b >= 1 && form_->fButton.exists(static_cast<int>(b))) form_->fButton[static_cast<int>(b)]->setFocus();
}

QWidget* Pass::firstTextEntry() {
    // Entries are tried in their own order from 1. The first visible, enabled line edit,
    // multi-line edit or editable combo wins.
    for (long i = 1; i <= form_->entryMap.ubound(); ++i) {
        QWidget* w = form_->entryControl(i);
        if (!w || !w->isVisibleTo(form_) || !w->isEnabled()) continue;
        auto* combo = qobject_cast<QComboBox*>(w);
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || (combo && combo->isEditable())) return w;
    }
    return nullptr;
}

void Pass::show() {
    form_->clearResultWritten();
    core::DlgResponder* responder = core::dialogResponder();
    // Without a responder the box is shown modally. shownNested records whether another modal show
    // was already running.
    if (!responder) {
        form_->shownNested = gInModalShow;
        // Modal to its parent window only, so the help window stays usable.
        form_->setWindowModality(Qt::WindowModal);
        MSE_ShowModal(form_);
        form_->setWindowModality(Qt::NonModal);
        // A NoHide box that was answered at the outer level is shown again, modeless.
        if (form_->resultWritten() && options_.noHide && !form_->shownNested) form_->show();
        return;
    }
    // With a responder, the view and driver let it answer the box in place of a user.
    const core::DlgView view = boxView(form_, c_.message, options_.noHideText, c_.entries, c_.values);
    BoxDriver driver(form_, c_.entries);
    // The flags a modal show keeps, so that the box's handlers behave as when shown.
    form_->shownNested = gInModalShow;
    gModalWasNested = gInModalShow;
    const bool wasModal = gInModalShow;
    // gInModalShow is set for the answer and restored on both the normal path and the exception
    // path.
    gInModalShow = true;
    try {
        responder->respond(view, driver);
    } catch (...) {
        gInModalShow = wasModal;
        throw;
    }
    gInModalShow = wasModal;
    // A responder that returns without writing a result fails the call, naming the box's caption
    // and message.
    if (!form_->resultWritten())
        throw core::UnexpectedDialog("the box \"" + view.caption + "\" was left unanswered: " + c_.message);
}

int Pass::collect() {
    // values(0) and the fourth chunk of state get the tag of the result label. The state chunks
    // are: 1 "False", 2 the width, 3 the height, 4 that tag.
    c_.values.set(0, ui::tag(form_->fLastData_OUT));
    CHUNKS_Set(1, c_.state, "False");
    CHUNKS_Set(2, c_.state, plainNumber(form_->Width()));
    CHUNKS_Set(3, c_.state, plainNumber(form_->Height()));
    CHUNKS_Set(4, c_.state, ui::tag(form_->fLastData_OUT));
    // The result is the label's text read as a number and converted to an int.
    const int result = core::vbCInt(TXT_Val(ui::fromQString(form_->fLastData_OUT->text())));
    for (long i = 1; i <= c_.entries.ubound(); ++i) copyBack(i);
    // A box whose options include NoHide stays loaded, and the caller's form pointer keeps it.
    if (ui::tag(form_->fOptions_IN).find("NoHide") == std::string::npos) {
        ui::unloadForm(form_);
        c_.form = nullptr;
        if (gMBForm == form_) gMBForm = nullptr;
    }
    return result;
}

void Pass::copyBack(long i) {
    core::StrArray fields;
    const std::string type = MB_EntryType(c_.entries[i], fields);
    const MB_CtlSpec spec = MB_CtlSpec::parse(c_.entries[i]);
    // entryMap[i] is a "kind|member" list. An entry without one has no control, and its values are
    // left as they were.
    if (i > form_->entryMap.ubound() || form_->entryMap[i].empty()) return;
    ui::ControlArray* array = form_->arrayOfKind(static_cast<int>(CHUNKS_GetNum(1, form_->entryMap[i])));
    const int member = static_cast<int>(CHUNKS_GetNum(2, form_->entryMap[i]));
    if (!array || !array->exists(member)) return;
    QWidget* w = (*array)[member];
    if (type == kTypeTextBox) {
        // A multi-line text box gives back "\r\n" breaks.
        if (auto* multi = qobject_cast<QPlainTextEdit*>(w))
            c_.values.set(i, TXT_Replace(ui::fromQString(multi->toPlainText()), "\n", "\r\n", true));
        else c_.values.set(i, ui::fromQString(static_cast<QLineEdit*>(w)->text()));
    } else if (type == kTypeOptionButton) {
        c_.values.set(i, static_cast<QRadioButton*>(w)->isChecked() ? "True" : "False");
    } else if (type == kTypeCheckBox) {
        const Qt::CheckState s = static_cast<QCheckBox*>(w)->checkState();
        // Check boxes give "1" for checked, "2" for partly checked and "0" for unchecked.
        c_.values.set(i, s == Qt::Checked ? "1" : s == Qt::PartiallyChecked ? "2" : "0");
    } else if (type == kTypeComboBox) {
        auto* combo = static_cast<QComboBox*>(w);
        // Combos give "index|text" in rows(i, 0). The index is -1 when nothing is chosen.
        c_.rows.set(i, 0, std::to_string(combo->currentIndex()) + "|" + ui::fromQString(combo->currentText()));
    } else if (type == kTypeListBox) {
        auto* list = static_cast<QListWidget*>(w);
        // Item numbers only where the fill gave them (count from 1).
        const bool itemData = spec.flag(kSfCountFrom1);
        // Item numbers stored in the items are given back only for lists filled with count-from-1
        // numbers. Other lists give row numbers from 0.
        auto valueOf = [&](int row) -> long {
            return itemData ? list->item(row)->data(Qt::UserRole).toLongLong() : row;
        };
        std::vector<int> selected;
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->isSelected()) selected.push_back(r);
        if (list->selectionMode() == QAbstractItemView::SingleSelection) {
            // A single-select list gives one value, or -1 for no selection. A multi-select list
            // gives a "|" list, for example "0|2" for rows 0 and 2, or "-1".
            c_.rows.set(i, 0, selected.empty() ? -1L : valueOf(selected.front()));
        } else {
            std::string joined;
            for (int r : selected) joined += (joined.empty() ? "" : "|") + std::to_string(valueOf(r));
            c_.rows.set(i, 0, joined.empty() ? std::string("-1") : joined);
        }
    } else if (type == kTypeGrid) {
        c_.rows.set(i, 0, gridSelection(static_cast<grid::FlexGrid*>(w), spec, member));
    }
}

std::string Pass::gridSelection(grid::FlexGrid* g, const MB_CtlSpec& spec, int member) {
    long firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GRID_SelRowRange(*g, firstRow, lastRow);
    GRID_SelColRange(*g, firstCol, lastCol);
    // Grids that sort on a header double-click also report the sorted columns and
    // every selected row's item number.
    const bool sortable = spec.flag(kSfSkipBlank);
    const std::string sortCols = form_->gridSortCols.count(member) ? form_->gridSortCols[member] : std::string();
    // Eight "|" fields: the current row's column-0 text, the current column less one, the first
    // row's key, the first column less one, the last row's key, the last column less one, the top
    // row's key, and the left column. In sortable grids the sort columns replace the two row keys,
    // and each selected row's key follows.
    std::string out = GRDFLX_CellText(*g, g->Row(), 0) + "|" + std::to_string(g->Col() - 1) + "|";
    out += (sortable ? CHUNKS_Get(1, sortCols) : GRDFLX_CellText(*g, firstRow, 0)) + "|";
    out += std::to_string(firstCol - 1) + "|";
    out += (sortable ? CHUNKS_Get(2, sortCols) : GRDFLX_CellText(*g, lastRow, 0)) + "|";
    out += std::to_string(lastCol - 1) + "|" + GRDFLX_CellText(*g, g->TopRow(), 0) + "|" + std::to_string(g->LeftCol());
    if (sortable)
        for (long r = firstRow; r <= lastRow; ++r) out += "|" + GRDFLX_CellText(*g, r, 0);
    return out;
}

}  // namespace

int MB_Show(const std::string& message, const std::string& buttons, const std::string& options,
            const std::string& caption, core::StrArray& entries, core::StrArray& values, core::Table2D& rows,
            std::string& state, Msgbxform*& form) {
    // The cancel number is reset before the first pass. takeOptions sets it only for some sets and
    // options.
    gMBCancelNo = -99;
    double workW = 0, workH = 0;
    ACTIVAT_GetWorkArea(workW, workH, kUnitsTwips);
    MBButtspec spec;
    Call call{message, buttons, options, caption, entries, values, rows, state, form};
    bool rebuild = false;
    bool rebuildPass = false;
    // Passes repeat while run asks for a rebuild. The shared spec carries the full work width that
    // a too-tall pass chose into the next pass.
    for (;;) {
        const int result = Pass(call, spec, workW, workH, rebuildPass).run(rebuild);
        if (!rebuild) return result;
        rebuildPass = true;
    }
}

int MB_Show(const std::string& message, const std::string& buttons, const std::string& options,
            const std::string& caption, MB_CtlEntry& controls, std::string& state, Msgbxform*& form) {
    // Arrays without bounds get index 0, because collect writes values(0) and copyBack writes
    // rows(i, 0).
    if (!controls.values.hasBounds()) controls.values.redim(0, 0);
    if (!controls.rows.hasBounds()) controls.rows.redim(0, 0, 0, 0);
    return MB_Show(message, buttons, options, caption, controls.entries, controls.values, controls.rows, state, form);
}

void MB_UnloadStray(const std::string& keepTag) {
    for (QWidget* f : ui::loadedForms()) {
        const std::string tag = ui::tag(f);
        // Only forms whose first tag chunk is "MsgBxForm" are unloaded. A keepTag spares only
        // forms whose whole tag equals it; an empty keepTag spares none.
        if (CHUNKS_Get(1, tag) != "MsgBxForm" || (!keepTag.empty() && tag == keepTag)) continue;
        // gMBForm is cleared before its form is unloaded, so it never names an unloaded box.
        if (gMBForm == f) gMBForm = nullptr;
        ui::unloadForm(f);
    }
}
