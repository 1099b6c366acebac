/*
 * Tests the site-area dialog over the hand-made site database: creating or choosing an area,
 * storing its pages in Siteareas.ini and the choice in the main settings, and limiting a later
 * analysis to the visits of those pages. The fixture points gIniSiteareas into the site's home and
 * adds listAnswer, which queues an answer for the 'Area of Site' window. Each test queues its
 * answers in the order the dialog asks and checks afterwards that none is left pending.
 */
#include "analysis/forms/site_area_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/program_paths.h"
#include "tests/analysis/hand_made_site.h"

namespace {

using Texts = std::vector<std::string>;

// Returns the n-th list box, counting from zero, and throws when the view has fewer list boxes.
const core::CtlView& listBox(const core::DlgView& v, int n) {
    for (const core::CtlView& c : v.ctls)
        if (c.type == "ListBox" && n-- == 0) return c;
    throw std::logic_error("no list box");
}

// The hand-made site with its own Siteareas.ini.
class SiteAreas : public testsupport::HandMadeSite {
protected:
    void SetUp() override {
        // The base SetUp runs first so that site.home exists before the path is built from it.
        // TearDown clears the path before the base tears the site down.
        HandMadeSite::SetUp();
        gIniSiteareas = site.home / "Siteareas.ini";
    }
    void TearDown() override {
        gIniSiteareas.clear();
        HandMadeSite::TearDown();
    }
    void listAnswer(const std::string& button) {
        responder.expect({.expectCaption = "Area of Site", .press = button});
    }
};

TEST_F(SiteAreas, AChosenAreaLimitsTheAnalysisToTheVisitsOfItsPages) {
    // A page no visit saw, and a visit whose pages are kept in table visitpages.
    site.db.execute("INSERT INTO page (PageID, Filename) VALUES (6, 'about.html')");
    // The further pages of visit 7 are given as '||' here, and its real pages are inserted into
    // visitpages just below.
    site.db.execute(
        "INSERT INTO visit (VisitID, StartPageID, StartTimeStamp, EndTimeStamp, CDSClickFurtherPageIDs, "
        "CDSBytesClickFurtherPageIDs, StzdSearchTerm, SearchEngine, NONSERefr) "
        "VALUES (7, 4, 20260303100000, 20260303100500, '||', '', '', '', '')");
    site.db.execute("INSERT INTO visitpages (visitID, CDSClickFurtherPageIDs, CDSBytesClickFurtherPageIDs) "
                    "VALUES (7, '2|4|2', '1|1|1')");
    listAnswer("&New ");
    responder.expect({.expectMessage = "Enter name for new Area of Site", .sets = {{"#1", "Shop"}}, .press = "&OK"});
    responder.expect({.expectMessage = "Selected Group: Shop", .act = [](const core::DlgView& v, core::DlgDriver& d) {
                          // The site's pages with the visits that saw each, the busiest
                          // first (ties in the order of the page table), as the term
                          // groups offer terms; the missing-page stand-in is no page.
                          const Texts pages = listBox(v, 0).items;
                          EXPECT_EQ(pages, (Texts{"products/shoes.html - 5", "contact.html - 4", "index.html - 3",
                                                  "img/logo.gif - 1", "about.html - 0"}));
                          // Item 0 is the busiest page, products/shoes.html, which becomes the
                          // only page of Shop.
                          d.choose(listBox(v, 0).entry, {0});
                          d.press("&Add -->");
                      }});
    responder.expect({.expectMessage = "Selected Group: Shop", .press = "&OK"});
    // Choosing item 0, Shop, and pressing OK makes it the area the analysis is limited to, and the
    // dialog then returns 2.
    responder.expect({.expectCaption = "Area of Site",
                      .sets = {{"#1", "0"}},
                      .press = "&OK",
                      .act = [](const core::DlgView& v, core::DlgDriver&) {
                          EXPECT_EQ(listBox(v, 0).items, Texts{"Shop"});
                      }});
    EXPECT_EQ(STTA_SiteAreaSelect(site.db), 2);
    EXPECT_EQ(responder.pending(), 0u);
    // The choice and its flag go to the main settings through "::*", while the area's pages go to
    // Siteareas.ini under the area's name.
    EXPECT_EQ(INI_Get("Main", "ShowOnlySelSiteAreaParm", "::*", 3), "Shop");
    EXPECT_TRUE(INI_GetFlag("Main", "ShowOnlySelSiteArea", "::*", 3));
    EXPECT_EQ(INI_Get("SiteAreas", "Shop", gIniSiteareas, 3), "products/shoes.html");

    // Visits 1, 4, 6 and 7 went to products/shoes.html after their start page.
    const STTA_Results r = analyse(kRkStartPage);
    EXPECT_EQ(r.SiteArea, "Shop");
    EXPECT_EQ(cnt(r, "index.html"), 2);
    EXPECT_EQ(cnt(r, "products/shoes.html"), 1);
    EXPECT_EQ(cnt(r, "contact.html"), 1);
}

// Add selects the item above the one taken, so a stand-in offered as a page would be
// one more Add away from the stored area.
TEST_F(SiteAreas, AddingTheItemAboveAfterAnAddStoresOnlyPages) {
    listAnswer("&New ");
    responder.expect({.expectMessage = "Enter name for new Area of Site", .sets = {{"#1", "Shop"}}, .press = "&OK"});
    responder.expect({.expectMessage = "Selected Group: Shop", .act = [](const core::DlgView& v, core::DlgDriver& d) {
                          // Item 2 is index.html. The second Add, pressed without a new choice,
                          // takes the item above it.
                          d.choose(listBox(v, 0).entry, {2});
                          d.press("&Add -->");
                      }});
    responder.expect({.expectMessage = "Selected Group: Shop", .press = "&Add -->"});
    responder.expect({.expectMessage = "Selected Group: Shop", .press = "&OK"});
    listAnswer("&Cancel");
    STTA_SiteAreaSelect(site.db);
    EXPECT_EQ(responder.pending(), 0u);
    // The area holds both pages in list order, joined by '|'.
    EXPECT_EQ(INI_Get("SiteAreas", "Shop", gIniSiteareas, 3), "contact.html|index.html");
}

TEST_F(SiteAreas, LeavingTheListOfALimitedAnalysisAsksUntilNoEndsTheLimit) {
    // The test starts with the analysis limited to Shop and the area defined in the file.
    setMain("ShowOnlySelSiteArea", "True");
    setMain("ShowOnlySelSiteAreaParm", "Shop");
    testsupport::writeFile(gIniSiteareas, "[SiteAreas]\nSiteareas=Shop\nShop=products/shoes.html\n");
    const std::string question = "You must select a site area to analyse only visitors to that site area.";
    // Cancel in the list while the limit is on asks the question. Yes shows the list again, and No
    // ends the limit and leaves the dialog.
    listAnswer("&Cancel");
    responder.press(question, "&Yes");
    listAnswer("&Cancel");
    responder.press(question, "&No");
    EXPECT_EQ(STTA_SiteAreaSelect(site.db), 1);
    EXPECT_EQ(responder.pending(), 0u);
    // After No, the flag is cleared and the analysis below runs without the area limit.
    EXPECT_FALSE(INI_GetFlag("Main", "ShowOnlySelSiteArea", "::*", 3));
    EXPECT_EQ(cnt(analyse(kRkStartPage), "contact.html"), 1);
}

}  // namespace
