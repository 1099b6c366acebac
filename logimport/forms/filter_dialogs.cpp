/*
 * Edits filters kept as sections of an ini file. A single-rule filter stores Typ, Val, MC, ColType
 * and an optional flag entry, and a multi-rule one stores CDSCndns, a "|" list of rule names, with
 * Any. Under [Filters], the entry listEntry holds the list of filter names and selEntry names the
 * selected filter. FLTR_FilterListEdit shows the list and passes adds, deletions, edits and copies
 * to the fltr helpers. The helpers use FLTR_FilterEdit (built on FLTR_RuleEnter) or
 * FLTR_MultiCondSelect, refuse a filter described exactly as another, and keep selEntry naming an
 * existing filter. acceptedName checks every name typed and swaps it into the list.
 */
#include "logimport/forms/filter_dialogs.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/stored_text.h"
#include "core/table2d.h"
#include "core/text.h"
#include "dialogs/box_help.h"
#include "dialogs/edit_list_dialog.h"
#include "dialogs/msgbox.h"
#include "dialogs/option_strings.h"
#include "dialogs/ready_dialogs.h"
#include "dialogs/two_list_selector.h"
#include "logimport/filter_descriptions.h"
#include "logimport/filter_store.h"

namespace {

// MB_Show's result for its first button, the "1" given as the buttons spec.
constexpr int kOkButton = 1;

// Kinds in the order the editor lists them.
constexpr std::array<long, 6> kKindOrder = {kFltrStartsWith, kFltrContains, kFltrEquals,
                                            kFltrGreater,    kFltrLess,     kFltrIsNumber};

// A stored kind outside 1-6 (a missing entry reads 31313) is no option at all.
bool offered(long kind, const FltrKindOffers& offers) {
    // "Starts with" and "contains" are offered always; the other kinds only as the offers allow.
    switch (kind) {
    case kFltrStartsWith:
    case kFltrContains: return true;
    case kFltrEquals: return offers.equals;
    case kFltrGreater:
    case kFltrLess: return offers.greaterLess;
    case kFltrIsNumber: return offers.number;
    default: return false;
    }
}

// "Con&tains ...": the kind caption with its access letter marked.
std::string optionCaption(long kind) {
    // Only the kind is set: FLTR_KindCaption is given a rule just to name its kind and return the
    // access letter.
    FltrRule rule;
    rule.Typ = kind;
    std::string letter;
    std::string caption = FLTR_KindCaption(rule, letter);
    return TXT_AccelCaption(caption, letter);
}

std::string trimmed(const std::string& text) { return std::string(core::trimBlanks(text)); }

// The chosen position of a list control after the box, -1 when none.
long chosenPosition(const MB_CtlEntry& ctl, long entry) {
    // Column 0 of the control's row holds the chosen position as text; its whole numeric value is
    // returned.
    const std::string cell = ARR_Item2D(ctl.rows, entry, 0);
    return cell.empty() ? -1 : core::wholeOf<long>(TXT_Val(cell));
}

// Section holding both the list of filter names (listEntry) and the selected filter (selEntry).
const std::string kFilters = "Filters";

// The name a filter is saved under. A typed one is required, and unique in the list
// unless it differs from the filter's own only in case and blanks; the list gains an
// accepted new name and loses the old one. A filter whose name is not typed keeps its
// own, or gets a dated one when new. "" when the user must try again.
std::string acceptedName(const std::string& listEntry, const std::string& iniFile, bool nameFixed,
                         const std::string& typed, const std::string& old) {
    std::string message;
    // With the name fixed, the filter's own name is kept, and a new filter gets a dated name
    // unique in the list.
    if (nameFixed) return old.empty() ? INI_UniqueDatedName(kFilters, listEntry, iniFile, 0, message, false) : old;
    if (trimmed(typed).empty()) {
        MB_Info("Name is required. Enter a description to be shown when rules are listed.");
        return {};
    }
    // A name equal to the old one but for case and blanks keeps the old spelling: typed " abc "
    // with old "ABC" returns "ABC".
    if (TXT_IsEqual(trimmed(typed), trimmed(old), false)) return old;
    if (!INI_CheckUniqueName(kFilters, listEntry, iniFile, typed, true, message, false)) return {};
    // A rename removes the old name from the list.
    if (!old.empty()) CHUNKS_IniDelete(kFilters, listEntry, iniFile, old, "|", kChunksNoExclusion, false, 3);
    return trimmed(typed);
}

core::StrArray listedNames(const FltrListEditArgs& a) { return fltr::listNames(a.listEntry, a.iniFile); }

void addAtEnd(const FltrListEditArgs& a, const std::string& name) {
    bool ok = false;
    // Appended as the last chunk of the "|" list; the success flag is not read.
    CHUNKS_IniAdd(kFilters, a.listEntry, a.iniFile, name, "|", kChunksNoExclusion, 2, false, false, ok, 3, 0);
}

void dropFromList(const FltrListEditArgs& a, const std::string& name) {
    CHUNKS_IniDelete(kFilters, a.listEntry, a.iniFile, name, "|", kChunksNoExclusion, false, 3);
}

bool isMultiple(const std::string& name, const std::string& iniFile) {
    std::string conds;
    bool any = false;
    // True when the section holds a condition list, i.e. a multi-rule filter; the list and Any are
    // discarded.
    return FLTR_ReadConds(name, iniFile, conds, any);
}

bool editSingle(const FltrListEditArgs& a, std::string& name) {
    // a.descriptions is passed as nameFixed: when the list shows descriptions, names are not typed
    // but kept or dated.
    return FLTR_FilterEdit(name, a.captions, a.iniFile, a.lastField, a.whereCaption, a.flagSpec, a.offers,
                           a.descriptions, a.listEntry);
}

// Whether another filter of the list is described as `name` is. The filter itself is
// left out, so that renaming it or changing only its flag is not refused.
bool identicalInList(const FltrListEditArgs& a, const std::string& name) {
    // names and descs come back as parallel arrays from 1, so names[i] is the filter described by
    // descs[i].
    const std::string desc = FLTR_FilterRuleText(name, a.iniFile, a.captions);
    core::StrArray names, descs;
    FLTR_FilterListDescs(a.listEntry, a.iniFile, a.captions, a.protectedNames, false, names, descs);
    for (long i = 1; i <= descs.ubound(); ++i)
        if (descs[i] == desc && !TXT_IsEqual(names[i], name, false)) return true;
    return false;
}

// Whether the user wants a filter of several rules ("&Multiple Conditions"); any other
// way of closing the question makes a single one.
bool askMultiple(const FltrListEditArgs& a) {
    // The first field's caption is used only in the examples of the question.
    const std::string field = LLIST_StrArrItem(a.captions, 1, "");
    const std::string message = "Use a single condition" + gCR + "E.g. " + field + " contains xxx" + gCRCR +
                                "or a multi-condition criteria" + gCR + "E.g. " + field +
                                " contains xxx OR starts with yyy";
    // Closing the question any other way than by the second button means a single condition.
    return MB_MsgBox(message, "&Single condition|&Multiple Conditions", MB_OptEsc(1), "- New " + a.itemWord) == 2;
}

void identicalRefused() {
    MB_Info("Edits not allowed. Already have an identical condition in the list." + gCRCR +
            "Changes have not been saved.");
}

}  // namespace

namespace fltr {

void listRemoved(const FltrListEditArgs& a, const std::string& name) {
    // Called after the dialog has already taken the name out of the list, hence the re-adding at
    // the end.
    if (name.empty()) return;
    if (isProtected(name, a.protectedNames)) {
        addAtEnd(a, name);
        MB_Info("Cannot delete that line. It has been re-added at the end.");
        return;
    }
    std::string desc;
    // Only a single rule is checked for use inside a multi-rule filter; a multi-rule filter is
    // erased at once.
    if (!isMultiple(name, a.iniFile) && !FLTR_MultiUseFind(name, listedNames(a), a.iniFile, a.captions, desc).empty()) {
        addAtEnd(a, name);
        MB_Info("Cannot delete that rule. It is used in a multi rule condition." + gCRCR +
                "First (Multi rule where it is used:" + gCR + desc + gCRCR + "The Rule has been re-added at the end.");
        return;
    }
    INI_EraseSection(name, a.iniFile);
    // A selection naming a filter that is gone would load as a rule that never matches.
    if (TXT_IsEqual(INI_Get(kFilters, a.selEntry, a.iniFile, kIniMissingEmpty), name, false))
        INI_Put(kFilters, a.selEntry, "", a.iniFile);
}

std::string listNew(const FltrListEditArgs& a) {
    std::string name;
    // FLTR_MultiCondSelect returns 2 on OK; any other result makes no filter.
    if (a.allowMultiple && askMultiple(a)) {
        bool any = false;
        return FLTR_MultiCondSelect(name, a, any) == 2 ? name : std::string();
    }
    if (!editSingle(a, name)) return {};
    // Here name is the section FLTR_FilterEdit wrote; an identical one is erased from the ini file
    // and from the list.
    if (!identicalInList(a, name)) return name;
    INI_EraseSection(name, a.iniFile);
    dropFromList(a, name);
    identicalRefused();
    return {};
}

void listEdit(const FltrListEditArgs& a, const std::string& name) {
    if (isProtected(name, a.protectedNames)) return;
    std::string edited = name;
    bool any = false;
    // A multi-rule filter is edited in place, with no identical-description check.
    if (isMultiple(name, a.iniFile)) {
        if (FLTR_MultiCondSelect(edited, a, any) != 2) return;
    } else {
        // The list is saved because acceptedName may swap a renamed filter's name in it.
        const std::string list = INI_Get(kFilters, a.listEntry, a.iniFile, kIniMissingEmpty);
        // Backup of the rule before editing, restored if the edit turns out identical to another
        // filter.
        FLTR_FilterCopy(name, kFltrEditSection, a.iniFile, a.flagSpec, 6);
        if (!editSingle(a, edited)) return;
        if (identicalInList(a, edited)) {
            // A filter kept under its own name had its section overwritten, which the copy-back
            // restores. A renamed one also left a new section, which is erased.
            if (!TXT_IsEqual(edited, name, false)) INI_EraseSection(edited, a.iniFile);
            FLTR_FilterCopy(kFltrEditSection, name, a.iniFile, a.flagSpec, 6);
            // Puts back the list as it was before the rename.
            INI_Put(kFilters, a.listEntry, list, a.iniFile);
            identicalRefused();
            return;
        }
    }
    // The selection follows a renamed filter rather than keep naming its old section.
    if (!TXT_IsEqual(edited, name, false) && TXT_IsEqual(INI_Get(kFilters, a.selEntry, a.iniFile, kIniMissingEmpty), name, false))
        INI_Put(kFilters, a.selEntry, edited, a.iniFile);
}

void listCopy(const FltrListEditArgs& a, const std::string& name) {
    if (isProtected(name, a.protectedNames)) return;
    // A name not yet in the list, built from the original name followed by ".".
    const std::string copy = LLIST_UniqueName(listedNames(a), 1, name + ".", "");
    addAtEnd(a, copy);
    std::string conds;
    bool any = false;
    // A multi-rule copy takes the original's conditions and Any as they are, with no editing and
    // no identical check.
    if (FLTR_ReadConds(name, a.iniFile, conds, any)) {
        INI_Put(copy, "CDSCndns", conds, a.iniFile);
        INI_Put(copy, "Any", any, a.iniFile);
        return;
    }
    FLTR_FilterCopy(name, copy, a.iniFile, a.flagSpec, 6);
    std::string edited = copy;
    // A copy left as it was is as identical as one edited back to the original.
    editSingle(a, edited);
    if (!identicalInList(a, edited)) {
        // A renamed copy was written under its new name, and acceptedName already swapped the
        // names in the list, so only the old section goes.
        if (!TXT_IsEqual(edited, copy, false)) INI_EraseSection(copy, a.iniFile);
        return;
    }
    INI_EraseSection(copy, a.iniFile);
    if (!TXT_IsEqual(edited, copy, false)) INI_EraseSection(edited, a.iniFile);
    dropFromList(a, edited);
    dropFromList(a, copy);
    identicalRefused();
}

}  // namespace fltr

bool FLTR_FilterCopy(const std::string& source, const std::string& target,
                     const std::string& iniFile, const std::string& flagSpec, int notFoundMode) {
    // In mode 6, a source with no Val is not copied and false is returned.
    if (notFoundMode == 6 && INI_Get(source, "Val", iniFile, kIniMissingMarker) == kIniNotFound) return false;
    // Copying a filter onto itself (names equal but for case) does nothing, since erasing the
    // target would erase the source.
    if (TXT_IsEqual(source, target, false)) return true;
    // Left-over entries of an earlier filter under the target name would survive a
    // copy that skips missing entries.
    INI_EraseSection(target, iniFile);
    std::vector<std::string> entries = {"Typ", "Val", "MC", "ColType"};
    // The second "|" chunk of flagSpec names the flag entry; an empty one copies only the four
    // rule entries.
    const std::string flagEntry = CHUNKS_Get(2, flagSpec);
    if (!flagEntry.empty()) entries.push_back(flagEntry);
    for (const std::string& entry : entries) {
        std::string toSection = target, toEntry = entry, toFile = iniFile;
        INI_CopyEntry(source, entry, iniFile, notFoundMode, toSection, toEntry, toFile);
    }
    return true;
}

int FLTR_RuleEnter(FltrRule& rule, MB_CtlEntry& ctl, const std::string& message,
                   const FltrKindOffers& offers) {
    // True when ctl has no controls yet; only then does the first option button start the control
    // set. FLTR_FilterEdit always passes controls already added.
    const bool reset = !ctl.entries.hasBounds();
    // A kind not offered, e.g. 31313 from a missing entry, shows as "starts with".
    const long current = offered(rule.Typ, offers) ? rule.Typ : kFltrStartsWith;
    // Indexed by the kind value itself, 1 to 6, hence seven slots.
    std::array<long, 7> optionOf{};  // entry of each kind's option button, 0 when not offered
    bool first = reset;
    for (long kind : kKindOrder) {
        if (!offered(kind, offers)) continue;
        optionOf[static_cast<std::size_t>(kind)] =
            MB_AddControl("OptionButton", MB_SpecToTagForm(optionCaption(kind)),
                          kind == current ? "True" : "False", ctl, first);
        first = false;
    }
    const long valueBox = MB_AddControl("TextBox", "", rule.Val, ctl, false);
    const long caseBox = MB_AddControl("CheckBox", MB_SpecToTagForm("&Match Case"), rule.MC ? "1" : "0", ctl, false);
    MB_AddControl("Shape", MB_SpecToTagForm("2|200"), "", ctl, false);

    std::string state;
    Msgbxform* form = nullptr;
    const int pressed = MB_Show(message, "1", MB_OptHelp(kFilterRuleHelp), "- Enter Rule", ctl, state, form);
    // Any button but OK returns with rule untouched.
    if (pressed != kOkButton) return pressed;

    rule.Typ = kFltrStartsWith;
    // "Starts with" is left out: it is the default when no other offered option reads true.
    for (long kind : {kFltrContains, kFltrEquals, kFltrGreater, kFltrLess, kFltrIsNumber}) {
        const long entry = optionOf[static_cast<std::size_t>(kind)];
        if (entry != 0 && SYS32_StrIsTrue(ctl.values[entry])) {
            rule.Typ = kind;
            break;
        }
    }
    rule.Val = ctl.values[valueBox];
    // The check box reads "1" or "0", so MC is true only when it is ticked.
    rule.MC = TXT_Val(ctl.values[caseBox]) != 0;
    return pressed;
}

bool FLTR_FilterEdit(std::string& section, const core::StrArray& captions, const std::string& iniFile,
                     long lastField, const std::string& whereCaption, const std::string& flagSpec,
                     const FltrKindOffers& offers, bool nameFixed, const std::string& listEntry) {
    // A negative lastField takes every caption; otherwise it is capped at the last caption, e.g.
    // 20 with 12 captions gives 12.
    const long last = lastField < 0 ? captions.ubound() : std::min(lastField, captions.ubound());
    const std::string flagCaption = CHUNKS_Get(1, flagSpec);
    const std::string flagEntry = CHUNKS_Get(2, flagSpec);

    FltrRule rule;
    rule.Typ = kFltrStartsWith;
    long colType = 0;
    bool flag = false;
    // An existing section loads its rule, field and flag; a new one starts with "starts with" on
    // field 0.
    if (!section.empty()) {
        FLTR_ReadRule(section, iniFile, rule, 3);
        colType = core::wholeOf<long>(INI_GetNumVar(section, "ColType", iniFile, kIniMissingEmpty));
        if (!flagEntry.empty()) flag = INI_GetFlag(section, flagEntry, iniFile, kIniMissingEmpty);
    }
    std::string where = whereCaption.empty() ? "Where [w]" : whereCaption;
    // A custom caption with no "[" and no flag spec gets the " [w]:" suffix; the default caption
    // is used as it is.
    if (!whereCaption.empty() && whereCaption.find('[') == std::string::npos && flagSpec.empty())
        where += " [w]:";
    std::string name = section;

    // The controls are rebuilt on each pass. After a refused name the box reopens with what was
    // typed and with the rule as FLTR_RuleEnter left it.
    for (;;) {
        MB_CtlEntry ctl;
        long nameBox = 0, flagBox = 0, fieldList = 0;
        if (!nameFixed) {
            MB_AddControl("Label", "", "Name on List [n]:", ctl, true);
            nameBox = MB_AddControl("TextBox", "6000", name, ctl, false);
        }
        MB_AddControl("Label", "", where, ctl, nameFixed);
        if (!flagEntry.empty())
            flagBox = MB_AddControl("CheckBox", MB_SpecToTagForm(flagCaption), flag ? "1" : "0", ctl, false);
        if (last >= 2) {
            // A wider list column when there are more than nine fields.
            const std::string spec = last > 9 ? "4500|2500" : "4500|1500";
            fieldList = MB_AddListCtl(captions, "", colType, "ListBox", MB_SpecToTagForm(spec), ctl, false, 0, last);
        } else {
            // Nothing to choose: the box names the one field, which the filter then tests.
            MB_AddControl("TextBox", MB_SpecToTagForm("||||||||||||False"),
                          "where value of " + LLIST_StrArrItem(captions, std::max(last, 0L), ""), ctl, false);
            // With one field or none, the filter tests field "last", 0 or 1.
            colType = std::max(last, 0L);
        }
        if (FLTR_RuleEnter(rule, ctl, "", offers) != kOkButton) return false;

        if (flagBox != 0) flag = TXT_Val(ctl.values[flagBox]) != 0;
        if (fieldList != 0) {
            const long position = chosenPosition(ctl, fieldList);
            // A position outside 0..last keeps the field read before.
            if (position >= 0 && position <= last) colType = position;
        }
        const std::string target =
            acceptedName(listEntry, iniFile, nameFixed, nameFixed ? std::string() : ctl.values[nameBox], section);
        if (target.empty()) {
            if (!nameFixed) name = ctl.values[nameBox];
            continue;
        }
        // The rule is written under the accepted name, and section returns it to the caller.
        FLTR_WriteRule(target, iniFile, rule);
        INI_Put(target, "ColType", static_cast<int>(colType), iniFile);
        if (!flagEntry.empty()) INI_Put(target, flagEntry, flag, iniFile);
        section = target;
        return true;
    }
}

namespace {

// The names of the list in the order the dialog left it. Showing descriptions, the
// dialog changed only `memList`: its order is carried over to the names, and the
// names whose descriptions it dropped are returned in `dropped`.
core::StrArray namesAfterList(const FltrListEditArgs& a, const MB_ListDlgArgs& list, const core::StrArray& oldNames,
                              const core::StrArray& oldDescs, std::vector<std::string>& dropped) {
    // Without descriptions the dialog edited the ini list itself, so the names are read back from
    // it.
    dropped.clear();
    if (!a.descriptions) return listedNames(a);
    core::StrArray descs;
    CHUNKS_SplitEx(list.memList, "|", kChunksNoExclusion, descs, 1);
    core::StrArray names = FLTR_DescsToNames(oldNames, oldDescs, descs, a.listEntry, a.iniFile);
    // A name no longer found, ignoring case, counts as dropped. Filters sharing one description
    // all drop together.
    for (long i = 1; i <= oldNames.ubound(); ++i)
        if (names.find(oldNames[i], 1, core::Match::IgnoreCase) < 0) dropped.push_back(oldNames[i]);
    return names;
}

}  // namespace

// Returns 1 for Cancel, 2 for OK and 7 for another button, whose number goes into extraButton.
// Deletions, additions, edits and copies reopen the list.
int FLTR_FilterListEdit(const FltrListEditArgs& a, long& extraButton) {
    MB_ListDlgArgs list;
    list.itemWord = a.itemWord;
    list.title = a.title;
    list.message = a.message;
    list.instruction = a.instruction;
    list.remembered.iniFile = a.ctlIniFile;
    list.remembered.section = a.ctlSection;
    list.remembered.entry = a.ctlEntry;
    list.ok = true;
    list.further = true;
    list.furtherCaption = "&Cancel";
    dlg::useStandardListButtons(list);

    // The filter to show chosen: the selected one at first, then a filter just made, so
    // that OK selects it.
    std::string toChoose = INI_Get(kFilters, a.selEntry, a.iniFile, kIniMissingEmpty);
    for (bool first = true;; first = false) {
        core::StrArray names, descs;
        if (a.descriptions) {
            FLTR_FilterListDescs(a.listEntry, a.iniFile, a.captions, a.protectedNames, false, names, descs);
            list.memList = CHUNKS_JoinEx(descs, "|", kChunksNoExclusion, 1, false);
        }
        // The caller's instruction is shown only the first time.
        if (!first) list.instruction.clear();
        // The selection is set only at first and after a new filter; otherwise the dialog keeps
        // its own selection through state.
        if (first || !toChoose.empty()) {
            list.selection = toChoose;
            list.state.clear();
            if (a.descriptions) {
                const long at = names.find(toChoose, 1, core::Match::IgnoreCase);
                // In description mode the selection is the filter's description, or none when its
                // name is not in the list.
                list.selection = at > 0 ? descs[at] : std::string();
            }
            toChoose.clear();
        }

        // With descriptions, only memList is edited in memory; otherwise the dialog edits the ini
        // list directly.
        const long result = a.descriptions ? MB_EditList({}, {}, {}, list) : MB_EditList(kFilters, a.listEntry, a.iniFile, list);
        std::vector<std::string> dropped;
        const core::StrArray current = namesAfterList(a, list, names, descs, dropped);
        // state holds the 0-based position, e.g. 2 chooses current[3]; a position past the names
        // chooses nothing.
        const long pos = core::wholeOf<long>(TXT_Val(list.state));
        const std::string chosen = pos >= 0 && pos < current.ubound() ? current[pos + 1] : std::string();

        switch (result) {
        case dlg::kListFurther: return 1;
        case dlg::kListOK:
        case dlg::kListOther:
            // OK and the extra buttons both save the chosen filter as the selection.
            if (!chosen.empty()) INI_Put(kFilters, a.selEntry, chosen, a.iniFile);
            if (result == dlg::kListOK) return 2;
            extraButton = list.pressed;
            return 7;
        case dlg::kListDeleted: {
            if (!a.descriptions) {
                // Without descriptions, list.selection names the deleted filter.
                fltr::listRemoved(a, list.selection);
                break;
            }
            // Equal descriptions all left the list; only the first name was meant.
            for (std::size_t i = 1; i < dropped.size(); ++i) addAtEnd(a, dropped[i]);
            if (!dropped.empty()) fltr::listRemoved(a, dropped.front());
            break;
        }
        // A new filter becomes the one chosen on the next pass; "" when it was refused.
        case dlg::kListAdded: toChoose = fltr::listNew(a); break;
        case dlg::kListActionA:
            if (!chosen.empty()) fltr::listEdit(a, chosen);
            break;
        case dlg::kListActionB:
            if (!chosen.empty()) fltr::listCopy(a, chosen);
            break;
        }
    }
}

int FLTR_MultiCondSelect(std::string& name, const FltrListEditArgs& a, bool& any) {
    // The rules on offer, and the filter's own, which may include rules not listed.
    core::StrArray ruleNames, ruleDescs, listed, ownNames, ownDescs;
    // The rules on offer come from the list, with parallel names and descriptions from 1.
    FLTR_FilterListDescs(a.listEntry, a.iniFile, a.captions, a.protectedNames, true, ruleNames, ruleDescs);
    any = false;
    std::string conds;
    if (!name.empty()) FLTR_ReadConds(name, a.iniFile, conds, any);
    CHUNKS_Split(conds, listed, 1);
    // The filter's own rules are described from its stored names, so a rule no longer in the list
    // still shows as selected.
    FLTR_FilterDescsBuild(listed, a.iniFile, a.captions, {}, false, ownNames, ownDescs);

    core::StrArray selected = ownDescs;
    const core::LngArray noCounts;  // offered in their own order
    core::StrArray skip;
    skip.redim(0, 0);

    MBX_SelectParams p;
    p.itemWord = "Rule";
    p.message = "in which selected rules are checked.";
    p.bottomText = "Press OK to save changes.";
    p.bottomText2 = " Press Cancel to ignore changes and keep original selection.";
    p.hideNumbers = true;
    p.matchCase = true;
    p.minWidth = 12000;
    MB_CtlEntry ctl;
    long nameBox = 0;
    // The name box appears only when names are typed; in description mode acceptedName keeps the
    // name or dates it.
    if (!a.descriptions) {
        MB_AddControl("Label", "", "Name on List [n]:", ctl, true);
        nameBox = MB_AddControl("TextBox", "6000", name, ctl, false);
    }
    MB_AddControl("Label", "", "To satisfy condition, satisfy: ", ctl, a.descriptions);
    MB_AddControl("OptionButton", MB_SpecToTagForm("A&ll rules selected"), any ? "False" : "True", ctl, false);
    // Only this option is read back: Any is true when it is chosen, false for "All".
    const long anyOption = MB_AddControl("_OptionButton", MB_SpecToTagForm("An&y rule selected"), any ? "True" : "False", ctl, false);

    for (;;) {
        // The controls go into the selector on each pass, and their values are read back after OK.
        p.ctlEntries = ctl.entries;
        p.ctlValues = ctl.values;
        p.ctlRows = ctl.rows;
        const int pressed = MBX_TwoListSelect(selected, ruleDescs, noCounts, skip, p);
        if (pressed != 2) return pressed;
        ctl.values = p.ctlValues;
        const std::string target =
            acceptedName(a.listEntry, a.iniFile, a.descriptions, nameBox ? ctl.values[nameBox] : std::string(), name);
        // A refused name shows the selector again.
        if (target.empty()) continue;

        any = SYS32_StrIsTrue(ctl.values[anyOption]);
        core::StrArray chosen;
        chosen.redim(0, 0);
        // Each selected description maps to a rule name, looked up among the offered rules first
        // and then among the filter's own. One found in neither is dropped.
        for (long i = selected.lbound(); i <= selected.ubound(); ++i) {
            if (selected[i].empty()) continue;
            long at = ruleDescs.find(selected[i], 1, core::Match::Exact);
            if (at > 0) {
                chosen.append(ruleNames[at]);
            } else if ((at = ownDescs.find(selected[i], 1, core::Match::Exact)) > 0) {
                chosen.append(ownNames[at]);
            }
        }
        // The conditions are stored as the rule names joined by "|".
        INI_Put(target, "CDSCndns", CHUNKS_JoinEx(chosen, "|", kChunksNoExclusion, 1, false), a.iniFile);
        INI_Put(target, "Any", any, a.iniFile);
        name = target;
        return pressed;
    }
}
