/*
 * Reads the site's line options from its ini file, and keeps the per-run memos of the duplicate
 * check: the setting the request pages were found under, which hours may hold stored lines, and
 * how many matches each stored line has left. load starts a read and restart starts each file;
 * lineStored records the hour that mayRepeat last saw, so mayRepeat must come first for the same
 * line.
 */
#include "logimport/import_run.h"

#include "core/dates.h"
#include "core/ini_store.h"
#include "core/program_paths.h"

namespace logimport {

SiteReadOptions siteReadOptions() {
    // Only LastKeepVal is stored as an int, 1 or 0.
    return {.LastKeepVal = INI_GetFlag("Main", "LastKeepVal", gIniDbDef, kIniMissingEmpty) ? 1 : 0,
            .Skip404 = INI_GetFlag("Main", "Skip404", gIniDbDef, kIniMissingEmpty),
            .RemQuery = INI_GetFlag("Main", "RemQuery", gIniDbDef, kIniMissingEmpty),
            .RemFrag = INI_GetFlag("Main", "RemFrag", gIniDbDef, kIniMissingEmpty)};
}

bool RequestPages::sameSetting(const dao::Opening& opening, bool dropFragment, bool dropQuery) {
    // Asked for every line: the opening is copied only when it changes.
    if (opening == opening_ && dropFragment == dropFragment_ && dropQuery == dropQuery_) return true;
    // A changed setting is remembered and reported once, so the next call with it returns true.
    opening_ = opening;
    dropFragment_ = dropFragment;
    dropQuery_ = dropQuery;
    return false;
}

namespace {

std::int64_t hourOfSeconds(long long seconds) {
    // Rounds toward negative infinity: -1 and -3600 seconds give hour -1, and 3599 gives 0.
    return seconds >= 0 ? seconds / 3600 : -((-seconds + 3599) / 3600);
}

}  // namespace

void StoredLineMatches::load(std::int64_t firstStored, std::int64_t lastStored, HeldLookup held) {
    firstStamp_ = firstStored;
    lastStamp_ = lastStored;
    lookup_ = std::move(held);
    hours_.clear();
    fileHours_.clear();
    hour_ = std::numeric_limits<std::int64_t>::min();
}

void StoredLineMatches::restart(long lastStored) {
    lastStored_ = lastStored;
    // The last file's hours now hold stored lines, so lines of this file in them may repeat.
    for (const std::int64_t hour : fileHours_) hours_[hour] = true;
    fileHours_.clear();
    hour_ = std::numeric_limits<std::int64_t>::min();
    once_.clear();
    more_.clear();
}

bool StoredLineMatches::held(std::int64_t hour, double serial) {
    if (!lookup_) return false;
    const auto known = hours_.find(hour);
    if (known != hours_.end()) return known->second;
    // The stamps of the line's hour, as its line would be stamped.
    const core::DateParts p = core::dateParts(serial);
    // from is yyyymmddhh, and times 10000 it is the hour's first stamp. from + 1 bounds the hour's
    // last stamp even at hour 23, whose bound with hh = 24 lies below the next day's first stamp.
    const std::int64_t from = ((static_cast<std::int64_t>(p.year) * 100 + p.month) * 100 + p.day) * 100 + p.hour;
    const bool stored = from * 10000 <= lastStamp_ && (from + 1) * 10000 > firstStamp_ &&
                        lookup_(from * 10000, (from + 1) * 10000);
    hours_.emplace(hour, stored);
    return stored;
}

bool StoredLineMatches::mayRepeat(double serial) {
    const std::int64_t hour = hourOfSeconds(core::serialSeconds(serial));
    if (hour != hour_) {
        hour_ = hour;
        hourOfFile_ = fileHours_.count(hour) != 0;
        hourHeld_ = held(hour, serial);
    }
    return hourHeld_;
}

void StoredLineMatches::lineStored() {
    if (hourOfFile_) return;
    fileHours_.insert(hour_);
    hourOfFile_ = true;
}

bool StoredLineMatches::take(long logLnID, std::int64_t lines) {
    // Numbers above lastStored_ are lines of the file itself.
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
    // A stored line standing for 3 lines is taken first by its bit, then with more at 0 and at 1;
    // at 2 the sum reaches 3 and it is refused.
    if (1 + more >= lines) return false;
    ++more;
    return true;
}

}  // namespace logimport
