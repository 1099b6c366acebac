/*
 * Moves items into the home trash by rename: trashFor makes the trash and requires files/, info/
 * and the item on one device, reserveName claims a free name by creating its .trashinfo
 * exclusively, then the item is renamed into files/. A failed rename removes that .trashinfo;
 * dropStrayTrashInfo removes those left when the program stopped between the steps.
 */
#include "platform/sys/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sys/ascii.h"
#include "platform/sys/file_system.h"
#include "platform/sys/program_folder.h"

namespace fs = std::filesystem;

namespace sys {
namespace {

// Makes the trash and its two folders where missing: private (0700), since they hold
// what the user threw away. Its errno, 0 when made.
int makeTrash(const std::string& trash) {
    std::error_code ec;
    // Parents get default permissions; only the trash and its two folders are made 0700, and
    // EEXIST is accepted, so an existing trash is used as it is.
    fs::create_directories(fs::path(trash).parent_path(), ec);
    if (ec) return ec.value();
    for (const std::string& folder : {trash, trash + "/files", trash + "/info"})
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

bool isFolder(const std::string& path, dev_t& device) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    device = st.st_dev;
    return true;
}

// The absolute path without a trailing "/", as the item's Path= names it.
std::string absoluteItem(const std::string& path) {
    return withoutTrailingSlash(fs::absolute(path).lexically_normal().string());
}

// Path= is URL-escaped: every byte but the unreserved characters and "/" as %XX.
std::string escapedPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        if (isNameChar(c) || c == '-' || c == '.' || c == '~' || c == '/') {
            out += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        // An escaped byte such as 0xC3 gives %C3: 0xC3 >> 4 is 12, hex digit C, and 0xC3 & 15 is
        // 3.
        out += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
    return out;
}

std::string trashInfo(const std::string& item) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + escapedPath(item) + "\nDeletionDate=" + date + "\n";
}

// Creates info/<name>.trashinfo for the first free name (the item's own, then ".2",
// ".3", ...): creating it exclusively reserves the name. Its errno, 0 with `name` set.
int reserveName(const std::string& trash, const std::string& item, std::string& name) {
    // For /home/u/a the base is a; with no '/', rfind's npos plus one wraps to 0 and the whole
    // string is kept.
    const std::string base = item.substr(item.rfind('/') + 1);
    const std::string info = trashInfo(item);
    for (int n = 1; n < 10000; ++n) {
        name = n == 1 ? base : base + "." + std::to_string(n);
        const std::string infoFile = trash + "/info/" + name + ".trashinfo";
        // O_EXCL makes creating the file the reservation: a second mover gets EEXIST and tries the
        // next number.
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        errno = 0;
        const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
        const int err = written ? 0 : errno ? errno : ENOSPC;  // a short write sets no errno
        ::close(fd);
        struct stat st {};
        // The name is kept only if the info was written and files/ has nothing of that name
        // (lstat, so a dangling link counts too); otherwise its info is removed, and the loop
        // tries the next number unless the write failed.
        if (written && ::lstat((trash + "/files/" + name).c_str(), &st) != 0) return 0;
        ::unlink(infoFile.c_str());
        if (!written) return err;
    }
    return EEXIST;
}

}  // namespace

std::string trashFor(const std::string& path) {
    const std::string data = userDataFolder();
    if (data.empty()) return {};
    const std::string trash = data + "/Trash";
    dev_t files = 0, info = 0;
    struct stat item {};
    if (makeTrash(trash) != 0 || !isFolder(trash + "/files", files) || !isFolder(trash + "/info", info) ||
        ::lstat(path.c_str(), &item) != 0)
        return {};
    // The item is checked with lstat, so a symbolic link is moved as the link and judged by its
    // own device.
    return item.st_dev == files && files == info ? trash : std::string();
}

void dropStrayTrashInfo(const std::string& path) {
    const std::string data = userDataFolder();
    if (data.empty()) return;
    const std::string trash = data + "/Trash";
    // Whole-line match: a .trashinfo for /home/u/ab does not contain the line for /home/u/a.
    const std::string naming = "\nPath=" + escapedPath(absoluteItem(path)) + "\n";
    std::error_code ec;
    // The error-code form means a missing info folder yields no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(trash + "/info", ec)) {
        const std::string file = entry.path().string();
        if (entry.path().extension() != ".trashinfo") continue;
        struct stat st {};
        // The stem of a.2.trashinfo is a.2, the item's name in files/; an entry whose item exists
        // is left alone.
        if (::lstat((trash + "/files/" + entry.path().stem().string()).c_str(), &st) == 0) continue;
        std::ifstream in(file, std::ios::binary);
        const std::string info((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (info.find(naming) != std::string::npos) ::unlink(file.c_str());
    }
}

int moveToTrash(const std::string& path, std::string& trashedAs) {
    const std::string trash = trashFor(path);
    if (trash.empty()) return EXDEV;
    const std::string item = absoluteItem(path);
    std::string name;
    if (const int err = reserveName(trash, item, name)) return err;
    trashedAs = trash + "/files/" + name;
    if (::rename(item.c_str(), trashedAs.c_str()) == 0) return 0;
    const int err = errno;
    ::unlink((trash + "/info/" + name + ".trashinfo").c_str());
    return err;
}

}  // namespace sys
