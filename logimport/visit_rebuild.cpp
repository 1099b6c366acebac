#include "logimport/visit_rebuild.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/text_hash.h"
#include "logimport/import_run.h"
#include "logimport/logline_store.h"
#include "logimport/page_table.h"
#include "logimport/stored_lines.h"
#include "platform/sys/scratch_file.h"

namespace {

// Lines of one address placed again: from `From` to `To` (stamps of lines).
struct Window {
    std::int64_t From = 0, To = 0;
};

// A stored line's place among its address's lines: its stamp, then its number.
using LineKey = std::pair<std::int64_t, long>;

// One address of a batch: its windows (by time, apart by more than the gap), the
// stretches of its lines read so far, and those lines in time order.
struct Address {
    std::vector<Window> Windows;
    // From -> to, apart: only what the windows reach is read, so that windows years
    // apart cost their own hours, not every hour between them.
    std::map<std::int64_t, std::int64_t> Read;
    // How far past its last window the next read reaches: it doubles while the window
    // keeps growing on, so that an address busy for months is read in a few stretches.
    long long Ahead = VisitGap::seconds();
    std::map<LineKey, StoredLine> Lines;

    // Its first line stamped from `stamp` on; its first line stamped after `stamp`.
    auto linesFrom(std::int64_t stamp) { return Lines.lower_bound({stamp, LONG_MIN}); }
    auto linesPast(std::int64_t stamp) { return Lines.upper_bound({stamp, LONG_MAX}); }
};

// How an address's stored lines are read: the columns, and the stamps of the first and
// last stored line, outside which no stretch is looked through.
struct LineReader {
    dao::Database& db;
    const char* columns;
    std::int64_t first = 0, last = -1;
};

// The most a read reaches ahead of a window in one stretch.
constexpr long long kAheadMost = 32LL * 86400;
using Batch = std::map<std::string, Address>;

// The windows' first stamps of the next addresses with lines without a visit: those
// after `after` (from the first when none), whole addresses, until `lines` lines are
// taken. A page at a time, so that what is held stays small however many lines wait.
std::map<std::string, std::vector<std::int64_t>> pendingStamps(dao::Database& db,
                                                                const std::optional<std::string>& after,
                                                                long long lines) {
    dao::Statement& rows =
        after ? db.prepared("SELECT IP, Timestamp FROM logline WHERE VisitID IS NULL AND IP > ? ORDER BY IP", false)
              : db.prepared("SELECT IP, Timestamp FROM logline WHERE VisitID IS NULL ORDER BY IP", false);
    dao::ResetOnExit reset(rows);
    if (after) rows.bindText(1, *after);
    std::map<std::string, std::vector<std::int64_t>> stamps;
    long long taken = 0;
    while (rows.step()) {
        std::string ip(rows.columnText(0));
        if (taken >= lines && stamps.count(ip) == 0) break;
        stamps[std::move(ip)].push_back(rows.columnInt(1));
        ++taken;
    }
    for (auto& [ip, list] : stamps) std::sort(list.begin(), list.end());
    return stamps;
}

// The windows of lines without a visit, before they reach across stored lines: runs
// of them no more than the gap apart.
std::vector<Window> firstWindows(const std::vector<std::int64_t>& stamps) {
    std::vector<Window> windows;
    for (std::int64_t stamp : stamps) {
        if (windows.empty() || stamp > VisitGap::after(windows.back().To))
            windows.push_back({stamp, stamp});
        else
            windows.back().To = stamp;
    }
    return windows;
}

// Reads the address's lines stamped from `from` to `to`, ten minutes by ten minutes
// through the stamp index (the ten minutes, then the address): a stretch costs the
// address's own lines, not every line of the site in it. Lines without an address are
// the address "". Only the stored stamps are looked through: an address busy to the
// site's last day does not cost the month a read reaches past it.
void readStretch(const LineReader& reader, const std::string& ip, Address& address, std::int64_t from,
                 std::int64_t to) {
    from = std::max(from, reader.first);
    to = std::min(to, reader.last);
    dao::Statement& rows = reader.db.prepared(std::string("SELECT ") + reader.columns +
                                           " FROM logline WHERE Timestamp / 1000 = ? AND " +
                                           (ip.empty() ? "(IP = ? OR IP IS NULL)" : "IP = ?") +
                                           " AND Timestamp BETWEEN ? AND ?",
                                       false);
    for (std::int64_t span = from / 1000 * 1000, next = 0; span <= to; span = next) {
        next = STTA_StampMoved(span, kStampSpanSeconds);
        if (next <= span) break;  // no stamp: nothing stored past it
        dao::ResetOnExit reset(rows);
        rows.bindInt(1, STTA_StampSpan(span));
        rows.bindText(2, ip);
        rows.bindInt(3, from);
        rows.bindInt(4, to);
        while (rows.step()) {
            StoredLine line = STTA_StoredLineRead(rows);
            LineKey key{line.Timestamp, line.LogLnID};
            address.Lines.try_emplace(key, std::move(line));
        }
    }
}

// Reads what of the stretch from `from` to `to` is not read yet, and keeps it read.
void readMissing(const LineReader& reader, const std::string& ip, Address& address, std::int64_t from,
                 std::int64_t to) {
    std::int64_t at = from;
    for (const auto& [readFrom, readTo] : address.Read) {
        if (readFrom > to) break;
        if (readTo < at) continue;
        if (readFrom > at) readStretch(reader, ip, address, at, readFrom - 1);
        at = readTo + 1;
    }
    if (at <= to) readStretch(reader, ip, address, at, to);
    for (auto it = address.Read.begin(); it != address.Read.end();) {
        if (it->second + 1 < from || it->first > to + 1) {
            ++it;
            continue;
        }
        from = std::min(from, it->first);
        to = std::max(to, it->second);
        it = address.Read.erase(it);
    }
    address.Read.emplace(from, to);
}

// Reads what the address's windows with their reach need that is not read yet.
void readDue(const LineReader& reader, const std::string& ip, Address& address) {
    for (const Window& w : address.Windows)
        readMissing(reader, ip, address, VisitGap::before(w.From), STTA_StampMoved(w.To, address.Ahead));
}

// Grows the address's windows over the lines read: to the right while its lines
// follow within the gap, to the left over lines whose mark names no visit (the stored
// visits cannot be taken up there); windows that meet become one. True when one grew.
bool growWindows(Address& address) {
    bool grew = false, grewOn = false;
    for (Window& w : address.Windows) {
        for (auto l = address.linesPast(w.To);
             l != address.Lines.end() && l->second.Timestamp <= VisitGap::after(w.To); ++l) {
            w.To = l->second.Timestamp;
            grew = grewOn = true;
        }
        const auto start = address.linesFrom(w.From);
        for (auto l = address.linesFrom(VisitGap::before(w.From)); l != start; ++l) {
            const LineMark::Kind kind = STTA_LineMarkRead(l->second.VisitID).kind;
            if (kind == LineMark::Kind::Unknown || kind == LineMark::Kind::New) {
                w.From = l->second.Timestamp;
                grew = true;
                break;  // the band moves with the start: looked at again
            }
        }
    }
    std::vector<Window> joined;
    for (const Window& w : address.Windows) {
        if (!joined.empty() && w.From <= VisitGap::after(joined.back().To)) {
            joined.back().To = std::max(joined.back().To, w.To);
            grew = true;
        } else {
            joined.push_back(w);
        }
    }
    address.Windows = std::move(joined);
    if (grewOn) address.Ahead = std::min(address.Ahead * 2, kAheadMost);
    return grew;
}

class WindowRebuild {
public:
    WindowRebuild(const LineReader& reader, const VisitOptions& options, long& lastVisitID, ReadRec& rec,
                  logimport::ImportRun& run)
        : reader_(reader), options_(options), lastVisitID_(lastVisitID), rec_(rec), run_(run) {}

    void rebuild(Address& address, const Window& w) {
        lines_.clear();
        seedLines_.clear();
        std::set<long> active;
        const auto start = address.linesFrom(w.From), end = address.linesPast(w.To);
        for (auto l = address.linesFrom(VisitGap::before(w.From)); l != start; ++l)
            if (const long visitID = STTA_LineMarkRead(l->second.VisitID).VisitID; visitID > 0) active.insert(visitID);
        VisitAssembler assembler(options_.Limit);
        seed(assembler, active, w.From);
        std::vector<VisitLine> fed;
        for (auto l = start; l != end; ++l) fed.push_back(take(l->second));
        std::sort(fed.begin(), fed.end(), STTA_VisitLineBefore);
        for (VisitLine& line : fed) assembler.add(std::move(line));
        std::vector<AssembledVisit> visits = assembler.finish();
        write(visits, active);
    }

    // What the windows rebuilt since the last call changed.
    logimport::AdditionChange changeTaken() { return std::exchange(change_, {}); }

private:
    VisitLine take(const StoredLine& l) {
        lines_.push_back(&l);
        return STTA_StoredVisitLine(l, lines_.size() - 1);
    }

    // The visits open where the window begins, with their lines before it; the open
    // one is the visit of the last of those lines.
    void seed(VisitAssembler& assembler, const std::set<long>& active, std::int64_t from) {
        std::map<long, std::vector<VisitLine>> seeds;
        const VisitLine* last = nullptr;
        long lastVisit = 0;
        for (long visitID : active) {
            const std::vector<long> marks = STTA_VisitLineMarks(visitID);
            std::vector<VisitLine>& lines = seeds[visitID];
            reader_.db.forEachRow(std::string("SELECT ") + reader_.columns + " FROM logline WHERE VisitID IN (?, ?, ?)",
                           {static_cast<long long>(marks[0]), static_cast<long long>(marks[1]),
                            static_cast<long long>(marks[2])},
                           [&](const dao::Statement& s) {
                               if (s.columnInt(3) >= from) return;  // placed again with the window
                               lines.push_back(take(seedLines_.emplace_back(STTA_StoredLineRead(s))));
                           });
            for (const VisitLine& l : lines)
                if (!last || STTA_VisitLineBefore(*last, l)) {
                    last = &l;
                    lastVisit = visitID;
                }
        }
        for (auto& [visitID, lines] : seeds) assembler.seed(visitID, std::move(lines), visitID == lastVisit);
    }

    void write(std::vector<AssembledVisit>& visits, const std::set<long>& active) {
        std::set<long> replaced(active.begin(), active.end());
        for (const StoredLine* l : lines_) {
            const LineMark mark = STTA_LineMarkRead(l->VisitID);
            if (mark.VisitID > 0) replaced.insert(mark.VisitID);
        }
        keepNumbers(visits, replaced);
        SettledVisits settled;
        STTA_VisitsSettle(visits, options_, lastVisitID_,
                          [&](const VisitLine& l) { return !lines_[l.Ref]->VisitID.has_value(); }, rec_, run_,
                          settled);
        STTA_VisitsDelete(reader_.db, std::vector<long>(replaced.begin(), replaced.end()), change_);
        for (const SettledVisit& v : settled.Rows) STTA_VisitSave(reader_.db, v);
        for (const auto& [ref, mark] : settled.Marks) {
            const StoredLine& l = *lines_[ref];
            if (l.VisitID != mark) STTA_LogLineVisitSet(reader_.db, l.LogLnID, mark);
        }
        // What the window changed: the lines past a limit now, less those before.
        for (const StoredLine* l : lines_)
            if (STTA_LineMarkRead(l->VisitID).kind == LineMark::Kind::Robot) --settled.Change.RobotLines;
        change_.add(settled.Change);
    }

    // A visit made again keeps the number of the first of its lines (in time order)
    // whose stored visit is replaced and not kept by another: where the rule places
    // lines as they were, their marks stay and are not written again.
    void keepNumbers(std::vector<AssembledVisit>& visits, const std::set<long>& replaced) const {
        std::set<long> kept;
        for (const AssembledVisit& v : visits)
            if (v.Row.VisitID != 0) kept.insert(v.Row.VisitID);
        for (AssembledVisit& v : visits) {
            for (auto l = v.Lines.begin(); v.Row.VisitID == 0 && l != v.Lines.end(); ++l) {
                const long stored = STTA_LineMarkRead(lines_[l->Ref]->VisitID).VisitID;
                if (stored > 0 && replaced.count(stored) > 0 && kept.insert(stored).second) v.Row.VisitID = stored;
            }
        }
    }

    const LineReader& reader_;
    const VisitOptions& options_;
    long& lastVisitID_;
    ReadRec& rec_;
    logimport::ImportRun& run_;
    std::vector<const StoredLine*> lines_;  // by the Ref of their VisitLine
    std::deque<StoredLine> seedLines_;      // the open visits' lines before the window
    logimport::AdditionChange change_;
};

// Grows the batch's windows until they reach no further, then rebuilds each.
void rebuildBatch(const LineReader& reader, Batch& batch, WindowRebuild& rebuild) {
    for (bool grew = true; grew;) {
        for (auto& [ip, address] : batch) readDue(reader, ip, address);
        grew = false;
        for (auto& [ip, address] : batch) grew = growWindows(address) || grew;
    }
    for (auto& [ip, address] : batch)
        for (const Window& w : address.Windows) rebuild.rebuild(address, w);
}

}  // namespace

BuiltMarks::BuiltMarks(long firstLine, long lastLine, long firstVisit)
    : firstLine_(firstLine), firstVisit_(firstVisit),
      marks_(lastLine >= firstLine ? static_cast<std::size_t>(lastLine - firstLine) + 1 : 0) {}

void BuiltMarks::set(long line, long mark) {
    const LineMark m = STTA_LineMarkRead(mark);
    const auto kind = static_cast<std::uint32_t>(m.kind == LineMark::Kind::Robot    ? 2
                                                 : m.kind == LineMark::Kind::Erased ? 3
                                                                                    : 1);
    marks_[static_cast<std::size_t>(line - firstLine_)] =
        static_cast<std::uint32_t>(m.VisitID - firstVisit_ + 1) << 2 | kind;
}

std::optional<long long> BuiltMarks::of(long long line) const {
    if (line < firstLine_ || line - firstLine_ >= static_cast<long long>(marks_.size())) return std::nullopt;
    const std::uint32_t m = marks_[static_cast<std::size_t>(line - firstLine_)];
    if (m == 0) return std::nullopt;
    const long visitID = firstVisit_ + static_cast<long>(m >> 2) - 1;
    const std::uint32_t kind = m & 3;
    return kind == 2 ? STTA_RobotLineMark(visitID) : kind == 3 ? STTA_ErasedLineMark(visitID) : visitID;
}

namespace {

// The visits of one address's lines, none of them placed before, stored; their marks kept.
void addressBuild(dao::Database& db, const std::vector<StoredLine>& address, const VisitOptions& options,
                  long& lastVisitID, BuiltMarks& marks, ReadRec& rec, logimport::ImportRun& run,
                  logimport::AdditionChange& change) {
    std::vector<VisitLine> lines;
    lines.reserve(address.size());
    for (const StoredLine& l : address) lines.push_back(STTA_StoredVisitLine(l, lines.size()));
    std::vector<AssembledVisit> visits = STTA_VisitsAssemble(std::move(lines), options.Limit);
    SettledVisits settled;
    STTA_VisitsSettle(visits, options, lastVisitID, [](const VisitLine&) { return true; }, rec, run, settled);
    for (const SettledVisit& v : settled.Rows) STTA_VisitSave(db, v);
    for (const auto& [ref, mark] : settled.Marks) marks.set(address[ref].LogLnID, mark);
    change.add(settled.Change);
}

// Lines held in memory for the building of every visit, packed: each line's numbers in
// a row of their own, its texts one after another in one buffer, so that a line of a
// lean site costs some 80 bytes.
class HeldLines {
public:
    void add(const StoredLine& l) {
        rows_.push_back(rowOf(l, static_cast<std::uint32_t>(texts_.size())));
        putTexts(l, texts_);
    }

    // The line as `add` keeps it, appended to `out`: a file holds it until its range is
    // read.
    static void pack(const StoredLine& l, std::string& out) {
        const std::size_t head = out.size();
        out.append(sizeof(Row), '\0');
        putTexts(l, out);
        // Packed, the row's Texts is the length of its texts.
        const Row r = rowOf(l, static_cast<std::uint32_t>(out.size() - head - sizeof(Row)));
        std::memcpy(out.data() + head, &r, sizeof r);
    }

    // Adds the line `pack` put at the start of `in`, and takes it off `in`.
    void addPacked(std::string_view& in) {
        Row r;
        std::memcpy(&r, in.data(), sizeof r);
        const std::uint32_t length = r.Texts;
        r.Texts = static_cast<std::uint32_t>(texts_.size());
        rows_.push_back(r);
        texts_.append(in.substr(sizeof r, length));
        in.remove_prefix(sizeof r + length);
    }

    std::size_t size() const { return rows_.size(); }
    std::string_view ip(std::size_t i) const {
        std::size_t at = rows_[i].Texts;
        return take(at);
    }

    StoredLine line(std::size_t i) const {
        const Row& r = rows_[i];
        StoredLine l;
        l.LogLnID = r.LogLnID;
        l.PageID = r.PageID;
        l.Timestamp = r.Timestamp;
        l.Bytes = r.Bytes;
        l.CntDupes = r.CntDupes;
        l.ReferrerHash = r.ReferrerHash;
        std::size_t at = r.Texts;
        for (std::string* text : {&l.IP, &l.Term, &l.Engine, &l.Referrer}) *text = take(at);
        if (!r.Kept) return l;
        LogLineValues& v = l.Kept.emplace();
        for (std::string* text : {&v.Filename, &v.Query, &v.Browser, &v.Browser2, &v.UserNo, &v.VirtualHost,
                                  &v.HTTPStatus, &v.CodeWordsHTTP})
            *text = take(at);
        std::memcpy(&v.numIP, texts_.data() + at, sizeof v.numIP);
        std::memcpy(&v.ProcTimeMicroSecs, texts_.data() + at + sizeof v.numIP, sizeof v.ProcTimeMicroSecs);
        return l;
    }

    // Empties it for `lines` lines: room for their numbers at once, not twice as much as
    // they grow.
    void clearFor(std::size_t lines) {
        rows_.clear();
        texts_.clear();
        rows_.reserve(lines);
    }

private:
    struct Row {
        long LogLnID, PageID;
        std::int64_t Timestamp, Bytes, CntDupes, ReferrerHash;
        std::uint32_t Texts;
        bool Kept;
    };

    static Row rowOf(const StoredLine& l, std::uint32_t texts) {
        return {l.LogLnID, l.PageID, l.Timestamp, l.Bytes, l.CntDupes, l.ReferrerHash, texts, l.Kept.has_value()};
    }
    static void putTexts(const StoredLine& l, std::string& out) {
        for (const std::string* text : {&l.IP, &l.Term, &l.Engine, &l.Referrer}) put(*text, out);
        if (!l.Kept) return;
        const LogLineValues& v = *l.Kept;
        for (const std::string* text : {&v.Filename, &v.Query, &v.Browser, &v.Browser2, &v.UserNo, &v.VirtualHost,
                                        &v.HTTPStatus, &v.CodeWordsHTTP})
            put(*text, out);
        out.append(reinterpret_cast<const char*>(&v.numIP), sizeof v.numIP);
        out.append(reinterpret_cast<const char*>(&v.ProcTimeMicroSecs), sizeof v.ProcTimeMicroSecs);
    }
    static void put(std::string_view text, std::string& out) {
        const auto n = static_cast<std::uint32_t>(text.size());
        out.append(reinterpret_cast<const char*>(&n), sizeof n);
        out.append(text);
    }
    std::string_view take(std::size_t& at) const {
        std::uint32_t n = 0;
        std::memcpy(&n, texts_.data() + at, sizeof n);
        const std::string_view text(texts_.data() + at + sizeof n, n);
        at += sizeof n + n;
        return text;
    }

    std::vector<Row> rows_;
    std::string texts_;
};

// The most lines held at once, some 40 MB of a lean site's: the addresses are read a
// range of them at a time. A run that takes smaller batches holds fewer.
constexpr long long kLinesHeld = 500000;
long long linesHeld(const logimport::ImportRun& run) {
    return std::min(kLinesHeld, 10LL * run.VisitCommitLines);
}

// The waiting lines' addresses (a line without one as ""), in their order, with the
// number of lines of each.
std::vector<std::pair<std::string, long long>> waitingAddresses(dao::Database& db, const std::string& sql) {
    // Looked up by the text as read: a string is made once per address, not per line.
    std::unordered_map<std::string, long long, core::TextHash, std::equal_to<>> counts;
    db.forEachRow(sql, {}, [&](const dao::Statement& s) {
        const std::string_view ip = s.columnText(0);
        if (const auto at = counts.find(ip); at != counts.end())
            ++at->second;
        else
            counts.emplace(ip, 1);
    });
    std::vector<std::pair<std::string, long long>> addresses(counts.begin(), counts.end());
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

// Addresses in their order, a range of them at a time: at most `most` lines (an
// address with more is a range of its own), set aside in a scratch file by one read of
// the table and held in memory one range at a time.
class AddressRanges {
public:
    struct Range {
        std::size_t first = 0, last = 0;  // addresses [first, last)
        long long lines = 0;
        std::vector<std::pair<long, long>> chunks;  // where its lines are in the file, in the order read
        std::string pending;                         // its lines not in the file yet
    };

    // Set aside in `folder`.
    AddressRanges(const std::vector<std::pair<std::string, long long>>& addresses, long long most, std::string folder)
        : folder_(std::move(folder)) {
        for (std::size_t first = 0, last = 0; first < addresses.size(); first = last) {
            Range& range = ranges_.emplace_back();
            range.first = first;
            for (last = first;
                 last < addresses.size() && (last == first || range.lines + addresses[last].second <= most); ++last) {
                rangeOf_.emplace(addresses[last].first, ranges_.size() - 1);
                range.lines += addresses[last].second;
            }
            range.last = last;
        }
    }

    std::vector<Range>& ranges() { return ranges_; }
    // The range of a waiting line's address: every one was counted in the same transaction.
    std::size_t rangeOf(std::string_view ip) const {
        const auto it = rangeOf_.find(ip);
        if (it == rangeOf_.end()) throw std::out_of_range("a waiting line's address was not counted");
        return it->second;
    }

    // Sets the line aside for the range it belongs to.
    void setAside(std::size_t range, const StoredLine& l) {
        Range& r = ranges_[range];
        HeldLines::pack(l, r.pending);
        if (r.pending.size() >= kChunkBytes) write(r);
    }

    // Adds the range's lines set aside to `held`, in the order they were read.
    void readBack(std::size_t range, HeldLines& held) {
        Range& r = ranges_[range];
        write(r);
        for (const auto& [at, bytes] : r.chunks) {
            file_->readAt(at, bytes, buffer_);
            for (std::string_view in = buffer_; !in.empty();) held.addPacked(in);
        }
        r.chunks.clear();
    }

private:
    static constexpr std::size_t kChunkBytes = 1 << 18;

    void write(Range& r) {
        if (r.pending.empty()) return;
        if (!file_) file_.emplace(folder_);
        r.chunks.emplace_back(file_->append(r.pending), static_cast<long>(r.pending.size()));
        r.pending.clear();
    }

    std::string folder_;
    std::vector<Range> ranges_;
    std::unordered_map<std::string, std::size_t, core::TextHash, std::equal_to<>> rangeOf_;
    std::optional<sys::ScratchFile> file_;
    std::string buffer_;
};

// Calls `build` with the lines of each waiting address, in the order of the addresses
// and, within one, of the lines' numbers, as the index of waiting lines gives them.
// The table is read once, in its order: the lines of the first range of addresses
// (AddressRanges) are held as they come, those of the others set aside; then a range
// at a time, each line is put in its place among its range's by the counts of the
// addresses before its own. Read through that index, each line would cost a seek in
// the table; read once per range, the table would be read as many times.
// `reading` hears how many lines the read has given so far, after each line.
void waitingAddressesRead(dao::Database& db, const EveryLineSource& source, long long most,
                          const std::function<void(long long)>& reading,
                          const std::function<void(std::vector<StoredLine>&)>& build) {
    const auto addresses = waitingAddresses(db, source.addresses);
    // Set aside beside the database: a full disk is told as the site's.
    const std::string folder = std::filesystem::path(db.path()).parent_path().string();
    AddressRanges ranges(addresses, most, folder.empty() ? "." : folder);
    HeldLines held;
    if (!ranges.ranges().empty()) {
        held.clearFor(static_cast<std::size_t>(ranges.ranges().front().lines));
        dao::Statement& rows = db.prepared(source.lines, false);
        dao::ResetOnExit reset(rows);
        for (long long read = 1; rows.step(); ++read) {
            const StoredLine line = source.read(rows);
            if (const std::size_t range = ranges.rangeOf(line.IP); range == 0)
                held.add(line);
            else
                ranges.setAside(range, line);
            reading(read);
        }
    }
    std::vector<std::uint32_t> order;
    std::unordered_map<std::string_view, std::size_t> next;  // an address's next place in `order`
    std::vector<StoredLine> address;
    for (std::size_t r = 0; r < ranges.ranges().size(); ++r) {
        const AddressRanges::Range& range = ranges.ranges()[r];
        if (r > 0) {
            held.clearFor(static_cast<std::size_t>(range.lines));
            ranges.readBack(r, held);
        }
        next.clear();
        for (std::size_t a = range.first, at = 0; a < range.last; at += addresses[a++].second)
            next.emplace(addresses[a].first, at);
        // The table gives an address's lines by number, and they keep that order.
        order.assign(static_cast<std::size_t>(range.lines), 0);
        for (std::uint32_t i = 0; i < held.size(); ++i) order[next.at(held.ip(i))++] = i;
        for (std::size_t a = range.first, at = 0; a < range.last; ++a) {
            for (long long k = 0; k < addresses[a].second; ++k) address.push_back(held.line(order[at++]));
            build(address);
            address.clear();
        }
    }
}

// Where no line has a visit, no window reaches a stored one: the lines are read once and
// every visit built from scratch (STTA_EveryVisitBuild); the lines' marks are written
// last, in the order of the table, and the index of waiting lines is made then, empty.
// One transaction: a stop or a kill leaves every line waiting, to be built the same way.
// The reading, the building and the writing of marks take about as long: the window
// counts a line a third when it is read, a third when its visit is built and a third
// when its mark is written, so that it moves from the start to the end.
void everyLineBuild(dao::Database& db, const VisitOptions& options, ReadRec& rec, logimport::ImportRun& run,
                    long long total, long long& placed, const std::function<void(long long, long long)>& progress) {
    long firstLine = 0, lastLine = -1;
    db.forEachRow("SELECT MIN(LogLnID), MAX(LogLnID) FROM logline", {}, [&](const dao::Statement& s) {
        firstLine = static_cast<long>(s.columnInt(0));
        lastLine = static_cast<long>(s.columnInt(1));
    });
    long lastVisitID = STTA_VisitIDLast(db);
    BuiltMarks marks(firstLine, lastLine, lastVisitID + 1);
    const EveryLineSource waiting{
        .addresses = "SELECT IP FROM logline WHERE VisitID IS NULL",
        .lines = std::string("SELECT ") + STTA_StoredLineColumns(run.Options.LastKeepVal != 0) +
                 " FROM logline NOT INDEXED WHERE VisitID IS NULL",
        .read = STTA_StoredLineRead};
    long long done = 0;
    run.additionTally().committedWith(db, [&] {
        logimport::AdditionChange change;
        STTA_EveryVisitBuild(db, waiting, options, rec, run, lastVisitID, marks, change,
                             [&](long long read, long long built) {
                                 done = built;
                                 progress((read + built) / 3, total);
                             });
        // One pass over the table gives each line its mark: a statement a line would
        // cost each its seek.
        long long written = 0;
        STTA_EveryLineVisitSet(db, [&] {
            db.executeWith("UPDATE logline SET VisitID = built_mark(LogLnID) WHERE VisitID IS NULL", "built_mark",
                           [&](long long line) {
                               if (++written % run.VisitCommitLines == 0)
                                   progress((total + done + written) / 3, total);
                               return marks.of(line);
                           });
        });
        return change;
    });
    STTA_VisitIDLastKeep(lastVisitID);
    placed = done;
    progress(done, total);
}

}  // namespace

void STTA_EveryVisitBuild(dao::Database& db, const EveryLineSource& source, const VisitOptions& options,
                          ReadRec& rec, logimport::ImportRun& run, long& lastVisitID, BuiltMarks& marks,
                          logimport::AdditionChange& change,
                          const std::function<void(long long read, long long built)>& progress) {
    long long read = 0, built = 0;
    const long long every = run.VisitCommitLines;
    waitingAddressesRead(db, source, linesHeld(run),
                         [&](long long n) {
                             read = n;
                             if (n % every == 0) progress(read, built);
                         },
                         [&](std::vector<StoredLine>& address) {
                             if (built == 0) progress(read, built);  // the read done
                             addressBuild(db, address, options, lastVisitID, marks, rec, run, change);
                             const long long before = built;
                             built += static_cast<long long>(address.size());
                             if (before / every != built / every) progress(read, built);
                         });
    progress(read, built);
}

void STTA_PendingVisitsBuild(dao::Database& db, const VisitOptions& options, ReadRec& rec, logimport::ImportRun& run,
                             long long& placed, const std::function<void(long long, long long)>& progress) {
    placed = 0;
    STTA_PageListOf(db);  // lines of one second are ordered by their pages' names
    const long long total = STTA_LinesWithoutVisit(db);
    if (total == 0) return;
    progress(0, total);
    if (!STTA_AnyLinePlaced(db)) return everyLineBuild(db, options, rec, run, total, placed, progress);
    long lastVisitID = STTA_VisitIDLast(db);
    LineReader reader{db, STTA_StoredLineColumns(run.Options.LastKeepVal != 0)};
    STTA_LogLineStampRange(db, reader.first, reader.last);
    for (std::optional<std::string> after;;) {
        Batch batch;
        long long inBatch = 0;
        for (const auto& [ip, stamps] : pendingStamps(db, after, run.VisitCommitLines)) {
            batch[ip].Windows = firstWindows(stamps);
            inBatch += static_cast<long long>(stamps.size());
        }
        if (batch.empty()) return;
        after = batch.rbegin()->first;
        run.additionTally().committedWith(db, [&] {
            WindowRebuild rebuild(reader, options, lastVisitID, rec, run);
            rebuildBatch(reader, batch, rebuild);
            return rebuild.changeTaken();
        });
        STTA_VisitIDLastKeep(lastVisitID);
        placed += inBatch;
        progress(placed, total);
    }
}
