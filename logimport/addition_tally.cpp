#include "logimport/addition_tally.h"

#include <algorithm>
#include <cstdio>

#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "logimport/addition_history.h"
#include "logimport/engine_summary.h"
#include "platform/dao/errors.h"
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

// A number as a file gives it, and whether it is past the top ("1e30" too).
bool pastTop(double number) { return !(number <= static_cast<double>(kAdditionNumberTop)); }

// Tells that a number past the top was found, where, and that it is not used.
void damagedNumberTell(const std::vector<std::string>& where, long id) {
    std::string places;
    for (const std::string& place : where) places += gCR + "    " + place;
    core::ui().msgBox("A stored addition number is damaged: it is past " + core::vbFormat(double(kAdditionNumberTop), "#,##0") +
                          ", the highest a site can reach." + gCR + "Found in:" + places + gCRCR +
                          "It is not used: this addition takes number " + std::to_string(id) +
                          ", after the highest sound number the site, its settings and its history hold. "
                          "Nothing stored is changed." + gCRCR +
                          "What to do: nothing is needed. If you edited or restored that file, check it.",
                      "0", "", "Add Log Data");
}

long nextAdditionID(dao::Database& db) {
    std::vector<std::string> damaged;
    long stored = 0;
    db.forEachRow("SELECT COALESCE(MAX(AdditionID), 0) FROM addition WHERE AdditionID BETWEEN 1 AND ?",
                  {kAdditionNumberTop}, [&](const dao::Statement& s) { stored = static_cast<long>(s.columnInt(0)); });
    db.forEachRow("SELECT MAX(AdditionID) FROM addition WHERE AdditionID > ?", {kAdditionNumberTop},
                  [&](const dao::Statement& s) {
                      if (!s.columnIsNull(0))
                          damaged.push_back("the site database (addition " + std::to_string(s.columnInt(0)) + ")");
                  });
    const std::string givenText = INI_Get("Main", kLastAdditionEntry, gIniLastVals, kIniMissingEmpty);
    const double given = TXT_Val(givenText);
    if (pastTop(given)) damaged.push_back(gIniLastVals + " ([Main] " + kLastAdditionEntry + "=" + givenText + ")");
    std::string historyPastTop;
    const long named = historyAdditionHighest(historyPastTop);
    if (!historyPastTop.empty()) damaged.push_back(historyPastTop);
    const long id =
        std::max({stored, pastTop(given) ? 0L : core::wholeOf<long>(given), named}) + 1;
    if (!damaged.empty()) damagedNumberTell(damaged, id);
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

AdditionChange AdditionTally::held(dao::Database& db) const {
    if (id_ == 0) return stored_;
    try {
        return additionChangeRead(db, id_);
    } catch (const sys::RtError& e) {
        if (e.source() != dao::kErrorSource) throw;
        return stored_;
    }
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
