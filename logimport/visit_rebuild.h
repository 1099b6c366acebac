#pragma once
// The visits of stored lines that have none yet: lines the read stored next to lines
// stored before (where the two may share visits), lines that came too late for the
// read to place, and the lines of an addition cut off before its visits were built.
//
// Each address's lines without a visit lie in windows: from the first of them to
// where the address's lines pause for more than the visit gap. Before the window the
// stored visits stand as they are: in time order no later line changes how an earlier
// one was placed. Only the visits still open where the window begins (those with a
// line within the gap before it) may go on; they are taken up with their lines before
// the window, and every line of the window is placed again by the rule
// (visit_assembler.h). The visits the window's lines had are replaced, rows, visit
// pages and the lines' numbers, in the transaction of their batch of windows. So a
// busy address rebuilds only from its visits open at the new lines, not its history.
#include <functional>

#include "logimport/visit_building.h"

// Rebuilds every window of the lines without a visit, in batches of about
// `run.VisitCommitLines` lines each committed whole; where no stored line has a visit,
// every address is built from scratch in one transaction instead. `placed` follows the
// lines placed and committed, also when a Stop ends it. `progress` hears the lines
// done of the total, at the start and as the work goes on.
void STTA_PendingVisitsBuild(dao::Database& db, const VisitOptions& options, ReadRec& rec, logimport::ImportRun& run,
                             long long& placed, const std::function<void(long long done, long long total)>& progress);
