#pragma once
// Reading a log file block by block, never holding more than one block, into whole
// lines handed on one by one; and noticing what other programs do to the file while it
// is read: cut short or truncated in place (its first and last 4 KiB read are no longer
// there), renamed or replaced under its name (the file opened is read on to its end).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr long kReadBlockLimit = 10000000;  // bytes per block, and the longest line
inline constexpr double kProgressRedraw = 0.5;     // seconds

// The per-line processing as the block reader sees it: the lines of a piece and the
// index of one; 1 stops the hand-on of the piece.
using LinesHandler = std::function<long(const std::vector<std::string_view>& lines, long index)>;
// Told the length of a line that exceeded the block limit and was skipped.
using OverlongHandler = std::function<void(long long length)>;

// The lines of one piece handed on in order. Returns 1 when the handler stopped the
// hand-on; `rest` then holds the lines not yet processed.
long OPENX_LinesHandOn(const LinesHandler& handler, const std::vector<std::string_view>& lines,
                       std::vector<std::string>& rest);

// Reads the file block by block and hands every line on, whole: a line that straddles
// two pieces or blocks is joined first, a last line without a line end is handed on,
// LF, CR LF and CR all end a line (the line end is not part of the line; another
// `lineEnd` text splits at exactly that text). A line longer than the block limit is
// skipped and told to `overlong` instead of being handed on in bogus parts. With
// `progress`, a report counts the bytes and is redrawn at most every half second; its
// Stop (error 1066) ends the read. The file is read as it was opened, to its end, even
// when it is renamed or deleted meanwhile. True when the whole file was read; when a
// block could not be read, `readError` says why: kFileShrankText for a file cut short
// in place, whose line cut there is not handed on. When its name no longer names the
// file read (a log rotated while it was read), the result is True with
// kFileRenamedText in `readError`. A file truncated in place and grown again since
// (copied away and truncated, as a rotation does) is read to the end of what was read
// before, with kFileTruncatedText. For a file cut in place, `copy` gets the file beside
// it that holds what was read and the rest ("" when there is none).
inline const std::string kFileShrankText = "Log file became shorter while it was read.";
inline const std::string kFileRenamedText = "Log file was renamed or deleted while it was read.";
inline const std::string kFileTruncatedText = "Log file was truncated while it was read.";
bool OPENX_ReadFileByBlocks(const std::string& fileName, const LinesHandler& handler, bool progress, bool wait,
                            const std::string& lineEnd, long blockLimit, const std::string& progressTitle,
                            const std::string& messagePrefix, const std::string* statusText = nullptr,
                            const OverlongHandler& overlong = {}, std::string* readError = nullptr,
                            std::string* copy = nullptr);

namespace logimport {

// The byte-order mark some editors write at the start of a UTF-8 file: no part of
// the first line.
void dropByteOrderMark(std::string& text);

}  // namespace logimport
