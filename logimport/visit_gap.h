#pragma once
// The visit gap: lines of one address more than two hours apart never share a visit.
// Whatever asks how far a line reaches among its address's lines asks here: the visit
// rule (visit_assembler.h), the read that places lines as it goes (visit_stream.h,
// stored_neighbours.h), the rebuild of stored windows (visit_rebuild.h) and the check
// that a line's reach is still a date (line_timestamp.h).
#include <cstdint>

#include "logimport/line_timestamp.h"

class VisitGap {
public:
    // The gap in seconds.
    static constexpr long long seconds() { return kSeconds; }
    // Whether a line `apart` seconds after another lies within the gap of it.
    static constexpr bool holds(long long apart) { return apart <= kSeconds; }
    // Whether the gap past a moment (seconds from the date origin) is still a date.
    static bool reachIsDate(long long moment);
    // The last stamp a later line within the gap may have (at most the calendar's last
    // second), and the first stamp an earlier one may have. `stamps` keeps the day of
    // its last stamp for the next.
    static std::int64_t after(std::int64_t stamp);
    static std::int64_t after(std::int64_t stamp, LineStamps& stamps);
    static std::int64_t before(std::int64_t stamp);

private:
    static constexpr long long kSeconds = 7200;
};
