#include "logimport/log_file_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/file_find.h"
#include "core/file_names.h"
#include "core/file_open.h"
#include "core/like_pattern.h"
#include "core/numbers.h"
#include "core/site_name.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "logimport/addition_history.h"
#include "logimport/block_reader.h"
#include "logimport/import_run.h"
#include "logimport/line_processing.h"
#include "logimport/logline_store.h"

namespace {

// A box of the read that a read option switches off: not shown while the option is
// set, and its check box "Do not show this message again" sets it. The pressed button;
// `whenOff` when the box is not shown.
int optionalBox(bool& off, int whenOff, const std::string& message,
                const std::string& buttons = "0", const std::string& options = "", const std::string& caption = "") {
    if (off) return whenOff;
    return core::ui().msgBoxDontShowAgain(message, buttons, options, caption, off);
}

// A stamp "yyyymmddhhnnss" as the history shows it: "2026-12-10 10:20.30".
std::string historyStamp(const std::string& stamp) {
    return TXT_FormatDbl(TXT_Val(stamp), "0000-00-00 00:00\".\"00");
}

// Why a path that is there but no regular file cannot be read as a log, "" for a
// regular file. A named pipe or a device is never opened: the open or its reads would
// wait for another program.
std::string statusProblem(const std::filesystem::file_status& status) {
    namespace fs = std::filesystem;
    const auto kind = [&]() -> std::string {
        switch (status.type()) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a named pipe (FIFO)";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        default: return {};
        }
    }();
    return kind.empty() ? kind : "Log file is " + kind + ", not a file: only a file can be read as a log.";
}

std::string trimLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return std::string(line);
}

bool stampOf(std::string_view line, const LogFmtCompiled& formats, LogFields& fields, std::string& stamp,
             bool* pastLastStorable = nullptr) {
    // Split as the read splits: a line it cannot date is no valid first or last line.
    LineWhen when;
    if (STTA_LineIsBlank(line)) return false;
    if (!STTA_LogLineSplit(trimLine(line), formats, fields, &when)) {
        if (pastLastStorable && when.pastLastStorable) *pastLastStorable = true;
        return false;
    }
    if (!STTA_LogFieldsHoldData(fields)) return false;
    stamp = STTA_LineStampText(fields);
    return true;
}

std::string readWindow(const std::string& path, long start, long count) {
    std::string text, errorText, options = "-1";
    bool stopped = false, afterEnd = false;
    long length = 0;
    gOpenIfMissing = "C";
    if (!OPENBIN_ReadFileToBuf(path, start, count, false, text, stopped, length, errorText, afterEnd, options))
        return {};
    return text;
}

long fileLength(const std::string& path) {
    std::error_code ec;
    auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<long>(n);
}

// Blocks the time-stamp checks read; a line may run over any number of them.
constexpr long kScanBlock = 65536;

// Hands each line of the file to `take`, first to last, until it returns true, so
// that a first valid line is found however far into the file it lies. True when a
// line was taken.
bool firstLineTaken(const std::string& path, const std::function<bool(std::string_view)>& take) {
    std::string text;    // an unfinished line, then the block read after it
    size_t scanned = 0;  // the unfinished line holds no line break
    for (long start = 1;; start += kScanBlock) {
        std::string block = readWindow(path, start, kScanBlock);
        const bool atEnd = block.size() < static_cast<size_t>(kScanBlock);
        if (start == 1) logimport::dropByteOrderMark(block);
        text += block;
        size_t pos = 0;
        for (size_t br; (br = text.find_first_of("\r\n", scanned)) != std::string::npos; pos = scanned = br + 1)
            if (take(std::string_view(text).substr(pos, br - pos))) return true;
        text.erase(0, pos);
        scanned = text.size();
        if (atEnd) return !text.empty() && take(text);
    }
}

// As firstLineTaken, last line to first.
bool lastLineTaken(const std::string& path, long length, const std::function<bool(std::string_view)>& take) {
    // The ends of a line whose start lies in an earlier block, latest block first.
    std::vector<std::string> ends;
    auto whole = [&](std::string_view head) {
        std::string line(head);
        for (auto it = ends.rbegin(); it != ends.rend(); ++it) line += *it;
        ends.clear();
        return line;
    };
    for (long end = length; end >= 1; end -= kScanBlock) {
        const long start = std::max(1L, end - kScanBlock + 1);
        std::string block = readWindow(path, start, end - start + 1);
        if (start == 1) logimport::dropByteOrderMark(block);
        size_t stop = block.size();
        for (size_t br; stop > 0 && (br = block.find_last_of("\r\n", stop - 1)) != std::string::npos; stop = br)
            if (take(whole(std::string_view(block).substr(br + 1, stop - br - 1)))) return true;
        block.resize(stop);
        ends.push_back(std::move(block));
        if (start == 1) return take(whole({}));
    }
    return false;
}

// Splits "folder/pattern" of a wildcard item.
void splitWildcard(const std::string& spec, std::string& folder, std::string& pattern) {
    size_t slash = spec.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".") : spec.substr(0, slash);
    pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
}

// The files of the folder whose names match the pattern, from 1. The finder takes a "?"
// as a wildcard only beside a "*", so a pattern of "?" alone is matched here.
void findLogFiles(const std::string& folder, const std::string& pattern, core::StrArray& found) {
    if (pattern.find('*') != std::string::npos) {
        FINDF_FindFiles(-1, pattern, folder, false, false, false, found);
        return;
    }
    core::StrArray all;
    FINDF_FindFiles(-1, "*", folder, false, false, false, all);
    const core::LikePattern like(pattern, core::LikeCase::IgnoreAscii);
    found.redim(0, 0);
    for (long i = 1; i <= all.ubound(); ++i)
        if (like.matches(FILENAM_FileName(all[i]))) found.append(all[i]);
}

}  // namespace

namespace logimport {

std::string compressionOf(std::string_view head) {
    struct Magic { std::string_view bytes, kind; };
    static constexpr Magic kMagics[] = {{"\x1f\x8b", "gzip"},
                                        {"BZh", "bzip2"},
                                        {std::string_view("\xfd" "7zXZ\0", 6), "xz"},
                                        {"PK\x03\x04", "zip"}};
    for (const Magic& m : kMagics)
        if (head.substr(0, m.bytes.size()) == m.bytes) return std::string(m.kind);
    return {};
}

std::string unreadableFileProblem(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return "Log file does not exist.";
    if (std::string why = statusProblem(status); !why.empty()) return why;
    // Without waiting, should a pipe have been put under the name since.
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
        ::close(fd);
        return {};
    }
    return "Log file cannot be read [" + std::string(std::strerror(errno)) + "].";
}

std::string unreadableLogPath(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return {};  // the file check reports it as missing
    if (std::string why = statusProblem(status); !why.empty()) return why;
    if (::access(path.c_str(), R_OK) != 0) return "Log file cannot be read (no permission to read it).";
    return {};
}

std::string notAFileProblem(const std::string& path) {
    std::error_code ec;
    return statusProblem(std::filesystem::status(path, ec));
}

void skipNotice(ReadRec& rec, const std::string& message) {
    optionalBox(rec.NoPromptInvalid, 1, message);
}

bool overlapAccepted(ReadRec& rec, const ImportRun& run, const std::string& path, const std::string& captionText) {
    const std::string overlap = "Dates on this log file overlap with data that already have on database. ";
    STTA_ProblemAdd(rec, run, overlap + " All identical lines skipped.");
    const std::string message =
        overlap + "[Raw log data already exists on this data base for date(s) included in log file.]" + gCR +
        "Filename: " + FILENAM_FileName(path) + " [" + path + "]" + gCRCR + "[" + captionText + "]" + gCRCR +
        "NB If you add the file anyway, each log line will be checked individually to determine if a "
        "duplicate exists on the database. "
        "This ensures no line will be counted twice; it takes about as long as adding the file the first time." +
        gCR + gCR + "Do you want to add records from this file anyway?";
    // No, or the box closed, skips the file.
    return optionalBox(rec.NoPromptOverlap, 1, message, "&Yes|&No", "DfltButton=2|",
                       "Confirm add overlapping data. " + captionText) == 1;
}

bool isNamePattern(const std::string& spec) { return spec.find_first_of("*?") != std::string::npos; }

std::vector<std::string> patternFiles(const std::string& spec) {
    std::string folder, pattern;
    splitWildcard(spec, folder, pattern);
    core::StrArray found;
    findLogFiles(folder, pattern, found);
    std::vector<std::string> files;
    for (long j = 1; j <= found.ubound(); ++j) files.push_back(found[j]);
    return files;
}

PatternFiles patternFilesConfirmed(ReadRec& rec, ImportRun& run, const std::string& spec,
                                   std::vector<std::string>& files) {
    files = patternFiles(spec);
    if (files.empty()) {
        run.CurrentFile = spec;
        STTA_ProblemAdd(rec, run, "No log file matches this name. Nothing read.");
        core::ui().msgBox("No file matches the file name pattern." + gCRCR + "Filename:" + gCR + spec, "0", "", "");
        return PatternFiles::NoneMatch;
    }
    // Anything but Yes (after Up and Down) declines the list.
    const int answer = core::ui().sequenceBox(
        "Confirm List of files. [shown when wildcard entered in filename]." + gCRCR + "Filename: " + spec + gCRCR +
            "The following files will be processed. Do you want to continue?",
        "Confirm List of files. Add data to site DB: " + STTA_SiteParmGet(), files, "9400|6000", "&Yes|&Cancel");
    return answer == 1 ? PatternFiles::Confirmed : PatternFiles::Declined;
}

}  // namespace logimport

bool STTA_LogFileFirstLastStamp(const std::string& fileName, const LogFmtCompiled& formats, ReadRec& rec,
                                const logimport::ImportRun& run, std::string& firstStamp, std::string& lastStamp) {
    LogFields fields;
    if (const std::string problem = logimport::unreadableFileProblem(fileName); !problem.empty()) {
        STTA_ProblemAdd(rec, run, problem + " File Skipped.");
        logimport::skipNotice(rec, problem + gCRCR + "Filename:" + gCR + fileName);
        return false;
    }
    std::string head = readWindow(fileName, 1, kStampWindow);
    if (const std::string kind = logimport::compressionOf(head); !kind.empty()) {
        STTA_ProblemAdd(rec, run, "Log file is compressed (" + kind + "). File Skipped.");
        logimport::skipNotice(rec, "Log file is compressed (" + kind + ") and cannot be read as text. File Skipped." + gCRCR +
                            "Filename:" + gCR + fileName + gCRCR +
                            "Uncompress it with an archive program and read the uncompressed file.");
        return false;
    }
    if (head.empty()) {
        STTA_ProblemAdd(rec, run, "Log file is empty or does not exist. File Skipped.");
        logimport::skipNotice(rec, "Log file is empty or does not exist." + gCRCR + "Filename:" + gCR + fileName);
        return false;
    }
    bool pastLast = false;
    const bool found = firstLineTaken(fileName, [&](std::string_view line) {
        return stampOf(line, formats, fields, firstStamp, &pastLast);
    });
    if (!found && pastLast) {
        const std::string text =
            "Log file holds no line the program can store: its lines match the format, but their date and time "
            "are past the last the program can store (31 Dec 9999 21:59:59).";
        STTA_ProblemAdd(rec, run, text + " File Skipped.");
        logimport::skipNotice(rec, "Error in File: " + fileName + gCR + "File will be skipped" + gCRCR + text);
        return false;
    }
    if (!found) {
        STTA_ProblemAdd(rec, run, "Log file does not contain any valid lines. File Skipped.");
        logimport::skipNotice(
            rec,
            "Error in File: " + fileName + gCR + "File will be skipped" + gCRCR +
                "Log file does not contain any valid lines." + gCRCR + "Check the following and try again:" + gCR +
                "- correct log format selected [press button \"select log file and specify format\"]" + gCR +
                "- log file has been uncompressed [use an archive program to save uncompressed file]" + gCR +
                "- log file corrupt [use a file display tool to visually check]" + gCR +
                "- log file cannot be empty [use a file manager to check file size]." + gCRCR +
                "Check the box to skip message for all invalid lines AND for files without any valid lines.");
        return false;
    }
    if (lastLineTaken(fileName, fileLength(fileName),
                      [&](std::string_view line) { return stampOf(line, formats, fields, lastStamp); }))
        return true;
    const std::string text =
        "Log file ends with > " + std::to_string(kStampWindow) + " bytes of corrupt lines [log file corrupt].";
    STTA_ProblemAdd(rec, run, text + " File Skipped.");
    logimport::skipNotice(rec, text);
    return false;
}

bool STTA_LogFileOverlapCheck(dao::Database& db, const std::string& fileName, const LogFmtCompiled& formats,
                              ReadRec& rec, const logimport::ImportRun& run, bool& usable,
                              const std::string& startText) {
    usable = true;
    std::string first, last;
    if (!STTA_LogFileFirstLastStamp(fileName, formats, rec, run, first, last)) {
        usable = false;
        return false;
    }
    // Written before the overlap question, so that a file declined there has its record.
    STTA_AddDataLogWrite(fileName, startText, rec, run, "", kHistoryStartRead + fileName, "START Read File.", {},
                         historyStamp(first), historyStamp(last), "");
    const auto from = core::wholeOf<long long>(TXT_Val(first)), to = core::wholeOf<long long>(TXT_Val(last));
    return STTA_LogLinesStampedIn(db, from, to + 1);
}
