#include "logimport/store_refusal.h"

#include <filesystem>

#include "core/text.h"
#include "core/user_interface.h"
#include "platform/dao/errors.h"
#include "platform/sys/rt_error.h"

namespace logimport {

bool tellStoreRefusal(const sys::RtError& e, const std::string& dbPath, const StoreOutcome& outcome) {
    std::string cause, remedy;
    if (e.number() == dao::kErrDiskFull || e.number() == sys::kErrDiskFull) {
        const std::string folder = std::filesystem::path(dbPath).parent_path().string();
        cause = "The disk is full: there is no room left to add the log data in " + folder + ".";
        remedy = "Make room on that disk";
    } else if (e.number() == dao::kErrLocked) {
        cause = "The site database " + dbPath +
                " is in use by another program (a database browser, a backup or copying program), which holds it "
                "locked: nothing can be written to it.";
        remedy = "Close the program that holds it";
    } else {
        return false;
    }
    core::ui().msgBox(cause + gCRCR + "Stored: " + outcome.stored + gCRCR + "Not yet done: " + outcome.notDone + gCRCR +
                          "What to do: " + remedy + ", then " + outcome.then,
                      "0", "", "Add Log Data");
    return true;
}

}  // namespace logimport
