/*
 * Lets the user pick the pages that make up a site area and stores the choice in the settings,
 * which limits the analysis to visitors of that area. Page names come from the database's page
 * list, each with its visit count. The dialog opens again until an area is chosen, or the limit is
 * off, or the user's answer switches the limit off.
 */
#include "analysis/forms/site_area_dialog.h"

#include <unordered_map>

#include "analysis/visit_values.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "dialogs/edit_list_dialog.h"
#include "dialogs/item_groups.h"
#include "dialogs/msgbox.h"
#include "logimport/page_table.h"

namespace {

// The same routing text goes with each setting read and written here, so reads find what the
// writes stored.
const std::string kRouted = "::*";
const std::string kKindWord = "Area of Site";

// The site's page names, to be chosen from, with the visits that saw each; the stand-in
// for requests of no page is none.
void pagesWithVisits(dao::Database& db, core::StrArray& names, core::LngArray& visits) {
    const logimport::PageNames& pages = STTA_PageListOf(db);
    const std::unordered_map<long, long> counts = STTA_PageVisitCounts(db);
    // Page ids run from 1 to the list's upper bound. Names and visits are appended together, so
    // both arrays stay aligned.
    for (long id = 1; id <= pages.ubound(); ++id) {
        if (pages.at(id).empty() || pages.at(id) == kMissingPageName) continue;
        names.append(pages.at(id));
        const auto found = counts.find(id);
        // A page that no visit saw still shows, with a count of 0.
        visits.append(found == counts.end() ? 0 : found->second);
    }
}

bool analysisLimited() { return INI_GetFlag("Main", "ShowOnlySelSiteArea", kRouted, kIniMissingEmpty); }

}  // namespace

long STTA_SiteAreaSelect(dao::Database& db) {
    core::StrArray all;
    core::LngArray visits;
    pagesWithVisits(db, all, visits);
    std::string area = INI_Get("Main", "ShowOnlySelSiteAreaParm", kRouted, kIniMissingEmpty);
    for (;;) {
        MBX_SelectParams params;
        params.itemWord = "Page name";
        params.message = "Choose the pages of the site area to be analysed separately.";
        MB_ListDlgArgs list{.itemWord = kKindWord, .ok = true, .further = true, .furtherCaption = "&Cancel"};
        dlg::useStandardListButtons(list);
        const int r = MBX_SelectGroup("SiteAreas", "Siteareas", all, visits, params, kKindWord, list, area);
        // An OK with only blanks in the area counts as no choice, so it is neither saved nor
        // returned as OK.
        if (r == dlg::kListOK && !core::trimBlanks(area).empty()) {
            INI_Put("Main", "ShowOnlySelSiteAreaParm", area, kRouted);
            // Choosing an area is what limits the analysis to it.
            INI_Put("Main", "ShowOnlySelSiteArea", true, kRouted);
            return dlg::kListOK;
        }
        // With the analysis not limited, leaving without an area needs no question.
        if (!analysisLimited()) return r;
        const std::string question = "You must select a site area to analyse only visitors to that site area." +
                                     gCRCR + "Do you want to select a site area to analyse?" + gCRCR +
                                     "Press No to analyse all site areas.";
        // On this answer the limit is cleared and the dialog's code returned. Any other answer
        // opens the dialog again with the area as it stands.
        if (MB_MsgBox(question, "4", "", "") == 2) {
            INI_Put("Main", "ShowOnlySelSiteArea", false, kRouted);
            return r;
        }
    }
}
