/*
 * Wraps one POSIX descriptor for File, whose methods all use the same descriptor and path. open
 * picks the flags for each access mode. readAt reads with pread at 1-based positions and then
 * moves the file offset, so sequential calls carry on from there. write passes its bytes through
 * the replaceable write layer. readLine reads ahead into pending_ until eof_ is set. open clears
 * pending_ and eof_, and every failure raises through raiseErrno with the path.
 */
#include "platform/sys/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/sys/rt_error.h"

namespace sys {

// The source is left with descriptor -1, so its destructor closes nothing.
File::File(File&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), path_(std::move(o.path_)), pending_(std::move(o.pending_)),
      eof_(o.eof_) {}

File& File::operator=(File&& o) noexcept {
    // Without this guard, a self-move would close the descriptor it is about to keep.
    if (this != &o) {
        close();
        fd_ = std::exchange(o.fd_, -1);
        path_ = std::move(o.path_);
        pending_ = std::move(o.pending_);
        eof_ = o.eof_;
    }
    return *this;
}

void File::open(const std::string& path, Access access) {
    close();
    int flags = O_CLOEXEC;
    switch (access) {
    // Opened to read, a named pipe or a device never holds the program up: the open
    // returns at once, and a read that would wait fails instead.
    case Access::Input: flags |= O_RDONLY | O_NONBLOCK; break;
    case Access::Output: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Access::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case Access::Binary: flags |= O_RDWR | O_CREAT | O_NONBLOCK; break;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    // Only Binary falls back to read-only, and only when writing is refused; any other failure
    // raises below.
    if (fd < 0 && access == Access::Binary && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) raiseErrno(errno, path, "Open");
    struct stat st {};
    // Opening a folder read-only succeeds, so fstat catches it; the descriptor is closed before
    // EISDIR is raised.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        raiseErrno(EISDIR, path, "Open");
    }
    fd_ = fd;
    path_ = path;
    // Read-ahead left over from the previous file must not reach the next readLine.
    pending_.clear();
    eof_ = false;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

long File::length() const {
    struct stat st {};
    if (fstat(fd_, &st) != 0) raiseErrno(errno, path_, "LOF");
    return static_cast<long>(st.st_size);
}

bool File::isAt(const std::string& path) const {
    struct stat mine {}, named {};
    return fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
           mine.st_ino == named.st_ino;
}

std::string File::readAt(long position, long count) {
    std::string out;
    readAt(position, count, out);
    return out;
}

void File::readAt(long position, long count, std::string& out) {
    if (count <= 0) {
        out.clear();
        return;
    }
    // Sized without clearing first: a buffer reused for blocks of one size is not
    // filled with zeros again before every read overwrites it.
    out.resize(static_cast<size_t>(count));
    size_t got = 0;
    while (got < out.size()) {
        // Position 1 is offset 0, so readAt(1, 10) reads offsets 0 to 9. Short reads loop, and a
        // read of 0 bytes is the end of the file.
        ssize_t n = pread(fd_, out.data() + got, out.size() - got, position - 1 + long(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.clear();  // no bytes of an earlier read
            raiseErrno(errno, path_, "Get");
        }
        if (n == 0) break;
        got += size_t(n);
    }
    out.resize(got);
    // Leaves the offset after the last byte read. For example, readAt(5, 4) that got 4 bytes
    // leaves it at 8.
    lseek(fd_, position - 1 + long(got), SEEK_SET);
}

namespace {

long plainWrite(int fd, const std::string&, std::string_view bytes) { return ::write(fd, bytes.data(), bytes.size()); }

WriteLayer& writeLayer() {
    // A function-local static gives one layer for the whole program, set on first use.
    static WriteLayer layer = &plainWrite;
    return layer;
}

}  // namespace

// Keeps the layer it replaced, so nested scopes restore in reverse order.
ScopedWriteLayer::ScopedWriteLayer(WriteLayer layer) : previous_(std::exchange(writeLayer(), layer)) {}

ScopedWriteLayer::~ScopedWriteLayer() { writeLayer() = previous_; }

void File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const long n = writeLayer()(fd_, path_, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raiseErrno(errno, path_, "Put");
        // A partial write drops what went out and sends the rest.
        bytes.remove_prefix(size_t(n));
    }
}

void File::seekEnd() { lseek(fd_, 0, SEEK_END); }

void File::truncate(long length) {
    // Only EINTR retries; any other failure raises.
    while (::ftruncate(fd_, length) != 0)
        if (errno != EINTR) raiseErrno(errno, path_, "Truncate");
}

bool File::readLine(std::string& line) {
    line.clear();
    for (;;) {
        size_t brk = pending_.find_first_of("\r\n");
        // A CR at the end of what was read may be the first half of CR LF.
        if (brk != std::string::npos && !(pending_[brk] == '\r' && brk + 1 == pending_.size() && !eof_)) {
            line = pending_.substr(0, brk);
            // CR LF skips two bytes, and a lone CR or LF skips one. For example, "a\r\nb" gives
            // "a" and leaves "b".
            size_t skip = (pending_[brk] == '\r' && brk + 1 < pending_.size() && pending_[brk + 1] == '\n') ? 2 : 1;
            pending_.erase(0, brk + skip);
            return true;
        }
        if (eof_) {
            // A last line without a break is still returned; false only when nothing is left.
            if (pending_.empty()) return false;
            line = std::move(pending_);
            pending_.clear();
            return true;
        }
        char buf[65536];
        // For Input the descriptor is non-blocking, so a pipe with no data fails here with EAGAIN
        // and raises.
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raiseErrno(errno, path_, "Line Input");
        if (n == 0) eof_ = true;
        pending_.append(buf, size_t(n));
    }
}

}  // namespace sys
