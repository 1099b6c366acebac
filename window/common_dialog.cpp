/*
 * Shows the file open/save and font choosers for CommonDialog and copies the answer into its
 * public fields. Each Show first describes the box as a DlgView and offers it to an installed
 * dialog responder, which answers through BoxDriver. Only when no responder is installed does a
 * non-native Qt dialog open. Cancel raises RtError kErrCancel: always on the responder path, and
 * on the Qt path only when CancelError is set. OPENDLOG_Font and OPENDLOG_File wrap these calls
 * and return true or false for callers that handle no cancel error.
 */
#include "window/common_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "core/dialog_responder.h"
#include "core/numbers.h"
#include "core/user_interface.h"
#include "platform/sys/rt_error.h"
#include "widgets/ui/qt_text.h"

namespace window {

namespace {

// The chooser opens large enough for whole file names and dates, and a title that is
// an instruction is also shown in the box, where it is not cut.
void fitFileDialog(QFileDialog& box, const std::string& title) {
    // Without a screen the area is taken as 1024×768. The box gets 90% of the width and 80% of the
    // height, capped at 960×560; for example, a 1000×600 area gives 900×480.
    const QScreen* screen = box.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    box.resize(std::min(960, area.width() * 9 / 10), std::min(560, area.height() * 8 / 10));
    // Column 0, the name, takes the spare width while the other columns fit their contents.
    // Stretching of the last section is turned off so it does not compete for that width.
    if (auto* tree = box.findChild<QTreeView*>()) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // Titles of 20 bytes or fewer stay in the title bar only. A longer title is added as a wrapped
    // plain-text label in a new last row that spans every column of the grid.
    if (!grid || title.size() <= 20) return;
    auto* label = new QLabel(ui::toQString(title), &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

// Answers a responder gives through the box's own controls: entry values by number
// (1-based) and the pressed button (1-based; 0 while none).
class BoxDriver : public core::DlgDriver {
public:
    // Keeps references to the view and the values vector, so both must outlive the driver; each
    // answer writes straight into the caller's values.
    BoxDriver(const core::DlgView& view, std::vector<std::string>& values) : view_(view), values_(values) {}

    int pressed() const { return pressed_; }

    void setText(int entry, const std::string& text) override { value(entry) = text; }
    void setCheck(int entry, int checked) override { value(entry) = checked ? "1" : "0"; }
    void press(int button) override
    {
        // A number outside 1 to buttons.size() throws UnexpectedDialog, so a responder's mistake
        // stops the run instead of being read as no answer.
        if (button < 1 || button > static_cast<int>(view_.buttons.size())) refuse("no button " + std::to_string(button));
        pressed_ = button;
    }
    void press(const std::string& caption) override
    {
        for (std::size_t i = 0; i < view_.buttons.size(); ++i)
            if (core::sameCaption(view_.buttons[i], caption)) return press(static_cast<int>(i) + 1);
        refuse("no button \"" + caption + "\"");
    }
    void key(int vbKeyCode, int) override
    {
        // Key 13 presses button 1 and key 27 acts as closeBox. Other keys and the shift argument
        // are ignored.
        if (vbKeyCode == 13) press(1);
        if (vbKeyCode == 27) closeBox();
    }
    // Presses escButton, which offerToResponder sets to the last button (Cancel in both boxes
    // here).
    void closeBox() override { pressed_ = view_.escButton; }
    // These boxes have no list, so every list action throws.
    void choose(int, const std::vector<int>&) override { refuse("no list"); }
    void click(int, int) override { refuse("no list"); }
    void dblClick(int, int) override { refuse("no list"); }

private:
    std::string& value(int entry)
    {
        // Entries are counted from 1, so entry 1 is values[0]; an out-of-range entry throws.
        if (entry < 1 || entry > static_cast<int>(values_.size())) refuse("no entry " + std::to_string(entry));
        return values_[static_cast<std::size_t>(entry) - 1];
    }
    [[noreturn]] void refuse(const std::string& what) const
    {
        throw core::UnexpectedDialog("the box \"" + view_.caption + "\" has " + what);
    }

    const core::DlgView& view_;
    std::vector<std::string>& values_;
    int pressed_ = 0;
};

// Offers the box to the responder; the button it pressed, 0 when none is installed.
int offerToResponder(core::DlgView& view, const std::vector<std::string>& labels, std::vector<std::string>& values)
{
    core::DlgResponder* responder = core::dialogResponder();
    // Returning 0 tells the caller that no responder is installed, so it falls through to the Qt
    // box.
    if (!responder) return 0;
    // Esc maps to the last button and Enter to the first; with buttons {"&Open", "&Cancel"},
    // escButton is 2.
    view.escButton = static_cast<int>(view.buttons.size());
    view.dfltButton = 1;
    // Each value becomes a TextBox entry numbered from 1, with its label before it, so labels must
    // have at least as many items as values.
    for (std::size_t i = 0; i < values.size(); ++i) {
        core::CtlView ctl;
        ctl.entry = static_cast<int>(i) + 1;
        ctl.type = "TextBox";
        ctl.labelBefore = labels[i];
        ctl.value = values[i];
        view.ctls.push_back(ctl);
    }
    BoxDriver driver(view, values);
    responder->respond(view, driver);
    // A responder that returns without pressing or closing is an error, because a result of 0
    // would be read as "no responder".
    if (driver.pressed() == 0) throw core::UnexpectedDialog("the box \"" + view.caption + "\" was left unanswered");
    return driver.pressed();
}

[[noreturn]] void raiseCancel() { throw sys::RtError(CommonDialog::kErrCancel, "Cancel was selected.", "CommonDialog"); }

}  // namespace

// Turns a "Desc|pat;pat|Desc2|pat" filter into Qt's "Desc (pat pat);;Desc2 (pat)" form. Example:
// "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log);;All (*)". A final description with no
// pattern after it is dropped, empty patterns left by doubled separators are skipped, and an empty
// filter gives "".
std::string qtNameFilters(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filter.find('|', start);
        // When bar is npos, substr takes the rest of the string, which is the last piece.
        parts.push_back(filter.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::string out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& ch : patterns)
            if (ch == ';') ch = ' ';
        std::string spaced;
        for (std::size_t at = 0; at < patterns.size();) {
            std::size_t end = patterns.find(' ', at);
            if (end == std::string::npos) end = patterns.size();
            std::string one = patterns.substr(at, end - at);
            if (one == "*.*") one = "*";
            if (!one.empty()) spaced += (spaced.empty() ? "" : " ") + one;
            at = end + 1;
        }
        if (!out.empty()) out += ";;";
        out += parts[i] + " (" + spaced + ")";
    }
    return out;
}

void CommonDialog::ShowOpen() { showFileDialog(false); }

void CommonDialog::ShowSave() { showFileDialog(true); }

void CommonDialog::showFileDialog(bool save)
{
    // If the proposed name is a folder, the box opens in it; otherwise the box opens in its folder
    // with the name preselected. A folder that does not exist raises kErrInvalidFileName before
    // any box is shown.
    QString folder, name;
    if (!FileName.empty()) {
        const QFileInfo proposed(ui::toQString(FileName));
        if (proposed.isDir()) {
            folder = proposed.absoluteFilePath();
        } else {
            folder = proposed.absolutePath();
            name = proposed.fileName();
        }
        if (!QDir(folder).exists())
            throw sys::RtError(kErrInvalidFileName, "The file name is not valid.", "CommonDialog");
    }

    core::DlgView view;
    view.kind = save ? "FileSave" : "FileOpen";
    view.caption = DialogTitle.empty() ? (save ? "Save As" : "Open") : DialogTitle;
    view.message = Filter;
    view.buttons = {save ? "&Save" : "&Open", "&Cancel"};
    // The responder sees FileName as entry 1 and may replace it. Button 1 accepts; any other
    // button raises cancel, whether or not CancelError is set.
    std::vector<std::string> values = {FileName};
    if (const int button = offerToResponder(view, {"File name"}, values)) {
        if (button != 1) raiseCancel();
        FileName = values[0];
        return;
    }

    QFileDialog box(owner_, ui::toQString(view.caption));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The caller judges a name that exists (it may refuse to write over it).
    if (save) box.setOption(QFileDialog::DontConfirmOverwrite);
    // With kFlagFileMustExist set, the box only accepts a file that already exists.
    box.setFileMode(Flags & kFlagFileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!Filter.empty()) {
        const QStringList filters = ui::toQString(qtNameFilters(Filter)).split(QStringLiteral(";;"));
        box.setNameFilters(filters);
        // FilterIndex counts from 1; an index outside the list leaves the selection to the box.
        if (FilterIndex >= 1 && FilterIndex <= filters.size()) box.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (!folder.isEmpty()) box.setDirectory(folder);
    if (!name.isEmpty()) box.selectFile(name);
    fitFileDialog(box, view.caption);
    // An accepted box with no selected file is treated like cancel. Without CancelError, FileName
    // keeps its old value.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        if (CancelError) raiseCancel();
        return;
    }
    FileName = ui::fromQString(box.selectedFiles().first());
}

void CommonDialog::ShowFont()
{
    core::DlgView view;
    view.kind = "Font";
    view.caption = "Font";
    view.buttons = {"&OK", "&Cancel"};
    // Without the locale: Qt sets it from the environment.
    std::vector<std::string> values = {FontName, core::vbStr(FontSize), FontBold ? "1" : "0", FontItalic ? "1" : "0"};
    if (const int button = offerToResponder(view, {"Font", "Size", "Bold", "Italic"}, values)) {
        if (button != 1) raiseCancel();
        FontName = values[0];
        // The size goes to the responder as vbStr text and comes back through vbVal. Bold and
        // Italic travel as "1" or "0".
        FontSize = core::vbVal(values[1]);
        FontBold = values[2] == "1";
        FontItalic = values[3] == "1";
        return;
    }

    QFont initial(ui::toQString(FontName));
    // A size of 0 or less leaves the size the family gives by default.
    if (FontSize > 0) initial.setPointSizeF(FontSize);
    initial.setBold(FontBold);
    initial.setItalic(FontItalic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner_, QStringLiteral("Font"),
                                              QFontDialog::DontUseNativeDialog);
    if (!ok) {
        if (CancelError) raiseCancel();
        return;
    }
    FontName = ui::fromQString(chosen.family());
    FontSize = chosen.pointSizeF();
    FontBold = chosen.bold();
    FontItalic = chosen.italic();
}

}  // namespace window

bool OPENDLOG_Font(QWidget* control, window::CommonDialog& dialog)
{
    // Seeds the dialog from the control's current font and forces CancelError so that cancel can
    // be told apart; cancel returns false and other RtErrors propagate. The control's font changes
    // only when a family name comes back, and its other attributes are kept.
    const QFont current = control->font();
    dialog.FontName = ui::fromQString(current.family());
    dialog.FontSize = current.pointSizeF();
    dialog.FontBold = current.bold();
    dialog.FontItalic = current.italic();
    dialog.CancelError = true;
    try {
        dialog.ShowFont();
    } catch (const sys::RtError& e) {
        if (e.number() == window::CommonDialog::kErrCancel) return false;
        throw;
    }
    if (!dialog.FontName.empty()) {
        QFont font = current;
        font.setFamily(ui::toQString(dialog.FontName));
        if (dialog.FontSize > 0) font.setPointSizeF(dialog.FontSize);
        font.setBold(dialog.FontBold);
        font.setItalic(dialog.FontItalic);
        control->setFont(font);
    }
    return true;
}

bool OPENDLOG_File(std::string& fileName, long& flags, window::CommonDialog& dialog, std::string& filter,
                   long& filterIndex, std::string& title)
{
    // A flags value of 0 means hide read-only plus file-must-exist, -1 means no flags, and any
    // other value is used as given.
    dialog.Flags = flags == 0 ? window::CommonDialog::kFlagHideReadOnly | window::CommonDialog::kFlagFileMustExist
                 : flags == -1 ? 0
                               : flags;
    dialog.CancelError = true;
    std::string proposed = fileName;
    // A folder given with its separator opens in that folder.
    if (!proposed.empty() && (proposed.back() == '/' || proposed.back() == '\\')) proposed.pop_back();
    dialog.FileName = proposed;
    // An empty filter or title leaves the dialog's current Filter, FilterIndex or DialogTitle
    // unchanged.
    if (!filter.empty()) {
        dialog.Filter = filter;
        dialog.FilterIndex = filterIndex;
    }
    if (!title.empty()) dialog.DialogTitle = title;
    try {
        dialog.ShowOpen();
    } catch (const sys::RtError& e) {
        // An invalid proposed name triggers a retry with an empty name. An empty name skips the
        // folder check, so the retry cannot fail this way again, and its answer becomes the
        // result.
        if (e.number() == window::CommonDialog::kErrInvalidFileName) {
            std::string none, noFilter, noTitle;
            long firstFilter = 1;
            if (!OPENDLOG_File(none, flags, dialog, noFilter, firstFilter, noTitle)) return false;
            fileName = none;
            return true;
        }
        if (e.number() == window::CommonDialog::kErrCancel) return false;
        // Any other runtime error is shown in an info box instead of being thrown, and counts as
        // no file chosen.
        core::ui().info("Error No: " + std::to_string(e.number()) + " - " + e.description(), "");
        return false;
    }
    fileName = dialog.FileName;
    return true;
}
