/*
 * Tests the form registry, form closing while a yield is active, key preview on real key events,
 * and the Qt user interface that core code reaches through window handles. Forms join the registry
 * in creation order when constructed and leave it on unload or destruction, so each test counts
 * against whatever earlier tests left loaded. Key events are sent with QTest, and the form's
 * key-down handler sees the code by reference. The global flag core::gInDoEvents is set and
 * cleared by hand to stand in for a yielding long operation. The final test also registers a
 * QMainWindow so that main-window queries have a window to answer about.
 */
#include "widgets/ui/forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <vector>

#include "core/dialog_responder.h"
#include "core/user_interface.h"
#include "widgets/ui/controls.h"
#include "widgets/ui/qt_user_interface.h"
#include "widgets/ui/screen_pointer.h"

namespace {

TEST(FormRegistryTest, KeepsLoadOrderAndForgetsUnloadedFormsAtOnce) {
    // Earlier tests may leave forms loaded, so every index below is offset by this count.
    const size_t before = ui::loadedForms().size();
    // Constructing a Form is enough to register it, as the index checks below show.
    auto* a = new ui::Form;
    auto* b = new ui::Form;
    auto* c = new ui::Form;
    ui::setTag(b, "Progress report no: 2");
    std::vector<QWidget*> loaded = ui::loadedForms();
    ASSERT_EQ(loaded.size(), before + 3);
    EXPECT_EQ(loaded[before], a);
    EXPECT_EQ(loaded[before + 1], b);
    EXPECT_EQ(ui::tag(loaded[before + 1]), "Progress report no: 2");

    // The QPointer goes null only on real deletion, which separates "unloaded" from "destroyed".
    QPointer<QWidget> gone(b);
    // Unloading takes the form out of the registry at once but defers its deletion to the event
    // loop.
    ui::unloadForm(b);
    // Not deleted yet (no event loop ran), yet no longer loaded.
    ASSERT_FALSE(gone.isNull());
    EXPECT_FALSE(ui::isLoaded(gone));
    EXPECT_EQ(ui::loadedForms().size(), before + 2);

    // Destroying a form that was never unloaded still removes it from the registry.
    delete c;  // destroyed without unloading
    EXPECT_EQ(ui::loadedForms().size(), before + 1);
    EXPECT_FALSE(ui::isLoaded(nullptr));
    ui::unloadForm(a);
    // Flushing the deferred deletes is what finally destroys b, which was unloaded earlier.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST(FormTest, RefusesToCloseWhileALongOperationYields) {
    ui::Form form;
    form.show();
    // Setting the flag by hand simulates being inside a yielding long operation.
    core::gInDoEvents = true;
    EXPECT_FALSE(form.close());
    ui::Form box;  // a box answered during the yield
    // A box that must be answered during the yield opts out of the refusal, or it could never
    // close.
    box.setRefusesCloseWhileYielding(false);
    box.show();
    EXPECT_TRUE(box.close());
    core::gInDoEvents = false;
    // Once the flag is cleared, the same form that refused now closes.
    EXPECT_TRUE(form.close());
}

// A real key event through the form's key preview.
TEST(FormTest, KeyPreviewSeesEachKeyOnceAndCanSwallowIt) {
    ui::Form form;
    auto* edit = new QLineEdit(&form);
    std::vector<std::pair<int, int>> seen;
    // The handler gets the code by reference; setting it to 0 stops the key reaching the line
    // edit.
    form.setKeyDownHandler([&](int& keyCode, int shift) {
        seen.emplace_back(keyCode, shift);
        if (keyCode == 'X') keyCode = 0;
    });
    form.show();
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_X);
    // The line edit ignores F5, so Qt passes it on to the parents: still seen once.
    QTest::keyClick(edit, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_F5);

    EXPECT_EQ(edit->text(), "a");  // "x" was swallowed
    // QTest presses Shift itself before F5.
    const std::vector<std::pair<int, int>> expected{{65, 0}, {88, 0}, {16, 1}, {116, 1}, {116, 0}};
    EXPECT_EQ(seen, expected);
}

// A modal box opened from a previewed key runs its own event loop, and its keys must still reach
// its own preview.
TEST(FormTest, KeysOfABoxOpenedByAPreviewedKeyAreStillPreviewed) {
    ui::Form outer;
    auto* edit = new QLineEdit(&outer);
    // An empty handler is enough to make the outer form preview keys.
    outer.setKeyDownHandler([](int&, int) {});
    std::vector<int> innerSeen;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] {
        // The inner form lives on the stack and exec() blocks in a nested event loop until it is
        // hidden.
        ui::Form inner;
        auto* innerEdit = new QLineEdit(&inner);
        inner.setKeyDownHandler([&](int& keyCode, int) { innerSeen.push_back(keyCode); });
        // A zero-delay timer fires inside inner.exec(); hiding the form ends that loop.
        QTimer::singleShot(0, [&] {
            QTest::keyClick(innerEdit, Qt::Key_B);
            inner.hide();
        });
        inner.exec();
    });
    outer.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    // Exactly one entry, 66 for B, proves the inner key was previewed once.
    EXPECT_EQ(innerSeen, std::vector<int>{66});
}

TEST(QtUserInterfaceTest, PointerActiveControlAndClipboard) {
    ui::QtUserInterface qt;
    qt.setMousePointer(ui::kPointerHourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    qt.setMousePointer(ui::kPointerHourglass);  // one value, not a stack
    // A single reset removes the override cursor even after two hourglass calls.
    qt.setMousePointer(ui::kPointerDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(qt.mousePointer(), 0);

    ui::Form form;
    form.setWindowTitle("Caption");
    auto* edit = new QLineEdit(&form);
    // The object name is not what activeControlName reports; it reports the control's type word.
    edit->setObjectName("fText");
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    EXPECT_EQ(qt.activeWindowCaption(), "Caption");
    EXPECT_EQ(qt.activeControlName(), "TextBox");

    // The bytes are UTF-8, so the clipboard receives the decoded "café".
    qt.clipboardSetText("caf\xc3\xa9");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("café"));
    qt.clipboardClear();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // Here msgBox throws core::UnexpectedDialog.
    EXPECT_THROW(qt.msgBox("m", "0", "", "c"), core::UnexpectedDialog);

    QMainWindow main;
    EXPECT_TRUE(qt.mainWindowEnabled());  // none loaded yet
    // Registering the QMainWindow makes mainWindowEnabled follow its enabled state.
    ui::registerForm(&main);
    main.setEnabled(false);
    EXPECT_FALSE(qt.mainWindowEnabled());

    // The error handler recovers windows by their handles.
    EXPECT_TRUE(qt.isMainWindow(ui::handle(&main)));
    EXPECT_FALSE(qt.isMainWindow(ui::handle(&form)));
    // A fresh Form is loaded from construction, and its handle stays usable after unloading
    // because deletion is deferred.
    auto* failing = new ui::Form;
    EXPECT_TRUE(qt.formIsLoaded(ui::handle(failing)));
    qt.unloadForm(ui::handle(failing));
    EXPECT_FALSE(qt.formIsLoaded(ui::handle(failing)));
    // A null handle is never a loaded form.
    EXPECT_FALSE(qt.formIsLoaded(nullptr));

    // Core reads and writes Tags through handles.
    qt.setTag(ui::handle(edit), "a|b");
    EXPECT_EQ(ui::tag(edit), "a|b");
    EXPECT_EQ(qt.tag(ui::handle(edit)), "a|b");
    // A null handle reads as an empty Tag.
    EXPECT_EQ(qt.tag(nullptr), "");
}

}  // namespace
