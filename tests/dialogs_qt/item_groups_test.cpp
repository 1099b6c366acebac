/*
 * Tests the group functions of item_groups against real INI files under a temporary home. Covered
 * are finding an item's group, saving and applying word-filter rules, choosing and creating
 * groups, and the two-list group editor. GroupsRouting is installed as the shell hooks for the
 * fixture's lifetime, and MBX_SelectParams is filled to point at the routed groups file and a
 * saved-filter file. Each scenario starts from STgrps listing Shoes (red shoes) and Boots (black
 * boots). Every box is answered by the next queued Step of a ScriptedResponder, and results are
 * read back from the files with INI_Get.
 */
#include "dialogs/item_groups.h"

#include <functional>
#include <string>
#include <vector>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/shell_hooks.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "dialogs/list_dialog.h"
#include "tests/dialogs_qt/box_fixture.h"
#include "tests/support/arrays.h"
#include "tests/support/temp_home.h"

using dlgtest::leftList;
using dlgtest::nth;
using dlgtest::rightList;
using testsupport::ScriptedResponder;
using testsupport::strArray;

namespace {

using Step = std::function<void(const core::DlgView&, core::DlgDriver&)>;
using Texts = std::vector<std::string>;

// "::*" stands for the site's group file in section "Groups", as the shell routes it.
class GroupsRouting : public core::ShellHooks {
public:
    std::string iniSectFileGet(const std::string& section, const std::string&) override {
        // Only section Groups is routed, and the second argument is ignored; any other section
        // gets an empty name.
        return section == "Groups" ? file : std::string();
    }
    std::string file;
};

// Step builders capture their arguments by value, so a step stays valid after the table that made
// it is gone.
Step press(const std::string& caption) {
    return [caption](const core::DlgView&, core::DlgDriver& d) { d.press(caption); };
}

// Chooses rows of the box's first control (a list from 0, a grid's items from 1).
Step chooseAndPress(std::vector<int> rows, const std::string& caption) {
    return [rows, caption](const core::DlgView& v, core::DlgDriver& d) {
        d.choose(v.ctls.at(0).entry, rows);
        d.press(caption);
    };
}

Step chooseLeftAndPress(std::vector<int> rows, const std::string& caption) {
    return [rows, caption](const core::DlgView& v, core::DlgDriver& d) {
        // leftList is the editor's list of candidates not yet in the group; rightList holds the
        // group's items.
        d.choose(leftList(v).entry, rows);
        d.press(caption);
    };
}

Step type(const std::string& text, const std::string& caption) {
    return [text, caption](const core::DlgView& v, core::DlgDriver& d) {
        // Types into the box's first TextBox and then presses the button.
        d.setText(nth(v, "TextBox", 0).entry, text);
        d.press(caption);
    };
}

class GroupsTest : public dlgtest::BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        TXT_CrLfInit();
        dlg::installMessageBoxes();
        // Writes the starting files. Table tests call useFiles again with their row name to get
        // fresh ones.
        useFiles("");
        p.itemWord = "Term";
        p.hideNumbers = true;
        p.groupListSection = "Groups";
        p.groupListEntry = "STgrps";
        p.groupListFile = "::*";
        p.groupsSection = "Groups";
        p.currentGroup = "Shoes";
        p.groupsFile = "::*";
        // Targets are written as section|group|file, the same form the [Main] entries of a rules
        // file take.
        p.wordFilterTarget = "Groups|Shoes|::*";
    }

    // Fresh files for each scenario of a table.
    void useFiles(const std::string& prefix) {
        // A distinct prefix per row keeps files written by an earlier row out of the next.
        groupsFile = home / (prefix + "STgroups.ini");
        filtersFile = home / (prefix + "STfilters.ini");
        // The routing must follow the new file, or "::*" would still resolve to the previous one.
        routing.file = groupsFile;
        p.savedFilterFile = filtersFile;
        // STgrps lists the group names split by "|"; each group's own entry lists its items the
        // same way.
        testsupport::writeFile(groupsFile, "[Groups]\nSTgrps=Shoes|Boots\nShoes=red shoes\nBoots=black boots\n");
    }

    std::string group(const std::string& entry) { return INI_Get("Groups", entry, groupsFile, 3); }
    std::string rule(long n, const std::string& entry) {
        // Rule n lives in a section named by its number, inside the file MBX_FilterFileName picks
        // for n.
        return INI_Get(std::to_string(n), entry, MBX_FilterFileName(filtersFile, n), 3);
    }
    void writeRules(const std::string& rules) {
        // MaxNo sits in the base file; rules 1 to 99 share the file MBX_FilterFileName gives for
        // 1.
        testsupport::writeFile(filtersFile, "[Main]\nMaxNo=3\n");
        testsupport::writeFile(MBX_FilterFileName(filtersFile, 1), rules);
    }

    testsupport::TempHome home;
    std::string groupsFile, filtersFile;
    GroupsRouting routing;
    // Declared after routing, so the hooks are installed after it is built and removed before it
    // is destroyed.
    core::ScopedShellHooks routed{&routing};
    MBX_SelectParams p;
    // The candidates offered to every selector and editor call.
    const core::StrArray all = strArray({"red shoes", "blue shoes", "black boots", "brown boots", "hat"});
};

}  // namespace

// The file index n/100 is inserted as three digits before the name's last suffix, and dots in
// directory names do not count. For example, 250 gives 2 and "name002.ext", while 99 still gives
// "000". A name without a suffix gets the digits appended.
TEST(SavedFilterFiles, HundredRulesShareAFileNamedAfterTheBaseFile) {
    struct Case {
        const char* base;
        long n;
        const char* file;
    } cases[] = {
        {"/d/name.ext", 7, "/d/name000.ext"},
        {"/d/name.ext", 99, "/d/name000.ext"},
        {"/d/name.ext", 100, "/d/name001.ext"},
        {"/d/name.ext", 250, "/d/name002.ext"},
        {"/Site.A/Sav.Filters.ini", 1, "/Site.A/Sav.Filters000.ini"},
        {"/d.x/rules", 1, "/d.x/rules000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.n));
        EXPECT_EQ(MBX_FilterFileName(c.base, c.n), c.file);
    }
}

TEST_F(GroupsTest, AnItemIsFoundOnlyInTheGroupHoldingItExactly) {
    // Matching is exact and case-sensitive: "ABC" is in neither group, and "x" is found as the
    // second item of A.
    testsupport::writeFile(groupsFile, "[Groups]\nSTgrps=A|B\nA=Abc|x\nB=abc\n");
    struct Case {
        const char* text;
        bool found;
        const char* group;
    } cases[] = {{"abc", true, "B"}, {"Abc", true, "A"}, {"ABC", false, ""}, {"x", true, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // g starts as "stale" to prove a miss clears it to "".
        std::string g = "stale";
        EXPECT_EQ(MBX_FindItemGroup(c.text, g, p), c.found);
        EXPECT_EQ(g, c.group);
    }
}

// From Find, only the word rule is saved, with no box. Otherwise up to eight moved items are each
// saved as a rule without asking. Nine raise a box: Yes saves all nine, No saves none, and the
// third button saves the word rule alone.
TEST_F(GroupsTest, SavingWordFiltersAsksOnlyForMoreThanEightItems) {
    const FltrRule word{.Typ = kFltrContains, .Val = "Shoe", .MC = false};
    struct Case {
        const char* name;
        bool fromFind;
        int items;
        const char* answer;  // "" no box expected
        std::vector<std::pair<long, std::string>> rules;
    } cases[] = {
        {"fromFind", true, 3, "", {{2, "shoe"}}},
        {"eightSilently", false, 8, "", std::vector<std::pair<long, std::string>>(8, {3, "Item"})},
        {"nineYes", false, 9, "&Yes", std::vector<std::pair<long, std::string>>(9, {3, "Item"})},
        {"nineNo", false, 9, "&No", {}},
        {"nineWordOnly", false, 9, "Sa&ve 1x Select Word Filter: Contains <Shoe>", {{2, "shoe"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> moved;
        for (int i = 0; i < c.items; ++i) moved.push_back("Item");
        // Each case gets its own empty rules, so MaxNo counts only that case's saves.
        useFiles(c.name);
        ScriptedResponder responder;
        if (*c.answer) responder.press("9 values selected.", c.answer);
        MBX_SaveWordFilters(c.fromFind, p, word, moved, "Groups|Shoes|::*");
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(INI_Get("Main", "MaxNo", filtersFile, 7, "0"), std::to_string(c.rules.size()));
        for (std::size_t n = 1; n <= c.rules.size(); ++n) {
            EXPECT_EQ(rule(static_cast<long>(n), "Typ"), std::to_string(c.rules[n - 1].first));
            // Values are stored lower-cased: "Shoe" is read back as "shoe".
            EXPECT_EQ(rule(static_cast<long>(n), "Val"), core::lowerAscii(c.rules[n - 1].second));
            // Each saved rule's number maps in [Main] to the target passed in.
            EXPECT_EQ(INI_Get("Main", std::to_string(n), MBX_FilterFileName(filtersFile, 1), 3), "Groups|Shoes|::*");
        }
    }
    p.savedFilterFile.clear();
    MBX_SaveWordFilters(true, p, word, {}, "t");  // no saved-filter file: nothing, no box
}

TEST_F(GroupsTest, SavedWordsMoveTheirHitsOnceAndMarkLaterHitsOfTheSameItem) {
    // Rule 1 sends red to Red and rule 3 sends shoe to Shoes, so red shoes matches twice. The grid
    // marks the later hit, and only the first moves it.
    writeRules("[1]\nTyp=2\nVal=red\n[2]\nTyp=3\nVal=hat\n[3]\nTyp=2\nVal=shoe\n"
               "[Main]\n1=Groups|Red|f\n2=Groups|Hats|f\n3=Groups|Shoes|f\n");
    std::vector<std::string> hits, targets;
    std::vector<long> sources;
    ScriptedResponder responder;
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        // The "equals" rule of hat takes no part; the grid sorts on the item.
        EXPECT_EQ(v.ctls.at(0).items, (Texts{"\tShoe Horn\tShoes\tR\tContains <shoe>\t3",
                                             "\tred shoes\tRed\tL\tContains <red>\t1",
                                             "**DUPL**\tred shoes\tShoes\tL\tContains <shoe>\t2"}));
        d.press("&OK");
    }});
    // ASSERT stops the test before the vectors are read if the grid was not confirmed.
    ASSERT_TRUE(MBX_ApplySavedFilters({"red shoes", "hat"}, {"Shoe Horn"}, hits, targets, sources, p));
    EXPECT_EQ(hits, (Texts{"red shoes", "Shoe Horn"}));
    EXPECT_EQ(targets, (Texts{"Groups|Red|f", "Groups|Shoes|f"}));
    // sources gives red shoes its index 0 in the first list; Shoe Horn, from the second list, gets
    // -1.
    EXPECT_EQ(sources, (std::vector<long>{0, -1}));
}

TEST_F(GroupsTest, RemovingARuleFromTheHitsAsksAndErasesItForGood) {
    writeRules("[1]\nTyp=2\nVal=red\n[3]\nTyp=2\nVal=shoe\n[Main]\n1=Groups|Red|f\n3=Groups|Shoes|f\n");
    std::vector<std::string> hits, targets;
    std::vector<long> sources;
    ScriptedResponder responder;
    // Grid row 1 is the first hit, red shoes by rule 1, which the confirmation names.
    responder.expect({.act = chooseAndPress({1}, "Remove &Rule")});
    responder.expect({.expectMessage = "Rule: Contains <red>", .press = "&Yes"});
    responder.expect({.act = press("&Cancel")});
    // Cancelling the grid afterwards returns false with no hits, but the removal has already been
    // written.
    EXPECT_FALSE(MBX_ApplySavedFilters({"red shoes"}, {}, hits, targets, sources, p));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(rule(1, "Typ"), "");
    // The rule is gone from both its numbered section and its [Main] target entry; rule 3 is
    // untouched.
    EXPECT_EQ(INI_Get("Main", "1", MBX_FilterFileName(filtersFile, 1), 3), "");
    EXPECT_EQ(rule(3, "Val"), "shoe");
}

// The selector with named groups and saved word filters, one scenario a row: how the
// group editor reaches it, the steps of the user, and what the groups file holds after.
TEST_F(GroupsTest, SelectorWithGroupsAndSavedFilters) {
    // EditShoes opens MBX_EditGroupItems on Shoes directly; GroupList goes through
    // MBX_SelectGroup.
    enum class Entry { EditShoes, GroupList };
    struct Scenario {
        const char* name;
        Entry entry;
        std::string rules;  // saved filters, "" none
        std::vector<Step> steps;
        // The editor returns 2 when closed with OK and 1 on Cancel, as the EditShoes rows show.
        int result;
        std::vector<std::pair<std::string, std::string>> groups;  // entries of [Groups] after
        std::string maxNo;                                        // saved rules after
    };
    const Step selectorOk = press("&OK");
    const std::vector<Scenario> scenarios = {
        {"createGroupAndAddItems", Entry::GroupList, "",
         {press("&New "), type("Hats", "&OK"),
          [](const core::DlgView& v, core::DlgDriver& d) {
              EXPECT_NE(v.message.find("Selected Group: Hats"), std::string::npos);
              // Items already in a group are not offered for another one.
              EXPECT_EQ(leftList(v).items, (Texts{"blue shoes", "brown boots", "hat"}));
              // Row 2 of that list is hat.
              d.choose(leftList(v).entry, {2});
              d.press("&Add -->");
          },
          selectorOk, press("&Cancel")},
         1, {{"STgrps", "Shoes|Boots|Hats"}, {"Hats", "hat"}, {"Shoes", "red shoes"}}, "1"},
        {"addItemsFoundByWordSavesTheWord", Entry::EditShoes, "",
         {type("SHOE", "Find all Terms with Wo&rd"),
          [](const core::DlgView& v, core::DlgDriver& d) {
              // The word search ignores case: SHOE selects blue shoes, row 0.
              EXPECT_EQ(leftList(v).selection, "0");
              d.press("&Add -->");
          },
          selectorOk},
         2, {{"Shoes", "red shoes|blue shoes"}}, "1"},
        {"findAnItemsGroupAndMoveIt", Entry::EditShoes, "",
         {press("Fi&nd List Name"), type("Black Boots", "&OK"),
          [](const core::DlgView& v, core::DlgDriver& d) {
              // Not there as typed; found lower-cased.
              EXPECT_NE(v.message.find(">>black boots<< currently in group:" + gCR + "Boots"), std::string::npos);
              d.press("&Yes");
          },
          chooseAndPress({0}, "&OK"), press("&Cancel")},
         1, {{"Boots", ""}, {"Shoes", "red shoes|black boots"}}, ""},
        {"findInAllGroupsMovesTheChosenHits", Entry::EditShoes, "",
         {type("boots", "Find Terms with Word in ALL &Groups"),
          [](const core::DlgView& v, core::DlgDriver& d) {
              EXPECT_EQ(v.ctls.at(0).items, (Texts{"brown boots\tNot Found", "black boots\tBoots"}));
              // Grid rows count from 1, so row 1 is the "Not Found" brown boots row.
              d.choose(v.ctls.at(0).entry, {1});
              d.press("&OK");
          },
          chooseAndPress({1}, "&OK"),
          [](const core::DlgView& v, core::DlgDriver& d) {
              EXPECT_EQ(v.ctls.at(0).items, (Texts{"black boots\tBoots"}));
              EXPECT_EQ(v.buttons.back(), "&1 To: Boots");
              d.press("&Cancel");
          },
          [](const core::DlgView& v, core::DlgDriver& d) {
              EXPECT_EQ(leftList(v).items, (Texts{"blue shoes", "black boots", "hat"}));
              d.press("&OK");
          }},
         2, {{"Boots", "black boots|brown boots"}}, "1"},
        {"applySavedFilterMovesHitsToTheirGroup", Entry::EditShoes,
         "[1]\nTyp=2\nVal=boot\n[2]\nTyp=3\nVal=hat\n[Main]\n1=Groups|Boots|::*\n2=Groups|Boots|::*\n",
         {chooseLeftAndPress({0, 1, 2, 3}, "Appl&y Saved Filters - Auto Move"),
          [](const core::DlgView& v, core::DlgDriver& d) {
              // Of the four chosen items, only the two boots are hits; hat is not.
              EXPECT_EQ(v.ctls.at(0).items.size(), 2u);
              d.press("&OK");
          },
          [](const core::DlgView& v, core::DlgDriver& d) {
              EXPECT_EQ(leftList(v).items, (Texts{"blue shoes", "hat"}));
              d.press("&OK");
          }},
         2, {{"Boots", "black boots|brown boots"}, {"Shoes", "red shoes"}}, "2"},
        {"moveToTheOtherList", Entry::EditShoes, "",
         {[](const core::DlgView& v, core::DlgDriver& d) {
              d.choose(rightList(v).entry, {0});
              d.press("Mo&ve --> Other List");
          },
          [](const core::DlgView& v, core::DlgDriver& d) {
              // The chooser's label names the item taken from the right-hand list.
              EXPECT_NE(nth(v, "Label", 0).caption.find("Add from RHS [1]: red shoes"), std::string::npos);
              // Row 1 is Boots, which then holds red shoes, while Shoes is left empty.
              d.choose(v.ctls.at(0).entry, {1});
              d.press("&OK");
          },
          [](const core::DlgView& v, core::DlgDriver& d) {
              EXPECT_EQ(rightList(v).items, Texts{});
              d.press("&OK");
          }},
         2, {{"Boots", "black boots|red shoes"}, {"Shoes", ""}}, "1"},
        {"cancelWritesNothingBack", Entry::EditShoes, "",
         {chooseLeftAndPress({0}, "&Add -->"),
          [](const core::DlgView& v, core::DlgDriver& d) {
              EXPECT_EQ(rightList(v).items, (Texts{"red shoes", "blue shoes"}));
              // The added item was only in the dialog, so Cancel leaves Shoes as it was.
              d.press("&Cancel");
          }},
         1, {{"Shoes", "red shoes"}}, "1"},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        useFiles(s.name);
        MB_UnloadStray("");
        if (!s.rules.empty()) {
            // This rules file differs from writeRules' by declaring MaxNo=2 for the two rules
            // supplied.
            testsupport::writeFile(filtersFile, "[Main]\nMaxNo=2\n");
            testsupport::writeFile(MBX_FilterFileName(filtersFile, 1), s.rules);
        }
        ScriptedResponder responder;
        // Steps carry no caption check; each simply answers the next box in order.
        for (const Step& step : s.steps) responder.expect({.act = step});
        core::StrArray items;
        int result = 0;
        if (s.entry == Entry::EditShoes) {
            // 10000 is far above the candidate count, so no cut box appears; see the test that
            // passes 2.
            result = MBX_EditGroupItems(items, all, {}, {}, p, "Groups", "Shoes", "::*", 10000);
        } else {
            MBX_SelectParams fresh;
            fresh.itemWord = "Term";
            fresh.hideNumbers = true;
            fresh.savedFilterFile = filtersFile;
            // A further button captioned Cancel closes the group list.
            MB_ListDlgArgs list{.further = true, .furtherCaption = "&Cancel"};
            dlg::useStandardListButtons(list);
            std::string chosen;
            result = MBX_SelectGroup("Groups", "STgrps", all, {}, fresh, "Group", list, chosen);
        }
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(result, s.result);
        for (const auto& [entry, value] : s.groups) EXPECT_EQ(group(entry), value) << entry;
        // MaxNo shows how many word rules the scenario's actions saved.
        EXPECT_EQ(INI_Get("Main", "MaxNo", filtersFile, 3), s.maxNo) << "rules saved";
    }
}

TEST_F(GroupsTest, ANewGroupNameIsAskedAgainWhileItIsTakenInAnyCase) {
    ScriptedResponder responder;
    responder.expect({.act = press("&New ")});
    // BOOTS is rejected because Boots exists in another case; the name is then asked again.
    responder.expect({.expectMessage = "Enter name for new group of Group", .act = type("BOOTS", "&OK")});
    responder.expect({.expectMessage = "Item already exists.", .press = "&OK"});
    responder.expect({.expectMessage = "Enter name for new group of Group", .act = type("Hats", "&OK")});
    // The accepted name is returned and appended to STgrps.
    EXPECT_EQ(MBX_ChooseGroup("Groups", "STgrps", "::*", "Group", "Move to:"), "Hats");
    EXPECT_EQ(group("STgrps"), "Shoes|Boots|Hats");

    responder.expect({.act = press("&Cancel")});
    // Cancelling the list returns an empty name and adds nothing.
    EXPECT_EQ(MBX_ChooseGroup("Groups", "STgrps", "::*", "Group", "Move to:"), "");
    EXPECT_EQ(responder.pending(), 0u);
}

// A group made by New or Copy whose items are then cancelled is not kept: neither its
// name in the list nor its entry; one whose items are confirmed is.
TEST_F(GroupsTest, ANewGroupIsKeptOnlyWhenItsItemsAreConfirmed) {
    const struct {
        const char* name;
        Step make;
        const char* selectorButton;
        std::string list, hats;
        bool entry;
    } cases[] = {
        {"newCancelled", press("&New "), "&Cancel", "Shoes|Boots", "", false},
        {"copyCancelled", chooseAndPress({0}, "Cop&y "), "&Cancel", "Shoes|Boots", "", false},
        {"copyConfirmed", chooseAndPress({0}, "Cop&y "), "&OK", "Shoes|Boots|Hats", "red shoes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFiles(c.name);
        MB_UnloadStray("");
        ScriptedResponder responder;
        // Copy takes row 0, Shoes, which is why the confirmed copy holds red shoes.
        responder.expect({.act = c.make});
        responder.expect({.expectMessage = "Enter name for new Group", .act = type("Hats", "&OK")});
        responder.expect({.expectMessage = "Selected Group: Hats", .press = c.selectorButton});
        responder.expect({.act = press("&Cancel")});
        MBX_SelectParams fresh;
        fresh.itemWord = "Term";
        MB_ListDlgArgs list{.further = true, .furtherCaption = "&Cancel"};
        dlg::useStandardListButtons(list);
        std::string chosen = "Boots";
        MBX_SelectGroup("Groups", "STgrps", all, {}, fresh, "Group", list, chosen);
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(group("STgrps"), c.list);
        EXPECT_EQ(group("Hats"), c.hats);
        // The raw file is read because INI_Get gives "" both for a missing entry and for an empty
        // one.
        EXPECT_EQ(testsupport::readFile(groupsFile).find("Hats=") != std::string::npos, c.entry);
    }
}

TEST_F(GroupsTest, ALongCandidateListIsCutToTheMaximumAfterSayingSo) {
    ScriptedResponder responder;
    // With no grouped items passed, the four items outside Shoes are candidates. A maximum of 2
    // keeps the first two in the order of all.
    responder.expect({.expectMessage = "4 values. Will be restricted to first 2", .press = "&OK"});
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(leftList(v).items, (Texts{"blue shoes", "black boots"}));
        d.press("&OK");
    }});
    core::StrArray items;
    EXPECT_EQ(MBX_EditGroupItems(items, all, {}, {}, p, "Groups", "Shoes", "::*", 2), 2);
    EXPECT_EQ(responder.pending(), 0u);
    // With an empty group name the call returns 0 at once.
    EXPECT_EQ(MBX_EditGroupItems(items, all, {}, {}, p, "Groups", "", "::*", 2), 0);  // no group, no box
}

// Each group button of the group editor moves an item into the group edited or out of
// it, and OK or Cancel then closes the editor: the item ends in the group chosen and in
// no other, and every item that had a group still has exactly one.
TEST_F(GroupsTest, AnItemMovedByAGroupButtonEndsInTheChosenGroupWhateverClosesTheEditor) {
    // Rows of the group chooser list: 0 is Shoes and 1 is Boots.
    const Step chooseShoes = chooseAndPress({0}, "&OK"), chooseBoots = chooseAndPress({1}, "&OK");
    auto chooseRight = [](int row, const std::string& caption) -> Step {
        return [row, caption](const core::DlgView& v, core::DlgDriver& d) {
            d.choose(rightList(v).entry, {row});
            d.press(caption);
        };
    };
    // Grid items count from 1, so this picks the first hit.
    const Step pickFirstRow = [](const core::DlgView& v, core::DlgDriver& d) {
        d.choose(v.ctls.at(0).entry, {1});
        d.press("&OK");
    };
    struct Scenario {
        const char* name;
        std::string rules;  // saved filters, "" none
        std::vector<Step> steps;
        std::string item, group;  // where the item must end
    };
    // Shoes, the group edited, holds red shoes; Boots holds black boots; the left list
    // offers blue shoes, brown boots and hat.
    const std::vector<Scenario> scenarios = {
        {"moveOut", "", {chooseRight(0, "Mo&ve --> Other List"), chooseBoots}, "red shoes", "Boots"},
        {"moveIn", "", {chooseLeftAndPress({0}, "Mo&ve --> Other List"), chooseShoes}, "blue shoes", "Shoes"},
        {"filterOut", "[1]\nTyp=2\nVal=red\n[Main]\n1=Groups|Boots|::*\n",
         {chooseRight(0, "Appl&y Saved Filters - Auto Move"), press("&OK")}, "red shoes", "Boots"},
        {"filterIn", "[1]\nTyp=2\nVal=blue\n[Main]\n1=Groups|Shoes|::*\n",
         {chooseLeftAndPress({0}, "Appl&y Saved Filters - Auto Move"), press("&OK")}, "blue shoes", "Shoes"},
        {"findNameOut", "", {press("Fi&nd List Name"), type("red shoes", "&OK"), press("&Yes"), chooseBoots},
         "red shoes", "Boots"},
        {"findNameIn", "", {press("Fi&nd List Name"), type("black boots", "&OK"), press("&Yes"), chooseShoes},
         "black boots", "Shoes"},
        {"allGroupsOut", "",
         {type("red", "Find Terms with Word in ALL &Groups"), pickFirstRow, chooseBoots, press("&Cancel")},
         "red shoes", "Boots"},
        {"allGroupsIn", "",
         {type("black", "Find Terms with Word in ALL &Groups"), pickFirstRow, chooseShoes, press("&Cancel")},
         "black boots", "Shoes"},
    };
    // Passing the grouped items keeps them off the left list, which then offers blue shoes, brown
    // boots and hat.
    const core::StrArray grouped = strArray({"red shoes", "black boots"});
    for (const Scenario& s : scenarios) {
        // Each scenario runs twice with a different closing button, and the expected holders are
        // the same for both.
        for (const char* closer : {"&OK", "&Cancel"}) {
            SCOPED_TRACE(std::string(s.name) + " then " + closer);
            useFiles(std::string(s.name) + closer);
            MB_UnloadStray("");
            if (!s.rules.empty()) writeRules(s.rules);
            ScriptedResponder responder;
            for (const Step& step : s.steps) responder.expect({.act = step});
            responder.expect({.act = press(closer)});
            core::StrArray items;
            MBX_EditGroupItems(items, all, {}, grouped, p, "Groups", "Shoes", "::*", 10000);
            EXPECT_EQ(responder.pending(), 0u);
            for (const std::string& item : all.items()) {
                std::vector<std::string> holders;
                for (const char* g : {"Shoes", "Boots"}) {
                    core::StrArray members;
                    // members.find returns a value below lbound when the item is absent.
                    CHUNKS_Split(group(g), members, 0);
                    if (members.find(item, members.lbound(), core::Match::Exact) >= members.lbound())
                        holders.push_back(g);
                }
                if (item == s.item) EXPECT_EQ(holders, Texts{s.group}) << item;
                else if (grouped.find(item, 0, core::Match::Exact) >= 0) EXPECT_EQ(holders.size(), 1u) << item;
                else EXPECT_TRUE(holders.empty()) << item;
            }
        }
    }
}
