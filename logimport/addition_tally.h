#pragma once
// What each addition changed in the site, stored with the change itself: every commit
// that stores lines or stores, replaces or deletes visits also adds, in the same
// transaction, its search visits per day and engine, its visit rows and its lines past
// a visit's limit to the rows of its addition (tables addition and additionday). The
// history's record of an addition is written from there, so that whatever ends a run
// (a kill, a full disk, a lock, a Stop), the records of all additions sum to what the
// site holds.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "logimport/read_record.h"
#include "platform/dao/database.h"

namespace logimport {

struct AdditionChange {
    // Search visits added less those taken back, by "yyyymmdd|engine".
    std::map<std::string, long long> SearchVisits;
    long long Visits = 0;       // visit rows added less those deleted
    long long RobotLines = 0;   // lines past a visit's limit now, less before
    long long LinesStored = 0;  // log lines stored

    bool empty() const;
    void add(const AdditionChange& other);
    // The search visits as the per-engine summary reads them: sorted, none that net to 0.
    EngineDayTally engineDays() const;
};

// Counts a search visit of the engine starting at the stamp under its day: added (`by`
// 1) or taken back (-1).
void STTA_SEVisitDayTally(AdditionChange& change, const std::string& engine, std::int64_t timestamp, long long by);

// The highest addition number a site can reach (one addition a second for sixty
// years stays below it): a number past it, in the site, LastVals.ini or a summary
// file, is damage, and is never used.
inline constexpr long kAdditionNumberTop = 2147483647;

// The change an addition's commits stored, and the part of it its open transaction
// holds. The addition gets its number as its run starts, before its first record, so
// that every record of the run names it: one past the highest the site's rows,
// LastVals.ini and the history's records name, so that a number is not given twice
// after the rows of the addition that had it went back, nor after LastVals.ini was
// lost or put back older. (A number that only a lost LastVals.ini held, with no record
// naming it, may come again: nothing names it.)
class AdditionTally {
public:
    // Gives the addition its number unless it has one; a number past the top found on
    // the way is told as damage. It writes the site's settings file: only on the thread
    // the user interface runs on, and before a change is stored on another.
    void numberTake(dao::Database& db);
    // Adds the change to the addition's rows in the transaction under way.
    void store(dao::Database& db, const AdditionChange& change);
    // Goes on with the addition `id`, which committed transactions began, instead of a
    // new one.
    void resume(dao::Database& db, long id);
    // The transaction that stored the changes since the last commit went through, or not.
    void committed();
    void rolledBack();
    // Runs `work` in one transaction of its own and stores the change it gives there, so
    // that a refused write takes the change back with it.
    void committedWith(dao::Database& db, const std::function<AdditionChange()>& work);
    // What the committed transactions stored: read without the database, which may
    // refuse a query after it refused a write.
    const AdditionChange& stored() const { return stored_; }
    // What the site holds of the addition, as every closer reads it: its rows; what the
    // committed transactions stored only where the site cannot be asked (a lock).
    AdditionChange held(dao::Database& db) const;
    long id() const { return id_; }

private:
    long id_ = 0;
    AdditionChange pending_, stored_;
};

// What the site holds of the addition.
AdditionChange additionChangeRead(dao::Database& db, long id);
// The additions whose run ended without its closing record (a kill), in order; not an
// upgrade's, which the next opening finishes.
std::vector<long> additionsUnclosed(dao::Database& db);
// Notes that the addition's closing record is written.
void additionClosedMark(dao::Database& db, long id);

}  // namespace logimport
