#pragma once
// An open site database: the old engine's Database object on SQLite. Statements
// take their values bound, never pasted; table, field and index names are checked
// as letters, digits and "_". A second running copy of the program on the same file
// is refused with error 3197.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/recordset.h"
#include "platform/dao/schema.h"
#include "platform/dao/statement.h"
#include "platform/dao/value.h"

namespace dao {

namespace detail {
struct Connection;
}

// How a connection meets a lock another program holds on the file: it waits up to
// `seconds` for the lock to go, then the statement fails with 3218. Meanwhile `told`
// gets the seconds waited, a few times a second, and -1 once the wait is over, the
// lock gone or not; it must not throw. It runs only on the thread that opened the
// connection: a wait met on another thread is told through lockWaitTell().
struct LockWait {
    double seconds = 0;
    std::function<void(double waited)> told;
};

struct OpenOptions {
    bool readOnly = false;
    bool create = false;  // make an empty database when the file is missing
    LockWait lockWait{};
};

// One opening of a database file: from its opening until it is closed, kept by a
// compaction, which opens the same rows again. No other opening has it, not even one
// of a file made again at the same path, so what mirrors a table in memory keeps it
// to know whether it still mirrors the database at hand.
class Opening {
public:
    Opening() = default;  // of no database
    // False where either is of no open database.
    bool operator==(const Opening& other) const {
        return !mark_.expired() && !mark_.owner_before(other.mark_) && !other.mark_.owner_before(mark_);
    }

private:
    friend class Database;
    explicit Opening(std::weak_ptr<const void> mark) : mark_(std::move(mark)) {}
    std::weak_ptr<const void> mark_;
};

struct TableEntry {
    std::string name;
    bool isQuery = false;  // a stored query definition rather than a table
};

// A query definition: a SELECT stored by name is a view; other statements are kept
// by name and run by execute(). A temporary one (empty name) is not stored.
class QueryDef {
public:
    const std::string& name() const { return name_; }
    const std::string& sql() const { return sql_; }
    bool isTemporary() const { return name_.empty(); }
    Recordset openRecordset(RecordsetType type = RecordsetType::Dynaset, std::vector<Value> params = {}) const;
    long long execute(std::vector<Value> params = {}) const;  // rows changed

private:
    friend class Database;
    QueryDef(std::shared_ptr<detail::Connection> conn, std::string name, std::string sql)
        : conn_(std::move(conn)), name_(std::move(name)), sql_(std::move(sql)) {}
    std::shared_ptr<detail::Connection> conn_;
    std::string name_, sql_;
};

// The size, times and file number of a database file, "" when it cannot be looked at
// or the journal of an unfinished write lies beside it. A stamp taken at a clean close
// that equals one taken later proves the file unwritten in between: every write sets
// the change time, which no program can set back.
std::string closedFileStamp(const std::string& path);

class Database {
public:
    Database() = default;
    // Raises 3024 for a missing file (unless options.create), 3197 when another
    // running copy holds it, 3343 when it is no database.
    explicit Database(const std::string& path, OpenOptions options = {});
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;  // closes what was open

    bool isOpen() const;
    // On the thread that opened it, while another thread's statement may be waiting for
    // another program's lock: tells that wait as far as it has gone (LockWait::told),
    // or its end.
    void lockWaitTell();
    const std::string& path() const;
    Opening opening() const;
    // Closes the database and every recordset opened on it.
    void close();
    // What SQLite's quick check finds wrong with the file ("" when nothing), checked
    // once per opening: a damaged file must not take new data. A file another
    // connection holds locked is not checked ("") until it is free.
    std::string damage();
    // The caller knows the file sound without the check, which reads all of it: this
    // program closed it cleanly and nothing has written it since (closedFileStamp).
    void knownSound();
    // Whether this opening knows the file sound, checked or known: what it writes
    // keeps it so, through a compaction too.
    bool soundKnown();
    // The file's stamp (closedFileStamp) as this program's own last write, or the
    // opening, left it; "" when not known. A stamp of the path that differs at the
    // close means another program wrote the file, or replaced it, while it was open.
    std::string stampAsLeft() const;

    // Runs one statement with its "?" values; the number of rows changed.
    long long execute(std::string_view sql, std::vector<Value> params = {});

    // Runs one statement in which the function `name` of one whole number gives what
    // `of` gives for it, NULL for nothing: a change to many rows that one pass over the
    // table makes, where a statement a row would seek each. `of` may throw: the
    // statement then fails, and the exception goes on to the caller.
    long long executeWith(std::string_view sql, std::string_view name,
                          const std::function<std::optional<long long>(long long)>& of);

    // Runs a SELECT kept prepared by its text and hands each row to `row`, without
    // the copy a recordset makes: for hot loops. The statement is reset on every exit
    // path; `row` must not run the same SQL text again.
    void forEachRow(std::string_view sql, const std::vector<Value>& params,
                    const std::function<void(const Statement&)>& row);
    // A statement kept prepared by its text, for hot loops that bind and step it
    // themselves under a ResetOnExit. With `writes`, this layer's own read
    // transactions end first, as for execute().
    Statement& prepared(std::string_view sql, bool writes);
    // Tables and stored query definitions, by name.
    std::vector<TableEntry> listTables();
    // Creates the table with its fields and indexes at once (3010 when it exists).
    void createTable(const TableDef& def);
    // The fields of a table as declared, and its indexes.
    TableDef tableDef(std::string_view name);
    // Adds one index to a table (its fields checked against the table); drops one
    // by its name, when it is there.
    void createIndex(std::string_view table, const Index& ix);
    void addField(std::string_view table, const Field& f);
    void dropIndex(std::string_view table, std::string_view name);

    QueryDef createQueryDef(std::string_view name, std::string_view sql);
    QueryDef queryDef(std::string_view name);  // 3265 when there is none

    // A table or stored query by name, or a SELECT with "?" values.
    Recordset openRecordset(std::string_view source, RecordsetType type = RecordsetType::Dynaset,
                            std::vector<Value> params = {});

    // The pages of the file and how many of them are free (left by deleted rows).
    struct PageUse {
        long long pages = 0;
        long long free = 0;
    };
    PageUse pageUse();

    // Writes a compacted copy to tempPath, then renames it over the file and opens
    // it again. Any failure leaves the original file untouched and open. Refused
    // (3356) while another connection of this program has the file open.
    void compact(const std::string& tempPath);
    // Puts the database file at `made`, complete and on disk, in place of this one's
    // and opens it; `sameRows`: it holds the same rows (a compacted copy), so what
    // mirrors them stays good and the quick check's finding stands; a file made anew
    // is known sound unless the original was found damaged. Where the rename fails, the
    // file made is removed and the original opened again. Refused (3356) while another
    // connection of this program has the file open.
    void replaceWith(const std::string& made, bool sameRows);
    // Raises 3356 where another connection of this program has the file open.
    void refuseWhileOpenElsewhere();

    detail::Connection& connection() const;

private:
    friend class Transaction;
    friend class PragmaWhile;
    friend class TicksWhile;
    std::shared_ptr<detail::Connection> conn_;
    OpenOptions options_;
};

// Writes a compacted copy of the database file at source to destination, which must
// not exist (3204).
void compactDatabase(const std::string& source, const std::string& destination);

// Commits or rolls back on every exit path, as chosen, so nothing half-written is
// left behind. Guards nest. Long writes call tick() after each row: every batchSize
// rows the work is committed and a new transaction begins.
class Transaction {
public:
    enum class OnExit { Rollback, Commit };
    explicit Transaction(Database& db, OnExit onExit = OnExit::Rollback, long batchSize = 0);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    void tick();

private:
    void begin();
    std::shared_ptr<detail::Connection> conn_;
    OnExit onExit_;
    long batchSize_;
    long pending_ = 0;
    int level_ = 0;
    bool open_ = false;
    bool outer_ = false;  // began the transaction itself (BEGIN), not a savepoint in one
};

// While it lives, one of the connection's settings has another value; its end gives
// back the value before, so guards of one setting nest.
class PragmaWhile {
public:
    PragmaWhile(Database& db, const char* pragma, int value);
    ~PragmaWhile();
    PragmaWhile(const PragmaWhile&) = delete;
    PragmaWhile& operator=(const PragmaWhile&) = delete;

private:
    std::shared_ptr<detail::Connection> conn_;
    const char* pragma_;
    int before_ = 0;
};

// While it lives, `tick` is called every few thousand steps of the connection's
// statements, so that a window can show a long one (an index made over millions of
// rows) at work: it must neither throw nor use the connection.
class TicksWhile {
public:
    TicksWhile(Database& db, std::function<void()> tick);
    ~TicksWhile();
    TicksWhile(const TicksWhile&) = delete;
    TicksWhile& operator=(const TicksWhile&) = delete;

private:
    static int called(void* self);

    std::shared_ptr<detail::Connection> conn_;
    std::function<void()> tick_;
};

// The connection sorts in a temporary file instead of the heap: making an index over
// millions of rows sorts them all, and in memory that costs hundreds of megabytes for
// no gain in time.
class SortsOnDisk : public PragmaWhile {
public:
    explicit SortsOnDisk(Database& db) : PragmaWhile(db, "temp_store", 1) {}  // FILE
};

// The connection keeps a small page cache: a read straight through a table of millions
// of rows meets each page once, and filling the writers' 16 MiB with them cost a fifth
// of an analysis in page faults and cache misses.
class ReadsThrough : public PragmaWhile {
public:
    explicit ReadsThrough(Database& db) : PragmaWhile(db, "cache_size", -2048) {}  // KiB
};

// Whether a table (not a query) of the name is among those listed, or in the database;
// whether a table's definition, or the database's table, has a field of the name.
bool hasTable(const std::vector<TableEntry>& tables, std::string_view name);
bool hasTable(Database& db, std::string_view name);
bool hasField(const TableDef& def, std::string_view name);
bool hasField(Database& db, std::string_view table, std::string_view name);

}  // namespace dao
