#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <utf8proc.h>

#include "core/letters.h"
#include "platform/sys/ascii.h"

namespace {

TEST(Letters, LowerCaseIsOneLetterForOne) {
    struct Case {
        const char* name;
        std::string text, lower;
    } cases[] = {
        {"ASCII", "Red SHOES 42", "red shoes 42"},
        {"Latin", "ÉCOLE Über", "école über"},
        {"Cyrillic", "МОСКВА Київ", "москва київ"},
        {"Turkish dotted capital", "İSTANBUL", "istanbul"},
        {"no case", "東京 天気", "東京 天気"},
        {"bytes not UTF-8 kept", "CAF\xE9 \xC3", "caf\xE9 \xC3"},
        // The capital sigma that ends a word (a cased letter before it, none after it)
        // is the final sigma; elsewhere it is sigma.
        {"final sigma", "ΚΑΙΡΌΣ", "καιρός"},
        {"final sigma before a blank", "ΟΔΌΣ ΑΎΡΙΟ", "οδός αύριο"},
        {"final sigma before a point", "ΟΔΌΣ.", "οδός."},
        {"final sigma before a digit", "ΟΔΌΣ1", "οδός1"},
        {"sigma inside a word", "ΣΟΦΊΑ ΣΣ", "σοφία σς"},
        {"sigma through a point inside a word", "ΟΔΌΣ.ΚΑ", "οδόσ.κα"},
        {"sigma alone", "Σ", "σ"},
        {"sigma after a blank", "Α Σ", "α σ"},
        {"sigma after an accent mark", "Α\xCC\x81Σ", "α\xCC\x81ς"},
        // Cased is more than the letters with case: symbols, numbers and modifiers that
        // have a case of their own too.
        {"final sigma after a circled capital", "ⒶΣ", "ⓐς"},
        {"final sigma after a Roman numeral", "ⅠΣ", "ⅰς"},
        {"final sigma after an ordinal indicator", "ªΣ", "ªς"},
        {"sigma before a circled capital", "ΑΣⒶ", "ασⓐ"},
        // A modifier letter with a case of its own is case-ignorable too: looked through.
        {"final sigma before a modifier letter", "ΑΣʰ", "αςʰ"},
        {"sigma after a modifier letter only", "ʰΣ", "ʰσ"},
        // The Armenian abbreviation mark stands inside words: case looks through it.
        {"final sigma after an abbreviation mark", "Α\u055FΣ", "α\u055Fς"},
        {"sigma before an abbreviation mark and a letter", "ΑΣ\u055FΑ", "ασ\u055Fα"},
        {"small sigmas kept", "οδόσ σ", "οδόσ σ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::lowerCase(c.text), c.lower);
        std::string reused = "left over";
        core::lowerCaseInto(reused, c.text);
        EXPECT_EQ(reused, c.lower);
    }
}

// ASCII read one character at a time takes a word's case as Unicode does: a cased
// letter (Lu, Ll) goes on with the word, and so does a case-ignorable character (a mark,
// format character, modifier letter or symbol by its category, or Word_Break MidLetter,
// MidNumLet or Single_Quote: ":", "." and "'"); any other ends it. A capital sigma
// between a letter and one that goes on ends no word, one after them does.
TEST(Letters, WordsOfAsciiCharactersAroundACapitalSigma) {
    const std::string midWord = ":.'";
    for (int code = 1; code < 0x80; ++code) {
        const char c = static_cast<char>(code);
        SCOPED_TRACE(code);
        const utf8proc_category_t category = utf8proc_category(code);
        const bool cased = category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LL;
        const bool ignorable = category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME ||
                               category == UTF8PROC_CATEGORY_CF || category == UTF8PROC_CATEGORY_LM ||
                               category == UTF8PROC_CATEGORY_SK || midWord.find(c) != std::string::npos;
        const bool wordGoesOn = cased || ignorable;
        const std::string lower(1, static_cast<char>(utf8proc_tolower(code)));
        EXPECT_EQ(core::lowerCase(std::string("ΑΣ") + c + "Α"), "α" + std::string(wordGoesOn ? "σ" : "ς") + lower + "α");
        EXPECT_EQ(core::lowerCase(std::string("Α") + c + "Σ"), "α" + lower + (wordGoesOn ? "ς" : "σ"));
    }
}

// Read eight bytes at a time: every place in a text of any length is seen, and only an
// upper-case ASCII letter or a byte above ASCII counts.
TEST(Letters, MayChangeWithCaseSeesEveryByte) {
    const struct {
        char c;
        bool changes;
    } bytes[] = {{'A', true}, {'Z', true}, {'\xC3', true}, {'\x80', true}, {'\xFF', true},
                 {'@', false}, {'[', false}, {'a', false}, {'z', false}, {'\x7F', false}, {'0', false}};
    for (std::size_t length = 1; length <= 20; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (const auto& b : bytes) {
                std::string text(length, 'x');
                text[at] = b.c;
                SCOPED_TRACE(text);
                EXPECT_EQ(core::mayChangeWithCase(text), b.changes);
            }
    EXPECT_FALSE(core::mayChangeWithCase(""));
}

// ASCII is lowered eight bytes at a time: every byte, at every place of the eight.
TEST(Letters, EveryAsciiByteLowered) {
    for (std::size_t shift = 0; shift < 8; ++shift) {
        std::string ascii(shift, 'Q'), lower(shift, 'q');
        for (int code = 1; code < 0x80; ++code) {
            ascii += static_cast<char>(code);
            lower += sys::asciiLower(static_cast<char>(code));
        }
        SCOPED_TRACE(shift);
        EXPECT_EQ(core::lowerCase(ascii), lower);
        EXPECT_EQ(core::caselessKey(ascii), lower);
    }
}

TEST(Letters, ComparisonIgnoringCaseGoesLetterByLetter) {
    struct Case {
        const char* name;
        std::string a, b;
        bool equal;
    } cases[] = {
        {"ASCII", "Red Shoes", "RED shoes", true},
        {"ASCII differs", "red", "reds", false},
        {"Cyrillic", "Москва", "МОСКВА", true},
        {"Latin", "ÉCOLE", "école", true},
        {"final sigma", "ΟΔΌΣ", "οδός", true},
        {"final sigma counts as sigma", "οδόσ", "ΟΔΌΣ", true},
        {"accent differs", "ecole", "école", false},
        {"letters of other lengths", "İSTANBUL", "istanbul", true},
        {"Kelvin sign", "\xE2\x84\xAA" "m", "km", true},
        {"bytes not UTF-8 compared as bytes", "CAF\xE9", "caf\xE9", true},
        {"a byte not UTF-8 is no letter", "caf\xC3", "caf\xC3\xA9", false},
        {"empty", "", "", true},
        {"empty and not", "", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::equalIgnoringCase(c.a, c.b), c.equal);
        EXPECT_EQ(core::equalIgnoringCase(c.b, c.a), c.equal);
        // The key of a hash map beside the comparison agrees with it.
        EXPECT_EQ(core::caselessKey(c.a) == core::caselessKey(c.b), c.equal);
        std::string reused = "left over";
        core::caselessKeyInto(reused, c.a);
        EXPECT_EQ(reused, core::caselessKey(c.a));
    }
}

TEST(Letters, FindIgnoringCaseGivesTheMatchInTheTextSearched) {
    constexpr std::size_t no = core::kNoMatch;
    struct Case {
        const char* name;
        std::string text, find;
        std::size_t from, at, length;
    } cases[] = {
        {"ASCII", "Big RED shoes", "red", 0, 4, 3},
        {"Cyrillic in capitals", "в москве", "МОС", 0, 3, 6},
        {"Latin in capitals", "une école", "ÉCOLE", 0, 4, 6},
        {"from a later letter", "abcABC", "abc", 1, 3, 3},
        {"not from past it", "abcABC", "abc", 4, no, 0},
        {"a sigma where a word ends on one side only", "ΟΔΌΣΜΑ", "οδός", 0, 0, 8},
        {"a letter shorter in the find", "xİSTANBUL", "ist", 0, 1, 4},
        {"a letter longer in the find", "in istanbul", "İST", 0, 3, 3},
        {"never in the middle of a letter", "é", "\xA9", 0, no, 0},
        {"absent", "москва", "киев", 0, no, 0},
        {"empty find", "abc", "", 0, no, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::TextMatch m = core::findIgnoringCase(c.text, c.find, c.from);
        EXPECT_EQ(m.at, c.at);
        if (m.found()) {
            EXPECT_EQ(m.length, c.length);
            EXPECT_TRUE(core::equalIgnoringCase(c.text.substr(m.at, m.length), c.find));
        }
    }
}

TEST(Letters, LastMatchAndSuffixIgnoringCase) {
    constexpr std::size_t no = core::kNoMatch;
    struct Case {
        const char* name;
        std::string text, find;
        std::size_t last, suffix;
    } cases[] = {
        {"ASCII", "a.TXT.txt", ".txt", 5, 5},
        {"Greek", "ΟΔΌΣ οδός", "ΟΔΌΣ", 9, 9},
        {"only inside", "москва x", "МОСКВА", 0, no},
        {"a letter shorter at the end", "abİ", "bi", 1, 1},
        {"absent", "abc", "d", no, no},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::findLastIgnoringCase(c.text, c.find).at, c.last);
        EXPECT_EQ(core::suffixIgnoringCase(c.text, c.find).at, c.suffix);
    }
}

TEST(Letters, TextsInOrderOfTheirLowerCaseThenBytes) {
    const std::vector<std::string> ordered = {"", "A", "a", "ab", "B", "z", "école", "Éz", "éz",
                                             "ΚΑΙΡΌΣ", "καιρός", "καιρόσ", "москва"};
    for (std::size_t i = 0; i < ordered.size(); ++i)
        for (std::size_t j = 0; j < ordered.size(); ++j) {
            SCOPED_TRACE(ordered[i] + " / " + ordered[j]);
            EXPECT_EQ(core::textBefore(ordered[i], ordered[j]), i < j);
        }
}

TEST(Letters, FirstCharacterIsWholeAndKnowsWords) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
        bool wordPart;
    } cases[] = {
        {"ASCII letter", "ab", 1, true},
        {"digit", "7", 1, true},
        {"blank", " x", 1, false},
        {"punctuation", "-", 1, false},
        {"Latin letter", "éa", 2, true},
        {"Han", "東京", 3, true},
        {"combining mark", "\xCC\x81", 2, true},
        {"Arabic digit", "\xD9\xA3", 2, true},
        {"ideographic space", "\xE3\x80\x80", 3, false},
        {"emoji", "\xF0\x9F\x98\x80", 4, false},
        {"byte not UTF-8", "\xE9t", 1, true},
        {"cut sequence", "\xE6\x9D", 1, true},
        {"empty", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool wordPart = !c.wordPart;
        EXPECT_EQ(core::firstCharacter(c.text, wordPart), c.length);
        EXPECT_EQ(wordPart, c.wordPart);
    }
}

TEST(Letters, SpacesOfEveryScriptBecomeBlanks) {
    struct Case {
        const char* name;
        std::string text, blanked;
    } cases[] = {
        {"ideographic space", "東京\xE3\x80\x80天気", "東京 天気"},
        {"no-break space", "red\xC2\xA0shoes", "red shoes"},
        {"thin and narrow spaces", "a\xE2\x80\x89" "b\xE2\x80\xAF" "c", "a b c"},
        {"other blanks kept", "a\tb\xE2\x80\x8B" "c", "a\tb\xE2\x80\x8B" "c"},
        {"bytes not UTF-8 kept", "\xA0x\xC2", "\xA0x\xC2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        core::spacesToBlanks(text);
        EXPECT_EQ(text, c.blanked);
    }
}

}  // namespace
