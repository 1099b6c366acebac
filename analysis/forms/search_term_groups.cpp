/*
 * Opens the group dialog on every value of an analysis but the empty one at index 0, each beside
 * its count, so the user can group terms for reports and plots. Only the dialog's return code
 * comes back to the caller.
 */
#include "analysis/forms/search_term_groups.h"

#include "analysis/report_names.h"
#include "core/typed_array.h"
#include "dialogs/item_groups.h"
#include "dialogs/list_dialog.h"
#include "dialogs/two_list_selector.h"

namespace {

// The dialog builder's group dialog, called from this one place.
int groupDialog(const std::string& listName, const std::string& listKey, const core::StrArray& all,
                const core::LngArray& counts, MBX_SelectParams& params, MB_ListDlgArgs& listArgs) {
    std::string group;
    // The group text starts empty and is a local, so the dialog opens with no group chosen and
    // only its return code leaves this function.
    return MBX_SelectGroup(listName, listKey, all, counts, params, "Group", listArgs, group);
}

}  // namespace

int STTA_STGroupsEdit(const STTA_Results& results, const std::string& listKey, const std::string& listName) {
    std::string col2, col1;
    const std::string title = STTA_ReportTypeName(results.Analyzed_Field, col2, col1);
    core::StrArray all;
    core::LngArray counts;
    // Index 0 is the empty value, no term to group.
    for (std::size_t i = 1; i < results.Vals->Items.size(); ++i) {
        all.append(results.Vals->Items[i]);
        // Each count is read at the same index as its term, so the two arrays stay side by side.
        counts.append(static_cast<long>(STTA_ValueList::at(results.Vals->Cnt, static_cast<long>(i))));
    }
    MBX_SelectParams params;
    params.itemWord = title;
    params.message = "to group when create reports and plot:";
    params.copyToSkipCaption = "&";
    MB_ListDlgArgs listArgs;
    listArgs.itemWord = title + " Group";
    dlg::useStandardListButtons(listArgs);
    // The dialog's further button carries the Cancel caption.
    listArgs.further = true;
    listArgs.furtherCaption = "&Cancel";
    listArgs.delimiter = "|";
    listArgs.exclusionSpec = "Do not exclude any part";
    return groupDialog(listName, listKey, all, counts, params, listArgs);
}
