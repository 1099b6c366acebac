#pragma once
// The closing record of an addition in the history. What an addition did is kept in
// the site's rows (addition_tally.h), committed with its work; its record is written
// from them, once for each addition number, whoever writes it (its run, the next
// addition, the next start, the upgrade): the whole history is looked through for a
// whole closing record of that number first (its summary file found in the site's own
// folder), and the addition is marked closed in the site only once its record reads
// back whole.
#include <string>
#include <vector>

#include "logimport/addition_history.h"
#include "logimport/read_record.h"
#include "platform/dao/database.h"

namespace logimport {

class ImportRun;

// Writes the closing record of the run's addition with what the site holds of it, unless
// the history holds one of its number; once the record is there the addition is
// marked closed. After the site refused a write it is not touched again: the next
// closer finds the record and marks it. A record the history refused leaves the
// addition open: the next closer records it from what the site holds. False then.
bool additionClose(dao::Database& db, const std::string& fileSpec, const std::string& mainTime, ReadRec& rec,
                   ImportRun& run, const std::string& preprocessingTime, const std::string& action,
                   const std::string& secondText, AddDataLogParts parts, const std::string& firstDate,
                   const std::string& visitsCount);

// Closes each addition whose run ended without closing it: one whose record is in the
// history is only marked; one without (a kill, a history that refused it) gets its
// record "Cut Off" with what the site holds of it, naming the files its run's start
// record names (or saying they are not known). Runs are matched to additions by the
// number their start records name, never by the order of the records: a run whose
// start record names a number the site holds nothing of gets a record that says so,
// which is told to the user too.
// Run at each start and before each addition, as part of `run` (a history that refuses
// its records is told once a run).
void cutOffAdditionsClose(dao::Database& db, const ImportRun& run);

}  // namespace logimport
