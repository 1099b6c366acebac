// The steps of the upgrade on the site's tables other than its lines (those are in
// old_sites_test.cpp and visit_order_test.cpp), run as the opening runs them.
#include "logimport/site_upgrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dao/database.h"
#include "shell/log_import_hooks.h"
#include "shell/table_upgrade.h"
#include "tests/logimport/upgraded_site.h"
#include "tests/support/table_indexes.h"
#include "tests/support/temp_home.h"

namespace {

long long count(dao::Database& db, const std::string& sql) {
    long long n = -1;
    db.forEachRow(sql, {}, [&](const dao::Statement& s) { n = s.columnInt(0); });
    return n;
}

}  // namespace

// A file without tables has nothing to bring up to date. A site made by the shipped
// definitions before the steps were numbered gains only the tables of what each addition
// changed, empty, once, and keeps the indexes of its lines.
TEST(SiteUpgradeSteps, NothingToDoWithoutTheOldIndexOrTheTable) {
    const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
    testsupport::TempHome home;
    const std::string emptyPath = home / "empty.db";
    testsupport::writeFile(emptyPath, "");
    dao::Database empty(emptyPath);
    EXPECT_FALSE(TBL_SiteTablesUpgrade(empty));
    empty.close();

    testsupport::RoutedSite made(true);
    dao::Database& db = made.site.db;
    db.execute("DROP TABLE addition");
    db.execute("DROP TABLE additionday");
    db.execute("PRAGMA user_version = 0");
    const auto before = testsupport::tableIndexes(db, "logline");
    EXPECT_TRUE(TBL_SiteTablesUpgrade(db));
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM addition") + count(db, "SELECT COUNT(*) FROM additionday"), 0);
    EXPECT_FALSE(TBL_SiteTablesUpgrade(db));
    EXPECT_EQ(testsupport::tableIndexes(db, "logline"), before);
}

// Visits are found through their lines: the index of an old site by address goes.
TEST(SiteUpgradeSteps, OldVisitIndexesByAddressGo) {
    const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
    for (const char* index : {"\"visit.IPStart\" ON visit (FirstIP, StartTimeStamp)",
                              "\"visit.IPEnd\" ON visit (FirstIP, EndTimeStamp)"}) {
        SCOPED_TRACE(index);
        testsupport::RoutedSite made(false);
        dao::Database& db = made.site.db;
        const auto shipped = testsupport::tableIndexes(db, "visit");
        db.execute(std::string("CREATE INDEX ") + index);
        db.execute("PRAGMA user_version = 0");
        EXPECT_NE(testsupport::tableIndexes(db, "visit"), shipped);

        EXPECT_TRUE(TBL_SiteTablesUpgrade(db));
        EXPECT_EQ(testsupport::tableIndexes(db, "visit"), shipped);
        EXPECT_FALSE(TBL_SiteTablesUpgrade(db));  // once only
    }
}
