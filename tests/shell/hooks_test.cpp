/*
 * Tests the shell side of the INI store and the dialog hooks: how a section and key pick one of
 * the global file paths, how the store reaches files through the installed hooks, which help page
 * the help key shows, and how the scoped hook installers restore what they found. The path globals
 * are shared by every test, so each test that reads them calls nameTheGlobals first.
 * ScopedShellHooks is created before installShellHooks, so the hooks it found are back when the
 * scope ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/shell_hooks.h"
#include "core/text.h"
#include "shell/hooks.h"
#include "shell/log_import_hooks.h"
#include "tests/support/temp_home.h"

namespace {

// Each path global gets its own name so the table shows where a section went.
void nameTheGlobals() {
    gIniLogFmts = "logfmts";
    gIniLastVals = "lastvals";
    gIniSTgroups = "stgroups";
    gIniNonSERefrgrps = "nonse";
    gIniSummaryLines = "summary";
    gIniVisitedPages = "vpages";
    gIniVisitedDirs = "vdirs";
    gIniSiteareas = "areas";
    gIniScreens = "screens";
    gIniSiteDbs = "sitedbs";
}

}  // namespace

TEST(IniRouting, SectionsGoToTheirFilesAndNamesCompareExactly) {
    nameTheGlobals();
    // In Main, the key decides the file and is compared exactly: "AcD" goes to logfmts, while
    // "acd" and other keys go to lastvals. Section names are exact too, so "main" and "Siteareas"
    // route nowhere and give "".
    struct Case { const char* section; const char* key; const char* file; } cases[] = {
        {"Main", "AcD", "logfmts"},       {"Main", "acd", "lastvals"},     {"Main", "AnalStartEnd", "lastvals"},
        {"main", "AcD", ""},              {"Groups", "x", "stgroups"},     {"NonSERefrgrps", "", "nonse"},
        {"SummaryLines", "", "summary"},  {"VisitedPages", "", "vpages"},  {"VisitedDirs", "", "vdirs"},
        {"SiteAreas", "", "areas"},       {"Siteareas", "", ""},           {"EnterLogFile", "", "screens"},
        {"TmpVals", "", "screens"},       {"AnalOpsScreens", "", "screens"}, {"Browser For Help", "", "sitedbs"},
        {"RepFmt", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(STTA_IniSectFileGet(c.section, c.key), c.file);
    }
}

TEST(IniRouting, ASetChangesTheGlobalEveryoneReads) {
    nameTheGlobals();
    // A set writes the global itself, so EnterLogFile, which is routed to the same global, follows
    // the change.
    STTA_IniSectFileSet("TmpVals", "", "screens.moved");
    EXPECT_EQ(gIniScreens, "screens.moved");
    EXPECT_EQ(STTA_IniSectFileGet("EnterLogFile", ""), "screens.moved");
    // A section with no route leaves every global as it was.
    STTA_IniSectFileSet("Unrouted", "", "elsewhere");  // nothing to change
    EXPECT_EQ(STTA_IniSectFileGet("Unrouted", ""), "");
    std::string file = "kept";
    STTA_IniSectFile(3, "Groups", "", file);  // an unknown mode does nothing
    EXPECT_EQ(file, "kept");
    EXPECT_EQ(gIniSTgroups, "stgroups");
}

TEST(IniRouting, TheStoreReadsAndWritesThroughTheRegisteredHooks) {
    testsupport::TempHome home;
    TXT_CrLfInit();
    core::ScopedShellHooks restored;
    shell::installShellHooks();
    gIniLogFmts = home / "logfmts.ini";
    gIniLastVals = home / "LastVals.ini";
    // Given "::*" instead of a path, the put is routed by section and key; the last check shows
    // AcD went to logfmts only.
    INI_Put("Main", "AcD", "Combined", "::*");
    INI_Put("Main", "Other", "x", "::*");
    EXPECT_EQ(INI_Get("Main", "AcD", gIniLogFmts, 3), "Combined");
    EXPECT_EQ(INI_Get("Main", "Other", gIniLastVals, 3), "x");
    EXPECT_EQ(INI_Get("Main", "AcD", gIniLastVals, 3), "");
}

TEST(HelpKey, F1ShowsTheBoxsOwnHelpElseThePageOfTheLastCommandsMenu) {
    using Shown = std::pair<std::string, std::string>;
    std::vector<Shown> shown;
    // The viewer records every call instead of showing a page.
    shell::setHelpViewer([&](const std::string& file, const std::string& topic) { shown.emplace_back(file, topic); });
    gHelpPath = "/app/help/";
    gCurrMnu = "FW";
    // The page is the help path plus the first letter of the last menu plus ".htm", with the menu
    // as the topic: FW gives F.htm.
    STTA_MBKeyDown(nullptr, 112, 0);
    STTA_MBKeyDown(nullptr, 113, 0);  // F2 belongs to the box
    // F2 with a box name shows nothing; it adds no entry to the expected list.
    STTA_MBKeyDown(nullptr, 113, 0, "RCsv");
    gCurrMnu = "";
    // With no last menu, the recorded call has an empty file and topic.
    STTA_MBKeyDown(nullptr, 112, 0);  // no command yet: the contents
    {
        core::ScopedShellHooks restored;
        shell::installShellHooks();  // the dialog box reaches it through core's hooks
        gCurrMnu = "RT";
        int key = 112, shift = 0;
        core::shellHooks().mbKeyDown(key, shift, "");
        // A box with help of its own shows it, whatever the last command was.
        core::shellHooks().mbKeyDown(key, shift, "RCsv");
        core::shellHooks().mbKeyDown(key, shift, "EG");
    }
    const std::vector<Shown> expected = {{"/app/help/F.htm", "FW"},
                                         {"", ""},
                                         {"/app/help/R.htm", "RT"},
                                         {"/app/help/R.htm", "RCsv"},
                                         {"/app/help/E.htm", "EG"}};
    EXPECT_EQ(shown, expected);
    // The viewer holds a reference to `shown`, which ends with this test, so it is reset.
    shell::setHelpViewer({});
}

// The log import's hooks installed for a scope are those called within it; at its end,
// however it ends, those it found are called again, and after the outermost none.
TEST(LogImportHooks, TheScopedInstallerPutsBackWhatItFoundHoweverTheScopeEnds) {
    std::vector<std::string> called;
    const auto adds = [&](const char* who) {
        return shell::LogImportHooks{.addLogData = [&called, who] { called.push_back(who); }};
    };
    {
        const shell::ScopedLogImportHooks outer(adds("outer"));
        try {
            const shell::ScopedLogImportHooks inner(adds("inner"));
            shell::addLogData();
            throw std::runtime_error("a failed step");
        } catch (const std::runtime_error&) {
        }
        shell::addLogData();
    }
    // After the outermost scope no hooks are left, so this call adds nothing to `called`.
    shell::addLogData();
    EXPECT_EQ(called, (std::vector<std::string>{"inner", "outer"}));
}
