/*
 * Shared ground for the database tests: each test gets a temporary home, and SetUp creates site.db
 * in it before the test body runs; peopleDef supplies the usual table, which addPerson and count
 * reach through recordsets.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dao/database.h"
#include "platform/sys/rt_error.h"
#include "tests/support/error_number.h"
#include "tests/support/temp_home.h"

using testsupport::errorOf;

// A table of people with an auto-increment key, as most tests use it.
inline dao::TableDef peopleDef() {
    using dao::FieldType;
    dao::TableDef t;
    t.name = "people";
    t.fields = {{"ID", FieldType::Long, 0, dao::kAutoIncrField, false},
                {"Name", FieldType::Text, 10, 0, true},
                {"Age", FieldType::Integer, 0, 0, false},
                {"Stamp", FieldType::Long, 0, 0, false}};
    // PrimaryKey is unique and primary on ID, while ByName allows repeated names.
    t.indexes = {{"PrimaryKey", "ID", true, true}, {"ByName", "Name", false, false}};
    return t;
}

class DaoDb : public ::testing::Test {
protected:
    void SetUp() override { db = dao::Database(path(), dao::OpenOptions{.create = true}); }
    std::string path() const { return home / "site.db"; }
    void addPerson(const std::string& name, int age) {
        auto rs = db.openRecordset("people");
        rs.addNew();
        rs.setField("Name", name);
        rs.setField("Age", age);
        rs.update();
    }
    // The table argument may carry a WHERE clause, as in count("people WHERE Age = 1").
    long long count(const std::string& table) {
        auto rs = db.openRecordset("SELECT count(*) AS n FROM " + table, dao::RecordsetType::Snapshot);
        return rs.field("n").asInteger();
    }

    testsupport::TempHome home;
    // Declared after home, so db is destroyed first and closes its file before home goes.
    dao::Database db;
};
