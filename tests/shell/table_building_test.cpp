/*
 * Tests the building of database tables from definition files and the pass that adds each missing
 * table a site's ini lists. A definition file holds a field block and an index block between START
 * and END marker lines, with one comma-separated row per field or index. TableBuilding writes such
 * a file into a temporary home, builds it into an empty database file and reads the result back
 * through dao::Database. CheckAll copies the shipped site database, definitions and ini into a
 * temporary site and points the globals at it. Its tests then check which tables come out, the
 * progress reports, the error log and the scripted answers to the failure prompts.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "core/error_handler.h"
#include "core/path_checks.h"
#include "core/progress.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

#include "platform/dao/database.h"
#include "platform/sys/rt_error.h"
#include "shell/table_building.h"
#include "tests/support/error_number.h"
#include "tests/support/temp_home.h"

using testsupport::errorOf;
using testsupport::writeFile;

namespace {

// Wraps the rows in the block markers, behind a leading line outside any block that the builder
// must pass over. Each row given must end in a newline, since the END marker follows directly.
std::string defText(const std::string& fields, const std::string& indexes) {
    return "notes, outside the blocks\nFIELD DEFINITIONS START\n" + fields +
           "FIELD DEFINITIONS END\nINDEX DEFINITIONS START\n" + indexes + "INDEX DEFINITIONS END\n";
}

class TableBuilding : public ::testing::Test {
protected:
    // Each test starts from a new empty file at the database path, so a missing-database error
    // comes only from a case that asks for it.
    void SetUp() override { writeFile(dbPath(), ""); }  // an empty file is an empty database
    std::string dbPath() const { return home / "data/site1.db"; }
    // Overwrites t.def in the temporary home with def on each call, then builds the table into the
    // test database and returns the builder's result.
    bool build(const std::string& def, const std::string& table = "t") {
        writeFile(home / "t.def", def);
        bool allowZeroLength = true;
        return BLDTBL_BuildTableFromDef(table, dbPath(), home / "t.def", allowZeroLength);
    }
    // Opens a fresh Database on each call, so the definition read back is what the build left on
    // disk.
    dao::TableDef built(const std::string& table = "t") { return dao::Database(dbPath()).tableDef(table); }
    bool exists(const std::string& table) {
        for (const auto& t : dao::Database(dbPath()).listTables())
            if (t.name == table) return true;
        return false;
    }
    testsupport::TempHome home;
};

}  // namespace

// Full names and one-letter names both map to numbers, and matching is case-sensitive. "string"
// gives 0, as do an unknown name such as "Text" and the empty name.
TEST(FieldTypes, NamesGiveTheOldEngineTypes) {
    struct Case { const char* name; int type; } cases[] = {
        {"String", 10}, {"A", 10}, {"Counter", 4}, {"True/False", 1}, {"L", 1}, {"Byte", 2},
        {"Integer", 3}, {"N", 3}, {"Long", 4}, {"P", 4}, {"Currency", 5}, {"Single", 6},
        {"Double", 7}, {"Date/Time", 8}, {"Binary", 11}, {"B", 11}, {"Memo", 12},
        {"string", 0}, {"Text", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BLDTBL_FieldTypeFromName(c.name), c.type);
    }
}

// Field rows are name, type, size and options; index rows are name, fields, unique flag, primary
// flag and row filter. Here a size of 30.4 becomes 30, and a cell starting with a quote is skipped
// as a comment.
TEST_F(TableBuilding, FieldAndIndexRowsBecomeTheTable) {
    EXPECT_TRUE(build(defText("ID,Counter,0\n"
                              "Name,String,30.4,'a comment,FI\n"
                              "Size,Long\n",
                              "ByName,Name\n"
                              "PK,ID, ,P,ignored\n"
                              "BySize,Size;-Name,uq,\n"
                              "Waiting,Name,,,size Is Null\n"
                              "Sized,Size,,, Size IS NOT NULL \n")));
    auto t = built();
    ASSERT_EQ(t.fields.size(), 3u);
    EXPECT_EQ(t.fields[0].attributes, dao::kAutoIncrField);
    EXPECT_EQ(t.fields[1].type, dao::FieldType::Text);
    EXPECT_EQ(t.fields[1].size, 30);
    EXPECT_EQ(t.fields[1].attributes, dao::kFixedField);  // the comment does not end the row
    // This comes from the true allowZeroLength flag that build passes, not from the row.
    EXPECT_TRUE(t.fields[1].allowZeroLength);
    EXPECT_EQ(t.fields[2].type, dao::FieldType::Long);
    // All five index rows are built, including PK with its blank unique cell and a fifth cell,
    // "ignored", that names no filter.
    ASSERT_EQ(t.indexes.size(), 5u);
    for (const auto& ix : t.indexes) {
        SCOPED_TRACE(ix.name);
        // A fifth cell limits the rows an index holds only when it says which.
        EXPECT_EQ(ix.rowsField, ix.name == "Waiting" || ix.name == "Sized" ? "Size" : "");
        EXPECT_EQ(ix.rowsNotNull, ix.name == "Sized");
        if (ix.name == "PK") {
            EXPECT_TRUE(ix.primary);
        } else if (ix.name == "Waiting" || ix.name == "Sized") {
            EXPECT_FALSE(ix.unique);
        } else if (ix.name == "ByName") {
            EXPECT_FALSE(ix.unique);
            EXPECT_FALSE(ix.primary);
        } else {
            EXPECT_EQ(ix.name, "BySize");
            // "uq" in the unique cell makes the index unique, and the field list keeps its "-"
            // before Name exactly as written.
            EXPECT_TRUE(ix.unique);
            EXPECT_EQ(ix.fields, "Size;-Name");
        }
    }
}

// Each bad definition raises its own number, and no table of that name is left behind. These cases
// show that a 41-character table name is too long, that a hyphen is not allowed in one, and that
// the option cell is case-sensitive.
TEST_F(TableBuilding, BadDefinitionsRaiseTheirNumbersAndLeaveNoTable) {
    struct Case { const char* name; std::string def; std::string table; int err; } cases[] = {
        {"option in lower case", defText("A,Long,0,fi\n", ""), "t", 1103},
        {"unknown option", defText("A,Long,0,X\n", ""), "t", 1103},
        {"bad unique flag", defText("A,Long\n", "I,A,U\n"), "t", 1109},
        {"blank primary flag", defText("A,Long\n", "I,A,, \n"), "t", 1110},
        {"bad primary flag", defText("A,Long\n", "I,A,,key\n"), "t", 1110},
        {"41 characters", defText("A,Long\n", ""), std::string(41, 'x'), 1101},
        {"not a word", defText("A,Long\n", ""), "t-1", 1102},
        {"unknown type", defText("A,Text,10\n", ""), "t", 3259},
        {"index on a missing field", defText("A,Long\n", "I,B\n"), "t", 3265},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // errorOf runs the build and gives back the number it raised; the build's own return value
        // is dropped here.
        EXPECT_EQ(errorOf([&] { build(c.def, c.table); }), c.err);
        EXPECT_FALSE(exists(c.table));
    }
}

// A star in either path and a missing file each raise their own number, so a bad path is reported
// before any definition is parsed.
TEST_F(TableBuilding, PathsAreCheckedBeforeAnythingIsRead) {
    writeFile(home / "t.def", defText("A,Long\n", ""));
    bool allow = true;
    struct Case { const char* name; std::string db, def; int err; } cases[] = {
        {"star in database path", home / "data/*.db", home / "t.def", 1104},
        {"missing database", home / "data/none.db", home / "t.def", 1105},
        {"star in definition path", dbPath(), home / "*.def", 1106},
        {"missing definition file", dbPath(), home / "none.def", 1107},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { BLDTBL_BuildTableFromDef("t", c.db, c.def, allow); }), c.err);
    }
}

TEST_F(TableBuilding, EmptyOrMissingBlocks) {
    // A field block whose only row is empty leaves nothing to build, so the result is false and no
    // table appears.
    EXPECT_FALSE(build(defText("\n", "")));  // one row, empty first cell
    EXPECT_FALSE(exists("t"));
    EXPECT_FALSE(build("FIELD DEFINITIONS START\nA,Long\n"));  // the field block never ends
    EXPECT_FALSE(exists("t"));
    // Without an index block the table is made, without indexes.
    EXPECT_FALSE(build("FIELD DEFINITIONS START\nA,Long\nFIELD DEFINITIONS END\n"));
    EXPECT_TRUE(exists("t"));
    EXPECT_TRUE(built().indexes.empty());
}

// Each shipped definition is built in turn into the same database, so each must build next to the
// tables made before it. Index names are sorted before the comparison, so the order in which they
// are read back does not matter.
TEST_F(TableBuilding, ShippedDefinitionsBuildTheSiteTablesWithTheirIndexes) {
    // The source directory comes from the environment, which must be set for this test to run.
    const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
    struct Case { const char* table; std::string def; std::vector<std::string> indexes; } cases[] = {
        {"logline", src + "/resources/param/def/logline_keep.def", {"NewLines", "PrimaryKey", "Stamp", "Visit"}},
        {"visit", src + "/resources/FirstSite/param/def/visit.def", {"PrimaryKey", "Start"}},
        {"visitpages", src + "/resources/FirstSite/param/def/visitpages.def", {"visitID"}},
        {"page", src + "/resources/FirstSite/param/def/page.def", {"Filename", "PrimaryKey"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        bool allow = true;
        EXPECT_TRUE(BLDTBL_BuildTableFromDef(c.table, dbPath(), c.def, allow));
        std::vector<std::string> names;
        for (const auto& ix : built(c.table).indexes) names.push_back(ix.name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.indexes);
    }
    bool allow = true;
    // The second logline definition is built under another name, so both tables can sit in one
    // database.
    EXPECT_TRUE(BLDTBL_BuildTableFromDef("lean", dbPath(), src + "/resources/param/def/logline_nokeep.def", allow));
    // With the search term and engine of each line, the hash of its referrer, and the
    // referrer of lines with a term.
    EXPECT_EQ(built("lean").fields.size(), 11u);
}

namespace {

// Counts the progress reports the walk starts; like the real service it does nothing
// while gPISOff is set.
class CountingReports : public core::ProgressReports {
public:
    // Being a member, this is made together with the object and hands it this, so the walk's
    // reports come here for the fixture's lifetime.
    const core::ScopedProgressReports installed_{this};
    void start(const std::string& message, const std::string&, int64_t total, const std::string&, long& reportNo,
               double, int, bool, const std::string&) override {
        if (gPISOff) return;
        // Message and total are kept as one string, so a test can check both at once, as in
        // "Building tables. of 5".
        starts.push_back(message + " of " + std::to_string(total));
        reportNo = 1;
    }
    void update(int64_t&, const std::string& message, long, PIS_UpdateFlags) override {
        if (!gPISOff) updates.push_back(message);
    }
    // Only ends seen while reports are on are counted.
    void end(long, bool) override { ends += gPISOff ? 0 : 1; }
    void closeAll() override {}
    std::vector<std::string> starts, updates;
    int ends = 0;
};

class CheckAll : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
        writeFile(site("data/site1.db"), testsupport::readFile(src + "/resources/data/site1.db"));  // the template
        for (const char* name : {"visit", "page", "visitpages"})
            writeFile(site(std::string("param/def/") + name + ".def"),
                      testsupport::readFile(src + "/resources/FirstSite/param/def/" + name + ".def"));
        writeFile(site("param/def/logline.def"), testsupport::readFile(src + "/resources/param/def/logline_keep.def"));
        // Appends a [SiteDB2] section describing a stored query named Recent over visit. The
        // replacement below then adds it to the shipped list, so the walk meets a query after the
        // four tables.
        writeFile(ini(), testsupport::readFile(src + "/resources/FirstSite/param/dbdef.ini") +
                             "\n[SiteDB2]\nTables=recent\n[recent]\nName=Recent\nDefinitions=SQL\n"
                             "SQL=SELECT VisitID FROM visit WHERE Files > 1\n");
        // The shipped list plus a stored query.
        replaceInIni("Tables=logline|visit|visitpages|page", "Tables=logline|visit|visitpages|page|recent");
        // The walk finds the site through gMainDataDir and writes failures to gPAFN_Errorlog.
        // TearDown clears both so that no later test sees this temporary site.
        gMainDataDir = home / "MySite";
        gPAFN_Errorlog = site("errors.log");
    }
    void TearDown() override {
        gMainDataDir.clear();
        gPAFN_Errorlog.clear();
    }
    // The trap's question, answered, then the error handler's box, answered OK.
    void expectTrap(const std::string& answer) {
        // Both answers are queued before the run, so each prompt finds its answer when it comes.
        boxes.press("Do you want to continue with other table loads?", answer);
        boxes.press("Press OK to terminate this Action and continue.", "OK");
    }
    std::string errorLog() { return testsupport::readFile(site("errors.log")); }
    std::string site(const std::string& rel) const { return home / ("MySite/" + rel); }
    std::string ini() const { return site("param/dbdef.ini"); }
    // Only the first occurrence is replaced, and from must be present, since replace throws
    // std::out_of_range when find returns npos.
    void replaceInIni(const std::string& from, const std::string& to) {
        std::string text = testsupport::readFile(ini());
        text.replace(text.find(from), from.size(), to);
        writeFile(ini(), text);
    }
    std::vector<std::string> tables() {
        std::vector<std::string> out;
        for (const auto& t : dao::Database(site("data/site1.db")).listTables()) out.push_back(t.name);
        return out;
    }
    void run() {
        bool allow = true;
        BLDTBL_CheckAllAndAddTbls(ini(), allow);
    }

    testsupport::TempHome home;
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder boxes;
    CountingReports reports;
};

}  // namespace

// One progress report covers the whole walk, with a total of 5 for the five listed entries. Its
// first update names logline, the first entry in the list, and gPISOff is off again afterwards.
TEST_F(CheckAll, BuildsOnlyWhatIsMissing) {
    run();
    EXPECT_EQ(tables(), (std::vector<std::string>{"Recent", "logline", "page", "visit", "visitpages"}));
    ASSERT_EQ(reports.starts.size(), 1u);
    EXPECT_EQ(reports.starts[0], "Building tables. of 5");
    EXPECT_EQ(reports.updates.front(), "Table name: logline");
    EXPECT_EQ(reports.ends, 1);
    EXPECT_FALSE(gPISOff);

    // A table that differs from its definition is left as it is; a dropped one comes back.
    {
        dao::Database db(site("data/site1.db"));
        db.execute("DROP TABLE page");
        db.execute("CREATE TABLE page (Other TEXT)");
        db.execute("DROP TABLE visitpages");
    }
    // The second run builds only visitpages; page keeps its Other field, because a table that is
    // present is never rebuilt.
    run();
    EXPECT_EQ(reports.starts.size(), 2u);
    EXPECT_EQ(reports.updates.back(), "Table name: visitpages");
    EXPECT_EQ(dao::Database(site("data/site1.db")).tableDef("page").fields[0].name, "Other");
    run();
    EXPECT_EQ(reports.starts.size(), 2u);  // nothing to build: no report
    EXPECT_EQ(errorLog(), "");
}

// The first half points visit at a missing file, so 1107 is logged, "&Yes" goes on and the other
// entries are built. The second half drops three tables and gives logline an empty query. "&No"
// then stops at that first entry, so page and visitpages stay missing, and only Recent from the
// first run remains.
TEST_F(CheckAll, AFailureAsksAndGoesOnOrStops) {
    replaceInIni("Definitions=visit.def", "Definitions=missing.def");
    expectTrap("&Yes");
    run();
    EXPECT_EQ(tables(), (std::vector<std::string>{"Recent", "logline", "page", "visitpages"}));
    EXPECT_NE(errorLog().find("1107"), std::string::npos);
    EXPECT_NE(errorLog().find("YOU SELECTED: Load Other tables [ - This module will skip"), std::string::npos);

    {
        dao::Database db(site("data/site1.db"));
        for (const char* t : {"logline", "page", "visitpages"}) db.execute(std::string("DROP TABLE ") + t);
    }
    replaceInIni("Definitions=logline.def", "Definitions=SQL\nSQL=");  // an empty query text
    expectTrap("&No");
    run();
    EXPECT_EQ(tables(), (std::vector<std::string>{"Recent"}));  // stopped at the first failure
    EXPECT_NE(errorLog().find("3129"), std::string::npos);
    EXPECT_NE(errorLog().find("YOU SELECTED: Stop Table Loads"), std::string::npos);
    // Every queued answer was used, and a report was ended in both runs, including the one that
    // stopped.
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(reports.ends, 2);
    EXPECT_FALSE(gPISOff);
}

// A child process opens the database and holds it, while the pipe makes the parent wait until it
// has done so. The run then meets the lock, shows the multiple-copies box, and after OK throws
// sys::EndProgram instead of asking whether to go on.
TEST_F(CheckAll, AnotherRunningCopyEndsTheProgram) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        dao::Database held(site("data/site1.db"));
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    boxes.press("This problem occurs when multiple copies of this Application are running", "&OK");
    EXPECT_THROW(run(), sys::EndProgram);
    // The child is killed and reaped, so it does not outlive the test or keep holding the
    // database.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(boxes.pending(), 0u);
}
