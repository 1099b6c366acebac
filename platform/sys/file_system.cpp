/*
 * Thin POSIX wrappers for the file services. Each lookup strips trailing slashes, then calls stat
 * or lstat and turns the result into a kind, attribute bits or an errno. No state is kept between
 * calls.
 */
#include "platform/sys/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace sys {

// Keeps the first character, so "/" stays and "a//" becomes "a".
std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

namespace {

std::string baseName(const std::string& path) {
    std::string p = withoutTrailingSlash(path);
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

bool listFolder(const std::string& folder, std::vector<DirEntry>& entries) {
    // An empty folder lists the current folder. The prefix is only for the lstat fallback below.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // A link to a folder reports DT_LNK, and lstat does not follow links, so a link is never a
        // directory.
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            isDir = lstat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({std::move(name), isDir});
    }
    closedir(dir);
    return true;
}

int lookUp(const std::string& path, PathKind& kind) {
    kind = PathKind::Missing;
    struct stat st {};
    if (stat(withoutTrailingSlash(path).c_str(), &st) == 0) {
        kind = S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::File;
        return 0;
    }
    // A missing name in an existing folder succeeds as Missing. "a/b" with no "a" gives ENOTDIR
    // instead.
    if (errno == ENOENT && !parentMissing(path)) return 0;
    return errno == ENOENT ? ENOTDIR : errno;
}

NameKind nameKind(const std::string& path) {
    struct stat st {};
    if (lstat(withoutTrailingSlash(path).c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? NameKind::Missing : NameKind::Other;
    if (S_ISREG(st.st_mode)) return NameKind::RegularFile;
    return S_ISDIR(st.st_mode) ? NameKind::Directory : NameKind::Other;
}

long longestName(const std::string& path) {
    std::string p = withoutTrailingSlash(path);
    for (;;) {
        struct stat st {};
        // Climbs to the nearest existing folder. For "/x/y" with neither present, it tries "/x",
        // then "", which asks "/".
        if (p.empty() || (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
            const long most = pathconf(p.empty() ? "/" : p.c_str(), _PC_NAME_MAX);
            // When pathconf gives -1 or 0, NAME_MAX is used.
            return most > 0 ? most : NAME_MAX;
        }
        const size_t slash = p.rfind('/');
        p = slash == std::string::npos || slash == 0 ? std::string() : p.substr(0, slash);
    }
}

bool parentMissing(const std::string& path) {
    std::string p = withoutTrailingSlash(path);
    size_t slash = p.rfind('/');
    // With no slash, or only the root slash, the parent is the current folder or "/", which is
    // taken as present.
    if (slash == std::string::npos || slash == 0) return false;
    struct stat st {};
    return stat(p.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

int attributes(const std::string& path) {
    struct stat st {};
    if (stat(withoutTrailingSlash(path).c_str(), &st) != 0) return -1;
    int attr = 0;
    if (!(st.st_mode & S_IWUSR)) attr |= 1;
    // Starts with "." but is not "." or ".." itself.
    if (baseName(path).rfind('.', 0) == 0 && baseName(path) != "." && baseName(path) != "..") attr |= 2;
    if (S_ISDIR(st.st_mode)) attr |= 16;
    return attr;
}

int setReadOnly(const std::string& path, bool readOnly) {
    std::string p = withoutTrailingSlash(path);
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return errno;
    // Keeps the other mode bits, including setuid, sticky and group bits; only the owner's write
    // bit changes.
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    return chmod(p.c_str(), mode) == 0 ? 0 : errno;
}

std::string currentFolder() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

void writebackStart(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened is skipped silently.
    if (fd < 0) return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
}

}  // namespace sys
