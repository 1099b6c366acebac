/*
 * Keeps named groups of items in INI entries. One entry holds the group names as a bar list, and
 * each group name is an entry of a groups section whose bar list holds that group's items. The
 * list dialogs of MB_EditList and MB_ListDlgIni drive the choices, while the CHUNKS_Ini calls read
 * and write the store, so each change is written as soon as it is made. Moving an item removes it
 * from every listed group before adding it to the target, which is given as a "section|group|file"
 * text. Word filter rules are saved one per number under a MaxNo counter, spread over numbered
 * files, and MBX_ApplySavedFilters runs the saved Contains rules over two lists for review.
 */
#include "dialogs/item_groups.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/letters.h"
#include "core/numbers.h"
#include "core/progress.h"
#include "core/text.h"
#include "core/vb_format.h"
#include "dialogs/edit_list_dialog.h"
#include "dialogs/list_dialog.h"
#include "dialogs/msgbox.h"
#include "dialogs/ready_dialogs.h"

namespace {

// The group column text for a hit that no listed group holds.
constexpr const char* kNotFound = "Not Found";
// Marks a review row whose item an earlier rule already hit.
constexpr const char* kDuplicateMark = "**DUPL**";
// MBX_SaveWordFilters asks before saving when more values than this were moved.
constexpr long kAskAbove = 8;
constexpr long kUniqueIgnoringCase = 2;

// Reads a bar list entry and drops its empty parts, so "a||b|" gives two names.
std::vector<std::string> iniList(const std::string& section, const std::string& entry, const std::string& file) {
    core::StrArray a;
    CHUNKS_IniGet(section, entry, file, "|", kChunksNoExclusion, a, 0, 3);
    std::vector<std::string> out;
    for (const std::string& s : a.items())
        if (!s.empty()) out.push_back(s);
    return out;
}

// Adds the name to the group list unless it is there in any case (which the list's
// own message then says).
bool addGroupName(const std::string& section, const std::string& entry, const std::string& file,
                  const std::string& name) {
    bool ok = true;
    return CHUNKS_IniAdd(section, entry, file, name, "|", kChunksNoExclusion, kUniqueIgnoringCase, true, false, ok,
                         3, 0);
}

// An empty list gives "" without calling the join. splitRows below reads the joined text back and
// drops empty rows.
std::string joinRows(const std::vector<std::string>& rows) {
    core::StrArray a;
    for (const std::string& r : rows) a.append(r);
    return rows.empty() ? std::string() : CHUNKS_Join(a, 0);
}

std::vector<std::string> splitRows(const std::string& list) {
    std::vector<std::string> rows;
    if (list.empty()) return rows;
    core::StrArray a;
    CHUNKS_Split(list, a, 0);
    for (const std::string& s : a.items())
        if (!s.empty()) rows.push_back(s);
    return rows;
}

// Gives the nth tab field, or "" when it is missing. Review rows keep the hit number in field 6
// and the item in field 2; find rows keep the item in field 1.
std::string tabField(const std::string& row, long n) { return CHUNKS_GetEx(n, "\t", kChunksNoExclusion, row, ""); }

// INI_CounterNext raises MaxNo in the Main section of the base file and gives the new number n.
// The rule goes into section n of the file chosen for n, and the target goes under key n of Main
// in that same file.
void saveRule(const MBX_SelectParams& p, const FltrRule& rule, const std::string& target) {
    const long n = INI_CounterNext("Main", "MaxNo", p.savedFilterFile, true, 7, 0, 0);
    const std::string file = MBX_FilterFileName(p.savedFilterFile, n);
    FLTR_WriteRule(std::to_string(n), file, rule);
    INI_Put("Main", std::to_string(n), target, file);
}

// A saved rule and where it moves its hits.
struct SavedRule {
    long n = 0;
    FltrRule rule;
    std::string target;
};

// Walks numbers 1..MaxNo of the base file and keeps only Contains rules, so the Equals rules saved
// for single values are never returned here. A missing MaxNo reads as "0" and gives no rules.
std::vector<SavedRule> savedWordRules(const std::string& baseFile) {
    std::vector<SavedRule> rules;
    const long maxNo = core::wholeOf<long>(TXT_Val(INI_Get("Main", "MaxNo", baseFile, kIniMissingDefault, "0")));
    for (long n = 1; n <= maxNo; ++n) {
        const std::string file = MBX_FilterFileName(baseFile, n);
        SavedRule r;
        r.n = n;
        FLTR_ReadRule(std::to_string(n), file, r.rule, 3);
        if (r.rule.Typ != kFltrContains) continue;
        r.target = INI_Get("Main", std::to_string(n), file, kIniMissingEmpty);
        rules.push_back(std::move(r));
    }
    return rules;
}

// Erases the rule's target entry and its section; MaxNo is left unchanged.
void removeSavedRule(const std::string& baseFile, long n) {
    const std::string file = MBX_FilterFileName(baseFile, n);
    INI_EraseEntry("Main", std::to_string(n), file);
    INI_EraseSection(std::to_string(n), file);
}

// Asks before each rule of the chosen rows goes; "Yes to &All" stops asking. A rule
// that hit several chosen rows is asked for once.
void removeRulesOfRows(const std::vector<long>& chosen, const std::vector<std::string>& rows,
                       const std::vector<SavedRule>& byHit, const std::string& baseFile) {
    // all turns true after "Yes to All", and every later rule is then removed without a question.
    bool all = false;
    std::vector<long> asked;
    const long count = static_cast<long>(chosen.size());
    for (long i = 0; i < count; ++i) {
        const long row = chosen[static_cast<std::size_t>(i)];
        if (row < 1 || row > static_cast<long>(rows.size())) continue;
        // Field 6 of a row is the one-based hit number, an index into byHit. Rows out of range, or
        // without a valid number, are skipped.
        const long hit = core::wholeOf<long>(TXT_Val(tabField(rows[static_cast<std::size_t>(row - 1)], 6)));
        if (hit < 1 || hit > static_cast<long>(byHit.size())) continue;
        const SavedRule& r = byHit[static_cast<std::size_t>(hit - 1)];
        if (std::find(asked.begin(), asked.end(), r.n) != asked.end()) continue;
        asked.push_back(r.n);
        if (!all) {
            // The counter shows the place among the chosen rows with skipped rows included, as in
            // "2/5".
            const int answer = MB_MsgBox("Confirm Remove. " + std::to_string(i + 1) + "/" + std::to_string(count) +
                                             gCRCR + "Rule: " + FLTR_RuleText(r.rule) + gCRCR +
                                             "Do you want to remove the rules permanently from list?",
                                         "&Yes|&No|Yes to &All|&Cancel (skip rest)", "", "");
            // Button 4 or a closed box (below 1) stops the whole removal. Button 2 skips this
            // rule, button 1 removes it, and button 3 removes it and all the rest.
            if (answer == 4 || answer < 1) return;
            if (answer == 2) continue;
            all = answer == 3;
        }
        removeSavedRule(baseFile, r.n);
    }
}

}  // namespace

// Items are added with the same kUniqueIgnoringCase mode as group names.
void dlg::groupAddItem(const std::string& section, const std::string& group, const std::string& file,
                       const std::string& item) {
    bool ok = true;
    CHUNKS_IniAdd(section, group, file, item, "|", kChunksNoExclusion, kUniqueIgnoringCase, false, false, ok, 3, 0);
}

void dlg::groupRemoveItem(const std::string& section, const std::string& group, const std::string& file,
                          const std::string& item) {
    CHUNKS_IniDelete(section, group, file, item, "|", kChunksNoExclusion, true, 3);
}

// target is a "section|group|file" text such as groupTarget builds. The item leaves every group in
// the group list, and the current group, before it is added to the target. The target group itself
// is skipped only when it lies in the groups section and file.
void dlg::groupMoveItem(const MBX_SelectParams& p, const std::string& item, const std::string& target) {
    const std::string section = CHUNKS_Get(1, target), group = CHUNKS_Get(2, target), file = CHUNKS_Get(3, target);
    std::vector<std::string> names = iniList(p.groupListSection, p.groupListEntry, p.groupListFile);
    if (!p.currentGroup.empty()) names.push_back(p.currentGroup);
    for (const std::string& name : names) {
        if (name == group && p.groupsSection == section && p.groupsFile == file) continue;
        groupRemoveItem(p.groupsSection, name, p.groupsFile, item);  // writes only where it was
    }
    groupAddItem(section, group, file, item);
}

// Joins the groups section, the group name and the groups file with bars, the form groupMoveItem
// splits with CHUNKS_Get: for example "Words|Animals|groups.ini".
std::string dlg::groupTarget(const MBX_SelectParams& p, const std::string& group) {
    return p.groupsSection + "|" + group + "|" + p.groupsFile;
}

std::string MBX_ChooseGroup(const std::string& listSection, const std::string& listEntry,
                            const std::string& listFile, const std::string& kindWord, const std::string& message) {
    // Cancel is the further button and "New" is the add button. MB_EditList returns kListAdded for
    // "New" without asking for a name, so the name is asked for below.
    MB_ListDlgArgs args{.itemWord = kindWord, .message = message, .ok = true, .further = true,
                        .furtherCaption = "&Cancel", .add = "&New "};
    const long r = MB_EditList(listSection, listEntry, listFile, args);
    if (r == dlg::kListFurther) return {};
    if (r == dlg::kListAdded) {
        std::string name;
        return MBX_NewGroupName(listSection, listEntry, listFile, kindWord, name) ? name : std::string();
    }
    // OK gives the trimmed selection, which is "" when no row was chosen.
    return std::string(core::trimBlanks(args.selection));
}

bool MBX_NewGroupName(const std::string& listSection, const std::string& listEntry, const std::string& listFile,
                      const std::string& kindWord, std::string& name) {
    // Asks until a name is accepted or the answer is empty. A name that could not be added is
    // offered again as the default text.
    for (;;) {
        MB_UnloadStray("");
        long button = 0;
        name = MB_InputEx("Enter name for new group of " + kindWord, "", name,
                          {.firstCaption = "&OK", .cancelCaption = "&Cancel"}, button);
        if (name.empty()) return false;
        if (addGroupName(listSection, listEntry, listFile, name)) return true;
    }
}

// Scans the groups in list order and compares items for exact, case-sensitive equality. The first
// group holding the text wins, and group is cleared when none does.
bool MBX_FindItemGroup(const std::string& text, std::string& group, const MBX_SelectParams& p) {
    for (const std::string& name : iniList(p.groupListSection, p.groupListEntry, p.groupListFile))
        for (const std::string& item : iniList(p.groupsSection, name, p.groupsFile))
            if (item == text) {
                group = name;
                return true;
            }
    group.clear();
    return false;
}

void MBX_FindInAllGroups(const std::string& word, const core::StrArray& all, const MBX_SelectParams& p,
                         std::vector<MBX_GroupMove>& moves) {
    const std::vector<std::string> hits = MBX_FindByWord(word, all);
    const std::string message = "Find in all groups. Any of " + std::to_string(all.count()) + " " + p.itemWord +
                                " with word: " + word;
    std::vector<std::string> rows;
    {
        // The progress scope counts one step per hit and is closed before the dialog opens.
        PIS_Scope progress(message, "cats", static_cast<int64_t>(hits.size()), 1.0);
        for (const std::string& hit : hits) {
            std::string group;
            // Each row is the item, a tab, then its group name or "Not Found".
            rows.push_back(hit + "\t" + (MBX_FindItemGroup(hit, group, p) ? group : kNotFound));
            progress.step();
        }
        progress.end();
    }

    std::vector<std::string> quick;
    MB_ListDlgArgs args{.itemWord = p.itemWord, .message = message, .ok = true, .further = true,
                        .furtherCaption = "&Cancel",
                        .del = "R&emove from these results", .separator = "tab"};
    args.gridSpec = "12000|6000|||||True|||1||{5400|5400}||||True|||||600";
    const std::string gridSpec = args.gridSpec;
    // Each pass rebuilds the list text and the quick captions from rows and quick, so moved rows
    // are gone and every earlier target has a button.
    for (;;) {
        args.memList = joinRows(rows);
        args.furtherCaptions.clear();
        // The k-th target gets the caption "&k To: name", so quick[0] becomes "&1 To: Pets".
        for (std::size_t k = 0; k < quick.size(); ++k)
            args.furtherCaptions += "|&" + std::to_string(k + 1) + " To: " + quick[k];
        // The grid layout is reset from the copy before each showing.
        args.gridSpec = gridSpec;
        const long r = MB_ListDlgIni("", "", "", args);
        if (r == dlg::kListFurther) return;
        if (r == dlg::kListDeleted) {
            // The dialog returns the list without the removed rows, and that list becomes rows.
            rows = splitRows(args.memList);
            continue;
        }
        std::string target;
        if (r == dlg::kListOK) {
            target = MBX_ChooseGroup(p.groupListSection, p.groupListEntry, p.groupListFile, "Group",
                                     "Move the chosen " + p.itemWord + "s with word >>" + word + "<< to group:");
        } else if (r == dlg::kListOther) {
            // The quick buttons follow OK, the remove button and Cancel.
            const long k = args.pressed - 4;
            if (k >= 0 && k < static_cast<long>(quick.size())) target = quick[static_cast<std::size_t>(k)];
        }
        // A cancelled group choice, or a button past the quick targets, moves nothing and shows
        // the list again.
        if (target.empty()) continue;

        // Chosen rows are one-based. They are sorted and made unique so that each item moves once
        // and the removal below can work from the back.
        std::vector<long> chosen = dlg::listChosenRows(args.state, true);
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        const std::string place = dlg::groupTarget(p, target);
        for (long row : chosen) {
            if (row < 1 || row > static_cast<long>(rows.size())) continue;
            const std::string item = tabField(rows[static_cast<std::size_t>(row - 1)], 1);
            dlg::groupMoveItem(p, item, place);
            moves.push_back({item, place});
        }
        // The word is saved as a Contains rule with the same target, so MBX_ApplySavedFilters can
        // offer this move again later.
        MBX_SaveWordFilters(true, p, FltrRule{.Typ = kFltrContains, .Val = word, .MC = false}, {},
                            dlg::groupTarget(p, target));
        // Removing from the highest row down keeps the lower row numbers valid: with rows 2 and 5
        // of 6 chosen, index 4 is erased first, then index 1.
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
            if (*it >= 1 && *it <= static_cast<long>(rows.size())) rows.erase(rows.begin() + (*it - 1));
        // Each target is kept once, in order of first use, so its button number stays the same.
        if (std::find(quick.begin(), quick.end(), target) == quick.end()) quick.push_back(target);
    }
}

// Puts the three-digit number n/100 between the stem and the extension, so 100 rule numbers share
// a file: "/data/rules.ini" with n 250 gives "/data/rules002.ini". A dot before the last slash
// does not count as an extension.
std::string MBX_FilterFileName(const std::string& baseFile, long n) {
    const std::size_t slash = baseFile.rfind('/');
    const std::size_t dot = baseFile.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExt ? baseFile.substr(0, dot) : baseFile;
    const std::string ext = hasExt ? baseFile.substr(dot) : std::string();
    return stem + TXT_FormatLng(n / 100, "000") + ext;
}

void MBX_SaveWordFilters(bool fromFind, const MBX_SelectParams& p, const FltrRule& rule,
                         const std::vector<std::string>& moved, const std::string& target) {
    // Nothing is saved without a rule base file.
    if (p.savedFilterFile.empty()) return;
    // A rule from the find command is saved at once, as it stands.
    if (fromFind) {
        saveRule(p, rule, target);
        return;
    }
    if (moved.empty()) return;
    bool itemsToo = true, wordOnly = false;
    const long count = static_cast<long>(moved.size());
    // Up to 8 values are saved as Equals rules without asking. Above that, Yes saves them and No
    // saves none. The third button, offered only when the rule has a value, saves the word rule
    // alone. Closing the box saves nothing.
    if (count > kAskAbove) {
        std::string buttons = "&Yes|&No";
        const bool held = !rule.Val.empty();
        if (held) buttons += "|Sa&ve 1x Select Word Filter: " + FLTR_RuleText(rule);
        const int answer = MB_MsgBox(std::to_string(count) + " values selected." + gCRCR +
                                         "Do you want to add the manually added values to your list of filters?",
                                     buttons, "", "");
        itemsToo = answer == 1;
        wordOnly = held && answer == 3;
    }
    if (wordOnly) saveRule(p, rule, target);
    if (!itemsToo) return;
    // Each value gets its own Equals rule, matched without case, with the given target.
    for (const std::string& item : moved) saveRule(p, FltrRule{.Typ = kFltrEquals, .Val = item, .MC = false}, target);
}

bool MBX_ApplySavedFilters(const std::vector<std::string>& left, const std::vector<std::string>& right,
                           std::vector<std::string>& hits, std::vector<std::string>& targets,
                           std::vector<long>& sources, const MBX_SelectParams& p) {
    struct Hit {
        std::string item, target;
        long source;
    };
    std::vector<Hit> found;
    std::vector<SavedRule> byHit;
    std::vector<std::string> rows;
    std::unordered_map<std::string, bool> hitBefore;  // "L3" / "R0": an earlier rule hit it
    for (const SavedRule& r : savedWordRules(p.savedFilterFile)) {
        // Every match makes a hit: its item, its target and its source, which is the left index or
        // -1 for the right list. The rule goes into byHit at the same place, and a review row is
        // added whose last field is the one-based hit number.
        auto test = [&](const std::vector<std::string>& list, bool isLeft) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!FLTR_RuleMatches(list[i], r.rule)) continue;
                const std::string key = (isLeft ? "L" : "R") + std::to_string(i);
                // An item hit before gets the duplicate mark, but its row is still added.
                const bool dupl = hitBefore[key];
                hitBefore[key] = true;
                found.push_back({list[i], r.target, isLeft ? static_cast<long>(i) : -1});
                byHit.push_back(r);
                // The group column shows part 2 of the target, which is its group name.
                rows.push_back(std::string(dupl ? kDuplicateMark : "") + "\t" + list[i] + "\t" +
                               CHUNKS_Get(2, r.target) + "\t" + (isLeft ? "L" : "R") + "\t" +
                               FLTR_RuleText(r.rule) + "\t" + std::to_string(found.size()));
            }
        };
        test(left, true);
        test(right, false);
    }

    MB_ListDlgArgs args{.itemWord = p.itemWord, .ok = true, .further = true, .furtherCaption = "&Cancel",
                        .actionA = "Edi&t Rule",
                        .add = "Remove &Rule", .del = "R&emove ", .separator = "tab"};
    const std::string gridSpec = "12000|6000||||||||1||{900|4500|2900|300|1500}||||True|True|2|||600";
    for (;;) {
        args.memList = joinRows(rows);
        args.gridSpec = gridSpec;
        args.header = "\tMove Item\tToGroup\t\t\t";
        const long r = MB_ListDlgIni("", "", "", args);
        if (r == dlg::kListFurther) return false;
        if (r == dlg::kListDeleted) {
            rows = splitRows(args.memList);
            continue;
        }
        // The "Remove Rule" caption sits on the add button, so kListAdded removes the saved rules
        // of the chosen rows. The review rows stay.
        if (r == dlg::kListAdded) {
            removeRulesOfRows(dlg::listChosenRows(args.state, true), rows, byHit, p.savedFilterFile);
            continue;
        }
        // Any other result shows the list again unchanged.
        if (r != dlg::kListOK) continue;
        // Only rows still in the list count. The hit number in field 6 leads back to the item,
        // target and source, which are appended in step to the three output vectors.
        for (const std::string& row : rows) {
            const long h = core::wholeOf<long>(TXT_Val(tabField(row, 6)));
            if (h < 1 || h > static_cast<long>(found.size())) continue;
            const Hit& hit = found[static_cast<std::size_t>(h - 1)];
            // An item already in hits, compared without case, is skipped, so the first rule that
            // hit it decides its target.
            if (std::any_of(hits.begin(), hits.end(), [&](const std::string& s) { return core::equalIgnoringCase(s, hit.item); }))
                continue;
            hits.push_back(hit.item);
            targets.push_back(hit.target);
            sources.push_back(hit.source);
        }
        return true;
    }
}

int MBX_EditGroupItems(core::StrArray& items, core::StrArray all, core::LngArray numbers, const core::StrArray& skip,
                       MBX_SelectParams& params, const std::string& section, const std::string& group,
                       const std::string& iniFile, long maximum) {
    // An empty group name returns 0 at once, without showing anything.
    if (group.empty()) return 0;
    items.erase();
    // items is refilled from the stored group with blank entries dropped, so whatever the caller
    // passed in is replaced.
    for (const std::string& s : iniList(section, group, iniFile))
        if (!core::trimBlanks(s).empty()) items.append(s);
    // all and numbers are taken by value, so cutting them to maximum leaves the caller's arrays
    // whole. For example, 12000 values with a maximum of 10000 keep the first 10000.
    if (all.ubound() > maximum) {
        MB_Info(std::to_string(all.ubound()) + " values. Will be restricted to first " +
                TXT_FormatLng(maximum, "#,###,###,##0"));
        all.redimPreserve(maximum);
        if (numbers.hasBounds() && numbers.ubound() > maximum) numbers.redimPreserve(maximum);
    }
    core::StrArray skipList = skip;
    // MBX_TwoListSelect edits items. Only its result 2 writes the list back to the group; any
    // other result is returned with nothing stored.
    const int r = MBX_TwoListSelect(items, all, numbers, skipList, params);
    if (r != 2) return r;
    CHUNKS_IniPut(section, group, iniFile, items, "|", kChunksNoExclusion, items.lbound(), true);
    return 2;
}

int MBX_SelectGroup(const std::string& section, const std::string& entry, const core::StrArray& all,
                    const core::LngArray& numbers, MBX_SelectParams& params, const std::string& kindWord,
                    MB_ListDlgArgs& listArgs, std::string& group) {
    // Every read and write below uses this file name as it stands.
    const std::string file = "::*";
    const std::string messageAtEntry = params.message;
    // Asks until a name is added to the group list or the answer is empty. A new group also gets
    // an empty items entry.
    auto newName = [&](std::string& name) {
        for (;;) {
            name = MB_Input("Enter name for new " + kindWord);
            if (name.empty()) return false;
            if (addGroupName(section, entry, file, name)) {
                INI_Put(section, name, "", file);
                return true;
            }
        }
    };
    // The items of all groups, this one included, are handed over as the skip list.
    auto edit = [&](const std::string& name) {
        core::StrArray grouped;
        for (const std::string& g : iniList(section, entry, file))
            for (const std::string& item : iniList(section, g, file)) grouped.append(item);
        // The edit works on a copy of params, so the group settings filled in below stay local to
        // it.
        MBX_SelectParams p = params;
        p.message = messageAtEntry + gCR + "Selected Group: " + name;
        // The selector's group functions work on this list of groups.
        if (p.groupListSection.empty()) {
            p.groupListSection = section;
            p.groupListEntry = entry;
            p.groupListFile = file;
            p.groupsSection = section;
            p.groupsFile = file;
        }
        p.currentGroup = name;
        // The word filter target points at the group being edited.
        p.wordFilterTarget = dlg::groupTarget(p, name);
        core::StrArray items;
        // At most 10000 values are offered.
        return MBX_EditGroupItems(items, all, numbers, grouped, p, section, name, file, 10000);
    };
    // A group made for the selector that was then cancelled is not kept.
    auto editNew = [&](const std::string& name) {
        if (edit(name) == 2) {
            group = name;
            return;
        }
        CHUNKS_IniDelete(section, entry, file, name, "|", kChunksNoExclusion, true, 3);
        INI_EraseEntry(section, name, file);
    };
    for (;;) {
        // The list reopens at the group last chosen or edited.
        listArgs.selection = group;
        const long r = MB_EditList(section, entry, file, listArgs);
        const std::string chosen(core::trimBlanks(listArgs.selection));
        // Only Cancel and OK leave the loop. OK takes the chosen text as the group, and Cancel
        // keeps group as it was.
        if (r == dlg::kListFurther || r == dlg::kListOK) {
            if (r == dlg::kListOK) group = chosen;
            MB_UnloadStray("");
            return static_cast<int>(r);
        }
        if (r == dlg::kListAdded) {
            std::string name;
            if (newName(name)) editNew(name);
        } else if (r == dlg::kListActionA && !chosen.empty()) {
            // Action A makes the chosen group the current one and edits it, whether or not the
            // edit is saved.
            group = chosen;
            edit(chosen);
        } else if (r == dlg::kListActionB && !chosen.empty()) {
            // Action B comes back from MB_EditList as the item and a suggested name. Part 1 is the
            // group to copy; the suggested name is not used, and a new name is asked for instead.
            // The copy starts with the source's whole items entry.
            const std::string source = CHUNKS_Get(1, listArgs.selection);
            std::string name;
            if (newName(name)) {
                INI_Put(section, name, INI_Get(section, source, file, kIniMissingEmpty), file);
                editNew(name);
            }
        }
    }
}
