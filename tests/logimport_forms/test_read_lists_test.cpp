// The result lists of the referrer check and the line viewer behind their rows,
// answered by the scripted responder.
#include <gtest/gtest.h>

#include "core/delimited_lists.h"
#include "core/text.h"
#include "dialogs/msgbox.h"
#include "logimport/forms/component_filter_check.h"
#include "logimport/forms/test_read_lists.h"
#include "tests/support/dialog_views.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

using testsupport::Answer;
using testsupport::ScriptedResponder;

namespace {

// The list dialog's message stands in its label.
std::string listText(const core::DlgView& v) {
    // Returns the first Label's caption, or an empty string if there is none.
    for (const core::CtlView& c : v.ctls)
        if (c.type == "Label") return c.caption;
    return {};
}

// A list dialog whose message holds `text`, answered with `button`.
Answer list(std::string text, std::string button) {
    // text is captured by value, so the check still holds after list() returns.
    return {.press = std::move(button), .act = [text](const core::DlgView& v, core::DlgDriver&) {
                EXPECT_NE(listText(v).find(text), std::string::npos) << listText(v);
            }};
}

// Two hosts with parallel referrer lists: blog.example.org has four referrers and
// small.example.com has one. undefinedRows starts empty, and ui captures the clipboard.
class ResultLists : public ::testing::Test {
protected:
    ResultLists() {
        TXT_CrLfInit();
        hosts.append("blog.example.org");
        perHost.append("http://blog.example.org/a|http://blog.example.org/b|http://blog.example.org/c|"
                       "http://blog.example.org/d");
        hosts.append("small.example.com");
        perHost.append("http://small.example.com/");
    }
    ~ResultLists() override { MB_UnloadStray(""); }

    testsupport::FakeUserInterface ui;
    core::StrArray undefinedRows, perHost, hosts;
};

}  // namespace

// The unknown-engine list starts with a threshold of 4: blog's four referrers qualify, and small's
// one does not.
TEST_F(ResultLists, NoUndefinedTermsLeadsToTheUnknownEngines) {
    ScriptedResponder responder;
    responder.press("No lines found for which could not determine search term.",
                    "Unknown S&E.s  - domain in referrer string not defined");
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_NE(listText(v).find("Showing Only Items with at least 4 unique referrers"), std::string::npos);
        // Only the one host with more than three referrers: no blank row before it.
        EXPECT_EQ(testsupport::gridRows(v).size(), 1u);
        EXPECT_EQ(testsupport::gridRows(v).at(0).rfind("blog.example.org\t", 0), 0u);
        d.press("&Back to definitions");
    }});
    STTA_UndefinedSTList(undefinedRows, perHost, hosts);
    EXPECT_EQ(responder.pending(), 0u);
}

// A row is the pattern, a tab, and its referrers joined by "|", ending with "Have More ...". The
// list splits them into one viewer row each.
TEST_F(ResultLists, OneUndefinedRowIsListedAndItsReferrersViewed) {
    undefinedRows.append("*.finder.*/*\thttp://www.finder.com/?x=1|http://www.finder.com/?y=2|Have More ...");
    ScriptedResponder responder;
    responder.expect(testsupport::pick(1, "Lis&t Referrers [selected SE]"));
    // Nothing chosen yet: the user is told to choose, not shown an empty box.
    responder.expect({.press = "Sho&w Line in full"});
    responder.press("Select a referrer in the list first.", "&OK");
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_NE(v.caption.find("List of referrers for site: *.finder.*/*"), std::string::npos);
        EXPECT_EQ(testsupport::gridRows(v).back(), "Have More ...");
        // Choosing row 2 copies the "?y=2" referrer, as the clipboard check at the end confirms.
        d.choose(1, {2});
        d.press("&Copy Line to Clipboard");
    }});
    // Past the last row: the question, and Yes starts again at row 0.
    responder.expect({.expectCaption = "List of referrers for site", .press = "&Next"});
    responder.press("No More. Restart at top?", "&Yes");
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_NE(v.caption.find("for site: *.finder.*/*"), std::string::npos);
        d.press("&Prev");
    }});
    // No keeps the viewer from wrapping, and control returns to the undefined list.
    responder.press("No More. Restart at end?", "&No");
    responder.expect(list("Raw log data found for which could not identify a search term.", "&Back to definitions"));
    STTA_UndefinedSTList(undefinedRows, perHost, hosts);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(ui.clipboard, "http://www.finder.com/?y=2");
}

// The box asks for the count the list shows; only a whole number changes it.
TEST_F(ResultLists, TheThresholdOfUnknownEnginesCanBeChanged) {
    // answer is the text typed, shown is the label text expected afterwards, rows is the expected
    // grid size, and refused marks answers that bring up the error box.
    struct Case {
        const char* answer;  // nullptr: Cancel
        const char* shown;
        size_t rows;
        bool refused;
    } cases[] = {
        {"1", "at least 1 unique referrers", 2, false},
        {"5", "at least 5 unique referrers", 0, false},
        {"abc", "at least 4 unique referrers", 1, true},
        {"0", "at least 4 unique referrers", 1, true},
        {nullptr, "at least 4 unique referrers", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "Cancel");
        // A fresh responder per case checks each case's queue on its own.
        ScriptedResponder responder;
        responder.expect(list("at least 4 unique referrers", "Chan&ge # referrers reqd to list"));
        responder.expect({.expectMessage = "Count of unique referrers required to Appear on this list",
                          .press = c.answer ? "&OK" : "&Cancel",
                          .act = [&c](const core::DlgView& v, core::DlgDriver& d) {
                              // Every text box must show the current threshold, 4. The answer is
                              // typed only when the case does not cancel.
                              for (const core::CtlView& box : v.ctls) {
                                  if (box.type != "TextBox") continue;
                                  EXPECT_EQ(box.value, "4");
                                  if (c.answer) d.setText(box.entry, c.answer);
                              }
                          }});
        if (c.refused) responder.press("Enter the count as a whole number from 1 to 999,999,999", "&OK");
        responder.expect({.act = [&c](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_NE(listText(v).find(c.shown), std::string::npos) << listText(v);
            EXPECT_EQ(testsupport::gridRows(v).size(), c.rows);
            d.press("&Back to definitions");
        }});
        STTA_UnknownSEList(undefinedRows, perHost, hosts);
        EXPECT_EQ(responder.pending(), 0u);
    }
}

// Slot 0 holds an empty name with count 0. The two query variants of /a.html collapse into the
// page name a.html, and b.css is the other page, giving 3 raw names and 2 page names.
TEST_F(ResultLists, PageNamesShowTheirFileNamesAndTheFullList) {
    core::StrArray files;
    core::LngArray lines;
    for (auto [name, count] : {std::pair{"", 0L}, {"/a.html?x=1", 3L}, {"/a.html?y=2", 2L}, {"/b.css", 1L}}) {
        files.append(name);
        lines.append(count);
    }
    ScriptedResponder responder;
    responder.expect({.press = "Lis&t FileNames from raw Log [for selected PageName]",
                      .act = [](const core::DlgView& v, core::DlgDriver& d) {
                          EXPECT_NE(listText(v).find("Total No. of Raw Log FileNames: 3"), std::string::npos);
                          EXPECT_NE(listText(v).find("No. of Standardised PageNames: 2"), std::string::npos);
                          EXPECT_NE(listText(v).find("Query removed."), std::string::npos);
                          // Choosing row 1 selects a.html. Its detail lists both raw names with
                          // their counts, then 5 (3 + 2 lines), 2 names and "html".
                          d.choose(1, {1});
                      }});
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_NE(v.caption.find("List of FileNames from raw log files for PageName [as used on reports]: a.html"),
                  std::string::npos);
        EXPECT_EQ(testsupport::gridRows(v), (std::vector<std::string>{"3 - /a.html?x=1", "2 - /a.html?y=2", "5", "2", "html"}));
        d.press("&Back to List");
    }});
    responder.expect(list("Pages of the test", "List &All FileNames"));
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        // The full list keeps slot 0 as the row "\t0\t". Each other row gives the raw name, its
        // line count and its page name.
        EXPECT_EQ(testsupport::gridRows(v), (std::vector<std::string>{"\t0\t", "/a.html?x=1\t3\ta.html", "/a.html?y=2\t2\ta.html",
                                                         "/b.css\t1\tb.css"}));
        d.press("&Back to List");
    }});
    responder.expect(list("Pages of the test", "Other O&ptions"));
    // Leaving by Other Options makes the call return true; leaving by Back to definitions makes it
    // return false.
    EXPECT_TRUE(STTA_PageNamesList("Pages of the test", files, lines, true, true, false));
    responder.expect(list("Pages of the test", "&Back to definitions"));
    EXPECT_FALSE(STTA_PageNamesList("Pages of the test", files, lines, true, true, false));
    EXPECT_EQ(responder.pending(), 0u);
}
