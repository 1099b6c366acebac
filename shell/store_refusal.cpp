#include "shell/store_refusal.h"

#include <filesystem>
#include <memory>

#include "core/ini_store.h"
#include "core/progress.h"
#include "core/scoped_value.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/dao/errors.h"
#include "platform/sys/rt_error.h"

namespace shell {

namespace {

// Long enough for another program's short read (a backup, a look with a database
// browser) to end; a lock held longer is told.
constexpr int kLockWaitSeconds = 5;

const std::string kHolders = "a database browser, a backup or copying program";

// The progress window of a wait for another program's lock: opened at the first word
// of a wait, closed at its end. It never throws: SQLite is waiting in between. It is
// shown whatever the work around it has switched off (table building runs without
// progress windows, a caller may have asked for its next report to be quiet): the
// program waits, and the user sees why.
class LockWaitShown {
public:
    void operator()(double waited) {
        const core::ScopedValue<bool> shownAnyway(gPISOff, false);
        const core::ScopedValue<bool> notQuiet(gPISQuiet, false);
        try {
            if (waited < 0) {
                if (shown_) {
                    shown_ = false;
                    PIS_End(report_);
                }
                return;
            }
            const std::string message = "Another program (" + kHolders + ") holds the site database locked." +
                                        gCR + "Waiting up to " + std::to_string(kLockWaitSeconds) +
                                        " seconds for it to let go.";
            if (!shown_) {
                // Stop mode -1: a Stop pending for the work around it stays pending.
                PIS_Start(message, "", kLockWaitSeconds * 10, "Waiting for the site database", report_, 0, -1, true);
                shown_ = true;
            }
            int64_t tenths = static_cast<int64_t>(waited * 10) + 1;
            PIS_Update(tenths, std::to_string(static_cast<int>(waited)) + " seconds so far.", report_, {.force = true});
        } catch (const sys::RtError& e) {
            // A Stop meant for the work around the wait: that work delivers it.
            if (e.number() == sys::kErrUserAbort) gPISAbort = sys::kErrUserAbort;
        } catch (...) {
        }
    }

private:
    long report_ = 0;
    bool shown_ = false;
};

}  // namespace

std::string storeRefusalText(int number, const std::string& dbPath, const StoreOutcome& outcome) {
    std::string cause, remedy;
    if (number == dao::kErrDiskFull || number == sys::kErrDiskFull) {
        const std::string folder = std::filesystem::path(dbPath).parent_path().string();
        cause = "The disk is full: there is no room left to add the log data in " + folder + ".";
        remedy = "Make room on that disk";
    } else if (number == dao::kErrLocked) {
        cause = "The site database " + dbPath + " is in use by another program (" + kHolders +
                "), which holds it locked.";
        remedy = "Close the program that holds it";
    } else if (number == dao::kErrDiskIo) {
        // SQLite takes back the transaction whose write or commit the disk refused.
        cause = "The disk refused to write the site database " + dbPath +
                " (an input/output error: the disk may be failing, or its file system was made read-only).";
        remedy = "Check that disk (that it is sound and can be written again; copy the site's folder to another "
                 "disk if it is failing)";
    } else if (number == dao::kErrBadDatabaseFormat) {
        // Met part-way (another program wrote over its pages): a fault of the file, not of
        // the program, and nothing more is added to it.
        cause = "The site database " + dbPath + " is damaged: SQLite finds its file malformed.";
        remedy = "Put back a copy of the database file from a backup (with the program ended), or make a new site "
                 "and add the log files to it";
    } else {
        return {};
    }
    return cause + gCRCR + "Stored: " + outcome.stored + gCRCR + "Not yet done: " + outcome.notDone + gCRCR +
           "What to do: " + remedy + ", then " + outcome.then;
}

std::string storeRefusalCause(int number) {
    if (number == dao::kErrDiskFull || number == sys::kErrDiskFull) return "the disk is full";
    if (number == dao::kErrLocked) return "another program holds the site database locked";
    if (number == dao::kErrDiskIo) return "the disk refused a write";
    if (number == dao::kErrBadDatabaseFormat) return "the site database is damaged";
    return {};
}

bool tellStoreRefusal(const sys::RtError& e, const std::string& dbPath, const StoreOutcome& outcome,
                      const std::string& caption) {
    const std::string text = storeRefusalText(e.number(), dbPath, outcome);
    if (text.empty()) return false;
    core::ui().msgBox(text, "0", "", caption);
    // The settings files on that disk are refused as well: this box said so.
    if (e.number() == dao::kErrDiskFull || e.number() == sys::kErrDiskFull || e.number() == dao::kErrDiskIo)
        IniRefusalsToldOnce::markTold();
    return true;
}

dao::LockWait siteLockWait() {
    auto shown = std::make_shared<LockWaitShown>();
    return {.seconds = kLockWaitSeconds, .told = [shown](double waited) { (*shown)(waited); }};
}

}  // namespace shell
