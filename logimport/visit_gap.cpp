/*
 * Moves stamps by the gap through STTA_StampMoved. A reach is still a date while it stays below
 * the last date serial times 86400 seconds.
 */
#include "logimport/visit_gap.h"

#include "core/dates.h"
#include "logimport/visit_assembler.h"

bool VisitGap::reachIsDate(long long moment) {
    return moment + kSeconds < static_cast<long long>(core::kMaxDateSerial) * 86400;
}

std::int64_t VisitGap::after(std::int64_t stamp) { return STTA_StampMoved(stamp, kSeconds); }

std::int64_t VisitGap::after(std::int64_t stamp, LineStamps& stamps) {
    return STTA_StampMoved(stamp, kSeconds, stamps);
}

std::int64_t VisitGap::before(std::int64_t stamp) { return STTA_StampMoved(stamp, -kSeconds); }
