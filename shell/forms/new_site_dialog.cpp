/*
 * Asks for a new site's name in a loop until a name passes the checks and a site is created, or
 * the user leaves. The box takes its controls from the NewDB section of the screens INI file, so
 * the typed name and the option flags come back through INI entries, not through the box's result.
 * After a rejected name, the next showing puts the problem above the prompt.
 */
#include "shell/forms/new_site_dialog.h"

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "dialogs/msgbox.h"
#include "dialogs/option_strings.h"
#include "dialogs/ready_dialogs.h"
#include "shell/sites.h"

namespace shell {

void newSiteCommand() {
    // The code is stored first so that F1 in the box, which has no help code of its own, opens
    // this command's help page.
    gCurrMnu = "FD";
    const MB_ShowExArgs args{.controls = {.section = "NewDB", .entry = "NewDBDef", .iniFile = gIniScreens}};
    std::string problem;
    for (;;) {
        INI_Put("NewDB", "CurrDB", STTA_SiteParmGet(), gIniScreens);
        const std::string message = "Enter a name for the new site database.";
        // Any result other than 1 (OK) ends the command with nothing created.
        if (MB_ShowEx(problem.empty() ? message : problem + gCRCR + message, "&OK|&Cancel",
                      MB_OptMinWidth(9000) + MB_OptEsc(2), "- Enter Database Name.", args) != 1)
            return;
        // The name is trimmed, so a name of only blanks counts as empty.
        std::string name(core::trimBlanks(INI_Get("NewDB", "LastName", gIniScreens, kIniMissingEmpty)));
        if (name.empty()) {
            problem = "Name is required.";
            continue;
        }
        // An empty problem means the name is accepted; otherwise the loop shows the box again with
        // the problem.
        problem = siteNameProblem(name);
        if (!problem.empty()) continue;
        // Each option is a flag of the same NewDB section, and a missing entry is read as empty.
        auto flag = [](const char* key) { return INI_GetFlag("NewDB", key, gIniScreens, kIniMissingEmpty); };
        // A creation that fails says why and is undone: the dialog shows again.
        if (STTA_SiteCreate(name, flag("LastKeepVal"), flag("Last404"), flag("Lastquery"), flag("LastFrag"),
                            flag("EraseNonSE"), false))
            return;
    }
}

}  // namespace shell
