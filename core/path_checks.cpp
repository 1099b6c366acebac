/*
 * Checks folder and file names that users type or that settings store, and says why a name is
 * refused. Most checks first honour the skip word, then build a `fail` closure with refusal that
 * stores the reason and can show it in a box. PAFN_CheckDirName is the base check: the file checks
 * run it on the path's folder part, and the path checks end in fileLookedUp for the file itself.
 * PAFN_CheckMainDataDir sets gMainDataDir at start-up, and PAFN_FullPath uses it as the default
 * base.
 */
#include "core/path_checks.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "core/file_actions.h"
#include "core/file_names.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/sys/file_system.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/rt_error.h"

namespace {

// True only when `message` is exactly the skip word; it is then emptied, so a check that passes
// this way leaves no reason behind, while any other text is left for the caller.
bool skipped(std::string& message) {
    if (message != core::kSkipChecks) return false;
    message.clear();
    return true;
}

// The start of a check that also tells whether its path is there: a skipped check
// passes and takes it as there; any other starts with no message and nothing found.
bool skippedAsThere(std::string& message, bool& exists) {
    exists = skipped(message);
    // Any earlier text from the caller is dropped, so a check that passes leaves `message` empty.
    message.clear();
    return exists;
}

// Control code 0 and nine printable characters are refused; codes 1 to 31 pass. Bytes of 128 and
// up, such as each byte of a UTF-8 letter, follow `allowExtended` alone.
bool allowedCode(unsigned char c, bool allowExtended) {
    if (c >= 128) return allowExtended;
    switch (c) {
    case 0: case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\':
    case '|':
        return false;
    default:
        return true;
    }
}

void showDirError(const std::string& folder, const std::string& reason) {
    core::ui().msgBox("Error In Directory name: " + folder + gCRCR + reason, "0", "16", "");
}

void showFileError(const std::string& path, const std::string& reason) {
    core::ui().msgBox("Error In File Name: " + path + gCRCR + reason, "0", "16", "");
}

// How a check refuses `name`: the reason goes into `message`, and into `box` when
// `show`; the check then gives false.
auto refusal(const std::string& name, bool show, std::string& message,
             void (*box)(const std::string&, const std::string&)) {
    // `name` and `message` are captured by reference, so both must outlive the returned closure;
    // each check calls it only inside its own body.
    return [&name, show, &message, box](const std::string& reason) {
        message = reason;
        if (show) box(name, reason);
        return false;
    };
}

const char kBadPathFormat[] =
    "Path and file name is not in a valid format. Enter path and file name in format "
    "/maindir/subdir/filename.type";

// Why the system refused a path as too long: a part of it longer than its file system
// holds, or the whole path. `endsInFile` when its last part names a file.
std::string tooLongText(const std::string& path, bool endsInFile) {
    const long most = sys::longestName(path);
    size_t longest = 0, longestFrom = 0;
    // Walks the parts between slashes and keeps the longest and its start. For "/a/bcd/ef" the
    // parts are 0, 1, 3 and 2 bytes long, so longest is 3 from index 3; strict ">" keeps the first
    // of equal parts.
    for (size_t from = 0; from <= path.size();) {
        const size_t slash = std::min(path.find('/', from), path.size());
        if (slash - from > longest) {
            longest = slash - from;
            longestFrom = from;
        }
        from = slash + 1;
    }
    // The part counts as the file name only when no "/" follows it, that is, when it is the last
    // part.
    const bool file = endsInFile && path.find('/', longestFrom) == std::string::npos;
    // The part is blamed only when it exceeds the limit from sys::longestName; otherwise the whole
    // path is measured against PATH_MAX.
    if (static_cast<long>(longest) > most)
        return std::string(file ? "The file name" : "A folder name in the path") +
               " is too long: the file system holds names of at most " + std::to_string(most) +
               " bytes, and this one has " + std::to_string(longest) +
               " (a letter such as \xC3\xA9 takes two bytes or more). Enter a shorter name.";
    return "The path is too long: the system takes paths of at most " + std::to_string(PATH_MAX) +
           " bytes, and this one has " + std::to_string(path.size()) + ". Enter a shorter path.";
}

}  // namespace

bool PAFN_CheckNameChars(const std::string& text, std::string& invalid, bool allowExtended,
                         bool /*allowDrive*/) {
    // Cleared first, so `invalid` holds only this text's refused characters, even when a caller
    // reuses the string.
    invalid.clear();
    for (char c : text)
        if (!allowedCode(static_cast<unsigned char>(c), allowExtended)) invalid += c;
    return invalid.empty();
}

void PAFN_ReplaceInvalidChars(std::string& name, const std::string& replacement,
                              bool allowExtended) {
    std::string invalid;
    PAFN_CheckNameChars(name, invalid, allowExtended, false);
    // Each refused character is replaced everywhere at its first turn, so a character listed twice
    // finds nothing left to replace on the second turn.
    for (char c : invalid) name = TXT_Replace(name, std::string(1, c), replacement, true);
}

bool PAFN_CheckDirName(std::string& folder, bool show, std::string& message, bool& exists,
                       bool acceptAny) {
    if (skippedAsThere(message, exists)) return true;
    // An empty name must not turn into the root by the appended separator.
    bool absolute = !folder.empty() && folder[0] == '/';
    // "/data" becomes "/data/"; "" becomes "/" but keeps `absolute` false, so it is refused below.
    if (folder.empty() || folder.back() != '/') folder += '/';
    // Built after the "/" is added, so a shown box names the folder with its trailing slash.
    const auto fail = refusal(folder, show, message, showDirError);
    if (!absolute)
        return fail("Dir name must be of format /name (a full path starting with /)." + gCRCR +
                    "Action aborted.");
    // Also catches a doubled slash at the end, as in "/data//", since a name already ending in "/"
    // gets none added.
    if (folder.find("//") != std::string::npos)
        return fail(" \"//\" with directory name not allowed. Change to \"/\"." + gCRCR +
                    "Action aborted.");
    std::string invalid;
    PAFN_CheckNameChars(folder, invalid, true, true);
    invalid = std::string(core::trimBlanks(TXT_Replace(invalid, "/", " ", true)));
    if (!invalid.empty())
        return fail("Invalid directory name. Includes character(s) " + invalid +
                    " which are not allowed in a filename. Enter a file name in format "
                    "xxxxxxxx.xxx ");
    // The root needs no look-up and counts as there.
    if (folder == "/") {
        exists = true;
        return true;
    }
    sys::PathKind kind;
    // The look-up meets the last part itself, without the trailing slash.
    int err = sys::lookUp(folder.substr(0, folder.size() - 1), kind);
    if (err == ENOTDIR) return true;  // a folder above it is missing: valid, not there
    if (err == ENAMETOOLONG) return fail(tooLongText(folder.substr(0, folder.size() - 1), false));
    if (err != 0)
        return fail("Directory name is not in a valid format. Enter directory name in format "
                    "/maindir/subdir/");
    // A missing folder is a usable name; `exists` stays false.
    if (kind == sys::PathKind::Missing) return true;
    // With `acceptAny`, whatever kind is found counts as there.
    if (!acceptAny && kind != sys::PathKind::Directory)
        return fail("Invalid directory name. Name is used as a file name.");
    exists = true;
    return true;
}

bool PAFN_CheckDirExists(std::string& folder, bool show, std::string& message) {
    if (skipped(message)) return true;
    bool exists = false;
    // A refused name keeps PAFN_CheckDirName's reason; only a usable but missing folder gets the
    // refusal below.
    if (!PAFN_CheckDirName(folder, show, message, exists)) return false;
    if (exists) return true;
    return refusal(folder, show, message, showDirError)("Dir does not exist.");
}

namespace {

// The last check of a file path whose folder passed: the file's own look-up. `exists`
// tells whether it is there; `fail` reports a refusal and gives false.
template <class Fail>
bool fileLookedUp(const std::string& path, bool dirAllowed, bool& exists, Fail fail) {
    sys::PathKind kind;
    // A directory passes only with `dirAllowed`; any other kind found, not only a plain file, sets
    // `exists`.
    const int err = sys::lookUp(path, kind);
    if (err == ENAMETOOLONG) return fail(tooLongText(path, true));
    if (err != 0) return fail(kBadPathFormat);
    if (kind == sys::PathKind::Directory && !dirAllowed)
        return fail("That file name currently exists as a directory. Action aborted.");
    exists = kind != sys::PathKind::Missing;
    return true;
}

}  // namespace

std::string PAFN_FullPath(const std::string& name, const std::string& subFolder, bool endWithSep,
                          const std::string& base) {
    std::string result;
    // An absolute name ignores `subFolder` and `base`. Otherwise "log.txt" with sub "in" and no
    // base gives gMainDataDir + "/in/log.txt".
    if (!name.empty() && name[0] == '/') {
        result = name;
    } else {
        result = base.empty() ? gMainDataDir : base;
        if (!subFolder.empty()) result += "/" + subFolder;
        result += "/" + name;
    }
    if (endWithSep) TXT_EnsureSuffix(result, "/", true, true);
    return result;
}

bool PAFN_CheckPathFileName(const std::string& path, bool show, std::string& message,
                            bool& exists, bool dirAllowed) {
    if (skippedAsThere(message, exists)) return true;
    const auto fail = refusal(path, show, message, showFileError);
    // Nothing typed is a missing name, not a folder outside the root.
    if (core::trimBlanksRight(path).empty())
        return fail("A file name is needed. Enter the full path and file name in format "
                    "/maindir/subdir/filename.type" + gCRCR + "Action aborted.");
    std::string folder = FILENAM_Dir(path);
    bool folderExists = false;
    // Works on a copy, so `path` itself gains no slash; a refused folder leaves its reason and box
    // from the folder check.
    if (!PAFN_CheckDirName(folder, show, message, folderExists)) return false;
    // Trailing blanks are ignored, so "/data/ " counts as ending in "/".
    if (core::trimBlanksRight(path).back() == '/')
        return fail("Must include file name after dir spec." + gCRCR + "Action aborted.");
    const std::string tail = " which are not allowed in a filename. Enter a file name in format "
                             "xxxxxxxx.xxx ";
    std::string invalid;
    // Name and extension are checked apart so that the reason says which part is bad;
    // PAFN_CheckNameChars empties `invalid` before the second call.
    if (!PAFN_CheckNameChars(FILENAM_NameNoExt(path), invalid, true, false))
        return fail("Invalid File name. Includes character(s) " + invalid + tail);
    if (!PAFN_CheckNameChars(FILENAM_Ext(path), invalid, true, false))
        return fail("Invalid File type.  Includes character(s) " + invalid + tail);
    // Comes after the character checks, so a bad name in a missing folder is reported as the bad
    // name.
    if (!folderExists) return fail("Directory does not exist.");
    return fileLookedUp(path, dirAllowed, exists, fail);
}

bool PAFN_CheckReadPath(const std::string& path, bool show, std::string& message, bool& exists, bool dirAllowed) {
    if (skippedAsThere(message, exists)) return true;
    const auto fail = refusal(path, show, message, showFileError);
    // No character check here: only shape, the folder and the file's own look-up.
    if (path.empty() || path[0] != '/')
        return fail("File name must be of format /name (a full path starting with /)." + gCRCR + "Action aborted.");
    if (path.back() == '/') return fail("Must include file name after dir spec." + gCRCR + "Action aborted.");
    sys::PathKind kind;
    const std::string folder = FILENAM_Dir(path);
    const int err = sys::lookUp(folder, kind);
    // A too-long folder is reported against the whole path, with its last part treated as the file
    // name.
    if (err == ENAMETOOLONG) return fail(tooLongText(path, true));
    // A missing folder, a file where the folder should be, and any other look-up error all give
    // the same reason.
    if (err != 0 || kind != sys::PathKind::Directory) return fail("Directory does not exist.");
    return fileLookedUp(path, dirAllowed, exists, fail);
}

bool PAFN_CheckPathFileVar(const std::string& path, bool show, std::string& message,
                           bool dirAllowed) {
    bool exists = false;
    // Whether the file is there is dropped; only the name and the folder's existence count.
    return PAFN_CheckPathFileName(path, show, message, exists, dirAllowed);
}

bool PAFN_CheckFileExists(const std::string& path, bool show, std::string& message) {
    if (skipped(message)) return true;
    // `dirAllowed` is true here, so a folder by the name passes the shape check; the existence
    // test below decides.
    if (!PAFN_CheckPathFileVar(path, show, message, true)) return false;
    bool valid = false;
    // A non-empty answer from FMAN_FileExists counts as found.
    if (!FMAN_FileExists(path, 6, valid).empty()) return true;
    return refusal(path, show, message, showFileError)("File does not exist.");
}

bool PAFN_Check83FileName(const std::string& path, bool show, std::string& message) {
    if (skipped(message)) return true;
    if (!PAFN_CheckPathFileVar(path, show, message)) return false;
    const auto fail = refusal(path, show, message, showFileError);
    // A name such as ".txt", with nothing before the dot, is refused.
    if (FILENAM_NameNoExt(path).empty())
        return fail("Invalid Filename. At least 1 character required before the \".\".");
    std::string found;
    if (!FMAN_NameExists(path, 22, found)) return fail(kBadPathFormat);
    // Only an exact match of the file's name with `found` counts as an existing file.
    if (found == FILENAM_FileName(path)) return fail("File already exists. Enter a new file name.");
    return true;
}

std::string PAFN_UniqueDirName(const std::string& folder) {
    std::string name = folder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    std::string candidate = name;
    for (long n = 1;; ++n) {
        std::string message;
        bool exists = false;
        // PAFN_CheckDirName gives the candidate its trailing "/". If "/data/site" and
        // "/data/site.1" exist, "/data/site.2/" is returned.
        bool valid = PAFN_CheckDirName(candidate, false, message, exists);
        // A refused name is returned as it stands, so the loop ends at the first name that is
        // refused or missing.
        if (!valid || !exists) return candidate;
        candidate = name + "." + std::to_string(n);
    }
}

std::string PAFN_StoredFolder(const std::string& folder) {
    const std::string base = sys::programFolder() + "/";
    // The base includes its "/", so with program folder "/opt/p" the path "/opt/pq/x" stays
    // absolute, "/opt/p/sites/a" becomes "sites/a", and "/opt/p/" itself is kept, since ">" needs
    // more than the base.
    if (folder.size() > base.size() && folder.compare(0, base.size(), base) == 0) return folder.substr(base.size());
    return folder;
}

std::string PAFN_FolderFromStored(const std::string& stored) {
    // An empty entry stays empty, and an absolute one is kept as it stands.
    if (stored.empty() || stored.front() == '/') return stored;
    return sys::programFolder() + "/" + stored;
}

void PAFN_CheckMainDataDir() {
    const std::string dirIni = sys::programFolder() + "/Dir.ini";
    const std::string stored = INI_Get("Main", "Main Data Dir", dirIni, kIniMissingEmpty);
    gMainDataDir = PAFN_FolderFromStored(std::string(core::trimBlanksRight(stored)));
    std::string message;
    bool exists = false;
    bool valid = PAFN_CheckDirName(gMainDataDir, false, message, exists);
    // Undoes the "/" that PAFN_CheckDirName added, keeping "/" for the root, so that gMainDataDir
    // has no trailing slash.
    if (gMainDataDir.size() > 1 && gMainDataDir.back() == '/') gMainDataDir.pop_back();
    if (valid && exists) return;
    core::ui().systemOk(
        "Error in setup for Application." + gCRCR + "Problem:" + gCR + message +
            (exists ? std::string() : gCR + "Directory does not exist.") + gCRCR +
            "Re-install Dravolin" + gCR + " or Edit entry:" + gCR + "Main Data Dir" + gCRCR +
            "in file:" + gCR + dirIni + gCRCR + "and then try to start Application again." +
            gCRCR + "Ini file should contain: " + gCR + "[Main]" + gCR +
            "Main Data Dir=/home/me/.local/share/dravolin/site1",
        "Dravolin");
    // Thrown only after the user has closed the box.
    throw sys::EndProgram(1);
}
