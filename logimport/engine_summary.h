#pragma once
// The summary per search engine of an addition: the visit building tallies what the
// addition changed in the search-engine visitors per day under keys "yyyymmdd|engine",
// more than 0 for visitors added, less than 0 for visitors taken back or moved to another
// day (an addition may join lines to visits stored before, or give lines past a robot's
// limit their visit again). Here they become one row per engine and, for one engine, one
// row per day; a day the addition left as it was is no row.
#include <string>
#include <vector>

#include "core/typed_array.h"

namespace logimport {

// Orders the keys (items from 1) by engine, then day, keeping each count with its key.
// A key whose count came to 0 goes: an addition that took back as many visits of the
// day as it added changed nothing there.
void seDayKeysSort(core::StrArray& keys, core::LngArray& counts);
// The engines of the summary rows, in their order.
std::vector<std::string> seEngines(const core::StrArray& keys, const core::LngArray& counts);
// One tab-separated row per engine with a day changed: engine, "n days: first to last",
// visitors added, visitors taken back or moved, average added per day with visitors
// added, share of all visitors added. A figure that is none is blank.
std::vector<std::string> seSummaryRows(const core::StrArray& keys, const core::LngArray& counts);
// One row per day the engine changed: engine, day, visitors added, visitors taken back or
// moved, and for a day with visitors added its deviation from their average per day,
// which `average` gets (0 when no day added any).
std::vector<std::string> seDetailRows(const core::StrArray& keys, const core::LngArray& counts,
                                      const std::string& engine, double& average);

}  // namespace logimport
