// A row stored before lines kept the hash of their referrer is known by what its
// Referrer column kept, and nothing of that depends on the engine list.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "logimport/line_identity.h"
#include "logimport/logline_store.h"

namespace {

// A text of `n` bytes for a parameter's value.
std::string filler(size_t n) { return std::string(n, 'x'); }

TEST(LineIdentity, AKeptReferrerMatchesTheWholeReferrersItCanHaveBeenMadeFrom) {
    const std::string base = "https://www.google.com/search?";
    const std::string longWhole = base + "q=red+shoes&hl=en&ei=" + filler(260);
    const std::string cut = (base + "q=red+shoes&hl=en&ei=" + filler(260)).substr(0, 251) + "..";
    const struct {
        const char* name;
        std::string kept, whole;
        bool same;
    } cases[] = {
        {"the same", base + "q=a", base + "q=a", true},
        {"the parameter of its term", base + "q=red+shoes", longWhole, true},
        {"the parameter of its term, from another host", base + "q=red+shoes",
         "https://www.google.de/search?q=red+shoes&hl=en&ei=" + filler(260), false},
        {"the parameter of its term, another scheme", base + "q=red+shoes", "http" + longWhole.substr(5), false},
        {"the parameter of its term, another path", base + "q=red+shoes",
         "https://www.google.com/find?q=red+shoes&hl=en&ei=" + filler(260), false},
        {"the parameter of its term with another value", base + "q=red+boots", longWhole, false},
        {"a parameter whose value only begins the whole one's", base + "q=red", longWhole, false},
        {"a one-parameter referrer of another host", base + "q=red+shoes", "https://www.google.de/search?q=red+shoes",
         false},
        {"cut to the column", cut, longWhole, true},
        {"cut, the whole from another host", cut, "https://www.google.fr/search?q=red+shoes&hl=en&ei=" + filler(260),
         false},
        {"cut, a parameter before the cut with another value", cut,
         base + "q=red+shoes&hl=de&ei=" + filler(260), false},
        {"cut in its address", "https://www." + filler(245) + "..", "https://www." + filler(300) + "/?q=a", true},
        {"cut in its address, another address", "https://www." + filler(245) + "..", "https://www.y.com/?q=a", false},
        {"an address without a query", "https://example.com/a.html", "https://example.com/a.html?b=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineIdentity::keptFrom(c.kept, c.whole), c.same);
        const LineIdentity row(c.kept, true);
        EXPECT_EQ(row.sameReferrer(c.whole), c.same);
    }
}

TEST(LineIdentity, OnlyAKeptReferrerThatIsSurelyWholeGetsAHash) {
    const struct {
        const char* name;
        std::optional<std::string> kept;
        bool keepsValues;
        std::optional<std::string> hashedAs;
    } cases[] = {
        {"several parameters", "https://x.com/s?q=a&b=c", false, "https://x.com/s?q=a&b=c"},
        {"no query", "https://example.com/a.html", true, "https://example.com/a.html"},
        {"one parameter: maybe the part of a longer one", "https://x.com/s?q=a", false, std::nullopt},
        {"cut to the column", "https://x.com/s?q=" + filler(240) + "..", true, std::nullopt},
        {"short, ending in two dots", "https://x.com/s?a=b&q=c..", true, "https://x.com/s?a=b&q=c.."},
        {"none, on a site keeping every referrer", std::nullopt, true, ""},
        {"none, on a lean site", std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LineIdentity row(c.kept ? std::optional<std::string_view>(*c.kept) : std::nullopt,
                               c.keepsValues);
        const std::optional<std::int64_t> hash = row.hashOfKept();
        ASSERT_EQ(hash.has_value(), c.hashedAs.has_value());
        if (hash) {
            EXPECT_EQ(*hash, STTA_ReferrerHash(*c.hashedAs));
        }
    }
    // A lean row that keeps no referrer is any line's; a row keeping every referrer and
    // none kept is a line without one.
    EXPECT_TRUE(LineIdentity(std::nullopt, false).sameReferrer("https://a.com/"));
    EXPECT_FALSE(LineIdentity(std::nullopt, true).sameReferrer("https://a.com/"));
    EXPECT_TRUE(LineIdentity(std::nullopt, true).sameReferrer(""));
}

TEST(LineIdentity, AnOldVisitsTermLosesTheMarkOfItsCut) {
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
        EXPECT_EQ(LineIdentity::termOfOldVisit(c.raw ? std::optional<std::string_view>(*c.raw) : std::nullopt,
                                               c.standardised),
                  c.term);
    }
}

}  // namespace
