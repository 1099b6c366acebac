/*
 * Tests the CHUNKS list helpers, which read a string as items between delimiters, "|" unless told
 * otherwise. An item holding the delimiter is written with an escape pair in its place plus a
 * trailer at the list's end, and split turns the pair back. A spec such as "{}" wraps each item in
 * a region instead, while kChunksNoExclusion leaves items bare. The tests cover splitting,
 * joining, random round trips, reading and writing single items, duplicate-checked insertion,
 * search and removal, number conversion, control tags through the user interface, and lists kept
 * in ini files.
 */
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"
#include "tests/support/temp_home.h"

namespace {

using Items = std::vector<std::string>;

// Splits into a fresh StrArray and returns its items. lowerBound only sets the first index, which
// the returned vector does not show.
Items split(std::string_view text, std::string_view delimiter = "|",
            std::string_view spec = kChunksNoExclusion, long lowerBound = 0) {
    core::StrArray a;
    CHUNKS_SplitEx(text, delimiter, spec, a, lowerBound);
    return a.items();
}

// An empty input gives an array never sized. Otherwise indices run from lowerBound on, so four
// items at 1 fill 1 to 4.
core::StrArray array(const Items& items, long lowerBound = 0) {
    core::StrArray a;
    if (items.empty()) return a;
    a.redim(lowerBound, lowerBound + static_cast<long>(items.size()) - 1);
    for (size_t i = 0; i < items.size(); ++i) a.set(lowerBound + static_cast<long>(i), items[i]);
    return a;
}

std::string join(const Items& items, std::string_view delimiter = "|",
                 std::string_view spec = kChunksNoExclusion) {
    // Always joins from index 0 and keeps blank items, so every item given comes back from split.
    return CHUNKS_JoinEx(array(items), delimiter, spec, 0, false);
}

TEST(DelimitedLists, Splits) {
    struct Case {
        const char* name;
        std::string text, delimiter, spec;
        Items expected;
    } cases[] = {
        {"empty items kept", "a||b", "|", kChunksNoExclusion, {"a", "", "b"}},
        {"blanks belong to items", " a | b", "|", kChunksNoExclusion, {" a ", " b"}},
        {"long delimiter", "a:::b::c", ":::", kChunksNoExclusion, {"a", "b::c"}},
        {"escape trailer", "a|b!!c{{||{{!!", "|", kChunksNoExclusion, {"a", "b|c"}},
        {"blank after region", "{a|b} |c", "|", "{}", {"a|b", "c"}},
        {"region never closed", "{a|b", "|", "", {"a|b"}},
        {"text after region dropped", "{a}x|b", "|", "{}", {"a"}},
        {"regions do not nest", "{a{b}c}", "|", "{}", {"a{b"}},
        {"unwrapped items", "a|{b|c}|d", "|", "anything", {"a", "b|c", "d"}},
        {"other pair", "<a|b>|c", "|", "<>", {"a|b", "c"}},
        {"pair trailer", "{a!!b}|{c}{{!!!\"", "|", "{}", {"a{b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(c.text, c.delimiter, c.spec), c.expected);
    }
    core::StrArray a;
    // An empty text gives one empty item at index 0, ignoring the lower bound of 1. A text with
    // items does keep it, giving 1 to 2.
    CHUNKS_SplitEx("", "|", kChunksNoExclusion, a, 1);
    EXPECT_EQ(a.lbound(), 0);
    EXPECT_EQ(a.items(), Items{""});
    CHUNKS_Split("x|y", a, 1);
    EXPECT_EQ(a.lbound(), 1);
    EXPECT_EQ(a.ubound(), 2);
}

TEST(DelimitedLists, Joins) {
    EXPECT_EQ(join({"a", "b|c"}), "a|b!!c{{||{{!!");
    EXPECT_EQ(join({"a", "b"}, "|", "{}"), "{a}|{b}");
    EXPECT_EQ(join({"a{", "b"}, "|", "{}"), "{a!!}|{b}{{!!!\"");
    EXPECT_EQ(join({}), "");
    core::StrArray a = array({"x", " ", "y", "z"}, 1);
    // Starting at index 1 with the true flag drops the blank " " item, and 3 ends the join there,
    // so "z" is left out. CHUNKS_Join from 2 keeps the blank.
    EXPECT_EQ(CHUNKS_JoinEx(a, "|", kChunksNoExclusion, 1, true, kChunksMarker, 3), "x|y");
    EXPECT_EQ(CHUNKS_Join(a, 2), " |y|z");
    core::LngArray n;
    n.redim(0, 2);
    n.set(1, 5);
    n.set(2, -7);
    // Index 0 is never set and is left out by starting at 1, and negative values are written as
    // is.
    EXPECT_EQ(CHUNKS_JoinVariants(n, 1), "5|-7");
}

// "x!|y" with the pair "!!" would be written "x!!!y" and read back as "x|!y".
TEST(DelimitedLists, EscapePairNeverFusesWithItemText) {
    // Each set puts an escape character right beside an escaped delimiter, which a careless writer
    // could merge into a different pair.
    for (const Items& items : {Items{"a", "x!|y"}, Items{"|!", "!"}, Items{"!|", "!!|"}}) {
        SCOPED_TRACE(join(items));
        EXPECT_EQ(split(join(items)), items);
    }
    Items prot{"x!{", "}!"};
    EXPECT_EQ(split(join(prot, "|", "{}"), "|", "{}"), prot);
    // A list whose end only looks like a trailer is written with one.
    Items tricky{"x{{||{{ab"};
    // The trailer is only trusted when the join wrote it. An item whose own text ends like a
    // trailer therefore gets a real one after it, so split does not eat its end.
    EXPECT_EQ(split(join(tricky, ":::"), ":::"), tricky);
    // With "||" as the delimiter, an item ending or starting in "|" sits next to a delimiter as
    // "|||". Both join and InsertEx must keep split from cutting in the wrong place.
    for (const Items& fused : {Items{"a|", "b"}, Items{"|", "|"}, Items{"x", "|y|"}}) {
        SCOPED_TRACE(join(fused, "||"));
        EXPECT_EQ(split(join(fused, "||"), "||"), fused);
        bool ok = false;
        const std::string inserted = CHUNKS_InsertEx("p||q", fused[0], "||", kChunksNoExclusion, 0,
                                                     false, false, ok);
        EXPECT_EQ(split(inserted, "||"), (Items{"p", "q", fused[0]}));
    }
}

TEST(DelimitedLists, JoinThenSplitGivesTheItemsBack) {
    // ":" and "|" at an item's edge can fuse with a delimiter that overlaps itself
    // (":" then ":::", "a|" then "||").
    const std::string alphabet = "|{}!\"ab :";
    // A fixed seed makes every failing case repeat. The alphabet holds the delimiter, region and
    // escape characters, so these collide often.
    std::mt19937 rng(20261210);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    struct Mode {
        std::string delimiter, spec;
    } modes[] = {{"|", kChunksNoExclusion}, {"|", "{}"}, {":::", kChunksNoExclusion}, {":", "{}"},
                 {"||", kChunksNoExclusion}, {"abab", kChunksNoExclusion}, {"|:", kChunksNoExclusion},
                 {"|", "!}"}};
    for (const auto& m : modes) {
        for (int round = 0; round < 1500; ++round) {
            Items items(static_cast<size_t>(1 + pick(5)));
            for (auto& item : items)
                for (int k = pick(7); k > 0; --k) item += alphabet[static_cast<size_t>(pick(int(alphabet.size())))];
            // One empty item alone is the empty list.
            if (items.size() == 1 && items[0].empty()) continue;
            std::string list = join(items, m.delimiter, m.spec);
            SCOPED_TRACE(m.spec + " " + ::testing::PrintToString(items) + " -> " + list);
            ASSERT_EQ(split(list, m.delimiter, m.spec), items);
        }
    }
}

TEST(DelimitedLists, CountGetSetAppend) {
    // An empty text counts 0 items, even though splitting it gives one empty item.
    EXPECT_EQ(CHUNKS_Count(""), 0);
    EXPECT_EQ(CHUNKS_Count("a||b"), 3);
    // The marker's bars are no separators.
    EXPECT_EQ(CHUNKS_Count("a|b!!c{{||{{!!"), 2);

    // Positions start at 1. Position 0 and positions past the end give "", and CHUNKS_GetEx
    // returns its default text for them instead.
    EXPECT_EQ(CHUNKS_Get(2, "a||b"), "");
    EXPECT_EQ(CHUNKS_Get(3, "a||b"), "b");
    EXPECT_EQ(CHUNKS_Get(4, "a||b"), "");
    EXPECT_EQ(CHUNKS_Get(0, "a"), "");
    EXPECT_EQ(CHUNKS_Get(2, "a|b!!c{{||{{!!"), "b|c");
    EXPECT_EQ(CHUNKS_GetEx(5, "|", kChunksNoExclusion, "a", "dflt"), "dflt");
    EXPECT_EQ(CHUNKS_GetProt(1, "{a|b}|c"), "a|b");
    EXPECT_DOUBLE_EQ(CHUNKS_GetNum(2, "x|12.5"), 12.5);
    // "False" reads as false and "1" as true.
    EXPECT_FALSE(CHUNKS_GetIsTrue(1, "False|1"));
    EXPECT_TRUE(CHUNKS_GetIsTrue(2, "False|1"));

    std::string list = "a";
    // Setting past the end pads with empty items, so "a" becomes "a||value". Position 0 changes
    // nothing. An item holding the delimiter is escaped, so split still returns it whole.
    CHUNKS_Set(3, list, "value");
    EXPECT_EQ(list, "a||value");
    CHUNKS_Set(0, list, "x");
    EXPECT_EQ(list, "a||value");
    CHUNKS_Set(2, list, "b|c");
    EXPECT_EQ(split(list), (Items{"a", "b|c", "value"}));
    std::string prot = "{a}|{b}";
    // The new text is wrapped in the region like the item it replaces.
    CHUNKS_SetEx(1, prot, "|", "{}", "z");
    EXPECT_EQ(prot, "{z}|{b}");

    std::string appended;
    // The first append of "x|y" to an empty list must still escape it. Later appends of plain
    // items only add "|" and the item.
    CHUNKS_Append(appended, "x|y");
    EXPECT_EQ(split(appended), Items{"x|y"});
    CHUNKS_Append(appended, "z");
    EXPECT_EQ(split(appended), (Items{"x|y", "z"}));
    std::string plain;
    CHUNKS_Append(plain, "p");
    CHUNKS_Append(plain, "q");
    EXPECT_EQ(plain, "p|q");
}

TEST(DelimitedLists, InsertChecksDuplicatesAgainstItems) {
    bool ok = false;
    // With mode 2 a duplicate compared without case ("alpha" against "Alpha") is refused, the list
    // is returned unchanged and ok is false. Mode 1 accepts it.
    EXPECT_EQ(CHUNKS_InsertEx("Alpha|b", "alpha", "|", kChunksNoExclusion, 2, false, false, ok), "Alpha|b");
    EXPECT_FALSE(ok);
    EXPECT_EQ(CHUNKS_InsertEx("Alpha|b", "alpha", "|", kChunksNoExclusion, 1, false, false, ok),
              "Alpha|b|alpha");
    EXPECT_TRUE(ok);
    // The true flag puts the new item in front. An empty list yields just the item, and a region
    // list gets the new item wrapped too.
    EXPECT_EQ(CHUNKS_InsertEx("a", "b", "|", kChunksNoExclusion, 0, false, true, ok), "b|a");
    EXPECT_EQ(CHUNKS_InsertEx("", "b", "|", kChunksNoExclusion, 0, false, false, ok), "b");
    EXPECT_EQ(CHUNKS_InsertEx("{a}", "b", "|", "{}", 0, false, false, ok), "{a}|{b}");

    // Items holding the delimiter are compared as items, in either direction.
    std::string escaped = CHUNKS_InsertEx("a", "b|c", "|", kChunksNoExclusion, 0, false, false, ok);
    EXPECT_EQ(escaped, "a|b!!c{{||{{!!");
    // "B|C" is found as the escaped item "b|c", ignoring case. Inserting "a|b" into "a|b"
    // succeeds, because that list holds two separate items.
    CHUNKS_InsertEx(escaped, "B|C", "|", kChunksNoExclusion, 2, false, false, ok);
    EXPECT_FALSE(ok);
    std::string two = CHUNKS_InsertEx("a|b", "a|b", "|", kChunksNoExclusion, 1, false, false, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(split(two), (Items{"a", "b", "a|b"}));

    // The list's pair is kept while the new item does not hold it.
    EXPECT_EQ(CHUNKS_InsertEx(escaped, "d", "|", kChunksNoExclusion, 0, false, false, ok),
              "a|b!!c|d{{||{{!!");
    // An item ending in "!" next to a reused pair must still read back.
    std::string fused = CHUNKS_InsertEx(escaped, "x!|y", "|", kChunksNoExclusion, 0, false, false, ok);
    EXPECT_EQ(split(fused), (Items{"a", "b|c", "x!|y"}));
    // The new item holds both region characters in reverse order, and it must still read back
    // under "{}".
    std::string prot = CHUNKS_InsertEx("{a}", "}{", "|", "{}", 0, false, true, ok);
    EXPECT_EQ(split(prot, "|", "{}"), (Items{"}{", "a"}));
}

TEST(DelimitedLists, InsertMessagesGoThroughTheUserInterface) {
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder responder;
    // The responder expects exactly these two boxes, in this order. Pending 0 at the end proves
    // both were shown.
    responder.press("Item already exists. List can contain unique items only.", "&OK")
        .press("Internal parameter err Chunks/0088", "&OK");
    bool ok = true;
    CHUNKS_InsertEx("a", "A", "|", kChunksNoExclusion, 2, true, false, ok);
    EXPECT_FALSE(ok);
    // An unknown mode such as 9 shows the parameter message and still inserts.
    EXPECT_EQ(CHUNKS_InsertEx("a", "a", "|", kChunksNoExclusion, 9, true, false, ok), "a|a");
    EXPECT_TRUE(ok);
    EXPECT_EQ(responder.pending(), 0u);
}

TEST(DelimitedLists, FindAndRemove) {
    // Returns the 1-based position or -1. The flag chooses case-sensitive matching, and the region
    // spec lets "a|b" match inside braces.
    EXPECT_EQ(CHUNKS_IndexOf("", "", "|", kChunksNoExclusion, true), -1);
    EXPECT_EQ(CHUNKS_IndexOf("a|B|c", "b", "|", kChunksNoExclusion, false), 2);
    EXPECT_EQ(CHUNKS_IndexOf("a|B|c", "b", "|", kChunksNoExclusion, true), -1);
    EXPECT_EQ(CHUNKS_IndexOf("{a|b}|c", "a|b", "|", "{}", true), 1);
    // Matches whole items only, so "b" skips "bb" at position 2. The last argument is returned
    // when nothing matches.
    EXPECT_EQ(CHUNKS_FindCS("a|bb|b", "b", true, -5), 3);
    EXPECT_EQ(CHUNKS_FindCS("a|bb|b", "a", true, -5), 1);
    EXPECT_EQ(CHUNKS_FindCS("a|bb", "B", true, -5), -5);
    EXPECT_EQ(CHUNKS_Find("a|bb", "BB", false, true, 0), 2);
    EXPECT_TRUE(CHUNKS_Contains("b", "{a}|{b}", "|", "{}", true));
    EXPECT_FALSE(CHUNKS_Contains("b", "{a}|{b}", "|", kChunksNoExclusion, true));

    bool found = false;
    std::string positions;
    // Removes every match ignoring case and lists their 1-based positions. Removing all items
    // leaves "". When nothing is found the text comes back unchanged, escape characters included.
    EXPECT_EQ(CHUNKS_RemoveItem("x|a|y|A", "a", "|", kChunksNoExclusion, false, found, positions), "x|y");
    EXPECT_TRUE(found);
    EXPECT_EQ(positions, "2|4");
    EXPECT_EQ(CHUNKS_RemoveItem("a|A", "a", "|", kChunksNoExclusion, false, found, positions), "");
    EXPECT_EQ(CHUNKS_RemoveItem("x!y|b", "q", "|", kChunksNoExclusion, true, found, positions), "x!y|b");
    EXPECT_FALSE(found);
    bool removed = false;
    // Positions are 1-based, and any that are out of range are skipped.
    EXPECT_EQ(CHUNKS_RemoveAtPositions("a|b|c|d", "1|3", "|", kChunksNoExclusion, removed), "b|d");
    EXPECT_TRUE(removed);
    EXPECT_EQ(CHUNKS_RemoveAtPositions("a|b", "7", "|", kChunksNoExclusion, removed), "a|b");
    EXPECT_TRUE(removed);  // only ever set

    std::string list = "a";
    bool ok = true;
    // Returns 1 for the refused "A" and 2 after "b" is added, with ok telling the two outcomes
    // apart.
    EXPECT_EQ(CHUNKS_AddUnique(list, "A", "|", kChunksNoExclusion, 0, false, false, ok), 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CHUNKS_AddUnique(list, "b", "|", kChunksNoExclusion, 0, false, false, ok), 2);
    EXPECT_TRUE(ok);
}

TEST(DelimitedLists, ListOf) {
    EXPECT_EQ(CHUNKS_ListOf("a", "b", "|", "c"), "a|b|c");
    // Two empty items still make a list of two, written "|". Later duplicates, compared without
    // case, are dropped.
    EXPECT_EQ(CHUNKS_ListOf("", ""), "|");
    EXPECT_EQ(split(CHUNKS_ListOf("a", "b|c", "A", "d")), (Items{"a", "b|c", "d"}));
    EXPECT_EQ(split(CHUNKS_ListOf("a", "b", "c|d", "B")), (Items{"a", "b", "c|d"}));
}

TEST(DelimitedLists, Numbers) {
    core::IntArray ints;
    // Items are rounded half to even, so 2.5 becomes 2 and -3.5 becomes -4, and text gives 0. An
    // empty list gives a single 0 at index 0 instead of the asked lower bound 1.
    CHUNKS_ToIntArray("1|2.5|x|-3.5", ints, 1);
    EXPECT_EQ(ints.lbound(), 1);
    EXPECT_EQ(ints.items(), (std::vector<int>{1, 2, 0, -4}));
    CHUNKS_ToIntArray("", ints, 1);
    EXPECT_EQ(ints.lbound(), 0);
    EXPECT_EQ(ints.items(), std::vector<int>{0});
    core::LngArray longs;
    // With false the values are clamped to the Long range.
    CHUNKS_ToLngArray("9999999999|-9999999999|7", longs, 0, false);
    EXPECT_EQ(longs.items(), (std::vector<long>{2147483647L, -2147483648L, 7}));
    // With true the list is split on every "|" as it is stored, ignoring the trailer: "2!!3{{", ""
    // and "{{!!" read as 2, 0 and 0.
    CHUNKS_ToLngArray("1|2!!3{{||{{!!", longs, 0, true);
    EXPECT_EQ(longs.items(), (std::vector<long>{1, 2, 0, 0}));
    // Plain digits are read whole, as far as 64 bits hold them (stored byte counts);
    // anything else as Val reads it, into a Long.
    CHUNKS_ToLngArray("|007|999999999|1234567890|9999999999|9223372036854775807| 5|-3|2.5|3.5|12x|&H10|-9999999999",
                      longs, 1, true);
    EXPECT_EQ(longs.lbound(), 1);
    EXPECT_EQ(longs.items(), (std::vector<long>{0, 7, 999999999, 1234567890, 9999999999L, 9223372036854775807L, 5,
                                                -3, 2, 4, 12, 16, -2147483648L}));
    core::SngArray singles;
    CHUNKS_ToSngArray("0.5", singles, 0);
    EXPECT_FLOAT_EQ(singles[0], 0.5f);

    // The first list picks items of the second by position (2, 1, 3). The formats in "0.0||" go to
    // output places in turn, so 2.25 becomes "2.3", 10 stays bare and "x" passes through
    // untouched.
    EXPECT_EQ(CHUNKS_FormatNums("2|1|3", "10|2.25|x", "|", kChunksNoExclusion, "0.0||", ", "),
              "2.3, 10, x");
}

TEST(DelimitedLists, StoredNumbersAtTheEdgeOf64Bits) {
    // Up to 18 digits are read straight; 19 or more only as far as 64 bits hold them, past
    // that as Val reads them into a Long, like the array reader.
    struct Case {
        const char* list;
        std::vector<long long> numbers;
    } cases[] = {
        {"", {}},
        {"1|2!!3{{||{{!!", {1, 2, 0, 0}},
        {"12|3|", {12, 3, 0}},
        {"|5|1x", {0, 5, 1}},
        {"999999999999999999|-999999999999999999", {999999999999999999LL, -2147483648LL}},
        {"9223372036854775807|9223372036854775808", {9223372036854775807LL, 2147483647LL}},
        {"9999999999999999999|00000000000000000042", {2147483647LL, 42}},
        {"12345678901234567890|99999999999999999999", {2147483647LL, 2147483647LL}},
    };
    // Starts with a value that each case must clear, so a result only ever holds the current list.
    std::vector<long long> numbers{7};  // what an earlier list left is dropped
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        CHUNKS_ToLongs(c.list, numbers);
        EXPECT_EQ(numbers, c.numbers);
        core::LngArray longs;
        CHUNKS_ToLngArray(c.list, longs, 1, true);
        // An empty list is compared only through CHUNKS_ToLongs.
        if (!c.numbers.empty()) {
            EXPECT_EQ(std::vector<long long>(longs.items().begin(), longs.items().end()), c.numbers);
        }
    }
}

// Keeps tags per handle in a map, so the tag helpers read and write through the user interface and
// the test can inspect the result.
class TagUi : public testsupport::FakeUserInterface {
public:
    std::string tag(core::UiHandle object) const override {
        auto it = tags.find(object);
        return it == tags.end() ? std::string() : it->second;
    }
    void setTag(core::UiHandle object, const std::string& t) override { tags[object] = t; }
    std::map<core::UiHandle, std::string> tags;
};

TEST(DelimitedLists, TagsAreListsOfTheirObjects) {
    TagUi ui;
    // The handle is only used as a map key, so any distinct address serves.
    auto* ctl = reinterpret_cast<core::UiHandle>(&ui);
    ui.tags[ctl] = "a|12";
    EXPECT_EQ(CHUNKS_CtlTagGet(1, ctl), "a");
    EXPECT_DOUBLE_EQ(CHUNKS_CtlTagNum(2, ctl), 12);
    EXPECT_EQ(CHUNKS_FormTagGet(2, ctl), "12");
    CHUNKS_CtlTagSet(4, ctl, "z");
    // Setting item 4 of a two-item tag pads it with an empty third item.
    EXPECT_EQ(ui.tags[ctl], "a|12||z");
}

class IniLists : public ::testing::Test {
protected:
    // Runs before any ini call in each test. Each fixture gets its own temporary home, so files do
    // not carry over between tests.
    void SetUp() override { TXT_CrLfInit(); }
    testsupport::TempHome home;
    std::string file = home / "lists.ini";
};

TEST_F(IniLists, StoredListsKeepTheirItems) {
    // The true flag drops the blank item, as in CHUNKS_JoinEx. A key that is missing reads as one
    // empty item at index 0.
    CHUNKS_IniPut("S", "L", file, array({"a", " ", "b|c"}, 1), "|", kChunksNoExclusion, 1, true);
    core::StrArray read;
    CHUNKS_IniGet("S", "L", file, "|", kChunksNoExclusion, read, 1, 3);
    EXPECT_EQ(read.items(), (Items{"a", "b|c"}));
    CHUNKS_IniGet("S", "none", file, "|", kChunksNoExclusion, read, 1, 1);
    EXPECT_EQ(read.lbound(), 0);
    EXPECT_EQ(read.items(), Items{""});

    // Deleting ignores case, so "B|C" removes the escaped "b|c" and leaves "a".
    CHUNKS_IniDelete("S", "L", file, "B|C", "|", kChunksNoExclusion, false, 3);
    EXPECT_EQ(INI_Get("S", "L", file, 3), "a");
    core::StrArray items = array({"list|x"});
    bool ok = false;
    // Inserts into the list held in element 0 and escapes nothing new, since "y" is plain.
    CHUNKS_ArrayItemInsert(items, 0, "y", "|", kChunksNoExclusion, 2, false, false, ok);
    EXPECT_EQ(split(items[0]), (Items{"list", "x", "y"}));
}

// Keeping the last n characters would cut an item and, at the front, drop the new one.
TEST_F(IniLists, AddDropsWholeItemsFromTheFarEnd) {
    bool ok = false;
    // The limit is 25 characters. "first.log|second.log|third.log" runs to 30, so the oldest whole
    // item goes, leaving 21. Added in front, "new.log" makes 28 characters, so "third.log" is
    // dropped from the far end.
    for (const char* f : {"first.log", "second.log", "third.log"})
        CHUNKS_IniAdd("S", "Files", file, f, "|", kChunksNoExclusion, 2, false, false, ok, 1, 25);
    EXPECT_EQ(INI_Get("S", "Files", file, 3), "second.log|third.log");
    EXPECT_TRUE(ok);
    CHUNKS_IniAdd("S", "Files", file, "new.log", "|", kChunksNoExclusion, 2, false, true, ok, 3, 25);
    EXPECT_EQ(INI_Get("S", "Files", file, 3), "new.log|second.log");
    EXPECT_FALSE(CHUNKS_IniAdd("S", "Files", file, "NEW.log", "|", kChunksNoExclusion, 2, false,
                               true, ok, 3, 25));
    // An item longer than the limit of 10 is kept whole, as the only item.
    CHUNKS_IniAdd("S", "Files", file, "a-very-long-file-name.log", "|", kChunksNoExclusion, 0,
                  false, false, ok, 3, 10);
    EXPECT_EQ(INI_Get("S", "Files", file, 3), "a-very-long-file-name.log");
}

}  // namespace
