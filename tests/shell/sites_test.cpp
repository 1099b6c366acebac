#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sqlite3.h>

#include "shell/database_utilities.h"
#include "shell/log_import_hooks.h"
#include "shell/table_upgrade.h"
#include "platform/profile/profile.h"
#include "tests/shell/lines_kept_upgrade.h"
#include "tests/shell/shell_home.h"
#include "tests/support/child_process.h"

namespace {

class Sites : public ShellHome {
protected:
    // What this process has read from files so far, cached or not.
    static long long bytesRead() {
        std::ifstream io("/proc/self/io");
        std::string key;
        long long n = 0;
        while (io >> key >> n)
            if (key == "rchar:") return n;
        return -1;
    }
    void SetUp() override {
        ShellHome::SetUp();
        startWithFirstSite("Shop");
    }
    // A site made as the new-site command makes it, without its dialog.
    std::string create(const std::string& name, bool keep = false) {
        std::string listed = shell::freeSiteName(name);
        STTA_SiteCreate(listed, keep, true, true, true, true, true);
        return listed;
    }
    std::string list() { return ini("Main", "DBNameLst", gIniSiteDbs); }
    // As the program registers the log import's part of an upgrade.
    const testsupport::LinesKeptUpgrade upgradeLines_;
    const shell::ScopedLogImportHooks upgrading_{{.siteUpgrade = &upgradeLines_}};
};

}  // namespace

TEST_F(Sites, ANewSiteGetsACleanUniqueFolderAndInheritsTheCurrentSitesFiles) {
    INI_Put("Groups", "STgrps", "shoes|boots", gIniSTgroups);  // the current site's groups
    std::filesystem::create_directories(home / "abc");          // a folder of that name is taken
    create("a/b:c", true);

    const std::string folder = home / "abc.1/";
    EXPECT_EQ(ini("a/b:c", "Parm", gIniSiteDbs), "abc.1/");
    EXPECT_EQ(ini("Main", "Parm", folder + "param/dbdef.ini"), "a/b:c");
    EXPECT_EQ(ini("Main", "LastKeepVal", folder + "param/dbdef.ini"), "True");
    EXPECT_EQ(testsupport::readFile(folder + "param/def/logline.def"),
              testsupport::readFile(home / "param/def/logline_keep.def"));
    EXPECT_EQ(ini("Groups", "STgrps", folder + "param/STgroups.ini"), "shoes|boots");
    EXPECT_EQ(ini("Main", "ShowOnlySelSiteArea", folder + "param/LastVals.ini"), "False");
    EXPECT_TRUE(exists(folder + "param/def/visit.def"));
    // The new site is current, with every per-site path following it.
    EXPECT_EQ(STTA_SiteParmGet(), "a/b:c");
    EXPECT_EQ(gIniSTgroups, folder + "param/STgroups.ini");
    EXPECT_EQ(ini("Main", "Main Data Dir", home / "Dir.ini"), "abc.1/");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: a/b:c");
}

// A site whose tables cannot be built is not made: nothing of it is kept, and the site
// that was current stays open.
TEST_F(Sites, ANewSiteThatCannotBeBuiltLeavesTheCurrentSiteOpenAndTheListAsItWas) {
    std::filesystem::remove(home / "param/def/logline_nokeep.def");
    boxes.press("Do you want to continue with other table loads?", "&No")
        .press("YOU SELECTED: Stop Table Loads", "OK")
        .press("Site DB >>Blog<< not created.", "&OK");
    std::string name = "Blog";
    EXPECT_FALSE(STTA_SiteCreate(name, false, true, true, true, true, true));
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(list(), "Shop");
    EXPECT_EQ(ini("Blog", "Parm", gIniSiteDbs), "");
    EXPECT_FALSE(exists(home / "Blog"));
    EXPECT_EQ(STTA_SiteParmGet(), "Shop");
    EXPECT_EQ(gMainDataDir, home / "Shop");
    EXPECT_TRUE(gDB.isOpen());
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
}

TEST_F(Sites, ANewSiteStartsOnItsOwnDataRangeLogFilesAndFilterCopyButKeepsTheOtherLastValues) {
    const std::string shop = gIniLastVals;
    INI_Put("Main", "AnalStartEnd", "2015-01-01|2015-02-01", shop);
    INI_Put("Main", "PAFNlog", "/var/log/shop.log|Combined (Apache, NGINX)", shop);
    INI_Put("Main", "Log Files", "/var/log/shop.log|/var/log/old.log", shop);
    INI_Put("Main", "CntTopVals", "25", shop);
    INI_Put("Main", "LastBotPiniAdd", home / "Shop/param/AddCpy_fltrbots.ini", shop);
    create("Blog");

    const std::string blog = home / "Blog/param/LastVals.ini";
    EXPECT_EQ(gIniLastVals, blog);
    EXPECT_EQ(ini("Main", "AnalStartEnd", blog), "");
    EXPECT_EQ(ini("Main", "PAFNlog", blog), "");
    EXPECT_EQ(ini("Main", "Log Files", blog), "");
    // The copy of the robot filters lives in the first site's folder.
    EXPECT_EQ(ini("Main", "LastBotPiniAdd", blog), "");
    EXPECT_EQ(ini("Main", "CntTopVals", blog), "25");
    // The first site keeps its own.
    EXPECT_EQ(ini("Main", "AnalStartEnd", shop), "2015-01-01|2015-02-01");
    EXPECT_EQ(ini("Main", "PAFNlog", shop), "/var/log/shop.log|Combined (Apache, NGINX)");
}

TEST_F(Sites, SwitchingToASiteWhoseFolderIsGoneChangesNothing) {
    create("Blog");
    INI_Put("Gone", "Parm", home / "Gone/", gIniSiteDbs);
    boxes.press("Database NOT changed.", "&OK");
    EXPECT_FALSE(STTA_SiteSelect("Gone", false));
    EXPECT_EQ(STTA_SiteParmGet(), "Blog");
    EXPECT_TRUE(gDB.isOpen());

    // A switch offers the new site's analysis only when asked to.
    std::vector<std::string> offers;
    shell::setAnalysisOffer([&](const std::string& reason) { offers.push_back(reason); });
    EXPECT_TRUE(STTA_SiteSelect("Blog", true));
    EXPECT_TRUE(STTA_SiteSelect("Shop", false));
    shell::setAnalysisOffer({});
    EXPECT_EQ(offers, std::vector<std::string>{"site database Blog"});
    EXPECT_EQ(STTA_SiteParmGet(), "Shop");
    EXPECT_EQ(gMainDataDir, home / "Shop");
    // The log import's checks reach the open site through the hooks, and only while open.
    EXPECT_EQ(core::shellHooks().siteDatabase(), &gDB);
    STTA_SiteDBClose();
    EXPECT_EQ(core::shellHooks().siteDatabase(), nullptr);
}

// A site whose database header is damaged, chosen from the site list: one box names the
// file and the fault, and the site that was open stays open and current everywhere.
TEST_F(Sites, ASiteWhoseDatabaseCannotBeOpenedLeavesTheOpenSiteCurrent) {
    create("Blog");
    const std::string blog = gDB.path();
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    const std::string shopDb = gDB.path();
    const dao::Opening shopOpening = gDB.opening();
    const std::string dirBefore = ini("Main", "Main Data Dir", home / "Dir.ini");
    std::string bytes = testsupport::readFile(blog);
    bytes.replace(0, 32, std::string(32, '\xA5'));
    testsupport::writeFile(blog, bytes);

    boxes.expect(answer("Current Site DB is: Shop", "1", "&OK"))
        .press("The database of site Blog cannot be opened:", "&OK")
        .expect(answer("Current Site DB is: Shop", "", "&Cancel"));
    shell::siteListCommand();
    ASSERT_EQ(boxes.pending(), 0u);
    const std::string told = boxes.shown()[boxes.shown().size() - 2].message;
    EXPECT_EQ(told.rfind("The database of site Blog cannot be opened:", 0), 0u) << told;  // what happened first
    EXPECT_NE(told.find("file is not a database (" + blog + ")"), std::string::npos) << told;
    EXPECT_NE(told.find("Site Blog is not opened: Shop stays open as the current site."), std::string::npos) << told;
    EXPECT_EQ(told.find("SELECT"), std::string::npos) << told;

    EXPECT_EQ(STTA_SiteParmGet(), "Shop");
    EXPECT_EQ(ini("Main", "Main Data Dir", home / "Dir.ini"), dirBefore);
    EXPECT_EQ(gMainDataDir, home / "Shop");
    EXPECT_EQ(gIniDbDef, home / "Shop/param/dbdef.ini");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
    EXPECT_EQ(gDB.path(), shopDb);
    EXPECT_TRUE(gDB.opening() == shopOpening);
    shell::testSiteDBRead();
    EXPECT_EQ(testsupport::readFile(blog), bytes);
}

// A site whose database another program holds (a database browser, a backup) is sound:
// choosing it says so, and offers nothing that would replace it.
TEST_F(Sites, ASiteHeldByAnotherProgramIsToldAsInUseNotAsDamaged) {
    create("Blog");
    const std::string blog = gDB.path();
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(blog.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    boxes.press("The site database " + blog + " is in use by another program", "&OK");
    EXPECT_FALSE(STTA_SiteSelect("Blog", false));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(boxes.pending(), 0u);
    const std::string told = boxes.shown().back().message;
    EXPECT_EQ(told.rfind("The site database " + blog, 0), 0u) << told;  // what happened comes first
    EXPECT_NE(told.find(blog), std::string::npos) << told;
    EXPECT_NE(told.find("Site Blog is not opened: Shop stays open as the current site."), std::string::npos) << told;
    for (const char* word : {"Put back a copy", "remove the site"}) EXPECT_EQ(told.find(word), std::string::npos) << told;
    EXPECT_EQ(STTA_SiteParmGet(), "Shop");
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));  // once let go of, it opens
}

// The current site chosen again while another program holds its database: the box says
// that it stays open as it was, and so it does.
TEST_F(Sites, TheCurrentSiteChosenWhileHeldStaysOpenAsItWas) {
    const std::string shop = gDB.path();
    const dao::Opening opening = gDB.opening();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(shop.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    boxes.press("The site database " + shop + " is in use by another program", "&OK");
    const bool opened = STTA_SiteSelect("Shop", false);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.pending(), 0u);
    const std::string told = boxes.shown().back().message;
    EXPECT_NE(told.find("Site Shop is not opened again: it stays open as it was, the current site."),
              std::string::npos) << told;
    EXPECT_EQ(told.find("stays the current site"), std::string::npos) << told;
    EXPECT_EQ(STTA_SiteParmGet(), "Shop");
    EXPECT_TRUE(gDB.isOpen());
    EXPECT_TRUE(gDB.opening() == opening);
}

// A button of the site list pressed with no site chosen asks for one, and the list comes
// back: nothing is checked, opened or removed.
TEST_F(Sites, ASiteListButtonPressedWithNoSiteChosenAsksForOne) {
    create("Blog");
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    for (const char* button : {"&OK", "R&emove ", "Show Op&tions for Site DB"}) {
        SCOPED_TRACE(button);
        boxes.expect({.expectMessage = "Current Site DB is: Shop",
                      .act = [button](const core::DlgView&, core::DlgDriver& d) {
                          d.choose(1, {});
                          d.press(button);
                      }})
            .press("No site is chosen in the list. Choose a site first, then press the button again.", "&OK")
            .expect(answer("Current Site DB is: Shop", "", "&Cancel"));
        shell::siteListCommand();
        ASSERT_EQ(boxes.pending(), 0u);
        EXPECT_EQ(STTA_SiteParmGet(), "Shop");
        EXPECT_EQ(list(), "Shop|Blog");
    }
}

// Another program's short hold on a site's database (a backup, a look with a database
// browser) is waited for at the opening, as at an addition: the site opens without a box.
TEST_F(Sites, AShortHoldOfAnotherProgramIsWaitedForAtTheOpening) {
    create("Blog");
    const std::string blog = gDB.path();
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(blog.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::jthread lettingGo([&] {  // joined however the test ends
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const size_t before = boxes.shown().size();
    const bool opened = STTA_SiteSelect("Blog", false);
    lettingGo.join();
    sqlite3_close(other);
    EXPECT_TRUE(opened);
    EXPECT_EQ(boxes.shown().size(), before);
    EXPECT_EQ(STTA_SiteParmGet(), "Blog");
}

// A site this version made, held by another program at the opening's look at its number
// or as an addition starts: the plain box says it is held, what is kept and what to do,
// never that an earlier version made it.
TEST_F(Sites, AHeldSiteOfThisVersionIsToldAsHeldNotAsMadeByAnEarlierVersion) {
    create("Blog");
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "adding" : "opening");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(gDB.path().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        boxes.press("is in use by another program", "&OK");
        EXPECT_FALSE(TBL_SiteUpToDate(gDB, adding));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        ASSERT_EQ(boxes.pending(), 0u);
        const core::DlgView& box = boxes.shown().back();
        EXPECT_EQ(box.caption.find("earlier version"), std::string::npos) << box.caption;
        EXPECT_EQ(box.message.find("earlier version"), std::string::npos) << box.message;
        for (const char* part : {"Stored: ", "Not yet done: ", "What to do: "})
            EXPECT_NE(box.message.find(part), std::string::npos) << part << box.message;
    }
    EXPECT_TRUE(TBL_SiteUpToDate(gDB, true));  // once let go of
}

// A site made by an earlier version that another program reads as it is opened cannot
// be brought up to date: the opening and the addition say so and change nothing, and
// the next opening brings it up to date.
TEST_F(Sites, AnUpgradeAnotherProgramRefusesIsToldAndDoneAtTheNextOpening) {
    create("Blog");
    const std::string blog = gDB.path();
    EXPECT_FALSE(TBL_SiteUpgradeDue(gDB));  // made now: nothing to bring up to date
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(blog.c_str(), &other), SQLITE_OK);
    // The number of the last step the site had, as another program reads it.
    auto version = [&] {
        long long n = -1;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "PRAGMA user_version", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    };
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT COUNT(*) FROM logline", nullptr, nullptr, nullptr), SQLITE_OK);

    boxes.press("Site DB Blog was made by an earlier version", "&OK");
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    boxes.press("Site DB Blog was made by an earlier version", "&OK");
    EXPECT_FALSE(TBL_SiteUpToDate(gDB, true));
    ASSERT_EQ(boxes.pending(), 0u);
    const std::string told = boxes.shown().back().message;
    for (const std::string& word : {blog, std::string("Nothing is added"), std::string("close the program")})
        EXPECT_NE(told.find(word), std::string::npos) << told;
    EXPECT_EQ(version(), 0);
    EXPECT_TRUE(TBL_SiteUpgradeDue(gDB));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    EXPECT_FALSE(TBL_SiteUpgradeDue(gDB));
    long long done = -1;
    gDB.forEachRow("PRAGMA user_version", {}, [&](const dao::Statement& s) { done = s.columnInt(0); });
    EXPECT_EQ(done, TBL_SiteVersionLatest());
}

// The quick check reads the whole file at opening. A file the program wrote, compacted
// and closed cleanly is not read again; one whose bytes another program changed while
// the program was closed is, even with its time set back: the box names the file, and
// the opening knows it damaged, so that no addition takes it, and so does every later one.
TEST_F(Sites, OnlyADatabaseChangedWhileTheProgramWasClosedIsReadWholeAtOpening) {
    create("Blog");
    const std::string blog = gDB.path();
    gDB.execute("CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < 2000) SELECT zeroblob(4000) AS x FROM n");
    ASSERT_TRUE(TBL_CompactDB("Site1", gIniDbDef, gDB));
    const auto whole = static_cast<long long>(std::filesystem::file_size(blog));
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    struct stat before {};
    ASSERT_EQ(::stat(blog.c_str(), &before), 0);
    const long long readBefore = bytesRead();
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    EXPECT_LT(bytesRead() - readBefore, whole / 8) << "an opening of the file as the program left it";
    EXPECT_EQ(gDB.damage(), "");

    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    {
        std::fstream file(blog, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(2 * 4096);  // the head of the third page
        const std::string junk(200, '\xA5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const timespec unchanged[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, blog.c_str(), unchanged, 0), 0);
    boxes.press("The database of site Blog is damaged", "&OK");
    const size_t boxesBefore = boxes.shown().size();
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    ASSERT_EQ(boxes.shown().size(), boxesBefore + 1);
    EXPECT_NE(boxes.shown().back().message.find("Database: " + blog), std::string::npos);
    EXPECT_NE(gDB.damage(), "");
    // Closed by the program, it is still the damaged file: told again.
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    boxes.press("The database of site Blog is damaged", "&OK");
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    EXPECT_EQ(boxes.shown().size(), boxesBefore + 2);
}

// The note that a site closed sound cannot be saved (a full disk, a settings file that
// cannot be written): the box says in plain words what was not saved, that the site
// loses nothing, and what to do; never a return code.
TEST_F(Sites, ANoteTheCloseCannotSaveIsToldInPlainWords) {
    create("Blog");
    ASSERT_TRUE(TBL_CompactDB("Site1", gIniDbDef, gDB));
    const std::string lastVals = gIniLastVals;
    std::filesystem::permissions(lastVals, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    boxes.press("could not be saved in " + lastVals, "&OK");
    EXPECT_TRUE(STTA_SiteSelect("Shop", false));
    std::filesystem::permissions(lastVals, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    ASSERT_FALSE(boxes.shown().empty());
    const std::string& told = boxes.shown().back().message;
    EXPECT_NE(told.find("Nothing of the site is lost"), std::string::npos) << told;
    EXPECT_EQ(told.find("Return code"), std::string::npos) << told;
}

// A file another program changes or replaces while the site is open is not the file the
// program last wrote, even when the program writes after it: the clean close that
// follows leaves no stamp of it, and the next opening reads it whole and tells the damage.
TEST_F(Sites, ADatabaseChangedWhileTheSiteIsOpenIsReadWholeAtTheNextOpening) {
    const auto damage = [](const std::string& path) {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(2 * 4096);  // the head of the third page
        const std::string junk(200, '\xA5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    };
    const struct {
        const char* site;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"Blog", damage},
        {"News",
         [&](const std::string& path) {
             std::filesystem::copy_file(path, path + ".copy");
             damage(path + ".copy");
             std::filesystem::rename(path + ".copy", path);
         }},
        // The program writes after the other program: its own write is no proof of the file.
        {"Post",
         [&](const std::string& path) {
             damage(path);
             gDB.execute("PRAGMA user_version = 7");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        create(c.site);
        gDB.execute("CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                    "WHERE i < 20) SELECT zeroblob(4000) AS x FROM n");
        const std::string path = gDB.path();
        // Unchanged, the clean close keeps the stamp and the opening reads nothing whole.
        ASSERT_TRUE(STTA_SiteSelect("Shop", false));
        ASSERT_TRUE(STTA_SiteSelect(c.site, false));
        EXPECT_EQ(boxes.pending(), 0u);
        c.change(path);
        ASSERT_TRUE(STTA_SiteSelect("Shop", false));  // a clean close
        const size_t before = boxes.shown().size();
        boxes.press("The database of site " + std::string(c.site) + " is damaged", "&OK");
        EXPECT_TRUE(STTA_SiteSelect(c.site, false));
        EXPECT_EQ(boxes.pending(), 0u);
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_NE(gDB.damage(), "");
    }
}

// Another site's sound database moved over a site's file is not opened as that site:
// the box names the site it was made for, and the site that was open stays current. A
// copy of the site's own file put back from a backup opens.
TEST_F(Sites, AnotherSitesDatabaseMovedOverTheFileIsNotOpenedAsThisSite) {
    create("Blog");
    const std::string blog = gDB.path();
    create("News");
    const std::string news = gDB.path();
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    std::filesystem::copy_file(blog, blog + ".backup");
    std::filesystem::rename(news, blog);

    boxes.press("which was made as site \"News\"", "&No").press("Site \"Blog\" is not opened", "&OK");
    EXPECT_FALSE(STTA_SiteSelect("Blog", false));
    EXPECT_EQ(boxes.pending(), 0u);
    const std::string told = boxes.shown().back().message;
    for (const char* part :
         {"holds (made as site \"News\")", "Nothing was changed.", "put back the site's own database file"})
        EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
    EXPECT_EQ(STTA_SiteParmGet(), "Shop");

    std::filesystem::rename(blog + ".backup", blog);
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    EXPECT_EQ(STTA_SiteParmGet(), "Blog");
}

// A site's identity edited by hand in its dbdef.ini: the opening says that the
// identities differ and offers to take the database's. No leaves the site closed; Yes
// opens it and keeps the database's identity, so that the next opening asks nothing.
TEST_F(Sites, AnEditedIdentityIsToldAsDifferentAndTheDatabasesCanBeTaken) {
    create("Blog");
    const std::string dbdef = gIniDbDef;
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    const std::string held = ini("Main", "SiteIdentity", dbdef);
    INI_Put("Main", "SiteIdentity", "0123456789abcdef0123456789abcdef", dbdef);

    boxes.press("differs from the one its database", "&No").press("Site \"Blog\" is not opened", "&OK");
    EXPECT_FALSE(STTA_SiteSelect("Blog", false));
    EXPECT_EQ(STTA_SiteParmGet(), "Shop");
    // What is known, and what to do that keeps the site's data: never a cause the
    // question did not claim, nor advice to throw the site away.
    const std::string told = boxes.shown().back().message;
    const std::string opening = "Site \"Blog\" is not opened: the identity in its settings file " + dbdef + " differs";
    EXPECT_EQ(told.rfind(opening, 0), 0u) << told;
    for (const char* part : {"the question was answered No. Nothing was changed.", "Shop stays the current site.",
                             "select site Blog again and answer Yes to open this database as site \"Blog\"",
                             "put back the site's settings file"})
        EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
    for (const char* never : {"is the database of another site", "it was moved or copied over", "remove the site"})
        EXPECT_EQ(told.find(never), std::string::npos) << never << "\n" << told;
    EXPECT_EQ(ini("Main", "SiteIdentity", dbdef), "0123456789abcdef0123456789abcdef");
    boxes.press("differs from the one its database", "&Yes");
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    ASSERT_EQ(boxes.pending(), 0u);
    EXPECT_NE(boxes.shown().back().message.find("which was made as site \"Blog\""), std::string::npos)
        << boxes.shown().back().message;
    EXPECT_EQ(ini("Main", "SiteIdentity", dbdef), held);

    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    const size_t before = boxes.shown().size();
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    EXPECT_EQ(boxes.shown().size(), before);
}

// A site whose settings file cannot be read (empty, binary), chosen from the site
// list: one box names the file and what is wrong with it, before anything reads an
// entry of it; the site that was open stays current, and nothing of either changes.
TEST_F(Sites, ASiteWhoseSettingsFileCannotBeReadIsToldWhenChosenFromTheList) {
    create("Blog");
    const std::string dbdef = gIniDbDef;
    const std::string db = gDB.path();
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    const std::string stored = testsupport::readFile(db);
    for (const UnreadableSettings& c : kUnreadableSettings) {
        SCOPED_TRACE(c.why);
        testsupport::writeFile(dbdef, c.bytes);
        const size_t before = boxes.shown().size();
        boxes.expect(answer("Current Site DB is: Shop", "1", "&OK"))
            .press("Site Blog is not opened. The settings file of site Blog, " + dbdef + ", cannot be read: " + c.why,
                   "&OK")
            .expect(answer("Current Site DB is: Shop", "", "&Cancel"));
        shell::siteListCommand();
        ASSERT_EQ(boxes.pending(), 0u);
        ASSERT_EQ(boxes.shown().size(), before + 3);
        const std::string& told = boxes.shown()[before + 1].message;
        for (const char* part :
             {"Nothing was changed.", "Shop stays the current site.", "put back a copy of that file"})
            EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
        for (const char* never : {"remove the site", "Is a directory"})
            EXPECT_EQ(told.find(never), std::string::npos) << never << "\n" << told;
        EXPECT_EQ(STTA_SiteParmGet(), "Shop");
        EXPECT_TRUE(gDB.isOpen());
        EXPECT_EQ(testsupport::readFile(dbdef), c.bytes);
        EXPECT_EQ(testsupport::readFile(db), stored);
    }
}

// A site's LastVals.ini that holds binary data keeps nothing the program notes there:
// the opening says so, naming the file and what the site does without, in the words of
// the menus; a site made while it is current starts from the shipped settings.
TEST_F(Sites, ALastValsFileOfBinaryDataIsToldAtTheOpeningAndNeverSpreads) {
    create("Blog");
    const std::string lastVals = gIniLastVals;
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    testsupport::writeFile(lastVals, std::string("[Main]\0\x01\x02binary\n", 16));
    boxes.press("cannot be used: it holds binary data", "&OK");
    EXPECT_TRUE(STTA_SiteSelect("Blog", false));
    ASSERT_EQ(boxes.pending(), 0u);
    const std::string told = boxes.shown().back().message;
    for (const std::string& said : {lastVals, std::string("the page file types of Edit > Program Options"),
                                    std::string("the list of log files"), std::string("What to do: put back a copy")})
        EXPECT_NE(told.find(said), std::string::npos) << said << "\n" << told;

    create("News");  // no box: the new site's file is sound
    ASSERT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(gIniLastVals, home / "News/param/LastVals.ini");
    EXPECT_EQ(profile::iniFileProblem(gIniLastVals), "");
    EXPECT_EQ(ini("Main", "CDSCntAsPageForAvgPages", gIniLastVals),
              ini("Main", "CDSCntAsPageForAvgPages", home / "param/def/LastVals.ini"));
    EXPECT_NE(ini("Main", "CDSCntAsPageForAvgPages", gIniLastVals), "");
}

TEST_F(Sites, TheSiteListSwitchesRemovesAndShowsOptions) {
    create("Blog");
    create("News");  // current
    boxes.expect(answer("Current Site DB is: News", "2", "R&emove "))  // the current site: refused, and why
        .press("Site DB News is the current site and cannot be removed.", "&OK")
        .expect(answer("Current Site DB is: News", "1", "Show Op&tions for Site DB"))
        .press("Database Options for Site DB: Blog", "&OK")
        .expect(answer("Current Site DB is: News", "1", "R&emove "))
        .press("Press YES to move the folder: " + home / "Blog/", "&Yes")
        .expect(answer("Current Site DB is: News", "0", "&OK"));
    int finishOffers = 0;
    {
        const shell::ScopedLogImportHooks offers({.incompleteAddFinish = [&] { ++finishOffers; }});
        shell::siteListCommand();
    }
    EXPECT_EQ(finishOffers, 1);  // after the switch, not after Remove or the options
    // The question asks for what YES does: a move, not a deletion.
    const auto question = std::find_if(boxes.shown().begin(), boxes.shown().end(), [](const core::DlgView& v) {
        return v.message.find("Press YES to move the folder") != std::string::npos;
    });
    ASSERT_NE(question, boxes.shown().end());
    EXPECT_NE(question->message.find("Do you also want to move this site's folder"), std::string::npos);
    EXPECT_EQ(question->message.find("want to delete"), std::string::npos);

    EXPECT_EQ(list(), "Shop|News");
    EXPECT_EQ(STTA_SiteParmGet(), "Shop");
    EXPECT_FALSE(exists(home / "Blog"));
    EXPECT_EQ(boxes.shown()[3].message,
              "Site DB News is the current site and cannot be removed." + gCRCR +
                  "To remove it, select another site, press OK to make that one current, then open this list again "
                  "(File > Select site database), select News and press Remove.");
    const auto& options = boxes.shown()[5].message;  // after the first-site boxes, two lists and the refusal
    EXPECT_NE(options.find("Skip 404s [Skip Log Lines with HTTP status 4xx or 5xx]: YES"), std::string::npos);
    EXPECT_NE(options.find("Store (Keep) Extra data [referrer, user agent etc.]: NO"), std::string::npos);
}

// A removed site's folder goes to the desktop's trash, as the question says, with the
// .trashinfo a file manager restores it by; where no trash can take it, it goes to
// recycled/, and the question says where and that it stays there.
TEST_F(Sites, RemoveMovesTheFolderToTheTrashOrSaysWhereItStays) {
    const std::string trash = home.dataHome() + "/Trash";
    const struct {
        const char* site;
        bool noTrash;
        std::string told, landed;
    } cases[] = {
        {"News", true, "move the entire directory to " + home / "recycled/News" + ", where it stays until you delete it.",
         home / "recycled/News"},
        {"Blog", false,
         "move the entire directory to the trash (" + trash +
             ") and it will be deleted permanently whenever you next empty the trash.",
         trash + "/files/Blog"},
    };
    create("Blog");
    create("News");
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        std::filesystem::remove_all(home.dataHome());
        if (c.noTrash) testsupport::writeFile(home.dataHome(), "a file where the data folder should be");
        boxes.press("Press YES to move the folder: " + home / c.site + "/", "&Yes");
        STTA_SiteRemove(c.site);
        ASSERT_EQ(boxes.pending(), 0u);
        EXPECT_NE(boxes.shown().back().message.find(c.told), std::string::npos) << boxes.shown().back().message;
        EXPECT_FALSE(exists(home / c.site));
        EXPECT_TRUE(exists(c.landed + "/data/site1.db"));
    }
    const std::string info = testsupport::readFile(trash + "/info/Blog.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + home / "Blog" + "\nDeletionDate=", 0), 0u) << info;
}

// A trash that is there but refuses the folder (its info/ not writable): the folder goes
// to recycled/, as where no trash can take it, and the user is told why and where.
TEST_F(Sites, AFolderTheTrashRefusesGoesToRecycled) {
    create("Blog");
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    const std::string trash = home.dataHome() + "/Trash";
    std::filesystem::create_directories(trash + "/files");
    std::filesystem::create_directories(trash + "/info");
    testsupport::openToEveryone(home.path());
    testsupport::openToEveryone(home.dataHome());
    std::filesystem::permissions(trash + "/info", std::filesystem::perms::others_write | std::filesystem::perms::group_write |
                                                      std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const int rc = testsupport::runInChild(
        [&] {
            testsupport::ScriptedResponder childBoxes;
            childBoxes.press("Press YES to move the folder: " + home / "Blog/", "&Yes")
                .press("The trash (" + trash + ") cannot take folder " + home / "Blog/: Permission denied.", "&OK");
            STTA_SiteRemove("Blog");
            if (childBoxes.pending() != 0) return 2;
            const std::string told = childBoxes.shown().back().message;
            return told.find("moved to " + home / "recycled/Blog instead, where it stays until you delete it.") !=
                           std::string::npos
                       ? 0
                       : 3;
        },
        true);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(exists(home / "Blog"));
    EXPECT_TRUE(exists(home / "recycled/Blog/data/site1.db"));
    EXPECT_TRUE(std::filesystem::is_empty(trash + "/info"));
    EXPECT_EQ(list(), "Shop");
}

// Whether its folder goes or stays, the site list keeps nothing of a removed site: not
// its folder entry, nor its name as the first site made (the current site takes that).
TEST_F(Sites, RemoveLeavesNothingOfTheSiteInTheSiteList) {
    create("Blog");
    create("News");  // current
    const struct {
        const char* site;
        const char* answer;
    } cases[] = {{"Shop", "&No"}, {"Blog", "&Yes"}};  // each the first listed when removed
    ASSERT_EQ(ini("Main", "NmFirstSite", gIniSiteDbs), "Shop");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        ASSERT_NE(ini(c.site, "Parm", gIniSiteDbs), "");
        boxes.expect(answer("Current Site DB is: News", "0", "R&emove "))
            .press("Press YES to move the folder: " + home / c.site + "/", c.answer)
            .press("Current Site DB is: News", "&Cancel");
        shell::siteListCommand();
        EXPECT_EQ(boxes.pending(), 0u);
        EXPECT_EQ(ini(c.site, "Parm", gIniSiteDbs), "");
        EXPECT_EQ(ini("Main", "NmFirstSite", gIniSiteDbs), "News");
    }
    EXPECT_EQ(list(), "News");
    const std::string text = testsupport::readFile(gIniSiteDbs);
    EXPECT_EQ(text.find("[Shop]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Blog]"), std::string::npos) << text;
}

// What was made from a site goes with it, whether its folder goes or stays: a site
// made later under its name may get the same folder.
TEST_F(Sites, ASiteTakenOffTheListIsToldByItsDefinitionFile) {
    create("Blog");
    const std::string blogDef = gIniDbDef;
    create("News");  // current
    std::vector<std::string> told;
    shell::setSiteRemoval([&](const std::string& siteDefFile) { told.push_back(siteDefFile); });
    boxes.expect(answer("Current Site DB is: News", "1", "R&emove "))
        .press("Press YES to move the folder: " + home / "Blog/", "&No")
        .press("Current Site DB is: News", "&Cancel");
    shell::siteListCommand();
    shell::setSiteRemoval({});
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(told, std::vector<std::string>{blogDef});
    EXPECT_EQ(list(), "Shop|News");
}

// A listed name with no folder recorded, or whose folder is gone, is taken off the list
// without an offer to erase a folder.
TEST_F(Sites, RemovingASiteWithoutAFolderAsksNothingMore) {
    INI_Put("Main", "DBNameLst", "Shop|Ghost|Gone", gIniSiteDbs);
    INI_Put("Gone", "Parm", "Gone/", gIniSiteDbs);
    boxes.expect(answer("Current Site DB is: Shop", "1", "R&emove "))
        .expect(answer("Current Site DB is: Shop", "1", "R&emove "))
        .press("Current Site DB is: Shop", "&Cancel");
    shell::siteListCommand();
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(list(), "Shop");
    for (const auto& box : boxes.shown()) EXPECT_EQ(box.message.find("erase folder"), std::string::npos);
}

TEST_F(Sites, RecycledFoldersKeepTheirPathBelowTheProgramFolderAndNeverMeet) {
    EXPECT_EQ(shell::recycledTarget(home / "Blog/"), home / "recycled/Blog");
    EXPECT_EQ(shell::recycledTarget("/var/tmp/x"), home / "recycled/var/tmp/x");
    std::filesystem::create_directories(home / "recycled/Blog");
    EXPECT_EQ(shell::recycledTarget(home / "Blog"), home / "recycled/Blog.2");
}

TEST_F(Sites, MovingSitesAwayUsesEachSitesStoredFolder) {
    create("a/b:c");  // folder "abc", not the name
    STTA_SiteDBClose();
    boxes.press("Databases moved to recycle directory:", "&OK");
    STTA_SitesMoveToRecycled();
    EXPECT_FALSE(exists(home / "abc"));
    EXPECT_FALSE(exists(home / "Shop"));
    EXPECT_NE(boxes.shown().back().message.find(gCR + "abc - " + home / "recycled/abc"),
              std::string::npos);
}

// Values a program-wide file moved to its alternate files while one site was current
// are found after a restart with another site current.
TEST_F(Sites, ProgramWideFilesKeepTheirAlternateFilesWhicheverSiteIsCurrent) {
    create("Blog");
    const std::string shared = gIniScreens;
    auto value = [](int i) { return std::string(4990, static_cast<char>('a' + i)); };
    for (int i = 0; i < 14; ++i) INI_Put("Wide", "e" + std::to_string(i), value(i), shared);
    ASSERT_TRUE(exists(home / "param/screens.0.ini"));
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    restartGlobals();
    start();
    ASSERT_EQ(gMainDataDir, home / "Shop");
    for (int i = 0; i < 14; ++i) EXPECT_EQ(INI_Get("Wide", "e" + std::to_string(i), shared, 1), value(i)) << i;
}
