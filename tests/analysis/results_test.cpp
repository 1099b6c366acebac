/*
 * Checks the counting structures behind an analysis and how results are copied. Value lists map
 * texts to item numbers and keep counters and per-day tables parallel to their items. Pair tables
 * count by two item numbers, day tables sum over day ranges, and key tables place texts in letter
 * cells and number them. Most cases add known increments and read the totals back, so each
 * expected value is a sum of the increments shown. Errors surface as sys::RtError carrying a
 * number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/key_tables.h"
#include "analysis/results.h"
#include "core/dates.h"
#include "platform/sys/rt_error.h"

namespace {

// The first counter takes the stay and the third the first target; every day table is on except
// the third, which the tests read as the pages table.
ValueListIncrements counts(std::int64_t cnt, std::int64_t stay = 0, std::int64_t tgt1 = 0) {
    ValueListIncrements inc;
    inc.cnt = cnt;
    inc.counters[0] = stay;
    inc.counters[2] = tgt1;
    inc.dayTables = {true, true, false, true, true, true, true};
    return inc;
}

// Holds only item 0, the empty text, so the first new text becomes item 1.
STTA_ValueList freshList() {
    STTA_ValueList list;
    STTA_ValueListAlloc(list, 10, 3, 10, {});
    return list;
}

TEST(ValueList, AddsFindItemsByTheirExactText) {
    STTA_ValueList list = freshList();
    ASSERT_EQ(list.Items.size(), 1u);
    // Each add returns the text's item number; an unseen text gets the next number.
    EXPECT_EQ(STTA_ValueListAdd(0, list, "Shoes", counts(1), -1), 1);
    EXPECT_EQ(STTA_ValueListAdd(0, list, "shoes", counts(1), -1), 2);  // case counts
    EXPECT_EQ(STTA_ValueListAdd(1, list, "Shoes", counts(2, 1), -1), 1);
    EXPECT_EQ(STTA_ValueListAdd(1, list, "a|b", counts(1), -1), 3);
    EXPECT_EQ(STTA_ValueListAdd(1, list, "ab", counts(1), -1), 4);  // "|" keeps texts apart
    EXPECT_EQ(STTA_ValueListAdd(2, list, "", counts(1), -1), 0);
    EXPECT_EQ(STTA_ValueListAdd(2, list, "shoes", counts(1), 2), 2);
    // Item 0 was counted once, Shoes 1 + 2 = 3, shoes 2, and a|b and ab once each.
    EXPECT_EQ(list.Cnt, (std::vector<std::int64_t>{1, 3, 2, 1, 1}));
    // A counter the list was not allocated for grows only as far as a non-zero increment reached.
    EXPECT_EQ(list.CntStay(), (std::vector<std::int64_t>{0, 1}));
    EXPECT_TRUE(list.CntTgt(1).empty());
    // Reading past the end of a counter gives 0.
    EXPECT_EQ(STTA_ValueList::at(list.CntStay(), 4), 0);
}

TEST(ValueList, CountersItIsAllocatedForRunParallelToItsItems) {
    STTA_ValueList list;
    ValueListParts parts;
    parts.counters.fill(true);
    // With every counter allocated, each grows with Items, so a text that raised no counter still
    // gets a 0 there.
    STTA_ValueListAlloc(list, 3, 3, 3, parts);
    STTA_ValueListAdd(0, list, "reached", counts(1, 1, 1), -1);
    STTA_ValueListAdd(0, list, "missed", counts(1), -1);
    for (const auto& counter : list.Counters) EXPECT_EQ(counter.size(), list.Items.size());
    // Only "reached" raised the first target, so item 1 holds 1 and items 0 and 2 hold 0.
    EXPECT_EQ(list.CntTgt(1), (std::vector<std::int64_t>{0, 1, 0}));
}

TEST(ValueList, AKnownIndexHoldingAnotherTextIsAnError) {
    STTA_ValueList list = freshList();
    STTA_ValueListAdd(0, list, "one", counts(1), -1);
    // A known index other than -1 must name the item holding the text; 0, 2 and -5 do not hold
    // "one", so each add throws.
    for (long known : {0L, 2L, -5L}) {
        SCOPED_TRACE(known);
        try {
            STTA_ValueListAdd(0, list, "one", counts(1), known);
            FAIL() << "no error";
        } catch (const sys::RtError& e) {
            EXPECT_EQ(e.number(), 91273);
        }
    }
    // Failed adds leave the counts untouched.
    EXPECT_EQ(list.Cnt, (std::vector<std::int64_t>{0, 1}));
}

TEST(ValueList, DayTablesTakeTheIncrementsOfTheirCounters) {
    STTA_ValueList list = freshList();
    STTA_ValueListAdd(0, list, "x", counts(1, 1), -1);
    STTA_ValueListAdd(2, list, "x", counts(3, 0, 1), -1);
    STTA_ValueListAdd(-1, list, "x", counts(5, 1), -1);  // no day: counters only
    // Cnt takes 1 + 3 + 5 = 9, but day table 0 over days 0..2 takes only 1 + 3 = 4, because day -1
    // writes to no day table.
    EXPECT_EQ(list.Cnt[1], 9);
    EXPECT_EQ(list.DayCnt[0].sum(1, 0, 2), 4);
    // get takes the day first and the item second; sum takes the item, then the first and last
    // day.
    EXPECT_EQ(list.DayCnt[0].get(2, 1), 3);
    EXPECT_EQ(list.DayCnt[1].sum(1, 0, 9), 1);   // CntStay
    EXPECT_EQ(list.DayCnt[3].sum(1, 0, 9), 1);   // CntTgt1
    EXPECT_TRUE(list.DayCnt[2].empty());         // CntPages has no day table in use
}

TEST(ValueList, AddPairCountsTheTextAndItsPairs) {
    STTA_ValueList dist = freshList();
    // Each call adds one to the text's count, while the fourth argument adds to PairCnt and the
    // fifth to PairCnt2 under the item and second argument: engine/7 ends at 2 + 1 = 3 and 0 + 1 =
    // 1.
    EXPECT_EQ(STTA_ValueListAddPair(0, 7, dist, "engine", 2, 0, false), 1);
    EXPECT_EQ(STTA_ValueListAddPair(0, 7, dist, "engine", 1, 1, false), 1);
    // Only this call, with the flag true, writes day table 0, so engine has no day counts.
    EXPECT_EQ(STTA_ValueListAddPair(0, 9, dist, "other", 4, 0, true), 2);
    EXPECT_EQ(dist.Cnt, (std::vector<std::int64_t>{0, 2, 1}));
    EXPECT_EQ(dist.PairCnt.get(1, 7), 3);
    EXPECT_EQ(dist.PairCnt2.get(1, 7), 1);
    EXPECT_EQ(dist.PairCnt2.get(2, 9), 0);
    EXPECT_EQ(dist.DayCnt[0].get(0, 2), 1);
    EXPECT_TRUE(dist.DayCnt[0].sum(1, 0, 0) == 0);
}

TEST(PairTables, BucketsKeysSumsAndColumns) {
    struct Case {
        long a, b, row, col;
        const char* key;
    } cases[] = {{0, 0, 1, 1, "|0;0;"}, {24, 75, 1, 2, "|24;75;"}, {25, 76, 2, 3, "|25;76;"}, {12, 3, 1, 1, "|12;3;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        long row = 0, col = 0;
        std::string key;
        // The cases mark bucket edges: a of 24 stays in row 1 while 25 moves to row 2, and b of 75
        // falls in column 2 but 76 in column 3.
        STTA_PairKey(c.a, c.b, row, col, key);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(key, c.key);
    }
    analysis::PairTable t;
    t.allocate(10, 10);
    EXPECT_EQ(STTA_PairTableSpan(t, 1), 50);
    STTA_PairAdd(t, 7, 40, 1);
    STTA_PairAdd(t, 12, 3, 5);
    STTA_PairAdd(t, 2, 40, 2);
    STTA_PairAdd(t, 7, 40, 4);
    // (7, 40) collected 1 + 4 = 5; order matters, so (40, 7) stays 0.
    EXPECT_EQ(t.get(7, 40), 5);
    EXPECT_EQ(t.get(40, 7), 0);
    using Col = std::vector<std::pair<long, std::int64_t>>;
    // A column lists each first item paired with the given second item, ordered by first item,
    // with its total.
    EXPECT_EQ(t.column(40), (Col{{2, 2}, {7, 5}}));
    EXPECT_TRUE(t.column(17).empty());  // item 7's key never matches item 17's
    STTA_PairAdd(t, 130, 40, 1);        // an add after a read is seen by the next read
    EXPECT_EQ(t.column(40).size(), 3u);
    // Adding item 130 widened the table, so the span for 1 grew from 50 to 200.
    EXPECT_EQ(STTA_PairTableSpan(t, 1), 200);
    EXPECT_EQ(STTA_PairTableSpan(t, 2), 100);
}

TEST(PairTables, DayRangeSumsAtTheEdges) {
    analysis::DayTable d;
    // Days may come in any order and repeats add up: item 5 holds 1, 100, 4 + 10 = 14, 5 and 10 on
    // days 0, 1, 3, 4 and 9, 130 in all.
    for (long day : {0L, 3L, 4L, 9L}) d.add(day, 5, day + 1);
    d.add(3, 5, 10);  // same day again
    d.add(1, 5, 100);  // a day out of order
    struct Case {
        long first, last;
        std::int64_t sum;
    } cases[] = {{0, 9, 130}, {0, 0, 1}, {1, 3, 114}, {5, 8, 0}, {9, 20, 10}, {-5, -1, 0}, {4, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        EXPECT_EQ(d.sum(5, c.first, c.last), c.sum);
    }
    EXPECT_EQ(d.sum(6, 0, 9), 0);
    // Item 5 on days 3..4 gives 14 + 5 = 19; the unused items add nothing.
    EXPECT_EQ(d.sum(std::vector<long>{5, 6, 99}, 3, 4), 19);
}

TEST(KeyTables, LetterCellsAndExactNumbers) {
    struct Case {
        int level;
        const char* text;
        long row, col;
    } cases[] = {{1, "q", 17, 17}, {1, "Q", 17, 17}, {1, "9lives", 27, 19}, {1, "", 27, 27},
                 {2, "abc", 1, (3 - 1) * 27 + 3}, {3, "abcdefg", (1 - 1) * 27 + 5, (7 - 1) * 27 + 3},
                 {3, "|ab|cdefg|", (1 - 1) * 27 + 5, (7 - 1) * 27 + 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KeyTable t = LISTX_KeyTableNew(c.level);
        long row = 0, col = 0, number = 0;
        bool added = false;
        // At level 1 the row follows the first character and the column the last, letters by
        // alphabet place in either case, anything else or nothing in 27: "9lives" gives 27 and s,
        // 19.
        LISTX_KeyFind(t, c.text, row, col, number, added);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        EXPECT_TRUE(added);
    }
    KeyTable t = LISTX_KeyTableNew(3);
    long row = 0, col = 0, first = 0, second = 0, again = 0;
    bool added = false;
    LISTX_KeyFind(t, "a|b", row, col, first, added);
    // Though "|" does not move the cell, numbers go by the whole text, so "a|b" and "ab" are two
    // keys.
    LISTX_KeyFind(t, "ab", row, col, second, added);
    EXPECT_TRUE(added);
    EXPECT_NE(first, second);
    LISTX_KeyFind(t, "a|b", row, col, again, added);
    EXPECT_FALSE(added);
    EXPECT_EQ(again, first);
    long rows = 0, cols = 0;
    // Level 4 gives 27 * 27 = 729 rows and 27 * 27 * 27 = 19683 columns.
    LISTX_KeyTableSize(4, rows, cols);
    EXPECT_EQ(rows, 729);
    EXPECT_EQ(cols, 19683);
}

TEST(KeyTables, TextsAcrossBlocksKeepTheirNumbers) {
    // Texts enough for several blocks, one longer than a block, and the empty text; each
    // found again under its own number once all are in.
    std::vector<std::string> texts{""};
    // Three thousand texts of 150 to 156 bytes fill more than two blocks; the oversized one goes
    // in the middle.
    for (int i = 0; i < 3000; ++i) texts.push_back(std::to_string(i) + std::string(150 + i % 7, 'a' + i % 26));
    texts.insert(texts.begin() + 1500, std::string(kKeyBlockBytes + 10, 'z'));
    KeyTable t = LISTX_KeyTableNew(3);
    std::vector<long> numbers;
    for (const std::string& text : texts) {
        bool added = false;
        numbers.push_back(LISTX_KeyNumber(t, text, added));
        EXPECT_TRUE(added);
    }
    ASSERT_GT(t.blocks.size(), 2u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        bool added = true;
        EXPECT_EQ(LISTX_KeyNumber(t, texts[i], added), numbers[i]) << i;
        EXPECT_FALSE(added);
    }
    bool added = false;
    // Extending the oversized text by "!" makes a new key, numbered texts.size() + 1.
    EXPECT_EQ(LISTX_KeyNumber(t, std::string(kKeyBlockBytes + 10, 'z') + "!", added), long(texts.size()) + 1);
    EXPECT_TRUE(added);
}

TEST(ResultsCopy, SharesTheCountsAndLeavesTheDeviationPartAlone) {
    STTA_Results source;
    source.Site = {.SiteDBName = "blog", .SiteDefPath = "/sites/blog/param/dbdef.ini"};
    source.Analyzed_Field = kRkSearchTerm;
    source.AnalOpts.MinCount = 3;
    *source.DayList = STTA_DayList(core::vbDateSerial(2026, 1, 1), 1);
    STTA_ValueListAlloc(*source.Vals, 1, 1, 1, {});
    STTA_ValueListAdd(0, *source.Vals, "term", counts(2), -1);
    source.Targets.push_back(TargetSpec{{}, 2, 500});
    source.DevDays = 9;

    STTA_Results form;
    form.DevDays = 5;
    form.DevLastStart = 17;
    // The copy takes site, options, targets and day list and points at the same value list, while
    // the form keeps its own DevDays and DevLastStart.
    STTA_ResultsCopy(source, form);
    EXPECT_EQ(form.Site.SiteDBName, "blog");
    // is accepts a path spelled differently that leads to the same file.
    EXPECT_TRUE(form.Site.is("/sites/blog/param/../param/dbdef.ini"));
    EXPECT_EQ(form.AnalOpts.MinCount, 3);
    EXPECT_EQ(form.Vals, source.Vals);  // the same counts, not a copy of them
    EXPECT_EQ(form.Vals->Cnt[1], 2);
    // The copy holds two targets, the one pushed on the source at index 1.
    ASSERT_EQ(form.Targets.size(), 2u);
    EXPECT_EQ(form.Targets[1].TagOpBytes, 500);
    EXPECT_EQ(form.DevDays, 5);
    EXPECT_EQ(form.DevLastStart, 17);

    // A report's own options change its copy only.
    form.AnalOpts.ValIsGroupedRep = true;
    STTA_Results back;
    STTA_ResultsCopy(form, back);
    EXPECT_TRUE(back.AnalOpts.ValIsGroupedRep);
    EXPECT_FALSE(source.AnalOpts.ValIsGroupedRep);
    EXPECT_EQ(*back.DayList, *source.DayList);
}

TEST(ResultsCopy, AListCopyIsDeepAndKeepsTheTargetsFlagAndNotes) {
    STTA_ValueList source = freshList();
    STTA_ValueListAdd(1, source, "page", counts(1, 1), -1);
    source.PairCnt.add(1, 4, 2);
    source.Flag = 3;
    STTA_ValueList target;
    target.Flag = 8;
    target.Notes = {"kept"};
    // The list copy is deep: the later add on the source leaves the target's count at 1, and the
    // target keeps its own Flag and Notes.
    STTA_ResultsListCopy(source, target);
    STTA_ValueListAdd(1, source, "page", counts(1), -1);
    EXPECT_EQ(target.Cnt[1], 1);
    EXPECT_EQ(target.find("page"), 1);
    EXPECT_EQ(target.PairCnt.get(1, 4), 2);
    EXPECT_EQ(target.DayCnt[0].get(1, 1), 1);
    EXPECT_EQ(target.Flag, 8);
    EXPECT_EQ(target.Notes, std::vector<std::string>{"kept"});
    EXPECT_EQ(STTA_CustomRepParmsName(), "");
}

}  // namespace
