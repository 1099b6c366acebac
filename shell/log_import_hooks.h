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
// What ends a step of an upgrade in the database it leaves, with the addition it counted in.
using UpgradeStepEnd = std::function<void(dao::Database& db, long additionID)>;

// The log import's part of bringing a site made by an earlier version up to date, one
// object: a program registers all of it or none, so that no site is brought up to date
// by some of its steps and refused at the next.
class SiteUpgradeLines {
public:
    virtual ~SiteUpgradeLines() = default;
    // Every line of the site, read from the earlier version's table, takes this
    // version's form and its visit as this version builds it, in a site file of this
    // version's form that takes the old one's place (`db` then has it open). What
    // changed is counted as an addition, whose number it gives (0: none); `end` writes
    // the step's end into the file that takes the place, within the same commit as the
    // rest, so that the file put in place is whole.
    virtual long linesImport(dao::Database& db, const UpgradeStepEnd& end, const UpgradeTell& tell) const = 0;
    // The visits of any lines waiting are built in that addition, which is closed.
    virtual void waitingVisitsBuild(dao::Database& db, long additionID) const = 0;
};

struct LogImportHooks {
    std::function<void()> addLogData{};          // File > "Add ne&w raw log data"
    std::function<void()> incompleteAddFinish{}; // offers to finish an addition whose visits were not built
    std::function<void()> logFieldValuesList{};  // lists the field values of one log line
    const SiteUpgradeLines* siteUpgradeLines = nullptr;  // lives as long as the program
};

void setLogImportHooks(LogImportHooks hooks);

// Registers hooks for a scope and puts back those it found, on every way out of it.
class ScopedLogImportHooks {
public:
    explicit ScopedLogImportHooks(LogImportHooks hooks);
    ~ScopedLogImportHooks();
    ScopedLogImportHooks(const ScopedLogImportHooks&) = delete;
    ScopedLogImportHooks& operator=(const ScopedLogImportHooks&) = delete;

private:
    LogImportHooks previous_;
};
void addLogData();
void incompleteAddFinish();
void logFieldValuesList();
// The log import's part of an upgrade; without it an earlier version's site cannot be
// brought up to date, which is refused (raised) before anything of it changes.
const SiteUpgradeLines& siteUpgradeLines();

}  // namespace shell
