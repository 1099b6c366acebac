#include "shell/table_upgrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/progress.h"
#include "platform/dao/database.h"
#include "platform/sys/rt_error.h"
#include "shell/log_import_hooks.h"
#include "shell/table_building.h"
#include "tests/shell/lines_kept_upgrade.h"
#include "tests/support/table_indexes.h"
#include "tests/support/temp_home.h"

using testsupport::writeFile;

namespace {

// The logline definition as earlier versions shipped it, with the term columns (which
// the log import fills, tested there).
const char* const kOldLogline =
    "FIELD DEFINITIONS START\nLogLnID,Long,0\nVisitID,Long,0\nPageID,Long,0\nBytes,Long,0\nCntDupes,Long,0\n"
    "Timestamp,Long,0\nIP,String,50\nSearchTerm,Memo,0\nSearchEngine,Memo,0\nFIELD DEFINITIONS END\n"
    "INDEX DEFINITIONS START\nPrimaryKey,LogLnID,UQ,P\nVisitIPID,VisitID;IP;LogLnID\nStamp,Timestamp;IP\n"
    "INDEX DEFINITIONS END\n";

class SiteTablesUpgrade : public ::testing::Test {
protected:
    // The program's upgrade, whose steps the log import's tests run.
    testsupport::LinesKeptUpgrade lines_;
    const shell::ScopedLogImportHooks upgrading_{{.siteUpgrade = &lines_}};
    std::string dbPath() const { return home / "data/site1.db"; }
    // A site whose `table` was built from an earlier definition, beside a table
    // "fresh" built as the program ships it now.
    void oldTableBesideFresh(const std::string& table, const std::string& oldDef, const std::string& shippedDef) {
        writeFile(dbPath(), "");
        writeFile(home / "old.def", oldDef);
        build(table, home / "old.def");
        build("fresh", shippedDef);
    }
    void build(const std::string& table, const std::string& def) {
        bool allow = true;
        ASSERT_TRUE(BLDTBL_BuildTableFromDef(table, dbPath(), def, allow));
    }
    // The plan's lines for the query, joined.
    static std::string plan(dao::Database& db, const std::string& sql) {
        std::string out;
        db.forEachRow("EXPLAIN QUERY PLAN " + sql, {}, [&](const dao::Statement& s) { out += std::string(s.columnText(3)) + "; "; });
        return out;
    }
    static long long count(dao::Database& db, const std::string& sql) {
        long long n = -1;
        db.forEachRow(sql, {}, [&](const dao::Statement& s) { n = s.columnInt(0); });
        return n;
    }
    testsupport::TempHome home;
    const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
};

}  // namespace

// The progress windows an upgrade opens, and how many were open when the visits it
// left waiting began to be built; registered for as long as it lives.
class UpgradeWindows : public core::ProgressReports {
public:
    struct Opened {
        std::string units, action;
        int64_t total = 0;
        int stopMode = 0;
    };
    const core::ScopedProgressReports installed_{this};
    explicit UpgradeWindows(testsupport::LinesKeptUpgrade& lines) : lines_(lines) {
        lines_.atBuild = [this] { openAtBuild = open_; };
    }
    ~UpgradeWindows() override { lines_.atBuild = nullptr; }
    void start(const std::string&, const std::string& units, int64_t total, const std::string& action,
               long& reportNo, double, int stopMode, bool, const std::string&) override {
        opened.push_back({units, action, total, stopMode});
        reportNo = ++open_;
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {}
    void end(long, bool) override { --open_; }
    void closeAll() override { open_ = 0; }

    std::vector<Opened> opened;
    int openAtBuild = -1;  // -1: the visits were not built

private:
    int open_ = 0;
    testsupport::LinesKeptUpgrade& lines_;
};

// The upgrade counts its steps in the plural in a window without Stop, and closes it
// before the visits it left waiting are built, which then show in a window of their
// own: never two windows, one with the bar, the other with the title.
TEST_F(SiteTablesUpgrade, CountsItsStepsAndClosesItsWindowBeforeTheVisitsAreBuilt) {
    oldTableBesideFresh("logline", kOldLogline, src + "/resources/param/def/logline_nokeep.def");
    dao::Database db(dbPath());
    UpgradeWindows windows(lines_);
    EXPECT_TRUE(TBL_SiteTablesUpgrade(db));
    ASSERT_EQ(windows.opened.size(), 1u);
    EXPECT_EQ(windows.opened[0].units, "steps");
    EXPECT_EQ(windows.opened[0].total, 2);  // the steps of the list, whose numbers run to 9
    EXPECT_EQ(windows.opened[0].action, "Upgrade.");
    EXPECT_EQ(windows.opened[0].stopMode, 0);
    EXPECT_EQ(windows.openAtBuild, 0);
}

// A program that did not register the log import's part cannot bring a site with lines
// up to date: it is refused before the first step, so that the site is not left part
// done for a later step to refuse.
TEST_F(SiteTablesUpgrade, WithoutTheLogImportsPartNothingOfTheSiteChanges) {
    oldTableBesideFresh("logline", kOldLogline, src + "/resources/param/def/logline_nokeep.def");
    dao::Database db(dbPath());
    db.execute("INSERT INTO logline (LogLnID, VisitID, PageID, Timestamp, IP) VALUES (1, 7, 2, 20240101000000, '10.0.0.1')");
    const auto before = testsupport::tableIndexes(db, "logline");
    const shell::ScopedLogImportHooks unregistered({});
    EXPECT_THROW(TBL_SiteTablesUpgrade(db), sys::RtError);
    EXPECT_EQ(testsupport::tableIndexes(db, "logline"), before);
    EXPECT_EQ(count(db, "PRAGMA user_version"), 0);
    EXPECT_TRUE(TBL_SiteUpgradeDue(db));
}

// Each query made on logline finds its rows through an index of the shipped
// definition, and the lines waiting for their visits come in the order of the scan
// without a sort.
TEST_F(SiteTablesUpgrade, ShippedLoglineIndexesServeEveryQueryOnTheTable) {
    writeFile(dbPath(), "");
    build("logline", src + "/resources/param/def/logline_keep.def");
    dao::Database db(dbPath());
    struct Case { const char* sql; const char* index; } cases[] = {
        // visit building: the lines without a visit by address, whether any wait
        {"SELECT IP, Timestamp FROM logline WHERE VisitID IS NULL ORDER BY IP", "NewLines"},
        {"SELECT EXISTS (SELECT 1 FROM logline WHERE VisitID IS NULL)", "NewLines"},
        // an address's lines ten minutes by ten minutes around them, and the lines of a visit by its marks
        {"SELECT LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, Referrer, VisitID FROM logline "
         "WHERE Timestamp / 1000 = 20261210100 AND IP = 'a' AND Timestamp BETWEEN 1 AND 2", "Stamp"},
        {"SELECT LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, Referrer, VisitID FROM logline "
         "WHERE VisitID IN (3, -8, -9)", "Visit"},
        {"SELECT MIN(VisitID) FROM logline WHERE VisitID IS NOT NULL", "Visit"},
        // the first and last stored stamps
        {"SELECT MIN(Timestamp) FROM logline WHERE Timestamp / 1000 = (SELECT MIN(Timestamp / 1000) FROM logline)",
         "Stamp"},
        // a visit's referrers
        {"SELECT Referrer FROM logline WHERE VisitID = 3 ORDER BY Timestamp", "Visit"},
        // the overlap check of a new file and the duplicate check of its lines
        {"SELECT 1 FROM logline WHERE Timestamp / 1000 BETWEEN 1 AND 2 AND Timestamp >= 1 AND Timestamp < 2 LIMIT 1",
         "Stamp"},
        {"SELECT * FROM logline WHERE Timestamp / 1000 = 1 AND IP IS 'a' AND Timestamp BETWEEN 1 AND 1", "Stamp"},
        // the addresses with stored lines in ten minutes a read reaches
        {"SELECT IP, Timestamp FROM logline WHERE Timestamp / 1000 = 1 AND LogLnID <= 9", "Stamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string p = plan(db, c.sql);
        const std::string used = std::string("INDEX logline.") + c.index;
        const size_t at = p.find(used);
        ASSERT_NE(at, std::string::npos) << p;
        EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(p[at + used.size()]))) << p;
        if (std::string(c.index) == "NewLines") {
            EXPECT_EQ(p.find("TEMP B-TREE"), std::string::npos) << p;
        }
        if (std::string(c.index) == "Stamp") {
            EXPECT_EQ(p.find("SCAN"), std::string::npos) << p;  // a search by the ten minutes, not a walk over them
        }
    }
}
