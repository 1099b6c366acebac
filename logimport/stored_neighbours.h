#pragma once
// Which addresses have lines stored before a read, and when: so that the read places
// itself the lines of an address none of whose stored lines is within their reach,
// and leaves to the rebuild only the addresses that meet their stored lines.
//
// Read ten minutes of stamps at a time from the stamp index (the span, then the
// address): a span is asked for on the site's queue ahead of need, while the read goes
// on, so that the read seldom waits for the writes queued before the question. Lines
// numbered past the last one stored before the read are this read's own, never
// neighbours.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logimport/queued_database.h"

namespace logimport {

class StoredNeighbours {
public:
    // The lines numbered up to `storedMax`, stamped from `first` to `last`.
    StoredNeighbours(QueuedDatabase& site, long storedMax, std::int64_t first, std::int64_t last);
    StoredNeighbours(const StoredNeighbours&) = delete;
    StoredNeighbours& operator=(const StoredNeighbours&) = delete;

    // Asks, on the queue, for the spans within the gap of the stamps (in time order)
    // not asked for yet.
    void ask(const std::vector<std::int64_t>& stamps);
    // Whether the address has a stored line within the gap of one of the stamps (in
    // time order); waits for the answers it needs.
    bool any(const std::string& ip, const std::vector<std::int64_t>& stamps);
    // Forgets the spans before the stamp: memory stays flat however long the read.
    void forgetBefore(std::int64_t stamp);

private:
    // The stored lines of ten minutes as (address, stamp), in that order.
    struct Span {
        std::vector<std::pair<std::string, std::int64_t>> Lines;
        std::atomic<bool> Ready = false;  // set by the queue's thread once Lines is whole
    };
    using Spans = std::map<std::int64_t, std::shared_ptr<Span>>;  // by the stamp the span starts at

    // The stretches within the gap of the stamps, as far as lines are stored: apart,
    // in time order, so that stamps years apart cost their own spans only.
    using Stretches = std::vector<std::pair<std::int64_t, std::int64_t>>;
    Stretches reach(const std::vector<std::int64_t>& stamps) const;
    // Asks for the spans of the stretches not asked for yet.
    void askWithin(const Stretches& stretches);
    const Span& answered(std::int64_t start, const std::shared_ptr<Span>& span);

    QueuedDatabase& site_;
    const long storedMax_;
    const std::int64_t first_, last_;
    Spans spans_;
};

}  // namespace logimport
