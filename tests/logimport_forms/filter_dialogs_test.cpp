/*
 * Tests the filter dialogs by scripting every message box and form through a ScriptedResponder,
 * then reading back the ini file those dialogs write. FilterDialogs gives each test a temporary
 * home that holds one filter file, plus the field captions the editors offer. FilterListActions
 * rewrites that file with a longer list and fills the FltrListEditArgs that the list actions and
 * FLTR_FilterListEdit share. Each responder consumes its scripted answers in order, so a test that
 * checks pending() is zero proves that every expected box appeared.
 */
#include <gtest/gtest.h>

#include <QRect>
#include <functional>
#include <regex>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/shell_hooks.h"
#include "core/text.h"
#include "dialogs/box_help.h"
#include "dialogs/msgbox.h"
#include "logimport/filter_store.h"
#include "logimport/forms/filter_dialogs.h"
#include "logimport/read_record.h"
#include "widgets/ui/work_area.h"
#include "tests/logimport/filter_fixture.h"
#include "tests/support/dialog_views.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::Answer;
using testsupport::ScriptedResponder;
using testsupport::TempHome;
using testsupport::writeFile;

const char kFilters[] =
    "[Filters]\n"
    "SelLst=shop\n"
    "[shop]\n"
    "Typ=2\n"
    "Val=/shop/\n"
    "MC=False\n"
    "ColType=1\n"
    "Keep=True\n"
    "[TEMP.Edit]\n"
    "CDSCndns=left|over\n";

// Offers every optional rule kind, so the rule editor shows all six options.
const FltrKindOffers kAllKinds{true, true, true};

// Gathers the option-button captions in the order the dialog lists them, which is the order the
// rule kinds are offered in.
std::vector<std::string> optionCaptions(const core::DlgView& v) {
    std::vector<std::string> out;
    for (const auto& c : v.ctls)
        if (c.type == "OptionButton") out.push_back(c.caption);
    return out;
}

// Finds the nth control of a type, counting from 1, and returns null when there are fewer. nth is
// decremented only on a type match, so nth 0 or less never reaches zero and also gives null.
const core::CtlView* ctlOf(const core::DlgView& v, const std::string& type, int nth = 1) {
    for (const auto& c : v.ctls)
        if (c.type == type && --nth == 0) return &c;
    return nullptr;
}

class FilterDialogs : public ::testing::Test {
protected:
    // Sets up the work area, the text initialisation, the filter file and the field captions
    // before any dialog runs.
    void SetUp() override {
        ui::setWorkAreaProvider([] { return QRect(0, 0, 1280, 1000); });
        TXT_CrLfInit();
        file_ = home_ / "LdLnFltr.ini";
        writeFile(file_, kFilters);
        // Fills captions_ with the field names the editors list. Later tests show four of them,
        // with Referrer at index 0 and File Name at index 1.
        STTA_FltrColTypeCaptions(captions_);
    }
    void TearDown() override {
        // Unloads any box a failed script left open, so it cannot answer for the next test.
        MB_UnloadStray("");
        ui::setWorkAreaProvider({});
    }
    // Reads one entry from this test's filter file. A missing entry comes back as kIniNotFound.
    std::string get(const std::string& section, const std::string& entry) {
        return INI_Get(section, entry, file_, 1);
    }

    TempHome home_;
    testsupport::FakeUserInterface ui_;
    std::string file_;
    core::StrArray captions_;
};

}  // namespace

TEST_F(FilterDialogs, CopyReplacesTheTargetAndSkipsAMissingSource) {
    // The flag spec "Keep lines|Keep" names the Keep entry, so Keep is copied along with the rule
    // entries.
    EXPECT_TRUE(FLTR_FilterCopy("shop", kFltrEditSection, file_, "Keep lines|Keep", 6));
    for (const char* entry : {"Typ", "Val", "MC", "ColType", "Keep"})
        EXPECT_EQ(get(kFltrEditSection, entry), get("shop", entry)) << entry;
    // A left-over multiple filter under the target name would turn the copy into one.
    EXPECT_EQ(get(kFltrEditSection, "CDSCndns"), kIniNotFound);

    // A missing source returns false and writes nothing, so the target keeps the value from the
    // first copy.
    EXPECT_FALSE(FLTR_FilterCopy("absent", kFltrEditSection, file_, "", 6));
    EXPECT_EQ(get(kFltrEditSection, "Val"), "/shop/");
}

TEST_F(FilterDialogs, RuleEditorOffersTheKindsTheCallerAllows) {
    struct Case {
        const char* name;
        FltrKindOffers offers;
        std::vector<std::string> options;
    };
    // The kinds offered grow from the two fixed ones: the first flag adds Equals, and all three
    // add the greater, less and number kinds.
    const Case cases[] = {
        {"none", {}, {"Starts with ...", "Contains ..."}},
        {"equals", {true, false, false}, {"Starts with ...", "Contains ...", "Equals ..."}},
        {"all", kAllKinds,
         {"Starts with ...", "Contains ...", "Equals ...", "Is greater than ...", "Is less than ...", "Is a number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder responder;
        responder.expect({.expectCaption = "- Enter Rule", .press = "&Cancel"});
        // The stored kind is kFltrGreater, which is offered only in the "all" case. That case lets
        // the test see both a preselected fourth option and the fallback to the first.
        FltrRule rule{kFltrGreater, "10", false};
        MB_CtlEntry ctl;
        // Cancel must not return 1, since 1 is what OK returns in the next test.
        EXPECT_NE(FLTR_RuleEnter(rule, ctl, "", c.offers), 1);
        EXPECT_EQ(optionCaptions(responder.shown().at(0)), c.options);
        // A kind that is not offered selects the first option.
        const core::CtlView* set = ctlOf(responder.shown().at(0), "OptionButton", c.offers.greaterLess ? 4 : 1);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->value, "True");
        EXPECT_EQ(rule.Typ, kFltrGreater);  // Cancel keeps the rule
    }
}

TEST_F(FilterDialogs, RuleEditorWithAStoredKindOutsideTheTableSelectsStartsWith) {
    // Zero, a negative, one past the last kind and a large value each select exactly one option,
    // the first.
    for (long kind : {0L, -1L, 7L, 31313L}) {
        SCOPED_TRACE(kind);
        ScriptedResponder responder;
        responder.expect({.expectCaption = "- Enter Rule", .press = "&Cancel"});
        FltrRule rule{kind, "x", false};
        MB_CtlEntry ctl;
        FLTR_RuleEnter(rule, ctl, "", kAllKinds);
        std::vector<std::string> set;
        for (const auto& c : responder.shown().at(0).ctls)
            if (c.type == "OptionButton" && c.value == "True") set.push_back(c.caption);
        EXPECT_EQ(set, std::vector<std::string>{"Starts with ..."});
    }
}

TEST_F(FilterDialogs, RuleEditorTakesTheChosenKindValueAndCase) {
    struct Case {
        const char* option;
        long kind;
    };
    // Option captions paired with the stored kinds they give, counting from 1: Starts with 1,
    // Contains 2, Is less than 5, Is a number 6.
    const Case cases[] = {{"Starts with ...", 1}, {"Contains ...", 2}, {"Is less than ...", 5}, {"Is a number", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ScriptedResponder responder;
        // A "cap:" key sets a control by its caption, and "#7" sets entry 7, the value box of the
        // rule-only editor.
        responder.expect({.sets = {{std::string("cap:") + c.option, "1"}, {"#7", "Bot"}, {"cap:Match Case", "1"}},
                          .press = "&OK"});
        FltrRule rule{kFltrEquals, "x", false};
        MB_CtlEntry ctl;
        EXPECT_EQ(FLTR_RuleEnter(rule, ctl, "", kAllKinds), 1);
        EXPECT_EQ(rule.Typ, c.kind);
        EXPECT_EQ(rule.Val, "Bot");
        EXPECT_TRUE(rule.MC);
    }
}

// F1 in the rule's box asks for help on filter rules, whatever command came before.
TEST_F(FilterDialogs, HelpKeyInTheRuleBoxAsksForHelpOnFilterRules) {
    // Records the help topic each time key code 112 (F1) goes down in a box.
    struct HelpAsked : core::ShellHooks {
        void mbKeyDown(int& keyCode, int&, const std::string& boxHelp) override {
            if (keyCode == 112) asked.push_back(boxHelp);
        }
        std::vector<std::string> asked;
    } hooks;
    core::ScopedShellHooks installed(&hooks);
    ScriptedResponder responder;
    responder.expect({.expectCaption = "- Enter Rule", .act = [](const core::DlgView&, core::DlgDriver& d) {
                          d.key(112, 0);
                          d.press("&Cancel");
                      }});
    std::string section;
    // An empty section and a last field of -1 open the editor for a new filter. Cancel returns
    // false.
    EXPECT_FALSE(FLTR_FilterEdit(section, captions_, file_, -1, "", "", kAllKinds, false, "SelLst"));
    EXPECT_EQ(hooks.asked, std::vector<std::string>{std::string(kFilterRuleHelp)});
}

TEST_F(FilterDialogs, NewFilterNeedsAUniqueNameAndIsSaved) {
    // Entries: name label and box, where label, field list, six options, value, case, shape.
    ScriptedResponder responder;
    // A blank name and then "SHOP " are refused, so names are trimmed and compared without regard
    // to case. " Robots " passes once trimmed, with field 2, Equals, and value "Bot".
    responder.expect({.expectCaption = "- Enter Rule", .sets = {{"#2", " "}}, .press = "&OK"})
        .press("Name is required.", "&OK")
        .expect({.sets = {{"#2", "SHOP "}}, .press = "&OK"})
        .press("Name already exists.", "&OK")
        .expect({.sets = {{"#2", " Robots "}, {"#4", "2"}, {"cap:Equals ...", "1"}, {"#11", "Bot"}}, .press = "&OK"});
    std::string section;
    EXPECT_TRUE(FLTR_FilterEdit(section, captions_, file_, -1, "", "", kAllKinds, false, "SelLst"));
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(section, "Robots");
    // The new name is appended to the list entry after "shop".
    EXPECT_EQ(get("Filters", "SelLst"), "shop|Robots");
    EXPECT_EQ(get("Robots", "Typ"), "3");
    // Match Case is left clear, and the value is stored in lower case: "Bot" becomes "bot".
    EXPECT_EQ(get("Robots", "Val"), "bot");
    EXPECT_EQ(get("Robots", "MC"), "False");
    EXPECT_EQ(get("Robots", "ColType"), "2");

    const core::CtlView* list = ctlOf(responder.shown().at(0), "ListBox");
    ASSERT_NE(list, nullptr);
    // All four field captions are listed, and the first is preselected on a new filter.
    EXPECT_EQ(list->items.size(), 4u);
    EXPECT_EQ(list->selection, "0");
}

TEST_F(FilterDialogs, RenamingMovesTheFilterInTheListButACaseChangeDoesNot) {
    ScriptedResponder responder;
    // The first edit only changes the case of the name and clears the Keep lines box. The second
    // edit gives a new name.
    responder.expect({.sets = {{"#2", "Shop"}, {"cap:Keep lines", "0"}}, .press = "&OK"})
        .expect({.sets = {{"#2", "shop pages"}}, .press = "&OK"});
    std::string section = "shop";
    EXPECT_TRUE(FLTR_FilterEdit(section, captions_, file_, -1, "", "Keep lines|Keep", kAllKinds, false, "SelLst"));
    // A change of case alone keeps the section name and the list entry, yet still saves the
    // cleared flag as "False".
    EXPECT_EQ(section, "shop");
    EXPECT_EQ(get("Filters", "SelLst"), "shop");
    EXPECT_EQ(get("shop", "Keep"), "False");

    EXPECT_TRUE(FLTR_FilterEdit(section, captions_, file_, -1, "", "Keep lines|Keep", kAllKinds, false, "SelLst"));
    // The rename hands back the new section name, which takes the old one's place in the list and
    // keeps its rule entries.
    EXPECT_EQ(section, "shop pages");
    EXPECT_EQ(get("Filters", "SelLst"), "shop pages");
    EXPECT_EQ(get("shop pages", "Val"), "/shop/");
    EXPECT_EQ(get("shop pages", "ColType"), "1");
}

TEST_F(FilterDialogs, WhereCaptionGetsItsAccessKeyUnlessItHasOne) {
    struct Case {
        const char* caption;
        const char* flagSpec;
        const char* shown;
    };
    // With no caption the label reads "Where [w]". A caption without an access key gets " [w]:",
    // unless a flag spec is given. A caption that already has a bracketed key is shown as it
    // stands.
    const Case cases[] = {
        {"", "", "Where [w]"},
        {"Referrer", "", "Referrer [w]:"},
        {"Referrer", "Keep lines|Keep", "Referrer"},
        {"Field [f]", "", "Field [f]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ScriptedResponder responder;
        responder.expect({.press = "&Cancel"});
        std::string section = "shop";
        // An empty kind offer with true for the penultimate argument, and Cancel on every case, so
        // the file must stay as written.
        EXPECT_FALSE(FLTR_FilterEdit(section, captions_, file_, -1, c.caption, c.flagSpec, {}, true, "SelLst"));
        const core::CtlView* label = ctlOf(responder.shown().at(0), "Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->caption, c.shown);
    }
    EXPECT_EQ(get("shop", "Keep"), "True");  // Cancel writes nothing
}

TEST_F(FilterDialogs, FewFieldsAreNamedAndTheFilterTestsTheLastOffered) {
    struct Case {
        long lastField;
        const char* text;
        const char* colType;
    };
    // A last field of 0 or 1 puts the only field into a text box instead of a list. The filter
    // then stores that field number as ColType.
    const Case cases[] = {{0, "where value of Referrer", "0"}, {1, "where value of File Name", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedResponder responder;
        responder.expect({.press = "&OK"});
        std::string section;
        EXPECT_TRUE(FLTR_FilterEdit(section, captions_, file_, c.lastField, "", "", {}, true, "SelLst"));
        const core::CtlView* box = ctlOf(responder.shown().at(0), "TextBox");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->value, c.text);
        EXPECT_EQ(ctlOf(responder.shown().at(0), "ListBox"), nullptr);
        // A new filter whose name is not typed gets a dated one.
        EXPECT_TRUE(std::regex_match(section, std::regex(R"(\d{8}\.\d+)"))) << section;
        // The name must appear as an item of the list entry, matched with the same flags the
        // dialogs use for names.
        EXPECT_TRUE(CHUNKS_Contains(section, get("Filters", "SelLst"), "|", kChunksNoExclusion, true));
        EXPECT_EQ(get(section, "ColType"), c.colType);
        // Nothing was chosen, so the kind defaults to Starts with (1).
        EXPECT_EQ(get(section, "Typ"), "1");
    }
}

namespace {

// Two multiple filters over the same two rules, a protected name without a section,
// and A with its first copy.
const std::string kList =
    "[Filters]\n"
    "SelLst=All lines|A|A.1|shop pages|both|shop|cart\n"
    "Fltr Sel=A\n"
    "[A]\n"
    "Typ=3\n"
    "Val=a\n"
    "MC=False\n"
    "ColType=0\n"
    "[A.1]\n"
    "Typ=3\n"
    "Val=a1\n"
    "MC=False\n"
    "ColType=0\n" +
    kShopCartFilters;

// The list entry of kList, used to build what each list action should leave behind.
const char kAllNames[] = "All lines|A|A.1|shop pages|both|shop|cart";

class FilterListActions : public FilterDialogs {
protected:
    // Replaces the one-filter file with kList, then points the shared args at that file, its
    // selection and list entries, the protected name and all rule kinds.
    void SetUp() override {
        FilterDialogs::SetUp();
        writeFile(file_, kList);
        args_.captions = captions_;
        args_.iniFile = file_;
        args_.selEntry = "Fltr Sel";
        args_.listEntry = "SelLst";
        args_.protectedNames = "All lines";
        args_.offers = kAllKinds;
    }
    // The list as the dialog leaves it after dropping `name`.
    void dropped(const std::string& name) {
        // found and positions are outputs of CHUNKS_RemoveItem and are not used here.
        bool found = false;
        std::string positions;
        INI_Put("Filters", "SelLst", CHUNKS_RemoveItem(kAllNames, name, "|", kChunksNoExclusion, true, found, positions),
                file_);
    }
    // Entries of the single-filter editor with a typed name: 2 the name, 11 the value.
    static Answer editTo(const std::string& name, const std::string& value) {
        // Entry 2 is the name and entry 11 the value in the editor that has a name box.
        return {.expectCaption = "- Enter Rule", .sets = {{"#2", name}, {"#11", value}}, .press = "&OK"};
    }

    FltrListEditArgs args_;
};

}  // namespace

TEST_F(FilterListActions, RemovalOfAProtectedNameOrAUsedRuleIsRefused) {
    struct Case {
        const char* name;
        const char* message;  // "" when the removal stands
        const char* list;
        bool sectionKept;
    };
    // A protected name is put back at the end with no section. cart is put back where it was, at
    // the end, because the multiple filters use it. both is used by none, so it and its section
    // go.
    const Case cases[] = {
        {"All lines", "Cannot delete that line. It has been re-added at the end.", "A|A.1|shop pages|both|shop|cart|All lines", false},
        {"cart", "Cannot delete that rule. It is used in a multi rule condition.", "All lines|A|A.1|shop pages|both|shop|cart", true},
        {"both", "", "All lines|A|A.1|shop pages|shop|cart", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file_, kList);
        ScriptedResponder responder;
        // An empty message means no box is expected, so the responder holds no answer.
        if (*c.message) responder.press(c.message, "&OK");
        dropped(c.name);
        fltr::listRemoved(args_, c.name);
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(get("Filters", "SelLst"), c.list);
        // A kept section shows as either a single rule's Typ or a multiple filter's CDSCndns.
        EXPECT_EQ(get(c.name, "Typ") != kIniNotFound || get(c.name, "CDSCndns") != kIniNotFound, c.sectionKept);
    }
}

TEST_F(FilterListActions, AUsedRuleNamesOnlyTheFirstMultipleFilterThatUsesIt) {
    ScriptedResponder responder;
    responder.press("It is used in a multi rule condition.", "&OK");
    dropped("cart");
    fltr::listRemoved(args_, "cart");
    // Of the two multiple filters that use cart, the message describes only "shop pages", the
    // earlier one in the list, as its two rules joined by " / ".
    const std::string shop = "File Name Contains </shop/>";
    const std::string cart = "User agent (browser) Starts with <Mozilla> MC";
    EXPECT_EQ(responder.shown().at(0).message,
              "Cannot delete that rule. It is used in a multi rule condition." + gCRCR +
                  "First (Multi rule where it is used:" + gCR + "<" + shop + "> / <" + cart + ">" + gCRCR +
                  "The Rule has been re-added at the end.");
}

TEST_F(FilterListActions, RemovingTheSelectedFilterClearsTheSelection) {
    dropped("A");
    fltr::listRemoved(args_, "A");
    // Removal deletes the section too. Because A was the selection, the selection entry is left
    // empty.
    EXPECT_EQ(get("A", "Val"), kIniNotFound);
    EXPECT_EQ(get("Filters", "Fltr Sel"), "");
}

TEST_F(FilterListActions, CopyTakesTheFirstFreeNumberAndKeepsOnlyADifferentRule) {
    {
        ScriptedResponder responder;
        // A.1 is taken, so the copy is offered as A.2, and it is kept because its value differs
        // from A's.
        responder.expect(editTo("A.2", "b"));
        fltr::listCopy(args_, "A");
        EXPECT_EQ(get("Filters", "SelLst"), std::string(kAllNames) + "|A.2");
        EXPECT_EQ(get("A.2", "Val"), "b");
        EXPECT_EQ(get("A.2", "Typ"), "3");
    }
    {
        // Left as it was, the copy repeats A's rule.
        ScriptedResponder responder;
        // With nothing changed, the copy repeats A's rule and is refused. It would have been A.3,
        // and neither the list nor a section is written.
        responder.expect({.press = "&OK"}).press("Already have an identical condition", "&OK");
        fltr::listCopy(args_, "A");
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(get("Filters", "SelLst"), std::string(kAllNames) + "|A.2");
        EXPECT_EQ(get("A.3", "Val"), kIniNotFound);
    }
    // A multiple filter is copied by its rules, without an editor.
    fltr::listCopy(args_, "both");
    // A multiple filter copies its rule list and Any flag straight to the first free number, with
    // no dialog scripted.
    EXPECT_EQ(get("both.1", "CDSCndns"), "cart|shop");
    EXPECT_EQ(get("both.1", "Any"), "False");
}

TEST_F(FilterListActions, AnEditThatRepeatsAnotherRuleIsUndone) {
    ScriptedResponder responder;
    // "A1" repeats A.1's rule, since values are compared as stored, in lower case when Match Case
    // is clear.
    responder.expect(editTo("A renamed", "A1")).press("Already have an identical condition", "&OK");
    fltr::listEdit(args_, "A");
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(get("Filters", "SelLst"), kAllNames);
    // The original name, value and selection all survive the refused edit.
    EXPECT_EQ(get("A", "Val"), "a");
    EXPECT_EQ(get("A renamed", "Val"), kIniNotFound);
    EXPECT_EQ(get("Filters", "Fltr Sel"), "A");
}

TEST_F(FilterListActions, RenamingAFilterIsNotRefusedAsIdenticalToItself) {
    ScriptedResponder responder;
    // The value is left as A's own, so only the other filters are compared against it.
    responder.expect(editTo("A renamed", "a"));
    fltr::listEdit(args_, "A");
    EXPECT_EQ(responder.pending(), 0u);
    // The renamed filter moves to the end of the list, and the selection follows it.
    EXPECT_EQ(get("Filters", "SelLst"), "All lines|A.1|shop pages|both|shop|cart|A renamed");
    EXPECT_EQ(get("A renamed", "Val"), "a");
    EXPECT_EQ(get("Filters", "Fltr Sel"), "A renamed");
}

TEST_F(FilterListActions, ANewFilterThatRepeatsARuleIsTakenBack) {
    args_.allowMultiple = true;
    ScriptedResponder responder;
    // With allowMultiple set, a choice between a single and a multiple filter comes first. The
    // single rule typed, field 1 containing "/SHOP/", matches shop's stored rule.
    responder.press("or a multi-condition criteria", "&Single condition")
        .expect({.sets = {{"#2", "again"}, {"#4", "1"}, {"cap:Contains ...", "1"}, {"#11", "/SHOP/"}}, .press = "&OK"})
        .press("Already have an identical condition", "&OK");
    fltr::listNew(args_);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(responder.shown().at(0).buttons, (std::vector<std::string>{"&Single condition", "&Multiple Conditions"}));
    EXPECT_EQ(responder.shown().at(0).escButton, 1);  // Esc and the close box: a single condition
    EXPECT_EQ(responder.shown().at(0).message, "Use a single condition" + gCR + "E.g. File Name contains xxx" + gCRCR +
                                                   "or a multi-condition criteria" + gCR +
                                                   "E.g. File Name contains xxx OR starts with yyy");
    EXPECT_EQ(get("Filters", "SelLst"), kAllNames);
    EXPECT_EQ(get("again", "Val"), kIniNotFound);
}

namespace {

using Step = std::function<void(const core::DlgView&, core::DlgDriver&)>;
using Texts = std::vector<std::string>;

// Wraps a step as an answer that only runs the step, with no caption check and no button.
Answer step(Step s) { return {.act = std::move(s)}; }

// The descriptions the list shows for the fixture's shop and cart rules.
const std::string kShopDesc = "File Name Contains </shop/>";
const std::string kCartDesc = "User agent (browser) Starts with <Mozilla> MC";

}  // namespace

TEST_F(FilterListActions, ThePickedCopyBecomesTheSelection) {
    ScriptedResponder responder;
    responder
        .expect(step([](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_TRUE(TXT_EndsWith(v.caption, "- Select Filter", true)) << v.caption;
            EXPECT_EQ(v.buttons, (Texts{"&OK", "Edi&t ", "&New ", "R&emove ", "Cop&y ", "Move &Up", "Move Do&wn",
                                        "&Cancel"}));
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items, (Texts{"All lines", "A", "A.1", "shop pages", "both", "shop", "cart"}));
            // Index 1 is A, the name held in "Fltr Sel".
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).selection, "1");  // the selected filter
            d.press("Cop&y ");
        }))
        .expect(editTo("A.2", "b"))
        .expect(step([](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items.back(), "A.2");
            // Index 7 is the copy just appended.
            d.choose(testsupport::nthOf(v, "ListBox", 0).entry, {7});
            d.press("&OK");
        }));
    long extra = -1;
    // OK returns 2 and writes the chosen name as the selection.
    EXPECT_EQ(FLTR_FilterListEdit(args_, extra), 2);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(get("Filters", "Fltr Sel"), "A.2");
    EXPECT_EQ(get("A.2", "Val"), "b");
}

// A filter just made is the one chosen, so that OK selects it.
TEST_F(FilterListActions, ANewFilterIsChosenAndOkSelectsIt) {
    ScriptedResponder responder;
    responder.expect({.press = "&New "})
        .expect(editTo("B", "b"))
        .expect(step([](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items.back(), "B");
            // The new filter, at index 7, is already chosen when the list comes back.
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).selection, "7");
            d.press("&OK");
        }));
    long extra = -1;
    EXPECT_EQ(FLTR_FilterListEdit(args_, extra), 2);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(get("Filters", "Fltr Sel"), "B");
}

TEST_F(FilterListActions, DescriptionListKeepsNamesInTheOrderShown) {
    args_.descriptions = true;
    ScriptedResponder responder;
    responder
        .expect(step([](const core::DlgView& v, core::DlgDriver& d) {
            // In description mode each rule is shown by its description, a protected name as
            // itself, and a multiple filter as its rules joined by " / " for any rule or " & " for
            // all.
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items,
                      (Texts{"All lines", "Referrer Equals <a>", "Referrer Equals <a1>",
                             "<" + kShopDesc + "> / <" + kCartDesc + ">", "<" + kCartDesc + "> & <" + kShopDesc + ">",
                             kShopDesc, kCartDesc}));
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).selection, "1");
            // Index 6 is cart, which the multiple filters use, so its removal is refused.
            d.choose(testsupport::nthOf(v, "ListBox", 0).entry, {6});
            d.press("R&emove ");
        }))
        .press("Cannot delete that rule.", "&OK")
        .expect(step([](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items.back(), kCartDesc);
            d.choose(testsupport::nthOf(v, "ListBox", 0).entry, {0});
            // Moves the protected "All lines" from the top down one place.
            d.press("Move Do&wn");
        }))
        .press("", "&Cancel");
    long extra = -1;
    // Cancel returns 1, yet the reorder was saved as it happened: the list keeps the moved name
    // and cart's section.
    EXPECT_EQ(FLTR_FilterListEdit(args_, extra), 1);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(get("Filters", "SelLst"), "A|All lines|A.1|shop pages|both|shop|cart");
    EXPECT_EQ(get("cart", "Val"), "Mozilla");
}

TEST_F(FilterListActions, MultipleFilterRulesAreChosenFromTheSingleOnes) {
    args_.allowMultiple = true;
    ScriptedResponder responder;
    responder.press("", "&New ")
        .press("or a multi-condition criteria", "&Multiple Conditions")
        .expect(step([](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.message, "in which selected rules are checked.");
            // Protected names and multiple filters are not offered.
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items,
                      (Texts{"Referrer Equals <a>", "Referrer Equals <a1>", kShopDesc, kCartDesc}));
            // Indexes 2 and 3 are shop and cart among the four single rules offered.
            d.choose(testsupport::nthOf(v, "ListBox", 0).entry, {2, 3});
            d.press("&Add -->");
        }))
        .expect({.sets = {{"#2", "shop or cart"}, {"cap:Any rule selected", "1"}}, .press = "&OK"})
        .expect(step([](const core::DlgView& v, core::DlgDriver& d) {
            // The new multiple filter is appended to the list under its typed name.
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 0).items.back(), "shop or cart");
            d.choose(testsupport::nthOf(v, "ListBox", 0).entry, {4});
            d.press("Edi&t ");
        }))
        .expect(step([](const core::DlgView& v, core::DlgDriver& d) {
            // The second list holds the rules of "both", and the first option, all rules, is set
            // because its Any flag is False.
            EXPECT_EQ(testsupport::nthOf(v, "ListBox", 1).items, (Texts{kCartDesc, kShopDesc}));
            EXPECT_EQ(testsupport::nthOf(v, "OptionButton", 0).value, "True");  // all rules
            d.choose(testsupport::nthOf(v, "ListBox", 1).entry, {1});
            d.press("<-- R&emove");
        }))
        .press("", "&OK")
        .press("", "&Cancel");
    long extra = -1;
    EXPECT_EQ(FLTR_FilterListEdit(args_, extra), 1);
    EXPECT_EQ(responder.pending(), 0u);
    // The rules are stored in the order they were chosen, with Any set by the ticked box.
    EXPECT_EQ(get("shop or cart", "CDSCndns"), "shop|cart");
    EXPECT_EQ(get("shop or cart", "Any"), "True");
    // Removing shop from "both" leaves cart alone, and its Any flag stays False.
    EXPECT_EQ(get("both", "CDSCndns"), "cart");
    EXPECT_EQ(get("both", "Any"), "False");
}
