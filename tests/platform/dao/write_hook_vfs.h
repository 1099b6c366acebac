#pragma once
// Another program at a chosen moment: while a WriteHookVfs lives, the SQLite connections
// opened meet SQLite's own files, but after a lock on a main database file is let go
// that followed a write of it (the end of a commit), `afterCommit` runs, once per
// commit, before SQLite goes on; and a deletion `deletionRefused` names is refused
// (SQLITE_IOERR_DELETE, as a failing disk or a file system remounted read-only gives).
// It stands in for the default VFS; connections opened through it must be closed
// before it goes.
#include <sqlite3.h>

#include <functional>

namespace testsupport {

class WriteHookVfs {
public:
    WriteHookVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "write-hook";
        vfs_.pNext = nullptr;
        vfs_.xOpen = &WriteHookVfs::open;
        vfs_.xDelete = &WriteHookVfs::remove;
        current_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~WriteHookVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        current_ = nullptr;
    }
    WriteHookVfs(const WriteHookVfs&) = delete;
    WriteHookVfs& operator=(const WriteHookVfs&) = delete;

    std::function<void()> afterCommit;
    std::function<bool(const char* name)> deletionRefused;

private:
    // SQLite's own file, its methods but the write and the unlock taken from a copy.
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        const int rc = current_->real_->xOpen(current_->real_, name, f, flags, outFlags);
        if (f->pMethods == nullptr || (flags & SQLITE_OPEN_MAIN_DB) == 0) return rc;
        current_->realMethods_ = f->pMethods;
        current_->methods_ = *f->pMethods;
        current_->methods_.xWrite = [](sqlite3_file* file, const void* buf, int amount, sqlite3_int64 offset) {
            current_->written_ = true;
            return current_->realMethods_->xWrite(file, buf, amount, offset);
        };
        current_->methods_.xUnlock = [](sqlite3_file* file, int lock) {
            const int result = current_->realMethods_->xUnlock(file, lock);
            if (current_->written_ && current_->afterCommit) {
                current_->written_ = false;
                current_->afterCommit();
            }
            return result;
        };
        f->pMethods = &current_->methods_;
        return rc;
    }

    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        if (current_->deletionRefused && current_->deletionRefused(name)) return SQLITE_IOERR_DELETE;
        return current_->real_->xDelete(current_->real_, name, syncDir);
    }

    static inline WriteHookVfs* current_ = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    const sqlite3_io_methods* realMethods_ = nullptr;
    sqlite3_io_methods methods_{};
    bool written_ = false;
};

}  // namespace testsupport
