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
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logimport/stored_lines.h"

#include "logimport/visit_building.h"

// Rebuilds every window of the lines without a visit, in batches of about
// `run.VisitCommitLines` lines each committed whole; where no stored line has a visit,
// every address is built from scratch in one transaction instead. `placed` follows the
// lines placed and committed, also when a Stop ends it. `progress` hears the lines
// done of the total, at the start and as the work goes on.
void STTA_PendingVisitsBuild(dao::Database& db, const VisitOptions& options, ReadRec& rec, logimport::ImportRun& run,
                             long long& placed, const std::function<void(long long done, long long total)>& progress);

// Lines to build every visit of from scratch, each read once from a table.
struct EveryLineSource {
    std::string addresses;  // "SELECT IP ..." of each of the lines
    std::string lines;      // "SELECT <STTA_StoredLineColumns> ..." of the same lines, in the table's order
    std::function<StoredLine(const dao::Statement&)> read;  // a line as its visit is built of it
};

// Each line's mark while every visit is built, by line number: its visit's place in
// the build (from 1) and its kind in two bits, 0 for a line without one. Four bytes a
// line keep ten million lines' marks within 40 MB.
class BuiltMarks {
public:
    BuiltMarks(long firstLine, long lastLine, long firstVisit);
    void set(long line, long mark);
    // The line's mark; none for a line without one or outside the build.
    std::optional<long long> of(long long line) const;

private:
    long firstLine_, firstVisit_;
    std::vector<std::uint32_t> marks_;
};

// Builds the visits of every line the source gives, none of them placed before, from
// scratch, address by address, and stores their rows: the lines are read once, in the
// table's order (those of addresses past what memory holds set aside in a scratch file
// beside the database). Each line's mark goes into `marks` (made for the source's line
// numbers and the visits after `lastVisitID`, which moves on), what the visits add into
// `change`. `progress` hears the lines read and those whose visits are built.
void STTA_EveryVisitBuild(dao::Database& db, const EveryLineSource& source, const VisitOptions& options,
                          ReadRec& rec, logimport::ImportRun& run, long& lastVisitID, BuiltMarks& marks,
                          logimport::AdditionChange& change,
                          const std::function<void(long long read, long long built)>& progress);
