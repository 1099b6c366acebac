#include "logimport/addition_tally.h"

#include <algorithm>
#include <cstdio>

#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "logimport/addition_history.h"
#include "logimport/engine_summary.h"
#include "platform/sys/rt_error.h"

namespace logimport {

namespace {

std::string dayKey(long long day, const std::string& engine) {
    char text[24];
    std::snprintf(text, sizeof text, "%08lld", day);
    return std::string(text) + "|" + engine;
}

// LastVals.ini [Main]: the last number an addition was given. The site's rows alone
// would give a number again once the rows of the addition that had it were rolled
// back, while its record in the history still names it; and LastVals.ini may be lost
// or put back older, so the numbers the history names count too.
constexpr const char* kLastAdditionEntry = "LastAdditionID";

long nextAdditionID(dao::Database& db) {
    long stored = 0;
    db.forEachRow("SELECT COALESCE(MAX(AdditionID), 0) FROM addition", {},
                  [&](const dao::Statement& s) { stored = static_cast<long>(s.columnInt(0)); });
    const long given = core::wholeOf<long>(TXT_Val(INI_Get("Main", kLastAdditionEntry, gIniLastVals, kIniMissingEmpty)));
    const long id = std::max({stored, given, historyAdditionHighest()}) + 1;
    try {
        INI_Put("Main", kLastAdditionEntry, id, gIniLastVals, 2);
    } catch (const sys::RtError&) {
        // A settings file that cannot be written is told where the addition writes it
        // next (the mark that visits are due); the number serves this run all the same.
    }
    return id;
}

}  // namespace

bool AdditionChange::empty() const {
    return SearchVisits.empty() && Visits == 0 && RobotLines == 0 && LinesStored == 0;
}

void AdditionChange::add(const AdditionChange& other) {
    for (const auto& [key, n] : other.SearchVisits)
        if ((SearchVisits[key] += n) == 0) SearchVisits.erase(key);
    Visits += other.Visits;
    RobotLines += other.RobotLines;
    LinesStored += other.LinesStored;
}

void STTA_SEVisitDayTally(AdditionChange& change, const std::string& engine, std::int64_t timestamp, long long by) {
    const std::string key = dayKey(timestamp / 1000000, engine);
    if ((change.SearchVisits[key] += by) == 0) change.SearchVisits.erase(key);
}

EngineDayTally AdditionChange::engineDays() const {
    EngineDayTally days;
    days.Keys.redim(0, 0);
    days.Counts.redim(0, 0);
    for (const auto& [key, n] : SearchVisits) {
        days.Keys.append(key);
        days.Counts.append(static_cast<long>(n));
    }
    seDayKeysSort(days.Keys, days.Counts);
    return days;
}

void AdditionTally::numberTake(dao::Database& db) {
    if (id_ == 0) id_ = nextAdditionID(db);
}

void AdditionTally::store(dao::Database& db, const AdditionChange& change) {
    if (change.empty()) return;
    numberTake(db);
    // The row goes with a transaction rolled back, and comes again with the next change.
    db.execute("INSERT INTO addition (AdditionID, Closed, LinesStored, Visits, RobotLines) VALUES (?, 0, ?, ?, ?) "
               "ON CONFLICT (AdditionID) DO UPDATE SET LinesStored = LinesStored + excluded.LinesStored, "
               "Visits = Visits + excluded.Visits, RobotLines = RobotLines + excluded.RobotLines",
               {id_, change.LinesStored, change.Visits, change.RobotLines});
    for (const auto& [key, n] : change.SearchVisits) {
        const size_t bar = key.find('|');
        db.execute("INSERT INTO additionday (AdditionID, Day, Engine, Visits) VALUES (?, ?, ?, ?) "
                   "ON CONFLICT (AdditionID, Day, Engine) DO UPDATE SET Visits = Visits + excluded.Visits",
                   {id_, std::stoll(key.substr(0, bar)), key.substr(bar + 1), n});
    }
    pending_.add(change);
}

void AdditionTally::resume(dao::Database& db, long id) {
    id_ = id;
    stored_ = additionChangeRead(db, id);
    pending_ = {};
}

void AdditionTally::committed() {
    stored_.add(pending_);
    pending_ = {};
}

void AdditionTally::rolledBack() { pending_ = {}; }

void AdditionTally::committedWith(dao::Database& db, const std::function<AdditionChange()>& work) {
    try {
        dao::Transaction tx(db);
        store(db, work());
        tx.commit();
    } catch (...) {
        rolledBack();
        throw;
    }
    committed();
}

AdditionChange additionChangeRead(dao::Database& db, long id) {
    AdditionChange change;
    db.forEachRow("SELECT LinesStored, Visits, RobotLines FROM addition WHERE AdditionID = ?", {id},
                  [&](const dao::Statement& s) {
                      change.LinesStored = s.columnInt(0);
                      change.Visits = s.columnInt(1);
                      change.RobotLines = s.columnInt(2);
                  });
    db.forEachRow("SELECT Day, Engine, Visits FROM additionday WHERE AdditionID = ? AND Visits <> 0", {id},
                  [&](const dao::Statement& s) {
                      change.SearchVisits[dayKey(s.columnInt(0), std::string(s.columnText(1)))] = s.columnInt(2);
                  });
    return change;
}

std::vector<long> additionsUnclosed(dao::Database& db) {
    std::vector<long> ids;
    // An upgrade's addition is finished by the upgrade (a site that has not had it yet
    // has no column to tell).
    const auto fields = db.tableDef("addition").fields;
    const bool upgrades =
        std::any_of(fields.begin(), fields.end(), [](const dao::Field& f) { return f.name == "Upgrade"; });
    db.forEachRow(upgrades ? "SELECT AdditionID FROM addition WHERE Closed = 0 AND Upgrade = 0 ORDER BY AdditionID"
                           : "SELECT AdditionID FROM addition WHERE Closed = 0 ORDER BY AdditionID",
                  {},
                  [&](const dao::Statement& s) { ids.push_back(static_cast<long>(s.columnInt(0))); });
    return ids;
}

void additionClosedMark(dao::Database& db, long id) {
    db.execute("UPDATE addition SET Closed = 1 WHERE AdditionID = ?", {id});
}

}  // namespace logimport
