/*
 * Reads and writes INI profile files by path through one process-wide cache of parsed documents,
 * keyed by the path as given. Reads go through load, which reuses an entry while the file's stamp
 * is unchanged and its times are not too recent. Inside a ReadScope, load skips even that check
 * for a path already seen. Writes go through rewrite, which always checks the disk, edits a copy
 * of the document, replaces the file by renaming a temp file over it and stores the written bytes
 * as the new entry. The read helpers copy results into caller buffers with C-style size limits.
 */
#include "platform/profile/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "platform/profile/ini_document.h"
#include "platform/sys/clock.h"

namespace profile {
namespace {

long long nanos(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

// What tells one version of a file from the next without reading it.
struct Stamp {
    // Device and inode tell a file replaced by rename, as replaceFile does; size and both times
    // tell an edit in place.
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime = 0;
    long long ctime = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, nanos(st.st_mtim), nanos(st.st_ctim)};
}

struct CachedFile {
    // False for a missing file, whose entry then holds an empty document.
    bool exists = false;
    Stamp stamp;
    // File times come from a coarse clock: a change made within the same tick as the
    // one we read can leave the stamp as it was. Such a file is compared by content.
    bool racy = false;
    // The bytes the document was parsed from, compared with a fresh read so that unchanged content
    // is not parsed again.
    std::string bytes;
    IniDocument doc;
};

std::unordered_map<std::string, CachedFile>& cache() {
    // Two spellings of one path are cached as separate entries.
    static std::unordered_map<std::string, CachedFile> files;
    return files;
}

struct ScopeState {
    // Counts nested ReadScope objects; checked is emptied when it returns to 0.
    int depth = 0;
    std::unordered_set<std::string> checked;  // paths already checked in this scope
};

ScopeState& scope() {
    static ScopeState state;
    return state;
}

// Stores that write many small files (one per hundred log lines) would otherwise keep
// every one of them in memory for the life of the program.
constexpr std::size_t kMaxCachedFiles = 256;

// The cache entry of a path, making room first when the path is new and the cache full.
CachedFile& entryFor(const std::string& path) {
    auto& files = cache();
    // A full cache is emptied whole, checked marks included, before a new path is added. A
    // CachedFile pointer from an earlier load therefore holds only until the next load of a path
    // not yet cached.
    if (files.size() >= kMaxCachedFiles && files.find(path) == files.end()) {
        files.clear();
        scope().checked.clear();
    }
    return files[path];
}


// Twice the granularity of file times, at least 1 ms.
long long stampMargin() {
    // In nanoseconds and computed once: a 4 ms tick gives 8 ms, while a 1 µs tick gives the 1 ms
    // floor.
    static const long long margin = std::max(2 * sys::fileClockTick(), 1'000'000LL);
    return margin;
}

bool isRacy(const Stamp& s, long long readTime) {
    // With an 8 ms margin, a file last changed at 100.000 s and read at 100.005 s is racy, because
    // 100.000 > 99.997, so the next load reads it again even with the same stamp. Read at 100.010
    // s, it is not racy.
    return std::max(s.mtime, s.ctime) > readTime - stampMargin();
}

int readAll(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Returns 0 or the errno of the failing open or read. A folder opens but its read fails, with
    // EISDIR on Linux, which checkFile turns into its own message.
    if (fd < 0) return errno;
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

int loadChecked(const std::string& path, const CachedFile*& result);

// The file as it is now, from the cache unless it changed. A missing file is an
// empty document; any other failure to read it is returned as an errno.
int load(const std::string& path, const CachedFile*& result) {
    ScopeState& sc = scope();
    if (sc.depth > 0) {
        auto it = cache().find(path);
        // Within a scope a path checked once and still cached comes back without a stat, so
        // changes made by others during the scope go unseen.
        if (it != cache().end() && sc.checked.count(path)) {
            result = &it->second;
            return 0;
        }
    }
    int err = loadChecked(path, result);
    // Only successes are marked, so a failing path is tried again on every call.
    if (err == 0 && sc.depth > 0) sc.checked.insert(path);
    return err;
}

int loadChecked(const std::string& path, const CachedFile*& result) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        int err = errno;
        // A missing file, or a non-folder in the path (ENOTDIR), loads as an empty document and is
        // cached as one. Any other stat error drops the entry so that nothing stale outlives it.
        if (err != ENOENT && err != ENOTDIR) {
            cache().erase(path);
            return err;
        }
        CachedFile& entry = entryFor(path);
        entry = CachedFile{};
        result = &entry;
        return 0;
    }
    // A folder gives EISDIR and leaves any cached entry as it was.
    if (S_ISDIR(st.st_mode)) return EISDIR;
    CachedFile& entry = entryFor(path);
    Stamp stamp = stampOf(st);
    if (entry.exists && entry.stamp == stamp && !entry.racy) {
        result = &entry;
        return 0;
    }
    // Taken before the read, and compared with the stamp's times by isRacy.
    long long readTime = sys::fileClockNanos();
    std::string bytes;
    if (int err = readAll(path, bytes)) {
        cache().erase(path);
        return err;
    }
    // A changed stamp over the same bytes, such as a touch or a racy entry read again, keeps the
    // parsed document.
    if (!entry.exists || bytes != entry.bytes) {
        entry.doc = IniDocument(bytes);
        entry.bytes = std::move(bytes);
    }
    entry.exists = true;
    entry.stamp = stamp;
    entry.racy = isRacy(stamp, readTime);
    result = &entry;
    return 0;
}

int writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    // Loops because write may take only part of the bytes; EINTR retries it.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// The file a write must replace: a symbolic link is followed, so the link stays.
std::string replaceTarget(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    // A link that realpath cannot resolve, such as one whose target is missing, gives back the
    // path itself, and the rename then replaces the link.
    if (!real) return path;
    std::string target = real;
    std::free(real);
    return target;
}

// Writes the bytes beside the file and renames them over it, so the old file stays
// whole when anything fails. A file whose owner write bit is off is read-only.
int replaceFile(const std::string& path, const std::string& bytes) {
    std::string target = replaceTarget(path);
    struct stat st{};
    bool existed = ::stat(target.c_str(), &st) == 0;
    // The owner bit is tested on its own, so a read-only file is refused even where access() would
    // allow the write, as it does for root.
    if (existed && !(st.st_mode & S_IWUSR)) return EACCES;
    if (existed && ::access(target.c_str(), W_OK) != 0) return errno;

    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    // Temp names add the process id and a counter to the target, so the temp file sits in the
    // target's folder. A name already taken (EEXIST) moves on to the next counter, up to 100
    // tries; any other open error returns at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = target + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;

    int err = writeAll(fd, bytes);
    // A replaced file keeps its permission bits, since a new file otherwise gets 0666 less the
    // umask. Its owner is not copied.
    if (!err && existed && ::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
    // close can report a write error, so its result counts as well.
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    // On any failure the temp file is removed and the old file stays as it was.
    if (err) ::unlink(temp.c_str());
    return err;
}

// A CR or LF inside a name or value would split it into separate lines on the next read.
bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Keeps at most size - 1 bytes, as a C buffer with a terminator would: "hello" with size 4 gives
// "hel" and returns 3. Size 0 gives nothing.
std::size_t copyBounded(std::string_view src, std::string& out, std::size_t size) {
    if (size == 0) {
        out.clear();
        return 0;
    }
    out.assign(src.substr(0, std::min(src.size(), size - 1)));
    return out.size();
}

// Each name is followed by NUL and the list by one more. Names "a" and "bc" join to 5 bytes. With
// size 6, out holds all 6 bytes and 5 is returned. With size 5, out holds "a", NUL, "b" and two
// NULs and 3 is returned, so the last name is cut. Below size 2, out holds only NULs.
std::size_t copyNameList(const std::vector<std::string>& names, std::string& out, std::size_t size) {
    std::string joined;
    for (const auto& n : names) {
        joined += n;
        joined += '\0';
    }
    if (joined.size() + 1 <= size) {
        out = joined + '\0';
        return joined.size();
    }
    if (size < 2) {
        out.assign(size, '\0');
        return 0;
    }
    out = joined.substr(0, size - 2) + std::string(2, '\0');
    return size - 2;
}

const IniDocument* documentOrNull(const std::string& file) {
    const CachedFile* f = nullptr;
    // Null for an empty file name or a read error; a missing file yields an empty document, not
    // null.
    if (file.empty() || load(file, f) != 0) return nullptr;
    return &f->doc;
}

bool hasLineBreak(const std::vector<std::string>& lines) {
    for (const auto& l : lines)
        if (hasLineBreak(l)) return true;
    return false;
}

// Loads the file, lets `edit` change a copy of it and replaces the file when the copy
// changed.
template <class Edit>
WriteResult rewrite(const std::string& file, std::size_t sizeLimit, Edit edit) {
    if (file.empty()) return {ENOENT};
    const CachedFile* current = nullptr;
    // Always against the disk, so that a write never undoes a change made by others.
    if (int err = loadChecked(file, current)) return {err};

    IniDocument doc = current->doc;
    // edit changes a copy and returns whether it did. On false the call ends with success and no
    // write, and a failed write further down leaves the cached document untouched.
    if (!edit(doc)) return {};
    std::string bytes = doc.bytes();
    size_t oldSize = current->exists ? current->bytes.size() : 0;
    // The limit refuses only growth of a nonempty file past it. With a limit of 1000, 900 bytes
    // growing to 1100 gives EFBIG, 1200 shrinking to 1100 is written, and a new or empty file is
    // written at any size.
    if (sizeLimit && oldSize > 0 && bytes.size() > sizeLimit && bytes.size() > oldSize)
        return {EFBIG};
    if (int err = replaceFile(file, bytes)) return {err};

    struct stat st{};
    // The file is written by now. If it cannot be stat'ed, its entry is dropped so that the next
    // load reads it, and the write still reports success.
    if (::stat(file.c_str(), &st) != 0) {
        cache().erase(file);
        return {};
    }
    CachedFile& entry = entryFor(file);
    entry.exists = true;
    entry.stamp = stampOf(st);
    // Just written, the file is usually racy, so the next load reads it again but, finding the
    // same bytes, keeps this document without parsing.
    entry.racy = isRacy(entry.stamp, sys::fileClockNanos());
    entry.bytes = std::move(bytes);
    entry.doc = std::move(doc);
    return {};
}

}  // namespace

std::string WriteResult::message() const { return error ? std::strerror(error) : std::string(); }

std::size_t getString(std::string_view section, std::string_view key, std::string_view dflt,
                      std::string& out, std::size_t size, const std::string& file) {
    // A value that is found, even an empty one, wins over dflt; either is cut to size - 1 bytes.
    if (const std::optional<std::size_t> n = findString(section, key, out, size, file)) return *n;
    return copyBounded(dflt, out, size);
}

std::optional<std::size_t> findString(std::string_view section, std::string_view key, std::string& out,
                                      std::size_t size, const std::string& file) {
    const IniDocument* doc = documentOrNull(file);
    const std::string* value = doc ? doc->find(section, key) : nullptr;
    if (!value) return std::nullopt;
    return copyBounded(*value, out, size);
}

std::size_t getSectionNames(std::string& out, std::size_t size, const std::string& file) {
    const IniDocument* doc = documentOrNull(file);
    return copyNameList(doc ? doc->sectionNames() : std::vector<std::string>{}, out, size);
}

std::size_t getKeyNames(std::string_view section, std::string& out, std::size_t size,
                        const std::string& file) {
    const IniDocument* doc = documentOrNull(file);
    return copyNameList(doc ? doc->keyNames(section) : std::vector<std::string>{}, out, size);
}

std::optional<std::vector<std::string>> sectionLines(std::string_view section,
                                                     const std::string& file) {
    const IniDocument* doc = documentOrNull(file);
    return doc ? doc->lines(section) : std::nullopt;
}

WriteResult writeString(std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value, const std::string& file,
                        std::size_t sizeLimit) {
    // Line breaks are refused before any read, as EINVAL, or as ENOENT when no file is named, the
    // error rewrite gives for that case.
    if (hasLineBreak(section) || (key && hasLineBreak(*key)) || (value && hasLineBreak(*value)))
        return {file.empty() ? ENOENT : EINVAL};
    return rewrite(file, sizeLimit, [&](IniDocument& doc) {
        // No key erases the section, a key without a value erases the entry, and a key with a
        // value sets it.
        return !key ? doc.eraseSection(section)
               : !value ? doc.eraseKey(section, *key)
                        : doc.set(section, *key, *value);
    });
}

WriteResult writeSection(std::string_view section, const std::vector<std::string>& lines,
                         const std::string& file) {
    if (hasLineBreak(section) || hasLineBreak(lines)) return {file.empty() ? ENOENT : EINVAL};
    // A size limit of 0 means a section write is never refused for size.
    return rewrite(file, 0, [&](IniDocument& doc) { return doc.replaceSection(section, lines); });
}

WriteResult flush(const std::string& file) {
    if (file.empty()) return {ENOENT};
    // Writes nothing: it drops the entry and its checked mark, so the next load stats and reads
    // the file again.
    cache().erase(file);
    scope().checked.erase(file);
    return {};
}

// Scopes nest; while any is open, each path is stat'ed at most once, until the outermost scope
// ends and clears the marks.
ReadScope::ReadScope() { ++scope().depth; }
ReadScope::~ReadScope() {
    if (--scope().depth == 0) scope().checked.clear();
}

FileCheck checkFile(const std::string& file) {
    FileCheck check;
    std::error_code ec;
    // Reads the disk directly, outside the cache. An error from exists() counts as a missing file.
    check.exists = std::filesystem::exists(file, ec);
    if (!check.exists) return check;
    std::string bytes;
    if (const int error = readAll(file, bytes); error != 0) {
        check.problem = error == EISDIR ? std::string("it is a folder, not a file.")
                                        : "it cannot be read (" + std::string(std::strerror(error)) + ").";
        return check;
    }
    // A file of only spaces, tabs, CR and LF, or of no bytes, is blank; any NUL byte marks it as
    // binary.
    check.blank = bytes.find_first_not_of(" \t\r\n") == std::string::npos;
    if (bytes.find('\0') != std::string::npos) check.problem = "it holds binary data, not text.";
    return check;
}

std::string iniFileProblem(const std::string& file) {
    // Checks run in order: missing, unreadable or binary, blank, then no section header. The first
    // failing check gives the message, and an empty string means the file passed them all.
    const FileCheck check = checkFile(file);
    if (!check.exists) return "it does not exist.";
    if (!check.problem.empty()) return check.problem;
    if (check.blank) return "it is empty.";
    const IniDocument* doc = documentOrNull(file);
    if (!doc || doc->sectionNames().empty()) return "it holds no [section] of settings.";
    return {};
}

}  // namespace profile
