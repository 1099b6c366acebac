/*
 * Tests how filters stored in ini files become FltrSet rules that match as stored.
 * STTA_FltrSetLoad reads the filter named under a list key into rules and column types.
 * FLTR_WriteRule and FLTR_ReadRule store and read single rules, folding the value when case is not
 * matched. FLTR_ReadConds and FLTR_LoadFilterRules resolve multiple filters and lists.
 * STTA_FltrSetsLoad builds the main, robot and component sets of a ReadRec from remembered
 * choices, which a ShellHooks routes to a file. The file paths sit in gIni* globals, and the tests
 * on shipped filters read from the source folder named in the environment, skipping when it is
 * absent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/progress.h"
#include "core/scoped_value.h"
#include "core/shell_hooks.h"
#include "core/text.h"
#include "logimport/filter_store.h"
#include "platform/sys/rt_error.h"
#include "tests/logimport/caseless_rules.h"
#include "tests/logimport/filter_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::TempHome;
using testsupport::writeFile;

// A per-site main filter file: one multiple filter listed before the single filters it
// uses, a multiple filter without rules, and a name with no section.
const std::string kLdLnFltr =
    "[Filters]\n"
    "SelLst=shop pages|shop|cart|nothing\n"
    "Fltr Sel=shop pages\n"
    "[shop pages]\n"
    "CDSCndns=shop|cart\n"
    "Any=True\n"
    "[nothing]\n"
    "CDSCndns=\n"
    "Any=False\n" +
    kShopCartRules;

// Each test gets kLdLnFltr written fresh into a temporary home.
class FilterStore : public ::testing::Test {
protected:
    void SetUp() override {
        TXT_CrLfInit();
        file_ = home_ / "LdLnFltr.ini";
        writeFile(file_, kLdLnFltr);
    }
    // Writes the chosen name under the "Fltr Sel" key that the loads below read.
    void select(const std::string& name) { INI_Put("Filters", "Fltr Sel", name, file_); }

    TempHome home_;
    std::string file_;
};

}  // namespace

TEST_F(FilterStore, LoadsTheSelectedFilterIntoASet) {
    struct Case {
        const char* name;
        const char* selection;
        long rules;
        bool any;
        std::vector<long> colTypes;
        long firstTyp;
    };
    // Stored column types 0, 1 and 2 test the referrer, file name and user agent. A selection
    // without a section loads one rule of kind kIniMissingNumber on the referrer. No selection, or
    // a multiple filter without rules, leaves only the blank rule and ColTypes {0}.
    const Case cases[] = {
        {"multiple filter, its rules in order", "shop pages", 2, true,
         {0, kFldFileName, kFldUserAgent}, 2},
        {"single filter", "cart", 1, false, {0, kFldUserAgent}, 1},
        {"no selection", "", 0, false, {0}, 0},
        {"multiple filter without rules", "nothing", 0, false, {0}, 0},
        {"selection without a section never matches", "gone", 1, false, {0, kFldReferrer},
         kIniMissingNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selection);
        FltrSet set;
        // The fourth and fifth arguments set Active and Negate on the loaded set.
        STTA_FltrSetLoad(file_, set, "Fltr Sel", true, true);
        EXPECT_TRUE(set.Active);
        EXPECT_TRUE(set.Negate);
        ASSERT_EQ(FLTR_RuleUBound(set.Rules), c.rules);
        EXPECT_EQ(set.Any, c.any);
        EXPECT_EQ(set.ColTypes, c.colTypes);
        // The first rule's kind is checked only where there is a rule to read.
        if (c.rules > 0) {
            EXPECT_EQ(set.Rules[1].Typ, c.firstTyp);
        }
    }
}

TEST_F(FilterStore, LoadedRulesMatchAsStored) {
    FltrSet set;
    // Loads shop pages, an any-filter, not negated.
    STTA_FltrSetLoad(file_, set, "Fltr Sel", true, false);
    LogFields line;
    line[kFldFileName] = "/SHOP/item.html";
    line[kFldUserAgent] = "mozilla/5.0";
    long index = 0;
    std::int64_t hits = 0;
    std::string value;
    EXPECT_TRUE(STTA_FltrSetTest(line, set, hits, index, true, value));
    // The file-name rule ignores case, so "/SHOP/" matches; rule 1 decides and its field text is
    // reported.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(value, "/SHOP/item.html");

    line[kFldFileName] = "/index.html";
    EXPECT_FALSE(STTA_FltrSetTest(line, set, hits, index, true, value)) << "cart keeps its case";
    line[kFldUserAgent] = "Mozilla/5.0";
    EXPECT_TRUE(STTA_FltrSetTest(line, set, hits, index, true, value));
    // Only the exact case of the agent matches the match-case cart rule, which then decides as
    // rule 2.
    EXPECT_EQ(index, 2);
}

TEST_F(FilterStore, InactiveSetIsLeftAsItWas) {
    FltrSet set;
    set.Negate = true;
    set.Rules.resize(4);
    // With Active false nothing is read: Negate and the three real rules stay as they were.
    STTA_FltrSetLoad(file_, set, "Fltr Sel", false, false);
    EXPECT_FALSE(set.Active);
    EXPECT_TRUE(set.Negate);
    EXPECT_EQ(FLTR_RuleUBound(set.Rules), 3);
}

TEST_F(FilterStore, RuleRoundTrip) {
    FltrRule rule{4, "Shop", false};
    // The stored Val is folded because MC is false; the record passed in keeps its text.
    FLTR_WriteRule("new", file_, rule);
    EXPECT_EQ(rule.Val, "Shop") << "the record keeps its text";
    EXPECT_EQ(INI_Get("new", "Val", file_, 1), "shop");
    // Folding reaches Cyrillic letters too.
    FLTR_WriteRule("cyrillic", file_, {3, "Москва", false});
    EXPECT_EQ(INI_Get("cyrillic", "Val", file_, 1), "москва");
    EXPECT_EQ(INI_Get("new", "MC", file_, 1), "False");

    FltrRule read;
    FLTR_ReadRule("new", file_, read, 1);
    EXPECT_EQ(read.Typ, 4);
    EXPECT_EQ(read.Val, "shop");
    EXPECT_FALSE(read.MC);

    FLTR_WriteRule("exact", file_, {1, "Shop", true});
    FLTR_ReadRule("exact", file_, read, 1);
    EXPECT_EQ(read.Val, "Shop");
    EXPECT_TRUE(read.MC);

    // A hand-edited upper-case value of a rule without match case still matches.
    INI_Put("new", "Typ", 2L, file_);
    INI_Put("new", "Val", "Shop", file_);
    FLTR_ReadRule("new", file_, read, 1);
    EXPECT_EQ(read.Val, "shop");
    EXPECT_TRUE(FLTR_RuleMatches("/Shop/cart.html", read));

    // A rule with no section reads back with kind kIniMissingNumber, which matches nothing, not
    // even an empty value.
    FLTR_ReadRule("no such rule", file_, read, 1);
    EXPECT_EQ(read.Typ, kIniMissingNumber);
    EXPECT_FALSE(FLTR_RuleMatches("", read));
}

TEST_F(FilterStore, ConditionsOfSingleAndMultipleFilters) {
    std::string names;
    bool any = false;
    // A multiple filter gives true, the names from CDSCndns and its Any flag. A single filter
    // gives false and its own name, with any untouched.
    EXPECT_TRUE(FLTR_ReadConds("shop pages", file_, names, any));
    EXPECT_EQ(names, "shop|cart");
    EXPECT_TRUE(any);
    any = true;
    EXPECT_FALSE(FLTR_ReadConds("shop", file_, names, any));
    EXPECT_EQ(names, "shop");
    EXPECT_TRUE(any) << "left as it was";
}

TEST_F(FilterStore, RobotListLoadsEveryListedFilter) {
    // The list entry itself names the filters: each becomes one rule, in order.
    writeFile(file_,
              "[Filters]\n"
              "SkipRobotUserAgents=bot|gone|curl\n"
              "[bot]\nTyp=2\nVal=bot\nMC=False\nColType=2\n"
              "[curl]\nTyp=1\nVal=curl/\nMC=False\nColType=2\n");
    FltrRules rules;
    std::vector<std::string> colTexts;
    bool any = false;
    // Each listed name becomes one rule, in list order. "gone" has no section but keeps its place
    // as a rule of kind kIniMissingNumber, so the later rules keep their indexes. colTexts holds
    // each ColType as stored text.
    FLTR_LoadFilterRules("Filters", "SkipRobotUserAgents", file_, rules, colTexts, any);
    ASSERT_EQ(FLTR_RuleUBound(rules), 3);
    EXPECT_EQ(rules[1].Val, "bot");
    EXPECT_EQ(rules[2].Typ, kIniMissingNumber);
    EXPECT_EQ(rules[3].Val, "curl/");
    EXPECT_EQ(colTexts[3], "2");
}

namespace {

// Routes section "Main" of "::*" to one file, as the shell does for the site's last values.
class MainRouting : public core::ShellHooks {
public:
    explicit MainRouting(std::string file) : file_(std::move(file)) {}
    // Any other section gets an empty string back.
    std::string iniSectFileGet(const std::string& section, const std::string&) override {
        return section == "Main" ? file_ : std::string();
    }

private:
    std::string file_;
};

}  // namespace

TEST_F(FilterStore, ThreeSetsFollowTheRememberedChoices) {
    MainRouting routing(home_ / "LastVals.ini");
    // For the scope of this guard, the "Main" values written to "::*" go to LastVals.ini.
    core::ScopedShellHooks routed(&routing);
    // These globals name the files STTA_FltrSetsLoad reads the main, robot and component sets
    // from.
    gIniLdLnFltr = file_;
    gIniFltrBots = home_ / "fltrbots.ini";
    gIniFltrFiles = home_ / "FltrFiles.ini";
    writeFile(gIniFltrBots,
              "[Filters]\nSkipRobotUserAgents=bot\n[bot]\nTyp=2\nVal=bot\nMC=False\nColType=2\n");
    writeFile(gIniFltrFiles,
              "[Filters]\nFltr Sel=css\n[css]\nTyp=2\nVal=.css\nMC=False\nColType=1\n");

    ReadRec rec;
    STTA_FltrSetsLoad(rec);  // nothing remembered yet
    EXPECT_FALSE(rec.MainSet.Active) << "All counts as True when missing";
    EXPECT_TRUE(rec.RobotSet.Active) << "nobots counts as True when missing";
    EXPECT_TRUE(rec.RobotSet.Any);
    EXPECT_EQ(FLTR_RuleUBound(rec.RobotSet.Rules), 1);
    EXPECT_FALSE(rec.CompSet.Active) << "nocomp counts as False when missing";

    // All false and Filter false turn the main set on, not negated. nobots false turns the robot
    // set off, and nocomp true turns the component set on.
    INI_Put("Main", "All", false, "::*");
    INI_Put("Main", "Filter", false, "::*");
    INI_Put("Main", "nobots", false, "::*");
    INI_Put("Main", "nocomp", true, "::*");
    STTA_FltrSetsLoad(rec);
    EXPECT_TRUE(rec.MainSet.Active);
    EXPECT_FALSE(rec.MainSet.Negate);
    EXPECT_EQ(FLTR_RuleUBound(rec.MainSet.Rules), 2);
    EXPECT_FALSE(rec.RobotSet.Active);
    EXPECT_TRUE(rec.CompSet.Active);
    // The component rule is stored with ColType 1, so it tests the file name.
    EXPECT_EQ(rec.CompSet.ColTypes, (std::vector<long>{0, kFldFileName}));

}

// Every set a read filters by, its rule stored and read back as the filter dialog and an
// addition do: a rule that ignores case matches at least what it matches with case.
TEST_F(FilterStore, RulesIgnoringCaseMatchWhatMatchingCaseMatchesAndMore) {
    MainRouting routing(home_ / "LastVals.ini");
    core::ScopedShellHooks routed(&routing);
    // Each ScopedValue puts its global back when the test ends.
    const core::ScopedValue<std::string> mainFile(gIniLdLnFltr, file_);
    const core::ScopedValue<std::string> botFile(gIniFltrBots, home_ / "fltrbots.ini");
    const core::ScopedValue<std::string> compFile(gIniFltrFiles, home_ / "FltrFiles.ini");
    // Each file selects the rule "r", which every round below writes anew.
    writeFile(gIniLdLnFltr, "[Filters]\nFltr Sel=r\n");
    writeFile(gIniFltrBots, "[Filters]\nSkipRobotUserAgents=r\n");
    writeFile(gIniFltrFiles, "[Filters]\nFltr Sel=r\n");
    INI_Put("Main", "All", false, "::*");
    INI_Put("Main", "Filter", false, "::*");
    INI_Put("Main", "nobots", true, "::*");
    INI_Put("Main", "nocomp", true, "::*");

    struct Kind {
        const char* name;
        FltrSet ReadRec::*set;
        const std::string* file;
        long colType;  // as stored
        std::size_t field;
    };
    const Kind kinds[] = {
        {"main, file name", &ReadRec::MainSet, &gIniLdLnFltr, 1, kFldFileName},
        {"main, referrer", &ReadRec::MainSet, &gIniLdLnFltr, 0, kFldReferrer},
        {"main, user agent", &ReadRec::MainSet, &gIniLdLnFltr, 2, kFldUserAgent},
        {"robot", &ReadRec::RobotSet, &gIniFltrBots, 2, kFldUserAgent},
        {"component", &ReadRec::CompSet, &gIniFltrFiles, 1, kFldFileName},
    };
    for (const Kind& k : kinds) {
        for (const CaselessRuleCase& c : kCaselessRuleCases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            // Writes rule r with or without match case, stores its column, loads all three sets,
            // and tests a line holding the case's text in the kind's field.
            auto hits = [&](bool mc) {
                FLTR_WriteRule("r", *k.file, {c.typ, c.rule, mc});
                INI_Put("r", "ColType", k.colType, *k.file);
                ReadRec rec;
                STTA_FltrSetsLoad(rec);
                LogFields line;
                line[k.field] = c.text;
                long index = 0;
                std::int64_t count = 0;
                std::string value;
                return STTA_FltrSetTest(line, rec.*k.set, count, index, false, value);
            };
            const bool withCase = hits(true), ignoringCase = hits(false);
            EXPECT_EQ(ignoringCase, c.matches);
            EXPECT_TRUE(ignoringCase || !withCase) << "matched with case only";
        }
        // The rule is erased once each kind is done; the three main kinds share one file.
        INI_EraseSection("r", *k.file);
    }
}

TEST(ShippedFilters, RobotFiltersCatchRobotsAndLetBrowsersThrough) {
    const char* source = std::getenv("DRAVOLIN_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "run through ctest, which names the source folder";
    TXT_CrLfInit();
    FltrSet set;
    // Loads the shipped robot list the way a selection is loaded. The set is then tested with any,
    // as STTA_FltrSetsLoad sets the robot set.
    STTA_FltrSetLoad(std::string(source) + "/resources/param/fltrbots.ini", set,
                     "SkipRobotUserAgents", true, false);
    set.Any = true;
    ASSERT_GT(FLTR_RuleUBound(set.Rules), 20);
    for (long i = 1; i <= FLTR_RuleUBound(set.Rules); ++i) {
        SCOPED_TRACE(i);
        // Every rule must have a kind of 1 or more and test the user agent.
        EXPECT_GE(set.Rules[static_cast<std::size_t>(i)].Typ, 1) << "every listed filter exists";
        EXPECT_EQ(set.ColTypes[static_cast<std::size_t>(i)], kFldUserAgent);
    }

    // Robot and tool agents, each of which must hit the set.
    const char* robots[] = {
        "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
        "Mozilla/5.0 (compatible; bingbot/2.0; +http://www.bing.com/bingbot.htm)",
        "Mozilla/5.0 (compatible; YandexBot/3.0; +http://yandex.com/bots)",
        "Mozilla/5.0 (compatible; Baiduspider/2.0; +http://www.baidu.com/search/spider.html)",
        "Mozilla/5.0 (compatible; AhrefsBot/7.0; +http://ahrefs.com/robot/)",
        "Mozilla/5.0 (compatible; SemrushBot/7~bl; +http://www.semrush.com/bot.html)",
        "Mozilla/5.0 (compatible; Yahoo! Slurp; http://help.yahoo.com/help/us/ysearch/slurp)",
        "facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)",
        "Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; GPTBot/1.0; "
        "+https://openai.com/gptbot)",
        "Screaming Frog SEO Spider/19.4",
        "Mozilla/5.0 (compatible; UptimeRobot/2.0; http://www.uptimerobot.com/)",
        "Pingdom.com_bot_version_1.4_(http://www.pingdom.com/)",
        "curl/8.4.0",
        "Wget/1.21.4",
        "python-requests/2.31.0",
        "Go-http-client/1.1",
        "Feedly/1.0 (+http://www.feedly.com/fetcher.html; 3 subscribers)",
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "HeadlessChrome/120.0.0.0 Safari/537.36",
        "Mozilla/5.0 zgrab/0.x",
    };
    // Browser agents, each of which must pass the set.
    const char* browsers[] = {
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/120.0.0.0 Safari/537.36",
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:121.0) Gecko/20100101 Firefox/121.0",
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like "
        "Gecko) Version/17.2 Safari/605.1.15",
        "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
        "like Gecko) Version/17.2 Mobile/15E148 Safari/604.1",
        "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/120.0.6099.144 Mobile Safari/537.36",
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/120.0.0.0 Safari/537.36 Edg/120.0.2210.91",
        "Mozilla/5.0 (Linux; Android 13; SAMSUNG SM-S911B) AppleWebKit/537.36 (KHTML, like "
        "Gecko) SamsungBrowser/23.0 Chrome/115.0.0.0 Mobile Safari/537.36",
        "Mozilla/5.0 (X11; Ubuntu; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0",
    };
    LogFields line;
    long index = 0;
    std::int64_t hits = 0;
    std::string value;
    for (const char* ua : robots) {
        line[kFldUserAgent] = ua;
        EXPECT_TRUE(STTA_FltrSetTest(line, set, hits, index, false, value)) << ua;
    }
    for (const char* ua : browsers) {
        line[kFldUserAgent] = ua;
        EXPECT_FALSE(STTA_FltrSetTest(line, set, hits, index, false, value)) << ua;
    }
}

namespace {

// A progress window whose Stop is pressed at the first update.
class StopAtOnce : public core::ProgressReports {
public:
    void start(const std::string&, const std::string&, int64_t, const std::string&, long& no,
               double, int, bool, const std::string&) override {
        // Hands back window number 1.
        no = 1;
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {
        // The first update raises the user-abort error, as pressing Stop does.
        sys::raise(sys::kErrUserAbort, "PIS_Update");
    }
    void end(long, bool) override {}
    void closeAll() override {}
};

}  // namespace

// The load reports progress, so the error from its first update must end the load and reach the
// caller.
TEST_F(FilterStore, StopWhileLoadingEndsTheLoad) {
    StopAtOnce stop;
    const core::ScopedProgressReports installed(&stop);
    FltrSet set;
    try {
        STTA_FltrSetLoad(file_, set, "Fltr Sel", true, false);
        ADD_FAILURE() << "the load went on after Stop";
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), sys::kErrUserAbort);
    }
}

TEST(ShippedFilters, RobotFindingFilterKeepsOnlyRobotsTxtRequests) {
    const char* source = std::getenv("DRAVOLIN_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "run through ctest, which names the source folder";
    TXT_CrLfInit();
    gIniPPFindBots = std::string(source) + "/resources/param/ppfindbots.ini";
    ReadRec rec;
    rec.RobotSet.Active = rec.CompSet.Active = true;
    // STTA_BotFindFltrLoad reads its filter from the file named in gIniPPFindBots. It turns the
    // main set on, negated, and the robot and component sets off.
    STTA_BotFindFltrLoad(rec);
    ASSERT_TRUE(rec.MainSet.Active);
    ASSERT_TRUE(rec.MainSet.Negate);
    EXPECT_FALSE(rec.RobotSet.Active);
    EXPECT_FALSE(rec.CompSet.Active);
    LogFields line;
    long index = 0;
    std::int64_t hits = 0;
    std::string value;
    line[kFldFileName] = "/robots.txt";
    EXPECT_FALSE(STTA_FltrSetTest(line, rec.MainSet, hits, index, false, value)) << "kept";
    line[kFldFileName] = "/index.html";
    EXPECT_TRUE(STTA_FltrSetTest(line, rec.MainSet, hits, index, false, value)) << "skipped";
}
