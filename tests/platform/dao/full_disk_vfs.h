#pragma once
// A disk that fills: while a FullDiskVfs lives, the SQLite connections opened meet
// a full disk (SQLITE_FULL, as ENOSPC gives) when they write past `room` bytes of a
// file whose path begins with the one given (a database and its journal), and write
// every other file as usual. Or, as a crash while the file is written, the process
// ends there (SIGKILL).
// It wraps the default VFS and stands in for it; connections opened through it must
// be closed before it goes.
#include <sqlite3.h>

#include <csignal>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

class FullDiskVfs {
public:
    enum class AtTheLimit { Full, Kill };
    FullDiskVfs(std::string path, sqlite3_int64 room, AtTheLimit atTheLimit = AtTheLimit::Full)
        : path_(std::move(path)), room_(room), atTheLimit_(atTheLimit) {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "full-disk";
        vfs_.pAppData = this;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &FullDiskVfs::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // Writes refused for want of room so far.
    int refusals() const { return refusals_; }

private:
    // The wrapped file; the real one follows it in the same block.
    struct File {
        sqlite3_file base;
        FullDiskVfs* vfs;
        bool limited;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* fileOf(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        File* file = fileOf(f);
        file->base.pMethods = nullptr;
        int rc = self->real_->xOpen(self->real_, name, file->real(), flags, outFlags);
        if (file->real()->pMethods == nullptr) return rc;
        file->vfs = self;
        file->limited = name && std::string_view(name).starts_with(self->path_);
        f->pMethods = &self->methods_;
        return rc;
    }

    // Every call goes to the real file, a write past the room excepted. Shared memory
    // and memory mapping are not offered: the files are in rollback-journal mode, and
    // SQLite then reads through xRead.
    static sqlite3_io_methods methods() {
        sqlite3_io_methods m{};
        m.iVersion = 1;
        m.xClose = [](sqlite3_file* f) {
            int rc = fileOf(f)->real()->pMethods->xClose(fileOf(f)->real());
            f->pMethods = nullptr;
            return rc;
        };
        m.xRead = [](sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
            return fileOf(f)->real()->pMethods->xRead(fileOf(f)->real(), buf, amount, offset);
        };
        m.xWrite = [](sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
            File* file = fileOf(f);
            if (file->limited && offset + amount > file->vfs->room_) {
                if (file->vfs->atTheLimit_ == AtTheLimit::Kill) ::raise(SIGKILL);
                ++file->vfs->refusals_;
                return SQLITE_FULL;
            }
            return file->real()->pMethods->xWrite(file->real(), buf, amount, offset);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return fileOf(f)->real()->pMethods->xTruncate(fileOf(f)->real(), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) { return fileOf(f)->real()->pMethods->xSync(fileOf(f)->real(), flags); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return fileOf(f)->real()->pMethods->xFileSize(fileOf(f)->real(), size);
        };
        m.xLock = [](sqlite3_file* f, int lock) { return fileOf(f)->real()->pMethods->xLock(fileOf(f)->real(), lock); };
        m.xUnlock = [](sqlite3_file* f, int lock) {
            return fileOf(f)->real()->pMethods->xUnlock(fileOf(f)->real(), lock);
        };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return fileOf(f)->real()->pMethods->xCheckReservedLock(fileOf(f)->real(), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return fileOf(f)->real()->pMethods->xFileControl(fileOf(f)->real(), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return fileOf(f)->real()->pMethods->xSectorSize(fileOf(f)->real()); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return fileOf(f)->real()->pMethods->xDeviceCharacteristics(fileOf(f)->real());
        };
        return m;
    }

    std::string path_;
    sqlite3_int64 room_;
    AtTheLimit atTheLimit_;
    int refusals_ = 0;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    const sqlite3_io_methods methods_ = methods();
};

}  // namespace testsupport
