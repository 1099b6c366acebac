/*
 * Shows the read-only result lists of a test read and moves between them: the definitions whose
 * referrers gave no search term, the referrer hosts no definition knows, and a viewer of one row's
 * lines. Each list is a ResultList handed to showResultList, which runs the list dialog, writes
 * the user's row, scroll and resizing back into it, and turns the button pressed into the caller's
 * number. The two host lists switch by calling each other and open the viewer on the chosen row,
 * turning the dialog's row from 1 into the rows' index from 0. The viewer splits a row with
 * testLinesSplit and steps through the rows itself.
 */
#include "logimport/forms/test_read_lists.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/delimited_lists.h"
#include "core/numbers.h"
#include "core/text.h"
#include "dialogs/control_spec.h"
#include "dialogs/list_dialog.h"
#include "dialogs/msgbox.h"
#include "dialogs/ready_dialogs.h"

namespace logimport {

int showResultList(core::StrArray& rows, ResultList& list, long& chosen) {
    MB_ListDlgArgs args{.itemWord = list.hint,
                        .title = list.title,
                        .message = list.message,
                        .state = list.state,
                        .pickOnly = true,
                        .further = true,
                        .furtherCaption = list.back,
                        .furtherCaptions = list.buttons,
                        .furtherDefault = list.firstActsOnRow ? 1 : 0,
                        .gridSpec = list.layout,
                        .grownWidth = list.grownWidth,
                        .grownHeight = list.grownHeight,
                        .header = list.header,
                        .separator = "tab"};
    // The back button is button 1, so the caller's first is button 2.
    if (list.firstActsOnRow) args.needChoice = "|1";
    const long result = MB_ListDlg(rows, args);
    // Written back so that a caller showing the same ResultList again, as STTA_UndefinedSTList
    // does in its loop, reopens it on the user's row, scroll position and size.
    list.state = args.state;
    list.grownWidth = args.grownWidth;
    list.grownHeight = args.grownHeight;
    std::array<long, 8> nums{};
    // Only the first number of the state, the chosen row counted from 1, is used here; rest and
    // next are not read.
    std::string state = args.state, rest;
    long next = 0;
    MB_ParseNums8(state, nums, rest, next, false);
    // A row number outside 1 to the row count gives 0: with 5 rows, a state of "7|1" chooses
    // nothing.
    chosen = nums[0] >= 1 && nums[0] <= rows.count() ? nums[0] : 0;
    // The back button is the dialog's first; the caller's follow it.
    return result == dlg::kListOther ? static_cast<int>(args.pressed - 1) : 0;
}

core::StrArray unknownSERows(const core::StrArray& unknownHosts, const core::StrArray& referrersPerHost,
                             long threshold) {
    std::vector<std::string> rows;
    // referrersPerHost runs parallel to unknownHosts, index for index.
    for (long i = 0; i <= unknownHosts.ubound(); ++i) {
        const std::string list = LLIST_StrArrItem(referrersPerHost, i, "");
        // Items are counted, not "|" characters, so that a list that had to escape a
        // "|" inside a referrer is not miscounted.
        if (list.empty() || CHUNKS_Count(list) <= threshold) continue;
        // With threshold 3, a host with 4 referrers gets a row and one with 3 does not.
        rows.push_back(unknownHosts[i] + "\t" + list);
    }
    // The rows are sorted while still a vector, so the dialog lists the hosts alphabetically
    // whatever their case.
    core::sortIgnoringCase(rows);
    core::StrArray out;
    for (auto& r : rows) out.append(std::move(r));
    return out;
}

std::string testLinesSplit(const core::StrArray& rows, long row, core::StrArray& lines) {
    // An out-of-range row, such as row -1, reads as empty, so its group is empty.
    const std::string text = rows.inBounds(row) ? rows[row] : std::string();
    const size_t tab = text.find('\t');
    // With no tab, substr up to npos takes the whole text as the group.
    const std::string group = text.substr(0, tab);
    // Tabs after the first become "|", so "se\ta|b\tc" gives group "se" and the lines a, b and c.
    const std::string rest = tab == std::string::npos ? std::string() : TXT_Replace(text.substr(tab + 1), "\t", "|", true);
    // The lines are split from index 1, so the chosen row that showResultList reports, counted
    // from 1, indexes lines directly.
    CHUNKS_SplitEx(rest, "|", kChunksNoExclusion, lines, 1);
    return group;
}

std::string testLineText(const std::string& line) {
    const size_t tab = line.rfind('\t');
    // With no tab the whole line is returned; "x\ty\tz" gives "z".
    return tab == std::string::npos ? line : line.substr(tab + 1);
}

}  // namespace logimport

namespace {

const std::string kListSEReferrers = "Lis&t Referrers [selected SE]";
const std::string kBackToDefinitions = "&Back to definitions";

}  // namespace

void STTA_UndefinedSTList(core::StrArray& undefinedRows, core::StrArray& referrersPerHost,
                          core::StrArray& unknownHosts) {
    // With no rows there is no list to show; the box's second button switches to the
    // unknown-engine list instead.
    if (undefinedRows.count() == 0) {
        if (MB_MsgBox("No lines found for which could not determine search term.", "&OK|" + kUnknownSECaption, "",
                      "") == 2)
            STTA_UnknownSEList(undefinedRows, referrersPerHost, unknownHosts);
        return;
    }
    // firstActsOnRow stays false here, so the dialog neither makes the first button its default
    // nor asks for a row before it.
    logimport::ResultList list{
        .header = "SE selected using\tReferrers for which  could not find search term",
        .layout = "12000||||||||3|1|1|{2000|12000}",
        .buttons = kListSEReferrers + "|" + kUnknownSECaption,
        .back = kBackToDefinitions,
        .message = "Raw log data found for which could not identify a search term." + gCRCR +
                   "Select a search engine line and press Edit to see referrer strings for that search engine.",
        .hint = "search engine line"};
    // The same list object is shown again after each view, so list.state keeps the user's row and
    // scroll.
    for (;;) {
        long chosen = 0;
        const int pressed = logimport::showResultList(undefinedRows, list, chosen);
        if (pressed == 1) {
            // chosen counts from 1 and the rows from 0.
            STTA_TestLinesView(chosen - 1, undefinedRows, "site", "referrer");
        } else {
            // Switching calls the other list and returns when that returns, so each switch back
            // and forth nests one call deeper.
            if (pressed == 2) STTA_UnknownSEList(undefinedRows, referrersPerHost, unknownHosts);
            return;
        }
    }
}

namespace {

// The box asks for the count the list shows ("at least n"), which is one more than the
// threshold; Cancel, an empty answer or one that is no whole number leaves it as it was.
long askThreshold(long threshold) {
    const std::string answer = TXT_Normalize(
        MB_Input("Count of unique referrers required to Appear on this list", "", std::to_string(threshold + 1)), "",
        true, false, false, "", "");
    if (answer.empty()) return threshold;
    // More than 9 digits is refused so that stol cannot overflow, and all zeros is refused as the
    // count 0.
    if (answer.find_first_not_of("0123456789") != std::string::npos || answer.size() > 9 ||
        answer.find_first_not_of('0') == std::string::npos) {
        MB_Info("Enter the count as a whole number from 1 to 999,999,999, such as 4.");
        return threshold;
    }
    // An answer of "4" gives threshold 3, listing hosts with 4 or more referrers; leading zeros
    // pass, so "007" gives 6.
    return std::max(0L, std::stol(answer) - 1);
}

}  // namespace

void STTA_UnknownSEList(core::StrArray& undefinedRows, core::StrArray& referrersPerHost,
                        core::StrArray& unknownHosts) {
    // Threshold 3 starts the list at hosts with at least 4 referrers; selected is the row, from 1,
    // put back in the state each time the list is rebuilt.
    long threshold = 3;
    long selected = 1;
    for (;;) {
        // The rows are rebuilt on every pass because the threshold may have changed since the
        // last.
        core::StrArray rows = logimport::unknownSERows(unknownHosts, referrersPerHost, threshold);
        logimport::ResultList list{
            .header = "Site\treferrer string",
            .layout = "14000||||||||3|1|1|{3000|11000}|{1|1}",
            .buttons = kListSEReferrers + "|Chan&ge # referrers reqd to list|" + kUndefinedSTCaption,
            .back = kBackToDefinitions,
            .message = "Showing Only Items with at least " + std::to_string(threshold + 1) + " unique referrers",
            .hint = "site to see list of referrers for that site",
            .state = std::to_string(selected) + "|1"};
        long chosen = selected;
        const int pressed = logimport::showResultList(rows, list, chosen);
        if (pressed == 1) {
            selected = chosen;
            // The viewer gets the rows as filtered by the current threshold, indexed from 0.
            STTA_TestLinesView(selected - 1, rows, "site", "referrer");
        } else if (pressed == 2) {
            threshold = askThreshold(threshold);
        } else {
            if (pressed == 3) STTA_UndefinedSTList(undefinedRows, referrersPerHost, unknownHosts);
            return;
        }
    }
}

void STTA_TestLinesView(long startRow, const core::StrArray& rows, const std::string& groupWord,
                        const std::string& itemWord) {
    long row = startRow;
    for (;;) {
        core::StrArray lines;
        // Each pass splits the current row again, so Next and Prev only change row and the list is
        // rebuilt for it.
        const std::string group = logimport::testLinesSplit(rows, row, lines);
        logimport::ResultList list{.layout = "14000|||||||||1||{13750}|{1}",
                                   .buttons = "Sho&w Line in full|&Copy Line to Clipboard|&Next|&Prev",
                                   .back = "&Back to List",
                                   .hint = itemWord + " to display/copy",
                                   .title = "List of " + itemWord + "s for " + groupWord + ": " + group};
        long chosen = 0;
        const int pressed = logimport::showResultList(lines, list, chosen);
        // The lines count from 1 as chosen does, and only the text after a line's last tab is
        // shown or copied.
        const std::string text = logimport::testLineText(LLIST_StrArrItem(lines, chosen, ""));
        // Show and Copy need a line; Next and Prev work without one.
        if ((pressed == 1 || pressed == 2) && chosen == 0) {
            MB_Info("Select a " + itemWord + " in the list first.");
        } else if (pressed == 1) {
            // The note goes in the caption, so that Ctrl+C copies the line alone.
            MB_Info(text, nullptr, false, "", "Press Ctrl+C to copy " + itemWord + ".");
        } else if (pressed == 2) {
            TXT_ClipboardSet(text);
        } else if (pressed == 3) {
            // Past the last row the user may wrap to the first; any answer but the first button
            // closes the viewer.
            if (++row > rows.ubound()) {
                if (MB_MsgBox("No More. Restart at top?", "4", "", "") != 1) return;
                row = 0;
            }
        } else if (pressed == 4) {
            // Before the first row the user may wrap to the last, on the same terms.
            if (--row < 0) {
                if (MB_MsgBox("No More. Restart at end?", "4", "", "") != 1) return;
                row = rows.ubound();
            }
        } else {
            // 0, the back button or closing, returns to the list that opened the viewer.
            return;
        }
    }
}
