/*
 * Tests of the new-site command driven through scripted boxes. Each test starts from a home whose
 * only site is "Shop" and queues the answers the dialog's boxes will get. It then runs
 * shell::newSiteCommand and checks the boxes shown, the site list and the site left current.
 * Answers are used in the order queued, so a pending count of zero shows every expected box came.
 */
#include "shell/forms/new_site_dialog.h"
#include "shell/log_import_hooks.h"
#include "tests/shell/shell_home.h"

namespace {

class NewSiteDialog : public ShellHome {
protected:
    void SetUp() override {
        ShellHome::SetUp();
        startWithFirstSite("Shop");
    }
    // The site names kept as one "|"-joined value, "Shop|Blog" once Blog is made.
    std::string list() { return ini("Main", "DBNameLst", gIniSiteDbs); }
};

TEST_F(NewSiteDialog, RefusesTakenNamesAndUsesTheRememberedOptions) {
    // Cancel, and Esc, make no site.
    boxes.press("Enter a name for the new site database", "&Cancel")
        .expect({.expectMessage = "Enter a name for the new site database",
                 .act = [](const core::DlgView&, core::DlgDriver& d) { d.key(27, 0); }});
    shell::newSiteCommand();
    shell::newSiteCommand();
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(list(), "Shop");

    // Remembered options set before the dialog runs, so the new site's settings show they were
    // used: the test expects LastKeepVal "True" and Skip404 "False".
    INI_Put("NewDB", "LastKeepVal", "1", gIniScreens);
    INI_Put("NewDB", "Last404", "0", gIniScreens);
    int addOffers = 0;
    // " SHOP" is refused as Shop's name and ".blog" for its leading dot before "Blog" is accepted.
    boxes.expect(answer("Enter a name for the new site database", " SHOP", "&OK"))
        .expect(answer("Enter a name for the new site database", ".blog", "&OK"))
        .expect(answer("Enter a name for the new site database", "Blog", "&OK"))
        .press("Site DB >>Blog<< created.", "&Yes");
    {
        const shell::ScopedLogImportHooks offered({.addLogData = [&] { ++addOffers; }});
        shell::newSiteCommand();
    }
    EXPECT_EQ(gCurrMnu, "FD");
    EXPECT_EQ(addOffers, 1);  // Yes goes straight on to adding data
    const auto& shown = boxes.shown();
    // The refusals show in the prompts that asked again, counted back from the created box at the
    // end.
    EXPECT_NE(shown[shown.size() - 3].message.find("Name already exists."), std::string::npos);
    EXPECT_NE(shown[shown.size() - 2].message.find("cannot begin with \".\""), std::string::npos);
    EXPECT_NE(shown[shown.size() - 2].caption.find("- Enter Database Name."), std::string::npos);
    EXPECT_EQ(list(), "Shop|Blog");
    EXPECT_EQ(ini("Main", "LastKeepVal", gIniDbDef), "True");
    EXPECT_EQ(ini("Main", "Skip404", gIniDbDef), "False");
    EXPECT_EQ(ini("NewDB", "CurrDB", gIniScreens), "Shop");
}

// A name the file system cannot hold as a folder is refused before anything is made,
// and the dialog asks again.
TEST_F(NewSiteDialog, ANameTooLongForItsFolderIsAskedForAgainAndNothingIsMade) {
    const std::string tooLong(300, 'b');
    boxes.expect(answer("Enter a name for the new site database", tooLong, "&OK"))
        .press("Enter a name for the new site database", "&Cancel");
    shell::newSiteCommand();
    EXPECT_EQ(boxes.pending(), 0u);
    const core::DlgView& again = boxes.shown().back();
    EXPECT_NE(again.message.find("The name is too long for the site's folder"), std::string::npos);
    EXPECT_EQ(list(), "Shop");
    // The refused name leaves no entry of its own in the site list's file.
    EXPECT_EQ(ini(tooLong, "Parm", gIniSiteDbs), "");
    EXPECT_EQ(STTA_SiteParmGet(), "Shop");
    EXPECT_TRUE(gDB.isOpen());
}

}  // namespace
