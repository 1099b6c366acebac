#pragma once
// The log import's commands that the shell offers on its own occasions (a new site, a
// site switch, the main window's first activation). The log import sits above the
// shell, so the program registers them at start-up; until then they do nothing.
#include <functional>
#include <string>
#include <vector>

#include "platform/dao/database.h"

namespace shell {

// Told, while a long step of an upgrade goes on, what it is doing now ("Log lines read
// again: 40,000 of 1,500,000"), so that its window moves as the work does.
using UpgradeTell = std::function<void(const std::string& doing)>;
// What ends a step of an upgrade in the database it leaves, with the addition it counted in.
using UpgradeStepEnd = std::function<void(dao::Database& db, long additionID)>;

// A step of bringing a site made by an earlier version up to date: true when it changed
// anything. A step that changes visits counts the change in an addition and gives its
// number; a long one tells its window what it is doing as it goes. A step in the site's
// file runs in a transaction that the runner ends with `end`; one that makes the file
// anew (`newFile`) writes `end` into the file it makes.
struct UpgradeStep {
    int number;
    const char* what;   // as the progress window tells it
    const char* table;  // the table it works on: nothing to do without it
    std::function<bool(dao::Database& db, long& additionID, const UpgradeStepEnd& end, const UpgradeTell& tell)> run;
    bool newFile = false;
};

// Bringing a site made by an earlier version up to date, whole, one object: the log
// import registers all of it or none, so that no site is brought up to date by some of
// its steps and refused at the next. The shell only runs it (site opening, its window,
// its numbers).
class SiteUpgrade {
public:
    virtual ~SiteUpgrade() = default;
    // In the order they are done, each with its number; the last is the number a site
    // made now holds (TBL_SiteVersionLatest).
    virtual const std::vector<UpgradeStep>& steps() const = 0;
    // The visits of any lines waiting are built in the addition the steps counted in,
    // which is closed.
    virtual void waitingVisitsBuild(dao::Database& db, long additionID) const = 0;
};

struct LogImportHooks {
    std::function<void()> addLogData{};          // File > "Add ne&w raw log data"
    std::function<void()> incompleteAddFinish{}; // offers to finish an addition whose visits were not built
    std::function<void()> logFieldValuesList{};  // lists the field values of one log line
    const SiteUpgrade* siteUpgrade = nullptr;  // lives as long as the program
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
// The upgrade of sites; without it an earlier version's site cannot be brought up to
// date, which is refused (raised) before anything of it changes.
const SiteUpgrade& siteUpgrade();

}  // namespace shell
