/*
 * A help browser window built on QTextBrowser, with Back, Forward, Contents, theatre-mode and
 * Close actions shared by a Go menu, a tool bar and keys, plus a read-only address bar. navigate
 * loads only readable local files, and each page shown passes through pageShown, which sets the
 * address and title and scrolls to the URL's fragment. The wanted state of the four bars lives in
 * bars_, and applyBars shows each bar only when it is wanted and theatre mode is off.
 * HelpBrowserHandle reaches one window through a QPointer, so once the window is closed its calls
 * do nothing or return false or empty.
 */
#include "help/forms/help_window.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>

#include "core/program_paths.h"
#include "widgets/ui/qt_text.h"

namespace {

using Bar = help::BrowserWindow::Bar;

// Bar values index bars_ directly, so their order has to match the array.
std::size_t barIndex(Bar bar) { return static_cast<std::size_t>(bar); }

// Every anchor name of the document, in document order.
QStringList anchorNames(const QTextDocument* document) {
    // Anchors can sit on a block's own format or on any fragment inside it, so both are collected.
    QStringList names;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        names += block.charFormat().anchorNames();
        for (auto it = block.begin(); !it.atEnd(); ++it) names += it.fragment().charFormat().anchorNames();
    }
    return names;
}

}  // namespace

// The widgets are children of the window and are deleted with it.
HelpBrowserWindow::HelpBrowserWindow()
    : browser_(new QTextBrowser(this)),
      toolBar_(new QToolBar("Tools", this)),
      addressBar_(new QToolBar("Address", this)),
      address_(new QLineEdit(this)) {
    setObjectName("HelpBrowserWindow");
    // A closed window deletes itself, which clears the QPointer that HelpBrowserHandle holds.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ui::toQString(gProductName + " Help"));
    resize(820, 720);
    setCentralWidget(browser_);
    browser_->setOpenExternalLinks(true);  // web and mail links go to the desktop's programs

    auto* back = new QAction("&Back", this);
    back->setShortcut(QKeySequence::Back);
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    // Back and Forward follow the browser's history, enabled only while there is somewhere to go.
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    auto* forward = new QAction("&Forward", this);
    forward->setShortcut(QKeySequence::Forward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    auto* contents = new QAction("&Contents", this);
    contents->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    connect(contents, &QAction::triggered, this, &HelpBrowserWindow::showContents);
    auto* theater = new QAction("&Theatre Mode", this);
    theater->setShortcut(QKeySequence(Qt::Key_F11));
    connect(theater, &QAction::triggered, this, [this] { setTheaterMode(!theater_); });
    auto* closeWindow = new QAction("&Close", this);
    closeWindow->setShortcut(QKeySequence::Close);
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);
    // Esc leaves theatre mode first, then closes the window, as it closes a box.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(escape, &QAction::triggered, this, [this] {
        if (theater_) setTheaterMode(false);
        else close();
    });
    addAction(escape);
    // The keys work with every bar hidden.
    addActions({back, forward, contents, theater, closeWindow});

    QMenu* go = menuBar()->addMenu("&Go");
    go->addActions({back, forward, contents});
    go->addSeparator();
    go->addActions({theater, closeWindow});
    toolBar_->addActions({back, forward, contents});
    addToolBar(toolBar_);
    address_->setReadOnly(true);
    addressBar_->addWidget(address_);
    addToolBar(addressBar_);
    // Hovering over a link shows its target in the status bar.
    connect(browser_, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& link) { statusBar()->showMessage(link.toString()); });
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpBrowserWindow::pageShown);
    applyBars();
}

// Any URL that is not a readable local file returns false and leaves the browser untouched. Reload
// rereads only when the page, fragment aside, is the one already shown.
bool HelpBrowserWindow::navigate(const QUrl& url, bool reload) {
    if (!url.isLocalFile()) return false;
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile() || !file.isReadable()) return false;
    const bool samePage = browser_->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment);
    if (reload && samePage) browser_->reload();
    browser_->setSource(url);
    // A page already shown gets pageShown called directly. For example, going from help.htm#a to
    // help.htm#b scrolls to b here.
    if (samePage) pageShown(url);
    return true;
}

// The title becomes the product name plus " Help - " and the document title, or stops after "Help"
// for an untitled page.
void HelpBrowserWindow::pageShown(const QUrl& url) {
    address_->setText(url.toString());
    const QString title = browser_->documentTitle();
    setWindowTitle(ui::toQString(gProductName + " Help") + (title.isEmpty() ? QString() : " - " + title));
    scrollToTopic(url.fragment());
}

// An empty fragment leaves the scroll position alone. An exact anchor match wins; otherwise the
// first anchor in document order that matches ignoring case is used, and with no match the view
// stays where it is.
void HelpBrowserWindow::scrollToTopic(const QString& topic) {
    if (topic.isEmpty()) return;
    const QStringList names = anchorNames(browser_->document());
    if (names.contains(topic)) {
        browser_->scrollToAnchor(topic);
        return;
    }
    for (const QString& name : names)
        if (name.compare(topic, Qt::CaseInsensitive) == 0) {
            browser_->scrollToAnchor(name);
            return;
        }
}

// helpcont.htm is resolved against the folder of the page shown. Before any page is shown there is
// nothing to resolve against, so nothing happens.
void HelpBrowserWindow::showContents() {
    if (!browser_->source().isEmpty()) navigate(browser_->source().resolved(QUrl("helpcont.htm")), false);
}

// Records the wanted state only; theatre mode can still keep the bar hidden.
void HelpBrowserWindow::setBar(Bar bar, bool on) {
    bars_[barIndex(bar)] = on;
    applyBars();
}

// Reports the bar's real visibility, so a bar that is wanted but hidden by theatre mode reads
// false.
bool HelpBrowserWindow::barShown(Bar bar) const {
    switch (bar) {
    case Bar::Address: return addressBar_->isVisibleTo(this);
    case Bar::Status: return statusBar()->isVisibleTo(this);
    case Bar::Tool: return toolBar_->isVisibleTo(this);
    case Bar::Menu: return menuBar()->isVisibleTo(this);
    }
    return false;
}

// Leaving theatre mode returns to normal size only from full screen; the bars are applied again
// either way.
void HelpBrowserWindow::setTheaterMode(bool on) {
    theater_ = on;
    if (on) showFullScreen();
    else if (isFullScreen()) showNormal();
    applyBars();
}

void HelpBrowserWindow::applyBars() {
    auto shown = [this](Bar bar) { return bars_[barIndex(bar)] && !theater_; };
    addressBar_->setVisible(shown(Bar::Address));
    statusBar()->setVisible(shown(Bar::Status));
    toolBar_->setVisible(shown(Bar::Tool));
    menuBar()->setVisible(shown(Bar::Menu));
}

namespace help {
namespace {

// The browser interface over one help window; the window may be closed (and deleted)
// by the user at any time, which makes the handle dead.
class HelpBrowserHandle : public BrowserWindow {
public:
    // The handle creates its window, which stays hidden until setVisible(true).
    HelpBrowserHandle() : window_(new HelpBrowserWindow) {}

    bool alive() const override { return !window_.isNull(); }
    void setVisible(bool on) override {
        if (window_) window_->setVisible(on);
    }
    void setOffline(bool) override {}  // it loads nothing from the network
    void setBar(Bar bar, bool on) override {
        if (window_) window_->setBar(bar, on);
    }
    bool theaterMode() const override { return window_ && window_->theaterMode(); }
    void setTheaterMode(bool on) override {
        if (window_) window_->setTheaterMode(on);
    }
    void setFullScreen(bool on) override {
        if (!window_) return;
        if (on) window_->showFullScreen();
        else window_->showNormal();
    }
    // A negative value keeps that coordinate or size. The position moves the frame's top-left,
    // while resize sets the size inside the frame. For example, setRect(-1, 600, -1, 100) moves
    // the window to x=100, keeps y and height, and sets the width to 600.
    void setRect(double height, double width, double top, double left) override {
        if (!window_) return;
        QRect frame = window_->frameGeometry();
        if (left >= 0) frame.moveLeft(int(left));
        if (top >= 0) frame.moveTop(int(top));
        window_->move(frame.topLeft());
        window_->resize(width >= 0 ? int(width) : window_->width(), height >= 0 ? int(height) : window_->height());
    }
    bool navigate(const std::string& url, int flags) override {
        // Bit 4 of flags asks for a page that is already shown to be reread.
        constexpr int kNoCacheRead = 4;
        return window_ && window_->navigate(QUrl(ui::toQString(url)), (flags & kNoCacheRead) != 0);
    }
    bool busy() const override { return false; }  // pages load before navigate returns
    // A minimized window is restored before it is raised; the result is false only when the window
    // is gone.
    bool focus() override {
        if (!window_) return false;
        if (window_->isMinimized()) window_->showNormal();
        window_->raise();
        window_->activateWindow();
        return true;
    }
    void quit() override {
        if (window_) window_->close();
    }
    std::string locationName() const override {
        return window_ ? ui::fromQString(window_->browser()->documentTitle()) : std::string();
    }

private:
    QPointer<HelpBrowserWindow> window_;
};

}  // namespace

// Each call makes a new window with its own handle.
BrowserPtr makeHelpBrowser() { return std::make_shared<HelpBrowserHandle>(); }

}  // namespace help
