#pragma once
// What tells a stored line's referrer from another, for the duplicate look-up of a line
// read again and for the upgrade of a site whose rows were stored before lines kept the
// hash of their whole referrer. Nothing here reads the search-engine list: a row is
// known by what its log line said, never by what a list made of it, which an edit of
// the list changes.
//
// A row stored now has the hash of its whole referrer. A row stored before has what its
// Referrer column kept: the whole referrer; the referrer cut to the column with ".."; or,
// where the whole did not fit, the address with only the parameter that carried its term.
// A kept referrer with one parameter may be whole or such a part, so only one with none
// or several, not cut, stands for the whole and gets its hash.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class LineIdentity {
public:
    // A row stored without the hash of its whole referrer: what its Referrer column
    // keeps (none: Null). `keepsValues`: the site keeps every line's
    // referrer ("" as Null); else only those of lines with a term, and rows of the
    // versions before that column keep none.
    LineIdentity(std::optional<std::string_view> kept, bool keepsValues) : kept_(kept), keepsValues_(keepsValues) {}

    // Whether a line read now whose whole referrer is `whole` may be the row. A lean row that keeps no referrer tells nothing by it: any referrer is its.
    bool sameReferrer(std::string_view whole) const;
    // The hash a row stored without one gets: its kept referrer's where that is the whole
    // referrer; none where it may be cut or a part, or the row keeps none.
    std::optional<std::int64_t> hashOfKept() const;

    // Whether a kept referrer was cut to its column: it ends in ".." (an earlier version
    // cut at 255 bytes, this one at 253 at a whole letter, which may leave 240).
    static bool keptCut(std::string_view kept);
    // Whether `kept` can have been made from the whole referrer `whole`: it is the same,
    // or has the same scheme, host and path and every parameter it keeps is in `whole`
    // with the same value, the last possibly cut.
    static bool keptFrom(std::string_view kept, std::string_view whole);
    // A term that did not come from a whole referrer (an old visit's, or one read from a
    // cut referrer) without the ".." an earlier version's cut left on it, so that what
    // this version makes of the term (its own cut) applies to the letters alone.
    static std::string_view termUnmarked(std::string_view term);
    // The term a line of an earlier version's visit takes from it: its term as read
    // (`raw`, none when it equals the standardised one), unless that was cut where the
    // standardised term was not; unmarked either way.
    static std::string termOfOldVisit(std::optional<std::string_view> raw, std::string_view standardised);

private:
    std::optional<std::string_view> kept_;
    bool keepsValues_;
};
