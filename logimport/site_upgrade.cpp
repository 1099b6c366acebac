#include "logimport/site_upgrade.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "logimport/old_rows_import.h"
#include "logimport/read_record.h"
#include "logimport/visit_building.h"
#include "shell/table_upgrade.h"

namespace {

using dao::hasField;

bool hasIndexNamed(const dao::TableDef& def, const std::string& name) {
    return std::any_of(def.indexes.begin(), def.indexes.end(), [&](const dao::Index& ix) { return ix.name == name; });
}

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

// An upgrade's addition is told apart from the additions of log data (the runner marks
// it as the step ends).
bool additionUpgradeUpgrade(dao::Database& db) {
    if (hasField(db.tableDef("addition"), "Upgrade")) return false;
    db.execute("ALTER TABLE addition ADD COLUMN Upgrade INTEGER NOT NULL DEFAULT 0");
    return true;
}

// A step that changes no visit.
template <bool (*step)(dao::Database&)>
bool visitsKept(dao::Database& db, long&, const shell::UpgradeStepEnd&, const shell::UpgradeTell&) {
    return step(db);
}

// The problems the import of the lines met wait for the addition's record, which is
// written once the import is committed.
class Upgrade final : public shell::SiteUpgrade {
public:
    Upgrade()
        : steps_{
              {4, "Visits: no index by address", "visit", visitsKept<visitIndexesUpgrade>},
              {5, "Additions: what each changed", "logline", visitsKept<TBL_AdditionTablesAdd>},
              {7, "Additions: those that brought the site up to date", "addition", visitsKept<additionUpgradeUpgrade>},
              // Every row an earlier version stored is imported into a site file of this
              // form, its visit built again by this version's rule, counted in the
              // addition, which the closing after the steps closes; the file made takes the
              // old one's place with the step's end in it.
              {9, "Log lines: in this version's form, their visits built again", "logline",
               [this](dao::Database& db, long& additionID, const shell::UpgradeStepEnd& end,
                      const shell::UpgradeTell& tell) {
                   met_ = ReadRec{};
                   additionID = STTA_OldRowsImport(db, met_, end, tell);
                   return true;
               },
               true},
          } {}

    // In the order they are done; a new step takes the next number at the end. The tables
    // of additions come before the step that builds the visits again, which counts in
    // them. The numbers missing were steps on the log lines that step 9 does whole.
    const std::vector<shell::UpgradeStep>& steps() const override { return steps_; }

    void waitingVisitsBuild(dao::Database& db, long additionID) const override {
        STTA_WaitingVisitsBuild(db, additionID, std::exchange(met_, ReadRec{}));
    }

private:
    std::vector<shell::UpgradeStep> steps_;
    mutable ReadRec met_;
};

}  // namespace

const shell::SiteUpgrade& STTA_SiteUpgrade() {
    static const Upgrade upgrade;
    return upgrade;
}
