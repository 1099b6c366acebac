/*
 * Lists folder entries that match a "|" list of patterns by a recursive walk, which sorts each
 * folder's entries with nameBefore, tests each name through Walk::matches and passes each hit to
 * Walk::add. Add either appends the hit to the result list or, when a count is given, hands it to
 * a shell hook, and a false answer from it unwinds the whole walk. find builds one Walk from the
 * patterns, and the two public finders differ only in whether folders are listed. DeleteDirTree
 * lists one level and recurses itself so that it removes only emptied folders; CopyOrDeleteTree
 * first moves or deletes every file and then calls it.
 */
#include "core/file_find.h"

#include <algorithm>

#include "core/file_actions.h"
#include "core/like_pattern.h"
#include "core/shell_hooks.h"
#include "core/delimited_lists.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/sys/file_system.h"

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `from`: where it ends, and the number without its leading zeros.
std::string_view digitRun(std::string_view text, size_t from, size_t& end) {
    end = from;
    while (end < text.size() && isDecimalDigit(text[end])) ++end;
    // Skips leading zeros but keeps the last digit: "007" gives "7", "000" gives "0".
    size_t start = from;
    while (start + 1 < end && text[start] == '0') ++start;
    return text.substr(start, end - start);
}

}  // namespace

namespace core {

bool nameBefore(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDecimalDigit(a[i]) && isDecimalDigit(b[j])) {
            // digitRun moves i and j past their runs, so the loop resumes after both numbers.
            const std::string_view x = digitRun(a, i, i), y = digitRun(b, j, j);
            if (x.size() != y.size()) return x.size() < y.size();  // no leading zeros: longer is larger
            // Equal lengths without leading zeros make byte order numeric order: "log2" against
            // "log10" stops at the size check above (1 < 2), while "12" against "19" is settled
            // here.
            if (x != y) return x < y;
            // Numbers that are equal, as in "01" and "1", go on with the rest; if nothing else
            // differs, the final byte comparison decides.
            continue;
        }
        // Compared as unsigned bytes, so bytes above 127 sort after ASCII.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return i == a.size();  // a name before its longer self
    // Reached only when both names end together. For "a01" against "a1" the bytes decide ("0" <
    // "1"), so "a01" comes first; identical names give false.
    return a < b;
}

}  // namespace core

namespace {

// Holds the settings of one listing and the list it fills; folder() calls itself once for each
// sub-folder.
struct Walk {
    long maxCount;
    bool recurse, includeHidden, includeFolders, includeFiles;
    bool allEntries;  // the single pattern "*"
    // Set for the whole list: in "a|b*" the pattern "a" is also tried as a wildcard.
    bool anyStar = false;
    std::vector<std::string> texts;           // upper-cased patterns
    std::vector<core::LikePattern> wildcards;
    core::StrArray& result;

    // A pattern matches as a wildcard when the list holds a "*" anywhere, and as text
    // inside the name always: "access|*.gz" finds access_2023.log.
    bool matches(const std::string& name) const {
        if (allEntries) return true;
        std::string upper = core::upperAscii(name);
        for (size_t i = 0; i < texts.size(); ++i) {
            if (anyStar && wildcards[i].matches(upper)) return true;
            if (upper.find(texts[i]) != std::string::npos) return true;
        }
        return false;
    }

    bool add(const std::string& name) {
        // With a count given, nothing is appended; the hook's answer alone decides whether the
        // walk goes on.
        if (maxCount != -1) return core::shellHooks().hookStrPass(0, name, 0, 0);
        long index = 0;
        bool outOfSpace = false, appended = false;
        LLIST_StrArrAdd(result, -1, name, 0, index, outOfSpace, appended, false);
        // A full list stops the walk: the false travels up through every folder() call, and find
        // returns false.
        if (outOfSpace) {
            core::ui().info("Maximum possible number of files reached ." + gCRCR +
                                "List of files/directories will be incomplete. Press OK to Continue.",
                            "");
            return false;
        }
        return true;
    }

    bool folder(const std::string& dir) {
        std::vector<sys::DirEntry> entries;
        if (!sys::listFolder(dir, entries)) return true;  // nothing to contribute
        std::sort(entries.begin(), entries.end(),
                  [](const sys::DirEntry& x, const sys::DirEntry& y) { return core::nameBefore(x.name, y.name); });
        std::vector<std::string> subFolders;
        for (const auto& e : entries) {
            // A hidden folder is neither listed nor entered, since the skip comes before it is
            // collected below.
            if (!includeHidden && e.name[0] == '.') continue;
            if (e.directory) {
                // Every sub-folder is collected for recursion, even one that does not match or is
                // not listed, so files deep below a non-matching folder are still found.
                subFolders.push_back(e.name);
                if (includeFolders && matches(e.name) && !add(dir + e.name + "/")) return false;
            } else if (includeFiles && matches(e.name) && !add(dir + e.name)) {
                return false;
            }
        }
        // Sub-folders are entered only after all of this folder's entries are listed, so a
        // folder's own entries come before those of its sub-folders.
        if (!recurse) return true;
        for (const auto& sub : subFolders) {
            // The hook may skip a sub-folder unless everything is listed; with "*" it is never
            // asked.
            if (!allEntries && core::shellHooks().hookFalse()) continue;
            if (!folder(dir + sub + "/")) return false;
        }
        return true;
    }
};

bool find(long maxCount, const std::string& patterns, const std::string& folder, bool recurse,
          bool includeHidden, bool includeFolders, core::StrArray& result) {
    std::string dir = folder;
    // The trailing "/" lets names be appended directly; an empty folder name becomes "/".
    if (dir.empty() || dir.back() != '/') dir += '/';
    // Empties the list down to its item 0 before the walk adds to it.
    result.redim(0, 0);
    Walk walk{.maxCount = maxCount, .recurse = recurse, .includeHidden = includeHidden,
              .includeFolders = includeFolders, .includeFiles = true,
              .allEntries = patterns == "*", .anyStar = false, .texts = {}, .wildcards = {},
              .result = result};
    if (!walk.allEntries) {
        walk.anyStar = patterns.find('*') != std::string::npos;
        core::StrArray items;
        CHUNKS_SplitEx(patterns, "|", "{}", items, 0);
        for (const auto& p : items.items()) {
            walk.texts.push_back(core::upperAscii(p));
            // Wildcards exist only when anyStar is set, and then one per text with the same index,
            // which is what matches relies on. Both sides are upper-cased, so the binary
            // comparison still ignores case.
            if (walk.anyStar) walk.wildcards.emplace_back(walk.texts.back(), core::LikeCase::Binary);
        }
    }
    return walk.folder(dir);
}

}  // namespace

bool FINDF_FindFiles(long maxCount, const std::string& patterns, const std::string& folder,
                     bool recurse, bool includeHidden, bool /*includeSystem*/,
                     core::StrArray& result) {
    return find(maxCount, patterns, folder, recurse, includeHidden, false, result);
}

bool FINDF_FindFilesAndDirs(long maxCount, const std::string& patterns, const std::string& folder,
                            bool recurse, bool includeHidden, bool /*includeSystem*/,
                            core::StrArray& result) {
    return find(maxCount, patterns, folder, recurse, includeHidden, true, result);
}

bool FINDF_DeleteDirTree(const std::string& folder, const std::string& keepList) {
    core::StrArray entries;
    // Lists one level with hidden entries included; the recursion below empties each sub-folder
    // before this one is tried.
    if (!FINDF_FindFilesAndDirs(-1, "*", folder, /*recurse=*/false, /*includeHidden=*/true, /*includeSystem=*/true, entries)) return false;
    bool kept = false;
    for (long i = 1; i <= entries.ubound(); ++i) {
        const std::string& e = entries[i];
        // The call comes before "|| kept", so every sub-folder is still emptied after something
        // has been kept; any file, or any sub-folder that stays, keeps this folder.
        if (e.back() == '/') kept = !FINDF_DeleteDirTree(e, keepList) || kept;
        else kept = true;  // files are never deleted here
    }
    if (kept) return false;
    bool noMore = false;
    // Mode -1 removes silently, without the error dialog.
    if (FMAN_RemoveDir(folder, -1, noMore)) return true;
    // A folder that could not be removed still counts as done when it is an item of the keep list.
    return CHUNKS_Contains(folder, keepList, "|", kChunksNoExclusion, true);
}

void FINDF_CopyOrDeleteTree(const std::string& sourceFolder, const std::string& targetFolder,
                            int mode, bool flatName, bool numbered) {
    core::StrArray files;
    // Lists every file below the source, hidden ones included; folders are left to
    // FINDF_DeleteDirTree.
    FINDF_FindFiles(-1, "*", sourceFolder, /*recurse=*/true, /*includeHidden=*/true, /*includeSystem=*/true, files);
    // One flag for the whole batch, so a "no more dialogs" answer covers the remaining files.
    bool noMore = false;
    for (long i = 1; i <= files.ubound(); ++i) {
        if (targetFolder.empty()) {
            FMAN_DeleteFile(files[i], mode, false, noMore);
        } else {
            std::string newName;
            FMAN_BackupCopy(true, files[i], targetFolder, mode, newName, flatName, numbered, noMore);
        }
    }
    // Runs with an empty keep list: only folders emptied above disappear, and any folder still
    // holding a file stays.
    FINDF_DeleteDirTree(sourceFolder, "");
}
