#pragma once
// The checks before a log file is read: a file that is missing, a folder, unreadable,
// compressed, empty or without a valid line at either end is told and skipped; a file
// whose dates overlap the stored data is read only when the user agrees; the files of a
// name pattern are listed by name for the user to confirm.
#include <string>
#include <string_view>
#include <vector>

#include "logimport/log_format.h"
#include "logimport/read_record.h"
#include "platform/dao/database.h"

inline constexpr long kStampWindow = 3000;  // bytes looked at by the file checks

namespace logimport {

class ImportRun;

// "gzip", "bzip2", "xz" or "zip" when a file's first bytes are those of a compressed
// file, whatever its name; "" otherwise.
std::string compressionOf(std::string_view head);
// Why the file cannot be opened for reading (missing, a folder, a named pipe, a socket
// or a device, no permission); "" when it can. Never waits on a pipe.
std::string unreadableFileProblem(const std::string& path);
// Why the path cannot be read as a log file (a folder, a named pipe, a socket or a
// device, no permission); "" when it can be opened, and for a missing file, which the
// stamp check tells.
std::string unreadableLogPath(const std::string& path);

// Why the path names something that is there but is no file a log is read from (a
// folder, a named pipe, a socket or a device); "" for a file or nothing at all.
std::string notAFileProblem(const std::string& path);

// A notice that a file is skipped; prompts for invalid lines off silence it, and the
// skip stays in the run's problem list all the same.
void skipNotice(ReadRec& rec, const std::string& message);

// Notes that the file overlaps stored data and asks whether to add it all the same
// (unless that question is switched off); true to add it.
bool overlapAccepted(ReadRec& rec, const ImportRun& run, const std::string& path, const std::string& captionText);

// Whether a log-file name is a pattern: "*" stands for any run of characters, "?" for one.
bool isNamePattern(const std::string& spec);
// The files of a name pattern ("folder/a*.log"), by name.
std::vector<std::string> patternFiles(const std::string& spec);

// The files of a name pattern by name, for the user to confirm and re-order: Confirmed,
// with `files` in the order to read them; NoneMatch, told and on the problem list;
// Declined, with `files` as listed.
enum class PatternFiles { Confirmed, NoneMatch, Declined };
PatternFiles patternFilesConfirmed(ReadRec& rec, ImportRun& run, const std::string& spec,
                                   std::vector<std::string>& files);

}  // namespace logimport

// The stamp "yyyymmddhhnnss" of the first and the last line of the file that a format
// matches, found from 3000-byte windows at the two ends. False, with the problem
// reported, for an empty or missing file or one without a valid line at either end.
bool STTA_LogFileFirstLastStamp(const std::string& fileName, const LogFmtCompiled& formats, ReadRec& rec,
                                const logimport::ImportRun& run, std::string& firstStamp, std::string& lastStamp);
// True when stored lines fall between the file's first and last stamp (those of the
// read's earlier files too: the end of each file commits every line read); `usable` is
// false when the file has no valid first or last line. A usable file gets its "Start
// Read File" history record, with `startText` as its time and its two stamps as its dates.
bool STTA_LogFileOverlapCheck(dao::Database& db, const std::string& fileName, const LogFmtCompiled& formats,
                              ReadRec& rec, const logimport::ImportRun& run, bool& usable,
                              const std::string& startText);
