#pragma once
// Sites as earlier versions left them, made from a site of this version, and additions
// that end as the add-data command ends them: what the upgrade tests start from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logimport/addition_closing.h"
#include "logimport/import_run.h"
#include "logimport/site_upgrade.h"
#include "logimport/raw_log_reader.h"
#include "logimport/visit_building.h"
#include "core/shell_hooks.h"
#include "tests/logimport/last_vals_routing.h"
#include "tests/support/fake_user_interface.h"
#include "shell/log_import_hooks.h"
#include "tests/logimport/site_additions.h"

namespace testsupport {

// The upgrade, as the program registers it.
inline const shell::LogImportHooks kUpgradeHooks = {.siteUpgrade = &STTA_SiteUpgrade()};

// A site that additions number through its LastVals.ini, as the shell routes the
// numbers, and a user interface that answers no box.
struct RoutedSite {
    explicit RoutedSite(bool keepValues) : site(keepValues), routed(&routing) {}
    TempSite site;
    FakeUserInterface ui;
    LastValsRouting routing;
    core::ScopedShellHooks routed;
};

// The earlier versions a site may come from.
enum class OldSite {
    BeforeTerms,           // no search term kept with a line, the old indexes
    BeforeReferrers,       // the same, and lean lines without their referrer column
    BeforeReferrerHashes,  // terms kept, no hash of the referrer, visits' terms in its lower
                           // case (given by the test)
    NarrowHashes,          // step 8 written with the hashes already in 32 bits
};

// The site as the earlier version left it; each step it lacks is done at its next upgrade.
inline void makeOld(dao::Database& db, OldSite old) {
    if (old == OldSite::NarrowHashes) {
        db.execute("PRAGMA user_version = 8");
        return;
    }
    const auto has = [&](const std::string& table, const std::string& column) {
        const auto fields = db.tableDef(table).fields;
        return std::any_of(fields.begin(), fields.end(), [&](const dao::Field& f) { return f.name == column; });
    };
    std::vector<std::string> columns = {"ReferrerHash"};
    if (old != OldSite::BeforeReferrerHashes) columns.insert(columns.end(), {"SearchTerm", "SearchEngine"});
    if (old == OldSite::BeforeReferrers) columns.push_back("Referrer");
    for (const std::string& column : columns)
        if (has("logline", column)) db.execute("ALTER TABLE logline DROP COLUMN " + column);
    if (has("addition", "Upgrade")) db.execute("ALTER TABLE addition DROP COLUMN Upgrade");
    if (old == OldSite::BeforeReferrerHashes) {
        db.execute("PRAGMA user_version = 6");
        return;
    }
    for (const char* index : {"Visit", "NewLines", "Stamp"}) db.dropIndex("logline", index);
    db.execute("CREATE INDEX \"logline.VisitIPID\" ON logline (VisitID, IP, LogLnID)");
    db.execute("CREATE INDEX \"logline.Stamp\" ON logline (Timestamp, IP)");
    db.execute("PRAGMA user_version = 0");
}

// An addition of the text as a file of its own (numbered on from `files`), ended as the
// add-data command ends it, with its closing record in the history; without
// `visitsBuilt`, a stopped read whose visits the user left unbuilt.
inline void addRecorded(TempSite& site, const std::string& text, int& files, bool whileReading,
                        bool visitsBuilt = true) {
    const std::string path = site.home / ("logs/" + std::to_string(++files) + ".log");
    writeFile(path, text);
    ReadRec rec;
    rec.NoPromptOverlap = true;
    readSetUp(rec);
    logimport::ImportRun run;
    run.VisitsWhileReading = visitsBuilt && whileReading;
    bool dated = false, interrupted = true;
    EXPECT_TRUE(RawLog_AddData_ReadLogFiles_OK(site.db, path, "Test", "Add. Step 1/3: ", dated, rec, run));
    if (visitsBuilt) LogLnRaw_Add(site.db, rec, run, interrupted);
    logimport::additionClose(site.db, path, "", rec, run, "", visitsBuilt ? kHistoryDone : kHistoryStopped,
                             "** End ADD **", {}, "", "");
}

}  // namespace testsupport
