/*
 * Shows a list of items as a grid in a message box whose buttons pick, add, remove, reorder or
 * comment on items, or hand the choice back to the caller. The items come from the caller's array,
 * from a delimited INI entry or from the in-memory list in the arguments. MB_ListDlgWork loops: it
 * loads the items, builds the grid and buttons, shows the box, parses the grid state and then
 * either returns a result code or shows the box again. The grid state, the selection and the size
 * the user gave the box are kept in the arguments between passes. ListBoxKeeper unloads each
 * earlier box once a newer one is shown.
 */
#include "dialogs/list_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/numbers.h"
#include "core/table2d.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "dialogs/control_spec.h"
#include "dialogs/msgbox.h"
#include "dialogs/msgbox_form.h"
#include "dialogs/option_strings.h"
#include "dialogs/remembered_controls.h"
#include "widgets/ui/forms.h"
#include "window/control_values.h"

namespace {

// Defaults for the grid spec; MB_ListDlgWork fills only the empty fields of the caller's spec from
// these.
constexpr std::string_view kGridDefaults = "8000|3500|||||True";

// An empty separator or the word "tab" means the items already separate their columns with tabs.
bool isTabWord(const std::string& separator) {
    return separator.empty() || TXT_IsEqual(separator, "tab", false);
}

// The item with its columns separated by tabs, as the grid shows them.
std::string tabbed(const std::string& text, const std::string& separator) {
    // For example, with separator "," the item "a,b" becomes "a<tab>b"; tab-separated items are
    // returned unchanged.
    return isTabWord(separator) ? text : TXT_Replace(text, separator, "\t", true);
}

// Fields of a "|" list; a brace group holding "|" stays one field, braces included.
std::vector<std::string> specFields(std::string_view spec) {
    // Starts with one empty field, so an empty spec gives one empty field. "a|{b|c}|d" gives "a",
    // "{b|c}" and "d". A "}" at depth 0 is kept as text and leaves the depth at 0.
    std::vector<std::string> out(1);
    int depth = 0;
    for (char c : spec) {
        if (c == '{') ++depth;
        if (c == '}' && depth > 0) --depth;
        if (c == '|' && depth == 0) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// The grid's spec (Tag form) with its width and height grown by the twips given.
std::string grownSpec(std::string spec, double width, double height) {
    // Only positive growth is applied, so the grid never shrinks below its spec. For example, a
    // width of 8000 grown by 250.4 becomes 8250.
    const std::pair<long, double> growths[] = {{dlg::kSfWidth, width}, {dlg::kSfHeight, height}};
    for (const auto& [field, growth] : growths) {
        if (growth <= 0) continue;
        const double now = TXT_Val(CHUNKS_GetEx(field, dlg::kFieldSep, kChunksNoExclusion, spec, ""));
        CHUNKS_SetEx(field, spec, dlg::kFieldSep, kChunksNoExclusion, std::to_string(std::lround(now + growth)));
    }
    return spec;
}

// The grid's position list with the chosen row moved; columns and scroll stay.
std::string stateAtRow(const std::string& state, long row) {
    // Fields 3 and 5 take the new row, like the first field, while fields 2, 4 and 6 to 8 are
    // copied. Any selected rows listed after the eighth field are dropped.
    std::string out = std::to_string(row);
    const std::string r = out;
    for (long n = 2; n <= 8; ++n) CHUNKS_Set(n, out, n == 3 || n == 5 ? r : CHUNKS_Get(n, state));
    return out;
}

// Grids that allow several rows report each selected row after the eighth item.
std::vector<long> severalRows(const std::string& rest) {
    std::vector<long> rows;
    core::StrArray selected;
    // An empty rest gives no rows, so callers fall back to the current row.
    if (!rest.empty()) CHUNKS_Split(rest, selected, 1);
    for (long i = 1; i <= selected.ubound(); ++i) rows.push_back(core::wholeOf<long>(TXT_Val(selected[i])));
    return rows;
}

// The items of the grid rows Delete acts on (rows past the list skipped); a protected
// item is refused and told.
std::vector<std::string> itemsToRemove(const MB_CtlSpec& grid, const std::array<long, 8>& nums,
                                       const std::string& rest, const core::StrArray& items, long first, long count,
                                       const MB_ListDlgArgs& args) {
    // The grid's kSfSkipBlank flag takes the rows listed after the eighth number. Otherwise, with
    // sort on, every row from field 3 to field 5 is taken, in either order. If neither gives a
    // row, the current row (field 1) is used.
    std::vector<long> rows;
    if (grid.flag(dlg::kSfSkipBlank)) rows = severalRows(rest);
    else if (args.sort)
        for (long r = std::min(nums[2], nums[4]); r <= std::max(nums[2], nums[4]); ++r) rows.push_back(r);
    if (rows.empty()) rows.push_back(nums[0]);
    std::vector<std::string> doomed;
    for (long row : rows) {
        // Row numbers count from 1 at `first`, so row 1 is items[first].
        if (row < 1 || row > count) continue;
        const std::string& item = items[first + row - 1];
        // Protected items are matched with the list's own delimiter and exclusion spec; each
        // refused item gets its own message.
        if (!args.protectedItems.empty() &&
            CHUNKS_Contains(item, args.protectedItems, args.delimiter, args.exclusionSpec, true))
            MB_Info("Not allowed to delete " + item + ".");
        else
            doomed.push_back(item);
    }
    return doomed;
}

// The arguments the box is built from, the developers told of a combination not
// supported: the caller's own array is shown for picking only.
MB_ListDlgArgs shownArgs(const MB_ListDlgArgs& args, bool itemsAreCallers) {
    // These reports go only to stderr, and the box is still built.
    if (args.addAllowed && args.guard && !args.pickOnly && (!args.actionA.empty() || !args.actionB.empty()))
        dlg::listUnsupported("uncoded!");
    if (args.sort) dlg::listUnsupported("function not yet coded - change parms or code it !!!!");
    MB_ListDlgArgs shown = args;
    // With the caller's array, the six editing captions are cleared, so MB_ListDlgButtons adds
    // none of those buttons.
    if (itemsAreCallers) {
        for (std::string* c : {&shown.actionA, &shown.add, &shown.del, &shown.actionB, &shown.up, &shown.down})
            c->clear();
    }
    return shown;
}

// The items to show (the caller's, or loaded from where the list is kept) and their
// shown texts; the position of the first.
long loadItems(core::StrArray& items, core::StrArray& display, bool itemsAreCallers, const std::string& section,
               const std::string& entry, const std::string& iniFile, const MB_ListDlgArgs& args) {
    // Items loaded from an INI entry or the memory list start at 1. The caller's array keeps its
    // own lower bound.
    if (!itemsAreCallers) {
        MB_ListLoad(items, display, section, entry, iniFile, args);
        return 1;
    }
    display = items;
    MB_ListKeyColumn(items, display, args.keyColumn);
    return items.lbound();
}

// The grid of a list dialog: its spec grown by what the user gave it before, the header,
// the items from `first` (shown as `display`), and the row chosen before. Its entry.
long addListGrid(MB_CtlEntry& ctl, const core::StrArray& items, const core::StrArray& display, long first,
                 const std::string& gridSpec, const MB_ListDlgArgs& args) {
    // The number of items from `first` on; it is 0 for an empty array.
    const long count = std::max(0L, items.ubound() - first + 1);
    std::string spec = grownSpec(MB_SpecToTagForm(gridSpec), args.grownWidth, args.grownHeight);
    // An empty kSfSelectAll field is set to the item count plus one.
    if (MB_CtlSpec::parse("Grid" + std::string(dlg::kFieldSep) + spec).isEmpty(dlg::kSfSelectAll))
        CHUNKS_SetEx(dlg::kSfSelectAll, spec, dlg::kFieldSep, kChunksNoExclusion, std::to_string(count + 1));
    // Slot 0 of the control's rows holds the grid state and slot 1 the header. Item i goes to slot
    // i - first + 2, so with first 1 and three items the slots run 2 to 4.
    const long k = MB_AddControl("Grid", spec, tabbed(args.header, args.separator), ctl, true);
    // The items follow the header as columns 2 on; one growth for all, since long
    // lists would otherwise be copied once per item.
    if (count > 0) ctl.rows.redimPreserveCols(count + 1);
    for (long i = first; i <= items.ubound(); ++i) ctl.rows.set(k, i - first + 2, tabbed(display[i], args.separator));
    // A state kept from the last pass wins. Otherwise the row is found from the selection text,
    // and with startAtEnd an unfound selection puts the cursor on the last row.
    if (!args.state.empty()) {
        ctl.rows.set(k, 0, args.state);
    } else {
        long row = dlg::listFind(items, display, first, args.selection, args.separator);
        if (row == 0 && args.startAtEnd) row = count;
        if (row > 0) MB_ListStateSet(k, ctl.rows, row, {}, true, row, row);
    }
    return k;
}

// Shows the list's box once: the button pressed. The size the user gave the box, the
// grid's state and the remembered controls' values are kept in `args`.
long showList(MB_CtlEntry& ctl, long k, const MB_ListButtons& b, const std::string& buttons,
              const std::string& instruction, dlg::ListBoxKeeper& keeper, MB_ListDlgArgs& args) {
    // When there is no Further button, furtherEsc numbers a button among the caller's further
    // captions after the list's own. For example, with b.count 3 and furtherEsc 2, Esc presses
    // button 5. The default button uses the same rule when there is no OK button.
    const long esc = b.further == -1 && args.furtherEsc > 0 ? b.count + args.furtherEsc : b.further;
    const long dflt = b.ok <= 0 && args.furtherDefault > 0 ? b.count + args.furtherDefault : b.ok;
    const std::string options =
        MB_OptMaxButtonsPerLine(4) + MB_OptEsc(esc) + MB_OptDfltButton(dflt) + MB_OptNoHide(instruction, 0, 0);
    std::string boxState;
    Msgbxform* form = nullptr;
    const long r = MB_Show("", buttons, options, b.caption, ctl, boxState, form);
    // The keeper unloads the box of the previous pass, if it was a different one.
    keeper.shown(form);
    if (form) {
        // The growth adds up across passes, so the next grid is built at the size the user left.
        args.grownWidth += form->listGrowthTwips().width();
        args.grownHeight += form->listGrowthTwips().height();
    }
    // The grid state is read back from slot 0; MB_ListDlgWork parses it to find the chosen row.
    args.state = ARR_Item2D(ctl.rows, k, 0);
    const MB_RememberedCtls& rem = args.remembered;
    // Control values are saved only when remembered controls were loaded with bounds.
    if (b.remembered.hasBounds()) {
        std::string valuesFile = b.valuesFile;
        XCTL_CtlValuesSave(rem.section, rem.iniFile, ctl.entries, ctl.values, ctl.rows, b.remembered, valuesFile,
                           rem.sectionOverride);
    }
    return r;
}

}  // namespace

namespace dlg {

// Returns the rows listed after the eighth number when `several` is set. If there are none, it
// returns field 1 when that is at least 1, and otherwise an empty vector.
std::vector<long> listChosenRows(const std::string& state, bool several) {
    std::array<long, 8> nums{};
    std::string list = state, rest;
    long next = 0;
    MB_ParseNums8(list, nums, rest, next, false);
    std::vector<long> rows;
    if (several) rows = severalRows(rest);
    if (rows.empty() && nums[0] >= 1) rows.push_back(nums[0]);
    return rows;
}

// Only reports the text to stderr; callers carry on afterwards.
void listUnsupported(const std::string& text) { std::fprintf(stderr, "MB_ListDlgWork: %s\n", text.c_str()); }

// With no section, the list lives in args.memList, which is why the load and add functions check
// the section first.
void listStore(const core::StrArray& items, long first, const std::string& section, const std::string& entry,
               const std::string& iniFile, MB_ListDlgArgs& args) {
    if (!section.empty())
        CHUNKS_IniPut(section, entry, iniFile, items, args.delimiter, args.exclusionSpec, first, false);
    else
        args.memList = CHUNKS_JoinEx(items, args.delimiter, args.exclusionSpec, first, false);
}

// Returns the row counted from 1 at `first`, or 0 for an empty selection or no match. It compares
// item text exactly, then with separators turned into tabs, then against the shown text. For
// example, with separator ",", the selection "a,b" finds the item "a<tab>b" in the second pass.
long listFind(const core::StrArray& items, const core::StrArray& display, long first, const std::string& selection,
              const std::string& separator) {
    if (selection.empty()) return 0;
    const long last = items.ubound();
    for (long i = first; i <= last; ++i)
        if (items[i] == selection) return i - first + 1;
    if (!isTabWord(separator)) {
        const std::string wanted = tabbed(selection, separator);
        for (long i = first; i <= last; ++i)
            if (tabbed(items[i], separator) == wanted) return i - first + 1;
    }
    // The shown texts may be shorter than the items, so this pass stops at whichever array ends
    // first.
    for (long i = first; i <= last && i <= display.ubound(); ++i)
        if (display[i] == selection) return i - first + 1;
    return 0;
}

// Lists the items one per line. No is both the default and the Esc button, so only an explicit Yes
// removes them.
bool listRemoveConfirmed(const std::string& itemWord, const std::vector<std::string>& items) {
    std::string named;
    for (const std::string& item : items) named += (named.empty() ? "" : gCR) + item;
    return MB_MsgBox("Remove " + itemWord + ":" + gCRCR + named + gCRCR + "Do you want to remove " +
                         (items.size() == 1 ? "it" : "them") + " from the list?",
                     "&Yes|&No", MB_OptDfltButton(2) + MB_OptEsc(2), "- Remove " + itemWord) == 1;
}

// Remove, the two actions, Up, Down and Comment always need a chosen row. Any other button needs
// one when its field in the "|" list needChoice is non-empty.
bool listNeedsChoice(long r, const MB_ListButtons& b, const std::string& needChoice) {
    if (r < 1) return false;
    for (long n : {b.del, b.actionA, b.actionB, b.up, b.down, b.comment})
        if (n == r) return true;
    return !CHUNKS_Get(r, needChoice).empty();
}

std::string listChoiceInstruction(const std::string& itemWord, const std::string& buttons, long r,
                                  const MB_ListButtons& b) {
    // Button numbers include the remembered-control buttons that come first in the box, so b.extra
    // is subtracted to index the captions. For example, with b.extra 2, r = 4 names the second
    // caption.
    return "Select a " + itemWord + " and press " + TXT_RemoveAmpV(CHUNKS_Get(r - b.extra, buttons)) + " again.";
}

ListBoxKeeper::~ListBoxKeeper() {
    try {
        // The last box shown is unloaded when the dialog ends, by return or by exception.
        shown(nullptr);
    } catch (...) {
        // Unloading a box that is going anyway must not end the program.
    }
}

void ListBoxKeeper::shown(QWidget* box) {
    // The global form pointer is cleared before the unload when it points at this box, so it does
    // not name an unloaded form.
    if (last_ && last_ != box && ui::isLoaded(last_)) {
        if (gMBForm == last_) gMBForm = nullptr;
        ui::unloadForm(last_);
    }
    last_ = box;
}

}  // namespace dlg

std::string MB_FillBlankItems(std::string_view list, std::string_view defaults) {
    // A list equal to the defaults is returned unchanged. Extra fields beyond the defaults are
    // kept. For example, "|5000" with kGridDefaults gives "8000|5000|||||True".
    if (list == defaults) return std::string(list);
    std::vector<std::string> fields = specFields(list);
    const std::vector<std::string> dflt = specFields(defaults);
    if (fields.size() < dflt.size()) fields.resize(dflt.size());
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += "|";
        out += fields[i].empty() && i < dflt.size() ? dflt[i] : fields[i];
    }
    return out;
}

void MB_ListKeyColumn(const core::StrArray& items, core::StrArray& display, long n) {
    // A key column below 1 leaves `display` as it was.
    if (n < 1) return;
    display = items;
    for (long i = items.lbound(); i <= items.ubound(); ++i) display.set(i, CHUNKS_Get(n, items[i]));
}

void MB_ListLoad(core::StrArray& items, core::StrArray& display, const std::string& section,
                 const std::string& entry, const std::string& iniFile, const MB_ListDlgArgs& args) {
    if (section.empty()) {
        // Memory lists and INI entries are split from index 1.
        CHUNKS_SplitEx(args.memList, args.delimiter, args.exclusionSpec, items, 1);
    } else {
        CHUNKS_IniGet(section, entry, iniFile, args.delimiter, args.exclusionSpec, items, 1, kIniMissingEmpty);
        // Memory items are appended after the INI items only in pick-only mode without sort; any
        // other combination is just reported.
        if (!args.memList.empty()) {
            if (!args.pickOnly || args.sort) {
                dlg::listUnsupported("err 2010102.");
            } else {
                core::StrArray more;
                CHUNKS_SplitEx(args.memList, args.delimiter, args.exclusionSpec, more, 1);
                for (long i = 1; i <= more.ubound(); ++i) items.append(more[i]);
            }
        }
    }
    display = items;
    MB_ListKeyColumn(items, display, args.keyColumn);
}

namespace {

// A comment entry holds item and comment alternately, as one escaped "|" list.
core::StrArray commentPairs(const std::string& section, const std::string& entry, const std::string& iniFile) {
    core::StrArray pairs;
    CHUNKS_IniGet(section, entry, iniFile, "|", kChunksNoExclusion, pairs, 1, kIniMissingEmpty);
    return pairs;
}

}  // namespace

std::string MB_ListComment(const std::string& section, const std::string& commentEntry, const std::string& iniFile,
                           const std::string& item) {
    const core::StrArray pairs = commentPairs(section, commentEntry, iniFile);
    // Pairs run from index 1. The first pair whose item matches exactly wins, and a trailing item
    // with no comment is ignored.
    for (long i = 1; i + 1 <= pairs.ubound(); i += 2)
        if (pairs[i] == item) return pairs[i + 1];
    return {};
}

void MB_ListCommentPut(const std::string& section, const std::string& commentEntry, const std::string& iniFile,
                       const std::string& item, const std::string& comment) {
    // Every pair for the item is dropped. The new pair is appended at the end unless the comment
    // is empty, so an empty comment deletes it.
    const core::StrArray pairs = commentPairs(section, commentEntry, iniFile);
    core::StrArray kept;
    kept.redim(0, 0);
    for (long i = 1; i + 1 <= pairs.ubound(); i += 2)
        if (pairs[i] != item) {
            kept.append(pairs[i]);
            kept.append(pairs[i + 1]);
        }
    if (!comment.empty()) {
        kept.append(item);
        kept.append(comment);
    }
    INI_Put(section, commentEntry, CHUNKS_JoinEx(kept, "|", kChunksNoExclusion, 1, false), iniFile);
}

bool MB_ListAddItem(const std::string& item, const std::string& section, const std::string& entry,
                    const std::string& iniFile, MB_ListDlgArgs& args) {
    // A unique addition refuses an exact duplicate and says so.
    const long dupMode = args.addUnique ? 1 : 0;
    bool ok = false;
    // Returns what the store reports for the addition; refused duplicates give false.
    if (!section.empty())
        return CHUNKS_IniAdd(section, entry, iniFile, item, args.delimiter, args.exclusionSpec, dupMode, true,
                             args.addAtFront, ok, kIniMissingEmpty, 0);
    args.memList = CHUNKS_InsertEx(args.memList, item, args.delimiter, args.exclusionSpec, dupMode, true,
                                   args.addAtFront, ok);
    return ok;
}

void MB_ListRemoveItem(const std::string& item, const std::string& section, const std::string& entry,
                       const std::string& iniFile, MB_ListDlgArgs& args) {
    if (!section.empty()) {
        CHUNKS_IniDelete(section, entry, iniFile, item, args.delimiter, args.exclusionSpec, true, kIniMissingEmpty);
        return;
    }
    // The found flag and the positions are not used, so removing an absent item changes nothing.
    bool found = false;
    std::string positions;
    args.memList = CHUNKS_RemoveItem(args.memList, item, args.delimiter, args.exclusionSpec, true, found, positions);
}

MB_ListButtons MB_ListDlgButtons(const MB_ListDlgArgs& args, MB_CtlEntry& ctl) {
    MB_ListButtons b;
    // A title given by the caller replaces the default "Select <item word>", and the caption adds
    // a leading "- ".
    b.title = args.title.empty() ? "Select " + args.itemWord : args.title;
    b.caption = "- " + b.title;

    // The usage lines are built only for editable lists, and a message given by the caller
    // replaces all of them.
    std::string message = b.title + (args.ok ? " and press OK." : "") + gCR;
    if (!args.pickOnly) {
        std::string uses;
        for (const std::string* c : {&args.actionA, &args.del, &args.actionB, &args.add})
            if (!c->empty()) uses += " " + TXT_RemoveAmpV(*c) + ",";
        if (!uses.empty()) {
            // Drops the comma after the last listed caption.
            uses.pop_back();
            message += "Use" + uses + " to change or add " + args.itemWord + "." + gCR;
        }
        if (!args.up.empty() || !args.down.empty()) message += "Up and Down will change the sequence on this list.";
        message += gCR;
    }
    if (!args.message.empty()) message = args.message;
    MB_AddControl("Label", "", message, ctl, false);

    MB_RememberedCtls r = args.remembered;
    if (!r.section.empty() && !r.iniFile.empty()) {
        long extraButtons = 0;
        dlg::loadRemembered(r, ctl, b.remembered, false, extraButtons);
        b.valuesFile = r.valuesFile;
    }

    // Buttons among the remembered controls come first in the box.
    gMBListCount = static_cast<int>(MB_ExtraButtonCount(ctl));
    b.extra = gMBListCount;
    bool reset = false;
    // MB_AddToList appends the caption to b.captions and gives its button number. A button that is
    // not added keeps the number the struct starts with.
    auto add = [&](const std::string& caption) { return static_cast<long>(MB_AddToList(caption, b.captions, reset)); };
    if (args.ok) b.ok = add("&OK");
    if (!args.pickOnly) {
        if (!args.actionA.empty()) b.actionA = add(args.actionA + args.captionSuffix);
        if (!args.add.empty()) b.add = add(args.add + args.captionSuffix);
        if (!args.del.empty()) b.del = add(args.del + args.captionSuffix);
        if (!args.actionB.empty()) b.actionB = add(args.actionB + args.captionSuffix);
        if (!args.up.empty()) b.up = add(args.up);
        if (!args.down.empty()) b.down = add(args.down);
        if (!args.commentEntry.empty()) b.comment = add("Co&mment");
    }
    // Sort and Further are added even in pick-only mode.
    if (args.sort) b.sort = add("&Sort");
    if (args.further) b.further = add(args.furtherCaption);
    // Read back after all captions are added; showList numbers the further buttons after this
    // count.
    b.count = gMBListCount;
    return b;
}

long MB_ListDlg(core::StrArray& items, MB_ListDlgArgs& args) {
    return MB_ListDlgWork(items, true, {}, {}, {}, args);
}

long MB_ListDlgIni(const std::string& section, const std::string& entry, const std::string& iniFile,
                   MB_ListDlgArgs& args) {
    core::StrArray items;
    return MB_ListDlgWork(items, false, section, entry, iniFile, args);
}

long MB_ListDlgWork(core::StrArray& items, bool itemsAreCallers, const std::string& section,
                    const std::string& entry, const std::string& iniFile, MB_ListDlgArgs& args) {
    const MB_ListDlgArgs shown = shownArgs(args, itemsAreCallers);
    const std::string gridSpec = MB_FillBlankItems(args.gridSpec, kGridDefaults);
    std::string further = args.furtherCaptions;
    // The further captions are prefixed with "|" so they can be appended to the list's own
    // captions.
    if (!further.empty() && further[0] != '|') further.insert(0, "|");

    dlg::ListBoxKeeper keeper;
    std::string instruction = args.instruction;
    for (;;) {
        core::StrArray display;
        // Items are reloaded on every pass, so a reorder stored to the INI file or the memory list
        // shows on the next pass.
        const long first = loadItems(items, display, itemsAreCallers, section, entry, iniFile, args);
        const long count = std::max(0L, items.ubound() - first + 1);

        MB_CtlEntry ctl;
        const long k = addListGrid(ctl, items, display, first, gridSpec, args);
        const MB_ListButtons b = MB_ListDlgButtons(shown, ctl);
        std::string buttons = b.captions;
        // When the list has no captions of its own, the leading "|" is dropped instead.
        if (buttons.empty() && !further.empty()) buttons = further.substr(1);
        else buttons += further;
        const long r = showList(ctl, k, b, buttons, instruction, keeper, args);

        std::array<long, 8> nums{};
        std::string list = args.state, rest;
        long next = 0;
        MB_ParseNums8(list, nums, rest, next, false);
        const long chosen = nums[0];
        const bool hasRow = chosen >= 1 && chosen <= count;
        // The chosen item's text is kept for the caller; it is empty when no row is chosen.
        args.selection = hasRow ? items[first + chosen - 1] : std::string();

        // A button that needs a row, pressed with none chosen, shows the box again with an
        // instruction instead of acting.
        if (!hasRow && dlg::listNeedsChoice(r, b, args.needChoice)) {
            instruction = dlg::listChoiceInstruction(args.itemWord, buttons, r, b);
            continue;
        }
        instruction.clear();
        // A button number of -1 never matches the pressed one.
        auto is = [r](long n) { return n != -1 && r == n; };
        if (is(b.further)) return dlg::kListFurther;
        if (is(b.ok)) return dlg::kListOK;
        if (is(b.del)) {
            const std::vector<std::string> doomed =
                itemsToRemove(MB_CtlSpec::parse(ctl.entries[k]), nums, rest, items, first, count, args);
            // Nothing removable, or a declined confirmation, shows the box again.
            if (doomed.empty() || (args.askRemove && !dlg::listRemoveConfirmed(args.itemWord, doomed))) continue;
            for (const std::string& item : doomed) MB_ListRemoveItem(item, section, entry, iniFile, args);
            return dlg::kListDeleted;
        }
        if (is(b.add)) {
            // Returns kListAdded even when adding is not allowed or the input is empty.
            if (args.addAllowed) {
                const std::string item = MB_Input("Enter item to add, separate columns with " + args.separator);
                if (!item.empty()) MB_ListAddItem(item, section, entry, iniFile, args);
            }
            return dlg::kListAdded;
        }
        if (is(b.actionA)) return dlg::kListActionA;
        if (is(b.actionB)) return dlg::kListActionB;
        if (is(b.up) || is(b.down)) {
            // For example, row 3 with Up swaps items 3 and 2 and moves the cursor to row 2. At
            // either end nothing moves and the box is shown again.
            const long to = is(b.up) ? chosen - 1 : chosen + 1;
            if (to >= 1 && to <= count) {
                items.swapItems(first + chosen - 1, first + to - 1);
                dlg::listStore(items, first, section, entry, iniFile, args);
                args.state = stateAtRow(args.state, to);
            }
            continue;
        }
        // Sort only shows the box again.
        if (is(b.sort)) continue;
        // Remembered-control buttons and the caller's further captions end here; the caller reads
        // the button number from `pressed`.
        args.pressed = r;
        return dlg::kListOther;
    }
}

void dlg::useStandardListButtons(MB_ListDlgArgs& args) {
    // Each caption ends in a space; MB_ListDlgButtons appends captionSuffix to the first four of
    // them.
    args.actionA = "Edi&t ";
    args.add = "&New ";
    args.del = "R&emove ";
    args.actionB = "Cop&y ";
    args.up = "Move &Up";
    args.down = "Move Do&wn";
}
