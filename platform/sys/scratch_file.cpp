/*
 * Keeps a long job's set-aside bytes in a file that loses its name once opened: mkstemp makes a
 * unique file, File reopens it and the name is unlinked. append writes at the end and returns the
 * offset size_ held; readAt reads a span back.
 */
#include "platform/sys/scratch_file.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/sys/rt_error.h"

namespace sys {

ScratchFile::ScratchFile(const std::string& folder) {
    std::string name = folder + "/.dravolin-scratch-XXXXXX";
    // mkstemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy of the
    // name.
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    const int fd = mkstemp(path.data());
    if (fd < 0) raiseErrno(errno, folder, "ScratchFile");
    name = path.data();
    ::close(fd);
    try {
        file_.open(name, File::Access::Binary);
    } catch (...) {
        ::unlink(name.c_str());
        throw;
    }
    ::unlink(name.c_str());
}

long ScratchFile::append(std::string_view bytes) {
    const long at = size_;
    file_.seekEnd();
    file_.write(bytes);
    size_ += static_cast<long>(bytes.size());
    return at;
}

void ScratchFile::readAt(long at, long count, std::string& out) {
    file_.readAt(at + 1, count, out);
    if (static_cast<long>(out.size()) != count) raise(kErrIo, "ScratchFile");
}

}  // namespace sys
