#include "logimport/import_run.h"

#include "core/ini_store.h"
#include "core/program_paths.h"

namespace logimport {

SiteReadOptions siteReadOptions() {
    return {.LastKeepVal = INI_GetFlag("Main", "LastKeepVal", gIniDbDef, kIniMissingEmpty) ? 1 : 0,
            .Skip404 = INI_GetFlag("Main", "Skip404", gIniDbDef, kIniMissingEmpty),
            .RemQuery = INI_GetFlag("Main", "RemQuery", gIniDbDef, kIniMissingEmpty),
            .RemFrag = INI_GetFlag("Main", "RemFrag", gIniDbDef, kIniMissingEmpty)};
}

bool RequestPages::sameSetting(const std::string& dbPath, bool dropFragment, bool dropQuery) {
    bool same = dbPath == dbPath_ && dropFragment == dropFragment_ && dropQuery == dropQuery_;
    dbPath_ = dbPath;
    dropFragment_ = dropFragment;
    dropQuery_ = dropQuery;
    return same;
}

}  // namespace logimport
