/*
 * Carries out file and folder actions (open, copy, delete, rename, move, make and remove folders,
 * set read-only) through runAction. runAction runs the operation, turns a thrown runtime error (or
 * out-of-memory, as 7) into an error number, and hands it to FMAN_ErrorDialog, repeating while the
 * box answers Retry. The mode number chooses, through FMAN_ModeFlags, whether the box is shown and
 * whether it offers Cancel and Retry; a Cancel press raises a user-abort error out of the action.
 * An options list carries the mode and extra buttons in, and which button was pressed back out.
 * noMore, once set, makes later boxes act as if OK were pressed. Backups build on these: they pick
 * a folder and a free name, then copy, move or rewrite the file, depending on an INI setting.
 */
#include "core/file_actions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>

#include "core/dialog_responder.h"
#include "core/file_names.h"
#include "core/file_open.h"
#include "core/ini_store.h"
#include "core/path_checks.h"
#include "core/shell_hooks.h"
#include "core/stored_text.h"
#include "core/delimited_lists.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/sys/file_system.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/rt_error.h"

namespace fs = std::filesystem;

namespace {

// The four items of an action options list; item 2 keeps its braces off here.
struct ActionOptions {
    // Items 3 and 4 start at "0" on every parse, so text() right after parse clears any earlier
    // pressed-button record; FMAN_ErrorDialog fills them in later.
    std::string mode, buttons, extraPressed = "0", standardPressed = "0";

    static ActionOptions parse(const std::string& list) {
        ActionOptions o;
        o.mode = CHUNKS_GetProt(1, list);
        o.buttons = CHUNKS_GetProt(2, list);
        return o;
    }
    // Example: mode "-3" with buttons "Skip|Stop" gives "-3|{Skip|Stop}|0|0"; the braces keep the
    // button list as one protected item.
    std::string text() const {
        return mode + "|{" + buttons + "}|" + extraPressed + "|" + standardPressed;
    }
};

// Passes the errno to the shared raiser under the FMAN tag; the folder and attribute actions pass
// true for missingIsPath.
[[noreturn]] void raiseFromErrno(int err, const std::string& what, bool missingIsPath = false) {
    sys::raiseErrno(err, what, "FMAN", missingIsPath);
}

// The action pattern: try, report through the dialog, retry while it says so.
bool runAction(int mode, bool& noMore, const std::string& word, const std::string& text,
               const std::string& name, std::string& options, const std::function<void()>& op) {
    bool show, cancel, retry;
    FMAN_ModeFlags(mode, show, cancel, retry);
    for (;;) {
        int err = 0;
        try {
            op();
        } catch (const sys::RtError& e) {
            err = e.number();
        } catch (const std::bad_alloc&) {
            // Running out of memory is reported as error number 7 rather than escaping the loop.
            err = 7;
        }
        // A success also goes through here: with err 0 and no extra text the dialog returns 0 at
        // once, showing nothing. -1 means Retry, so op runs again; any other result, including -2
        // for OK in a mode with Cancel, ends the action as failed. A Cancel press raises out of
        // runAction, since this call sits outside the try.
        int result = FMAN_ErrorDialog(err, "", show, cancel, retry, word, text, name, options, noMore);
        if (result == 0) return true;
        if (result != -1) return false;
    }
}

bool runAction(int mode, bool& noMore, const std::string& word, const std::string& text,
               const std::string& name, const std::function<void()>& op) {
    // Options made of the mode alone give no extra buttons, and the pressed-button record is
    // dropped on return.
    std::string options = std::to_string(mode);
    return runAction(mode, noMore, word, text, name, options, op);
}

void copyBytes(const std::string& source, const std::string& target) {
    std::error_code ec;
    // An existing target is overwritten; the rename path checks for one itself before calling
    // this.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) raiseFromErrno(ec.value(), source + " -> " + target);
    // A file copy keeps the modification date, as the old FileCopy did.
    fs::last_write_time(target, fs::last_write_time(source, ec), ec);
}

bool sameLength(const std::string& a, const std::string& b) {
    // A missing first file gives -1 and so false, even when the second is missing too.
    double la = FMAN_FileLen(a);
    return la >= 0 && la == FMAN_FileLen(b);
}

// Whether two folder paths name one folder as the file system sees it: letter case
// counts, symbolic links lead where they point, and "." and ".." are resolved (in the
// part of a path that does not exist yet, by the text).
bool sameFolder(const std::string& a, const std::string& b) {
    // Trailing slashes are trimmed so "/a/b/" and "/a/b" compare equal, while a lone "/" is kept;
    // if weakly_canonical fails, the text is only normalized lexically.
    auto resolved = [](std::string p) {
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        std::error_code ec;
        fs::path r = fs::weakly_canonical(p, ec);
        return ec ? fs::path(p).lexically_normal() : r.lexically_normal();
    };
    return resolved(a) == resolved(b);
}

// rename() without replacing an existing target: refused with errno EEXIST.
int renameNoReplace(const std::string& from, const std::string& to) {
    // The flag makes the existence check and the rename one step; errno values are returned, not
    // raised, so callers choose which path the error names.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: look first.
    struct stat st {};
    // lstat, so a symbolic link at the target counts as taken even when it points nowhere.
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void FMAN_ModeFlags(int mode, bool& show, bool& cancel, bool& retry) {
    // Worked: -3 gives show, cancel and retry; -2 show and retry; -1 nothing; 0 show only; 1 show
    // and cancel; any other value all false, so an error fails the action with no box.
    show = mode >= -3 && mode <= 1 && mode != -1;
    cancel = mode == -3 || mode == 1;
    retry = mode == -3 || mode == -2;
}

int FMAN_ErrorDialog(int errNo, const std::string& extraText, bool show, bool cancel, bool retry,
                     const std::string& actionWord, const std::string& actionText,
                     const std::string& fileName, std::string& options, bool& noMore) {
    // Parsing and rebuilding at once puts options in the four-item shape and sets both pressed
    // items to "0", even when the next line returns.
    ActionOptions opts = ActionOptions::parse(options);
    options = opts.text();
    // With nothing to report, or a mode that hides the box, the error number itself is returned: 0
    // counts as success to runAction, anything else as failure.
    if ((errNo == 0 && extraText.empty()) || !show) return errNo;

    std::string message = "Error from the system when attempted to " + actionWord + "." + gCR +
                          actionWord + " not done.";
    if (!actionText.empty()) message += gCRCR + actionText;
    std::vector<std::string> buttons{"&OK"};
    if (!opts.buttons.empty()) {
        core::StrArray extra;
        CHUNKS_Split(opts.buttons, extra, 0);
        for (const auto& b : extra.items()) buttons.push_back(b);
    }
    // Buttons are numbered from 1 in push order: OK, the extras, Retry, Cancel. For extras
    // "Skip|Stop" with both added: OK 1, Skip 2, Stop 3, Retry 4, Cancel 5.
    const int extraCount = int(buttons.size()) - 1;
    int retryButton = 0, cancelButton = 0;
    std::string closing;
    // Retry is offered only for errors 70 and 75 and only when the mode allows it; other errors
    // show their number and description instead.
    if ((errNo == 70 || errNo == 75) && retry) {
        buttons.push_back("&Retry");
        retryButton = int(buttons.size());
        message += gCRCR + "The file is locked by another Application. (Error 70, Permission denied.)" +
                   gCR + "Close the file in the other Application and press Retry to try again.";
        closing = "Press OK to skip " + actionWord + " of this file and ";
    } else {
        if (errNo != 0)
            message += gCRCR + "Error:  >> " + std::to_string(errNo) + " " +
                       sys::vbErrorDescription(errNo) + " <<";
        else
            message += gCRCR + "Error:  >> " + extraText + " <<";
        closing = "Press OK to ";
    }
    closing += "continue";
    if (cancel) {
        closing += " with other files & directories. Press Cancel to stop.";
        buttons.push_back("&Cancel");
        cancelButton = int(buttons.size());
    } else {
        closing += ".";
    }
    message += gCRCR + closing;

    // Once noMore is set, by the box's don't-show-again choice or by the caller, later calls skip
    // the box and act as if button 1, OK, were pressed.
    int pressed = 1;
    if (!noMore) {
        std::string list;
        for (const auto& b : buttons) list += (list.empty() ? "" : "|") + b;
        // Esc maps to Cancel when there is one, else to OK.
        int esc = cancel ? cancelButton : 1;
        pressed = core::ui().msgBoxDontShowAgain(message, list, "Esc=" + std::to_string(esc) + "|",
                                                 "", noMore);
    }
    // After the box, the named file or folder (a trailing "/" marks a folder) is checked again
    // without messages; if it is gone, the shell hook is called.
    if (!fileName.empty()) {
        std::string name = fileName, check;
        bool ok = name.back() == '/' ? PAFN_CheckDirExists(name, false, check)
                                     : PAFN_CheckFileExists(name, false, check);
        if (!ok) core::shellHooks().hookEmpty2();
    }
    opts.standardPressed = std::to_string(pressed);
    options = opts.text();
    // OK returns -2 in modes with Cancel, so runAction fails, and otherwise errNo, which is
    // success only when errNo was 0.
    int okResult = cancel ? -2 : errNo;
    if (pressed == retryButton) return -1;
    // Cancel stops the whole operation by raising the user-abort error instead of returning.
    if (pressed == cancelButton) sys::raise(sys::kErrUserAbort, "FMAN_ErrorDialog");
    // An extra button is recorded by its place among the extras, from 1: button 3 above stores
    // extraPressed "2" and clears standardPressed. The return is still okResult.
    if (pressed >= 2 && pressed <= extraCount + 1) {
        opts.extraPressed = std::to_string(pressed - 1);
        opts.standardPressed = "0";
        options = opts.text();
    }
    return okResult;
}

bool FMAN_OpenFile(const std::string& file, const std::string& access, sys::File& handle,
                   std::string& options, bool& noMore, int* refusedWith) {
    using A = sys::File::Access;
    A a = access == "O" ? A::Output : access == "I" ? A::Input : access == "A" ? A::Append : A::Binary;
    // The mode is the first item of the caller's options; text that is not a number reads as 0,
    // show only.
    int mode = std::atoi(options.substr(0, options.find('|')).c_str());
    // The caller's options are passed through, so the extra buttons it offered and the pressed
    // results come back to it.
    return runAction(mode, noMore, "Open", "Open File:  " + file, file, options, [&] {
        try {
            handle.open(file, a);
        } catch (const sys::RtError& e) {
            // The number is recorded before rethrowing so runAction still sees the error; after
            // retries it holds the last refused attempt's number.
            if (refusedWith) *refusedWith = e.number();
            throw;
        }
    });
}

bool FMAN_CopyFile(const std::string& source, const std::string& target, int mode, bool& noMore) {
    return runAction(mode, noMore, "Copy",
                     "Copy File:  " + source + gCR + "To:            " + target, source,
                     [&] { copyBytes(source, target); });
}

bool FMAN_DeleteFile(const std::string& file, int mode, bool clearAttributes, bool& noMore) {
    return runAction(mode, noMore, "Delete", "Delete File:  " + file, file, [&] {
        // On failure, the read-only flag is cleared and the delete tried once more; if that fails
        // too, the first errno is reported, not the second.
        if (unlink(file.c_str()) == 0) return;
        int first = errno;
        if (clearAttributes && sys::setReadOnly(file, false) == 0 && unlink(file.c_str()) == 0) return;
        raiseFromErrno(first, file);
    });
}

bool FMAN_RenameFile(const std::string& oldName, const std::string& newName, int mode,
                     bool& noMore) {
    return runAction(mode, noMore, "Rename",
                     "Rename File From:  " + oldName + gCR + "To:            " + newName, oldName,
                     [&] {
                         // An existing target is refused (error 58), never replaced.
                         const int err = renameNoReplace(oldName, newName);
                         if (err == 0) return;
                         // EEXIST names the target in the error and any other error the source;
                         // only EXDEV falls through to the copy.
                         if (err != EXDEV) raiseFromErrno(err, err == EEXIST ? newName : oldName);
                         // Across file systems: copy, and delete only after a whole copy.
                         struct stat st {};
                         // The no-replace rule is kept on this path by checking before copying,
                         // since copyBytes would overwrite.
                         if (lstat(newName.c_str(), &st) == 0) raiseFromErrno(EEXIST, newName);
                         copyBytes(oldName, newName);
                         // A copy whose length differs raises an I/O error and the source is kept;
                         // the partial copy stays at newName.
                         if (!sameLength(oldName, newName)) sys::raise(sys::kErrIo, "FMAN_RenameFile");
                         if (unlink(oldName.c_str()) != 0) raiseFromErrno(errno, oldName);
                     });
}

bool FMAN_MakeDir(const std::string& folder, int attributes, bool& created, int mode,
                  core::StrArray& made, bool& noMore) {
    // Outputs are reset first, so a refused name or an existing folder leaves created false and
    // made empty.
    created = false;
    made.erase();
    std::string checked = folder, message;
    bool exists = false;
    if (!PAFN_CheckDirName(checked, !noMore, message, exists)) return false;
    if (exists) return true;
    // The last character of the checked name is dropped to form the mkdir target.
    std::string target = checked.substr(0, checked.size() - 1);
    bool ok = runAction(mode, noMore, "Make Directory", "Make Directory:  " + folder, "", [&] {
        std::string current = target;
        for (;;) {
            // Walks up from the target while mkdir reports a missing parent; each time a parent is
            // made, it is recorded and the walk restarts at the target. Example: /a/b/c with only
            // /a present makes /a/b, then /a/b/c, leaving made as /a/b, /a/b/c.
            if (mkdir(current.c_str(), 0777) == 0 || errno == EEXIST) {
                if (current == target) return;
                // A folder met a second time means the walk is not progressing, so error 8074 ends
                // it instead of looping for ever.
                if (made.find(current, made.lbound(), core::Match::Exact) >= 0)
                    sys::raise(8074, "FMAN_MakeDir");
                made.append(current);
                current = target;  // start again from the requested folder
                continue;
            }
            if (errno != ENOENT) raiseFromErrno(errno, current, true);
            size_t slash = current.rfind('/');
            // Running out of parents, at the root or in a name with no slash, ends with a
            // missing-path error.
            if (slash == 0 || slash == std::string::npos) raiseFromErrno(ENOENT, current, true);
            current = current.substr(0, slash);
        }
    });
    if (!ok) return false;
    made.append(target);
    created = true;
    // Bit 32 is dropped, and the rest is applied only when it is neither 0 nor 16: 48 sets
    // nothing, while 17 makes the folder read-only. Mode -3 is used here whatever the caller's
    // mode.
    int rest = attributes & ~32;
    if (rest != 0 && rest != 16) {
        int set = 0;
        FMAN_SetAttr(target, rest, -3, noMore, set);
    }
    return true;
}

bool FMAN_MakeDirs(const std::string& folder, int attributes, bool& created, int mode) {
    // A fresh noMore and made list on each call, so boxes are shown and the made list is
    // discarded.
    bool noMore = false;
    core::StrArray made;
    return FMAN_MakeDir(folder, attributes, created, mode, made, noMore);
}

bool FMAN_RemoveDir(const std::string& folder, int mode, bool& noMore) {
    return runAction(mode, noMore, "Delete Directory", "Directory name:  " + folder, folder, [&] {
        std::string p = folder;
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        if (rmdir(p.c_str()) != 0) raiseFromErrno(errno, folder, true);
    });
}

bool FMAN_SetAttr(const std::string& path, int attributes, int mode, bool& noMore,
                  int& attributesSet) {
    std::string p = path;
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    // Bits outside the mask are dropped and the kept set is returned; only bit 1 is acted on,
    // setting or clearing read-only.
    attributesSet = attributes & 0x3127;
    int wanted = attributesSet;
    return runAction(mode, noMore, "Change Hidden/System/Read-Only Attribute",
                     "Change Attribute of File:  " + p + gCR + "To:            " +
                         FMAN_AttrText(wanted) + " [" + std::to_string(wanted) + "]",
                     p, [&] {
                         if (int err = sys::setReadOnly(p, wanted & 1)) raiseFromErrno(err, p, true);
                     });
}

// Takes no action and returns true for any input.
bool FMAN_ChangeDrive(const std::string&, int, bool&) { return true; }

bool FMAN_MoveFile(const std::string& source, const std::string& target, int attributes, int mode,
                   bool forceCopy, bool& noMore) {
    // Without forceCopy a move is a rename, which itself copies across file systems.
    if (!forceCopy) return FMAN_RenameFile(source, target, mode, noMore);
    if (!FMAN_CopyFile(source, target, mode, noMore)) return false;
    // On a length mismatch the source is left in place and the copy is not removed.
    if (!sameLength(source, target)) return false;  // the source stays whole
    // Values made only of bits 16 and 32 need no attribute change.
    if (attributes != 0 && attributes != 16 && attributes != 32 && attributes != 48) {
        int set = 0;
        FMAN_SetAttr(target, attributes, mode, noMore, set);
    }
    bool quiet = false;
    // The source is deleted with mode -2 (show, retry, no cancel) and its own noMore; the result
    // is ignored, since the copy is already whole.
    FMAN_DeleteFile(source, -2, false, quiet);
    return true;
}

bool FMAN_CopyIntoDir(const std::string& sourceFolder, const std::string& targetFolder,
                      const std::string& relativeName, int mode) {
    std::string src = sourceFolder, tgt = targetFolder, rel = relativeName;
    if (src.empty() || src.back() != '/') src += '/';
    if (tgt.empty() || tgt.back() != '/') tgt += '/';
    if (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
    bool created = false;
    // The target path's folder is made first, with its result ignored; a failure there shows when
    // the copy fails. Example: /s, /t and /x/y.txt copy /s/x/y.txt to /t/x/y.txt.
    FMAN_MakeDirs(FILENAM_Dir(tgt + rel), 0, created, mode);
    bool noMore = false;
    return FMAN_CopyFile(src + rel, tgt + rel, mode, noMore);
}

bool FMAN_NameExists(const std::string& path, int attributes, std::string& foundName) {
    foundName.clear();
    sys::PathKind kind;
    // Returns false only when the lookup itself fails. A true with empty foundName means no match:
    // a missing path, a folder without bit 16, or a dot name without bit 2.
    if (sys::lookUp(path, kind) != 0) return false;
    if (kind == sys::PathKind::Missing) return true;
    if (kind == sys::PathKind::Directory && !(attributes & 16)) return true;
    std::string name = FILENAM_FileName(path);
    if (!name.empty() && name[0] == '.' && !(attributes & 2)) return true;
    foundName = name;
    return true;
}

std::string FMAN_FileExists(const std::string& path, int attributes, bool& valid) {
    std::string found;
    // valid tells whether the lookup worked; the returned name is empty when nothing matched.
    valid = FMAN_NameExists(path, attributes, found);
    return found;
}

double FMAN_FileLen(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links; -1 marks a path that cannot be read.
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<double>(st.st_size);
}

int FMAN_GetAttr(const std::string& path) {
    int a = sys::attributes(path);
    // A negative, failed read counts as no attributes.
    return a < 0 ? 0 : a;
}

std::string FMAN_CurDir() { return sys::currentFolder(); }

std::string FMAN_AttrText(int attributes) {
    std::string text;
    // Names are added in the order Hidden, System, Read Only; TXT_LastBarToAnd then rewrites the
    // last bar between them.
    if (attributes & 2) TXT_AppendWithBar("Hidden", text);
    if (attributes & 4) TXT_AppendWithBar("System", text);
    if (attributes & 1) TXT_AppendWithBar("Read Only", text);
    TXT_LastBarToAnd(text);
    return text;
}

namespace {

// [Main] "ReadWrite BkUp File To Change Date": copies by reading and writing, so the
// copy gets a new modification date. Read once per run; missing reads as False.
bool backupChangesDate() {
    // As a function-local static, the INI value is read at the first backup, and later changes to
    // it are not seen.
    static const bool changes =
        SYS32_StrIsTrue(INI_Get("Main", "ReadWrite BkUp File To Change Date", "::*", kIniMissingEmpty));
    return changes;
}

// Copies by reading and writing; the source is deleted (for a move) only after a
// complete copy.
bool rewriteCopy(bool move, const std::string& source, const std::string& newName, int mode,
                 bool& noMore) {
    for (;;) {
        sys::File in, out;
        std::string options = std::to_string(mode), errorText;
        // Both open switches are set again before each open on every attempt.
        gOpenIfMissing = "C";
        int err = 0;
        if (OPENBIN_OpenFile(source, "I", in, false, errorText, options)) {
            gOpenIfExists = "E";
            options = std::to_string(mode);
            // A target that cannot be opened ends the backup as failed, without this loop's
            // dialog.
            if (!OPENBIN_OpenFile(newName, "O", out, false, errorText, options)) return false;
            try {
                long length = in.length();
                // Positions are 1-based and advance by 5000: a 12000-byte file is read at 1, 5001
                // and 10001.
                for (long pos = 1; pos <= length; pos += 5000) out.write(in.readAt(pos, 5000));
            } catch (const sys::RtError& e) {
                err = e.number();
            }
            // Both files are closed before the length check and before any retry opens them again.
            in.close();
            out.close();
            if (err == 0 && sameLength(source, newName)) {
                // For a move, the source is deleted only after an error-free copy of equal length.
                if (move) FMAN_DeleteFile(source, mode, false, noMore);
                return true;
            }
        } else {
            // A source that fails to open is reported with the number 9999.
            err = 9999;
        }
        bool show, cancel, retry;
        FMAN_ModeFlags(mode, show, cancel, retry);
        std::string list = std::to_string(mode);
        int r = FMAN_ErrorDialog(err, "", show, cancel, retry, "Make Backup Copy ",
                                 "Backup File:  " + source + gCR + "To:            " + newName,
                                 source, list, noMore);
        // -1 (Retry) repeats the whole copy with fresh files; 0 counts as success; anything else
        // fails.
        if (r != -1) return r == 0;
    }
}

}  // namespace

bool FMAN_BackupCopy(bool move, const std::string& source, const std::string& targetFolder,
                     int mode, std::string& newName, bool flatName, bool numbered, bool& noMore) {
    std::string target = targetFolder;
    if (target.empty() || target.back() != '/') target += '/';
    if (flatName) {
        // The source's folder becomes one subfolder name: each "/" turns into "-", ":" is removed,
        // and the text is fitted to 230 characters.
        std::string flat = TXT_Replace(FILENAM_Dir(source), "/", "-", true);
        flat = TXT_Replace(flat, ":", "", true);
        target += TXT_FitLen(flat, 230) + "/";
    }
    // A backup into the file's own folder is skipped: newName is the source and the call succeeds.
    if (sameFolder(target, FILENAM_Dir(source))) {
        newName = source;
        return true;
    }
    bool created = false;
    core::StrArray made;
    if (!FMAN_MakeDir(target, 0, created, mode, made, noMore)) return false;
    if (!FNGEN_NewFileName(target + FILENAM_FileName(source), newName, numbered, true, 10))
        return false;
    // When the setting is on, a read-write copy with a new date is made. Otherwise a move goes
    // through FMAN_MoveFile as a rename, and a copy keeps the date.
    if (backupChangesDate()) return rewriteCopy(move, source, newName, mode, noMore);
    if (move) return FMAN_MoveFile(source, newName, FMAN_GetAttr(source), mode, false, noMore);
    return FMAN_CopyFile(source, newName, mode, noMore);
}

bool FMAN_Recycle(const std::string& file, int mode, std::string& newName) {
    bool noMore = false;
    // Recycling moves the file into the program folder's recycled folder, with a flat folder name
    // and numbering on, and its own noMore so boxes are shown.
    return FMAN_BackupCopy(true, file, sys::programFolder() + "/recycled/", mode, newName, true,
                           true, noMore);
}
