// Another program holding a site's database as the site opens: the program waits for
// it in the window that says so, as an addition does, and that window has been on
// screen, and is gone, when the box that says the site is held comes.
#include <QApplication>
#include <QEvent>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "core/progress.h"
#include "tests/shell/shell_home.h"
#include "window/progress_reports.h"
#include "window/progress_window.h"

namespace {

// The progress windows as they came and went: the first line of each as it appeared,
// the last count of each as it went.
class WaitWindowsSeen : public QObject {
public:
    WaitWindowsSeen() { qApp->installEventFilter(this); }
    ~WaitWindowsSeen() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (auto* w = qobject_cast<ProgressInfoform*>(object)) {
            if (event->type() == QEvent::Show) shown.push_back(w->infoLine());
            if (event->type() == QEvent::Hide) lastCounts.push_back(w->actionLine());
        }
        return false;
    }
    static bool anyOpen() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ProgressInfoform*>(w) && w->isVisible()) return true;
        return false;
    }
    std::vector<std::string> shown, lastCounts;
};

class LockAtOpening : public ShellHome {
protected:
    void SetUp() override {
        ShellHome::SetUp();
        windowsInstalled.emplace(&windows);
    }
    void TearDown() override {
        if (other) letGo();
        windowsInstalled.reset();
        ShellHome::TearDown();
    }
    void hold(const std::string& db) {
        ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void letGo() {
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
    }
    // The box that says the site is held; what the windows showed is checked as it
    // comes, and the lock let go of before `button` is pressed.
    testsupport::Answer heldBox(const std::string& button) {
        return {.expectMessage = "is in use by another program",
                .act = [this, button](const core::DlgView&, core::DlgDriver& driver) {
                    seenAtTheBox = waits.shown;
                    countsAtTheBox = waits.lastCounts;
                    openAtTheBox = WaitWindowsSeen::anyOpen();
                    letGo();
                    driver.press(button);
                }};
    }
    void expectTheWaitShownBefore() {
        ASSERT_EQ(seenAtTheBox.size(), 1u);
        EXPECT_NE(seenAtTheBox[0].find("holds the site database locked"), std::string::npos) << seenAtTheBox[0];
        EXPECT_NE(seenAtTheBox[0].find("Waiting up to 5 seconds"), std::string::npos) << seenAtTheBox[0];
        ASSERT_EQ(countsAtTheBox.size(), 1u);
        EXPECT_NE(countsAtTheBox[0].find("seconds so far."), std::string::npos) << countsAtTheBox[0];
        EXPECT_FALSE(openAtTheBox);
        waits.shown.clear();
        waits.lastCounts.clear();
    }

    window::ProgressWindows windows;
    std::optional<core::ScopedProgressReports> windowsInstalled;
    WaitWindowsSeen waits;
    sqlite3* other = nullptr;
    std::vector<std::string> seenAtTheBox, countsAtTheBox;
    bool openAtTheBox = true;
};

}  // namespace

TEST_F(LockAtOpening, TheWaitIsShownBeforeTheBoxWhenASiteIsChosenAndAtStartUp) {
    startWithFirstSite("Shop");
    std::string blog = "Blog";
    ASSERT_TRUE(STTA_SiteCreate(blog, false, true, true, true, true, true));
    waits.shown.clear();
    waits.lastCounts.clear();

    {
        SCOPED_TRACE("a site chosen from the site list");
        hold(home / "Shop/data/site1.db");
        boxes.expect(heldBox("&OK"));
        EXPECT_FALSE(STTA_SiteSelect("Shop", false));
        ASSERT_EQ(boxes.pending(), 0u);
        expectTheWaitShownBefore();
        EXPECT_EQ(STTA_SiteParmGet(), "Blog");
    }
    {
        SCOPED_TRACE("the current site at start-up, before any main window");
        STTA_SiteDBClose();
        hold(home / "Blog/data/site1.db");
        restartGlobals();
        boxes.expect(heldBox("&Try Again"));
        start();
        ASSERT_EQ(boxes.pending(), 0u);
        expectTheWaitShownBefore();
        EXPECT_TRUE(gDB.isOpen());
        EXPECT_EQ(caption, "Dravolin - Current Site DB: Blog");
    }
}
