// An earlier version's table of log lines, whatever its indexes and columns, brought up
// to date: it becomes the table the shipped definitions make, its rows kept, each line in
// its visit, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "shell/table_building.h"
#include "shell/table_upgrade.h"
#include "tests/logimport/upgraded_site.h"

namespace {

std::vector<std::string> indexes(dao::Database& db) {
    std::vector<std::string> out;
    for (const auto& ix : db.tableDef("logline").indexes)
        out.push_back(ix.name + " " + ix.fields + (ix.rowsField.empty() ? "" : " where " + ix.rowsField) +
                      (ix.rowsNotNull ? " not null" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> fields(dao::Database& db) {
    std::vector<std::string> out;
    for (const auto& f : db.tableDef("logline").fields) out.push_back(f.name);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> rows(dao::Database& db) {
    std::vector<std::string> out;
    db.forEachRow("SELECT LogLnID, IP, PageID, Timestamp FROM logline ORDER BY LogLnID", {},
                  [&](const dao::Statement& s) {
                      out.push_back(std::to_string(s.columnInt(0)) + " " + std::string(s.columnText(1)) + " " +
                                    std::to_string(s.columnInt(2)) + " " + std::to_string(s.columnInt(3)));
                  });
    return out;
}

std::string plan(dao::Database& db, const std::string& sql) {
    std::string out;
    db.forEachRow("EXPLAIN QUERY PLAN " + sql, {}, [&](const dao::Statement& s) { out += std::string(s.columnText(3)) + "; "; });
    return out;
}

// Each case takes the shipped definition for its mode, edits it into an older table layout, builds
// the logline table from it and adds two lines, then checks that one upgrade restores the shipped
// indexes, columns and rows, and that a second upgrade call returns false.
TEST(EarlierLogline, ItsIndexesAndColumnsBecomeTheShippedOnesItsRowsKept) {
    const std::string shippedStamp = "Stamp,Timestamp/1000;IP;Timestamp\n";
    const struct {
        const char* name;
        bool keep;
        // Each pair replaces the first occurrence of the first text with the second; an empty
        // second text deletes that line.
        std::vector<std::pair<std::string, std::string>> edits;  // of the shipped definition
    } cases[] = {
        {"the index by visit and address, the stamp by time first, no referrer or hash",
         false,
         {{"Referrer,String,255\n", ""},
          {"ReferrerHash,Long,0\n", ""},
          {"Visit,VisitID,,,VisitID Is Not Null\nNewLines,IP;LogLnID,,,VisitID Is Null\n", "VisitIPID,VisitID;IP;LogLnID\n"},
          {shippedStamp, "Stamp,Timestamp;IP\n"}}},
        {"the stamp by time first", true, {{shippedStamp, "Stamp,Timestamp;IP\n"}}},
        {"the stamp by the hour", true, {{shippedStamp, "Stamp,Timestamp/10000;IP;Timestamp\n"}}},
    };
    // Each case gets a fresh site, so an upgrade in one case cannot affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RoutedSite routed(c.keep);
        testsupport::TempSite& site = routed.site;
        // Captured before the table is dropped, from the site as built with the shipped
        // definitions, so this is the target layout.
        const std::vector<std::string> shippedIndexes = indexes(site.db), shippedFields = fields(site.db);
        const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
        std::string def = testsupport::readFile(src + "/resources/param/def/" +
                                                (c.keep ? "logline_keep.def" : "logline_nokeep.def"));
        for (const auto& [from, to] : c.edits) {
            // A text missing from the shipped file fails here rather than leaving the definition
            // silently unedited.
            ASSERT_NE(def.find(from), std::string::npos) << from;
            def.replace(def.find(from), from.size(), to);
        }
        testsupport::writeFile(site.home / "old.def", def);
        // The table is dropped and rebuilt from the edited file through the path, so site.db is
        // opened again afterwards.
        site.db.execute("DROP TABLE logline");
        bool allow = true;
        ASSERT_TRUE(BLDTBL_BuildTableFromDef("logline", site.dbPath, site.home / "old.def", allow));
        site.db = dao::Database(site.dbPath);
        site.db.execute("INSERT INTO page (PageID, Filename) VALUES (2, '/a.html'), (3, '/b.html')");
        site.db.execute("INSERT INTO logline (LogLnID, VisitID, PageID, Timestamp, IP) VALUES "
                        "(1, 7, 2, 20240101001000, '10.0.0.1'), (2, NULL, 3, 20240101001001, '10.0.0.2')");
        // A user version of 0 makes TBL_SiteTablesUpgrade treat the database as an earlier one.
        site.db.execute("PRAGMA user_version = 0");
        // Without a difference here the case would prove nothing about the upgrade.
        ASSERT_NE(indexes(site.db), shippedIndexes);
        const std::vector<std::string> before = rows(site.db);

        // The upgrade runs with the test's log-import hooks in place for the rest of this case.
        const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
        EXPECT_TRUE(TBL_SiteTablesUpgrade(site.db));
        EXPECT_EQ(indexes(site.db), shippedIndexes);
        EXPECT_EQ(fields(site.db), shippedFields);
        EXPECT_EQ(rows(site.db), before);
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM visit"), 2);
        // The query lists lines without a visit in IP, LogLnID order; the plan must scan the
        // NewLines index, whose fields give that order, with no separate sort step.
        EXPECT_EQ(plan(site.db, "SELECT LogLnID FROM logline WHERE VisitID IS NULL ORDER BY IP, LogLnID"),
                  "SCAN logline USING INDEX logline.NewLines; ");
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline INDEXED BY \"logline.Stamp\" "
                             "WHERE Timestamp / 1000 = 20240101001 AND IP = '10.0.0.1'"),
                  1);
        EXPECT_FALSE(TBL_SiteTablesUpgrade(site.db));  // once only
    }
}

}  // namespace
