#pragma once
// The visits of an addition built while its lines are read, by the one visit rule
// (visit_assembler.h). Each address's lines wait in memory until the read has moved
// well past the last of them (the visit gap and a slack for lines logged a little out
// of order); then they are placed in time order, stored with their visit numbers, and
// the visits written once. So a log whose lines come in time order per address, give or
// take the slack, costs one write per line and per visit.
//
// Lines the read cannot place alone go to the rebuild of stored windows
// (visit_rebuild.h), stored without a visit: those of an address with lines stored
// before the read within the gap of them (asked of the site only for lines within the
// gap of the stored stamps: stored_neighbours.h), and those that come after the read
// has placed lines of their address within the gap of them. Every commit of the read
// places the lines still waiting, so that the next file's duplicate check finds them
// and what a kill leaves is whole; an address's lines after that go to the rebuild with
// them, which places them as one placing of all would have.
//
// What a sweep places is written on the queue of the read's site connection
// (QueuedDatabase) while the next lines are split, as one job with the new lines in
// number order; this side reaches the connection only through that guard.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/text_hash.h"
#include "logimport/import_run.h"
#include "logimport/log_format.h"
#include "logimport/logline_store.h"
#include "logimport/queued_database.h"
#include "logimport/read_record.h"
#include "logimport/stored_neighbours.h"
#include "logimport/visit_building.h"

class VisitStream {
public:
    // A read builds its visits when it stores lines (no test read) and its caller asked
    // for it.
    static bool usable(const ReadRec& rec, const logimport::ImportRun& run);

    // Writes through the read's queued connection, each write with what it changes in
    // the run's addition.
    VisitStream(logimport::QueuedDatabase& site, ReadRec& rec, logimport::ImportRun& run);
    VisitStream(const VisitStream&) = delete;
    VisitStream& operator=(const VisitStream&) = delete;

    // The accepted line becomes the next LogLnID.
    void add(const LogFields& fields, const LineChecked& checked);
    // A row an earlier version stored, in this version's form, under its own number:
    // rows come in number order, each past the numbers of the site's table.
    void addEarlier(long logLnID, LogLineRow&& row, const LogLineInsert::EarlierRow& earlier);
    // Places the lines still waiting, so that a commit holds every line read so far.
    void placeHeld();
    // Places every line still waiting; the visit building then only cleans up.
    void finish();
    // After a write failed and its transaction was rolled back (with what waited in
    // the queue): nothing more is written, so that no visit outlives the lines it lost.
    void abandon();

private:
    struct HeldLine {
        long LogLnID = 0;
        LogLineRow Row;
        std::optional<LogLineInsert::EarlierRow> Earlier;
    };
    struct Address {
        std::vector<HeldLine> Held;   // in the order read
        std::int64_t HeldLast = 0;    // the latest stamp held
        std::int64_t PlacedReach = 0;  // a line up to this meets lines placed, here or by the rebuild
        bool Rebuild = false;         // the lines held go to the rebuild
        bool NearStored = false;      // a line held is within the gap of the stored stamps
        bool Waiting = false;         // listed in waiting_
    };
    using Addresses = std::unordered_map<std::string, Address, core::TextHash>;
    // What a sweep writes: the lines an address held, each with its VisitID (none: for
    // the rebuild), and the visit rows.
    struct Placed {
        std::vector<HeldLine> Lines;
        std::vector<long> VisitIDs;  // parallel to Lines; empty: the lines go to the rebuild
    };
    struct Writes {
        std::vector<Placed> Lines;
        std::vector<SettledVisit> Visits;
        logimport::AdditionChange Change;
        std::vector<LogLineInsert> Order;  // the lines in number order, as they are inserted
    };

    void hold(HeldLine&& held);
    void sweep();
    // Asks for the stored lines within the gap of those read since the last ask.
    void askNeighbours();
    // Whether the address has lines stored before the read within the gap of one held.
    bool nearItsStored(const std::string& ip, const std::vector<HeldLine>& held);
    // Places the waiting address's lines, here or by the rebuild; it waits no more.
    void place(Addresses::value_type& waiting);
    void placeAll();
    void placeHere(std::vector<HeldLine>&& held);
    // The lines of this read among those held; an earlier version's rows were stored before.
    static long long linesNew(const std::vector<HeldLine>& held);
    void flush();
    static void write(dao::Database& db, const Writes& writes, bool keepValues, logimport::AdditionTally& tally);

    logimport::QueuedDatabase& site_;
    ReadRec& rec_;
    logimport::ImportRun& run_;
    VisitOptions options_;
    bool keepValues_ = false;
    bool finished_ = false;
    long lastVisitID_ = 0;
    // The stamps of the lines stored before the read, widened by the gap (0 when none):
    // the addresses of lines between them are looked for among the stored lines.
    std::int64_t storedFrom_ = 0, storedTo_ = 0;
    std::optional<logimport::StoredNeighbours> neighbours_;  // none: nothing stored before the read
    // The first and last stamp of each ten minutes read since the last ask with lines
    // within the gap of the stored stamps, in the order read.
    std::vector<std::int64_t> near_;
    std::int64_t cursor_ = 0;         // the latest stamp read
    std::int64_t forgottenReach_ = 0;  // lines up to this may meet a forgotten address's
    long sinceSweep_ = 0;
    Addresses addresses_;
    Addresses::value_type* lastAddress_ = nullptr;  // that of the line added last
    std::vector<Addresses::value_type*> waiting_;              // addresses with lines held
    std::deque<std::pair<std::int64_t, std::string>> placed_;  // reach and address, in the order placed
    Writes writes_;
    // Writes posted and not known to be written: a job lets go of its share before it
    // counts as ended, so this side takes them apart, not the writer's thread.
    std::deque<std::shared_ptr<const Writes>> posted_;
};
