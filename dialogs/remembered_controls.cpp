/*
 * Builds a dialog's extra controls from definitions kept in an INI file and loads or saves their
 * remembered values. An INI entry names a definition section and entry, and that entry holds a "|"
 * list of definitions whose chunks give the control type, the keys of its spec and value, a number
 * and a kind. dlg::loadRemembered first adds the controls, filling the numbers array, then loads
 * their values. dlg::saveRemembered writes them back with the same numbers, so the array filled by
 * the load must be the one passed to the save.
 */
#include "dialogs/remembered_controls.h"

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/text.h"
#include "dialogs/ready_dialogs.h"
#include "window/control_values.h"

namespace {

// Gives the array bounds from 0 the first time, and grows it only when position lies past the end,
// so earlier numbers are kept.
void storeNumber(core::IntArray& numbers, long position, int number) {
    if (!numbers.hasBounds()) numbers.redim(0, position);
    else if (position > numbers.ubound()) numbers.redimPreserve(position);
    numbers.set(position, number);
}

}  // namespace

void XCTL_CtlsFromIni(const std::string& section, const std::string& entry, const std::string& iniFile,
                      bool reset, MB_CtlEntry& ctl, core::IntArray& numbers, std::string& defSection,
                      bool redimNumbers, long base, bool& noButtonAdded, long& extraButtons) {
    const std::string where = INI_Get(section, entry, iniFile, kIniMissingMarker);
    // With no definition reference, ctl, numbers, defSection and the counters are all left as they
    // were.
    if (where == kIniNotFound) return;
    defSection = CHUNKS_Get(1, where);
    const std::string defEntry = CHUNKS_Get(2, where);
    const std::string list = INI_Get(defSection, defEntry, iniFile, kIniMissingMarker);
    // An empty definition list also adds nothing, though defSection has already been set.
    if (list == kIniNotFound || list.empty()) return;
    core::StrArray defs;
    // Definitions land at indexes 1..ubound, so the redim makes room for base + count positions
    // counted from 0.
    CHUNKS_SplitEx(list, "|", "{}", defs, 1);
    if (redimNumbers) numbers.redim(0, base + defs.ubound() - 1);

    for (long d = 1; d <= defs.ubound(); ++d) {
        const std::string& def = defs[d];
        const std::string type = CHUNKS_Get(1, def);
        std::string spec = INI_Get(defSection, CHUNKS_Get(2, def), iniFile, kIniMissingEmpty);
        std::string value = INI_Get(defSection, CHUNKS_Get(3, def), iniFile, kIniMissingEmpty);
        const std::string kind = core::lowerAscii(CHUNKS_Get(5, def));
        // Only the first added control may reset ctl, so every later definition adds to the same
        // entry set.
        const bool resetNow = reset && d == 1;
        long k = 0;
        // An "oparr" value holds the selected item as its first chunk and the list items after its
        // first "|"; with no "|" the list gets no items.
        if (kind == "oparr") {
            const std::string selected = CHUNKS_Get(1, value);
            const std::size_t bar = value.find('|');
            const std::string items = bar == std::string::npos ? std::string() : value.substr(bar + 1);
            k = MB_AddListCtlStr(items, selected, -1, type, MB_SpecToTagForm(spec), ctl, resetNow);
        } else {
            // A kind starting with "opctldta" also serves as a key whose value is appended to the
            // spec before the control is added.
            if (kind.rfind("opctldta", 0) == 0)
                spec += INI_Get(defSection, CHUNKS_Get(5, def), iniFile, kIniMissingEmpty);
            k = MB_AddControl(type, MB_SpecToTagForm(spec), value, ctl, resetNow);
        }
        // The definition's fourth chunk is stored against the control's entry number shifted by
        // base; with base 0, entry 1 goes to position 0.
        storeNumber(numbers, k - 1 + base, core::wholeOf<int>(TXT_Val(CHUNKS_Get(4, def))));
        // Each command button definition clears noButtonAdded and counts the chunks of its value
        // as extra buttons, e.g. a value with three chunks adds 3.
        if (type.find("CommandButton") != std::string::npos) {
            noButtonAdded = false;
            extraButtons += CHUNKS_Count(value);
        }
    }
    XCTL_DependRenumber(ctl.entries, numbers, base);
}

void dlg::loadRemembered(MB_RememberedCtls& r, MB_CtlEntry& ctl, core::IntArray& numbers, bool reset,
                         long& extraButtons) {
    std::string defSection;
    bool noButton = true;
    XCTL_CtlsFromIni(r.section, r.entry, r.iniFile, reset, ctl, numbers, defSection, true, 0, noButton,
                     extraButtons);
    XCTL_CtlValuesLoad(r.section, r.iniFile, ctl.entries, ctl.values, ctl.rows, numbers, r.valuesFile,
                       r.sectionOverride);
}

void dlg::saveRemembered(MB_RememberedCtls& r, const MB_CtlEntry& ctl, const core::IntArray& numbers) {
    XCTL_CtlValuesSave(r.section, r.iniFile, ctl.entries, ctl.values, ctl.rows, numbers, r.valuesFile,
                       r.sectionOverride);
}
