/*
 * Implements the core user-interface calls on top of Qt. A core handle is turned back into a
 * widget, and the form, focus, clipboard and Tag calls forward to the helpers for forms, controls
 * and text. The three box calls always throw core::UnexpectedDialog with the caption and message.
 */
#include "widgets/ui/qt_user_interface.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QWidget>

#include "core/dialog_responder.h"
#include "widgets/ui/controls.h"
#include "widgets/ui/forms.h"
#include "widgets/ui/qt_text.h"
#include "widgets/ui/screen_pointer.h"

namespace ui {
namespace {

// The message ends up in the exception text, so a caller can see which box was asked for.
[[noreturn]] void noBoxYet(const std::string& message, const std::string& caption) {
    throw core::UnexpectedDialog("the dialog builder is not available for the box \"" + caption +
                                 "\": " + message);
}

}  // namespace

int QtUserInterface::msgBox(const std::string& message, const std::string&, const std::string&,
                            const std::string& caption) {
    noBoxYet(message, caption);
}

void QtUserInterface::info(const std::string& message, const std::string& caption) {
    noBoxYet(message, caption);
}

bool QtUserInterface::systemOkCancel(const std::string& message, const std::string& caption) {
    noBoxYet(message, caption);
}

bool QtUserInterface::mainWindowEnabled() const {
    // Only the first loaded QMainWindow, in load order, decides. With none loaded the answer is
    // true.
    for (const QWidget* form : loadedForms())
        if (qobject_cast<const QMainWindow*>(form)) return form->isEnabled();
    return true;
}

namespace {

// The qobject_cast turns a null or non-widget handle into null. isLoaded then reports it as not
// loaded, isMainWindow gives false, and unloading or minimizing does nothing.
QWidget* widgetOf(core::UiHandle handle) { return qobject_cast<QWidget*>(object(handle)); }

}  // namespace

bool QtUserInterface::formIsLoaded(core::UiHandle form) const { return isLoaded(widgetOf(form)); }

bool QtUserInterface::isMainWindow(core::UiHandle form) const {
    return qobject_cast<QMainWindow*>(widgetOf(form)) != nullptr;
}

void QtUserInterface::unloadForm(core::UiHandle form) { ui::unloadForm(widgetOf(form)); }

void QtUserInterface::minimizeAndDisable(core::UiHandle form) {
    QWidget* w = widgetOf(form);
    if (!w) return;
    // The widget is enabled for the minimize call and disabled after it, whatever its state was
    // before.
    w->setEnabled(true);
    w->showMinimized();
    w->setEnabled(false);
}

// Handles the events pending at this moment and returns; it does not wait for more.
void QtUserInterface::doEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int QtUserInterface::mousePointer() const { return screenPointer(); }

void QtUserInterface::setMousePointer(int pointer) { setScreenPointer(pointer); }

std::string QtUserInterface::activeWindowCaption() const {
    const QWidget* w = QApplication::activeWindow();
    return w ? fromQString(w->windowTitle()) : std::string();
}

QWidget* QtUserInterface::activeControl() {
    const QWidget* w = QApplication::activeWindow();
    return w ? w->focusWidget() : nullptr;
}

std::string QtUserInterface::activeControlName() const {
    const QWidget* focus = activeControl();
    // Gives the VB type of the focused control, not its object name. The result is empty when
    // there is no active window or no focus.
    return focus ? vbType(focus) : std::string();
}

void QtUserInterface::clipboardSetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(toQString(text));
}

void QtUserInterface::clipboardClear() { QGuiApplication::clipboard()->clear(); }

std::string QtUserInterface::tag(core::UiHandle handle) const {
    const QObject* o = object(handle);
    return o ? ui::tag(o) : std::string();
}

void QtUserInterface::setTag(core::UiHandle handle, const std::string& text) {
    if (QObject* o = object(handle)) ui::setTag(o, text);
}

}  // namespace ui
