/*
 * Runs the date-range dialog: two date boxes, a line showing the available data, quick-range
 * buttons, and optionally the remembered option controls of an ini section. Quick buttons fill the
 * boxes and reshow the dialog. OK checks the dates and then the options, reshowing the dialog with
 * the problems until both pass. Only then are the options saved and range rewritten as
 * "first|last" short dates. The return value renumbers buttons so that callers never see the quick
 * buttons.
 */
#include "analysis/forms/date_range_dialog.h"

#include <algorithm>
#include <array>
#include <vector>

#include "analysis/date_ranges.h"
#include "core/delimited_lists.h"
#include "core/text.h"
#include "core/vb_format.h"
#include "dialogs/msgbox.h"
#include "dialogs/option_strings.h"
#include "dialogs/ready_dialogs.h"
#include "window/control_values.h"

namespace {

// Quick buttons are small, one row, aligned left.
const std::string kQuickButtonSpec = "90|240|||7|||True";
// This minimum width is applied to the dialog through MB_OptMinWidth.
constexpr double kMinWidth = 11000;

// Boxes the dialog left loaded go on every way out, errors included.
struct StrayBoxes {
    // Running in a destructor means the unload also happens when the dialog loop exits through an
    // exception.
    ~StrayBoxes() { MB_UnloadStray(""); }
};

struct QuickButton {
    long number;
    analysis::QuickRange range;
};

// The dates, the available days and the quick buttons; returns the quick buttons with
// their numbers.
std::vector<QuickButton> addDateControls(const std::string& range, MB_CtlEntry& ctl, const DateRangeEnterArgs& args,
                                         long& firstBox, long& secondBox) {
    // An available last day of 0 means no data; the label and quickRanges both rely on that.
    const long firstDay = static_cast<long>(args.firstAvailable), lastDay = static_cast<long>(args.lastAvailable);
    // The first box takes focus only when asked, and only it passes args.reset.
    firstBox = MB_AddControl("TextBox", MB_SpecToTagForm(std::string("2000||||||") + (args.focusFirst ? "True" : "False")),
                             CHUNKS_Get(1, range), ctl, args.reset);
    secondBox = MB_AddControl("TextBox_", MB_SpecToTagForm("2000"), CHUNKS_Get(2, range), ctl, false);
    MB_AddControl("Label_", "",
                  lastDay == 0 ? "[No data yet. " + std::string(analysis::kDateForm) + "]"
                               : "[Data available: " + analysis::shortDate(firstDay) + " to " +
                                     analysis::shortDate(lastDay) + "]",
                  ctl, false);
    MB_AddControl("JustAddHeight", MB_SpecToTagForm("|200"), "", ctl, false);

    std::vector<QuickButton> buttons;
    // The button count is recorded before the quick buttons are added.
    gMBListCount = static_cast<int>(MB_CountButtons(ctl.entries, ctl.values));
    for (const analysis::QuickRange& quick : analysis::quickRanges(firstDay, lastDay)) {
        std::array<long, 6> numbers{};
        MB_AddButtonCtl(false, MB_SpecToTagForm(kQuickButtonSpec), quick.caption, ctl, false, !buttons.empty(), numbers);
        // numbers[0] is the number of the button just added; presses are later matched against it.
        buttons.push_back({numbers[0], quick});
    }
    return buttons;
}

}  // namespace

int STTA_DateRangeEnter(std::string& range, const std::string& message, MB_CtlEntry& ctl,
                        const DateRangeEnterArgs& args) {
    long firstBox = 0, secondBox = 0;
    const std::vector<QuickButton> quick = addDateControls(range, ctl, args, firstBox, secondBox);
    const long quickCount = static_cast<long>(quick.size());
    // Quick buttons are numbered in one run, so beforeQuick + 1 .. beforeQuick + quickCount
    // identifies them.
    const long beforeQuick = quick.empty() ? 0 : quick.front().number - 1;

    MB_RememberedCtls options = args.options;
    const bool withOptions = !options.section.empty();
    core::IntArray numbers;
    long optionButtons = 0;
    if (withOptions) dlg::loadRemembered(options, ctl, numbers, false, optionButtons);

    // OK and Cancel follow every other button, the option controls' buttons included.
    const long okButton = MB_CountButtons(ctl.entries, ctl.values) + 1;
    const long cancelButton = okButton + 1;
    const std::string fixedOptions =
        MB_OptEsc(cancelButton) + MB_OptMinWidth(kMinWidth) + MB_OptDfltButton(okButton);
    const StrayBoxes unloadOnExit;
    std::string problems;
    int pressed = 0;
    for (;;) {
        std::string state;
        Msgbxform* form = nullptr;
        pressed = MB_Show("Enter date range " + message + gCR, args.okCaption + "|&Cancel",
                          fixedOptions + MB_OptNoHide(problems, -1, -1), "", ctl, state, form);
        const auto hit = std::find_if(quick.begin(), quick.end(),
                                      [&](const QuickButton& b) { return b.number == pressed; });
        // A quick button fills both boxes with its range, clears the messages and reshows; the
        // range is not accepted yet.
        if (hit != quick.end()) {
            ctl.values.set(firstBox, analysis::shortDate(hit->range.first));
            ctl.values.set(secondBox, analysis::shortDate(hit->range.last));
            problems.clear();
            continue;
        }
        // Cancel, a closed box or an unknown number ends the loop without changing range.
        if (pressed == cancelButton || pressed < 1 || pressed > cancelButton) break;
        problems = analysis::dateRangeProblems(ctl.values[firstBox], ctl.values[secondBox]);
        if (!problems.empty()) continue;
        if (withOptions) {
            // The options' own rules, as every option dialog checks them: a slip is
            // named and shown again, and nothing of the box is stored.
            long failing = -1;
            XCTL_ValidateEntry(options.section, options.iniFile, ctl.values, numbers, problems, failing);
            if (!problems.empty()) {
                if (failing > 0) MB_MarkEntry(failing, ctl.entries);
                continue;
            }
            dlg::saveRemembered(options, ctl, numbers);
        }
        // Both texts parse here, because dateRangeProblems came back empty.
        range = analysis::shortDate(*analysis::typedDay(ctl.values[firstBox])) + "|" +
                analysis::shortDate(*analysis::typedDay(ctl.values[secondBox]));
        break;
    }
    // Buttons after the quick ones are shifted down by quickCount. With five quick buttons
    // numbered 1..5 and no option buttons, OK 6 and Cancel 7 are returned as 1 and 2.
    return pressed > beforeQuick + quickCount ? static_cast<int>(pressed - quickCount) : pressed;
}
