/*
 * Tests how the filter list of a per-site filter file is turned into texts and back. Each test
 * starts from a file written fresh into a temporary home, holding single filters of one rule each,
 * multiple filters built from them, and a protected name with no section, plus the field captions
 * loaded by STTA_FltrColTypeCaptions. FLTR_FilterListDescs turns the listed names into description
 * texts. FLTR_DescsToNames maps a reordered list of texts back to names and stores the new order,
 * and FLTR_MultiUseFind finds the multiple filter that uses a given filter.
 */
#include <gtest/gtest.h>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "logimport/filter_descriptions.h"
#include "logimport/read_record.h"
#include "tests/logimport/filter_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::TempHome;
using testsupport::writeFile;

// Two multiple filters over the same two rules, listed in this order, and a protected
// name with no section.
const std::string kFilters =
    "[Filters]\n"
    "SelLst=All lines|shop pages|shop|cart|both\n" +
    kShopCartFilters;

// The texts FLTR_FilterRuleText gives the two single filters: field caption, kind, the rule text
// in angle brackets, and "MC" for a rule that matches case. Multiple filters are expected as these
// texts, each in angle brackets, joined by " / " or " & ".
const std::string kShop = "File Name Contains </shop/>";
const std::string kCart = "User agent (browser) Starts with <Mozilla> MC";

// Copies items 1 to ubound, leaving out the blank slot 0 that the arrays keep.
std::vector<std::string> itemsFrom1(const core::StrArray& a) {
    std::vector<std::string> out;
    for (long i = 1; i <= a.ubound(); ++i) out.push_back(a[i]);
    return out;
}

// Builds an array in the same form: redim(0, 0) leaves a blank slot 0, and the items follow from
// index 1.
core::StrArray array(const std::vector<std::string>& v) {
    core::StrArray a;
    a.redim(0, 0);
    for (const auto& s : v) a.append(s);
    return a;
}

class FilterDescriptions : public ::testing::Test {
protected:
    // The file is written again before each test, so what INI_Put changes in one test never
    // reaches the next.
    void SetUp() override {
        TXT_CrLfInit();
        file_ = home_ / "LdLnFltr.ini";
        writeFile(file_, kFilters);
        STTA_FltrColTypeCaptions(captions_);
    }

    TempHome home_;
    std::string file_;
    core::StrArray captions_;
};

}  // namespace

TEST_F(FilterDescriptions, DescribeSingleMultipleAndProtectedFilters) {
    core::StrArray names, descs;
    // The protected name is passed in other letters than the list holds, and "All lines" still
    // comes back as its own description.
    FLTR_FilterListDescs("SelLst", file_, captions_, "all LINES", false, names, descs);
    EXPECT_EQ(itemsFrom1(names), (std::vector<std::string>{"All lines", "shop pages", "shop", "cart", "both"}));
    EXPECT_EQ(itemsFrom1(descs), (std::vector<std::string>{
                                "All lines",
                                "<" + kShop + "> / <" + kCart + ">",
                                kShop,
                                kCart,
                                "<" + kCart + "> & <" + kShop + ">",
                            }));

    // The chooser of a multiple filter is offered the plain rules only.
    FLTR_FilterListDescs("SelLst", file_, captions_, "All lines", true, names, descs);
    // With the last argument true, both multiple filters and the protected name are left out of
    // names and descriptions alike.
    EXPECT_EQ(itemsFrom1(names), (std::vector<std::string>{"shop", "cart"}));
    EXPECT_EQ(itemsFrom1(descs), (std::vector<std::string>{kShop, kCart}));
}

TEST_F(FilterDescriptions, RuleTextNamesTheFieldByItsCaption) {
    FltrRule rule{kFltrIsNumber, "", false};
    // Code 3 takes its caption from captions_. Code 9 finds none, so the text begins with the
    // space before the kind.
    EXPECT_EQ(FLTR_FilterRuleText(rule, 3, captions_), "RC (200=OK, 404=Page not found, etc.) Is a number<>");
    // A code without a caption, as a hand-edited file may hold.
    EXPECT_EQ(FLTR_FilterRuleText(rule, 9, captions_), " Is a number<>");
    // An empty condition array gives an empty text.
    EXPECT_EQ(FLTR_CondsArrText(array({}), file_, captions_, true), "");
    // "both" lists cart before shop, so its text lists them in that order, joined by " & ".
    EXPECT_EQ(FLTR_CondsText("both", file_, captions_), "<" + kCart + "> & <" + kShop + ">");
}

TEST_F(FilterDescriptions, ReorderedDescriptionsGiveBackTheirNames) {
    core::StrArray names, descs;
    FLTR_FilterListDescs("SelLst", file_, captions_, "All lines", false, names, descs);
    const core::StrArray moved = array({kCart, "All lines", kShop, "<" + kCart + "> & <" + kShop + ">",
                                        "<" + kShop + "> / <" + kCart + ">"});
    // Each moved text is matched to the name it had in names and descs, and the new order is
    // written back under the SelLst entry.
    const core::StrArray result = FLTR_DescsToNames(names, descs, moved, "SelLst", file_);
    EXPECT_EQ(itemsFrom1(result), (std::vector<std::string>{"cart", "All lines", "shop", "both", "shop pages"}));
    EXPECT_EQ(INI_Get("Filters", "SelLst", file_, 3), "cart|All lines|shop|both|shop pages");
}

TEST_F(FilterDescriptions, EqualDescriptionsTakeTheNamesOfTheirPlacesInTurn) {
    const core::StrArray oldNames = array({"a", "b", "c"});
    const core::StrArray oldDescs = array({"same", "other", "same"});
    const core::StrArray result =
        FLTR_DescsToNames(oldNames, oldDescs, array({"other", "same", "same"}), "SelLst", file_);
    EXPECT_EQ(itemsFrom1(result), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(FilterDescriptions, MultiUseFindNamesTheFirstMultipleFilterInListOrder) {
    std::string desc;
    // "CART" is found whatever its case. Both multiple filters use cart, and shop pages comes
    // first in the list, so it is named, and desc gets its text.
    EXPECT_EQ(FLTR_MultiUseFind("CART", fltr::listNames("SelLst", file_), file_, captions_, desc), "shop pages");
    EXPECT_EQ(desc, "<" + kShop + "> / <" + kCart + ">");

    // Listing both first makes it the one found for shop.
    INI_Put("Filters", "SelLst", "both|shop pages|shop|cart", file_);
    EXPECT_EQ(FLTR_MultiUseFind("shop", fltr::listNames("SelLst", file_), file_, captions_, desc), "both");

    // The protected name is used by no multiple filter, so the name returned is empty and desc is
    // cleared.
    EXPECT_EQ(FLTR_MultiUseFind("All lines", fltr::listNames("SelLst", file_), file_, captions_, desc), "");
    EXPECT_EQ(desc, "");
}
