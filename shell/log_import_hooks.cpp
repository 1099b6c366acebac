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

const SiteUpgradeLines& siteUpgradeLines() {
    if (!registered().siteUpgradeLines)
        throw sys::RtError(3000, "This program cannot bring the log lines of a site up to date.");
    return *registered().siteUpgradeLines;
}

}  // namespace shell
