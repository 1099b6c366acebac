// A stored row is the line a log line is by what its log line said: the hash of its
// referrer, and what its Referrer column kept of it. Nothing of that depends on the
// engine list.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "logimport/line_identity.h"
#include "tests/logimport/referrers_of_one_hash.h"

namespace {

// A text of `n` bytes for a parameter's value.
std::string filler(size_t n) { return std::string(n, 'x'); }

// Gives LineIdentity and termOfOldVisit an optional view of a case's text. The view points into
// `text`, so it is only used while the case's strings live, within one loop step.
std::optional<std::string_view> viewOf(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Each case pairs what a row's Referrer column kept with a log line's whole referrer, and states
// whether sameReferrer counts them as one referrer.
TEST(LineIdentity, AKeptReferrerMatchesOnlyTheWholeReferrersItCanHaveBeenMadeFrom) {
    const std::string base = "https://www.google.com/search?";
    // The whole referrer is 30 bytes of base, then 21 bytes of "q=red+shoes&hl=en&ei=", then 260
    // filler bytes, 311 bytes in all.
    const std::string longWhole = base + "q=red+shoes&hl=en&ei=" + filler(260);
    // Keeps the first 251 bytes and adds "..", 253 bytes in all. Since q and hl end at byte 51,
    // the cut falls inside the ei filler, so every parameter before it survives whole.
    const std::string cut = longWhole.substr(0, 251) + "..";
    const std::string forum = "http://forum.example.org/t?id=5";
    // Only the choice between these two matters: it becomes LineIdentity's third argument, true
    // for KeepsValues.
    enum Site { KeepsValues, Lean };
    // withTerm says whether the row's line had a search term. The cases show that it matters when
    // one kept parameter might be only part of a longer referrer.
    const struct {
        const char* name;
        std::string kept, whole;
        Site site;
        bool withTerm;
        bool same;
    } cases[] = {
        {"the same", base + "q=a", base + "q=a", KeepsValues, true, true},
        {"the parameter of its term", base + "q=red+shoes", longWhole, KeepsValues, true, true},
        {"the parameter of its term, on a lean site", base + "q=red+shoes", longWhole, Lean, true, true},
        {"the parameter of its term, from another host", base + "q=red+shoes",
         "https://www.google.de/search?q=red+shoes&hl=en&ei=" + filler(260), KeepsValues, true, false},
        {"the parameter of its term, another scheme", base + "q=red+shoes", "http" + longWhole.substr(5), KeepsValues,
         true, false},
        {"the parameter of its term, another path", base + "q=red+shoes",
         "https://www.google.com/find?q=red+shoes&hl=en&ei=" + filler(260), KeepsValues, true, false},
        {"the parameter of its term with another value", base + "q=red+boots", longWhole, KeepsValues, true, false},
        {"a parameter whose value only begins the whole one's", base + "q=red", longWhole, KeepsValues, true, false},
        {"a one-parameter referrer of another host", base + "q=red+shoes", "https://www.google.de/search?q=red+shoes",
         KeepsValues, true, false},
        {"several parameters, reordered", base + "q=a&hl=en", base + "hl=en&q=a", KeepsValues, true, false},
        {"several parameters, one added", base + "q=a&hl=en", base + "q=a&hl=en&ei=1", KeepsValues, true, false},
        {"one parameter kept whole, on a site keeping values, a line without a term", forum, forum + "&p=2",
         KeepsValues, false, false},
        {"one parameter kept whole, the same", forum, forum, KeepsValues, false, true},
        {"cut to the column", cut, longWhole, KeepsValues, true, true},
        {"cut, the whole from another host", cut, "https://www.google.fr/search?q=red+shoes&hl=en&ei=" + filler(260),
         KeepsValues, true, false},
        {"cut, a parameter before the cut with another value", cut, base + "q=red+shoes&hl=de&ei=" + filler(260),
         KeepsValues, true, false},
        {"cut, its parameters reordered", cut, base + "hl=en&q=red+shoes&ei=" + filler(260), KeepsValues, true, false},
        {"cut, a parameter added before the cut one", cut, base + "q=red+shoes&hl=en&p=2&ei=" + filler(260),
         KeepsValues, true, false},
        {"cut, the cut value moved elsewhere", cut, base + "ei=" + filler(260) + "&q=red+shoes&hl=en", KeepsValues,
         true, false},
        {"cut, on a lean site", cut, longWhole, Lean, true, true},
        {"cut in its address", "https://www." + filler(245) + "..", "https://www." + filler(300) + "/?q=a",
         KeepsValues, false, true},
        {"cut in its address, another address", "https://www." + filler(245) + "..", "https://www.y.com/?q=a",
         KeepsValues, false, false},
        {"an address without a query", "https://example.com/a.html", "https://example.com/a.html?b=1", KeepsValues,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No stored hash is given, so the kept text alone decides. The whole's hash is computed
        // the way a newly read line's would be.
        const LineIdentity row(std::nullopt, c.kept, c.site == KeepsValues, c.withTerm);
        EXPECT_EQ(row.sameReferrer(c.whole, STTA_ReferrerHash(c.whole)), c.same);
    }
}

// storedHashOfKept must give a hash only where the kept text cannot be a shortened referrer. When
// it does, that hash must equal the stored form of the hash of `hashedAs`. A nullopt in `hashedAs`
// means no hash is expected.
TEST(LineIdentity, AKeptReferrerGetsAHashOnlyWhereItIsSurelyWhole) {
    const struct {
        const char* name;
        std::optional<std::string> kept;
        bool keepsValues, withTerm;
        // An empty `hashedAs` stands for a row on a site keeping values that kept no referrer: it
        // hashes as a line without one.
        std::optional<std::string> hashedAs;
    } cases[] = {
        {"several parameters", "https://x.com/s?q=a&b=c", false, true, "https://x.com/s?q=a&b=c"},
        {"no query", "https://example.com/a.html", true, false, "https://example.com/a.html"},
        {"one parameter, a line with a term: maybe the part of a longer one", "https://x.com/s?q=a", true, true,
         std::nullopt},
        {"one parameter, on a lean site", "https://x.com/s?q=a", false, true, std::nullopt},
        {"one parameter, a line without a term on a site keeping values: whole", "http://forum.example.org/t?id=5",
         true, false, "http://forum.example.org/t?id=5"},
        {"cut to the column", "https://x.com/s?q=" + filler(240) + "..", true, false, std::nullopt},
        {"short, ending in two dots", "https://x.com/s?a=b&q=c..", true, false, "https://x.com/s?a=b&q=c.."},
        {"none, on a site keeping every referrer", std::nullopt, true, false, ""},
        {"none, on a lean site", std::nullopt, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::int64_t> hash =
            LineIdentity(std::nullopt, viewOf(c.kept), c.keepsValues, c.withTerm).storedHashOfKept();
        // This stops the case when only one side has a value, so the dereference below runs only
        // when both are present.
        ASSERT_EQ(hash.has_value(), c.hashedAs.has_value());
        if (hash) {
            EXPECT_EQ(*hash, STTA_ReferrerHashStored(STTA_ReferrerHash(*c.hashedAs)));
        }
    }
}

// The stored hash is 32 bits: two referrers share one in some four billion. A row that
// keeps its referrer is then told apart by it; a lean row without a term keeps none, and
// the hash alone tells.
TEST(LineIdentity, ReferrersOfOneStoredHashAreTwoLinesWhereTheRowKeepsItsReferrer) {
    // Each call gives two referrers sharing the prefix and the stored hash. The cases need exactly
    // that collision to show that the kept text, not the hash, separates them.
    const auto [item, other] = testsupport::referrersOfOneStoredHash("https://shop.example.com/item.php?id=");
    const auto [search, otherSearch] = testsupport::referrersOfOneStoredHash("https://www.google.com/search?q=");
    const std::int64_t stored = STTA_ReferrerHashStored(STTA_ReferrerHash(item));
    const std::int64_t storedSearch = STTA_ReferrerHashStored(STTA_ReferrerHash(search));
    // This is the stored hash of a line with no referrer, which the row that kept none is matched
    // on.
    const std::int64_t storedEmpty = STTA_ReferrerHashStored(STTA_ReferrerHash(""));
    // Here each row is built with a stored hash as its first argument. The cases show that for
    // lean rows without a term the hash alone decides, and that a row without a hash or text
    // accepts any referrer only on a lean site.
    const struct {
        const char* name;
        LineIdentity row;
        std::string whole;
        bool same;
    } cases[] = {
        {"keeping values: itself", LineIdentity(stored, item, true, false), item, true},
        {"keeping values: the other referrer of its hash", LineIdentity(stored, item, true, false), other, false},
        {"keeping values, no referrer kept: a line without one", LineIdentity(storedEmpty, std::nullopt, true, false),
         "", true},
        {"keeping values, stored before the hash, no referrer kept: a line with one",
         LineIdentity(std::nullopt, std::nullopt, true, false), item, false},
        {"lean, stored before the hash, keeping none: any referrer",
         LineIdentity(std::nullopt, std::nullopt, false, false), other, true},
        {"lean, with a term: the other referrer of its hash", LineIdentity(storedSearch, search, false, true),
         otherSearch, false},
        {"lean, with a term: itself", LineIdentity(storedSearch, search, false, true), search, true},
        {"lean, without a term: the hash alone tells", LineIdentity(stored, std::nullopt, false, false), other, true},
        {"another hash", LineIdentity(stored, std::nullopt, false, false), item + "0", false},
    };
    // Same check as in the first test: the line's whole referrer and its freshly computed hash are
    // held against the row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row.sameReferrer(c.whole, STTA_ReferrerHash(c.whole)), c.same);
    }
}

// termOfOldVisit prefers the term as read. The cases show that a raw term ending in the two-dot
// cut mark gives way to a standardised one that is whole. When both are cut, the raw term is used
// without its "..". A standardised-only term also loses a trailing "..".
TEST(LineIdentity, AnOldVisitsTermLosesTheMarkOfItsCut) {
    // That is 250 bytes: 248 filler bytes followed by the two-dot mark, so stripping the mark
    // leaves filler(248).
    const std::string cut250 = filler(248) + "..";
    const struct {
        const char* name;
        std::optional<std::string> raw;
        std::string standardised, term;
    } cases[] = {
        {"standardised only", std::nullopt, "red shoes", "red shoes"},
        {"as read", "red+shoes", "red shoes", "red+shoes"},
        {"as read cut, standardised whole", cut250, "red shoes", "red shoes"},
        {"both cut", cut250, filler(246) + " a..", filler(248)},
        {"a term read from a cut referrer", std::nullopt, "how to fix it by ha..", "how to fix it by ha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For "both cut", the raw 248 x's plus ".." beat the standardised 246 x's plus " a..", and
        // the result is filler(248).
        EXPECT_EQ(LineIdentity::termOfOldVisit(viewOf(c.raw), c.standardised), c.term);
    }
}

}  // namespace
