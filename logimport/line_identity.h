#pragma once
// What makes a stored row the line a log line is, in one place: the duplicate look-up of
// a line read again, the upgrade of rows stored before lines kept a hash of their
// referrer, and the form of that hash. Nothing here reads the search-engine list: a row
// is known by what its log line said, never by what a list made of it, which an edit of
// the list changes.
//
// A line is its stamp, address, page, bytes, referrer and, where the site keeps them,
// its other values. Of the referrer a row keeps 32 bits of a hash (STTA_ReferrerHashStored)
// and what its Referrer column keeps: the whole referrer; the referrer cut to the column
// with ".."; or, for a line with a term whose whole referrer did not fit, the address
// with only the parameter that carried its term. A site that keeps values keeps every
// line's referrer so; a lean one only those of lines with a term, and rows of the
// versions before that column keep none. Where a row keeps its referrer, a line whose
// hash it shares is it only if the kept referrer can have been made from the line's;
// where it keeps none (a lean row without a term) the hash alone tells.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dao/database.h"

struct LogLineRow;

// The 64 bits that stand for a referrer as a log line gives it, the same on every
// machine. Rows keep them in their stored form.
std::int64_t STTA_ReferrerHash(std::string_view referrer);
// What the ReferrerHash column keeps of a hash: 32 bits, four bytes a row instead of
// eight, turned so that a line without a referrer ("-") keeps 0, which takes no byte.
std::int64_t STTA_ReferrerHashStored(std::int64_t hash);

class LineIdentity {
public:
    // A stored row: its stored hash (none: Null), what its Referrer column keeps (none:
    // Null), whether the site keeps every line's referrer ("" as Null), and whether
    // the row has a search term. On a site keeping values only a line with a term may
    // keep a part of its referrer: every version kept the others whole or cut.
    LineIdentity(std::optional<std::int64_t> storedHash, std::optional<std::string_view> kept, bool keepsValues,
                 bool withTerm)
        : storedHash_(storedHash), kept_(kept), keepsValues_(keepsValues), withTerm_(withTerm) {}

    // Whether a line read now whose whole referrer is `whole` (its hash `wholeHash`) may
    // be the row.
    bool sameReferrer(std::string_view whole, std::int64_t wholeHash) const;
    // The stored hash a row without one gets: that of its kept referrer where that is the
    // whole referrer; none where it may be cut or a part, or the row keeps none.
    std::optional<std::int64_t> storedHashOfKept() const;

    // Whether a kept referrer was cut to its column: it ends in ".." (an earlier version
    // cut at 255 bytes, this one at 253 at a whole letter, which may leave 240).
    static bool keptCut(std::string_view kept);
    // A term that did not come from a whole referrer (an old visit's, or one read from a
    // cut referrer) without the ".." an earlier version's cut left on it, so that what
    // this version makes of the term (its own cut) applies to the letters alone.
    static std::string_view termUnmarked(std::string_view term);
    // The term a line of an earlier version's visit takes from it: its term as read
    // (`raw`, none when it equals the standardised one), unless that was cut where the
    // standardised term was not; unmarked either way.
    static std::string termOfOldVisit(std::optional<std::string_view> raw, std::string_view standardised);

private:
    // Whether the kept referrer may be a part: the parameter of a term alone.
    bool keptMayBePart() const { return !keepsValues_ || withTerm_; }
    // Whether the kept referrer can have been made from `whole`: it is the same; or cut,
    // the start of it; or, where it may be a part, its address with one of its parameters.
    bool keptFrom(std::string_view whole) const;

    std::optional<std::int64_t> storedHash_;
    std::optional<std::string_view> kept_;
    bool keepsValues_;
    bool withTerm_;
};

// The LogLnID of the first stored row that is the line `row` (as the log line gives it,
// its page known) with the whole referrer `referrer` and that `accept` takes, given its
// number and the lines it stands for (itself and the repeats counted on it; without
// `accept`, the first); -1 when none.
long STTA_StoredLineFind(dao::Database& db, const LogLineRow& row, std::string_view referrer,
                         const std::function<bool(long, std::int64_t)>& accept);
