#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/platform/dao/dao_test_util.h"
#include "tests/platform/dao/full_disk_vfs.h"
#include "tests/platform/dao/write_hook_vfs.h"

using dao::FieldType;
using dao::RecordsetType;
using dao::Value;

TEST_F(DaoDb, CreatedTableReadsBackWithItsFieldsAndIndexes) {
    auto def = peopleDef();
    def.fields.push_back({"Code", FieldType::Text, 4, dao::kFixedField, false});
    def.fields.push_back({"Born", FieldType::Date, 0, 0, false});
    def.indexes.push_back({"ByCode", "Code;-Born", true, false});
    db.createTable(def);

    auto back = db.tableDef("PEOPLE");
    ASSERT_EQ(back.fields.size(), 6u);
    EXPECT_EQ(back.fields[0].type, FieldType::Long);
    EXPECT_EQ(back.fields[0].attributes, dao::kAutoIncrField);
    EXPECT_EQ(back.fields[1].type, FieldType::Text);
    EXPECT_EQ(back.fields[1].size, 10);
    EXPECT_TRUE(back.fields[1].allowZeroLength);
    EXPECT_EQ(back.fields[2].type, FieldType::Integer);
    EXPECT_EQ(back.fields[4].attributes, dao::kFixedField);
    EXPECT_FALSE(back.fields[4].allowZeroLength);
    EXPECT_EQ(back.fields[5].type, FieldType::Date);

    ASSERT_EQ(back.indexes.size(), 3u);
    auto find = [&](const std::string& n) {
        for (const auto& ix : back.indexes)
            if (ix.name == n) return ix;
        ADD_FAILURE() << "no index " << n;
        return dao::Index{};
    };
    auto pk = find("PrimaryKey");
    EXPECT_TRUE(pk.primary);
    EXPECT_EQ(pk.fields, "ID");
    auto byCode = find("ByCode");
    EXPECT_TRUE(byCode.unique);
    EXPECT_FALSE(byCode.primary);
    EXPECT_EQ(byCode.fields, "Code;-Born");
    EXPECT_FALSE(find("ByName").unique);
}

// A key on a field divided by a number groups the rows (here by tens of years) and
// serves a query that divides the same way; it reads back as it was declared.
TEST_F(DaoDb, IndexOnAFieldDividedReadsBackAndServesItsQueries) {
    db.createTable(peopleDef());
    db.createIndex("people", {.name = "ByDecade", .fields = "Age/10;Name;-Age"});
    db.execute("INSERT INTO people (Name, Age) VALUES ('a', 31), ('b', 38), ('a', 42), ('a', 35)");
    long long n = 0;
    db.forEachRow("SELECT COUNT(*) FROM people INDEXED BY \"people.ByDecade\" WHERE Age / 10 = 3 AND Name = 'a'", {},
                  [&](const dao::Statement& s) { n = s.columnInt(0); });
    EXPECT_EQ(n, 2);
    std::map<std::string, dao::Index> back;
    for (const auto& ix : db.tableDef("people").indexes) back[ix.name] = ix;
    EXPECT_EQ(back["ByDecade"].fields, "Age/10;Name;-Age");
    for (const char* bad : {"Age/", "Age/0", "Age/x", "Nope/10"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(errorOf([&] { db.createIndex("people", {.name = "Bad", .fields = bad}); }), 0);
    }
}

TEST_F(DaoDb, PartialIndexesHoldOnlyTheirRowsAndReadBack) {
    db.createTable(peopleDef());
    db.createIndex("people", {.name = "Aged", .fields = "Age", .rowsField = "age", .rowsNotNull = true});
    db.createIndex("people", {.name = "Ageless", .fields = "Name", .rowsField = "Age"});
    db.execute("INSERT INTO people (Name, Age) VALUES ('a', 3), ('b', NULL), ('c', NULL)");
    // Each index is used for the rows it holds (INDEXED BY fails for an index that cannot serve the query).
    auto rowsThrough = [&](const char* ix, const char* where) {
        long long n = 0;
        db.forEachRow(std::string("SELECT COUNT(*) FROM people INDEXED BY \"people.") + ix + "\" WHERE " + where, {},
                      [&](const dao::Statement& s) { n = s.columnInt(0); });
        return n;
    };
    EXPECT_EQ(rowsThrough("Aged", "Age > 0"), 1);
    EXPECT_EQ(rowsThrough("Ageless", "Age IS NULL AND Name > ''"), 2);
    EXPECT_NE(errorOf([&] { rowsThrough("Ageless", "Name > ''"); }), 0);  // holds only the rows without an age
    std::map<std::string, dao::Index> back;
    for (const auto& ix : db.tableDef("people").indexes) back[ix.name] = ix;
    EXPECT_EQ(back["Aged"].rowsField, "Age");
    EXPECT_TRUE(back["Aged"].rowsNotNull);
    EXPECT_EQ(back["Ageless"].rowsField, "Age");
    EXPECT_FALSE(back["Ageless"].rowsNotNull);
    EXPECT_EQ(back["ByName"].rowsField, "");

    EXPECT_EQ(errorOf([&] { db.createIndex("people", {.name = "Bad", .fields = "Name", .rowsField = "Nope"}); }),
              3265);
    db.dropIndex("people", "Aged");
    db.dropIndex("people", "Aged");  // gone already: nothing to do
    EXPECT_EQ(db.tableDef("people").indexes.size(), 3u);
}

// A file another program holds locked says nothing of its state: it is no damaged
// file, and once free it is checked.
TEST_F(DaoDb, ALockedFileIsNotDamagedAndIsCheckedOnceFree) {
    db.createTable(peopleDef());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(db.damage(), "");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(db.damage(), "");
}

// Another program's lock is waited for, as long as the opening allows: held a little
// while it costs nothing but the wait, which is told from its first step to its end;
// held longer, the statement fails with 3218 and the wait is told over as well. A
// transaction that reads before it writes waits too: one that asked for the write lock
// only at its first write, holding a read, would be refused at once (SQLite's rule
// against deadlock).
TEST_F(DaoDb, AnotherProgramsLockIsWaitedForAndTheWaitIsTold) {
    db.createTable(peopleDef());
    addPerson("a", 1);
    const struct {
        const char* name;
        const char* lock;
        double seconds;  // how long the opening waits
        bool released;   // the other program lets go while it waits
        bool readFirst = false;  // in a transaction that reads before it writes
    } cases[] = {
        {"read lock let go of", "BEGIN; SELECT COUNT(*) FROM people", 30, true},
        {"write lock let go of", "BEGIN EXCLUSIVE", 30, true},
        {"write lock held", "BEGIN EXCLUSIVE", 0.3, false},
        {"write lock let go of, met by a transaction that reads first", "BEGIN IMMEDIATE", 30, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> told;
        dao::Database waiting(path(), {.lockWait = {.seconds = c.seconds, .told = [&](double w) { told.push_back(w); }}});
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread lettingGo;
        if (c.released)
            lettingGo = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            });
        const int error = errorOf([&] {
            if (!c.readFirst) return void(waiting.execute("UPDATE people SET Age = Age + 1"));
            dao::Transaction tx(waiting);
            waiting.forEachRow("SELECT COUNT(*) FROM people", {}, [](const dao::Statement&) {});
            waiting.execute("UPDATE people SET Age = Age + 1");
            tx.commit();
        });
        if (lettingGo.joinable()) lettingGo.join();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(error, c.released ? 0 : 3218);
        ASSERT_GE(told.size(), 2u);
        EXPECT_EQ(told.front(), 0);
        EXPECT_EQ(told.back(), -1);
        EXPECT_EQ(std::count(told.begin(), told.end(), -1), 1);
    }
    long long age = 0;
    db.forEachRow("SELECT Age FROM people", {}, [&](const dao::Statement& s) { age = s.columnInt(0); });
    EXPECT_EQ(age, 4);
}

// A wait that ran out is the one wait of that refusal: the statements that meet the
// same lock right after it (the work around the refused one winding up) fail at once,
// untold; once the lock is gone they run.
TEST_F(DaoDb, TheLockAWaitGaveUpOnIsNotWaitedForAgainAtOnce) {
    db.createTable(peopleDef());
    addPerson("a", 1);
    std::vector<double> told;
    dao::Database waiting(path(), {.lockWait = {.seconds = 1, .told = [&](double w) { told.push_back(w); }}});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto update = [&] { return errorOf([&] { waiting.execute("UPDATE people SET Age = Age + 1"); }); };
    EXPECT_EQ(update(), 3218);
    ASSERT_GE(told.size(), 2u);
    told.clear();
    EXPECT_EQ(update(), 3218);
    EXPECT_EQ(errorOf([&] { waiting.forEachRow("SELECT COUNT(*) FROM people", {}, [](const dao::Statement&) {}); }),
              3218);
    EXPECT_TRUE(told.empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(update(), 0);
}

// A file another program writes between two writes of this program is not the file
// the program left: what the opening knew of it (sound) no longer holds, so the check
// runs again and finds the damage, and the stamp of the program's next write does not
// make it known sound.
TEST_F(DaoDb, AFileWrittenFromOutsideBetweenTwoOwnWritesIsNoLongerKnownSound) {
    db.createTable(peopleDef());
    for (int i = 0; i < 100; ++i) addPerson("p" + std::to_string(i), i);
    db.knownSound();
    db.execute("PRAGMA user_version = 1");
    EXPECT_TRUE(db.soundKnown());
    {
        std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(8192);  // the head of the second page (pages are 8 KiB), past the schema
        const std::string junk(200, '\xA5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    db.execute("PRAGMA user_version = 2");
    EXPECT_FALSE(db.soundKnown());
    EXPECT_NE(db.damage(), "");
}

// The same while a transaction of this program is open: the stamp its commit leaves
// covers the other program's write, which only a look before each write of this
// program's own shows.
TEST_F(DaoDb, AFileWrittenFromOutsideWhileATransactionIsOpenIsNoLongerKnownSound) {
    db.createTable(peopleDef());
    for (int i = 0; i < 100; ++i) addPerson("p" + std::to_string(i), i);
    db.knownSound();
    {
        dao::Transaction tx(db);
        db.execute("PRAGMA user_version = 1");
        // Past the tick of the file system's clock, which stamps the file's times.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        {
            std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(2 * 4096);
            const std::string junk(200, '\xA5');
            file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        }
        db.execute("PRAGMA user_version = 2");
        tx.commit();
    }
    EXPECT_FALSE(db.soundKnown());
    EXPECT_EQ(db.stampAsLeft(), "");
    EXPECT_NE(db.damage(), "");
}

// The same just after a commit, the lock let go but the statement not yet returned:
// the stamp the commit leaves is the one of this program's last write, so the other
// program's write is seen, and the stamp a clean close keeps is not the file's.
TEST_F(DaoDb, AFileWrittenFromOutsideJustAfterACommitIsNotStampedAsLeft) {
    db.createTable(peopleDef());
    for (int i = 0; i < 100; ++i) addPerson("p" + std::to_string(i), i);
    testsupport::WriteHookVfs hook;
    db = dao::Database(path());  // opened through the hook
    db.knownSound();
    int outsideWrites = 0;
    hook.afterCommit = [&] {
        // Past the tick of the file system's clock, which stamps the file's times.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(8192);
        const std::string junk(200, '\xA5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        ++outsideWrites;
    };
    db.execute("PRAGMA user_version = 1");
    hook.afterCommit = nullptr;
    EXPECT_EQ(outsideWrites, 1);
    EXPECT_FALSE(db.soundKnown());
    EXPECT_NE(db.stampAsLeft(), dao::closedFileStamp(path()));
    EXPECT_NE(db.damage(), "");
    db.close();
}

TEST_F(DaoDb, ADamagedFileTellsTheFaultFound) {
    db.createTable(peopleDef());
    for (int i = 0; i < 100; ++i) addPerson("p" + std::to_string(i), i);
    EXPECT_EQ(db.damage(), "");
    db.close();
    {
        std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(8192);  // the head of the second page (pages are 8 KiB), past the schema
        const std::string junk(200, '\xA5');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    db = dao::Database(path());
    const std::string found = db.damage();
    EXPECT_NE(found, "");
    EXPECT_EQ(found.find("*** in database"), std::string::npos) << found;
    EXPECT_TRUE(found.starts_with("Page ")) << found;
}

TEST_F(DaoDb, BadDefinitionsAreRefusedWithTheirNumbers) {
    db.createTable(peopleDef());
    struct Case { const char* name; std::function<void(dao::TableDef&)> spoil; int err; } cases[] = {
        {"exists", [](dao::TableDef&) {}, 3010},
        {"no type", [](dao::TableDef& t) { t.name = "t1"; t.fields[2].type = FieldType::None; }, 3259},
        {"field twice", [](dao::TableDef& t) { t.name = "t2"; t.fields[2].name = "name"; }, 3191},
        {"index twice", [](dao::TableDef& t) { t.name = "t3"; t.indexes[1].name = "primarykey"; }, 3284},
        {"bad table name", [](dao::TableDef& t) { t.name = "t 4"; }, 3125},
        {"index on a missing field", [](dao::TableDef& t) { t.name = "t5"; t.indexes[1].fields = "Nope"; }, 3265},
        {"two primaries", [](dao::TableDef& t) { t.name = "t6"; t.indexes[1].primary = true; }, 3283},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto def = peopleDef();
        c.spoil(def);
        EXPECT_EQ(errorOf([&] { db.createTable(def); }), c.err);
    }
    EXPECT_EQ(db.listTables().size(), 1u);
}

TEST_F(DaoDb, TableFailingHalfWayLeavesNothing) {
    // An SQLite index of the name this table's index will want makes its creation fail
    // after the table itself was made.
    db.execute("CREATE TABLE other (x INTEGER)");
    db.execute("CREATE INDEX \"people.ByName\" ON other (x)");
    EXPECT_NE(errorOf([&] { db.createTable(peopleDef()); }), 0);
    for (const auto& t : db.listTables()) EXPECT_NE(t.name, "people");
    db.execute("DROP INDEX \"people.ByName\"");
    db.createTable(peopleDef());  // and it can be built afterwards
}

TEST_F(DaoDb, KeysAndConstraintsGiveTheOldErrorNumbers) {
    db.createTable(peopleDef());
    auto rs = db.openRecordset("people");
    rs.addNew();
    rs.setField("ID", 7);
    rs.setField("Name", "ann");
    rs.update();
    rs.addNew();
    rs.setField("ID", 7);
    rs.setField("Name", "bob");
    EXPECT_EQ(errorOf([&] { rs.update(); }), 3022);
    // The pending row survives the failed save, so the key can be moved on.
    EXPECT_EQ(rs.editMode(), dao::EditMode::AddNew);
    rs.setField("ID", 8);
    rs.update();
    EXPECT_EQ(count("people WHERE Name = 'bob' AND ID = 8"), 1);

    dao::TableDef t;
    t.name = "strict";
    t.fields = {{"Code", FieldType::Text, 5, 0, false}, {"N", FieldType::Long, 0, 0, false}};
    t.indexes = {{"PK", "Code;N", false, true}};
    db.createTable(t);
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO strict (Code, N) VALUES ('', 1)"); }), 3315);
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO strict (Code, N) VALUES ('a', NULL)"); }), 3058);
    db.execute("INSERT INTO strict (Code, N) VALUES (?, ?)", {"a", 1});
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO strict (Code, N) VALUES (?, ?)", {"a", 1}); }), 3022);
}

TEST_F(DaoDb, QueryDefinitions) {
    db.createTable(peopleDef());
    addPerson("ann", 34);
    addPerson("bob", 40);
    db.createQueryDef("Adults", "SELECT Name FROM people WHERE Age >= 35");
    db.createQueryDef("Birthday", "UPDATE people SET Age = Age + 1 WHERE Name = ?");
    auto temp = db.createQueryDef("", "SELECT * FROM people");
    EXPECT_TRUE(temp.isTemporary());

    auto list = db.listTables();
    ASSERT_EQ(list.size(), 3u);  // the temporary one is not stored, the bookkeeping is hidden
    EXPECT_EQ(list[0].name, "Adults");
    EXPECT_TRUE(list[0].isQuery);
    EXPECT_EQ(list[1].name, "Birthday");
    EXPECT_TRUE(list[1].isQuery);
    EXPECT_FALSE(list[2].isQuery);

    EXPECT_EQ(db.queryDef("birthday").execute({"ann"}), 1);
    auto adults = db.openRecordset("Adults");
    EXPECT_EQ(adults.recordCount(), 2);
    EXPECT_FALSE(adults.updatable());
    EXPECT_EQ(db.queryDef("Adults").sql(), "SELECT Name FROM people WHERE Age >= 35");

    EXPECT_EQ(errorOf([&] { db.createQueryDef("adults", "SELECT 1"); }), 3012);
    EXPECT_EQ(errorOf([&] { db.createQueryDef("Empty", ""); }), 3129);
    EXPECT_EQ(errorOf([&] { db.createQueryDef("Bad name", "SELECT 1"); }), 3125);
    EXPECT_EQ(errorOf([&] { db.queryDef("Adults").execute(); }), 3065);
    EXPECT_EQ(errorOf([&] { db.queryDef("Nothing"); }), 3265);
}

TEST_F(DaoDb, ExecuteBindsValuesAndRunsOneStatement) {
    db.createTable(peopleDef());
    addPerson("o'neil", 1);
    // A value holding quotes and SQL is data, never SQL.
    EXPECT_EQ(db.execute("DELETE FROM people WHERE Name = ?", {"x' OR '1'='1"}), 0);
    EXPECT_EQ(db.execute("UPDATE people SET Age = ? WHERE Name = ?", {5, "o'neil"}), 1);
    EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM people; DROP TABLE people"); }), 3129);
    EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM people WHERE Age = ?"); }), 3075);
    EXPECT_EQ(errorOf([&] { db.execute("SELECT * FROM nowhere"); }), 3078);
    EXPECT_EQ(count("people"), 1);
}

// The function gives each row its value in one statement, NULL for nothing; what it
// throws reaches the caller as it was thrown, and the function is gone after.
TEST_F(DaoDb, ExecuteWithRunsTheFunctionGivenAndPassesOnWhatItThrows) {
    db.createTable(peopleDef());
    for (const int age : {1, 2, 3}) addPerson("p" + std::to_string(age), age);
    const auto twice = [](long long age) { return age == 2 ? std::nullopt : std::optional(age * 2); };
    EXPECT_EQ(db.executeWith("UPDATE people SET Age = twice(Age) WHERE Age > 1", "twice", twice), 2);
    EXPECT_EQ(count("people WHERE Age = 1"), 1);
    EXPECT_EQ(count("people WHERE Age IS NULL"), 1);
    EXPECT_EQ(count("people WHERE Age = 6"), 1);
    {
        dao::Transaction tx(db);
        long long seen = 0;
        std::string thrown;
        try {
            db.executeWith("UPDATE people SET Name = 'x' || stop(ID)", "stop",
                           [&](long long id) -> std::optional<long long> {
                               if (++seen == 2) throw std::logic_error("stopped");
                               return id;
                           });
        } catch (const std::logic_error& e) {
            thrown = e.what();
        }
        EXPECT_EQ(thrown, "stopped");
    }
    EXPECT_EQ(count("people WHERE Name LIKE 'x%'"), 0);
    EXPECT_NE(errorOf([&] { db.execute("UPDATE people SET Age = twice(Age)"); }), 0);
    EXPECT_EQ(errorOf([&] { db.executeWith("UPDATE people SET Age = 1", "two words", twice); }), 3125);
}

// A guard that ends inside another leaves the sorts on disk until the outer one ends.
TEST_F(DaoDb, SortsOnDiskGuardsNest) {
    auto tempStore = [&] {
        long long mode = -1;
        db.forEachRow("PRAGMA temp_store", {}, [&](const dao::Statement& s) { mode = s.columnInt(0); });
        return mode;
    };
    const long long before = tempStore();
    {
        const dao::SortsOnDisk outer(db);
        { const dao::SortsOnDisk inner(db); }
        EXPECT_EQ(tempStore(), 1);  // FILE
    }
    EXPECT_EQ(tempStore(), before);
}

// A read straight through keeps a small page cache while the guards live, then the
// writers' cache is back.
TEST_F(DaoDb, ReadsThroughGuardsNest) {
    auto cacheSize = [&] {
        long long size = 0;
        db.forEachRow("PRAGMA cache_size", {}, [&](const dao::Statement& s) { size = s.columnInt(0); });
        return size;
    };
    const long long before = cacheSize();
    ASSERT_LT(before, 0);  // a negative size counts KiB
    {
        const dao::ReadsThrough outer(db);
        const long long small = cacheSize();
        EXPECT_LT(small, 0);
        EXPECT_GT(small, before);
        { const dao::ReadsThrough inner(db); }
        EXPECT_EQ(cacheSize(), small);
    }
    EXPECT_EQ(cacheSize(), before);
}

// A long statement ticks while the guard lives, a tick that throws does not stop it,
// and once the guard is gone nothing ticks.
TEST_F(DaoDb, TicksWhileALongStatementRunsAndNotAfter) {
    const std::string longCount =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) SELECT COUNT(*) FROM n";
    auto count = [&] {
        long long rows = 0;
        db.forEachRow(longCount, {}, [&](const dao::Statement& s) { rows = s.columnInt(0); });
        return rows;
    };
    int ticks = 0;
    {
        const dao::TicksWhile ticking(db, [&] {
            if (++ticks == 1) throw std::runtime_error("a tick that fails");
        });
        EXPECT_EQ(count(), 200000);
        EXPECT_GT(ticks, 1);
    }
    const int whileTicking = ticks;
    EXPECT_EQ(count(), 200000);
    EXPECT_EQ(ticks, whileTicking);
}

// The user is shown these messages: they name the file and what is wrong with it, not
// the statement that found it.
TEST_F(DaoDb, OpeningFailuresAreNamed) {
    EXPECT_EQ(errorOf([&] { dao::Database(home / "missing.db"); }), 3024);
    testsupport::writeFile(home / "junk.db", std::string(4096, 'x'));
    try {
        dao::Database junk(home / "junk.db");
        ADD_FAILURE() << "opened";
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), 3343);
        EXPECT_EQ(e.description(), "file is not a database (" + home / "junk.db" + ")");
    }
    dao::Database closed;
    EXPECT_EQ(errorOf([&] { closed.listTables(); }), 3420);
}

TEST_F(DaoDb, TransactionsRollBackOrCommitOnEveryExit) {
    db.createTable(peopleDef());
    try {
        dao::Transaction tx(db);
        addPerson("lost", 1);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count("people"), 0);
    try {
        dao::Transaction tx(db, dao::Transaction::OnExit::Commit);
        addPerson("kept", 1);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count("people"), 1);
    {
        dao::Transaction outer(db);
        addPerson("outer", 1);
        {
            dao::Transaction inner(db);
            addPerson("inner", 1);
        }  // rolled back alone
        outer.commit();
    }
    EXPECT_EQ(count("people WHERE Name = 'outer'"), 1);
    EXPECT_EQ(count("people WHERE Name = 'inner'"), 0);
}

TEST_F(DaoDb, BatchesAreCommittedWhileTheWriteGoesOn) {
    db.createTable(peopleDef());
    dao::Database other(path());
    dao::Transaction tx(db, dao::Transaction::OnExit::Rollback, 2);
    for (int i = 0; i < 5; ++i) {
        addPerson("p" + std::to_string(i), i);
        tx.tick();
    }
    auto seen = other.openRecordset("SELECT count(*) FROM people", RecordsetType::Snapshot);
    EXPECT_EQ(seen.field(0).asInteger(), 4);  // the fifth row is not committed yet
    tx.rollback();
    EXPECT_EQ(count("people"), 4);
}

TEST_F(DaoDb, CompactionKeepsTheDataAndReplacesTheFile) {
    db.createTable(peopleDef());
    {
        dao::Transaction tx(db);
        for (int i = 0; i < 2000; ++i) addPerson("p" + std::to_string(i % 100), i);
        tx.commit();
    }
    db.execute("DELETE FROM people WHERE Age >= 100");
    auto before = std::filesystem::file_size(path());
    auto rs = db.openRecordset("people");
    db.compact(home / "site.db.temp");
    EXPECT_TRUE(db.isOpen());
    EXPECT_LT(std::filesystem::file_size(path()), before);
    EXPECT_FALSE(std::filesystem::exists(home / "site.db.temp"));
    EXPECT_EQ(count("people"), 100);
    EXPECT_EQ(errorOf([&] { rs.moveFirst(); }), 3420);  // recordsets close with the database
}

// New files take 8 KiB pages; a file made with smaller ones keeps them while it is
// opened and written, and its compaction's copy takes the larger ones.
TEST_F(DaoDb, NewFilesTakeLargerPagesAndOlderFilesAtTheirCompaction) {
    const auto pageSize = [](dao::Database& d) {
        long long size = 0;
        d.forEachRow("PRAGMA page_size", {}, [&](const dao::Statement& s) { size = s.columnInt(0); });
        return size;
    };
    db.createTable(peopleDef());
    EXPECT_EQ(pageSize(db), 8192);

    const std::string old = home / "old.db";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(old.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA page_size = 4096; CREATE TABLE t (a)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    dao::Database opened(old);
    opened.execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(pageSize(opened), 4096);
    opened.compact(home / "old.db.temp");
    EXPECT_EQ(pageSize(opened), 8192);
    long long rows = 0;
    opened.forEachRow("SELECT COUNT(*) FROM t", {}, [&](const dao::Statement& s) { rows = s.columnInt(0); });
    EXPECT_EQ(rows, 1);
}

TEST_F(DaoDb, FailedCompactionLeavesTheOriginalOpenAndWhole) {
    db.createTable(peopleDef());
    addPerson("ann", 1);
    testsupport::writeFile(home / "taken.temp", "x");
    EXPECT_EQ(errorOf([&] { db.compact(home / "taken.temp"); }), 3204);
    EXPECT_EQ(testsupport::readFile(home / "taken.temp"), "x");
    EXPECT_NE(errorOf([&] { db.compact(home / "no/such/folder/x.temp"); }), 0);
    {
        dao::Database second(path());
        EXPECT_EQ(errorOf([&] { db.compact(home / "x.temp"); }), 3356);
    }
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(count("people"), 1);
    EXPECT_FALSE(std::filesystem::exists(home / "x.temp"));

    dao::compactDatabase(path(), home / "copy.db");
    dao::Database copy(home / "copy.db");
    EXPECT_EQ(copy.listTables().size(), 1u);
    EXPECT_EQ(errorOf([&] { dao::compactDatabase(path(), home / "copy.db"); }), 3204);
}

// What mirrors a table in memory keys it by the opening: the same while the database
// stays open (a compaction included), another for any other opening of the path.
TEST_F(DaoDb, AnOpeningIsItsOwnUntilClosed) {
    db.createTable(peopleDef());
    const dao::Opening first = db.opening();
    EXPECT_TRUE(first == db.opening());
    db.compact(home / "site.db.temp");
    EXPECT_TRUE(first == db.opening());

    dao::Database second(path());  // the same file, opened again
    EXPECT_FALSE(first == second.opening());
    second.close();
    EXPECT_FALSE(second.opening() == dao::Opening());  // no open database matches anything

    db.close();
    EXPECT_FALSE(first == db.opening());
    std::filesystem::remove(path());
    db = dao::Database(path(), dao::OpenOptions{.create = true});  // a file made again at the path
    EXPECT_FALSE(first == db.opening());
}

// A file made anew takes the open file's place: its rows are what the path holds, under
// the modes the file had, and it is another opening (what mirrored the old rows does not
// stand for it), known sound as SQLite wrote it.
TEST_F(DaoDb, AFileMadeAnewTakesThePlaceUnderTheModesTheFileHad) {
    db.createTable(peopleDef());
    addPerson("old", 1);
    ::chmod(path().c_str(), 0640);
    const std::string made = home / "site.db.upgrade";
    {
        dao::Database other(made, dao::OpenOptions{.create = true});
        other.createTable(peopleDef());
        other.execute("INSERT INTO people (Name, Age) VALUES ('new', 2), ('newer', 3)");
    }
    const dao::Opening before = db.opening();
    db.replaceWith(made, false);
    EXPECT_EQ(count("people"), 2);
    EXPECT_FALSE(std::filesystem::exists(made));
    struct stat st {};
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(before == db.opening());
    EXPECT_TRUE(db.soundKnown());

    dao::Database second(path());
    EXPECT_EQ(errorOf([&] { db.replaceWith(made, false); }), 3356);  // another connection has it open
}

// A disk that fills while the compact copy is written: the copy and its journal go,
// and the original stays open with every row.
TEST_F(DaoDb, CompactionOnAFullDiskLeavesNothingBesideTheFile) {
    db.createTable(peopleDef());
    {
        dao::Transaction tx(db);
        for (int i = 0; i < 3000; ++i) addPerson("p" + std::to_string(i), i % 100);
        tx.commit();
    }
    db.execute("DELETE FROM people WHERE Age >= 50");
    const std::string copy = home / "site.db.compact";
    {
        testsupport::FullDiskVfs disk(copy, 4 * 4096);
        db = dao::Database(path());  // opened through the disk that fills
        // A copy larger than the page cache, as a site's is: its pages go to the file
        // before the end, with a journal beside it.
        db.forEachRow("PRAGMA cache_size = 4", {}, [](const dao::Statement&) {});
        EXPECT_EQ(errorOf([&] { db.compact(copy); }), 3026);
        EXPECT_GT(disk.refusals(), 0);
        EXPECT_TRUE(db.isOpen());
        EXPECT_EQ(count("people"), 1500);
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_FALSE(std::filesystem::exists(copy + "-journal"));
        db.close();
    }
    db = dao::Database(path());
    db.compact(copy);
    EXPECT_EQ(count("people"), 1500);
}

TEST_F(DaoDb, AnotherRunningCopyIsRefusedWith3197) {
    dao::Database again(path());  // this program may open it twice
    auto openInChild = [&] {
        pid_t pid = fork();
        if (pid == 0) {
            int code = 0;
            try {
                dao::Database d(path());
            } catch (const sys::RtError& e) {
                code = e.number() == 3197 ? 97 : 1;
            } catch (...) {
                code = 2;
            }
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(openInChild(), 97);
    again.close();
    EXPECT_EQ(openInChild(), 97);
    db.close();
    EXPECT_EQ(openInChild(), 0);
}

namespace {
// Held at namespace scope as the program holds its site database: made before any lock
// of a file is taken, so it is destroyed after the lock registry's own statics.
std::optional<dao::Database> heldToTheEnd;
}  // namespace

TEST_F(DaoDb, AProgramThatEndsWithADatabaseOpenEndsCleanly) {
    db.close();
    EXPECT_EXIT(
        {
            heldToTheEnd.emplace(path());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
