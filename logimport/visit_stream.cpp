#include "logimport/visit_stream.h"

#include <algorithm>

#include "logimport/page_table.h"
#include "logimport/stored_lines.h"

namespace {

// Lines read between two looks for addresses to place.
constexpr long kSweepLines = 4096;
// Batches the writer may still have to write when a sweep begins: a few, so that a
// batch slower to write than the others (a commit, a page spill) holds up no read.
constexpr size_t kBatchesBehind = 4;
// An address's lines are placed this long after the visit gap has passed the last of
// them, so that lines logged a little out of order still come in time.
constexpr long kPlaceSlack = 4 * 3600;
// An address placed this long ago is forgotten: memory stays flat however long the log.
constexpr long kForgetAfter = 24 * 3600;
// The room an address's held lines start with: most addresses hold a few.
constexpr size_t kHeldRoomFirst = 8;

}  // namespace

bool VisitStream::usable(const ReadRec& rec, const logimport::ImportRun& run) {
    return run.VisitsWhileReading && !rec.Test.Active;
}

VisitStream::VisitStream(logimport::QueuedDatabase& site, ReadRec& rec, logimport::ImportRun& run)
    : site_(site), rec_(rec), run_(run) {
    auto lease = site.use();
    dao::Database& db = *lease;
    keepValues_ = run.Options.LastKeepVal != 0;
    options_ = STTA_VisitOptionsLoad();
    lastVisitID_ = STTA_VisitIDLast(db);
    // Numbers past any in use, so that no line has to move later.
    run.LastLogLnID = std::max(run.LastLogLnID, STTA_LogLnIDStoredMax(db));
    std::int64_t first = 0, last = -1;
    STTA_LogLineStampRange(db, first, last);
    if (first <= last) {
        storedFrom_ = VisitGap::before(first);
        storedTo_ = VisitGap::after(last);
        neighbours_.emplace(site, STTA_LogLnIDStoredMax(db), first, last);
    }
}

void VisitStream::add(const LogFields& fields, const LineChecked& checked) {
    HeldLine held;
    held.LogLnID = run_.LastLogLnID + 1;
    // A page met for the first time is added to the table by this thread.
    long pageID = STTA_LogLinePageKnown(fields[kFldFileName], run_, site_.opening());
    if (pageID < 0) {
        flush();
        auto db = site_.use();
        pageID = STTA_LogLinePageOf(fields[kFldFileName], run_, true, *db);
    }
    held.Row = STTA_LogLineRowMake(fields, run_, pageID, checked);
    run_.LastLogLnID = held.LogLnID;
    hold(std::move(held));
}

void VisitStream::addEarlier(long logLnID, LogLineRow&& row, const LogLineInsert::EarlierRow& earlier) {
    run_.LastLogLnID = logLnID;
    hold({.LogLnID = logLnID, .Row = std::move(row), .Earlier = earlier});
}

void VisitStream::hold(HeldLine&& held) {
    const std::int64_t stamp = held.Row.Timestamp;
    cursor_ = std::max(cursor_, stamp);
    // A page and what it loads come from one address in a row.
    if (!lastAddress_ || lastAddress_->first != held.Row.IP)
        lastAddress_ = &*addresses_.try_emplace(held.Row.IP).first;
    Address& address = lastAddress_->second;
    if (stamp <= address.PlacedReach || stamp <= forgottenReach_)
        address.Rebuild = true;
    else if (storedTo_ != 0 && stamp >= storedFrom_ && stamp <= storedTo_)
        address.NearStored = true;
    if (address.NearStored && (near_.empty() || STTA_StampSpan(near_.back()) != STTA_StampSpan(stamp))) {
        // The whole ten minutes, so that the lines after it in them are asked for too.
        const std::int64_t span = stamp / 1000 * 1000;
        near_.push_back(span);
        near_.push_back(STTA_StampMoved(span, kStampSpanSeconds - 1));
    }
    if (address.Held.empty()) address.Held.reserve(kHeldRoomFirst);
    address.HeldLast = std::max(address.HeldLast, stamp);
    address.Held.push_back(std::move(held));
    if (!address.Waiting) {
        address.Waiting = true;
        waiting_.push_back(lastAddress_);
    }
    if (++sinceSweep_ >= kSweepLines) sweep();
}

void VisitStream::sweep() {
    sinceSweep_ = 0;
    // Memory stays flat: what the sweeps before the last handed over is written before
    // more is. The writer may be a batch behind, so that neither side waits for the
    // other at every sweep.
    flush();
    site_.lagAtMost(kBatchesBehind);
    // The jobs before the last kBatchesBehind have ended: their writes go here.
    while (posted_.size() > kBatchesBehind) posted_.pop_front();
    askNeighbours();
    const std::int64_t placeBefore = STTA_StampMoved(VisitGap::before(cursor_), -kPlaceSlack);
    size_t kept = 0;
    for (Addresses::value_type* waiting : waiting_) {
        if (waiting->second.HeldLast < placeBefore)
            place(*waiting);
        else
            waiting_[kept++] = waiting;
    }
    waiting_.resize(kept);
    flush();
    const std::int64_t forgetBefore = STTA_StampMoved(cursor_, -kForgetAfter);
    while (!placed_.empty() && placed_.front().first < forgetBefore) {
        auto it = addresses_.find(placed_.front().second);
        if (it != addresses_.end() && !it->second.Waiting && it->second.PlacedReach == placed_.front().first) {
            forgottenReach_ = std::max(forgottenReach_, it->second.PlacedReach);
            if (&*it == lastAddress_) lastAddress_ = nullptr;
            addresses_.erase(it);
        }
        placed_.pop_front();
    }
    if (neighbours_) neighbours_->forgetBefore(VisitGap::before(forgetBefore));
}

void VisitStream::askNeighbours() {
    if (near_.empty()) return;
    std::sort(near_.begin(), near_.end());
    neighbours_->ask(near_);
    near_.clear();
}

bool VisitStream::nearItsStored(const std::string& ip, const std::vector<HeldLine>& held) {
    std::vector<std::int64_t> stamps;
    stamps.reserve(held.size());
    for (const HeldLine& line : held) stamps.push_back(line.Row.Timestamp);
    std::sort(stamps.begin(), stamps.end());
    return neighbours_->any(ip, stamps);
}

void VisitStream::place(Addresses::value_type& waiting) {
    Address& address = waiting.second;
    std::vector<HeldLine> held = std::exchange(address.Held, {});
    // Lines near stored lines of other addresses only are placed here: they cannot
    // share a visit with those.
    if (address.Rebuild || (address.NearStored && nearItsStored(waiting.first, held))) {
        writes_.Change.LinesStored += linesNew(held);
        writes_.Lines.push_back({std::move(held), {}});
    } else {
        placeHere(std::move(held));
    }
    address.Waiting = address.Rebuild = address.NearStored = false;
    address.PlacedReach = std::max(address.PlacedReach, VisitGap::after(address.HeldLast));
    address.HeldLast = 0;
    placed_.emplace_back(address.PlacedReach, waiting.first);
}

long long VisitStream::linesNew(const std::vector<HeldLine>& held) {
    return std::count_if(held.begin(), held.end(), [](const HeldLine& line) { return !line.Earlier; });
}

void VisitStream::placeHere(std::vector<HeldLine>&& held) {
    std::vector<VisitLine> lines(held.size());
    for (size_t i = 0; i < held.size(); ++i) {
        const LogLineRow& row = held[i].Row;
        VisitLine& l = lines[i];
        l.LogLnID = held[i].LogLnID;
        l.IP = row.IP;
        l.PageID = row.PageID;
        l.Page = PageTable.at(row.PageID);
        l.Timestamp = row.Timestamp;
        l.Bytes = held[i].Earlier ? STTA_BytesWithRepeats(row.Bytes, held[i].Earlier->CntDupes) : row.Bytes;
        // As the rebuild reads it back; an earlier row's is stored already.
        l.ReferrerHash = held[i].Earlier ? held[i].Earlier->ReferrerHash.value_or(0)
                                         : STTA_ReferrerHashStored(row.ReferrerHash);
        l.Kept = STTA_LineKept(row);
        if (row.Term) {
            l.Term = row.Term->Text;
            l.Engine = row.Term->Engine;
            l.Stzd = row.Term->Stzd;
        }
        l.Ref = i;
    }
    std::vector<AssembledVisit> visits = STTA_VisitsAssemble(std::move(lines), options_.Limit);
    SettledVisits settled;
    STTA_VisitsSettle(visits, options_, lastVisitID_, [](const VisitLine&) { return true; }, rec_, run_, settled);
    settled.Change.LinesStored = linesNew(held);
    writes_.Change.add(settled.Change);
    run_.Visits.Lines += static_cast<long>(held.size());
    std::vector<long> visitIDs(held.size());
    for (const auto& [ref, mark] : settled.Marks) visitIDs[ref] = mark;
    writes_.Lines.push_back({std::move(held), std::move(visitIDs)});
    for (SettledVisit& v : settled.Rows) writes_.Visits.push_back(std::move(v));
}

void VisitStream::flush() {
    if (writes_.Lines.empty() && writes_.Visits.empty()) return;
    // The job stores the change on the writer's thread; the addition's number, which
    // the settings file keeps, is taken on this one.
    if (!writes_.Change.empty() && run_.additionTally().id() == 0) {
        auto site = site_.use();
        run_.additionTally().numberTake(*site);
    }
    // Shared: a queued job must be copyable, and held lines are not.
    auto writes = std::make_shared<Writes>(std::exchange(writes_, {}));
    // In number order, so that the inserts walk each tree from left to right; sorted on
    // this side, which waits on the writer more than the writer waits on it.
    std::vector<LogLineInsert>& order = writes->Order;
    size_t lines = 0;
    for (const Placed& placed : writes->Lines) lines += placed.Lines.size();
    order.reserve(lines);
    for (const Placed& placed : writes->Lines)
        for (size_t i = 0; i < placed.Lines.size(); ++i)
            order.push_back({.LogLnID = placed.Lines[i].LogLnID,
                             .Row = &placed.Lines[i].Row,
                             .VisitID = placed.VisitIDs.empty() ? std::nullopt
                                                                : std::optional<long>(placed.VisitIDs[i]),
                             .Earlier = placed.Lines[i].Earlier});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.LogLnID < b.LogLnID; });
    posted_.push_back(writes);
    site_.post([keepValues = keepValues_, writes, tally = &run_.additionTally()](dao::Database& db) {
        write(db, *writes, keepValues, *tally);
    });
}

void VisitStream::write(dao::Database& db, const Writes& writes, bool keepValues, logimport::AdditionTally& tally) {
    STTA_LogLineRowsInsert(db, writes.Order, keepValues);
    for (const SettledVisit& v : writes.Visits) STTA_VisitSave(db, v);
    tally.store(db, writes.Change);
}

void VisitStream::placeHeld() {
    if (!finished_) placeAll();
}

void VisitStream::placeAll() {
    askNeighbours();
    for (Addresses::value_type* waiting : waiting_) place(*waiting);
    waiting_.clear();
    flush();
}

void VisitStream::finish() {
    if (finished_) return;
    finished_ = true;
    logimport::AdditionTally& tally = run_.additionTally();
    logimport::QueuedTransaction tx(site_, 0, {}, [&] { tally.committed(); }, [&] { tally.rolledBack(); });
    try {
        placeAll();
        site_.use();  // a failed write is raised before the run is marked built
    } catch (...) {
        // A failed write (a full disk) must not leave lines whose visit it never
        // stored: all this last write did goes back, and adding the file again
        // stores it.
        tx.rollback();
        throw;
    }
    STTA_VisitIDLastKeep(lastVisitID_);
    run_.Visits.CleanUpDue = true;
    tx.commit();
}

void VisitStream::abandon() {
    finished_ = true;
    writes_ = Writes{};
}
