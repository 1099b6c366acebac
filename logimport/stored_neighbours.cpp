/*
 * Caches, per span of stamps, the stored lines as sorted (address, stamp) pairs, so the read can
 * tell whether an address meets stored lines. reach turns stamps into merged stretches of the
 * visit gap, clipped to first..last. askWithin makes empty Span entries for spans not yet known
 * and posts one queue job that reads them all and marks each Ready. answered waits for the queue
 * when a span is not ready, and reads the span itself if the job never ran. any binary-searches
 * the spans, and forgetBefore drops old ones.
 */
#include "logimport/stored_neighbours.h"

#include <algorithm>

#include "logimport/logline_store.h"
#include "logimport/visit_assembler.h"

namespace logimport {

namespace {

// The stamp the ten minutes of `stamp` start at.
std::int64_t spanStart(std::int64_t stamp) { return stamp / 1000 * 1000; }

// The stored lines of the span starting at `start`, numbered up to `storedMax`. Lines
// without an address are the address "", as the rebuild reads them.
void readSpan(dao::Database& db, std::int64_t start, long storedMax,
              std::vector<std::pair<std::string, std::int64_t>>& lines) {
    // The condition LogLnID <= storedMax keeps out this read's own lines. ResetOnExit resets the
    // shared prepared statement however this function leaves.
    dao::Statement& rows =
        db.prepared("SELECT IP, Timestamp FROM logline WHERE Timestamp / 1000 = ? AND LogLnID <= ?", false);
    dao::ResetOnExit reset(rows);
    rows.bindInt(1, STTA_StampSpan(start));
    rows.bindInt(2, storedMax);
    while (rows.step()) lines.emplace_back(rows.columnText(0), rows.columnInt(1));
    // Sorting by address and then stamp lets `any` find an address's first stamp with one
    // lower_bound.
    std::sort(lines.begin(), lines.end());
}

}  // namespace

StoredNeighbours::StoredNeighbours(QueuedDatabase& site, long storedMax, std::int64_t first, std::int64_t last)
    : site_(site), storedMax_(storedMax), first_(first), last_(last) {}

StoredNeighbours::Stretches StoredNeighbours::reach(const std::vector<std::int64_t>& stamps) const {
    Stretches stretches;
    for (std::int64_t stamp : stamps) {
        // Stamps must come in time order. A stretch that overlaps or touches the last one extends
        // it: gaps [100,400] and [300,700] become [100,700], while [900,1000] stays apart. A stamp
        // whose clipped gap is empty is skipped.
        const std::int64_t from = std::max(VisitGap::before(stamp), first_);
        const std::int64_t to = std::min(VisitGap::after(stamp), last_);
        if (from > to) continue;
        if (!stretches.empty() && from <= stretches.back().second)
            stretches.back().second = std::max(stretches.back().second, to);
        else
            stretches.emplace_back(from, to);
    }
    return stretches;
}

void StoredNeighbours::ask(const std::vector<std::int64_t>& stamps) { askWithin(reach(stamps)); }

void StoredNeighbours::askWithin(const Stretches& stretches) {
    std::vector<std::pair<std::int64_t, std::shared_ptr<Span>>> asked;
    for (const auto& [from, to] : stretches) {
        // Span starts step from the span holding `from` until past `to`; the break guards against
        // a step that does not advance.
        for (std::int64_t start = spanStart(from), next = 0; start <= to; start = next) {
            // try_emplace makes each span asked for once; a new Span goes into both the map and
            // this job's list.
            auto [it, added] = spans_.try_emplace(start);
            if (added) asked.emplace_back(start, it->second = std::make_shared<Span>());
            next = STTA_StampMoved(start, kStampSpanSeconds);
            if (next <= start) break;  // no stamp past it
        }
    }
    if (asked.empty()) return;
    // One job carries all new spans. Because the job holds shared_ptrs, it can fill a span that
    // forgetBefore has already erased from the map.
    site_.post([asked = std::move(asked), storedMax = storedMax_](dao::Database& db) {
        for (const auto& [start, span] : asked) {
            readSpan(db, start, storedMax, span->Lines);
            // The release store after Lines is whole pairs with the acquire loads in `answered`.
            span->Ready.store(true, std::memory_order_release);
        }
    });
}

const StoredNeighbours::Span& StoredNeighbours::answered(std::int64_t start, const std::shared_ptr<Span>& span) {
    if (!span->Ready.load(std::memory_order_acquire)) {
        auto db = site_.use();  // waits for the job that asks for it
        // Not answered still: the job was dropped after a failed write.
        if (!span->Ready.load(std::memory_order_acquire)) {
            // Lines is cleared so the read starts from empty.
            span->Lines.clear();
            readSpan(*db, start, storedMax_, span->Lines);
            span->Ready.store(true, std::memory_order_release);
        }
    }
    return *span;
}

bool StoredNeighbours::any(const std::string& ip, const std::vector<std::int64_t>& stamps) {
    const Stretches stretches = reach(stamps);
    askWithin(stretches);
    for (const auto& [from, to] : stretches) {
        // lower_bound of (ip, from) finds this address's first stamp at or after `from`. With
        // lines (a,50),(b,120),(b,300) and stretch [100,200], address b stops at (b,120), and 120
        // ≤ 200 gives true.
        for (auto it = spans_.lower_bound(spanStart(from)); it != spans_.end() && it->first <= to; ++it) {
            const auto& lines = answered(it->first, it->second).Lines;
            const auto at = std::lower_bound(lines.begin(), lines.end(), std::make_pair(ip, from));
            if (at != lines.end() && at->first == ip && at->second <= to) return true;
        }
    }
    return false;
}

void StoredNeighbours::forgetBefore(std::int64_t stamp) {
    // Only spans starting before the span that holds `stamp` are erased, so that span stays.
    spans_.erase(spans_.begin(), spans_.lower_bound(spanStart(stamp)));
}

}  // namespace logimport
