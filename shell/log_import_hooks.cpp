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

void addLogData() {
    if (registered().addLogData) registered().addLogData();
}

void incompleteAddFinish() {
    if (registered().incompleteAddFinish) registered().incompleteAddFinish();
}

void logFieldValuesList() {
    if (registered().logFieldValuesList) registered().logFieldValuesList();
}

long oldLinesPlaceAgain(dao::Database& db, const UpgradeTell& tell) {
    if (!registered().oldLinesPlaceAgain) throw sys::RtError(3000, "The log lines of the site cannot be placed again.");
    return registered().oldLinesPlaceAgain(db, tell);
}

long linesReadAgain(dao::Database& db, long additionID, const UpgradeTell& tell) {
    if (!registered().linesReadAgain) throw sys::RtError(3000, "The log lines of the site cannot be read again.");
    return registered().linesReadAgain(db, additionID, tell);
}

long referrerHashesNarrow(dao::Database& db, long additionID, bool keptWhole, const UpgradeTell& tell) {
    if (!registered().referrerHashesNarrow)
        throw sys::RtError(3000, "The referrers of the site's log lines cannot be brought up to date.");
    return registered().referrerHashesNarrow(db, additionID, keptWhole, tell);
}

void waitingVisitsBuild(dao::Database& db, long additionID) {
    if (registered().waitingVisitsBuild) registered().waitingVisitsBuild(db, additionID);
}

}  // namespace shell
