// The page names of a log's file names: which the component filter skips, which pages
// are new to the site, and how file names merge into the page names of reports.
#include <gtest/gtest.h>

#include "core/text.h"
#include "logimport/page_name_check.h"
#include "logimport/page_table.h"
#include "tests/logimport/temp_site.h"

namespace {

// Checks how a log's file names are sorted by the component filter, which of them are new pages,
// and how they merge into report page names. The helpers build core arrays one item at a time and
// read them back as vectors, so each expectation compares plain vectors. Each input list starts
// with an empty name as item 0, which comes back as an empty name with count 0 in split outputs
// and is left out of page name tables.
template <class T>
std::vector<T> items(const core::TypedArray<T>& a) {
    // An array that has never had bounds reads as an empty vector, so a case that expects nothing
    // compares equal instead of failing.
    return a.hasBounds() ? a.items() : std::vector<T>{};
}

core::StrArray names(std::initializer_list<const char*> list) {
    core::StrArray a;
    for (const char* n : list) a.append(n);
    return a;
}
core::LngArray counts(std::initializer_list<long> list) {
    core::LngArray a;
    for (long n : list) a.append(n);
    return a;
}

}  // namespace

TEST(ComponentSplit, FileNameRulesDecideAndOtherRulesCannotMatch) {
    // A name sent %-encoded (/фото.gif) is tested decoded too, as the read tests it.
    const core::StrArray files =
        names({"", "/a.html", "/style.CSS", "/logo.gif", "/b.html", "/%D1%84%D0%BE%D1%82%D0%BE.gif"});
    // These counts run parallel to `files`: "/a.html" has 5 lines, "/style.CSS" 4, "/logo.gif" 3,
    // and so on.
    const core::LngArray lines = counts({1, 5, 4, 3, 2, 6});
    struct Case {
        const char* name;
        FltrRules rules;
        std::vector<std::string> colTypes;
        std::vector<std::string> skipped, accepted;
        bool otherData;
    };
    // Rules and colTypes run in parallel, each starting with an empty item. A rule typed "2" only
    // sets otherData, while "1" rules decide which names are skipped. ".css" skipping "/style.CSS"
    // shows the match ignores case here.
    const Case cases[] = {
        {"extensions",
         {{}, {kFltrContains, ".css", false}, {kFltrContains, ".gif", false}},
         {"", "1", "1"},
         {"", "/style.CSS", "/logo.gif", "/%D1%84%D0%BE%D1%82%D0%BE.gif"},
         {"", "", "/a.html", "/b.html"},
         false},
        {"a name in other letters",
         {{}, {kFltrStartsWith, "/фото", false}},
         {"", "1"},
         {"", "/%D1%84%D0%BE%D1%82%D0%BE.gif"},
         {"", "", "/a.html", "/style.CSS", "/logo.gif", "/b.html"},
         false},
        {"user agent only",
         {{}, {kFltrContains, "bot", false}},
         {"", "2"},
         {""},
         {"", "", "/a.html", "/style.CSS", "/logo.gif", "/b.html", "/%D1%84%D0%BE%D1%82%D0%BE.gif"},
         true},
        {"no filter selected",
         {{}},
         {""},
         {""},
         {"", "", "/a.html", "/style.CSS", "/logo.gif", "/b.html", "/%D1%84%D0%BE%D1%82%D0%BE.gif"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const logimport::ComponentSplit split = logimport::componentSplit(files, lines, c.rules, c.colTypes);
        EXPECT_EQ(items(split.skipped.names), c.skipped);
        EXPECT_EQ(items(split.accepted.names), c.accepted);
        EXPECT_EQ(split.otherData, c.otherData);
    }
    const logimport::ComponentSplit split =
        logimport::componentSplit(files, lines, cases[0].rules, cases[0].colTypes);
    // Traced through the extensions case: skipped gets the empty item 0, then 4 for style.CSS, 3
    // for logo.gif and 6 for the encoded name. Accepted gets 0, then 1 for the empty file name, 5
    // for a.html and 2 for b.html.
    EXPECT_EQ(items(split.skipped.counts), (std::vector<long>{0, 4, 3, 6}));
    EXPECT_EQ(items(split.accepted.counts), (std::vector<long>{0, 1, 5, 2}));
}

TEST(ComponentSplit, NewPagesAreThoseTheSiteDoesNotHoldLastFirst) {
    testsupport::TempSite site;
    STTA_PageIDGetOrAdd("/known.html", true, site.db);
    logimport::NamedCounts accepted;
    accepted.add("/new1.html", 3);
    accepted.add("/known.html?x=1", 2);
    accepted.add("/new2.html#top", 1);
    // With queries dropped and fragments kept, only the first two are pages the site holds.
    const logimport::NamedCounts fresh = logimport::newPageFileNames(accepted, true, false, site.db);
    // New names come back in reverse order of addition, after an empty item with count 0.
    EXPECT_EQ(items(fresh.names), (std::vector<std::string>{"", "/new2.html#top", "/new1.html"}));
    EXPECT_EQ(items(fresh.counts), (std::vector<long>{0, 1, 3}));
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM page"), 1);  // looked up, never added
}

TEST(PageNameTable, FileNamesMergeIntoPagesAsReportsNameThem) {
    const core::StrArray files = names({"", "/a.html?x=1", "/a.html?y=2", "/A.html", "/img/logo.gif"});
    const core::LngArray lines = counts({9, 3, 2, 1, 4});
    // Dropping queries folds "/a.html?x=1" and "/a.html?y=2" into "a.html". The leading slash is
    // gone from page names.
    const logimport::PageNameTable queryDropped = logimport::pageNameTable(files, lines, true, true);
    // Case counts: "A.html" is a page of its own. Item 0 (no file name) is not listed.
    EXPECT_EQ(items(queryDropped.names), (std::vector<std::string>{"a.html", "A.html", "img/logo.gif"}));
    EXPECT_EQ(items(queryDropped.files),
              (std::vector<std::string>{"3 - /a.html?x=1|2 - /a.html?y=2", "1 - /A.html", "4 - /img/logo.gif"}));
    EXPECT_EQ(items(queryDropped.totals), (std::vector<long>{5, 1, 4}));
    // Totals add up the lines of the merged files (3 + 2 = 5), and merged counts how many file
    // names each page took in.
    EXPECT_EQ(items(queryDropped.merged), (std::vector<long>{2, 1, 1}));
    EXPECT_EQ(items(logimport::pageNameRows(queryDropped)),
              (std::vector<std::string>{"a.html\t3 - /a.html?x=1|2 - /a.html?y=2\t5\t2\thtml",
                                        "A.html\t1 - /A.html\t1\t1\thtml",
                                        "img/logo.gif\t4 - /img/logo.gif\t4\t1\tgif"}));
    // Each row holds the file name, its lines and its page name; the empty file name gets no page
    // name.
    EXPECT_EQ(items(logimport::fileNameRows(names({"", "/a.html?x=1"}), counts({9, 3}), true, true)),
              (std::vector<std::string>{"\t9\t", "/a.html?x=1\t3\ta.html"}));
    // With queries kept, the two a.html names stay apart, which gives four pages.
    EXPECT_EQ(logimport::pageNameTable(files, lines, false, true).names.ubound(), 3);
    // A list with only the empty file name yields no pages at all, hence ubound -1.
    EXPECT_EQ(logimport::pageNameTable(names({""}), counts({7}), true, true).names.ubound(), -1);
}
