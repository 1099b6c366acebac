#include "logimport/line_identity.h"

#include <bit>
#include <cstring>
#include <utility>

#include "logimport/log_format.h"
#include "logimport/logline_store.h"

namespace {

constexpr std::string_view kCutMark = "..";

// The text before and after the first "?" (the query without it; empty when none).
std::pair<std::string_view, std::string_view> addressAndQuery(std::string_view referrer) {
    const size_t at = referrer.find('?');
    if (at == std::string_view::npos) return {referrer, {}};
    return {referrer.substr(0, at), referrer.substr(at + 1)};
}

// Whether the query holds the parameter (name=value) whole.
bool queryHolds(std::string_view query, std::string_view parameter) {
    for (size_t from = 0; from <= query.size();) {
        size_t to = query.find('&', from);
        if (to == std::string_view::npos) to = query.size();
        if (query.substr(from, to - from) == parameter) return true;
        from = to + 1;
    }
    return false;
}

}  // namespace

std::int64_t STTA_ReferrerHash(std::string_view referrer) {
    // Eight bytes at a time, each word read as little-endian so that a stored hash is
    // the same on every machine; every line is hashed, and a byte at a time cost the
    // import a percent. The length goes in first; splitmix64's finish spreads the bits.
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
    const auto word = [&](size_t at, size_t bytes) {
        std::uint64_t w = 0;
        std::memcpy(&w, referrer.data() + at, bytes);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        return w;
    };
    std::uint64_t h = referrer.size() * kOdd;
    const auto mix = [&](std::uint64_t w) {
        h = (h ^ w) * kOdd;
        h ^= h >> 29;
    };
    size_t at = 0;
    for (; at + 8 <= referrer.size(); at += 8) mix(word(at, 8));
    if (at < referrer.size()) mix(word(at, referrer.size() - at));
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<std::int64_t>(h ^ (h >> 31));
}

std::int64_t STTA_ReferrerHashStored(std::int64_t hash) {
    static const std::int64_t none = STTA_ReferrerHash("-");
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(hash ^ none));
}

bool LineIdentity::keptCut(std::string_view kept) { return kept.size() >= 240 && kept.ends_with(kCutMark); }

bool LineIdentity::keptFrom(std::string_view whole) const {
    const std::string_view kept = *kept_;
    if (kept == whole) return true;
    // A cut keeps the first bytes of the whole referrer.
    if (keptCut(kept)) return whole.starts_with(kept.substr(0, kept.size() - kCutMark.size()));
    if (!keptMayBePart()) return false;
    // A part: the whole referrer's address and one of its parameters.
    const auto [address, parameter] = addressAndQuery(kept);
    const auto [wholeAddress, wholeQuery] = addressAndQuery(whole);
    return address.size() < kept.size() && parameter.find('&') == std::string_view::npos &&
           wholeAddress.size() < whole.size() && address == wholeAddress && queryHolds(wholeQuery, parameter);
}

bool LineIdentity::sameReferrer(std::string_view whole, std::int64_t wholeHash) const {
    if (storedHash_ && *storedHash_ != STTA_ReferrerHashStored(wholeHash)) return false;
    if (!kept_) return !keepsValues_ || whole.empty();
    return keptFrom(whole);
}

std::optional<std::int64_t> LineIdentity::storedHashOfKept() const {
    if (!kept_) return keepsValues_ ? std::optional(STTA_ReferrerHashStored(STTA_ReferrerHash(""))) : std::nullopt;
    if (keptCut(*kept_)) return std::nullopt;
    // Without a query a kept referrer is whole; with one parameter it may be a part.
    const auto [address, query] = addressAndQuery(*kept_);
    if (keptMayBePart() && address.size() < kept_->size() && query.find('&') == std::string_view::npos)
        return std::nullopt;
    return STTA_ReferrerHashStored(STTA_ReferrerHash(*kept_));
}

std::string_view LineIdentity::termUnmarked(std::string_view term) {
    return term.ends_with(kCutMark) ? term.substr(0, term.size() - kCutMark.size()) : term;
}

std::string LineIdentity::termOfOldVisit(std::optional<std::string_view> raw, std::string_view standardised) {
    const std::string_view term = raw && !(keptCut(*raw) && !keptCut(standardised)) ? *raw : standardised;
    return std::string(termUnmarked(term));
}

namespace {

bool sameText(const dao::Value& stored, const std::string& s) { return STTA_FldStrNz(stored) == s; }

// A user agent read from a W3C log has blanks where the log wrote "+"; an earlier
// version stored the "+", and a line it stored is the same line read again.
bool sameAgent(const dao::Value& stored, const std::string& agent) {
    const std::string kept = STTA_FldStrNz(stored);
    return kept == agent || (kept.find(' ') == std::string::npos && STTA_AgentReadFromPluses(kept, agent));
}

bool sameWhole(const dao::Value& stored, std::int64_t n) { return (stored.isNull() ? 0 : stored.asInteger()) == n; }

// The columns the find reads, in this order; the kept values only where the site keeps
// them, as its table has them only then. The stamp is asked as a range of one: an
// equality would let SQLite put the stamp into the ten minutes and miss the index. The
// address is compared by IS: a line without one is stored with a Null address. The
// kept referrer and whether the row has a term are read only where the hash does not
// already tell the row apart: each column read costs every row found.
enum FindColumn { kId, kDupes, kBytes, kPage, kHash, kReferrer, kWithTerm, kFindLean };
const std::string& findSql(bool keep) {
    static const std::string lean =
        "SELECT LogLnID, CntDupes, Bytes, PageID, ReferrerHash, "
        "CASE WHEN ReferrerHash IS NULL OR ReferrerHash = ?5 THEN Referrer END, "
        "CASE WHEN ReferrerHash IS NULL OR ReferrerHash = ?5 THEN SearchTerm IS NOT NULL END";
    static const std::string where =
        " FROM logline WHERE Timestamp / 1000 = ?1 AND IP IS ?2 AND Timestamp BETWEEN ?3 AND ?4";
    static const std::string sql[2] = {lean + where, lean + ", Filename, numIP, Query, Browser, Browser2, UserNo, "
                                                          "VirtualHost, ProcTimeMicroSecs, HTTPStatus, CodeWordsHTTP" +
                                                          where};
    return sql[keep];
}

bool sameValues(const dao::Statement& s, const LogLineValues& v) {
    int c = kFindLean;
    auto text = [&](const std::string& value) { return sameText(s.column(c++), value); };
    auto whole = [&](std::int64_t value) { return sameWhole(s.column(c++), value); };
    auto agent = [&](const std::string& value) { return sameAgent(s.column(c++), value); };
    return text(v.Filename) && whole(v.numIP) && text(v.Query) && agent(v.Browser) && agent(v.Browser2) &&
           text(v.UserNo) && text(v.VirtualHost) && whole(v.ProcTimeMicroSecs) && text(v.HTTPStatus) &&
           text(v.CodeWordsHTTP);
}

}  // namespace

long STTA_StoredLineFind(dao::Database& db, const LogLineRow& row, std::string_view referrer,
                         const std::function<bool(long, std::int64_t)>& accept) {
    const bool keep = row.Kept != nullptr;
    // One statement kept prepared for every line of a read: a re-added file asks once a line.
    dao::Statement& s = db.prepared(findSql(keep), false);
    dao::ResetOnExit reset(s);
    s.bindInt(1, STTA_StampSpan(row.Timestamp));
    if (!row.IP.empty()) s.bindTextKept(2, row.IP);  // row outlives the steps; an empty text stays Null
    s.bindInt(3, row.Timestamp);
    s.bindInt(4, row.Timestamp);
    s.bindInt(5, STTA_ReferrerHashStored(row.ReferrerHash));
    while (s.step()) {
        if (!sameWhole(s.column(kBytes), row.Bytes) || !sameWhole(s.column(kPage), row.PageID)) continue;
        const LineIdentity stored(s.columnIsNull(kHash) ? std::nullopt : std::optional(s.columnInt(kHash)),
                                  s.columnIsNull(kReferrer) ? std::nullopt : std::optional(s.columnText(kReferrer)),
                                  keep, !s.columnIsNull(kWithTerm) && s.columnInt(kWithTerm) != 0);
        if (!stored.sameReferrer(referrer, row.ReferrerHash)) continue;
        if (keep && !sameValues(s, *row.Kept)) continue;
        const long id = static_cast<long>(s.columnInt(kId));
        const double repeats = STTA_FldNumNz(s.column(kDupes));
        if (!accept || accept(id, 1 + (repeats > 0 ? static_cast<std::int64_t>(repeats) : 0))) return id;
    }
    return -1;
}
