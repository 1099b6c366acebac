#pragma once
// Step 1 of an addition of log data: the picked log files are read line by line into
// table `logline`. File names with wildcards are expanded and confirmed, each file is
// checked first (first and last valid line, overlap with stored data), then read in
// blocks without ever holding more than one block, every line going to the per-line
// processing. The rows are written in transactions committed in batches and on every
// way out, so lines stored before a Stop stay stored and no row is half-written.
#include <string>

#include "logimport/block_reader.h"
#include "logimport/log_file_checks.h"
#include "logimport/read_record.h"
#include "platform/dao/database.h"

// Reads the files of the "|" list (each a path, optionally with " [LogFormat: name]",
// the last part of a path may hold "*" and "?") into the site database. False only when the
// user stopped the reading of a file (or an error ended the run); `anyUsable` is set
// once a file passes its checks. The run gets the read's counters and numbers; the
// second form reads in a run of its own.
bool RawLog_AddData_ReadLogFiles_OK(dao::Database& db, const std::string& fileList, const std::string& captionText,
                                    const std::string& progressTitle, bool& anyUsable, ReadRec& rec,
                                    logimport::ImportRun& run);
bool RawLog_AddData_ReadLogFiles_OK(dao::Database& db, const std::string& fileList, const std::string& captionText,
                                    const std::string& progressTitle, bool& anyUsable, ReadRec& rec = gReadRec);
