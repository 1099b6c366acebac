/*
 * Tests three helpers of the two-list selector: building the left list of items still on offer,
 * finding items by a word, and filling default parameters. MBX_BuildLeftList takes every item with
 * its number, a skip list and a chosen list, matched ignoring case unless matchCase is set. It
 * writes the rest from index 0, with or without the separator and number, ordered by number or by
 * text.
 */
#include "dialogs/two_list_selector.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/arrays.h"

namespace {

using testsupport::strArray;
using testsupport::lngArray;

std::vector<std::string> itemsOf(const core::StrArray& a) { return a.items(); }

}  // namespace

TEST(TwoListLeftList, DropsChosenAndSkippedItemsThenOrders) {
    struct Case {
        const char* name;
        bool hideNumbers, sortByText, matchCase;
        std::vector<std::string> left;
    } cases[] = {
        // "Alpha" is chosen as "alpha" and "delta" skipped as "DELTA" unless case counts.
        {"byNumber", false, false, false, {"beta - 4", "Gamma - 1"}},
        {"byText", false, true, false, {"beta - 4", "Gamma - 1"}},
        {"bare", true, true, false, {"beta", "Gamma"}},
        {"matchCase", true, false, true, {"beta", "delta", "Alpha", "Gamma"}},
    };
    // The blank item is never offered, whatever its number.
    const core::StrArray all = strArray({"", "Alpha", "beta", "Gamma", "delta"});
    // Paired with the items in order, so without the case flag only beta 4 and Gamma 1 remain.
    // Ordering by number puts the higher number first, as the matchCase row shows with 4, 3, 2, 1.
    const core::LngArray numbers = lngArray({9, 2, 4, 1, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::StrArray left;
        MBX_BuildLeftList(all, numbers, strArray({"DELTA"}), strArray({"alpha"}), left, c.hideNumbers, " - ", c.sortByText,
                          c.matchCase);
        EXPECT_EQ(itemsOf(left), c.left);
        EXPECT_EQ(left.lbound(), 0);
    }
}

// When nothing remains, the list is one empty item rather than no items, and the earlier contents
// are replaced.
TEST(TwoListLeftList, NothingLeftIsOneEmptyItem) {
    core::StrArray left = strArray({"stale"});
    core::StrArray noSkip;
    MBX_BuildLeftList(strArray({"a", "B"}), lngArray({1, 2}), noSkip, strArray({"A", "b"}), left, false, " - ", false, false);
    EXPECT_EQ(itemsOf(left), std::vector<std::string>{""});
}

// Matches are listed from the last item back to the first, ignoring case in other scripts as well.
// An empty word or a word that occurs nowhere finds nothing.
TEST(TwoListFindByWord, FindsContainedWordsLastItemFirst) {
    const core::StrArray list =
        strArray({"Googlebot", "msnBOT - 3", "Slurp", "bot-net", "net_bot", "net ## bot", "Москва погода"});
    struct Case {
        const char* word;
        std::vector<std::string> matches;
    } cases[] = {
        {"bot", {"net ## bot", "net_bot", "bot-net", "msnBOT - 3", "Googlebot"}},
        {"slurp", {"Slurp"}},
        {"МОСКВА", {"Москва погода"}},
        // Each joint and order is a scan of its own, so one item can match twice.
        {"NET[]bot", {"net_bot", "net ## bot", "bot-net"}},
        {"bot[]x[]net", {"bot-net", "net_bot", "net ## bot"}},
        {"", {}},
        {"yahoo", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(MBX_FindByWord(c.word, list), c.matches);
    }
    EXPECT_EQ(MBX_FindByWord("a[]b", strArray({"ab", "b a"})), (std::vector<std::string>{"ab", "b a"}));
    // Both orders of the parts occur in "a-b-a", so the item is listed twice.
    EXPECT_EQ(MBX_FindByWord("a[]b", strArray({"a-b-a"})), (std::vector<std::string>{"a-b-a", "a-b-a"}));
}

// Defaults are filled only into fields left empty, and a caption of just "&" counts as empty. A
// single blank counts as given, which keeps the default out of bottomText2. copyToSkipCaption gets
// no default and stays empty.
TEST(TwoListDefaults, FillOnlyWhatIsEmptyAndCaptionsGivenAsAmpersand) {
    MBX_SelectParams p;
    p.selectThenAddCaption = "&";
    p.enterItemCaption = "Type it";
    p.bottomText2 = " ";
    MBX_SelectDefaults(p);
    EXPECT_EQ(p.separator, " - ");
    EXPECT_EQ(p.minWidth, 10000);
    EXPECT_EQ(p.bottomText, "Press OK to save changes.");
    EXPECT_EQ(p.bottomText2, " ");
    EXPECT_EQ(p.selectThenAddCaption, "Selec&t then Add -->");
    EXPECT_EQ(p.enterItemCaption, "Type it");
    EXPECT_EQ(p.copyToSkipCaption, "");
    MBX_SelectParams q;
    MBX_SelectDefaults(q);
    EXPECT_EQ(q.bottomText2, " Press Cancel to ignore changes and keep original selection.");
}
