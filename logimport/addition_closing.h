#pragma once
// The closing record of an addition, written from what its commits stored (see
// addition_tally.h), and the closing records of additions whose run was cut off.
#include <string>

#include "logimport/addition_history.h"
#include "logimport/read_record.h"
#include "platform/dao/database.h"

namespace logimport {

class ImportRun;

// Writes the closing record of the run's addition with what its commits stored; once
// the record is in the history the addition counts as closed. After the site refused a
// write it is not touched again: the next start notes the addition closed, finding
// this record. One the history refused leaves the addition open: the next start
// records it from what the site holds.
void additionClose(dao::Database& db, const std::string& fileSpec, const std::string& mainTime, ReadRec& rec,
                   ImportRun& run, const std::string& preprocessingTime, const std::string& action,
                   const std::string& secondText, AddDataLogParts parts, const std::string& firstDate,
                   const std::string& visitsCount);

// Gives each addition whose run ended without its closing record in the history (a
// kill, a history that refused it) that record, with what its commits stored; an
// addition cut off before anything of it was stored is told to the user and recorded
// too.
void cutOffAdditionsClose(dao::Database& db);

}  // namespace logimport
