#pragma once
// A site database that refuses the program for a reason the user can mend (a full
// disk, a disk that refuses a write or a commit, a lock another program holds past the
// wait the site's connection allows, a file another program damaged):
// told in one box that says the cause, what is stored, what is not done and what to
// do, never as an internal error. Opening, additions and reports all tell it so.
#include <string>

#include "platform/dao/database.h"

namespace sys {
class RtError;
}

namespace shell {

struct StoreOutcome {
    std::string stored;   // what is stored
    std::string notDone;  // what the refusal left undone
    std::string then;     // what the user does once the cause is gone
};

// The text of the box for the error number: "" when it is no such refusal. `dbPath` is
// the site database.
std::string storeRefusalText(int number, const std::string& dbPath, const StoreOutcome& outcome);
// The cause of such a refusal in a few words ("the disk is full"); "" for any other.
std::string storeRefusalCause(int number);
// Shows that box and gives true when `e` is such a refusal; false (nothing shown) for
// any other failure.
bool tellStoreRefusal(const sys::RtError& e, const std::string& dbPath, const StoreOutcome& outcome,
                      const std::string& caption);

// How the site's connection meets another program's lock: it waits a few seconds for
// it to go, in a progress window that says so.
dao::LockWait siteLockWait();

}  // namespace shell
