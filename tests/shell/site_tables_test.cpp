/*
 * Tests the site-table field writers and readers on a scratch database holding a logline and a
 * visit table. The fixture builds both tables in a temporary home before each test. One test
 * writes values through the logline writer, then checks what was stored and how the changed flag
 * came out. The other reads a row left empty and checks what comes back for nulls and for names
 * that match no column.
 */
#include <gtest/gtest.h>

#include "core/vb_format.h"
#include "platform/dao/database.h"
#include "platform/sys/rt_error.h"
#include "shell/site_tables.h"
#include "tests/support/error_number.h"
#include "tests/support/temp_home.h"

using dao::FieldType;

using testsupport::errorOf;

namespace {

class SiteTables : public ::testing::Test {
protected:
    void SetUp() override {
        db = dao::Database(home / "site.db", dao::OpenOptions{.create = true});
        // The IP column's size of 50 is what the writer cuts longer text down to in the cases
        // below.
        dao::TableDef logline{"logline",
                              {{"LogLnID", FieldType::Long},
                               {"VisitID", FieldType::Long},
                               {"numIP", FieldType::Long},
                               {"Timestamp", FieldType::Long},
                               {"IP", FieldType::Text, 50, 0, true}},
                              {{"PrimaryKey", "LogLnID", true, true}}};
        dao::TableDef visit{"visit",
                            {{"VisitID", FieldType::Long},
                             {"FirstIP", FieldType::Text, 50, 0, true},
                             {"StzdSearchTerm", FieldType::Text, 250, 0, true}},
                            {}};
        db.createTable(logline);
        db.createTable(visit);
    }
    testsupport::TempHome home;
    dao::Database db;
};

}  // namespace

TEST_F(SiteTables, WritersClampCutAndReportChanges) {
    struct Case {
        const char* field;
        core::Variant value;
        core::Variant stored;
        bool changed;
    } cases[] = {
        {"numIP", 3000000000.0, 2147483647.0, true},
        {"numIP", std::string("-2147483648"), -2147483647.0, true},
        {"numIP", 2147483647L, 2147483647.0, false},
        {"numIP", std::string("12%"), 12.0, false},  // Val retried without "%"
        {"numIP", std::string("&H10"), 16.0, false},
        {"Timestamp", 20261231235959.0, 20261231235959.0, false},
        {"IP", std::string(60, 'a'), std::string(50, 'a'), true},
        {"IP", std::string(50, 'b'), std::string(50, 'b'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + core::vbCStr(c.value));
        auto rs = db.openRecordset("logline");
        rs.addNew();
        // The flag starts opposite to the expected result, so a writer that never touches it fails
        // every case.
        bool changed = !c.changed;
        STTA_LogLineFldPut(rs, "LogLnID", 1L, changed);
        STTA_LogLineFldPut(rs, c.field, c.value, changed);
        EXPECT_EQ(changed, c.changed);
        rs.update();
        rs.moveFirst();
        EXPECT_EQ(STTA_LogLineFldGet(rs, c.field), c.stored);
        // Emptying the table lets the next case reuse LogLnID 1 and read its own row first.
        db.execute("DELETE FROM logline");
    }
}

TEST_F(SiteTables, ReadersAreSafeAgainstNullAndUnknownNames) {
    auto rs = db.openRecordset("visit");
    rs.addNew();
    rs.update();
    rs.moveFirst();
    EXPECT_EQ(STTA_VisitFldGet(rs, "VisitID"), core::Variant(0.0));
    EXPECT_EQ(STTA_VisitFldGet(rs, "FirstIP"), core::Variant(std::string()));
    EXPECT_EQ(STTA_VisitStzdTermGet(rs), " .. NOT SEARCH ENGINE .. ");
    // Names are compared exactly: another letter case is no column of the routine.
    EXPECT_EQ(STTA_VisitFldGet(rs, "visitid"), core::Variant());
    EXPECT_EQ(STTA_VisitPagesFldGet(rs, "VisitID"), core::Variant());
    rs.edit();
    bool changed = false;
    // The wrong letter case makes the writer raise error 66350 instead of writing.
    EXPECT_EQ(errorOf([&] { STTA_VisitFldPut(rs, "firstIP", std::string("x"), changed); }), 66350);
    STTA_VisitFldPut(rs, "StzdSearchTerm", std::string("web log"), changed);
    rs.update();
    EXPECT_EQ(STTA_VisitStzdTermGet(rs), "web log");
}
