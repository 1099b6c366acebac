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

bool hasIndexNamed(const dao::TableDef& def, const std::string& name) {
    return std::any_of(def.indexes.begin(), def.indexes.end(), [&](const dao::Index& ix) { return ix.name == name; });
}

using dao::hasField;
using dao::hasTable;

// Visits are found through their lines, never by their address: an index of visits by
// address would only cost every addition its writes.
bool visitIndexesUpgrade(dao::Database& db) {
    const dao::TableDef def = db.tableDef("visit");
    const bool old = hasIndexNamed(def, "IPStart") || hasIndexNamed(def, "IPEnd");
    if (!old) return false;
    for (const char* name : {"IPStart", "IPEnd"})
        if (hasIndexNamed(def, name)) db.dropIndex("visit", name);
    return true;
}

// The log lines in this version's form: every row an earlier version stored is imported
// into a site file of this form, its visit built again by this version's rule (the log
// import's part), counted in the addition `additionID`, which the closing after the
// steps closes. The file made takes the old one's place with the step's end in it.
bool loglineImportUpgrade(dao::Database& db, const shell::SiteUpgradeLines& lines, long& additionID,
                          const shell::UpgradeStepEnd& end, const shell::UpgradeTell& tell) {
    additionID = lines.linesImport(db, end, tell);
    return true;
}

// An upgrade's addition is told apart from the additions of log data: cut off while
// its visits are built, it is finished as the upgrade it is at the next opening.
void additionUpgradeColumnAdd(dao::Database& db) {
    const dao::TableDef def = db.tableDef("addition");
    if (!hasField(def, "Upgrade")) db.execute("ALTER TABLE addition ADD COLUMN Upgrade INTEGER NOT NULL DEFAULT 0");
}

bool additionUpgradeUpgrade(dao::Database& db) {
    if (hasField(db.tableDef("addition"), "Upgrade")) return false;
    additionUpgradeColumnAdd(db);
    return true;
}

// A step of the upgrade: true when it changed anything. A step that changes visits
// counts the change in an addition and gives its number (see addition tables); a long
// one tells its window what it is doing as it goes. A step in the site's file runs in a
// transaction the runner ends with `end`; one that makes the file anew (`newFile`)
// writes `end` into it itself.
struct Step {
    int number;
    const char* what;  // as the progress window tells it
    const char* table;  // the table it works on: nothing to do without it
    std::function<bool(dao::Database&, const shell::SiteUpgradeLines&, long& additionID,
                       const shell::UpgradeStepEnd& end, const shell::UpgradeTell&)>
        run;
    bool newFile = false;
};

// A step that changes no visit.
template <bool (*step)(dao::Database&)>
bool visitsKept(dao::Database& db, const shell::SiteUpgradeLines&, long&, const shell::UpgradeStepEnd&,
                const shell::UpgradeTell&) {
    return step(db);
}

// In the order they are done; a new step takes the next number at the end. The tables
// of additions come before the step that builds the visits again, which counts in them.
// The numbers missing were steps on the log lines that the import of step 9 does whole.
const Step kSteps[] = {
    {4, "Visits: no index by address", "visit", visitsKept<visitIndexesUpgrade>},
    {5, "Additions: what each changed", "logline", visitsKept<TBL_AdditionTablesAdd>},
    {7, "Additions: those that brought the site up to date", "addition", visitsKept<additionUpgradeUpgrade>},
    {9, "Log lines: in this version's form, their visits built again", "logline", loglineImportUpgrade, true},
};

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

int TBL_SiteVersionLatest() { return std::end(kSteps)[-1].number; }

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
    // Refused before any step where the program lacks the log import's part.
    const shell::SiteUpgradeLines& lines = shell::siteUpgradeLines();
    const auto tables = db.listTables();
    const dao::SortsOnDisk sorts(db);
    long reportNo = 0;
    // Counted by the steps left, not by their numbers: some numbers went with their steps.
    const auto left =
        std::count_if(std::begin(kSteps), std::end(kSteps), [&](const Step& s) { return s.number > version; });
    PIS_Start(TBL_SiteUpgradeMessage(), "steps", std::max<int64_t>(1, left), "Upgrade.", reportNo, 0, 0, true);
    bool upgraded = unfinished != 0;
    long additionID = unfinished;
    try {
        int64_t done = 0;
        for (const Step& step : kSteps) {
            if (step.number <= version) continue;
            // A statement that runs long (an index made over millions of lines) is shown
            // at work.
            shell::WindowTicks ticks(db, reportNo);
            ticks.update(done, step.what, {.force = true});
            const shell::UpgradeTell tell = [&](const std::string& doing) {
                ticks.update(done, std::string(step.what) + ": " + doing, {.force = true});
            };
            const shell::UpgradeStepEnd end = [&](dao::Database& in, long id) {
                if (id != 0) {
                    additionUpgradeColumnAdd(in);
                    in.execute("UPDATE addition SET Upgrade = 1 WHERE AdditionID = ?", {id});
                }
                versionSet(in, step.number);
            };
            const bool runs = hasTable(tables, step.table);
            if (runs && step.newFile) {
                upgraded = step.run(db, lines, additionID, end, tell) || upgraded;
            } else {
                dao::Transaction tx(db);
                if (runs) upgraded = step.run(db, lines, additionID, end, tell) || upgraded;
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
    if (upgraded) lines.waitingVisitsBuild(db, additionID);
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
