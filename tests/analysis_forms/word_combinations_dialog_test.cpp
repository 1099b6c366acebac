/*
 * Tests the word-combination counts offered on the results window's grid menu. The fixture
 * analyses the hand-made site for one report kind, writes its All report into a table and opens a
 * results window on that table. It then opens the grid's right-click menu and closes it again.
 * Each test queues the boxes it expects before triggering the menu item.
 */
#include "analysis/forms/word_combinations_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "analysis/forms/results_window.h"
#include "widgets/grid/flex_grid.h"
#include "tests/analysis/hand_made_site.h"

namespace {

class WordFrequencies : public testsupport::HandMadeSite {
protected:
    // The All report of the site's kind; the results window's grid menu opened on it.
    std::unique_ptr<SrchTmLstFrm> window(long kind) {
        gResults = analyse(kind);
        const IfrmPtr form = forms.STTA_IfrmShow();
        ReportTable table;
        STTA_ReportGridSetup(gResults.Targets, table, gResults.Analyzed_Field, gResults.AnalOpts);
        STTA_AllRowsWrite(gResults, table);
        auto w = std::make_unique<SrchTmLstFrm>(std::move(table), form, "All");
        // A right-button release on the grid shows its popup menu; closing it at once leaves the
        // menu's actions ready to trigger directly.
        emit w->fSearchTerms()->mouseUp(Qt::RightButton, {}, 0, 0);
        w->fPUMnu()->close();
        return w;
    }
    void TearDown() override {
        // Cleared so that no later test starts with this test's results key.
        gResultsIfrmKey.clear();
        HandMadeSite::TearDown();
    }
    void expectList(const std::string& message, const std::vector<std::string>& lines, const std::string& button) {
        // Queues one box: it must hold a single control listing exactly `lines`, then `button` is
        // pressed.
        responder.expect({.expectMessage = message,
                          .press = button,
                          .act = [lines](const core::DlgView& v, core::DlgDriver&) {
                              ASSERT_EQ(v.ctls.size(), 1u);
                              EXPECT_EQ(v.ctls[0].items, lines);
                          }});
    }
    DataForms forms;
};

TEST_F(WordFrequencies, ASearchTermReportTotalsItsUsersPerWordCombination) {
    setMain("ThresholdST", "1");
    const auto w = window(kRkSearchTerm);
    QAction* item = w->findChild<QAction*>("fMnu_W");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isVisible());
    // Terms: red shoes (4 users), blue shoes (1); the visit from no engine has no words.
    expectList("Total users for each 1 word combination in Search term", {"shoes - 5", "red - 4", "blue - 1"},
               "&2 Words");
    // The presses chain the boxes: "2 Words" brings the pair counts, "1 Word" brings the single
    // words back, and OK ends.
    expectList("Total users for each 2 word combination in Search term", {"red shoes - 4", "blue shoes - 1"},
               "&1 Word");
    expectList("Total users for each 1 word combination", {"shoes - 5", "red - 4", "blue - 1"}, "&OK");
    item->trigger();
    // Zero pending means all three boxes came, in order.
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(WordFrequencies, OnlySearchTermReportsOfferThem) {
    const auto w = window(kRkStartPage);
    EXPECT_FALSE(w->findChild<QAction*>("fMnu_W")->isVisible());
}

}  // namespace
