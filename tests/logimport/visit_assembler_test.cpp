// The visit rule alone: an address's lines, in any order, against visits written out
// by hand.
#include "logimport/visit_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "logimport/search_engines.h"

namespace {

struct Line {
    const char* time;  // on 10 December 2026
    const char* page;
    const char* term = "";
};

std::int64_t stampOf(const char* time) {
    const std::string t(time);
    return 20261210000000 + std::stoll(t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 2));
}

// Lines numbered in the order given, pages numbered as they are met: neither number
// may change a visit.
std::vector<VisitLine> linesOf(const std::vector<Line>& lines) {
    std::map<std::string, long> pages;
    std::vector<VisitLine> out;
    for (const Line& l : lines) {
        VisitLine v;
        v.LogLnID = static_cast<long>(out.size()) + 1;
        v.IP = "10.7.7.7";
        v.PageID = pages.try_emplace(l.page, static_cast<long>(pages.size()) + 1).first->second;
        v.Page = l.page;
        v.Timestamp = stampOf(l.time);
        v.Bytes = 100;
        STTA_VisitLineTermSet(v, l.term, *l.term ? "GOOGLE" : "");
        out.push_back(v);
    }
    return out;
}

// "start-page start end files term: pages kept [robot pages]".
std::vector<std::string> described(const std::vector<AssembledVisit>& visits) {
    std::vector<std::string> out;
    for (const AssembledVisit& v : visits) {
        std::string text = std::string(v.Lines.front().Page) + " " + std::to_string(v.Row.StartTimeStamp % 1000000) +
                           " " + std::to_string(v.Row.EndTimeStamp % 1000000) + " " + std::to_string(v.Row.Files) +
                           " " + v.Row.StzdSearchTerm.value_or("~") + ":";
        for (size_t i = 0; i < v.Lines.size(); ++i)
            text += std::string(i == v.keptCount() ? " [" : " ") + std::string(v.Lines[i].Page);
        if (v.keptCount() < v.Lines.size()) text += "]";
        out.push_back(text);
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<Line> lines;
    std::vector<std::string> visits;
    long limit = 1000;
};

const Case kCases[] = {
    {"a refined search goes on in the open visit",
     {{"10:00:00", "a", "foo"}, {"10:05:00", "c", "foo+bar"}, {"10:06:00", "d"}},
     {"a 100000 100000 1 foo: a", "c 100500 100600 2 foo bar: c d"}},
    {"a line bridges two others",
     {{"10:00:00", "a", "bridge+test"}, {"11:50:00", "c"}, {"13:40:00", "e"}},
     {"a 100000 134000 3 bridge test: a c e"}},
    {"a late line inside a visit",
     {{"08:00:00", "s", "grow"}, {"11:00:00", "e"}, {"09:30:00", "m"}},
     {"s 80000 110000 3 grow: s m e"}},
    {"a line brings another within reach",
     {{"10:00:00", "e"}, {"08:00:00", "w"}, {"12:00:00", "v", "bridge"}},
     {"w 80000 120000 3 bridge: w e v"}},
    {"the search line is the start within the first second",
     {{"12:00:00", "style.css"}, {"12:05:00", "p2", "tie"}, {"12:00:00", "land", "tie"}},
     {"land 120000 120500 3 tie: land style.css p2"}},
    {"lines past the limit are a robot's, the next visit starts afresh",
     {{"10:00:00", "a1", "alpha"}, {"10:01:00", "a2"}, {"10:02:00", "a3"}, {"10:03:00", "a4"}, {"10:04:00", "a5"},
      {"11:00:00", "b1", "beta"}},
     {"a1 100000 100400 5 alpha: a1 a2 a3 [a4 a5]", "b1 110000 110000 1 beta: b1"},
     3},
    {"a term that comes back joins its earlier visit",
     {{"10:00:00", "a", "foo"}, {"10:05:00", "b", "bar"}, {"10:10:00", "c", "foo"}, {"10:11:00", "d"}},
     {"a 100000 101100 3 foo: a c d", "b 100500 100500 1 bar: b"}},
    {"7200 s after the end joins, 7201 s begins another",
     {{"10:00:00", "a"}, {"12:00:00", "b"}, {"14:00:01", "c"}},
     {"a 100000 120000 2 ~: a b", "c 140001 140001 1 ~: c"}},
};

TEST(VisitAssembler, EveryOrderOfTheLinesGivesTheVisitsWrittenOutByHand) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<Line> lines = c.lines;
        std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return std::string(a.time) + a.page < std::string(b.time) + b.page;
        });
        int orders = 0;
        do {
            EXPECT_EQ(described(STTA_VisitsAssemble(linesOf(lines), c.limit)), c.visits) << "order " << orders;
            ++orders;
        } while (std::next_permutation(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return std::string(a.time) + a.page < std::string(b.time) + b.page;
        }));
        EXPECT_GE(orders, 6);
    }
}

// Going on from stored visits gives what assembling every line from scratch gives.
TEST(VisitAssembler, GoingOnFromSeededVisitsEqualsAssemblingTheWhole) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<VisitLine> all = linesOf(c.lines);
        std::sort(all.begin(), all.end(), STTA_VisitLineBefore);
        for (size_t cut = 1; cut < all.size(); ++cut) {
            // Lines of one second are never cut apart: the rebuild takes a whole second.
            if (all[cut].Timestamp == all[cut - 1].Timestamp) continue;
            SCOPED_TRACE("cut before line " + std::to_string(cut));
            std::vector<AssembledVisit> before = STTA_VisitsAssemble({all.begin(), all.begin() + cut}, c.limit);
            VisitAssembler assembler(c.limit);
            const VisitLine& last = all[cut - 1];
            for (size_t i = 0; i < before.size(); ++i) {
                const bool open = std::any_of(before[i].Lines.begin(), before[i].Lines.end(),
                                              [&](const VisitLine& l) { return l.LogLnID == last.LogLnID; });
                assembler.seed(static_cast<long>(i) + 1, before[i].Lines, open);
            }
            for (size_t i = cut; i < all.size(); ++i) assembler.add(all[i]);
            EXPECT_EQ(described(assembler.finish()), c.visits);
        }
    }
}

TEST(VisitAssembler, LineMarksKeepTheVisitAndSayWhy) {
    for (long visit : {1L, 2L, 977L, 2147483647L}) {
        SCOPED_TRACE(visit);
        const LineMark robot = STTA_LineMarkRead(STTA_RobotLineMark(visit));
        const LineMark erased = STTA_LineMarkRead(STTA_ErasedLineMark(visit));
        EXPECT_EQ(robot.kind, LineMark::Kind::Robot);
        EXPECT_EQ(robot.VisitID, visit);
        EXPECT_EQ(erased.kind, LineMark::Kind::Erased);
        EXPECT_EQ(erased.VisitID, visit);
        EXPECT_EQ(STTA_LineMarkRead(visit).kind, LineMark::Kind::Kept);
    }
    EXPECT_EQ(STTA_LineMarkRead(std::nullopt).kind, LineMark::Kind::New);
    for (long legacy : {-1L, -2L, -3L}) EXPECT_EQ(STTA_LineMarkRead(legacy).kind, LineMark::Kind::Unknown);
}

}  // namespace

// A term cut to its column still decodes to whole letters: the cut backs off to the
// start of a %xx escape or of a letter's UTF-8 bytes, escaped or not. A text that fits
// its column is never cut, whatever mark a cut would get.
TEST(TermCut, NeverSplitsAnEscapeOrALetter) {
    const struct {
        const char* name;
        std::string text;
        long limit;
        const char* mark;
        std::string cut;
    } cases[] = {
        {"short enough", "red+shoes", 12, "..", "red+shoes"},
        {"as long as the column", "abcdefgh", 8, "..", "abcdefgh"},
        {"plain letters", "abcdefghij", 8, "..", "abcdef.."},
        {"plain letters without a mark", "abcdefghij", 8, "", "abcdefgh"},
        {"inside an escape", "ab%2Ccd", 6, "..", "ab.."},
        {"inside an escape without a mark", "ab%2Ccd", 4, "", "ab"},
        {"inside a letter's escapes", "ab%D0%BAcd", 9, "..", "ab.."},
        {"after a letter's escapes", "ab%D0%BAcde", 10, "..", "ab%D0%BA.."},
        {"inside a letter's bytes", "ab\xD0\xBA" "cd", 5, "..", "ab.."},
        {"inside a letter's bytes without a mark", "ab\xD0\xBA" "cd", 3, "", "ab"},
        {"a four-byte letter", "a\xF0\x9F\x98\x80" "b", 5, "..", "a.."},
        {"a percent sign that escapes nothing", "ab%zzcd", 6, "..", "ab%z.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(STTA_TextCut(c.text, c.limit, c.mark), c.cut);
    }
}

// The visit's term column holds 250 bytes: a term that fits is the visit's term as it
// is, so two searches that differ in their last letter are two visits; a longer one is
// cut to the column at a whole letter, and the cut term read back (an upgraded site's
// lines carry it) is the same search.
TEST(TermCut, ATermThatFitsItsColumnIsKeptWholeAndACutTermIsNotCutAgain) {
    for (size_t length : {248u, 249u, 250u, 251u}) {
        SCOPED_TRACE(length);
        const std::string stem(length - 1, 'a');
        std::vector<VisitLine> lines = linesOf({{"10:00:00", "a"}, {"10:05:00", "b"}});
        STTA_VisitLineTermSet(lines[0], stem + "x", "GOOGLE");
        STTA_VisitLineTermSet(lines[1], stem + "y", "GOOGLE");
        const std::vector<AssembledVisit> visits = STTA_VisitsAssemble(lines, 1000);
        ASSERT_EQ(visits.size(), length <= 250 ? 2u : 1u);
        EXPECT_EQ(visits[0].Row.StzdSearchTerm, length <= 250 ? stem + "x" : stem.substr(0, 250));
    }
    // "a" and 126 two-byte letters: cut to "a" and 124 of them, as the 125th would not
    // fit; no cut leaves half a letter or a mark that a second cut would move.
    std::string russian = "a";
    for (int i = 0; i < 63; ++i) russian += "\xD0\xB4\xD0\xBB";
    std::vector<VisitLine> lines = linesOf({{"10:00:00", "a"}, {"10:05:00", "b"}});
    STTA_VisitLineTermSet(lines[0], russian, "GOOGLE");
    const std::string cut = STTA_VisitsAssemble({lines[0]}, 1000)[0].Row.StzdSearchTerm.value_or("");
    EXPECT_EQ(cut, russian.substr(0, 249));
    STTA_VisitLineTermSet(lines[1], cut, "GOOGLE");
    const std::vector<AssembledVisit> visits = STTA_VisitsAssemble(lines, 1000);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].Row.StzdSearchTerm, cut);
}

// A term is kept as its referrer writes it and decoded once, by its standardisation.
// What the decoding leaves of a "%" is a "%", never the start of another escape; and
// the standardised term holds no escape, so its cut goes between letters only: a
// literal "%ab" at the column's end is three letters, and two searches that agree in
// the column's 250 bytes are one visit.
TEST(TermDecoding, ATermIsDecodedOnceAndItsStandardFormHoldsNoEscape) {
    const logimport::SEDefTables tables({"*.finder.*/* ?q"});
    const struct {
        const char* query;
        const char* standardised;
    } cases[] = {
        {"%2A", "*"},
        {"%2%41", "%2a"},
        {"%%34%31", "%41"},
        {"%2%42", "%2b"},
        {"c%2B%2B+50%25", "c++ 50%"},
        {"100%", "100%"},
        {"100%+natural", "100% natural"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const logimport::SEMatch m = tables.extract(std::string("http://www.finder.com/s?q=") + c.query);
        EXPECT_EQ(m.term, c.query);
        std::string standardised;
        STTA_StzdSearchTermMake(m.term, standardised);
        EXPECT_EQ(standardised, c.standardised);
    }
    const std::string stem(248, 'a');
    std::vector<VisitLine> lines = linesOf({{"10:00:00", "a"}, {"10:05:00", "b"}});
    STTA_VisitLineTermSet(lines[0], stem + "%25abc", "FINDER");
    STTA_VisitLineTermSet(lines[1], stem + "%25azz", "FINDER");
    const std::vector<AssembledVisit> visits = STTA_VisitsAssemble(lines, 1000);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].Row.StzdSearchTerm, stem + "%a");
}
