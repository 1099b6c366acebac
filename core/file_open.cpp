/*
 * Opens files for binary reading and writing under the policy globals gOpenIfMissing and
 * gOpenIfExists, and reads them whole or in blocks. OPENBIN_OpenFile checks the path, applies the
 * missing-file or existing-file policy (deleting a file it replaces before opening), and opens
 * through OPENBIN_OpenRaw, which adjusts the mode in the options list and passes the open to
 * FMAN_OpenFile. OPENBIN_ReadAt sets the quiet missing policy, opens and checks the start byte;
 * the readers build on it, and ReadFileTrunc hands the open file to ReadOpenFileTrunc, which
 * refills reusable block strings. OPENBIN_BinaryFilePut makes the folder, sets the exists policy,
 * opens and writes, and cuts the file back when a write fails.
 */
#include "core/file_open.h"

#include <algorithm>
#include <new>

#include "core/file_actions.h"
#include "core/file_names.h"
#include "core/path_checks.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/sys/rt_error.h"

namespace {

const char kCaption[] = "File Opener";
const char kMissing[] = "File to be read does not exist.";
const char kExists[] = "File to be created already exists.";
// The largest 32-bit signed value, used as "no limit" for counts and character limits.
constexpr long kAll = 2147483647L;

void showError(const std::string& message) { core::ui().msgBox(message, "0", "16", kCaption); }

// The missing-file policy; true when the open may go on (it never may).
bool missingFile(const std::string& name, bool withMessage, std::string* errorText) {
    // The short text is set first, so the quiet "C" policy still leaves a reason behind.
    if (errorText) *errorText = kMissing;
    if (gOpenIfMissing == "C") return false;
    // Any policy other than "C" or "E" is error 1032.
    if (gOpenIfMissing != "E") sys::raise(1032, "OpenFile");
    std::string text = std::string("Error.") + gCR + kMissing + gCRCR + "File name: " + name +
                       gCRCR + "Action aborted.";
    // The full message replaces the short text only when asked; it is shown either way.
    if (withMessage && errorText) *errorText = text;
    showError(text);
    return false;
}

enum class Existing { Fail, Replace, Append };

// The existing-file policy; the binary open asks with CRs, the sequential one with LFs.
Existing existingFile(const std::string& name, bool binary, std::string* errorText) {
    if (errorText) *errorText = kExists;
    if (gOpenIfExists == "W") {
        const std::string& br = binary ? gCR : gLF;
        // Answer 1 (OK) replaces the file, 2 (Cancel) refuses it, and any other answer is error
        // 1032.
        int answer = core::ui().msgBox("Warning." + br + kExists + (binary ? gCRCR : gLF) +
                                           "File name: " + name +
                                           gLF + gLF + "Press OK to delete, CANCEL to abort.",
                                       "1", "48", kCaption);
        if (answer == 1) return Existing::Replace;
        if (answer == 2) return Existing::Fail;
        sys::raise(1032, "OpenFile");
    }
    if (gOpenIfExists == "E") {
        showError("Error." + gLF + kExists + gLF + "File name: " + name + gLF + gLF +
                  "Action aborted.");
        return Existing::Fail;
    }
    if (gOpenIfExists == "D") return Existing::Replace;
    if (gOpenIfExists == "A") return Existing::Append;
    // Any policy text other than W, E, D or A is error 1031.
    sys::raise(1031, "OpenFile");
}

std::string openError(const std::string& name, const std::string& detail) {
    return "Error opening file >>" + name + "<<." + gCRCR + detail;
}

// Why the system refused to open a file, in plain words, from the error it gave.
std::string openRefusal(int number) {
    switch (number) {
    case sys::kErrPermissionDenied:
        return "the system does not allow it (no permission, a read-only disk, or a file protected against changes)";
    case sys::kErrDiskFull: return "the disk is full";
    case sys::kErrFileNotFound: return "the file is not there";
    case sys::kErrPathNotFound: return "its folder is not there";
    // 0 is what the caller's variable still holds when the failed open reported no number.
    case 0: return "the system refused it";
    default: return "the system refused it (" + sys::vbErrorDescription(number) + ")";
    }
}

// Start 1 of an empty file reads the empty text; only a start beyond the end is an
// error, told in `errorText`.
bool startInside(const std::string& name, long start, long length, bool show, std::string& errorText) {
    // With a 4-byte file, start 4 is inside and start 5 is not; an empty file admits only start 1.
    if (start <= length || (start == 1 && length == 0)) return true;
    errorText = openError(name, "Start at byte specified is after End of file. File length: " +
                                    std::to_string(length) + ". Start at Byte: " + std::to_string(start));
    if (show) core::ui().info(errorText, "");
    return false;
}

}  // namespace

bool OPENBIN_CheckFileName(const std::string& name, bool& exists) {
    exists = false;
    auto fail = [&](const std::string& reason) {
        showError(reason + gLF + "File name: " + name + gLF + gLF + "Action aborted.");
        return false;
    };
    size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return fail("File name is required.");
    // The first character itself is tested, so a name with leading blanks fails here.
    if (name[0] != '/') return fail("File name must be of format /name (a full path starting with /).");
    if (name.back() == '/') return fail("Must include file name after dir spec.");
    bool valid = false;
    std::string found = FMAN_FileExists(name, 6, valid);
    if (!valid) return fail("File name is invalid. Please check it.");
    // The name exists only when the lookup returns a found name; an empty result means it is not
    // there.
    exists = !found.empty();
    return true;
}

bool OPENBIN_OpenFile(const std::string& name, const std::string& direction, sys::File& file,
                      bool showPathCheck, std::string& errorText, std::string& options) {
    bool exists = false;
    if (direction != "I" && direction != "O") sys::raise(1001, "OPENBIN_OpenFile");
    // A file to read may have any name; one to write is a name the program makes.
    if (!(direction == "I" ? PAFN_CheckReadPath(name, showPathCheck, errorText, exists)
                           : PAFN_CheckPathFileName(name, showPathCheck, errorText, exists)))
        return false;
    bool append = false;
    // The missing-file policy never lets the open go on, so this always ends the call.
    if (direction == "I" && !exists) return missingFile(name, true, &errorText);
    if (direction == "O" && exists) {
        Existing e = existingFile(name, true, &errorText);
        if (e == Existing::Fail) return false;
        append = e == Existing::Append;
        bool noMore = false;
        // Mode -2 shows the dialog with Retry. When the delete fails, the open is not tried, and
        // an append keeps the file.
        if (!append && !FMAN_DeleteFile(name, -2, false, noMore)) return false;
    }
    // A file to read is never written nor made: a log the server keeps append-only
    // refuses an open for writing, and one rotated away since the check stays away.
    int refusedWith = 0;
    // Writing always uses access "B", even when appending; the append is done by the seek below,
    // after a successful open.
    if (!OPENBIN_OpenRaw(name, direction == "I" ? "I" : "B", file, options, &refusedWith)) {
        errorText = "Could not open " + name + (direction == "I" ? " to read it: " : " to write to it: ") +
                    openRefusal(refusedWith) + ".";
        return false;
    }
    if (append) file.seekEnd();
    return true;
}

bool OPENBIN_OpenForRead(const std::string& name, sys::File& file, std::string& options) {
    bool exists = false;
    if (!OPENBIN_CheckFileName(name, exists)) return false;
    // No reason text is wanted here, so only the policy's message or error reaches the user.
    if (!exists) return missingFile(name, false, nullptr);
    return OPENBIN_OpenRaw(name, "I", file, options);
}

bool OPENBIN_OpenForWrite(const std::string& name, sys::File& file, std::string& options) {
    bool exists = false;
    if (!OPENBIN_CheckFileName(name, exists)) return false;
    bool append = false;
    if (exists) {
        Existing e = existingFile(name, false, nullptr);
        if (e == Existing::Fail) return false;
        append = e == Existing::Append;
        bool noMore = false;
        if (!append && !FMAN_DeleteFile(name, -2, false, noMore)) return false;
    }
    // Unlike OPENBIN_OpenFile, an append opens with access "A" rather than seeking to the end.
    return OPENBIN_OpenRaw(name, append ? "A" : "O", file, options);
}

bool OPENBIN_OpenRaw(const std::string& name, const std::string& access, sys::File& file,
                     std::string& options, int* refusedWith) {
    size_t bar = options.find('|');
    std::string item1 = options.substr(0, bar);
    // "-4" becomes 0 (plain dialog), and an empty mode or "0" becomes -2 (dialog with Retry);
    // other modes stay, so "0|{Skip}" becomes "-2|{Skip}".
    if (item1 == "-4") item1 = "0";
    else if (item1.empty() || item1 == "0") item1 = "-2";
    options = item1 + "|" + (bar == std::string::npos ? options : options.substr(bar + 1));
    // A fresh flag, so each open is a batch of its own.
    bool noMore = false;
    return FMAN_OpenFile(name, access, file, options, noMore, refusedWith);
}

bool OPENBIN_ReadAt(const std::string& name, long start, bool show, sys::File& file,
                    std::string& errorText, bool& startAfterEnd, std::string& options) {
    // Sets the shared policy so that a missing file fails quietly with its reason; the global
    // stays set after the call.
    gOpenIfMissing = "C";
    if (!OPENBIN_OpenFile(name, "I", file, false, errorText, options)) {
        errorText = openError(name, errorText);
        if (show) core::ui().info(errorText, "");
        return false;
    }
    startAfterEnd = !startInside(name, start, file.length(), show, errorText);
    // A file whose start lies past its end is closed, so the caller holds an open file only on
    // true.
    if (startAfterEnd) file.close();
    return !startAfterEnd;
}

bool OPENBIN_ReadFileToBuf(const std::string& name, long start, long count, bool show,
                           std::string& text, bool& stopped, long& length,
                           std::string& errorText, bool& startAfterEnd, std::string& options) {
    // A count below 1 reads to the end of the file.
    if (count < 1) count = kAll;
    text.clear();
    errorText.clear();
    stopped = false;
    length = 0;
    sys::File file;
    if (!OPENBIN_ReadAt(name, start, show, file, errorText, startAfterEnd, options)) return false;
    // Bytes from the start byte to the end: a 100-byte file read from start 11 gives 90.
    length = file.length() - (start - 1);
    try {
        // Each read takes at most one block, clamped to what the count still allows, and an empty
        // block means the end of the file.
        for (long pos = start; static_cast<long>(text.size()) < count;) {
            std::string block = file.readAt(pos, std::min(core::kReadBlock, count - long(text.size())));
            if (block.empty()) break;
            text += block;
            pos += long(block.size());
        }
    } catch (const std::bad_alloc&) {
        errorText = "File >>" + name + "<< cannot be processed. Insufficient space.";
        if (show) core::ui().info(errorText, "");
    }
    // With 90 bytes left and a count of 50, text holds 50 and stopped is set; a memory failure
    // also leaves it set.
    stopped = length > static_cast<long>(text.size());
    return true;
}

bool OPENBIN_ReadFileTrunc(const std::string& name, long start, bool show,
                           std::vector<std::string>& blocks, long& blockCount,
                           OPENBIN_ReadInfo& info, long charLimit, long yieldStep,
                           const std::function<bool()>& cancelRequested, std::string& options,
                           std::string& errorText) {
    blockCount = 0;
    info = {};
    sys::File file;
    if (!OPENBIN_ReadAt(name, start, show, file, errorText, info.StartAfterEnd, options)) {
        // On failure nothing from an earlier call is left in the list.
        blocks.clear();
        return false;
    }
    return OPENBIN_ReadOpenFileTrunc(file, start, show, blocks, blockCount, info, charLimit, yieldStep,
                                     cancelRequested, errorText);
}

bool OPENBIN_ReadOpenFileTrunc(sys::File& file, long start, bool show, std::vector<std::string>& blocks,
                               long& blockCount, OPENBIN_ReadInfo& info, long charLimit, long yieldStep,
                               const std::function<bool()>& cancelRequested, std::string& errorText) {
    blockCount = 0;
    info = {};
    // On every return the destructor cuts the list to the blocks filled now; strings kept from
    // earlier calls stay allocated and are reused.
    struct Trim {
        std::vector<std::string>& blocks;
        long& count;
        ~Trim() { blocks.resize(static_cast<size_t>(count)); }
    } trim{blocks, blockCount};
    const std::string& name = file.path();
    long fileLength = file.length();
    // The length is read from the open file now, so a file that grew or shrank since it was opened
    // is measured as it is.
    info.StartAfterEnd = !startInside(name, start, fileLength, show, errorText);
    if (info.StartAfterEnd) return false;
    info.StartByte = start;
    if (charLimit == 0) charLimit = kAll;
    // A 100-byte file read from start 1 gives 100.
    info.CharsToRead = fileLength - start + 1;
    for (long pos = start;; pos += core::kReadBlock) {
        try {
            // A new string is added only when every kept one is already in use; otherwise readAt
            // refills an old one.
            if (static_cast<size_t>(blockCount) == blocks.size()) blocks.emplace_back();
            file.readAt(pos, core::kReadBlock, blocks[static_cast<size_t>(blockCount)]);
        } catch (const std::bad_alloc&) {
            // blockCount still counts only the blocks read in full, so their bytes are reported as
            // what will be processed, and the call returns true with Truncated set.
            errorText = "File >> " + name + " <<Truncated." + gCRCR + "First >> " +
                        std::to_string(core::kReadBlock * blockCount) + "<< bytes of >> " +
                        std::to_string(fileLength) + " << will be processed.";
            if (show) core::ui().info(errorText, "");
            info.Truncated = true;
            return true;
        }
        ++blockCount;
        info.CharsRead += long(blocks[static_cast<size_t>(blockCount - 1)].size());
        // With blocks of 64,000, a 64,000-byte file read from start 1 ends after one block (64,001
        // > 64,000); a 100,000-byte file ends after two.
        info.AtEnd = pos + core::kReadBlock > fileLength;
        // yieldStep 0 yields after every block. A cancel returns true with the blocks read so far,
        // and AtEnd may still be false.
        if (yieldStep >= 0 && blockCount >= yieldStep) {
            core::doEvents();
            if (cancelRequested && cancelRequested()) return true;
        }
        if (info.AtEnd) return true;
        // Tested after the block is kept: with a limit of 100,000, the first block (64,000) stays
        // under it and the second (128,000 in all) stops the read, so both blocks are returned.
        if (info.CharsRead > charLimit) {
            info.Truncated = true;
            return true;
        }
    }
}

bool OPENBIN_BinaryFilePut(const std::string& path, std::string_view data, std::string& errorText,
                           const std::string& existsPolicy) {
    bool created = false;
    // Made silently with mode -1, and the result is not checked; a folder that could not be made
    // shows up as a failed open.
    FMAN_MakeDirs(FILENAM_Dir(path), 0, created, -1);
    gOpenIfExists = existsPolicy;
    sys::File file;
    std::string options = "-1";
    if (!OPENBIN_OpenFile(path, "O", file, false, errorText, options)) return false;
    // 0 after a replace or for a new file; the old length when appending, so the truncate restores
    // the earlier content.
    const long before = file.length();
    try {
        file.write(data);
    } catch (const sys::RtError& e) {
        errorText = e.description();
        // Whole or not at all: what a full disk let through before it refused the rest
        // would leave half a record for the next one to run on from.
        try {
            // A failure to truncate is ignored; the write is reported as failed either way.
            file.truncate(before);
        } catch (const sys::RtError&) {
        }
        return false;
    }
    return true;
}
