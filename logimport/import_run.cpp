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

bool RequestPages::sameSetting(const dao::Opening& opening, bool dropFragment, bool dropQuery) {
    bool same = opening == opening_ && dropFragment == dropFragment_ && dropQuery == dropQuery_;
    opening_ = opening;
    dropFragment_ = dropFragment;
    dropQuery_ = dropQuery;
    return same;
}

void StoredLineMatches::restart(long lastStored) {
    lastStored_ = lastStored;
    once_.clear();
    more_.clear();
}

bool StoredLineMatches::take(long logLnID, std::int64_t lines) {
    if (logLnID <= 0 || logLnID > lastStored_ || lines < 1) return false;
    const auto at = static_cast<size_t>(logLnID);
    // A bit a stored line: a re-read of millions of lines matches each once.
    if (at >= once_.size()) once_.resize(at + 1);
    if (!once_[at]) {
        once_[at] = true;
        return true;
    }
    if (lines == 1) return false;
    std::int64_t& more = more_[logLnID];
    if (1 + more >= lines) return false;
    ++more;
    return true;
}

}  // namespace logimport
