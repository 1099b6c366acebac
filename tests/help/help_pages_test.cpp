// The help pages that ship with the program: every command of the menu has its
// section, found the way help for the last command finds it, and every link leads
// to a page and an anchor that exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "core/text.h"
#include "help/help_display.h"
#include "shell/menu_tree.h"
#include "tests/help/help_sections.h"
#include "tests/support/temp_home.h"

namespace {

std::string helpFolder() { return testsupport::shippedHelpFolder(); }

}  // namespace

TEST(HelpPages, EveryCommandCodeHasItsSection) {
    const std::string folder = helpFolder();
    for (const shell::MenuSpec& menu : shell::mainMenuTree()) {
        std::vector<std::string> codes;
        if (!menu.code.empty()) codes.push_back(menu.code);  // opening a menu sets its letter
        for (const shell::MenuItemSpec& item : menu.items)
            if (!item.code.empty()) codes.push_back(item.code);
        for (const std::string& code : codes) testsupport::expectHelpSection(folder, code);
    }
    EXPECT_EQ(HELP_SectionRead(folder + "helpcont.htm", "start").find("No Help Available"), std::string::npos);
}

TEST(HelpPages, EveryLinkResolves) {
    const std::string folder = helpFolder();
    const std::regex href("href=\"([^\"]*)\"");
    int links = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string text = testsupport::readFile(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), href), end; it != end; ++it) {
            const std::string link = (*it)[1];
            SCOPED_TRACE(name + ": " + link);
            ++links;
            const std::size_t hash = link.find('#');
            const std::string file = hash == std::string::npos ? link : link.substr(0, hash);
            const std::string target = folder + (file.empty() ? name : file);
            ASSERT_TRUE(std::filesystem::is_regular_file(target));
            if (hash != std::string::npos) {
                EXPECT_NE(testsupport::readFile(target).find("<a name=\"" + link.substr(hash + 1) + "\">"),
                          std::string::npos);
            }
        }
    }
    EXPECT_GT(links, 50);
}

// Text checks: they read the pages' words only, so that a rewording cannot lose what a
// user must be told; whether the program does what the words say is shown where it does
// it (named at each).

// Getting started walks a new user through what the program shows: the buttons named
// are those the user meets on the way, and it promises nothing a new site does not show.
// The buttons are pressed as named in EntryDialog.BrowseTakesTheChosenFileAndRemembersItsFolder,
// NewUserRoad.ANewSiteGetsAGeneratedLogAndItsHistory and
// AnalysisOptions.ANewAnalysisForAReportConfirmsItsDatesAndColumns.
TEST(HelpText, GettingStartedNamesWhatANewUserPresses) {
    // One line, however the page wraps its text.
    const std::string start = std::regex_replace(
        HELP_PopupText(HELP_SectionRead(helpFolder() + "helpcont.htm", "start")), std::regex("\\s+"), " ");
    for (const char* step : {"Log File ...", "Browse ...", "the site's list of log files", "Start. Read Log File",
                             "OK - Start New Analysis", "Show deviation columns", "It counts lines, not visits."}) {
        SCOPED_TRACE(step);
        EXPECT_NE(start.find(step), std::string::npos) << start;
    }
    EXPECT_EQ(start.find("lines and visits were added"), std::string::npos);
}

// Pages that say what the program does where a user could expect otherwise: the terms
// in no group of the Grouped report are added up in one row, never listed one by one
// (the report's own page is held to what it does in
// ReportTable.TheGroupedReportAddsUpTheTermsInNoGroupAsItsHelpSays); filter rules on the
// referrer and the file name match the decoded text too (done in
// FilterSet.ReferrerAndFileNameRulesMatchTheirDecodedText).
TEST(HelpText, PagesSayWhatTheProgramDoesWhereAUserCouldExpectOtherwise) {
    const struct {
        const char* page;
        const char* section;
        std::vector<std::string> said, unsaid;
    } pages[] = {
        {"E.htm", "EG", {"in no group are added up together", "\".. Rest ..\""}, {"on their own"}},
        {"F.htm", "FW", {"also matches that field with its %xx codes decoded"}, {}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.section);
        const std::string text = std::regex_replace(
            HELP_PopupText(HELP_SectionRead(helpFolder() + p.page, p.section)), std::regex("\\s+"), " ");
        for (const std::string& words : p.said) EXPECT_NE(text.find(words), std::string::npos) << words;
        for (const std::string& words : p.unsaid) EXPECT_EQ(text.find(words), std::string::npos) << words;
    }
}

// Help and the README tell a new user the same places for the data, in the order the
// program looks for them.
TEST(HelpPages, GettingStartedAndTheReadmeNameTheSameDataFolders) {
    const std::string start = HELP_PopupText(HELP_SectionRead(helpFolder() + "helpcont.htm", "start"));
    const std::string readme = testsupport::readFile(std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/README.md");
    const std::vector<std::string> places = {"$DRAVOLIN_HOME", "$XDG_DATA_HOME/dravolin", "~/.local/share/dravolin",
                                             "$XDG_STATE_HOME/dravolin/errors.log"};
    for (const std::string* text : {&start, &readme}) {
        std::size_t after = 0;
        for (const std::string& place : places) {
            SCOPED_TRACE(place);
            const std::size_t at = text->find(place, after);
            ASSERT_NE(at, std::string::npos) << (text == &start ? "help" : "README");
            after = at;
        }
    }
}
