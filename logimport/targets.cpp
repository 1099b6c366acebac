/*
 * Stores, loads and applies targets, each a type, a byte minimum and filter rules. The TagOps pair
 * moves one target through TmpVals entries of a given INI file. The FltrLst pair stores a target
 * under a section of gIniTargets, with its rules in sections named by the section's "FltrLst"
 * list. STTA_TargetsLoad fills slots 1..n and leaves slot 0 default. STTA_VisitTargetsFlag tests a
 * visit's pages against each target into flags, which STTA_TargetFilterPass then reads by target
 * number.
 */
#include "logimport/targets.h"

#include <algorithm>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/letters.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "logimport/filter_store.h"
#include "logimport/page_table.h"

namespace {

const std::string kTmpVals = "TmpVals";
const std::string kTypeAll = "TagOpAll ";  // the stored key ends in a blank

// The "|" list as items from `lowerBound`; an empty text is an empty list.
void splitList(const std::string& text, core::StrArray& items, long lowerBound) {
    // The array is reset first, so no old item survives, and an empty text stays empty without
    // calling CHUNKS_Split.
    items = core::StrArray();
    if (!text.empty()) CHUNKS_Split(text, items, lowerBound);
}

std::string joinList(const core::StrArray& items) {
    std::string s;
    // Items are joined by "|" from lbound to ubound; an empty array gives "".
    for (long i = items.lbound(); i <= items.ubound(); ++i) s += (i > items.lbound() ? "|" : "") + items[i];
    return s;
}

bool flagOf(const std::string& entry, const std::string& iniFile) {
    bool value = false;
    INI_GetBoolVar(kTmpVals, entry, value, iniFile, kIniMissingEmpty);
    return value;
}

// A page without a byte count counts as 0 bytes, so it fails any positive minimum.
long pageBytes(const core::LngArray& bytes, long i) { return bytes.inBounds(i) ? bytes[i] : 0; }

}  // namespace

void STTA_TagOpsSave(const std::string& iniFile, const TargetSpec& target) {
    // All three type flags are cleared and then exactly one is set. Any Typ other than 1 or 3 is
    // stored as TagOpAny, so it loads as 2.
    INI_Put(kTmpVals, "TagOpB_sz", false, iniFile);
    INI_Put(kTmpVals, "TagOpAny", false, iniFile);
    INI_Put(kTmpVals, kTypeAll, false, iniFile);
    INI_Put(kTmpVals, target.Typ == 1 ? "TagOpB_sz" : target.Typ == 3 ? kTypeAll : "TagOpAny", true, iniFile);
    INI_Put(kTmpVals, "TagOpBytes", target.TagOpBytes, iniFile);
    for (size_t n = 0; n < target.Rules.size(); ++n) {
        const FltrRule& r = target.Rules[n];
        std::string no = std::to_string(n);
        INI_Put(kTmpVals, "TagOpFlst" + no, r.Val, iniFile);
        INI_Put(kTmpVals, "TagOpMC" + no, r.MC, iniFile);
        INI_Put(kTmpVals, "TagOpEQ" + no, r.Typ == kFltrEquals, iniFile);
    }
}

void STTA_TagOpsLoad(const std::string& iniFile, TargetSpec& target) {
    // The flags are checked in the order B_sz, Any, All; when none is set, Typ keeps the value it
    // came with.
    if (flagOf("TagOpB_sz", iniFile))
        target.Typ = 1;
    else if (flagOf("TagOpAny", iniFile))
        target.Typ = 2;
    else if (flagOf(kTypeAll, iniFile))
        target.Typ = 3;
    target.TagOpBytes = core::optionNumber(INI_Get(kTmpVals, "TagOpBytes", iniFile, kIniMissingEmpty), 0);
    // There are always kTargetDialogRules rules, however many were saved; entries not found give
    // empty values and cleared flags.
    target.Rules.assign(kTargetDialogRules, FltrRule{});
    for (long n = 0; n < kTargetDialogRules; ++n) {
        FltrRule& r = target.Rules[static_cast<size_t>(n)];
        std::string no = std::to_string(n);
        r.MC = flagOf("TagOpMC" + no, iniFile);
        r.Val = INI_Get(kTmpVals, "TagOpFlst" + no, iniFile, kIniMissingEmpty);
        // Rules without match case hold their value in lower case, as stored rules do.
        if (!r.MC) r.Val = core::lowerCase(r.Val);
        r.Typ = flagOf("TagOpEQ" + no, iniFile) ? kFltrEquals : kFltrContains;
    }
}

void STTA_FltrLstSave(const std::string& section, const TargetSpec& target) {
    // Rule-section names are only ever added. For "Target 3" with one name and three rules,
    // "Target 3TFltr1" and "Target 3TFltr2" are appended. Names beyond the rule count stay listed,
    // and their sections are not rewritten.
    INI_Put(section, "Typ", target.Typ, gIniTargets);
    INI_Put(section, "TagOpBytes", target.TagOpBytes, gIniTargets);
    core::StrArray names;
    splitList(INI_Get(section, "FltrLst", gIniTargets, kIniMissingEmpty), names, 0);
    if (names.count() < static_cast<long>(target.Rules.size())) {
        for (long n = names.count(); n < static_cast<long>(target.Rules.size()); ++n)
            names.append(section + "TFltr" + std::to_string(n));
        INI_Put(section, "FltrLst", joinList(names), gIniTargets);
    }
    for (size_t n = 0; n < target.Rules.size(); ++n)
        FLTR_WriteRule(names[names.lbound() + static_cast<long>(n)], gIniTargets, target.Rules[n]);
}

bool STTA_FltrLstLoad(const std::string& section, TargetSpec& target) {
    target.Typ = core::wholeOf<long>(TXT_Val(INI_Get(section, "Typ", gIniTargets, kIniMissingEmpty)));
    core::StrArray names;
    splitList(INI_Get(section, "FltrLst", gIniTargets, kIniMissingEmpty), names, 0);
    target.TagOpBytes = TXT_Val(INI_Get(section, "TagOpBytes", gIniTargets, kIniMissingEmpty));
    // The rule count follows the name list, and the result is false when the section lists no
    // rules.
    target.Rules.assign(static_cast<size_t>(names.count()), FltrRule{});
    for (long n = 0; n < names.count(); ++n)
        FLTR_ReadRule(names[names.lbound() + n], gIniTargets, target.Rules[static_cast<size_t>(n)], 3);
    return names.count() > 0;
}

std::string STTA_TargetSectionNew(core::StrArray& ruleNames) {
    std::string section;
    do {
        // The counter is advanced until it names a section with no FltrLst entry, so an existing
        // target is never reused.
        section = "Target " + std::to_string(INI_CounterNext("Main", "Parm", gIniTargets, true, 7, 0, 0));
    } while (INI_Get(section, "FltrLst", gIniTargets, kIniMissingMarker) != kIniNotFound);
    const std::string rule = section + "TFltr0";
    INI_Put(section, "FltrLst", rule, gIniTargets);
    // The caller receives the one rule name, indexed from 0.
    splitList(rule, ruleNames, 0);
    return section;
}

void STTA_TargetErase(const std::string& section) {
    core::StrArray names;
    splitList(INI_Get(section, "FltrLst", gIniTargets, kIniMissingEmpty), names, 0);
    // Rule sections are erased first, since their names are read from the target section.
    for (long n = 0; n < names.count(); ++n) INI_EraseSection(names[names.lbound() + n], gIniTargets);
    INI_EraseSection(section, gIniTargets);
}

std::string STTA_TargetItemSection(const std::string& item) {
    // "Target 2 : name" gives "Target 2"; an item without " : " gives "", which STTA_TargetsLoad
    // skips.
    const size_t cut = item.find(" : ");
    return cut == std::string::npos ? std::string() : item.substr(0, cut);
}

void STTA_TargetsLoad(std::vector<TargetSpec>& targets) {
    // Slot 0 is a placeholder, so targets are numbered from 1, as flags are. With AnalTgt off,
    // only slot 0 remains.
    targets.assign(1, TargetSpec{});
    if (!INI_GetFlag("Main", "AnalTgt", gIniTargets, kIniMissingTrue)) return;
    long wanted = core::wholeOf<long>(TXT_Val(INI_Get("Main", "CntTgt", gIniTargets, kIniMissingEmpty)));
    // A missing or zero count means the maximum; the clamp turns a negative count into 0.
    if (wanted == 0) wanted = kTargetsMax;
    wanted = std::clamp(wanted, 0L, kTargetsMax);
    core::StrArray items;
    splitList(INI_Get("Main", "LstTgts", gIniTargets, kIniMissingEmpty), items, 1);
    long n = std::min(wanted, items.count());
    targets.resize(static_cast<size_t>(n) + 1);
    for (long i = 1; i <= n; ++i) {
        const std::string section = STTA_TargetItemSection(items[items.lbound() + i - 1]);
        // A slot whose item names no section keeps a default TargetSpec, which TargetMatchVisit
        // rejects unless its default Typ is between 1 and 4.
        if (!section.empty()) STTA_FltrLstLoad(section, targets[static_cast<size_t>(i)]);
    }
}

bool STTA_TargetMatchVisit(dao::Database& db, const TargetSpec& target, const core::LngArray& pageIDs,
                           const core::LngArray& bytes) {
    // Only types 1 to 4 can match.
    if (target.Typ < 1 || target.Typ > 4) return false;
    auto matches = [&](const FltrRule& rule, long i) {
        return FLTR_RuleMatches(STTA_PageNameByID(db, pageIDs[i]), rule);
    };
    if (target.Typ == 3) {
        // Every rule that has a value must match some page of the visit.
        bool anyRule = false;
        for (const FltrRule& rule : target.Rules) {
            if (rule.Val.empty()) continue;
            anyRule = true;
            bool hit = false;
            for (long i = pageIDs.lbound(); i <= pageIDs.ubound() && !hit; ++i) hit = matches(rule, i);
            if (!hit) return false;
        }
        // A type-3 target with no rule value never matches.
        return anyRule;
    }
    // Type 2 tries every rule, while types 1 and 4 try only the first; with no rules nothing is
    // tried.
    size_t rules = target.Typ == 2 ? target.Rules.size() : std::min<size_t>(1, target.Rules.size());
    for (size_t r = 0; r < rules; ++r) {
        const FltrRule& rule = target.Rules[r];
        if (rule.Val.empty()) continue;
        for (long i = pageIDs.lbound(); i <= pageIDs.ubound(); ++i) {
            if (!matches(rule, i)) continue;
            // A minimum-size target is decided by the first matching page.
            return target.Typ == 1 ? pageBytes(bytes, i) >= target.TagOpBytes : true;
        }
    }
    return false;
}

void STTA_VisitTargetsFlag(dao::Database& db, const core::LngArray& pageIDs, const core::LngArray& bytes,
                           const std::vector<TargetSpec>& targets, core::LngArray& flags) {
    long n = static_cast<long>(targets.size()) - 1;
    // The flags run from 0 to at least kTargetsMax, so every target number up to the maximum can
    // be looked up, while only 1..n are set here.
    flags.redim(0, std::max(kTargetsMax, n));
    for (long i = 1; i <= n; ++i)
        flags.set(i, STTA_TargetMatchVisit(db, targets[static_cast<size_t>(i)], pageIDs, bytes) ? 1 : 0);
}

void STTA_TargetArrCopy(const std::vector<TargetSpec>& source, std::vector<TargetSpec>& target) {
    target.assign(source.size(), TargetSpec{});
    for (size_t i = 0; i < source.size(); ++i) {
        target[i].Typ = source[i].Typ;
        target[i].TagOpBytes = source[i].TagOpBytes;
        target[i].Rules.resize(source[i].Rules.size());
        // Each rule goes through FLTR_CopyRule rather than being assigned.
        for (size_t r = 0; r < source[i].Rules.size(); ++r) FLTR_CopyRule(source[i].Rules[r], target[i].Rules[r]);
    }
}

bool STTA_TargetFilterPass(const core::LngArray& flags, long targetNo, long reportKind, long& kind) {
    // A targetNo of -1 means no target filter; otherwise the flag must exist and be nonzero.
    // `kind` is written only when the line passes.
    bool pass = targetNo == -1 || (flags.inBounds(targetNo) && flags[targetNo] != 0);
    if (pass) kind = reportKind;
    return pass;
}
