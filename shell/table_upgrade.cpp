#include "shell/table_upgrade.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/program_paths.h"
#include "core/progress.h"
#include "core/site_name.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/dao/errors.h"
#include "platform/sys/rt_error.h"
#include "shell/log_import_hooks.h"
#include "shell/store_refusal.h"
#include "shell/window_ticks.h"

namespace {

using dao::hasField;
using dao::hasTable;

// What a site made now holds: the number of the upgrade's last step.
constexpr int kVersionLatest = 9;

// The versions that first numbered the steps ended at 5 in another order (their 3 gave
// the lines their terms, their 5 was this list's 4) and had no addition tables: such a
// database holds 5 without them, and none of this list's steps is sure done. The steps
// find for themselves what is left to do.
constexpr int kFirstNumberingLast = 5, kFirstNumberingSure = 2;

int versionOf(dao::Database& db) {
    int version = 0;
    db.forEachRow("PRAGMA user_version", {}, [&](const dao::Statement& s) { version = static_cast<int>(s.columnInt(0)); });
    if (version == kFirstNumberingLast && !hasTable(db, "addition")) return kFirstNumberingSure;
    return version;
}

void versionSet(dao::Database& db, int version) { db.execute("PRAGMA user_version = " + std::to_string(version)); }

// The addition of an upgrade whose visits were not all built (its run was cut off); 0
// when none, and when the table cannot be read: a damaged file is told by the opening,
// and a file held by another program is finished at a later opening.
long upgradeUnfinished(dao::Database& db) {
    long id = 0;
    try {
        if (!hasTable(db.listTables(), "addition") || !hasField(db.tableDef("addition"), "Upgrade")) return 0;
        db.forEachRow("SELECT MAX(AdditionID) FROM addition WHERE Closed = 0 AND Upgrade <> 0", {},
                      [&](const dao::Statement& s) { id = static_cast<long>(s.columnInt(0)); });
    } catch (const sys::RtError&) {
        return 0;
    }
    return id;
}

}  // namespace

std::vector<dao::Index> TBL_LineVisitIndexes() {
    // As logline_keep.def and logline_nokeep.def declare them.
    return {{.name = "Visit", .fields = "VisitID", .rowsField = "VisitID", .rowsNotNull = true},
            {.name = "NewLines", .fields = "IP;LogLnID", .rowsField = "VisitID"}};
}

bool TBL_AdditionTablesAdd(dao::Database& db) {
    if (hasTable(db.listTables(), "addition")) return false;
    db.execute("CREATE TABLE addition (AdditionID INTEGER PRIMARY KEY, Closed INTEGER NOT NULL DEFAULT 0, "
               "LinesStored INTEGER NOT NULL DEFAULT 0, Visits INTEGER NOT NULL DEFAULT 0, "
               "RobotLines INTEGER NOT NULL DEFAULT 0, Upgrade INTEGER NOT NULL DEFAULT 0)");
    db.execute("CREATE TABLE additionday (AdditionID INTEGER NOT NULL, Day INTEGER NOT NULL, Engine TEXT NOT NULL, "
               "Visits INTEGER NOT NULL, PRIMARY KEY (AdditionID, Day, Engine))");
    return true;
}

std::string TBL_SiteUpgradeMessage() {
    return "Site DB " + STTA_SiteParmGet() + " was made by an earlier version of " + gProductName +
           ": it is brought up to date once. What it holds is kept.";
}

int TBL_SiteVersionLatest() { return kVersionLatest; }

void TBL_SiteVersionStamp(dao::Database& db) {
    TBL_AdditionTablesAdd(db);
    versionSet(db, TBL_SiteVersionLatest());
}

bool TBL_SiteUpgradeDue(dao::Database& db) {
    return versionOf(db) < TBL_SiteVersionLatest() || upgradeUnfinished(db) != 0;
}

bool TBL_SiteTablesUpgrade(dao::Database& db) {
    const int version = versionOf(db);
    const long unfinished = upgradeUnfinished(db);
    if (version >= TBL_SiteVersionLatest() && unfinished == 0) return false;
    // Refused before any step where the program lacks the upgrade.
    const shell::SiteUpgrade& upgrade = shell::siteUpgrade();
    const std::vector<shell::UpgradeStep>& steps = upgrade.steps();
    if (steps.empty() || steps.back().number != kVersionLatest)
        throw sys::RtError(3000, "The upgrade's steps do not end at this version's number.");
    const auto tables = db.listTables();
    const dao::SortsOnDisk sorts(db);
    long reportNo = 0;
    // Counted by the steps left, not by their numbers: some numbers went with their steps.
    const auto left =
        std::count_if(steps.begin(), steps.end(), [&](const shell::UpgradeStep& s) { return s.number > version; });
    PIS_Start(TBL_SiteUpgradeMessage(), "steps", std::max<int64_t>(1, left), "Upgrade.", reportNo, 0, 0, true);
    bool upgraded = unfinished != 0;
    long additionID = unfinished;
    try {
        int64_t done = 0;
        for (const shell::UpgradeStep& step : steps) {
            if (step.number <= version) continue;
            // A statement that runs long (an index made over millions of lines) is shown
            // at work.
            shell::WindowTicks ticks(db, reportNo);
            ticks.update(done, step.what, {.force = true});
            const shell::UpgradeTell tell = [&](const std::string& doing) {
                ticks.update(done, std::string(step.what) + ": " + doing, {.force = true});
            };
            const shell::UpgradeStepEnd end = [&](dao::Database& in, long id) {
                // An upgrade's addition is told apart from the additions of log data (its
                // column comes with an earlier step): cut off while its visits are built,
                // it is finished as the upgrade it is at the next opening.
                if (id != 0) in.execute("UPDATE addition SET Upgrade = 1 WHERE AdditionID = ?", {id});
                versionSet(in, step.number);
            };
            const bool runs = hasTable(tables, step.table);
            if (runs && step.newFile) {
                upgraded = step.run(db, additionID, end, tell) || upgraded;
            } else {
                dao::Transaction tx(db);
                if (runs) upgraded = step.run(db, additionID, end, tell) || upgraded;
                end(db, additionID);
                tx.commit();
            }
            ++done;
        }
    } catch (...) {
        PIS_End(reportNo);
        throw;
    }
    PIS_End(reportNo);
    // In a window of its own, named as this upgrade: one window at a time, its title
    // with its bar.
    if (upgraded) upgrade.waitingVisitsBuild(db, additionID);
    return upgraded;
}

bool TBL_SiteUpToDate(dao::Database& db, bool adding) {
    // A site whose number cannot even be read (another program holds it) may be one
    // this version made: its refusal is told as it is, not as an upgrade's.
    bool due = true;
    try {
        due = TBL_SiteUpgradeDue(db);
    } catch (const sys::RtError& e) {
        if (shell::tellStoreRefusal(
                e, db.path(),
                {.stored = "everything the site held: nothing of it was changed.",
                 .notDone = adding ? "the addition: nothing was read." : "the check that the site is up to date.",
                 .then = adding ? "choose File > Add new raw log data again."
                                : "open the site again (File > Select site database)."},
                adding ? "Add Log Data" : gProductName))
            return false;
    }
    if (!due) return true;
    try {
        TBL_SiteTablesUpgrade(db);
        return true;
    } catch (const sys::RtError& e) {
        const bool held = e.number() == dao::kErrLocked;
        const bool full = e.number() == dao::kErrDiskFull || e.number() == sys::kErrDiskFull;
        const std::string why =
            held ? "another program holds its database " + db.path() + " (" + e.description() + ")."
            : full ? "the disk is full. Bringing it up to date writes its database anew beside " + db.path() +
                         ", which needs about as much room again."
                   : e.description();
        core::ui().msgBox(
            "Site DB " + STTA_SiteParmGet() + " was made by an earlier version of " + gProductName +
                " and cannot be brought up to date now: " + why + gCRCR + "Nothing of it is changed. " +
                (adding ? "Nothing is added: log data are added once the site is up to date."
                        : "Reports show what it holds; log data can be added once it is up to date.") +
                gCRCR + "What to do: " +
                (held ? "close the program that holds it, then "
                      : full ? "make room on that disk, then " : std::string()) +
                "open the site again (File > Select site database, or start " + gProductName +
                " again), which brings it up to date.",
            "0", "", "Site DB from an earlier version");
        return false;
    }
}
