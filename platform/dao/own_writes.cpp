#include "platform/dao/own_writes.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "platform/sys/clock.h"

namespace dao::detail {

namespace {

constexpr const char* kName = "dravolin-own-writes";

using Key = std::pair<unsigned long long, unsigned long long>;  // device, file number

long long nanos(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

// A file's size, times and number as the system gives them: compared on every look,
// so kept as numbers, made into text only when asked for.
struct Stamp {
    long long size = 0;
    long long modified = 0, changed = 0;  // nanoseconds
    unsigned long long device = 0, number = 0;
    bool operator==(const Stamp&) const = default;

    static Stamp of(const struct stat& st) {
        return {.size = st.st_size,
                .modified = nanos(st.st_mtim),
                .changed = nanos(st.st_ctim),
                .device = st.st_dev,
                .number = st.st_ino};
    }
    std::string text() const {
        auto time = [](long long ns) {
            return std::to_string(ns / 1'000'000'000LL) + "." + std::to_string(ns % 1'000'000'000LL);
        };
        return std::to_string(size) + " " + time(modified) + " " + time(changed) + " " + std::to_string(device) +
               ":" + std::to_string(number);
    }
};

// What is known of one database file while this process has it open.
struct Watched {
    Stamp stamp;       // as last looked at
    int fd = -1;       // the layer's own descriptor, for the looks
    int open = 0;      // its files open through the VFS
    bool outside = false;
    // This process's writes since the look: the size they leave and the clock just
    // after the last of them, which no time they set is later than.
    bool written = false;
    long long size = 0, lastWrite = 0;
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

bool keyOf(const char* path, Key& key) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0) return false;
    key = {st.st_dev, st.st_ino};
    return true;
}

// Whether the file as found is what this process's writes since the last look leave.
bool ownDoing(const Stamp& found, const Watched& known) {
    if (!known.written) return found == known.stamp;
    return found.number == known.stamp.number && found.device == known.stamp.device && found.size == known.size &&
           found.changed <= known.lastWrite && found.modified <= known.lastWrite;
}

// Looks at the file: a change no own write explains is another program's. `judge`
// false only takes the stamp, after an own change whose size is not foreseen.
void look(Watched& known, bool judge = true) {
    struct stat st {};
    if (known.fd < 0 || ::fstat(known.fd, &st) != 0) return;
    const Stamp found = Stamp::of(st);
    if (judge && !ownDoing(found, known)) known.outside = true;
    known.stamp = found;
    known.written = false;
}

// The wrapped file; the real one follows it in the same block.
struct File {
    sqlite3_file base;
    Key key;
    bool watched;      // a main database file
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* fileOf(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* realOf(sqlite3_file* f) { return fileOf(f)->real(); }

// Calls of the VFS itself go to the default one in force at the call (a test may put
// its own in place), never to this one.
sqlite3_vfs* inner() { return sqlite3_vfs_find(nullptr); }

// Before a write of this process: a look, unless its last write was less than a tick
// ago, when what another program might have written since would not show anyway.
void beforeOwnWrite(const File& file) {
    if (!file.watched) return;
    auto& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    Watched& known = w.files[file.key];
    if (known.written && sys::fileClockNanos() - known.lastWrite < sys::fileClockTick()) return;
    look(known);
}

// After a write of this process that ends at byte `end`: what it leaves is foreseen.
void afterOwnWrite(const File& file, long long end) {
    if (!file.watched) return;
    auto& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    Watched& known = w.files[file.key];
    known.size = std::max(known.written ? known.size : known.stamp.size, end);
    known.written = true;
    known.lastWrite = sys::fileClockNanos();
}

// After a change of this process whose size is not foreseen (a truncation, a size
// hint, a failed write): its stamp as it leaves it.
void afterOwnResize(const File& file) {
    if (!file.watched) return;
    auto& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    look(w.files[file.key], false);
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
            // After SQLite's own close: closing a descriptor drops the process's locks.
            if (Watched& known = w.files[file->key]; --known.open == 0) {
                if (known.fd >= 0) ::close(known.fd);
                w.files.erase(file->key);
            }
        }
        f->pMethods = nullptr;
        return rc;
    };
    m.xRead = [](sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
        return realOf(f)->pMethods->xRead(realOf(f), buf, amount, offset);
    };
    m.xWrite = [](sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
        beforeOwnWrite(*fileOf(f));
        const int rc = realOf(f)->pMethods->xWrite(realOf(f), buf, amount, offset);
        // A write that failed may have written part of its bytes.
        rc == SQLITE_OK ? afterOwnWrite(*fileOf(f), offset + amount) : afterOwnResize(*fileOf(f));
        return rc;
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        beforeOwnWrite(*fileOf(f));
        const int rc = realOf(f)->pMethods->xTruncate(realOf(f), size);
        afterOwnResize(*fileOf(f));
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
        // A size hint may grow the file: a change of this process too.
        if (op != SQLITE_FCNTL_SIZE_HINT) return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
        beforeOwnWrite(*fileOf(f));
        const int rc = realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
        afterOwnResize(*fileOf(f));
        return rc;
    };
    m.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); };
    return m;
}

const sqlite3_io_methods kMethods = methods();

// The first opening of a main database file takes a descriptor for the looks and
// the stamp the file is found with.
void startWatching(File& file, const char* name) {
    auto& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    Watched& known = w.files[file.key];
    if (known.open++ > 0) return;
    known.fd = ::open(name, O_RDONLY | O_CLOEXEC);
    look(known, false);
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = fileOf(f);
    file->base.pMethods = nullptr;
    sqlite3_vfs* real = inner();
    if (static_cast<size_t>(real->szOsFile) + sizeof(File) > static_cast<size_t>(vfs->szOsFile)) return SQLITE_CANTOPEN;
    const int rc = real->xOpen(real, name, file->real(), flags, outFlags);
    if (file->real()->pMethods == nullptr) return rc;
    file->watched = (flags & SQLITE_OPEN_MAIN_DB) != 0 && keyOf(name, file->key);
    if (file->watched) startWatching(*file, name);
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

std::string ownStamp(const std::string& path) {
    Key key;
    if (!keyOf(path.c_str(), key)) return {};
    auto& w = watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    const auto it = w.files.find(key);
    if (it == w.files.end()) return {};
    look(it->second);
    return std::exchange(it->second.outside, false) ? std::string() : it->second.stamp.text();
}

std::string stampText(const struct stat& st) { return Stamp::of(st).text(); }

}  // namespace dao::detail
