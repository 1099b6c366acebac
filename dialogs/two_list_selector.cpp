/*
 * Runs a two-list selection box. The left list holds candidates not yet selected or skipped, the
 * right list the caller's selected array, and buttons move items between them, reorder the right
 * list, find by word, move items into groups and edit a skip list. Selector::run loops: show
 * builds the controls and the button-to-action table for one pass, MB_Show returns a button,
 * readBack copies control values and both selections out, and the action changes left_, selected_
 * or skip_ for the next pass. OK returns 2. Cancel restores the original selection and returns 1.
 * An extra caller button returns 7 and stores its number in the params.
 */
#include "dialogs/two_list_selector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/delimited_lists.h"
#include "core/letters.h"
#include "core/numbers.h"
#include "core/progress.h"
#include "core/text.h"
#include "dialogs/control_spec.h"
#include "dialogs/edit_list_dialog.h"
#include "dialogs/extra_controls.h"
#include "dialogs/item_groups.h"
#include "dialogs/msgbox.h"
#include "dialogs/msgbox_form.h"
#include "dialogs/option_strings.h"
#include "dialogs/paged_list_dialog.h"
#include "dialogs/ready_dialogs.h"
#include "dialogs/remembered_controls.h"

namespace {

const std::string kAddCaption = "&Add -->";
const std::string kRemoveCaption = "<-- R&emove";
const std::string kUpCaption = "Move &Up";
const std::string kDownCaption = "Move Do&wn";
const std::string kOkCaption = "&OK";
const std::string kCancelCaption = "&Cancel";
const std::string kEnterPrompt =
    "Enter Value to Add to List (RHS). It will be removed from UnSelected list (LHS) if found there.";

// Empty text and text made only of spaces both count as blank.
bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// With match case off, items are compared by core::caselessKey, so "Abc" and "abc" share a key.
std::string keyOf(const std::string& text, bool matchCase) { return matchCase ? text : core::caselessKey(text); }

// Texts in the order added, each once. Kept exactly: with match case off a list may
// still hold case twins, and only the row chosen is meant.
class TextSet {
public:
    // A text already present is ignored, so the order kept is that of first addition.
    void add(const std::string& text) {
        if (keys_.insert(text).second) items_.push_back(text);
    }
    bool contains(const std::string& text) const { return keys_.count(text) > 0; }
    bool empty() const { return items_.empty(); }
    void clear() {
        items_.clear();
        keys_.clear();
    }
    // As a "|" list the list control's marks split back into the same texts.
    std::string joined() const {
        // No texts gives "" rather than a join of an empty array.
        if (items_.empty()) return {};
        core::StrArray a;
        for (const std::string& t : items_) a.append(t);
        return CHUNKS_Join(a, 0);
    }

private:
    std::vector<std::string> items_;
    std::unordered_set<std::string> keys_;
};

// A spec in Tag form from its "|" fields, field m at position m - 1.
std::string tagSpec(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t m = 0; m < fields.size(); ++m) {
        if (m) out += dlg::kFieldSep;
        out += fields[m];
    }
    return out;
}

// Both lists: 4000 twips high, extended selection, item numbers from 1, blanks hidden.
std::string listSpec(long doubleClickButton) {
    // Index m holds field m + 1. f[8], field 9, is written only for a positive button number, so a
    // 0 leaves list clicks tied to no button.
    std::vector<std::string> f(16);
    f[1] = "4000";
    f[6] = "True";
    if (doubleClickButton > 0) f[8] = std::to_string(doubleClickButton);
    f[9] = "2";
    f[14] = "True";
    f[15] = "True";
    return tagSpec(f);
}

// Field 1 is 100, field 8 is True and field 10 carries the hint text for the row of buttons.
std::string buttonSpec(const std::string& hint) {
    std::vector<std::string> f(10);
    f[0] = "100";
    f[7] = "True";
    f[9] = hint;
    return tagSpec(f);
}

long nonBlankCount(const std::vector<std::string>& items) {
    // Blank items are left out, so a list padded with an empty item counts 0.
    return static_cast<long>(std::count_if(items.begin(), items.end(), [](const std::string& s) { return !isBlank(s); }));
}

// A candidate of the left list; no number is an item the caller gave none for.
struct Candidate {
    std::string item;
    std::optional<long> number;
};

// Example: item "apple" with number 5 and separator " - " gives "apple - 5"; with no number it
// gives "apple - ?".
std::string displayText(const Candidate& c, bool hideNumbers, const std::string& separator) {
    if (hideNumbers) return c.item;
    return c.item + separator + (c.number ? std::to_string(*c.number) : std::string("?"));
}

// The left list's display texts: alphabetical, or the largest number first (the
// callers' numbers are counts of use), unnumbered items last, ties as given.
std::vector<std::string> orderedDisplays(std::vector<Candidate> kept, bool hideNumbers, const std::string& separator,
                                         bool sortByText) {
    std::vector<std::string> out;
    out.reserve(kept.size());
    if (sortByText) {
        // Returns early, so the table is never sized with no rows.
        if (kept.empty()) return out;
        core::Table2D table;
        table.redim(0, static_cast<long>(kept.size()) - 1, 0, 0);
        for (std::size_t k = 0; k < kept.size(); ++k)
            table.set(static_cast<long>(k), 0, displayText(kept[k], hideNumbers, separator));
        core::LngArray keyCols;
        keyCols.redim(0, 0);
        ARR_Sort2D(table, keyCols, 1);
        for (long k = 0; k < static_cast<long>(kept.size()); ++k) out.push_back(ARR_Item2D(table, k, 0));
        return out;
    }
    // std::optional orders nullopt below every number, so a > b puts larger numbers first and
    // unnumbered items last, and stable_sort keeps ties as given. For example, numbers 3, none, 7
    // give 7, 3, none.
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.number > b.number; });
    for (const Candidate& c : kept) out.push_back(displayText(c, hideNumbers, separator));
    return out;
}

enum class Action {
    None, Add, SelectThenAdd, Remove, Up, Down, Find, FindInGroups, Ok, Extra, MoveToGroup, ApplyFilters,
    FindListName, Cancel, EnterItem, CopyToSkip, EditSkip
};

class Selector {
public:
    // The number map is filled once from all_. emplace keeps the first number of a key, so a later
    // item with the same key does not change it.
    Selector(core::StrArray& selected, const core::StrArray& all, const core::LngArray& numbers, core::StrArray& skip,
             MBX_SelectParams& p)
        : selected_(selected), all_(all), numbers_(numbers), skip_(skip), p_(p) {
        // With numbers hidden the map stays empty, so candidateOf finds no number for any item.
        if (p_.hideNumbers) return;
        for (long i = all_.lbound(); i <= all_.ubound(); ++i)
            numberOf_.emplace(keyOf(all_[i], p_.matchCase), LLIST_LngArrItem(numbers_, i, 0));
    }

    int run();

private:
    bool buildLeft();
    long show(MB_CtlEntry& ctl);
    void addControls(MB_CtlEntry& ctl);
    void addButtons(MB_CtlEntry& ctl, const std::string& spec, const std::vector<std::pair<std::string, Action>>& row);
    void readBack(const MB_CtlEntry& ctl);
    void readSelection(const core::Table2D& rows, long entry, TextSet& selection, bool asItems);
    bool warned(Action a);

    std::string itemOf(const std::string& display) const;
    // An item as the lists show it: with its number wherever it goes.
    Candidate candidateOf(const std::string& item) const;
    std::string displayOf(const std::string& item) const;
    long dupMode() const { return p_.matchCase ? 1 : 2; }
    bool appendRight(const std::string& item);
    std::vector<std::string> takeSelectedLeft(const std::function<bool(const std::string&)>& accept = {});
    void add(bool afterFind);
    void selectThenAdd();
    void remove();
    void move(bool up);
    void find();
    void findInGroups();
    // The items chosen on each side, in list order.
    void chosenItems(std::vector<std::string>& leftItems, std::vector<std::string>& rightItems) const;
    void moveToGroup();
    void applyFilters();
    void findListName();
    std::vector<std::string> takeSelectedRight();
    std::vector<std::string> takeRight(const std::function<bool(const std::string&)>& which);
    void removeLeftItem(const std::string& item);
    void placeMoved(const std::string& item, const std::string& target);
    void enterItem();
    std::vector<std::string> enterSeveral(bool withSelected);
    void addEntered(const std::vector<std::string>& values);
    void copyToSkip();
    bool editSkip();

    core::StrArray& selected_;
    const core::StrArray& all_;
    const core::LngArray& numbers_;
    core::StrArray& skip_;
    MBX_SelectParams& p_;

    std::unordered_map<std::string, long> numberOf_;  // by keyOf(item); empty when numbers are hidden
    std::vector<std::string> left_;  // display texts
    TextSet leftSel_, rightSel_;  // the rows chosen, by their exact texts
    std::string word_;
    FltrRule heldRule_;  // the word of the last find, saved as a filter by the next Add
    Action lastAction_ = Action::None, previous_ = Action::None;
    std::string lastEntered_;
    std::string lastFound_;
    std::string pending_;  // warning shown with the next pass

    // Per pass: what each button number does, and where the lists and word box are.
    std::vector<Action> actions_;
    long leftEntry_ = 0, rightEntry_ = 0, wordEntry_ = 0;
    // p_ is declared earlier than this member, so it is already bound when this initializer reads
    // the params.
    MB_RememberedCtls remembered_{p_.rememberedSection, p_.rememberedEntry, p_.rememberedFile,
                                  p_.rememberedValuesFile, p_.rememberedSectionOverride};
    core::IntArray rememberedNumbers_;
    dlg::ListBoxKeeper keeper_;
};

bool Selector::buildLeft() {
    core::StrArray left;
    MBX_BuildLeftList(all_, numbers_, skip_, selected_, left, p_.hideNumbers, p_.separator, p_.sortByText,
                      p_.matchCase);
    left_.clear();
    // MBX_BuildLeftList gives an empty result as one empty item; dropping that item lets left_ be
    // truly empty.
    for (const std::string& s : left.items())
        if (!s.empty() || left.count() > 1) left_.push_back(s);
    // Returns true only under stopWhenEmpty, and only when neither the selection nor the
    // candidates hold a non-blank item.
    return p_.stopWhenEmpty && !LLIST_StrArrHasNonBlank(selected_, true) && nonBlankCount(left_) == 0;
}

int Selector::run() {
    // A selection without bounds gets bounds 0..0, so the loops over its bounds and the copy kept
    // for Cancel work.
    if (!selected_.hasBounds()) selected_.redim(0, 0);
    const core::StrArray original = selected_;
    // When there is nothing to choose from under stopWhenEmpty, the call returns 1 at once, as
    // Cancel does.
    if (buildLeft()) return 1;
    for (;;) {
        MB_CtlEntry ctl;
        const long pressed = show(ctl);
        // readBack runs after every button, Cancel included, so the caller's control values and
        // the remembered values are saved before the action is known.
        readBack(ctl);
        // Button 0, the caller's own buttons and numbers outside actions_ all map to None, so the
        // box is simply shown again.
        const Action a = pressed >= 1 && pressed < static_cast<long>(actions_.size()) ? actions_[pressed] : Action::None;
        pending_.clear();
        // previous_ keeps the action before this one, which lets Add and moveToGroup tell whether
        // a Find came just before.
        previous_ = std::exchange(lastAction_, a);
        // When a warning is set, the box is shown again with it and the action does not run.
        if (warned(a)) continue;
        switch (a) {
            case Action::Ok:
                return 2;
            case Action::Cancel:
                selected_ = original;
                return 1;
            case Action::Extra: {
                // Extra buttons sit together in actions_, so the index of the first Extra is their
                // base. For example, a first Extra at 5 and button 7 pressed gives
                // pressedExtraButton 3.
                const long first = static_cast<long>(std::find(actions_.begin(), actions_.end(), Action::Extra) -
                                                     actions_.begin());
                p_.pressedExtraButton = pressed - first + 1;
                return 7;
            }
            case Action::Add: add(previous_ == Action::Find); break;
            case Action::SelectThenAdd: selectThenAdd(); break;
            case Action::Remove: remove(); break;
            case Action::Up: move(true); break;
            case Action::Down: move(false); break;
            case Action::Find: find(); break;
            case Action::FindInGroups: findInGroups(); break;
            case Action::MoveToGroup: moveToGroup(); break;
            case Action::ApplyFilters: applyFilters(); break;
            case Action::FindListName: findListName(); break;
            case Action::EnterItem: enterItem(); break;
            case Action::CopyToSkip: copyToSkip(); break;
            case Action::EditSkip:
                // Ends with 1 when the edited skip list leaves nothing to show under
                // stopWhenEmpty.
                if (editSkip()) return 1;
                break;
            case Action::None: break;
        }
    }
}

long Selector::show(MB_CtlEntry& ctl) {
    // Index 0 is never a button. addControls extends the table with the caller's buttons and this
    // box's own buttons before the bottom row is appended.
    actions_.assign(1, Action::None);
    addControls(ctl);
    // The bottom buttons are numbered after every control button, so their numbers depend on what
    // addControls added.
    std::vector<std::pair<std::string, Action>> bottom{{kOkCaption, Action::Ok}};
    if (!p_.extraButtons.empty()) {
        core::StrArray captions;
        CHUNKS_Split(p_.extraButtons, captions, 0);
        for (const std::string& c : captions.items()) bottom.emplace_back(c, Action::Extra);
    }
    const bool groups = !p_.groupListSection.empty();
    if (groups) bottom.emplace_back("Mo&ve --> Other List", Action::MoveToGroup);
    if (!p_.savedFilterFile.empty()) bottom.emplace_back("Appl&y Saved Filters - Auto Move", Action::ApplyFilters);
    if (groups) bottom.emplace_back("Fi&nd List Name", Action::FindListName);
    bottom.emplace_back(kCancelCaption, Action::Cancel);
    if (!p_.enterItemCaption.empty()) bottom.emplace_back(p_.enterItemCaption, Action::EnterItem);
    if (!p_.copyToSkipCaption.empty()) bottom.emplace_back(p_.copyToSkipCaption, Action::CopyToSkip);
    if (!p_.skipEditCaption.empty()) bottom.emplace_back(p_.skipEditCaption, Action::EditSkip);
    std::string buttons;
    long cancelNo = 0;
    for (const auto& [caption, action] : bottom) {
        CHUNKS_Append(buttons, caption);
        actions_.push_back(action);
        // Cancel's button number is its index in actions_.
        if (action == Action::Cancel) cancelNo = static_cast<long>(actions_.size()) - 1;
    }

    // Esc presses Cancel, and the warning of the last pass goes in through MB_OptNoHide.
    const std::string options = MB_OptMinWidth(static_cast<float>(p_.minWidth)) + MB_OptEsc(cancelNo) +
                                MB_OptNoHide(pending_, 0, 0);
    // The box of the previous pass stays up while its action runs; it goes now.
    keeper_.shown(nullptr);
    std::string state;
    Msgbxform* form = nullptr;
    const long pressed =
        MB_Show(p_.message, buttons, options, "- Select " + p_.itemWord + "s", ctl, state, form);
    // The new form is kept until the next pass begins.
    keeper_.shown(form);
    gMBCancelNo = static_cast<int>(cancelNo);
    return pressed;
}

void Selector::addButtons(MB_CtlEntry& ctl, const std::string& spec,
                          const std::vector<std::pair<std::string, Action>>& row) {
    std::string captions;
    for (const auto& [caption, action] : row) {
        CHUNKS_Append(captions, caption);
        actions_.push_back(action);
    }
    std::array<long, 6> numbers{};
    MB_AddButtonCtl(false, spec, captions, ctl, false, false, numbers);
}

void Selector::addControls(MB_CtlEntry& ctl) {
    // The caller's controls are copied again on every pass; readBack keeps their values, so each
    // pass starts from the last values.
    if (p_.ctlEntries.hasBounds()) {
        ctl.entries = p_.ctlEntries;
        ctl.values = p_.ctlValues;
        ctl.rows = p_.ctlRows;
    } else {
        ctl.entries.redim(0, 0);
        ctl.values.redim(0, 0);
        ctl.rows.redim(0, 0, 0, 0);
    }
    // Remembered controls are added after the caller's own controls and get their stored values.
    // They are saved again by readBack.
    if (!p_.rememberedFile.empty()) {
        long extraButtons = 0;
        dlg::loadRemembered(remembered_, ctl, rememberedNumbers_, false, extraButtons);
    }
    // The caller's own command buttons come first, so ours are numbered after them.
    gMBListCount = static_cast<int>(MB_ExtraButtonCount(ctl));
    // Indexes 0..gMBListCount are set to None, so pressing a caller's button only shows the box
    // again.
    actions_.resize(static_cast<std::size_t>(gMBListCount) + 1, Action::None);

    const std::string& w = p_.itemWord;
    MB_AddControl("Label", "", "Select from " + std::to_string(nonBlankCount(left_)) + " " + w + "s: [L]", ctl, false);
    MB_AddControl("Label_", "", std::to_string(nonBlankCount(selected_.items())) + " " + w + "(s) Selected: [L]", ctl,
                  false);

    const long addNo = gMBListCount + 1;
    // Add is the first of this box's buttons, and Remove follows Add, or Select-then-Add when that
    // button exists. For example, 2 caller buttons give Add 3 and Remove 4, or Remove 5.
    const long removeNo = addNo + (p_.selectThenAddCaption.empty() ? 1 : 2);
    core::StrArray left;
    // An empty left list is passed as a single empty item.
    if (left_.empty()) left.redim(0, 0);
    for (const std::string& s : left_) left.append(s);
    // Each item takes a column of the rows table; making room once keeps long lists linear.
    const long widest = std::max(left.count(), selected_.count()) + 1;
    if (!ctl.rows.hasBounds()) ctl.rows.redim(0, 0, 0, 0);
    ctl.rows.growRows(ctl.entries.ubound() + 2);
    if (ctl.rows.colUBound() < widest) ctl.rows.redimPreserveCols(widest);
    // The left list shows display texts, and its marks are the display texts chosen in the last
    // pass. Under clickMoves, the list's click button is Add.
    leftEntry_ = MB_AddListCtl(left, leftSel_.joined(), -1, "ListBox", listSpec(p_.clickMoves ? addNo : 0), ctl,
                               false);
    // The right list shows each item with its number. rightSel_ holds plain items, so its marks
    // are rebuilt in display form, and empty items are left as they are.
    core::StrArray right = selected_;
    TextSet rightShown;
    for (long i = right.lbound(); i <= right.ubound(); ++i) {
        if (right[i].empty()) continue;
        if (rightSel_.contains(right[i])) rightShown.add(displayOf(right[i]));
        right.set(i, displayOf(right[i]));
    }
    rightEntry_ = MB_AddListCtl(right, rightShown.joined(), -1, "ListBox_", listSpec(p_.clickMoves ? removeNo : 0),
                                ctl, false);

    std::vector<std::pair<std::string, Action>> row{{kAddCaption, Action::Add}};
    if (!p_.selectThenAddCaption.empty()) row.emplace_back(p_.selectThenAddCaption, Action::SelectThenAdd);
    addButtons(ctl,
               buttonSpec("  Select " + w + "(s) on the left and press \"Add\" to Copy " + w +
                          " to the list on the right."),
               row);
    MB_AddControl("JustAddHeight", MB_SpecToTagForm("|120"), "", ctl, false);

    row = {{kRemoveCaption, Action::Remove}};
    std::string hint = "Select " + w + "(s) on the right and press \"Remove\" if they are no longer required.";
    if (p_.sequencing) {
        row.emplace_back(kUpCaption, Action::Up);
        row.emplace_back(kDownCaption, Action::Down);
        hint += " Use Up and Down to determine sequence " + p_.sequenceHint;
    }
    addButtons(ctl, buttonSpec(hint), row);
    MB_AddControl("Shape", MB_SpecToTagForm("2|200"), "", ctl, false);

    // 0 means there is no word box, which readBack checks before it reads a value.
    wordEntry_ = 0;
    if (!p_.noFindByWord) {
        MB_AddControl("Label", "", "Enter word and click button to select items containing word [s]:", ctl, false);
        wordEntry_ = MB_AddControl("TextBox_", MB_SpecToTagForm(p_.wordBoxFlag ? "3000||||||True" : "3000"), word_,
                                   ctl, false);
        std::vector<std::pair<std::string, Action>> findRow{{"Find all " + w + "s with Wo&rd", Action::Find}};
        if (!p_.groupListSection.empty())
            findRow.emplace_back("Find " + w + "s with Word in ALL &Groups", Action::FindInGroups);
        addButtons(ctl, "", findRow);
        MB_AddControl("JustAddHeight", "", "", ctl, false);
    }
    // A second bottom text of a single space adds no second line. MBX_SelectDefaults fills an
    // empty one, so a caller passes " " to leave it out.
    MB_AddControl("Label", "", p_.bottomText + (p_.bottomText2 == " " ? "" : gCR + p_.bottomText2), ctl, false);
}

void Selector::readBack(const MB_CtlEntry& ctl) {
    // Only positions the caller's arrays already have are copied back; the controls this pass
    // added are left out.
    if (p_.ctlEntries.hasBounds()) {
        for (long i = p_.ctlValues.lbound(); i <= p_.ctlValues.ubound(); ++i)
            if (ctl.values.inBounds(i)) p_.ctlValues.set(i, ctl.values[i]);
        const core::Table2D& r = ctl.rows;
        for (long i = p_.ctlRows.rowLBound(); i <= p_.ctlRows.rowUBound(); ++i)
            for (long c = p_.ctlRows.colLBound(); c <= p_.ctlRows.colUBound(); ++c)
                if (r.inBounds(i, c)) p_.ctlRows.set(i, c, r(i, c));
    }
    // The remembered values are written after every pass.
    if (!p_.rememberedFile.empty()) dlg::saveRemembered(remembered_, ctl, rememberedNumbers_);
    if (wordEntry_ > 0) word_ = ctl.values[wordEntry_];
    readSelection(ctl.rows, leftEntry_, leftSel_, false);
    readSelection(ctl.rows, rightEntry_, rightSel_, true);
}

// Column 0 holds the chosen item numbers (from 1); the texts sit in the columns.
// The right selection is kept as items, the left one as display texts.
void Selector::readSelection(const core::Table2D& rows, long entry, TextSet& selection, bool asItems) {
    selection.clear();
    core::StrArray chosen;
    CHUNKS_Split(ARR_Item2D(rows, entry, 0), chosen, 0);
    PIS_Scope progress("Processing selected items", "item", chosen.count(), 0.5);
    // The loop runs from the last chosen number to the first, and each text is stored once.
    for (long i = chosen.ubound(); i >= chosen.lbound(); --i) {
        const long p = core::wholeOf<long>(TXT_Val(chosen[i]));
        // A number below 1, for instance from an empty entry, is skipped.
        if (p < 1) continue;
        const std::string text = ARR_Item2D(rows, entry, p);
        // Texts from the right list are cut back to plain items by itemOf.
        selection.add(asItems ? itemOf(text) : text);
        progress.step();
    }
    progress.end();
}

bool Selector::warned(Action a) {
    const std::string& w = p_.itemWord;
    // Add needs a left selection, and Remove, Up and Down need a right one. The warning is shown
    // with the next pass.
    if (a == Action::Add && leftSel_.empty())
        pending_ = "First select " + w + "s from the *LEFT* column and press \"Add\" again.";
    else if ((a == Action::Remove || a == Action::Up || a == Action::Down) && rightSel_.empty())
        pending_ = "First select " + w + "s from the *RIGHT* column and press \"Remove\" again.";
    return !pending_.empty();
}

Candidate Selector::candidateOf(const std::string& item) const {
    const auto found = numberOf_.find(keyOf(item, p_.matchCase));
    return {item, found == numberOf_.end() ? std::nullopt : std::optional<long>(found->second)};
}

std::string Selector::displayOf(const std::string& item) const {
    return displayText(candidateOf(item), p_.hideNumbers, p_.separator);
}

std::string Selector::itemOf(const std::string& display) const {
    if (p_.hideNumbers) return display;
    std::string item = display, tail;
    bool found = false;
    TXT_SplitLast(item, p_.separator, tail, true, found);
    // The display is cut at the last separator, so "a - b - 3" gives "a - b".
    return item;
}

bool Selector::appendRight(const std::string& item) {
    long index = 0;
    bool noSpace = false, appended = false;
    // LLIST_StrArrAdd decides by dupMode whether a duplicate is refused. Only an item it appended
    // is marked in the right list.
    LLIST_StrArrAdd(selected_, -1, item, dupMode(), index, noSpace, appended, true);
    if (appended) rightSel_.add(item);
    return appended;
}

// The selected left items leave the left list, except those `accept` refuses; the one
// just above the first of them becomes the left selection. Returns the items taken in
// list order.
std::vector<std::string> Selector::takeSelectedLeft(const std::function<bool(const std::string&)>& accept) {
    std::vector<std::string> taken, kept;
    std::string above;
    bool first = true;
    for (std::size_t i = 0; i < left_.size(); ++i) {
        if (!leftSel_.contains(left_[i])) {
            kept.push_back(left_[i]);
            continue;
        }
        // above is the row before the first selected one, whether or not that selected one is then
        // taken.
        if (first && i > 0) above = left_[i - 1];
        first = false;
        const std::string item = itemOf(left_[i]);
        // A refused item keeps its place in the left list but loses its mark along with the rest.
        if (accept && !accept(item)) {
            kept.push_back(left_[i]);
            continue;
        }
        taken.push_back(item);
    }
    left_ = std::move(kept);
    leftSel_.clear();
    // Only the row above stays selected, so the next Add takes it.
    if (!above.empty()) leftSel_.add(above);
    return taken;
}

void Selector::add(bool afterFind) {
    const auto chosen =
        std::count_if(left_.begin(), left_.end(), [&](const std::string& d) { return leftSel_.contains(d); });
    PIS_Scope progress("Adding items.", "item", 2 * static_cast<int64_t>(chosen), 1.0);
    // An item the right list refuses (a case twin of one there) stays where it was.
    const std::vector<std::string> items = takeSelectedLeft([&](const std::string& item) {
        progress.step();
        return appendRight(item);
    });
    progress.end();
    MBX_SaveWordFilters(afterFind, p_, heldRule_, items, p_.wordFilterTarget);
}

void Selector::selectThenAdd() {
    // Runs a nested selector over the chosen left items, unnumbered and sorted by text, and then
    // adds only the items the user moved to its right list.
    core::StrArray candidates, none, nestedSelected;
    core::LngArray zeros;
    for (const std::string& d : left_)
        if (leftSel_.contains(d)) {
            candidates.append(itemOf(d));
            zeros.append(0);
        }
    MBX_SelectParams nested;
    nested.itemWord = p_.itemWord;
    nested.separator = p_.separator;
    nested.message = p_.message + gCR + "Create List to add. Press OK to Add or Cancel to abort.";
    nested.hideNumbers = true;
    nested.sortByText = true;
    nested.matchCase = p_.matchCase;
    nested.sequenceHint =
        "You have chosen to select items to add to the main list from a group of selected items. Press OK to add "
        "items in RH List here to the list you are editing.";
    // For example, minWidth 10000 gives 9000.
    nested.minWidth = std::lround(0.9 * static_cast<double>(p_.minWidth));
    // Cancel in the nested box returns 1, which adds nothing.
    if (MBX_TwoListSelect(nestedSelected, candidates, zeros, none, nested) == 1) return;
    TextSet chosen;
    for (const std::string& s : nestedSelected.items())
        if (!s.empty()) chosen.add(s);
    leftSel_.clear();
    // Every left row whose item was picked is marked, and then the ordinary Add runs, but without
    // a Find rule.
    for (const std::string& d : left_)
        if (chosen.contains(itemOf(d))) leftSel_.add(d);
    add(false);
}

// Removed items go back among the candidates in the left list's order.
void Selector::remove() {
    const std::vector<std::string> taken = takeSelectedRight();
    PIS_Scope progress("Removing items.", "item", static_cast<int64_t>(taken.size()), 1.0);
    std::vector<Candidate> candidates;
    for (const std::string& d : left_)
        if (!isBlank(d)) candidates.push_back(candidateOf(itemOf(d)));
    for (const std::string& item : taken) {
        candidates.push_back(candidateOf(item));
        // The removed items become the left selection, so an Add right after restores them.
        leftSel_.add(displayOf(item));
        progress.step();
    }
    left_ = orderedDisplays(std::move(candidates), p_.hideNumbers, p_.separator, p_.sortByText);
    progress.end();
}

// Selected items step once towards the end; those already packed against it stay.
void Selector::move(bool up) {
    // Example: with rows a, b, c, d and b, d selected, Up gives b, a, d, c; with a, b selected
    // nothing moves.
    const long lo = selected_.lbound(), hi = selected_.ubound();
    long boundary = up ? lo : hi;
    const long step = up ? 1 : -1;
    for (long i = boundary; up ? i <= hi : i >= lo; i += step) {
        // Rows are matched by text, so every row equal to a selected one moves.
        if (!rightSel_.contains(selected_[i])) continue;
        if (i == boundary) {
            boundary += step;
            continue;
        }
        const std::string held = selected_[i - step];
        // After a swap, position i holds an unselected row, so no row moves twice in one pass.
        selected_.set(i - step, selected_[i]);
        selected_.set(i, held);
    }
}

void Selector::find() {
    // Marks on both sides the rows that contain word_ in any case. The left texts searched are
    // display texts, so a word matching only a shown number also marks the row.
    core::StrArray left;
    for (const std::string& s : left_) left.append(s);
    leftSel_.clear();
    for (const std::string& s : MBX_FindByWord(word_, left)) leftSel_.add(s);
    rightSel_.clear();
    for (const std::string& s : MBX_FindByWord(word_, selected_)) rightSel_.add(s);
    // Kept for the next Add or group move, which may save it as a contains filter that ignores
    // case.
    heldRule_ = FltrRule{.Typ = kFltrContains, .Val = word_, .MC = false};
}

// The selected right items leave the right list; returns them in list order.
std::vector<std::string> Selector::takeSelectedRight() {
    std::vector<std::string> taken = takeRight([&](const std::string& s) { return rightSel_.contains(s); });
    rightSel_.clear();
    return taken;
}

// The right items `which` names leave the right list; returns them in list order.
std::vector<std::string> Selector::takeRight(const std::function<bool(const std::string&)>& which) {
    std::vector<std::string> taken;
    core::StrArray kept;
    for (const std::string& s : selected_.items()) {
        if (which(s)) taken.push_back(s);
        else kept.append(s);
    }
    // An emptied list keeps one empty item, at the same lower bound.
    if (kept.count() == 0) kept.append("");
    const long lo = selected_.lbound();
    selected_.redim(lo, lo + kept.count() - 1);
    for (long i = 0; i < kept.count(); ++i) selected_.set(lo + i, kept[i]);
    return taken;
}

void Selector::removeLeftItem(const std::string& item) {
    const std::string key = keyOf(item, p_.matchCase);
    // Every left row whose item matches under the case rule is dropped; with match case off, "Abc"
    // also drops "abc".
    std::erase_if(left_, [&](const std::string& d) { return keyOf(itemOf(d), p_.matchCase) == key; });
}

// An item a group action moved to `target` now has a group, so it is no candidate on
// the left; the right list is the current group, so it joins the item there or lets it
// go. OK then writes back what the groups file already holds, and Cancel, which writes
// nothing, leaves it so too.
void Selector::placeMoved(const std::string& item, const std::string& target) {
    // Matching here is exact, unlike in removeLeftItem.
    std::erase_if(left_, [&](const std::string& d) { return itemOf(d) == item; });
    if (!p_.currentGroup.empty() && target == dlg::groupTarget(p_, p_.currentGroup)) {
        appendRight(item);
        return;
    }
    takeRight([&](const std::string& s) { return s == item; });
}

void Selector::findInGroups() {
    std::vector<MBX_GroupMove> moves;
    MBX_FindInAllGroups(word_, all_, p_, moves);
    // Each item found in any group is placed as though it had been moved into its target.
    for (const MBX_GroupMove& m : moves) placeMoved(m.item, m.target);
}

// Up to ten items joined and cut to 100 characters, for the group chooser's message.
std::string sampleOf(const std::vector<std::string>& items) {
    std::string joined;
    // For example, three items give "a // b // c"; past ten items the rest are left out before the
    // cut to 100 characters.
    for (std::size_t i = 0; i < items.size() && i < 10; ++i) joined += (i ? " // " : "") + items[i];
    return TXT_FitLen(joined, 100, "...");
}

void Selector::chosenItems(std::vector<std::string>& leftItems, std::vector<std::string>& rightItems) const {
    for (const std::string& d : left_)
        if (leftSel_.contains(d)) leftItems.push_back(itemOf(d));
    for (const std::string& s : selected_.items())
        if (rightSel_.contains(s)) rightItems.push_back(s);
}

void Selector::moveToGroup() {
    std::vector<std::string> leftItems, rightItems;
    chosenItems(leftItems, rightItems);
    // Only the first line of the caller's message is kept, followed by the counts and samples from
    // each side.
    const std::string message = p_.message.substr(0, p_.message.find(gCR)) + gCR + "Add from LHS [" +
                                std::to_string(leftItems.size()) + "]: " + sampleOf(leftItems) + gCR +
                                "Add from RHS [" + std::to_string(rightItems.size()) + "]: " + sampleOf(rightItems);
    const std::string group =
        MBX_ChooseGroup(p_.groupListSection, p_.groupListEntry, p_.groupListFile, "Group", message);
    // An empty group name ends the action with nothing moved.
    if (group.empty()) return;
    PIS_Scope progress("Adding items.", "step", 2 * static_cast<int64_t>(leftItems.size()), 1.0);
    // The left items leave the left list here. The right items stay in selected_ until placeMoved
    // decides where they go.
    std::vector<std::string> moved = takeSelectedLeft();
    moved.insert(moved.end(), rightItems.begin(), rightItems.end());
    const std::string target = dlg::groupTarget(p_, group);
    // Filters are saved before anything moves, and they use the Find rule only when the action
    // just before was Find.
    MBX_SaveWordFilters(previous_ == Action::Find, p_, heldRule_, moved, target);
    rightSel_.clear();
    for (const std::string& item : moved) {
        // The groups file is updated first, then both lists are updated to match it.
        dlg::groupMoveItem(p_, item, target);
        placeMoved(item, target);
        progress.step();
    }
    progress.end();
}

void Selector::applyFilters() {
    std::vector<std::string> leftItems, rightItems;
    chosenItems(leftItems, rightItems);
    std::vector<std::string> hits, targets;
    std::vector<long> sources;
    // The selections are dropped and the hits moved only when MBX_ApplySavedFilters returns true;
    // targets[i] goes with hits[i].
    if (!MBX_ApplySavedFilters(leftItems, rightItems, hits, targets, sources, p_)) return;
    leftSel_.clear();
    rightSel_.clear();
    for (std::size_t i = 0; i < hits.size(); ++i) {
        dlg::groupMoveItem(p_, hits[i], targets[i]);
        placeMoved(hits[i], targets[i]);
    }
}

void Selector::findListName() {
    const std::string typed = MB_Input("Enter " + p_.itemWord + " to find", "", lastFound_);
    // An empty entry, or Cancel, which also gives "", ends the action.
    if (typed.empty()) return;
    lastFound_ = typed;
    // Items are looked up as typed first: site-area paths keep their case.
    std::string text = typed, group;
    // MBX_FindItemGroup may change text. The lowered text is tried only when the typed one is not
    // found.
    if (!MBX_FindItemGroup(text, group, p_)) {
        text = core::lowerCase(typed);
        if (!MBX_FindItemGroup(text, group, p_)) {
            MB_Info("Not Found");
            return;
        }
    }
    // Only answer 1 goes on to choosing a group.
    if (MB_MsgBox(p_.itemWord + " >>" + text + "<< currently in group:" + gCR + group + gCR + gCR +
                      "Do you want to move it?",
                  "4", "", "") != 1)
        return;
    const std::string chosen = MBX_ChooseGroup(p_.groupListSection, p_.groupListEntry, p_.groupListFile, "Group",
                                               p_.message.substr(0, p_.message.find(gCR)));
    if (chosen.empty()) return;
    const std::string target = dlg::groupTarget(p_, chosen);
    dlg::groupMoveItem(p_, text, target);
    placeMoved(text, target);
}

void Selector::enterItem() {
    long button = 0;
    const std::string value = MB_InputEx(kEnterPrompt, "", lastEntered_,
                                         {.extraCaptions = "&More|Cop&y Selected",
                                          .firstCaption = kOkCaption,
                                          .cancelCaption = kCancelCaption},
                                         button);
    // With both OK and Cancel given, OK gives -1, Cancel 0, More 1 and Copy Selected 2. More and
    // Copy Selected open the paged list, and Copy Selected fills it first with the items chosen on
    // both sides.
    if (button == 1 || button == 2) {
        addEntered(enterSeveral(button == 2));
        return;
    }
    // Cancel hands back "" like an empty entry: neither adds anything.
    if (button != -1 || value.empty()) return;
    lastEntered_ = value;
    addEntered({value});
}

// Several values, one text box a line, "&Add Line" making room for one more.
std::vector<std::string> Selector::enterSeveral(bool withSelected) {
    core::StrArray items;
    // Index 0 holds an empty item, so the values start at 1 and the reading loop skips 0.
    items.redim(0, 0);
    if (withSelected) {
        for (const std::string& d : left_)
            if (leftSel_.contains(d)) items.append(itemOf(d));
        for (const std::string& s : selected_.items())
            if (rightSel_.contains(s)) items.append(s);
    }
    MB_PagedListArgs args;
    args.message = kEnterPrompt;
    args.typeWords = "TextBox";
    args.pageSize = 30;
    args.focusOnEmpty = true;
    args.secondCaption = kCancelCaption;
    args.lastPageCaption = "&Add Line";
    args.endOnSecond = true;
    std::string states;
    MB_CtlEntry none;
    long result = 0;
    std::vector<std::string> values;
    // Nothing is added unless the paged list succeeds with result 1, and empty lines are skipped.
    if (!MB_CheckListPaged(args, items, states, none, result) || result != 1) return values;
    for (long i = 1; i <= items.ubound(); ++i)
        if (!items[i].empty()) values.push_back(items[i]);
    return values;
}

// Entered values leave the left list when they are there and join the right one.
void Selector::addEntered(const std::vector<std::string>& values) {
    PIS_Scope progress("Adding items.", "item", static_cast<int64_t>(values.size()), 1.0);
    for (const std::string& value : values) {
        removeLeftItem(value);
        appendRight(value);
        progress.step();
    }
    progress.end();
}

void Selector::copyToSkip() {
    // A skip list without bounds gets bounds 0..0 first. The chosen left items then leave the left
    // list for skip_ under the same duplicate rule as the right list, and stay out until the skip
    // list is edited.
    if (!skip_.hasBounds()) skip_.redim(0, 0);
    for (const std::string& item : takeSelectedLeft()) {
        long index = 0;
        bool noSpace = false, appended = false;
        LLIST_StrArrAdd(skip_, -1, item, dupMode(), index, noSpace, appended, true);
    }
}

// Returns true when the edited skip list leaves nothing to show under stopWhenEmpty.
bool Selector::editSkip() {
    MB_ListDlgArgs args{.itemWord = p_.itemWord, .ok = true, .del = "R&emove "};
    // The skip list is handed to the editor as a "|" list.
    args.memList = skip_.hasBounds() ? CHUNKS_Join(skip_, skip_.lbound()) : std::string();
    long r = 0;
    // The editor is reopened until it ends with kListFurther or kListOK.
    do {
        r = MB_EditList("", "", "", args);
    } while (r != dlg::kListFurther && r != dlg::kListOK);
    // The edited "|" list replaces skip_, and left_ is then rebuilt from all_, selected_ and the
    // new skip list.
    CHUNKS_Split(args.memList, skip_, 0);
    return buildLeft();
}

}  // namespace

void MBX_SelectDefaults(MBX_SelectParams& p) {
    // A separator of " - " is used when none is given, and a minWidth of 0 becomes 10000.
    if (p.separator.empty()) p.separator = " - ";
    if (p.minWidth == 0) p.minWidth = 10000;
    if (p.bottomText.empty()) p.bottomText = "Press OK to save changes.";
    if (p.bottomText2.empty()) p.bottomText2 = " Press Cancel to ignore changes and keep original selection.";
    // A caption of "&" asks for the default caption. An empty caption leaves that button out.
    if (p.selectThenAddCaption == "&") p.selectThenAddCaption = "Selec&t then Add -->";
    if (p.enterItemCaption == "&") p.enterItemCaption = "Enter Ite&m To Add";
    if (p.copyToSkipCaption == "&") p.copyToSkipCaption = "Cop&y selected to Skip List";
    if (p.skipEditCaption == "&") p.skipEditCaption = "Edit S&kip List";
}

void MBX_BuildLeftList(const core::StrArray& all, const core::LngArray& numbers, const core::StrArray& skip,
                       const core::StrArray& selected, core::StrArray& left, bool hideNumbers,
                       const std::string& separator, bool sortByText, bool matchCase) {
    std::unordered_set<std::string> excluded;
    // Items already selected or in the skip list are excluded under the case rule.
    for (const std::string& s : selected.items()) excluded.insert(keyOf(s, matchCase));
    for (const std::string& s : skip.items()) excluded.insert(keyOf(s, matchCase));
    std::vector<Candidate> kept;
    // A blank item is nothing anyone could choose.
    for (long i = all.lbound(); i <= all.ubound(); ++i)
        if (!isBlank(all[i]) && !excluded.count(keyOf(all[i], matchCase)))
            kept.push_back({all[i], LLIST_LngArrItem(numbers, i, 0)});
    const std::vector<std::string> ordered = orderedDisplays(std::move(kept), hideNumbers, separator, sortByText);
    // An empty result is given as one empty item at 0, which buildLeft drops.
    left.erase();
    if (ordered.empty()) {
        left.redim(0, 0);
        return;
    }
    left.redim(0, static_cast<long>(ordered.size()) - 1);
    for (std::size_t k = 0; k < ordered.size(); ++k) left.set(static_cast<long>(k), ordered[k]);
}

std::vector<std::string> MBX_FindByWord(const std::string& word, const core::StrArray& list) {
    std::vector<std::string> looked;
    // Without "[]", the word is looked for as given. With it, the parts before the first "[]" and
    // after the last are joined both ways with "", "-", "_", " " and " ## "; for example
    // "red[]car" looks for redcar, red-car and so on, up to car ## red.
    const std::size_t open = word.find("[]");
    if (open == std::string::npos) {
        looked.push_back(word);
    } else {
        const std::string a = word.substr(0, open);
        const std::string b = word.substr(word.rfind("[]") + 2);
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}})
            for (const char* joint : {"", "-", "_", " ", " ## "}) looked.push_back(x + joint + y);
    }
    std::vector<std::string> matches;
    for (const std::string& text : looked) {
        // An empty text finds nothing, so an empty word_ marks no rows.
        if (text.empty()) continue;
        // Matches run from the last item to the first for each form, so an item matching several
        // forms appears more than once.
        for (long i = list.ubound(); i >= list.lbound(); --i)
            if (core::findIgnoringCase(list[i], text).found()) matches.push_back(list[i]);
    }
    return matches;
}

int MBX_TwoListSelect(core::StrArray& selected, const core::StrArray& all, const core::LngArray& numbers,
                      core::StrArray& skip, MBX_SelectParams& params) {
    // Defaults are written into params, so the caller sees them afterwards.
    MBX_SelectDefaults(params);
    return Selector(selected, all, numbers, skip, params).run();
}

int OLDMBX_TwoListSelect(core::StrArray& selected, const core::StrArray& all, const core::LngArray& numbers,
                         core::StrArray& skip, const std::string& itemWord, const core::StrArray& ctlEntries,
                         core::StrArray& ctlValues, core::Table2D& ctlRows, const std::string& message,
                         bool showNumbers, const std::string& separator, bool orderByNumbers, bool matchCase,
                         bool findByWord, bool sequencing, const std::string& sequenceHint, long minWidth,
                         bool clickMoves, bool wordBoxFlag, const std::string& bottomText,
                         const std::string& bottomText2, const std::string& extraButtons,
                         long& pressedExtraButton, bool selectThenAdd) {
    MBX_SelectParams p;
    p.itemWord = itemWord;
    p.ctlEntries = ctlEntries;
    p.ctlValues = ctlValues;
    p.ctlRows = ctlRows;
    p.message = message;
    p.hideNumbers = !showNumbers;
    p.separator = separator;
    p.sortByText = !orderByNumbers;
    p.matchCase = matchCase;
    p.noFindByWord = !findByWord;
    p.sequencing = sequencing;
    p.sequenceHint = sequenceHint;
    p.minWidth = minWidth;
    p.clickMoves = clickMoves;
    p.wordBoxFlag = wordBoxFlag;
    p.bottomText = bottomText;
    // An empty second bottom text becomes " ", which leaves the second line out instead of using
    // the default.
    p.bottomText2 = bottomText2.empty() ? " " : bottomText2;
    p.extraButtons = extraButtons;
    p.pressedExtraButton = pressedExtraButton;
    // true asks for the default Select-then-Add caption.
    if (selectThenAdd) p.selectThenAddCaption = "&";
    const int result = MBX_TwoListSelect(selected, all, numbers, skip, p);
    // Only the control values, rows and extra button number are handed back; ctlEntries is read
    // and not written.
    ctlValues = p.ctlValues;
    ctlRows = p.ctlRows;
    pressedExtraButton = p.pressedExtraButton;
    return result;
}
