#include "platform/profile/shipped_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>

#include "platform/profile/ini_document.h"
#include "platform/sys/rt_error.h"

namespace fs = std::filesystem;

namespace profile {
namespace {

// The key of an entry line, trimmed and folded; "" for a line without "=".
std::string keyOf(const std::string& line) {
    const std::string::size_type eq = line.find('=');
    if (eq == std::string::npos) return {};
    std::string key = line.substr(0, eq);
    key.erase(0, key.find_first_not_of(" \t"));
    key.erase(key.find_last_not_of(" \t") + 1);
    return nameFoldAscii(key);
}

std::vector<std::string> names(const std::string& list) {
    std::vector<std::string> out;
    for (std::string::size_type start = 0; start < list.size();) {
        const std::string::size_type end = list.find('\0', start);
        if (end == start || end == std::string::npos) break;
        out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The whole file; nothing when it cannot be read.
std::optional<std::string> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The help pages and the definitions new sites start from are the program's own, not
// the user's: each file that differs from the running program's is replaced, so a
// mended one reaches every folder. Files the program does not ship stay. Returns the
// errno of the first failure, 0 when none.
int installOwnFiles(const fs::path& shipped, const fs::path& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator file(shipped, ec), end; !ec && file != end; file.increment(ec)) {
        if (!file->is_regular_file(ec)) continue;
        const fs::path target = folder / file->path().lexically_relative(shipped);
        if (bytesOf(target) == bytesOf(file->path())) continue;
        fs::create_directories(target.parent_path(), ec);
        if (!ec) fs::copy_file(file->path(), target, fs::copy_options::overwrite_existing, ec);
    }
    return ec.value();
}

}  // namespace

namespace {

// "C" and a control's number: the entry rules of that control, which are the program's
// own, not a value the user set.
bool isEntryRule(const std::string& key) {
    return key.size() > 1 && key[0] == 'c' && key.find_first_not_of("0123456789", 1) == std::string::npos;
}

}  // namespace

WriteResult addMissingEntries(const std::string& file, const std::string& shipped) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || !fs::is_regular_file(shipped, ec)) return {};
    std::string sections;
    getSectionNames(sections, 1 << 20, shipped);
    for (const std::string& section : names(sections)) {
        const std::vector<std::string> wanted = sectionLines(section, shipped).value_or(std::vector<std::string>{});
        std::vector<std::string> own = sectionLines(section, file).value_or(std::vector<std::string>{});
        std::set<std::string> present;
        for (const std::string& line : own) present.insert(keyOf(line));
        bool changed = false;
        for (const std::string& line : wanted) {
            const std::string key = keyOf(line);
            if (key.empty()) continue;
            if (!present.count(key)) {
                own.push_back(line);
                changed = true;
            } else if (isEntryRule(key)) {
                for (std::string& mine : own)
                    if (keyOf(mine) == key && mine != line) {
                        mine = line;
                        changed = true;
                    }
            }
        }
        const bool sectionMissing = !sectionLines(section, file).has_value();
        if (!changed && !sectionMissing) continue;
        if (const WriteResult r = writeSection(section, own, file); !r.ok()) return r;
    }
    return {};
}

void updateShippedFiles(const std::string& folder, const std::string& resources) {
    std::error_code ec;
    for (const char* own : {"help", "param/def"}) {
        const fs::path shipped = fs::path(resources) / own;
        if (fs::is_directory(shipped, ec))
            if (const int err = installOwnFiles(shipped, fs::path(folder) / own))
                sys::raiseErrno(err, "cannot copy the files of " + std::string(own) + " to " + folder,
                                "updateShippedFiles");
    }
    const std::string screens = (fs::path(folder) / "param" / "screens.ini").string();
    const WriteResult r = addMissingEntries(screens, (fs::path(resources) / "param" / "screens.ini").string());
    if (!r.ok()) sys::raiseErrno(r.error, "cannot add the new dialog definitions to " + screens, "updateShippedFiles");
}

}  // namespace profile
