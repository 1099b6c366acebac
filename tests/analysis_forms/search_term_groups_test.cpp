/*
 * Drives the search-term group editor through a scripted responder and checks both the windows it
 * shows and what it leaves in STgroups.ini. The fixture points gIniSTgroups at a file in a
 * temporary home and seeds an analysis result with three terms and their visitor counts. It also
 * installs shell hooks for the lifetime of each test. Each test queues one answer per window, in
 * the order STTA_STGroupsEdit opens them, and then checks that none is left pending, so a missing
 * or extra window fails the test. The help test gathers the captions of every window shown and
 * looks each one up in the command's help text.
 */
#include "analysis/forms/search_term_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_paths.h"
#include "shell/hooks.h"
#include "tests/help/help_sections.h"
#include "tests/support/scripted_responder.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::ScriptedResponder;
using Texts = std::vector<std::string>;

// Returns the n-th list box among the view's controls, counting from zero. n is decremented only
// when a list box is passed, so nthList(v, 1) skips the first list box and returns the second.
// Throws when the view has fewer lists.
const core::CtlView& nthList(const core::DlgView& v, int n) {
    for (const core::CtlView& c : v.ctls)
        if (c.type == "ListBox" && n-- == 0) return c;
    throw std::logic_error("no list " + std::to_string(n));
}

// Search terms of an analysis; the groups go to the site's STgroups.ini through "::*".
class SearchTermGroups : public ::testing::Test {
protected:
    // Each test starts from a groups file with an empty [Groups] section, so any group the editor
    // shows was written during the test or seeded by it.
    void SetUp() override {
        gIniSTgroups = home_ / "STgroups.ini";
        testsupport::writeFile(gIniSTgroups, "[Groups]\n");
        results_.Analyzed_Field = kRkSearchTerm;
        STTA_ValueListAlloc(*results_.Vals, 3, 1, 3, {});
        // The three terms get distinct visitor counts 5, 3 and 1, so the order in which the editor
        // offers them shows that it sorts by visitors.
        for (const auto& [term, visitors] : {std::pair{"red shoes", 5L}, {"blue boots", 3L}, {"hats", 1L}}) {
            ValueListIncrements inc;
            inc.cnt = visitors;
            STTA_ValueListAdd(-1, *results_.Vals, term, inc, -1);
        }
    }
    // Clears the global path so that nothing after the test reaches this test's file through it.
    void TearDown() override {
        gIniSTgroups.clear();
    }

    testsupport::TempHome home_;
    shell::AppShellHooks hooks_;
    // Declared after hooks_, so the scoped installer is destroyed before the hooks it installed,
    // because members are destroyed in reverse order.
    core::ScopedShellHooks hooksInstalled_{&hooks_};
    STTA_Results results_;
};

TEST_F(SearchTermGroups, ANewGroupOfChosenTermsIsWrittenToTheSitesGroups) {
    ScriptedResponder responder;
    // The first window is the list of groups, and New opens the prompt for a name.
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(v.caption, "Dravolin - Select Search Term Group");
        d.press("&New ");
    }});
    // Text entry #1 of the name prompt receives the new group's name.
    responder.expect({.expectMessage = "Enter name for new Group", .sets = {{"#1", "footwear"}}, .press = "&OK"});
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_NE(v.message.find("to group when create reports and plot:"), std::string::npos) << v.message;
        EXPECT_NE(v.message.find("Selected Group: footwear"), std::string::npos) << v.message;
        // Terms are offered with their visitors, the busiest first.
        EXPECT_EQ(nthList(v, 0).items, (Texts{"red shoes - 5", "blue boots - 3", "hats - 1"}));
        // Chooses items 1 and 0, blue boots and red shoes. After Add, the right list shows them in
        // visitor order, not in the order in which they were chosen.
        d.choose(nthList(v, 0).entry, {1, 0});
        d.press("&Add -->");
    }});
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(nthList(v, 1).items, (Texts{"red shoes - 5", "blue boots - 3"}));
        d.press("&OK");
    }});
    // Back in the group list, the new group is the only entry. Cancel leaves the editor, which is
    // still expected to return 1.
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(nthList(v, 0).items, Texts{"footwear"});
        d.press("&Cancel");
    }});
    EXPECT_EQ(STTA_STGroupsEdit(results_, "STgrps", "Groups"), 1);
    EXPECT_EQ(responder.pending(), 0u);
    // The group's name is stored under the key STgrps, and its terms are stored under the group's
    // name, joined by '|'.
    const std::string stored = testsupport::readFile(gIniSTgroups);
    EXPECT_NE(stored.find("STgrps=footwear\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("footwear=red shoes|blue boots\n"), std::string::npos) << stored;
}

// A group that holds a term: the empty value at index 0 is no term to offer, and a
// term keeps its visitors whichever list it is in.
TEST_F(SearchTermGroups, TermsKeepTheirVisitorsBothWaysAndTheEmptyValueIsNeverOffered) {
    // Seeds one group, footwear, holding blue boots, so the editor opens with that term on the
    // right and the other two terms on the left.
    testsupport::writeFile(gIniSTgroups, "[Groups]\nSTgrps=footwear\nfootwear=blue boots\n");
    // Finds the label whose caption starts with 'Select from', which counts the terms offered on
    // the left. Returns an empty string when there is no such label.
    auto label = [](const core::DlgView& v) {
        for (const core::CtlView& c : v.ctls)
            if (c.type == "Label" && c.caption.rfind("Select from", 0) == 0) return c.caption;
        return std::string();
    };
    ScriptedResponder responder;
    // Chooses item 0 of the group list, footwear, and opens it for editing.
    responder.expect({.expectCaption = "Select Search Term Group", .sets = {{"#1", "0"}}, .press = "Edi&t "});
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        // The count is 2, which is three terms less the one already in the group.
        EXPECT_EQ(label(v), "Select from 2 Search Terms: [L]");
        EXPECT_EQ(nthList(v, 0).items, (Texts{"red shoes - 5", "hats - 1"}));
        EXPECT_EQ(nthList(v, 1).items, Texts{"blue boots - 3"});
        d.choose(nthList(v, 1).entry, {0});
        d.press("<-- R&emove");
    }});
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        // After the removal, blue boots is back on the left in its visitor place, between red
        // shoes and hats, and the count returns to 3.
        EXPECT_EQ(label(v), "Select from 3 Search Terms: [L]");
        EXPECT_EQ(nthList(v, 0).items, (Texts{"red shoes - 5", "blue boots - 3", "hats - 1"}));
        // Item 2 is hats, so after OK the group holds only hats.
        d.choose(nthList(v, 0).entry, {2});
        d.press("&Add -->");
    }});
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(nthList(v, 1).items, Texts{"hats - 1"});
        d.press("&OK");
    }});
    responder.expect({.expectCaption = "Select Search Term Group", .press = "&Cancel"});
    STTA_STGroupsEdit(results_, "STgrps", "Groups");
    EXPECT_EQ(responder.pending(), 0u);
    // The whole file is compared, which proves the old term was replaced and not kept beside the
    // new one.
    EXPECT_EQ(testsupport::readFile(gIniSTgroups), "[Groups]\nSTgrps=footwear\nfootwear=hats\n");
}

// F1 help of the command says what its two windows do: every button of the list of
// groups and of a group's terms is named there, and which terms each side holds.
TEST_F(SearchTermGroups, TheHelpNamesWhatTheGroupWindowsOffer) {
    testsupport::writeFile(gIniSTgroups, "[Groups]\nSTgrps=footwear\nfootwear=blue boots\n");
    ScriptedResponder responder;
    responder.expect({.expectCaption = "Select Search Term Group", .sets = {{"#1", "0"}}, .press = "Edi&t "});
    // Cancel in the term window leaves the group as it was and returns to the group list.
    responder.expect({.press = "&Cancel"});
    responder.expect({.expectCaption = "Select Search Term Group", .press = "&Cancel"});
    STTA_STGroupsEdit(results_, "STgrps", "Groups");
    ASSERT_EQ(responder.pending(), 0u);
    std::vector<std::string> offered;
    // Collects every button caption of all windows shown. Dialog buttons are taken as they are,
    // and the caption of each Button control is split at '|' into its parts.
    for (const core::DlgView& v : responder.shown()) {
        for (const std::string& b : v.buttons) offered.push_back(b);
        for (const core::CtlView& c : v.ctls)
            if (c.type.find("Button") != std::string::npos)
                for (std::size_t from = 0; from <= c.caption.size();) {
                    const std::size_t bar = std::min(c.caption.find('|', from), c.caption.size());
                    offered.push_back(c.caption.substr(from, bar - from));
                    from = bar + 1;
                }
    }
    const std::string help = testsupport::helpWords("E.htm", "EG");
    for (const std::string& caption : offered) {
        // Captions whose namedAs form is empty are skipped, and every other caption must appear
        // somewhere in the help text.
        const std::string named = testsupport::namedAs(caption);
        if (!named.empty()) EXPECT_NE(help.find(named), std::string::npos) << caption;
    }
    for (const char* said : {"on the left the terms of the analysis that are in no group yet",
                             "on the right the terms of the chosen group"})
        EXPECT_NE(help.find(said), std::string::npos) << said;
    // Phrases that the help text must not contain.
    for (const char* unsaid : {"the groups on the right", "member typed"})
        EXPECT_EQ(help.find(unsaid), std::string::npos) << unsaid;
}

}  // namespace
