/*
 * Keeps the registered log-import hooks in one function-local static and forwards each shell call
 * to its hook. An empty hook makes the call do nothing. The scoped class swaps a set in and puts
 * the earlier one back.
 */
#include "shell/log_import_hooks.h"

#include "platform/sys/rt_error.h"

namespace shell {

namespace {

LogImportHooks& registered() {
    static LogImportHooks hooks;
    return hooks;
}

}  // namespace

void setLogImportHooks(LogImportHooks hooks) { registered() = std::move(hooks); }

// The set found is moved out into previous_ before the new one is moved in. The destructor moves
// it back.
ScopedLogImportHooks::ScopedLogImportHooks(LogImportHooks hooks) : previous_(std::move(registered())) {
    registered() = std::move(hooks);
}

ScopedLogImportHooks::~ScopedLogImportHooks() { registered() = std::move(previous_); }

void addLogData() {
    if (registered().addLogData) registered().addLogData();
}

void incompleteAddFinish() {
    if (registered().incompleteAddFinish) registered().incompleteAddFinish();
}

void logFieldValuesList() {
    if (registered().logFieldValuesList) registered().logFieldValuesList();
}

const SiteUpgrade& siteUpgrade() {
    // Without a registered upgrade, this throws error 3000 instead of returning a reference.
    if (!registered().siteUpgrade)
        throw sys::RtError(3000, "This program cannot bring a site made by an earlier version up to date.");
    return *registered().siteUpgrade;
}

}  // namespace shell
