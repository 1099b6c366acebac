#include "logimport/import_run.h"

#include "core/dates.h"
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

namespace {

std::int64_t hourOfSeconds(long long seconds) {
    return seconds >= 0 ? seconds / 3600 : -((-seconds + 3599) / 3600);
}

// A stored stamp's hour, yyyymmddhh, counted as a line's.
std::int64_t hourOfStamp(std::int64_t hour) {
    const long year = static_cast<long>(hour / 1000000), month = hour / 10000 % 100, day = hour / 100 % 100;
    return hourOfSeconds(core::serialSeconds(core::vbDateSerial(year, month, day))) + hour % 100;
}

}  // namespace

void StoredLineMatches::load(dao::Database& db) {
    hours_.clear();
    fileHours_.clear();
    hour_ = std::numeric_limits<std::int64_t>::min();
    // From hour to hour through the stamp index: one seek per hour held, however
    // many lines the site holds.
    db.forEachRow("WITH RECURSIVE held(h) AS (SELECT (SELECT MIN(Timestamp) FROM logline) / 10000 UNION ALL "
                  "SELECT (SELECT MIN(Timestamp) FROM logline WHERE Timestamp >= (h + 1) * 10000) / 10000 "
                  "FROM held WHERE h IS NOT NULL) SELECT h FROM held WHERE h IS NOT NULL",
                  {}, [&](const dao::Statement& s) {
                      // A stamp from no calendar (a row written by hand) cannot be any line's.
                      const std::int64_t hour = s.columnInt(0);
                      if (hour >= 1000000000 && hour < 10000000000) hours_.insert(hourOfStamp(hour));
                  });
}

void StoredLineMatches::restart(long lastStored) {
    lastStored_ = lastStored;
    hours_.merge(fileHours_);
    fileHours_.clear();
    hour_ = std::numeric_limits<std::int64_t>::min();
    once_.clear();
    more_.clear();
}

bool StoredLineMatches::mayRepeat(double serial) {
    const std::int64_t hour = hourOfSeconds(core::serialSeconds(serial));
    if (hour != hour_) {
        hour_ = hour;
        hourHeld_ = hours_.count(hour) != 0;
        hourOfFile_ = fileHours_.count(hour) != 0;
    }
    return hourHeld_;
}

void StoredLineMatches::lineStored() {
    if (hourOfFile_) return;
    fileHours_.insert(hour_);
    hourOfFile_ = true;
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
