/*
 * Checks the compiled pattern class against a table of pattern and text pairs, once with binary
 * comparison and once with ASCII letters folded, and checks that the byte prefilter mayMatch never
 * turns away a text that matches. A second table shows mayMatch rejecting texts that lack a byte
 * some position of the pattern requires by itself. Malformed bracket patterns are expected to
 * raise runtime error 93 naming the pattern, and one compiled pattern is matched against several
 * texts in turn.
 */
#include <gtest/gtest.h>

#include "core/like_pattern.h"
#include "platform/sys/rt_error.h"

using core::LikeCase;
using core::LikePattern;

TEST(LikePattern, MatchesLikeVb) {
    // Each row gives the expected result under both comparison modes, so every pattern is compiled
    // twice per row.
    struct Case {
        const char* pattern;
        const char* text;
        bool binary;       // result with the binary compare
        bool ignoreAscii;  // result with ASCII letters folded
    };
    const Case cases[] = {
        {"", "", true, true},
        {"", "a", false, false},
        {"abc", "abc", true, true},
        {"abc", "ABC", false, true},
        {"abc", "abcd", false, false},
        {"a?c", "axc", true, true},
        {"a?c", "ac", false, false},
        {"a#c", "a7c", true, true},
        {"a#c", "axc", false, false},
        {"*", "", true, true},
        {"**", "x", true, true},
        {"a*", "a", true, true},
        {"*a", "ba", true, true},
        {"*a", "ab", false, false},
        {"a*b*c", "aXbYbZc", true, true},
        {"a*b*c", "aXcYb", false, false},
        // the middle segment must leave room for the last one
        {"*ab*ab", "ab", false, false},
        {"*ab*ab", "abab", true, true},
        {"*.google.*/*", "https://www.google.co.uk/search?q=x", true, true},
        {"*.google.*/*", "https://www.google.com", false, false},
        {"[a-c]x", "bx", true, true},
        {"[a-c]x", "Bx", false, true},
        {"[!a-c]x", "dx", true, true},
        {"[!a-c]x", "Bx", true, false},
        {"[a-z,A-Z]:*", ",:x", true, true},
        {"[-a]", "-", true, true},
        {"[a-]", "-", true, true},
        {"[*?#]", "?", true, true},
        {"[*?#]", "x", false, false},
        {"a[]b", "ab", true, true},
        {"[!]", "z", true, true},
        {"]", "]", true, true},
        {"#*[0-9]", "12", true, true},
        // bytes above 127 are themselves, never folded
        {"\xe4*", "\xe4x", true, true},
        {"\xc4", "\xe4", false, false},
        // many stars over a text that almost matches: no exponential search
        {"*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false},
    };
    for (const Case& c : cases) {
        // The rows carry no names, so the pattern and text label any failure.
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(LikePattern(c.pattern).matches(c.text), c.binary);
        EXPECT_EQ(LikePattern(c.pattern, LikeCase::IgnoreAscii).matches(c.text), c.ignoreAscii);
        // The byte test turns no matching text away.
        EXPECT_TRUE(!c.binary || LikePattern(c.pattern).mayMatch(core::bytesOf(c.text)));
        // Written as an implication, so mayMatch is only required to accept texts that match under
        // the same mode; for rows expected false it may answer either way.
        EXPECT_TRUE(!c.ignoreAscii || LikePattern(c.pattern, LikeCase::IgnoreAscii).mayMatch(core::bytesOf(c.text)));
    }
}

// A text without a byte that a position of the pattern takes alone cannot match.
TEST(LikePattern, ByteTestTurnsAwayTextsLackingABytePatternNeeds) {
    // Only positions that admit exactly one byte count: [bc], # and ? require nothing, so "ad"
    // passes, while [b] requires b and "ac" is turned away.
    const struct { const char* pattern; const char* text; bool may; } cases[] = {
        {"*.google.*/*", "http://www.example.com/buy.html", false},  // no g
        {"*.google.*/*", "https://www.google.co.uk/search?q=x", true},
        {"*.google.*/*", "/ogle.go", true},  // every byte, though no match
        {"a[bc]d", "ad", true},             // either of two: neither needed
        {"a#?[!x]", "a", true},
        {"a[b]", "ac", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LikePattern(c.pattern).mayMatch(core::bytesOf(c.text)), c.may) << c.pattern << " ~ " << c.text;
}

TEST(LikePattern, InvalidPatternsRaiseError93) {
    // The cases are a class never closed, a class cut off at the end of the pattern, and a range
    // whose bounds are reversed.
    for (const char* pattern : {"[abc", "a[", "[z-a]"}) {
        SCOPED_TRACE(pattern);
        try {
            LikePattern p(pattern);
            FAIL() << "no error";
        } catch (const sys::RtError& e) {
            EXPECT_EQ(e.number(), 93);
            // The description is expected to quote the offending pattern.
            EXPECT_NE(e.description().find(pattern), std::string::npos);
        }
    }
}

TEST(LikePattern, CompiledPatternIsReusable) {
    LikePattern p("*.bing.*/*");
    EXPECT_TRUE(p.matches("https://www.bing.com/search?q=a"));
    EXPECT_FALSE(p.matches("https://www.example.com/"));
    EXPECT_TRUE(p.matches("http://cn.bing.com/"));
    // likeMatch compiles and matches in one call; with ASCII folding the lowercase suffix matches
    // the uppercase one.
    EXPECT_TRUE(core::likeMatch("file.LOG", "*.log", LikeCase::IgnoreAscii));
    // A default-constructed pattern is expected to behave like the empty pattern and match only
    // the empty text.
    EXPECT_TRUE(LikePattern().matches(""));
}
