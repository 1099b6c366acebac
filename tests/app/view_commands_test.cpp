// The View menu with no report open: every command of it needs the results window in
// front, so none is offered, and none answers with a box.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/analysis_commands.h"
#include "shell/forms/main_window.h"
#include "tests/shell/shell_home.h"

namespace {

class ViewCommands : public ShellHome {
protected:
    void SetUp() override {
        ShellHome::SetUp();
        startWithFirstSite("Shop");
        analysis = std::make_unique<AnalysisCommands>(frame);
    }
    void TearDown() override {
        analysis.reset();
        ShellHome::TearDown();
    }
    Mainfrm frame;
    std::unique_ptr<AnalysisCommands> analysis;
};

}  // namespace

TEST_F(ViewCommands, NoneIsOfferedWithoutAReport) {
    QMenu* view = frame.findChild<QMenu*>("fMnu_V");
    ASSERT_NE(view, nullptr);
    emit view->aboutToShow();
    for (const char* code : {"VF", "VV", "VY", "VX", "VP", "VE", "VS"})
        EXPECT_FALSE(frame.menuItem(code)->isEnabled()) << code;
}
