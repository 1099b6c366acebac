#include <algorithm>
#include <filesystem>
#include <set>

#include <csignal>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/dao/database.h"
#include "platform/sys/rt_error.h"
#include "tests/shell/shell_home.h"
#include "tests/support/child_process.h"

namespace {

bool hasTable(const std::string& dbPath, const std::string& table) {
    for (const auto& t : dao::Database(dbPath).listTables())
        if (t.name == table) return true;
    return false;
}

// A folder in the program folder, recorded for the site, with a database that has
// content, as a made site's has.
void recordMadeLookingSite(const std::string& name, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "data");
    testsupport::writeFile(folder / "data/site1.db", "tables");
    INI_Put(name, "Parm", folder.string() + "/", folder.parent_path() / "param/sitedbs.ini");
}

int endCode(const std::function<void()>& f) {
    try {
        f();
    } catch (const sys::EndProgram& e) {
        return e.exitCode();
    }
    return -1;
}

}  // namespace

TEST_F(ShellHome, FirstStartAsksUntilTheNameIsUsableThenCreatesTheSite) {
    INI_Put("Main", "DBNameLst", "Shop", home / "param/sitedbs.ini");
    recordMadeLookingSite("Shop", home / "Shop");
    boxes.expect(answer("Enter your name for first site", "", "&OK"))
        .expect(answer("Enter your name for first site", "  shop ", "&OK"))
        .expect(answer("Enter your name for first site", "../My/Site", "&OK"))
        .expect(answer("Enter your name for first site", "My Site", "&OK"))
        .press("Site DB >>My Site<< created." + gCRCR + "Use Add new raw log data to read raw log data", "&No");
    start();

    ASSERT_EQ(boxes.shown().size(), 5u);
    EXPECT_EQ(boxes.shown()[0].notice, "");
    EXPECT_EQ(boxes.shown()[1].notice, "Name is required.");
    EXPECT_NE(boxes.shown()[2].notice.find("Name already exists."), std::string::npos);
    EXPECT_NE(boxes.shown()[3].notice.find("cannot begin with \".\" nor hold any of"), std::string::npos);

    const std::string folder = home / "My Site/";
    const std::string sitedbs = home / "param/sitedbs.ini";
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs), "Shop|My Site");
    EXPECT_EQ(ini("Main", "NmFirstSite", sitedbs), "My Site");
    EXPECT_EQ(ini("My Site", "Parm", sitedbs), "My Site/");
    EXPECT_EQ(ini("Main", "Main Data Dir", home / "Dir.ini"), "My Site/");
    const std::string dbdef = folder + "param/dbdef.ini";
    EXPECT_EQ(ini("Main", "Parm", dbdef), "My Site");
    struct { const char* key; const char* value; } options[] = {
        {"LastKeepVal", "False"}, {"Skip404", "True"}, {"RemQuery", "True"}, {"RemFrag", "True"}, {"EraseNonSE", "True"}};
    for (const auto& o : options) {
        SCOPED_TRACE(o.key);
        EXPECT_EQ(ini("Main", o.key, dbdef), o.value);
    }
    EXPECT_EQ(testsupport::readFile(folder + "param/def/logline.def"),
              testsupport::readFile(home / "param/def/logline_nokeep.def"));
    for (const char* table : {"logline", "visit", "visitpages", "page"}) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(hasTable(folder + "data/site1.db", table));
    }
    EXPECT_EQ(gIniLastVals, folder + "param/LastVals.ini");
    EXPECT_EQ(gPAFN_Errorlog, home / "My Site/errors.log");
    EXPECT_EQ(gIniScreens, home / "param/screens.ini");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: My Site");
    EXPECT_TRUE(gDB.isOpen());
    // Only what the first site uses: no placeholder site, no spare database.
    std::set<std::string> top;
    for (const auto& e : std::filesystem::directory_iterator(home.path())) top.insert(e.path().filename());
    EXPECT_EQ(top, (std::set<std::string>{"Dir.ini", "My Site", "Shop", "help", "param"}));
}

TEST_F(ShellHome, SecondStartOpensTheSameSiteWithoutAsking) {
    startWithFirstSite("Shop");
    restartGlobals();
    start();  // any box would fail the test
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
    EXPECT_EQ(gMainDataDir, home / "Shop");
}

TEST_F(ShellHome, ACopiedProgramFolderUsesItsOwnSitesAndOldAbsolutePathsStillRead) {
    startWithFirstSite("Shop");
    STTA_SiteDBClose();
    testsupport::TempHome copy;  // the program folder now
    std::filesystem::copy(home.path(), copy.path(), std::filesystem::copy_options::recursive);
    STTA_SiteDBClose();
    gIniAltLists.clear();
    shell::setProgramFolder(copy.path());
    start();
    EXPECT_EQ(gMainDataDir, copy / "Shop");
    EXPECT_EQ(gIniDbDef, copy / "Shop/param/dbdef.ini");

    // Entries written with absolute paths by earlier versions.
    STTA_SiteDBClose();
    INI_Put("Shop", "Parm", home / "Shop/", copy / "param/sitedbs.ini");
    INI_Put("Main", "Main Data Dir", home / "Shop/", copy / "Dir.ini");
    start();
    EXPECT_EQ(gMainDataDir, home / "Shop");
}

TEST_F(ShellHome, AnEmptyFirstSiteEntrySkipsTheQuestion) {
    startWithFirstSite("Shop");
    INI_Put("Main", "NmFirstSite", "", home / "param/sitedbs.ini");
    restartGlobals();
    start();
    EXPECT_EQ(boxes.pending(), 0u);
}

TEST_F(ShellHome, ASiteListThatCannotBeReadIsReportedAndLeftAsItIs) {
    startWithFirstSite("Shop");
    const std::string sitedbs = home / "param/sitedbs.ini";
    std::string junk;
    for (int i = 0; i < 600; ++i) junk += static_cast<char>((i * 7919) % 256);
    for (const std::string& bytes : {junk, std::string("garbage without a section\nnor entries\n")}) {
        testsupport::writeFile(sitedbs, bytes);
        restartGlobals();
        boxes.press("The site list " + sitedbs + " cannot be read: ", "OK");
        EXPECT_EQ(endCode([&] { start(); }), 1);
        EXPECT_EQ(boxes.pending(), 0u);
        EXPECT_TRUE(testsupport::readFile(sitedbs) == bytes);
    }
}

// An emptied site list with the sites' folders still there: they are named, and
// listed again or left for a fresh start as the user chooses.
TEST_F(ShellHome, AnEmptySiteListBesideSiteFoldersOffersToListThemAgain) {
    startWithFirstSite("Shop");
    std::string blog = "Blog: news";
    STTA_SiteCreate(blog, false, true, true, true, true, true);  // folder "Blog news", current
    INI_Put("Main", "DBNameLst", "Shop|Blog: news", gIniSiteDbs);
    const std::string sitedbs = home / "param/sitedbs.ini";

    testsupport::writeFile(sitedbs, "");
    restartGlobals();
    boxes.press("is empty, but these site folders are in the program folder:", "&List Them Again");
    const size_t before = boxes.shown().size();
    start();
    ASSERT_EQ(boxes.shown().size(), before + 1);
    for (const std::string& folder : {home / "Blog news/", home / "Shop/"})
        EXPECT_NE(boxes.shown()[before].message.find(folder), std::string::npos) << folder;
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs), "Blog: news|Shop");
    EXPECT_EQ(ini("Shop", "Parm", sitedbs), "Shop/");
    EXPECT_EQ(ini("Blog: news", "Parm", sitedbs), "Blog news/");
    EXPECT_EQ(ini("Main", "NmFirstSite", sitedbs), "Blog: news");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Blog: news");

    // Starting afresh asks for a first site, as on a first start; the folders stay.
    testsupport::writeFile(sitedbs, "");
    restartGlobals();
    boxes.press("is empty, but these site folders", "Start &Afresh").press("Enter your name for first site", "E&xit");
    EXPECT_EQ(endCode([&] { start(); }), 0);
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_TRUE(exists(home / "Shop/data/site1.db"));
}

// A site folder the user copied, found when the sites are listed again: it is told as
// a copy of the site whose identity it holds, and listed under a name and an identity
// of its own, so that each site opens as itself without a question. The current site
// keeps its name and identity, though the copy comes first by name.
TEST_F(ShellHome, ACopiedSiteFolderIsToldAndGetsANameAndAnIdentityOfItsOwn) {
    startWithFirstSite("Bench");
    STTA_SiteDBClose();
    const std::string bench = home / "Bench/", copy = home / "Archive/";
    std::filesystem::copy(bench, copy, std::filesystem::copy_options::recursive);
    const std::string identity = ini("Main", "SiteIdentity", bench + "param/dbdef.ini");
    ASSERT_NE(identity, "");
    const std::string sitedbs = home / "param/sitedbs.ini";
    testsupport::writeFile(sitedbs, "");
    restartGlobals();
    boxes.press("is empty, but these site folders are in the program folder:", "&List Them Again")
        .press("The folder " + copy + " holds a copy of site \"Bench\" (folder " + bench + ")", "&OK");
    start();
    ASSERT_EQ(boxes.pending(), 0u);
    EXPECT_NE(boxes.shown().back().message.find("listed as site \"Bench 2\", with a site identity of its own"),
              std::string::npos)
        << boxes.shown().back().message;
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs), "Bench|Bench 2");
    EXPECT_EQ(ini("Bench 2", "Parm", sitedbs), "Archive/");
    EXPECT_EQ(ini("Main", "Parm", copy + "param/dbdef.ini"), "Bench 2");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Bench");
    EXPECT_EQ(ini("Main", "SiteIdentity", bench + "param/dbdef.ini"), identity);
    const std::string copied = ini("Main", "SiteIdentity", copy + "param/dbdef.ini");
    EXPECT_NE(copied, identity);
    EXPECT_NE(copied, "");
    // Each opens as itself: no question of identities, no box at all.
    const size_t before = boxes.shown().size();
    EXPECT_TRUE(STTA_SiteSelect("Bench 2", false));
    EXPECT_TRUE(STTA_SiteSelect("Bench", false));
    EXPECT_EQ(boxes.shown().size(), before);
}

TEST_F(ShellHome, ExitInTheFirstSiteQuestionEndsWithoutASite) {
    boxes.press("Enter your name for first site", "E&xit");
    EXPECT_EQ(endCode([&] { start(); }), 0);
    EXPECT_EQ(ini("Main", "DBNameLst", home / "param/sitedbs.ini"), "");
    EXPECT_EQ(ini("Main", "NmFirstSite", home / "param/sitedbs.ini"), "");
}

class Recovery : public ShellHome {
protected:
    // Two sites, "Second" current, whose database file is then deleted.
    void SetUp() override {
        ShellHome::SetUp();
        startWithFirstSite("First");
        std::string second = shell::freeSiteName("Second");
        STTA_SiteCreate(second, true, true, true, true, true, true);
        STTA_SiteDBClose();
        std::filesystem::remove(home / "Second/data/site1.db");
        restartGlobals();
    }
    // Table building meets the missing file first, asks whether to go on, and the
    // error handler reports the stop.
    void expectBuildingStops() {
        boxes.press("Do you want to continue with other table loads?", "&No").press("Could not find file", "OK");
    }
    static constexpr const char* kError = "Startup/Database error.";
};

TEST_F(Recovery, SelectingASoundSiteLeavesTheLoop) {
    expectBuildingStops();
    boxes.press(kError, "&Select Database")
        .expect(answer("Current Site DB is: Second", "0", "&OK"));
    start();
    EXPECT_EQ(caption, "Dravolin - Current Site DB: First");
    EXPECT_EQ(boxes.pending(), 0u);
    auto box = std::find_if(boxes.shown().begin(), boxes.shown().end(),
                            [](const core::DlgView& v) { return v.message.rfind(kError, 0) == 0; });
    ASSERT_NE(box, boxes.shown().end());
    EXPECT_EQ(box->buttons.back(), "E&xit Dravolin");
    EXPECT_EQ(box->caption, "Dravolin");
}

TEST_F(Recovery, ExitEndsTheProgram) {
    expectBuildingStops();
    boxes.press(kError, "E&xit Dravolin");
    EXPECT_EQ(endCode([&] { start(); }), 0);
}

TEST_F(Recovery, ANewSiteIsListedUnderAFreeName) {
    // A site of that name exists already: the recovery site gets the next free name.
    INI_Put("Main", "DBNameLst", "First|Second|Site Created for Recover", gIniSiteDbs);
    recordMadeLookingSite("Site Created for Recover", home / "Old Recover");
    expectBuildingStops();
    boxes.press(kError, "Create Ne&w Database");
    start();
    EXPECT_EQ(ini("Main", "DBNameLst", gIniSiteDbs), "First|Second|Site Created for Recover|Site Created for Recover 2");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Site Created for Recover 2");
}

TEST_F(ShellHome, OnlyTheExactUninstallSwitchRunsTheCleanUp) {
    startWithFirstSite("Shop");
    for (const char* line : {"/1uninst", "/1UNINST x", "anything"}) {
        SCOPED_TRACE(line);
        restartGlobals();
        start(line);  // a normal start: no box
        EXPECT_TRUE(exists(home / "Shop/data/site1.db"));
    }
    restartGlobals();
    boxes.press("Do you want to delete all site databases that you created?", "&Yes")
        .press("Databases moved to recycle directory:", "&OK");
    EXPECT_EQ(endCode([&] { start("/1UNINST"); }), 0);
    EXPECT_FALSE(exists(home / "Shop"));
    EXPECT_TRUE(exists(home / "recycled/Shop/data/site1.db"));
}

// File modes bind an ordinary user only, so these run in a child that is one.
TEST_F(ShellHome, AReadOnlySiteIsNamedAsNotWritableNotAsDeleted) {
    startWithFirstSite("Shop");
    STTA_SiteDBClose();
    testsupport::openToEveryone(home.path());
    for (const auto& e : std::filesystem::recursive_directory_iterator(home / "Shop"))
        if (!e.is_directory())
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write |
                                                       std::filesystem::perms::group_write |
                                                       std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
    const std::string db = home / "Shop/data/site1.db";
    const int rc = testsupport::runInChild(
        [&] {
            restartGlobals();
            testsupport::FakeUserInterface childUi;
            testsupport::ScriptedResponder childBoxes;
            childBoxes.press("Do you want to continue with other table loads?", "&No")
                .press("is read-only", "OK")
                .press("The files of the current site cannot be written.", "E&xit Dravolin");
            const int end = endCode([&] { start(); });
            const core::DlgView& last = childBoxes.shown().back();
            if (last.message.find(db) == std::string::npos) return 2;
            if (last.message.find("deleted") != std::string::npos) return 3;
            return childBoxes.pending() == 0 && end == 0 ? 0 : 4;
        },
        true);
    EXPECT_EQ(rc, 0);
}

TEST(ProgramFolderStart, AFolderThatCannotBeMadeIsReportedAndEndsWithStatusOne) {
    testsupport::TempHome tmp;
    const std::string resources = std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources";
    std::filesystem::create_directories(tmp / "readonly/home");
    testsupport::writeFile(tmp / "file", "in the way");
    testsupport::openToEveryone(tmp.path());
    std::filesystem::permissions(tmp / "readonly/home", std::filesystem::perms::owner_write |
                                                            std::filesystem::perms::group_write |
                                                            std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    for (const std::string& folder : {tmp / "readonly/home", tmp / "file/home"}) {
        SCOPED_TRACE(folder);
        const int rc = testsupport::runInChild(
            [&] {
                testsupport::FakeUserInterface childUi;
                testsupport::ScriptedResponder childBoxes;
                childBoxes.press("Dravolin cannot create its folder " + folder, "OK");
                const int end = endCode([&] { shell::openProgramFolder(folder, resources); });
                return childBoxes.pending() == 0 ? end : 2;
            },
            true);
        EXPECT_EQ(rc, 1);
    }
}

// A folder an older build made: an older help page, screens.ini without a section the
// new program brings, and a value the user changed.
TEST_F(ShellHome, AnOlderProgramFolderGetsTheNewHelpAndDialogsAndKeepsTheUsersValues) {
    const std::string resources = std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources";
    const std::string screens = home / "param/screens.ini";
    testsupport::writeFile(home / "help/F.htm", "<html><a name=\"FW\">Add data (old words)</a><!ESEC></html>");
    std::string old = testsupport::readFile(screens);
    old.erase(old.find("[PlotOpt]"));
    old.replace(old.find("DoAddVal=1"), 10, "DoAddVal=0");
    testsupport::writeFile(screens, old);

    shell::openProgramFolder(home.path(), resources);
    EXPECT_EQ(testsupport::readFile(home / "help/F.htm"), testsupport::readFile(resources + "/help/F.htm"));
    EXPECT_EQ(ini("AddLogData", "DoAddVal", screens), "0");
    EXPECT_EQ(ini("PlotOpt", "Defs", screens), ini("PlotOpt", "Defs", resources + "/param/screens.ini"));
    EXPECT_TRUE(boxes.shown().empty());
}

// Another program (a database browser, a backup) holding a write lock on the site's
// database: the site is sound, so nothing may offer to replace it.
TEST_F(ShellHome, ASiteLockedByAnotherProgramIsNamedAsInUseAndTriedAgain) {
    startWithFirstSite("Shop");
    STTA_SiteDBClose();
    const std::string db = home / "Shop/data/site1.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    restartGlobals();
    boxes.expect(answer("is in use by another program", "", "&Try Again"))
        .expect({.expectMessage = "is in use by another program",
                 .act = [&](const core::DlgView&, core::DlgDriver& driver) {
                     sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                     driver.press("&Try Again");
                 }});
    const size_t before = boxes.shown().size();
    start();
    sqlite3_close(other);
    EXPECT_EQ(boxes.pending(), 0u);
    ASSERT_EQ(boxes.shown().size(), before + 2);
    const core::DlgView& box = boxes.shown()[before];
    EXPECT_NE(box.message.find(db), std::string::npos);
    for (const char* word : {"Corrupt", "reinstall"}) EXPECT_EQ(box.message.find(word), std::string::npos);
    for (const std::string& button : box.buttons) EXPECT_EQ(button.find("Create"), std::string::npos);
    EXPECT_EQ(box.buttons.back(), "E&xit Dravolin");
    EXPECT_TRUE(gDB.isOpen());
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
    EXPECT_EQ(ini("Main", "DBNameLst", gIniSiteDbs), "Shop");
}

// The current site's identity edited by hand: at start-up, No at the identity question
// leaves the site closed and says that, and how to open it, with Try Again; never a
// damaged database, nor advice to make another site. Yes then opens it.
TEST_F(ShellHome, IdentitiesLeftApartAtStartUpAreToldAsSuchAndTriedAgain) {
    startWithFirstSite("Shop");
    STTA_SiteDBClose();
    const std::string dbdef = home / "Shop/param/dbdef.ini";
    INI_Put("Main", "SiteIdentity", "0123456789abcdef0123456789abcdef", dbdef);
    restartGlobals();
    boxes.press("differs from the one its database", "&No")
        .press("Site \"Shop\" is not opened: the identity in its settings file", "&Try Again")
        .press("differs from the one its database", "&Yes");
    const size_t before = boxes.shown().size();
    start();
    ASSERT_EQ(boxes.pending(), 0u);
    ASSERT_EQ(boxes.shown().size(), before + 3);
    const core::DlgView& box = boxes.shown()[before + 1];
    for (const char* part : {"Nothing was changed.",
                             "press Try Again and answer Yes to open this database as site \"Shop\"",
                             "put back the site's settings file"})
        EXPECT_NE(box.message.find(part), std::string::npos) << part << "\n" << box.message;
    for (const char* never : {"Corrupt", "reinstall", "cannot be read"})
        EXPECT_EQ(box.message.find(never), std::string::npos) << never << "\n" << box.message;
    for (const std::string& button : box.buttons) EXPECT_EQ(button.find("Create"), std::string::npos);
    EXPECT_TRUE(gDB.isOpen());
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
}

// What a kill during compaction or an upgrade leaves beside the site goes when the site
// next opens; files of other names stay.
TEST_F(ShellHome, AKilledCompactionsLeftoversGoWhenTheSiteOpens) {
    startWithFirstSite("Shop");
    STTA_SiteDBClose();
    const std::string db = home / "Shop/data/site1.db";
    const std::vector<std::string> leftovers = {db + ".compact", db + ".compact-journal", db + ".temp",
                                                db + ".temp-journal", db + ".upgrade", db + ".upgrade-journal"};
    for (const std::string& path : leftovers) testsupport::writeFile(path, "half a copy");
    testsupport::writeFile(home / "Shop/data/notes.txt", "mine");
    restartGlobals();
    start();
    for (const std::string& path : leftovers) EXPECT_FALSE(exists(path)) << path;
    EXPECT_TRUE(exists(home / "Shop/data/notes.txt"));
    EXPECT_TRUE(gDB.isOpen());
}

// A site whose settings file is empty or binary: the box names that file and what is
// wrong with it, again in the same words after Select Database chose no other site, and
// nothing of the site is changed.
TEST_F(ShellHome, ASiteWhoseSettingsFileCannotBeReadIsNamedWithItsFile) {
    startWithFirstSite("Shop");
    STTA_SiteDBClose();
    const std::string dbdef = home / "Shop/param/dbdef.ini";
    const std::string db = home / "Shop/data/site1.db";
    const std::string stored = testsupport::readFile(db);
    for (const UnreadableSettings& c : kUnreadableSettings) {
        SCOPED_TRACE(c.why);
        testsupport::writeFile(dbdef, c.bytes);
        restartGlobals();
        const std::size_t shown = boxes.shown().size();
        const std::string told = "Startup/Database error." + gCRCR + "The settings file of the current site, " +
                                 dbdef + ", cannot be read: " + c.why;
        boxes.press(told, "&Select Database")
            .press("Select a new one and press OK to confirm change.", "&Cancel")
            .press(told, "E&xit Dravolin");
        EXPECT_EQ(endCode([&] { start(); }), 0);
        EXPECT_EQ(boxes.pending(), 0u);
        EXPECT_EQ(boxes.shown().size(), shown + 3);
        EXPECT_EQ(testsupport::readFile(dbdef), c.bytes);
        EXPECT_EQ(testsupport::readFile(db), stored);
    }
}

// A database whose header is damaged is told once, in the words that say so, without
// first asking about building its tables.
TEST_F(ShellHome, ADamagedDatabaseHeaderIsToldOnceInPlainWords) {
    startWithFirstSite("Shop");
    STTA_SiteDBClose();
    const std::string db = home / "Shop/data/site1.db";
    std::string bytes = testsupport::readFile(db);
    bytes.replace(0, 16, "not a database!!");
    testsupport::writeFile(db, bytes);
    restartGlobals();
    const std::size_t shown = boxes.shown().size();
    boxes.press("Site database cannot be read.", "E&xit Dravolin");
    EXPECT_EQ(endCode([&] { start(); }), 0);
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(boxes.shown().size(), shown + 1);
    EXPECT_NE(boxes.shown().back().message.find("Corrupt database."), std::string::npos);
    EXPECT_EQ(testsupport::readFile(db), bytes);
}

// Names whose folder the file system cannot hold are refused before anything is
// written, and asked for again; a name of the longest length the file system holds
// makes its site.
TEST_F(ShellHome, AFirstSiteNameTooLongForItsFolderIsAskedForAgain) {
    const long most = ::pathconf(home.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(most, 8);
    std::string twoByteLetters;
    while (static_cast<long>(twoByteLetters.size()) <= most) twoByteLetters += "\xC3\xA9";  // é
    const std::string longest(static_cast<size_t>(most), 'a');
    boxes.expect(answer("Enter your name for first site", std::string(300, 's'), "&OK"))
        .expect(answer("Enter your name for first site", twoByteLetters, "&OK"))
        .expect(answer("Enter your name for first site", longest + "a", "&OK"))
        .expect(answer("Enter your name for first site", longest, "&OK"))
        .press("<< created.", "&No");
    const std::string sitedbs = home / "param/sitedbs.ini";
    start();
    ASSERT_EQ(boxes.pending(), 0u);
    for (size_t i : {1u, 2u, 3u}) {
        SCOPED_TRACE(i);
        EXPECT_NE(boxes.shown()[i].notice.find("The name is too long for the site's folder"), std::string::npos);
        EXPECT_NE(boxes.shown()[i].notice.find("at most " + std::to_string(most) + " bytes"), std::string::npos);
    }
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs), longest);
    EXPECT_EQ(ini("Main", "NmFirstSite", sitedbs), longest);
    EXPECT_EQ(ini(std::string(300, 's'), "Parm", sitedbs), "");
    EXPECT_TRUE(gDB.isOpen());
    std::set<std::string> top;
    for (const auto& e : std::filesystem::directory_iterator(home.path())) top.insert(e.path().filename());
    EXPECT_EQ(top, (std::set<std::string>{"Dir.ini", longest, "help", "param"}));
}

class CutOffMaking : public ShellHome {
protected:
    // The new site's line table cannot be built: its definition is not there to copy.
    void SetUp() override {
        ShellHome::SetUp();
        std::filesystem::rename(home / "param/def/logline_nokeep.def", home / "aside.def");
        shippedDataDir = ini("Main", "Main Data Dir", home / "Dir.ini");
    }
    void putDefinitionBack() { std::filesystem::rename(home / "aside.def", home / "param/def/logline_nokeep.def"); }
    std::string sitedbs() { return home / "param/sitedbs.ini"; }
    void expectNothingOfShop() {
        EXPECT_EQ(ini("Main", "DBNameLst", sitedbs()), "");
        EXPECT_EQ(ini("Shop", "Parm", sitedbs()), "");
        EXPECT_EQ(ini("Main", "SiteBeingMade", sitedbs()), "");
        EXPECT_FALSE(exists(home / "Shop"));
        EXPECT_EQ(ini("Main", "Main Data Dir", home / "Dir.ini"), shippedDataDir);
    }
    std::string shippedDataDir;
    static constexpr const char* kBuildTrap = "Do you want to continue with other table loads?";
};

// A kill while the first site is made: the list never names it, and the next start
// undoes what the making wrote and takes the same name.
TEST_F(CutOffMaking, AFirstSiteKilledHalfWayIsUndoneAtTheNextStartAndItsNameUsable) {
    const int status = testsupport::runInChild([&] {
        restartGlobals();
        testsupport::FakeUserInterface childUi;
        testsupport::ScriptedResponder childBoxes;
        childBoxes.expect(answer("Enter your name for first site", "Shop", "&OK"))
            .expect({.expectMessage = kBuildTrap,
                     .act = [](const core::DlgView&, core::DlgDriver&) { ::kill(::getpid(), SIGKILL); }});
        start();
        return 2;  // not killed
    });
    ASSERT_EQ(status, 128 + SIGKILL);
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs()), "");
    EXPECT_EQ(ini("Main", "NmFirstSite", sitedbs()), "");
    EXPECT_TRUE(exists(home / "Shop/data/site1.db"));  // half made

    putDefinitionBack();
    restartGlobals();
    boxes.press("The making of site Shop was cut off before it ended.", "&OK");
    const size_t before = boxes.shown().size();
    boxes.expect(answer("Enter your name for first site", "Shop", "&OK")).press("Site DB >>Shop<< created.", "&No");
    start();
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(boxes.shown()[before].notice, "");  // the name is taken at once
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs()), "Shop");
    EXPECT_EQ(ini("Main", "NmFirstSite", sitedbs()), "Shop");
    EXPECT_EQ(ini("Shop", "Parm", sitedbs()), "Shop/");
    EXPECT_EQ(ini("Main", "SiteBeingMade", sitedbs()), "");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
    EXPECT_TRUE(gDB.isOpen());
}

// A Remove killed half-way, with Blog off the list and its folder still in place: the
// next start lists it again when the user had not yet said whether its folder goes, and
// moves the folder when the user had said Yes (a kill between the trash reserving the
// folder's name and the move leaves a .trashinfo without its folder, which goes).
class CutOffRemoval : public ShellHome, public ::testing::WithParamInterface<bool> {};

TEST_P(CutOffRemoval, IsUndoneOrFinishedAtTheNextStart) {
    const bool answeredYes = GetParam();
    const std::string sitedbs = home / "param/sitedbs.ini", trash = home.dataHome() + "/Trash";
    startWithFirstSite("Shop");
    std::string blog = "Blog";
    ASSERT_TRUE(STTA_SiteCreate(blog, false, true, true, true, true, true));
    ASSERT_TRUE(STTA_SiteSelect("Shop", false));
    const int status = testsupport::runInChild([&] {
        testsupport::ScriptedResponder childBoxes;
        childBoxes.expect({.expectMessage = "Press YES to move the folder: " + home / "Blog/",
                           .act = [](const core::DlgView&, core::DlgDriver&) { ::kill(::getpid(), SIGKILL); }});
        STTA_SiteRemove("Blog");
        return 2;  // not killed
    });
    ASSERT_EQ(status, 128 + SIGKILL);
    ASSERT_EQ(ini("Main", "DBNameLst", sitedbs), "Shop");
    ASSERT_TRUE(exists(home / "Blog/data/site1.db"));
    if (answeredYes) {  // what a kill after the Yes, inside the move to the trash, leaves
        INI_Put("Main", "SiteBeingRemovedFolderGoes", "Yes", sitedbs);
        std::filesystem::create_directories(trash + "/info");
        testsupport::writeFile(trash + "/info/Blog.trashinfo",
                               "[Trash Info]\nPath=" + home / "Blog" + "\nDeletionDate=2026-01-01T00:00:00\n");
    }

    restartGlobals();
    boxes.press("The removal of site Blog was cut off before it ended.", "&OK");
    start();
    EXPECT_EQ(boxes.pending(), 0u);
    const std::string told = boxes.shown().back().message;
    EXPECT_NE(told.find(answeredYes ? "It is finished now: its folder " + home / "Blog was moved to the trash (" + trash + ")"
                                    : "The site is listed again, with its data, as it was before."),
              std::string::npos)
        << told;
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs), answeredYes ? "Shop" : "Shop|Blog");
    EXPECT_EQ(ini("Main", "SiteBeingRemoved", sitedbs), "");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
    if (!answeredYes) {
        EXPECT_EQ(ini("Blog", "Parm", sitedbs), "Blog/");
        EXPECT_TRUE(STTA_SiteSelect("Blog", false));
        return;
    }
    EXPECT_FALSE(exists(home / "Blog"));
    EXPECT_TRUE(exists(trash + "/files/Blog/data/site1.db"));
    std::set<std::string> infos;
    for (const auto& e : std::filesystem::directory_iterator(trash + "/info")) infos.insert(e.path().filename());
    EXPECT_EQ(infos, std::set<std::string>{"Blog.trashinfo"});
    // The name makes its site in its own folder again.
    blog = "Blog";
    ASSERT_TRUE(STTA_SiteCreate(blog, false, true, true, true, true, true));
    EXPECT_EQ(gMainDataDir, home / "Blog");
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheAnswer, CutOffRemoval, ::testing::Bool());

// A making that fails in the program is undone there and then, and told.
TEST_F(CutOffMaking, AFailedFirstSiteIsUndoneAndTheNameAskedForAgain) {
    boxes.expect(answer("Enter your name for first site", "Shop", "&OK"))
        .press(kBuildTrap, "&No")
        .press("YOU SELECTED: Stop Table Loads", "OK")
        .press("Site DB >>Shop<< not created.", "&OK")
        .press("Enter your name for first site", "E&xit");
    EXPECT_EQ(endCode([&] { start(); }), 0);
    EXPECT_EQ(boxes.pending(), 0u);
    expectNothingOfShop();
}

// What an earlier version left when a kill cut the first site's making off: the name
// listed, the folder current, its database file empty.
class UnmadeFirstSite : public ShellHome {
protected:
    void SetUp() override {
        ShellHome::SetUp();
        std::filesystem::create_directories(home / "Shop/data");
        std::filesystem::copy(home / "FirstSite/param", home / "Shop/param", std::filesystem::copy_options::recursive);
        INI_Put("Main", "Parm", "Shop", home / "Shop/param/dbdef.ini");
        INI_Put("Main", "LastKeepVal", "True", home / "Shop/param/dbdef.ini");
        testsupport::writeFile(home / "Shop/data/site1.db", "");
        INI_Put("Main", "DBNameLst", "Shop", sitedbs);
        INI_Put("Shop", "Parm", "Shop/", sitedbs);
        INI_Put("Main", "Main Data Dir", "Shop/", home / "Dir.ini");
    }
    const std::string sitedbs = home / "param/sitedbs.ini";
    const std::string offer = "The site Shop is on the site list, but it has no usable database: its database " +
                              home / "Shop/data/site1.db" + " is empty.";
};

TEST_F(UnmadeFirstSite, DroppedTheStartAsksForAFirstSiteAndTakesTheName) {
    boxes.press(offer, "&Drop It")
        .expect(answer("Enter your name for first site", "Shop", "&OK"))
        .press("Site DB >>Shop<< created.", "&No");
    start();
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(boxes.shown()[1].notice, "");
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs), "Shop");
    EXPECT_EQ(ini("Main", "NmFirstSite", sitedbs), "Shop");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
    EXPECT_TRUE(gDB.isOpen());
}

TEST_F(UnmadeFirstSite, MadeAgainItKeepsItsOptionsAndIsTheFirstSite) {
    boxes.press(offer, "&Make It Again");
    start();  // no first-site question
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(ini("Main", "DBNameLst", sitedbs), "Shop");
    EXPECT_EQ(ini("Main", "NmFirstSite", sitedbs), "Shop");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
    EXPECT_EQ(ini("Main", "LastKeepVal", gIniDbDef), "True");
    EXPECT_TRUE(shell::holdsMadeSite(gMainDataDir));
    EXPECT_FALSE(exists(home / "Shop"));
    EXPECT_TRUE(exists(home / "recycled/Shop/data/site1.db"));
    EXPECT_TRUE(gDB.isOpen());
}

// A name listed with no folder at all (one too long for the file system) cannot be
// made again: that is told, and the offer stays until it is dropped.
TEST_F(ShellHome, AListedNameThatNeverHadAFolderIsOfferedUntilDropped) {
    startWithFirstSite("Shop");
    const std::string tooLong(300, 'x');
    INI_Put("Main", "DBNameLst", "Shop|" + tooLong, gIniSiteDbs);
    restartGlobals();
    const std::string offer = "The site " + tooLong + " is on the site list, but it has no usable database: no "
                                                      "folder is recorded for it.";
    boxes.press(offer, "&Make It Again")
        .press("The name is too long for the site's folder", "&OK")
        .press(offer, "&Drop It");
    start();
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(ini("Main", "DBNameLst", gIniSiteDbs), "Shop");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
}

// The offer to add data may wait long: the first site is on record before it, so a kill
// there leaves a start that opens the site.
TEST_F(ShellHome, AKillDuringTheFirstSitesOfferToAddDataLeavesAStartThatOpensIt) {
    const int status = testsupport::runInChild([&] {
        restartGlobals();
        testsupport::FakeUserInterface childUi;
        testsupport::ScriptedResponder childBoxes;
        childBoxes.expect(answer("Enter your name for first site", "Shop", "&OK"))
            .expect({.expectMessage = "Site DB >>Shop<< created.",
                     .act = [](const core::DlgView&, core::DlgDriver&) { ::kill(::getpid(), SIGKILL); }});
        start();
        return 2;
    });
    ASSERT_EQ(status, 128 + SIGKILL);
    restartGlobals();
    start();  // any box would fail the test
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
}

// What an earlier version left when that kill came: the site made and listed, with no
// first site on record. It is recorded, not asked for again.
TEST_F(ShellHome, AMadeAndListedSiteWithNoFirstSiteOnRecordBecomesTheFirstSite) {
    startWithFirstSite("Shop");
    INI_EraseEntry("Main", "NmFirstSite", gIniSiteDbs);
    restartGlobals();
    start();  // any box would fail the test
    EXPECT_EQ(ini("Main", "NmFirstSite", home / "param/sitedbs.ini"), "Shop");
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
}

// Another site made again at start-up: the current site stays current.
TEST_F(ShellHome, ASiteMadeAgainAtStartUpLeavesTheCurrentSiteCurrent) {
    startWithFirstSite("Shop");
    std::filesystem::create_directories(home / "Blog/data");
    testsupport::writeFile(home / "Blog/data/site1.db", "");
    INI_Put("Main", "DBNameLst", "Shop|Blog", gIniSiteDbs);
    INI_Put("Blog", "Parm", "Blog/", gIniSiteDbs);
    restartGlobals();
    boxes.press("The site Blog is on the site list, but it has no usable database", "&Make It Again");
    start();
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(caption, "Dravolin - Current Site DB: Shop");
    EXPECT_EQ(gMainDataDir, home / "Shop");
    EXPECT_EQ(ini("Main", "DBNameLst", gIniSiteDbs), "Shop|Blog");
    EXPECT_EQ(ini("Blog", "Parm", gIniSiteDbs), "Blog.1/");
    EXPECT_TRUE(shell::holdsMadeSite(home / "Blog.1"));
    EXPECT_TRUE(exists(home / "recycled/Blog/data/site1.db"));
}
