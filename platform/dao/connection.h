#pragma once
// The state one open database shares with its recordsets and query definitions.
// Internal to the database layer.
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/dao/database.h"
#include "platform/dao/file_lock.h"
#include "platform/dao/statement.h"

struct sqlite3;

namespace dao::detail {

class RecordsetCore;

struct Connection {
    sqlite3* db = nullptr;
    std::string path;
    bool readOnly = false;
    std::shared_ptr<FileLock> lock;
    // Looked up by a view of the SQL text, so a hot loop allocates nothing.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Statements kept prepared for reuse, by their SQL text.
    std::unordered_map<std::string, std::unique_ptr<Statement>, TextHash, std::equal_to<>> cache;
    std::vector<RecordsetCore*> recordsets;  // open ones; closed with the connection
    int savepointDepth = 0;
    // A read transaction the layer began itself: a point read outside a transaction
    // would lock and unlock the file each time, which makes walking rows slow.
    bool implicitRead = false;
    std::optional<std::string> damage;  // the quick check's finding, once it ran
    // What Database::opening() refers to; let go of at closing.
    std::shared_ptr<const void> openingMark = std::make_shared<const char>('\0');
    LockWait lockWait;
    // When the current wait for another program's lock began, and whether it was told.
    std::chrono::steady_clock::time_point lockSought;
    bool lockWaitTold = false;
    // When a wait last ran out with the lock still held (steady-clock nanoseconds).
    // Statements that meet the lock again within the wait's length (the work around
    // the refused one winding up before the user is told) fail at once: one refusal is
    // one wait.
    std::atomic<long long> lockGivenUp{std::numeric_limits<long long>::min() / 2};
    // The thread that opened the connection, the only one that tells a wait. A wait on
    // another (a writer's) only counts its seconds here, -1 when there is none, and
    // the opening thread tells it (Database::lockWaitTell).
    std::thread::id owner = std::this_thread::get_id();
    std::atomic<double> waitedElsewhere{-1};
    bool elsewhereTold = false;  // touched by the opening thread only

    ~Connection();
    sqlite3* handle() const;  // raises 3420 when closed
    Statement& cached(std::string_view sql);
    long long changes() const;
    long long lastInsertRowid() const;
    void close();
    // Begins a read transaction unless one is open; rows read after it are cheap.
    void beginRead();
    // Ends the read transaction this layer began, if any.
    void endRead();
    // Before anything writes: no connection of this process may be reading then,
    // or the write could not be committed.
    void beforeWrite();
    // After a write outside a transaction, and after a commit or rollback: the file as
    // it now is, this program's own doing (FileLock::leftAs).
    void afterWrite();
    // Outside a transaction: when the file is no longer as this program's last write
    // left it, another program wrote it or put another file in its place, and no
    // connection of this program knows it sound any longer.
    void noteOutsideChange();
    // Another program changed the file: no connection of this program knows it sound,
    // and the stamp is known again after the next write of this program.
    void outsideChangeTaken();
    // Tells the end of a wait for another program's lock, if one was told.
    void lockWaitOver();
};

// A wait for another program's lock that a statement met is told over when the
// statement is done with, however it ends.
class LockWaitOverOnExit {
public:
    explicit LockWaitOverOnExit(Connection& conn) : conn_(conn) {}
    ~LockWaitOverOnExit() { conn_.lockWaitOver(); }
    LockWaitOverOnExit(const LockWaitOverOnExit&) = delete;
    LockWaitOverOnExit& operator=(const LockWaitOverOnExit&) = delete;

private:
    Connection& conn_;
};

int errorNumberFor(int extendedCode, const std::string& message);
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, const std::string& context);

}  // namespace dao::detail
