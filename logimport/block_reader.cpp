#include "logimport/block_reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/file_open.h"
#include "core/progress.h"
#include "core/text.h"
#include "platform/sys/clock.h"
#include "platform/sys/file.h"
#include "platform/sys/rt_error.h"

namespace logimport {

void dropByteOrderMark(std::string& text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (std::string_view(text).substr(0, kMark.size()) == kMark) text.erase(0, kMark.size());
}

}  // namespace logimport

namespace {

// Cuts pieces of a file into lines, carrying a partial line from piece to piece.
class LineCutter {
public:
    LineCutter(const std::string& lineEnd, long limit, const OverlongHandler& overlong)
        : anyEnd_(lineEnd.empty() || lineEnd == "\n"), lineEnd_(lineEnd), limit_(limit), overlong_(overlong) {}

    // The complete lines of the piece (and with `final` the rest too), as views that
    // stay valid until the next call.
    void cut(const std::string& piece, bool final, std::vector<std::string_view>& lines) {
        lines.clear();
        std::string_view buf = piece;
        if (!carry_.empty() && !final && anyEnd_ && piece.find_first_of("\r\n") == std::string::npos) {
            // Only a longer partial line: append instead of copying it whole again.
            carry_ += piece;
            if (static_cast<long long>(carry_.size()) > limit_) {
                skipping_ = true;
                skipped_ = static_cast<long long>(carry_.size());
                carry_.clear();
            }
            return;
        }
        size_t pos = 0;
        if (!carry_.empty()) {
            work_.swap(carry_);
            carry_.clear();
            size_t end = 0, next = 0;
            // Only the carried line is joined when it ends in this piece (and no CR LF
            // may straddle the two): the rest is cut where it lies, not copied.
            if (anyEnd_ && work_.back() != '\r' && findEnd(piece, 0, final, end, next)) {
                work_.append(piece, 0, end);
                addLine(work_, lines);
                pos = next;
            } else {
                work_ += piece;
                buf = work_;
            }
        }
        if (skipping_) {
            size_t end = 0, next = 0;
            if (!findEnd(buf, 0, final, end, next)) {
                skipped_ += static_cast<long long>(buf.size());
                if (final) tellOverlong();
                return;
            }
            skipped_ += static_cast<long long>(end);
            tellOverlong();
            pos = next;
        }
        size_t end = 0, next = 0;
        while (findEnd(buf, pos, final, end, next)) {
            addLine(buf.substr(pos, end - pos), lines);
            pos = next;
        }
        std::string_view rest = buf.substr(pos);
        if (final) {
            if (!rest.empty()) addLine(rest, lines);
        } else if (static_cast<long long>(rest.size()) > limit_) {
            // Never handed on in parts: a permissive format would store each as a line.
            skipping_ = true;
            skipped_ = static_cast<long long>(rest.size());
        } else {
            carry_.assign(rest);
        }
    }

private:
    void addLine(std::string_view line, std::vector<std::string_view>& lines) {
        if (static_cast<long long>(line.size()) > limit_) {
            skipped_ = static_cast<long long>(line.size());
            tellOverlong();
            return;
        }
        lines.push_back(line);
    }

    void tellOverlong() {
        if (overlong_) overlong_(skipped_);
        skipping_ = false;
        skipped_ = 0;
    }

    // The next line end at or after pos: the line runs to `end`, the next begins at
    // `next`. A CR at the end of a piece waits for the next piece, which may begin
    // with its LF.
    bool findEnd(std::string_view buf, size_t pos, bool final, size_t& end, size_t& next) const {
        if (!anyEnd_) {
            size_t at = buf.find(lineEnd_, pos);
            if (at == std::string_view::npos) return false;
            end = at;
            next = at + lineEnd_.size();
            return true;
        }
        const char* base = buf.data();
        size_t n = buf.size();
        if (pos >= n) return false;
        const void* lf = std::memchr(base + pos, '\n', n - pos);
        size_t lfAt = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : n;
        const void* cr = std::memchr(base + pos, '\r', lfAt - pos);
        if (cr) {
            size_t crAt = static_cast<size_t>(static_cast<const char*>(cr) - base);
            if (crAt + 1 == n && !final) return false;
            end = crAt;
            next = crAt + 1 < n && base[crAt + 1] == '\n' ? crAt + 2 : crAt + 1;
            return true;
        }
        if (!lf) return false;
        end = lfAt;
        next = lfAt + 1;
        return true;
    }

    bool anyEnd_;
    std::string lineEnd_;
    long long limit_;
    const OverlongHandler& overlong_;
    std::string carry_, work_;
    bool skipping_ = false;
    long long skipped_ = 0;
};

// What identifies the bytes read of a file so far: its first bytes and the last ones
// before the read position. A log copied away and truncated in place keeps its inode
// and may grow past the position again before the next block is read; then these
// bytes are another file's.
class ReadContent {
public:
    // The block just read from `position` (1-based), its pieces in order.
    void keep(long position, const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces) {
            if (position == 1 && head_.size() < kSample)
                head_.append(piece, 0, std::min(piece.size(), kSample - head_.size()));
            if (piece.size() >= kSample) {
                tail_.assign(piece, piece.size() - kSample);
            } else {
                tail_ += piece;
                if (tail_.size() > kSample) tail_.erase(0, tail_.size() - kSample);
            }
        }
    }
    // Whether `file` still begins with what was read before `position`.
    bool heldBy(sys::File& file, long position) const {
        return file.readAt(1, static_cast<long>(head_.size())) == head_ &&
               file.readAt(position - static_cast<long>(tail_.size()), static_cast<long>(tail_.size())) == tail_;
    }
    // The copy a rotation made of the file read, beside it (a.log.1, a.log-20261213):
    // a file whose name begins with its name and which holds what was read before
    // `position`; "" when there is none.
    std::string copyBeside(const std::string& path, long position) const {
        namespace fs = std::filesystem;
        const fs::path read(path);
        const std::string name = read.filename().string();
        std::vector<std::string> copies;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(read.parent_path(), ec)) {
            const std::string other = e.path().filename().string();
            if (other.size() > name.size() && other.starts_with(name) && e.is_regular_file(ec) &&
                static_cast<long long>(e.file_size(ec)) >= position - 1)
                copies.push_back(e.path().string());
        }
        std::sort(copies.begin(), copies.end());
        for (const std::string& copy : copies) {
            sys::File file;
            try {
                file.open(copy, sys::File::Access::Input);
            } catch (const sys::RtError&) {
                continue;
            }
            if (heldBy(file, position)) return copy;
        }
        return {};
    }

private:
    static constexpr size_t kSample = 4096;
    std::string head_, tail_;
};

// The progress report of one read: started with its first block, counting bytes, and
// redrawn at most every kProgressRedraw seconds; its Stop (error 1066) ends the read.
class ReadProgress {
public:
    ReadProgress(bool wanted, std::string message, const std::string& title, const std::string* statusText)
        : wanted_(wanted), message_(std::move(message)), title_(title), statusText_(statusText) {}
    void start(int64_t total) {
        if (!wanted_ || started_) return;
        PIS_Start(message_, "bytes", total, title_, reportNo_, kProgressRedraw, 1, false);
        started_ = true;
    }
    void add(size_t bytes) {
        done_ += static_cast<int64_t>(bytes);
        const double now = sys::clock().monotonicSeconds();
        if (!started_ || now < nextUpdate_) return;
        PIS_Update(done_, message_ + (statusText_ ? *statusText_ : ""), reportNo_);
        nextUpdate_ = now + kProgressRedraw;
    }
    void end(bool wait) {
        if (started_) PIS_End(reportNo_, wait);
    }

private:
    bool wanted_;
    std::string message_;
    const std::string& title_;
    const std::string* statusText_;
    long reportNo_ = 0;
    bool started_ = false;
    int64_t done_ = 0;
    double nextUpdate_ = 0;
};

// The pieces of one block cut into lines and handed on in order, the lines a stopped
// hand-on left over first (`held`, which then holds what this hand-on left). `first`
// for the file's first block, `final` for the block that ends it.
void handOnBlock(std::vector<std::string>& pieces, bool first, bool final, LineCutter& cutter,
                 const LinesHandler& handler, std::vector<std::string>& held, ReadProgress& progress) {
    std::vector<std::string_view> lines;
    std::vector<std::string> rest;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const size_t pieceBytes = pieces[k].size();
        if (first && k == 0) logimport::dropByteOrderMark(pieces[k]);
        cutter.cut(pieces[k], final && k + 1 == pieces.size(), lines);
        if (!held.empty()) {
            std::vector<std::string_view> joined(held.begin(), held.end());
            joined.insert(joined.end(), lines.begin(), lines.end());
            lines.swap(joined);
        }
        rest.clear();
        OPENX_LinesHandOn(handler, lines, rest);
        held.swap(rest);
        progress.add(pieceBytes);
    }
}

}  // namespace

long OPENX_LinesHandOn(const LinesHandler& handler, const std::vector<std::string_view>& lines,
                       std::vector<std::string>& rest) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (handler(lines, static_cast<long>(i)) == 1) {
            rest.assign(lines.begin() + static_cast<long>(i) + 1, lines.end());
            return 1;
        }
    }
    return 0;
}

bool OPENX_ReadFileByBlocks(const std::string& fileName, const LinesHandler& handler, bool progress, bool wait,
                            const std::string& lineEnd, long blockLimit, const std::string& progressTitle,
                            const std::string& messagePrefix, const std::string* statusText,
                            const OverlongHandler& overlong, std::string* readError, std::string* copy) {
    const std::string path(core::trimBlanks(fileName));
    LineCutter cutter(lineEnd, blockLimit, overlong);
    ReadProgress shown(progress, messagePrefix + "Read data for " + path, progressTitle, statusText);
    std::vector<std::string> pieces, held;
    long position = 1;
    long long longest = 0;  // the file's length as its reads found it
    ReadContent content;
    // Read through the descriptor it was opened with: a log rotated meanwhile is read
    // to its end, and a file put under its name is none of its lines.
    sys::File file;
    std::string options = "-1", errorText;
    bool emptyStart = false;
    auto failed = [&](const std::string& why) {
        PIS_CloseAll();
        if (readError) *readError = why.empty() ? "The file cannot be read." : why;
        return false;
    };
    // Cut in place: what was read is handed on, the line cut at its end is not, and the
    // copy a rotation made beside it holds the rest.
    auto truncated = [&](const std::string& why) {
        if (copy) *copy = content.copyBeside(path, position);
        return failed(why);
    };
    gOpenIfMissing = "C";
    if (!OPENBIN_ReadAt(path, 1, false, file, errorText, emptyStart, options)) return failed(errorText);
    try {
        for (;;) {
            long count = 0;
            OPENBIN_ReadInfo info;
            const bool read =
                OPENBIN_ReadOpenFileTrunc(file, position, false, pieces, count, info, blockLimit, 1, {}, errorText);
            // Truncated or rotated by copying while it is read: what follows the cut is
            // not this file's, and the line cut there is no line.
            const long long length = position - 1 + info.CharsToRead;
            const bool shrank = (!read && info.StartAfterEnd) || (read && length < longest);
            const bool cutInBlock = read && info.AtEnd && info.CharsRead < info.CharsToRead;
            longest = std::max(longest, length);
            // Written again past the position after a truncation, longer or shorter than
            // before: the block is the middle of other lines, none of it is read.
            if (read && position > 1 && !content.heldBy(file, position)) return truncated(kFileTruncatedText);
            if (shrank) return truncated(kFileShrankText);
            if (!read) return failed(errorText);
            content.keep(position, pieces);
            shown.start(info.CharsToRead);
            handOnBlock(pieces, position == 1, !cutInBlock && info.AtEnd, cutter, handler, held, shown);
            position += info.CharsRead;
            if (cutInBlock) return truncated(kFileShrankText);
            if (info.AtEnd || info.CharsRead == 0) break;
        }
        shown.end(wait);
        if (readError && !file.isAt(path)) *readError = kFileRenamedText;
        return true;
    } catch (const sys::RtError& e) {
        PIS_CloseAll();
        if (e.number() == sys::kErrUserAbort) return false;
        throw;
    }
}
