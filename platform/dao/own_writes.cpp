#include "platform/dao/own_writes.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>

namespace dao::detail {

namespace {

constexpr const char* kName = "dravolin-own-writes";

using Key = std::pair<unsigned long long, unsigned long long>;  // device, file number

// A file's size, times and number as the system gives them: compared on every write,
// so kept as numbers, never made into text.
struct Stamp {
    long long size = 0;
    long long modified = 0, changed = 0;  // nanoseconds
    unsigned long long number = 0;
    bool operator==(const Stamp&) const = default;
};

// What is known of one database file while this process has it open.
struct Watched {
    Stamp stamp;  // after this process's last write, or as first opened
    int open = 0;       // its files open through the VFS
    bool outside = false;
};

struct Watch {
    std::mutex mutex;
    std::map<Key, Watched> files;
};

// Never destroyed: a database held open in a global is closed after this file's statics.
Watch& watch() {
    static Watch* w = new Watch;
    return *w;
}

bool keyOf(const char* path, Key& key, Stamp* stamp = nullptr) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0) return false;
    key = {st.st_dev, st.st_ino};
    if (stamp) {
        auto nanos = [](const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; };
        *stamp = {.size = st.st_size, .modified = nanos(st.st_mtim), .changed = nanos(st.st_ctim), .number = st.st_ino};
    }
    return true;
}

// The wrapped file; the real one follows it in the same block.
struct File {
    sqlite3_file base;
    const char* name;  // SQLite keeps it unchanged until the file is closed
    Key key;
    bool watched;      // a main database file
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* fileOf(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* realOf(sqlite3_file* f) { return fileOf(f)->real(); }

// Calls of the VFS itself go to the default one in force at the call (a test may put
// its own in place), never to this one.
sqlite3_vfs* inner() { return sqlite3_vfs_find(nullptr); }

// Around a write of this process: before it, a stamp that is not as its last write
// left it was changed by another program; after it, the stamp is its own.
enum class Moment { Before, After };

void ownWrite(File& file, Moment moment) {
    if (!file.watched) return;
    Stamp now;
    Key key;
    if (!keyOf(file.name, key, &now)) return;
    auto& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    Watched& known = w.files[file.key];
    if (moment == Moment::After)
        known.stamp = now;
    else if (known.stamp != now)
        known.outside = true;
}

// Shared memory and memory mapping are not offered: the files are in rollback-journal
// mode, and SQLite then reads and writes through xRead and xWrite.
sqlite3_io_methods methods() {
    sqlite3_io_methods m{};
    m.iVersion = 1;
    m.xClose = [](sqlite3_file* f) {
        File* file = fileOf(f);
        const int rc = file->real()->pMethods->xClose(file->real());
        if (file->watched) {
            auto& w = watch();
            std::lock_guard<std::mutex> guard(w.mutex);
            if (--w.files[file->key].open == 0) w.files.erase(file->key);
        }
        f->pMethods = nullptr;
        return rc;
    };
    m.xRead = [](sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
        return realOf(f)->pMethods->xRead(realOf(f), buf, amount, offset);
    };
    m.xWrite = [](sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
        ownWrite(*fileOf(f), Moment::Before);
        const int rc = realOf(f)->pMethods->xWrite(realOf(f), buf, amount, offset);
        ownWrite(*fileOf(f), Moment::After);
        return rc;
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        ownWrite(*fileOf(f), Moment::Before);
        const int rc = realOf(f)->pMethods->xTruncate(realOf(f), size);
        ownWrite(*fileOf(f), Moment::After);
        return rc;
    };
    m.xSync = [](sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); };
    m.xLock = [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); };
    m.xUnlock = [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        // A size hint may grow the file: a write of this process too.
        if (op != SQLITE_FCNTL_SIZE_HINT) return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
        ownWrite(*fileOf(f), Moment::Before);
        const int rc = realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
        ownWrite(*fileOf(f), Moment::After);
        return rc;
    };
    m.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); };
    return m;
}

const sqlite3_io_methods kMethods = methods();

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = fileOf(f);
    file->base.pMethods = nullptr;
    sqlite3_vfs* real = inner();
    if (static_cast<size_t>(real->szOsFile) + sizeof(File) > static_cast<size_t>(vfs->szOsFile)) return SQLITE_CANTOPEN;
    const int rc = real->xOpen(real, name, file->real(), flags, outFlags);
    if (file->real()->pMethods == nullptr) return rc;
    file->name = name;
    file->watched = (flags & SQLITE_OPEN_MAIN_DB) != 0 && keyOf(name, file->key);
    if (file->watched) {
        Stamp now;
        keyOf(name, file->key, &now);
        auto& w = watch();
        std::lock_guard<std::mutex> guard(w.mutex);
        Watched& known = w.files[file->key];
        if (known.open++ == 0) known.stamp = now;
    }
    f->pMethods = &kMethods;
    return rc;
}

sqlite3_vfs makeVfs() {
    sqlite3_vfs* real = inner();
    sqlite3_vfs v = *real;
    v.zName = kName;
    v.pNext = nullptr;
    v.pAppData = nullptr;
    // Room for the default's file four times over: a test may put a larger one in place.
    v.szOsFile = static_cast<int>(sizeof(File)) + 4 * real->szOsFile;
    v.xOpen = openFile;
    v.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) { return inner()->xDelete(inner(), name, syncDir); };
    v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return inner()->xAccess(inner(), name, flags, out);
    };
    v.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
        return inner()->xFullPathname(inner(), name, size, out);
    };
    return v;
}

}  // namespace

const char* ownWritesVfs() {
    static sqlite3_vfs* vfs = [] {
        auto* v = new sqlite3_vfs(makeVfs());
        sqlite3_vfs_register(v, 0);
        return v;
    }();
    return vfs->zName;
}

bool outsideWriteTaken(const std::string& path) {
    Key key;
    if (!keyOf(path.c_str(), key)) return false;
    auto& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    const auto it = w.files.find(key);
    return it != w.files.end() && std::exchange(it->second.outside, false);
}

}  // namespace dao::detail
