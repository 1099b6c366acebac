#pragma once
// One import run: an addition of log data (its read and its visit building), a test
// read, the robot-finding read, or the completion of an earlier addition's visits.
// The command that starts the run makes it and passes it to each step (a read or a
// visit building called alone makes its own). It holds everything the run counts,
// numbers and keeps between its steps, and nothing of it outlives the run: the
// counters of the file read and of the whole run, the last line number given, the
// log-line recordset, the referrer store with its writer, the page of each request
// met, the site's options for reading, what a test read lets through and tallies,
// which lines the duplicate check looks up and the stored lines they have matched,
// the robot filters' verdict on each user agent, and the search-engine visits per day
// and engine, which the run hands back to its caller. The user's read options and filter sets stay in the read record (ReadRec).
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/dates.h"
#include "core/text_memo.h"
#include "core/user_interface.h"
#include "logimport/line_terms.h"
#include "logimport/line_timestamp.h"
#include "logimport/addition_tally.h"
#include "logimport/read_record.h"
#include "logimport/referrer_store.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"

namespace logimport {

// The PageID of each request text met during a run. Requests repeat a lot, and
// cutting and normalising a name costs far more than a look-up. A PageID once found
// stays right until a failed write rolls back the pages added since the last commit:
// that clears these with the page table, as a PageID may then be given to another page.
class RequestPages {
public:
    long find(std::string_view request) const {
        const auto* found = ids_.find(request);
        return found ? found->value : -1;
    }
    void remember(std::string_view request, long id) { ids_.put(request, id); }
    void clear() { ids_.clear(); }
    // True when the remembered pages were found under this setting; it becomes the
    // setting remembered.
    bool sameSetting(const dao::Opening& opening, bool dropFragment, bool dropQuery);

private:
    static constexpr size_t kLimit = 100000;
    core::TextMemo<long> ids_{kLimit};
    dao::Opening opening_;
    bool dropFragment_ = false, dropQuery_ = false;
};

// Which lines of the file being read may repeat a stored line, and the stored lines
// they have matched. Only a line whose hour holds stored lines is looked up: the hours
// of the lines the site held when the read began and of those the read's earlier
// files stored. The site is asked once for each hour the file's lines fall in within
// its stored lines' first and last, when the first line of that hour comes, before
// any of the read's own lines of that hour are stored: so an addition costs its own
// hours whatever the site holds, one of new dates looks no line up, and a file whose
// lines are out of time order is checked line by line, not by its first and last.
// A stored line stands for as many lines of a log as it was stored for (itself and
// the repeats counted on it), so a file added again skips that many lines equal to it
// and no more: the lines past them are stored as its first addition stored them.
// Lines stored while the file is read are its own and match none of its lines.
class StoredLineMatches {
public:
    // Whether the site holds a line stamped from `from` up to, not including, `to`
    // (yyyymmddhhnnss).
    using HeldLookup = std::function<bool(std::int64_t from, std::int64_t to)>;
    // A new read: the stamps of the first and last line the site holds (last below
    // first when it holds none), and the lookup for the hours between them. An hour
    // outside them is asked nothing: a day added after the site's last, or to an
    // empty site, looks no line up, and waits for no write. The lookup is asked only
    // while the read lasts.
    void load(std::int64_t firstStored, std::int64_t lastStored, HeldLookup held);
    // A new file: the lines numbered above `lastStored` are its own, and the hours of
    // the lines the file before stored may now hold repeats.
    void restart(long lastStored);
    // Whether a line of this date serial may repeat a stored line.
    bool mayRepeat(double serial);
    // The line last asked about was stored.
    void lineStored();
    // Whether the stored line `logLnID`, which stands for `lines` lines, has one left
    // for the file; it is taken.
    bool take(long logLnID, std::int64_t lines);

private:
    bool held(std::int64_t hour, double serial);

    HeldLookup lookup_;
    std::int64_t firstStamp_ = 0, lastStamp_ = -1;  // of the lines stored when the read began
    long lastStored_ = std::numeric_limits<long>::max();
    std::unordered_map<std::int64_t, bool> hours_;  // hours from the serial day 0 asked about: held or not
    std::unordered_set<std::int64_t> fileHours_;    // of the lines the file stored
    // The hour of the line last asked about, and the answers for it: lines in time
    // order share their hour, so most lines cost one comparison.
    std::int64_t hour_ = std::numeric_limits<std::int64_t>::min();
    bool hourHeld_ = false;
    bool hourOfFile_ = false;
    std::vector<bool> once_;                        // by number: matched once
    std::unordered_map<long, std::int64_t> more_;  // matches after the first
};

// The site's options a run reads and stores lines by, from its dbdef.ini.
struct SiteReadOptions {
    int LastKeepVal = 0;   // the values of each line are kept in table logline
    bool Skip404 = false;  // skip lines whose HTTP status is 400 to 599
    bool RemQuery = false;
    bool RemFrag = false;
};
// The options as the site's dbdef.ini (gIniDbDef) holds them now.
SiteReadOptions siteReadOptions();

class ImportRun {
public:
    ImportRun() = default;
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    ReferrerStore& referrers() { return referrers_; }
    RequestPages& requestPages() { return pages_; }
    // What the run's commits stored and changed, kept with its addition.
    AdditionTally& additionTally() { return additionTally_; }
    const AdditionTally& additionTally() const { return additionTally_; }
    StoredLineMatches& storedMatches() { return storedMatches_; }
    SearchTermCache& searchTerms() { return searchTerms_; }
    LineStamps& lineStamps() { return lineStamps_; }
    // The robot set's verdict on each user agent met.
    FltrVerdicts& robotVerdicts() { return robotVerdicts_; }

    SiteReadOptions Options;  // loaded when the run starts to read or to build visits
    long MissingPageID = 0;  // page ".. Page does not exist .."
    bool DupCheck = false;   // stored lines lie between the file's first and last line
    bool ErrStatusInTest = false;    // a test read lets status 400-599 reach the filters
    bool TallyRobotRejects = false;  // per robot rule: lines rejected and the texts matched
    bool VisitsDueMarked = false;  // the site knows this run's stored lines wait for their visits
    std::string CurrentFile;
    long LastLogLnID = 0;
    // The read builds the visits on the way where it can (see visit_stream.h), as an
    // addition does; off, it leaves every line to the visit building after the read.
    bool VisitsWhileReading = true;
    // The visits are built again by the site's upgrade, not by an addition: the visit
    // building's windows name the upgrade and, as its own, offer no Stop.
    bool SiteUpgrade = false;
    bool NoUsableFormat = false;  // no item of the list had a log format to read it by (the user was told)
    // The site database refused a write for a cause the user can mend (a full disk, a
    // lock): the user was told what is stored and what to do, and no later step tries.
    // Where and why, as the addition's record says it ("during the visit building: the
    // disk is full").
    std::optional<std::string> StoreRefused;
    // The addition ended with stored lines whose visits are not built (a Stop, a refused
    // write): its completion says so.
    bool VisitsLeft = false;
    // Files the checks refused (missing, empty, no valid line ...); each told, and its
    // problem says why.
    std::vector<std::string> Skipped;
    // Where the user stopped the read (Stop, or Cancel at an unreadable line): the file and
    // its lines read, the stopping one included. Its completion says so.
    struct StopPoint {
        std::string file;
        long long line = 0;
    };
    std::optional<StopPoint> StoppedAt;
    std::vector<std::string> NotRead;   // files and list items a stop or a cancelled list left unread
    std::vector<std::string> Declined;  // files the user chose not to add at the question on overlapping dates
    // Files whose read ended before their end for a cause not the user's (cut short in
    // place, gone): the lines read before are stored, the rest is not read.
    std::vector<std::string> EndedEarly;
    ReadVisits Visits;
    // Lines the rebuild of stored visits takes between two commits.
    long VisitCommitLines = 500000;
    // The history of additions refused a record of the run, and the user was told:
    // once a run. Kept by the history's writer, which sees the run as const.
    mutable bool HistoryRefusalTold = false;
    // Now less the time boxes waited for the user, whoever showed them: the clock the
    // run's times are read on.
    double busyClock() const { return core::vbNow() - core::boxesWaited(); }
    ReadCounters File;  // the file being read
    ReadCounters Run;   // all files of the run
    double Timestamp = 0;       // the current line's date serial
    double FirstTimestamp = 0;  // the run's first line; 0 until set
    dao::Recordset LogLineRs;   // the table "LogLine", open while a read lasts

private:
    ReferrerStore referrers_;
    RequestPages pages_;
    AdditionTally additionTally_;
    StoredLineMatches storedMatches_;
    SearchTermCache searchTerms_;
    LineStamps lineStamps_;
    FltrVerdicts robotVerdicts_;
};

}  // namespace logimport
