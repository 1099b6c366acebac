#pragma once
// A write the site database refused for a reason the user can mend (a full disk, a lock
// another program holds): told in one box that says what is stored, what is not yet
// done and what to do, not as an internal error.
#include <string>

namespace sys {
class RtError;
}

namespace logimport {

struct StoreOutcome {
    std::string stored;   // what the addition has stored
    std::string notDone;  // what it has not
    std::string then;     // what the user does once the cause is gone
};

// Tells the refusal and gives true when `e` is one; false (nothing shown) for any other
// failure. `dbPath` is the site database's file.
bool tellStoreRefusal(const sys::RtError& e, const std::string& dbPath, const StoreOutcome& outcome);

}  // namespace logimport
