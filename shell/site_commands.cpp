/*
 * Runs the File menu's site list as a loop. Each pass shows the listed sites with the current one
 * chosen, then acts on the button pressed and either shows the list again or leaves. The list is
 * kept in the DBNameLst entry of the site-databases INI file, as a delimited list; the helpers
 * read it, test a name against it, find a free name, and take a name off it. A selection that
 * succeeds also offers to finish an addition whose visits were not built.
 */
#include "shell/site_commands.h"

#include <algorithm>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "shell/hooks.h"
#include "shell/log_import_hooks.h"
#include "shell/sites.h"

namespace shell {

void siteListCommand() {
    // The values follow the button order in kSiteListButtons. Any other result, Cancel included,
    // ends the loop.
    enum { kOk = 1, kRemove = 2, kShowOptions = 3 };
    std::string current = STTA_SiteParmGet();
    for (;;) {
        // Each pass starts with the current site chosen, and listPick writes the user's choice
        // back into `chosen`.
        std::string chosen = current;
        int pressed = core::ui().listPick(
            listedSiteNames(), "Site DB", "|||||||||1||{7800}|{1}", kSiteListButtons,
            "Current Site DB is: " + current + gCRCR + "Select a new one and press OK to confirm change.",
            "Select site database", chosen);
        // Every button but Cancel acts on the site chosen: with none, the list comes back.
        if (chosen.empty() && (pressed == kOk || pressed == kRemove || pressed == kShowOptions)) {
            core::ui().info("No site is chosen in the list. Choose a site first, then press the button again.", "");
            continue;
        }
        if (pressed == kOk) {
            if (STTA_SiteSelect(chosen, true)) {
                // Reached only when the selection succeeded. Until the log import registers its
                // hook, this does nothing.
                shell::incompleteAddFinish();
                break;
            }
        } else if (pressed == kRemove) {
            if (TXT_IsEqual(chosen, current, true)) {
                // Its database is open and its reports may be showing: it is never removed.
                core::ui().info("Site DB " + current + " is the current site and cannot be removed." + gCRCR +
                                    "To remove it, select another site, press OK to make that one current, then "
                                    "open this list again (File > Select site database), select " + current +
                                    " and press Remove.",
                                "");
                continue;
            }
            STTA_SiteRemove(chosen);
            // Read again after the removal, so the next pass names the current site as stored.
            current = STTA_SiteParmGet();
        } else if (pressed == kShowOptions) {
            // After the options are shown, the loop shows the list again.
            STTA_SiteDBOptionsShow(chosen);
        } else {
            break;
        }
    }
    // Runs on every way out of the loop.
    core::ui().unloadStrayBoxes();
}

std::vector<std::string> listedSiteNames() {
    std::vector<std::string> out;
    // A missing entry reads as "", which gives an empty vector.
    std::string list = INI_Get("Main", "DBNameLst", gIniSiteDbs, kIniMissingEmpty);
    if (list.empty()) return out;
    core::StrArray names;
    CHUNKS_Split(list, names, 1);
    // The split array is 1-based, so the loop runs from 1 to ubound inclusive.
    for (long i = 1; i <= names.ubound(); ++i) out.push_back(names[i]);
    return out;
}

bool isListedSite(const std::string& name) {
    const std::vector<std::string> listed = listedSiteNames();
    return std::any_of(listed.begin(), listed.end(), [&](const std::string& n) { return TXT_IsEqual(n, name, true); });
}

std::string freeSiteName(const std::string& name) {
    std::string candidate = name;
    // Tries the name, then "name 2", "name 3", and so on, always adding the suffix to the original
    // name. If "Shop" and "Shop 2" are taken, the result is "Shop 3".
    for (int n = 2; !INI_UniqueNameProblem("Main", "DBNameLst", gIniSiteDbs, candidate).empty(); ++n)
        candidate = name + " " + std::to_string(n);
    return candidate;
}

std::string addUniqueSiteName(const std::string& name) {
    std::string message;
    std::string candidate = name;
    // The same sequence as freeSiteName. This function writes nothing itself; adding the accepted
    // name is left to INI_CheckUniqueName.
    for (int n = 2; !INI_CheckUniqueName("Main", "DBNameLst", gIniSiteDbs, candidate, false, message, false); ++n)
        candidate = name + " " + std::to_string(n);
    return candidate;
}

void takeSiteOffList(const std::string& name) {
    bool found = false;
    std::string positions;
    std::string list = CHUNKS_RemoveItem(INI_Get("Main", "DBNameLst", gIniSiteDbs, kIniMissingEmpty), name, "|",
                                         kChunksNoExclusion, true, found, positions);
    // Written back only when the name was found, so a name not on the list leaves the INI file
    // untouched.
    if (found) INI_Put("Main", "DBNameLst", list, gIniSiteDbs);
}

}  // namespace shell
