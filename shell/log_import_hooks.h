#pragma once
// The log import's commands that the shell offers on its own occasions (a new site, a
// site switch, the main window's first activation). The log import sits above the
// shell, so the program registers them at start-up; until then they do nothing.
#include <functional>
#include <string>

#include "platform/dao/database.h"

namespace shell {

// Told, while a long step of an upgrade goes on, what it is doing now ("Log lines read
// again: 40,000 of 1,500,000"), so that its window moves as the work does.
using UpgradeTell = std::function<void(const std::string& doing)>;

struct LogImportHooks {
    std::function<void()> addLogData{};          // File > "Add ne&w raw log data"
    std::function<void()> incompleteAddFinish{}; // offers to finish an addition whose visits were not built
    std::function<void()> logFieldValuesList{};  // lists the field values of one log line
    // An upgrade of a site database made by an earlier version: lines stored before they
    // kept their search terms get them, and wait to be placed again, the visits taken
    // back counted as an addition (its number, 0 when nothing went); then their visits
    // are built in that addition, which is closed.
    std::function<long(dao::Database&, const UpgradeTell&)> oldLinesPlaceAgain{};
    // Then every line is given the hash of its referrer where the site still holds it
    // whole, and the term this version makes of it; the lines of visits whose terms
    // changed wait, counted in the addition given (0: a new one), whose number it gives.
    std::function<long(dao::Database&, long additionID, const UpgradeTell&)> linesReadAgain{};
    // Then every hash of a referrer takes the form a new site stores (`keptWhole`: the
    // lines were stored by a version that kept whole hashes), and the visits whose lines
    // of one second may now fall in another order wait to be built again, counted in the
    // addition given (0: a new one), whose number it gives.
    std::function<long(dao::Database&, long additionID, bool keptWhole, const UpgradeTell&)> referrerHashesNarrow{};
    std::function<void(dao::Database&, long additionID)> waitingVisitsBuild{};
};

void setLogImportHooks(LogImportHooks hooks);
void addLogData();
void incompleteAddFinish();
void logFieldValuesList();
// Without the log import the lines cannot be placed: the upgrade is refused (raised).
long oldLinesPlaceAgain(dao::Database& db, const UpgradeTell& tell);
long linesReadAgain(dao::Database& db, long additionID, const UpgradeTell& tell);
long referrerHashesNarrow(dao::Database& db, long additionID, bool keptWhole, const UpgradeTell& tell);
void waitingVisitsBuild(dao::Database& db, long additionID);

}  // namespace shell
