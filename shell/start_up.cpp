#include "shell/start_up.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "core/ini_store.h"
#include "core/path_checks.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/dao/errors.h"
#include "platform/profile/profile.h"
#include "platform/profile/shipped_files.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/rt_error.h"
#include "shell/database_utilities.h"
#include "shell/hooks.h"
#include "shell/sites.h"
#include "shell/site_commands.h"
#include "shell/site_identity.h"
#include "shell/store_refusal.h"

namespace shell {
namespace {

// Errors that say a file or folder may not be written: read-only database,
// permission denied, path/file access error.
const std::string kShippedSiteFolder = "FirstSite";

bool cannotWrite(int number) { return number == 3027 || number == 70 || number == 75; }

std::string recoveryMessage(const std::string& writeError, const std::string& settings, const std::string& fault) {
    if (!settings.empty())
        return "Startup/Database error." + gCRCR + settings + gCRCR +
               "Put back a copy of that file from a backup, or select another database.";
    if (!writeError.empty())
        return "Startup/Database error." + gCRCR + "The files of the current site cannot be written." +
               gCRCR + writeError + gCRCR +
               "Give yourself write permission on the site's folder and its files, or select another database.";
    return "Startup/Database error." + gCRCR + "Site database cannot be read." +
           (fault.empty() ? std::string() : gCR + "Fault found: " + fault) + gCRCR + "Possible reasons include:" +
           gCR + "You have deleted site database folders or files" + gCR +
           "You have deleted site parameter folders or files" + gCR + "Corrupt installation." + gCR +
           "Corrupt database." + gCRCR + "To Recover, first try to select a another database." + gCR +
           "If that does not work Exit the program and reinstall.";
}

std::string settingsProblem() { return settingsFileProblem(gIniDbDef, "the current site"); }

OpenFailure openCurrentSite() {
    // Said before anything reads entries from the settings.
    if (std::string problem = settingsProblem(); !problem.empty()) return {0, "", std::move(problem)};
    try {
        STTA_SiteOpen();
    } catch (const sys::RtError& e) {
        return {e.number(), e.description(), "", leftClosedByIdentity(e)};
    }
    return {};
}

std::string inUseMessage() {
    return shell::storeRefusalText(dao::kErrLocked, TBL_DataSetDBPath("Site1", gIniDbDef),
                                   {.stored = "everything as it was: the database is not damaged.",
                                    .notDone = "the site is not opened.",
                                    .then = "press Try Again, or select another site."});
}

// The folders of sites in the program folder (a site database and its dbdef.ini),
// by name. The shipped placeholder has no database and is not one, nor is a folder
// whose making was cut off before its tables.
std::vector<std::string> siteFoldersOnDisk() {
    std::vector<std::string> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(gAppPath, ec)) {
        if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
        const std::filesystem::path folder = entry.path();
        if (holdsMadeSite(folder.string())) folders.push_back(folder.string() + "/");
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

bool isCurrentFolder(const std::string& folder) {
    return std::filesystem::path(folder) == std::filesystem::path(gMainDataDir + "/").lexically_normal();
}

// Of folders holding one site identity, the copies: a folder whose identity the current
// site's folder holds, or a folder before it in name order. Each copy with the folder
// whose identity it holds.
std::map<std::string, std::string> copiedSiteFolders(const std::vector<std::string>& folders) {
    std::vector<std::string> ordered = folders;
    std::stable_partition(ordered.begin(), ordered.end(), isCurrentFolder);
    std::map<std::string, std::string> holder, copies;
    for (const std::string& folder : ordered) {
        const std::string identity = siteIdentityOf(siteDatabaseFile(folder), folder + "param/dbdef.ini");
        if (identity.empty()) continue;
        if (const auto [at, first] = holder.emplace(identity, folder); !first) copies.emplace(folder, at->second);
    }
    return copies;
}

// A copied site folder listed as a site of its own gets an identity of its own, so
// that neither is taken for the other at an opening; what the user is told of it.
std::string ownIdentityGiven(const std::string& folder, const std::string& listed, const std::string& original,
                             const std::string& originalName) {
    const std::string dbdef = folder + "param/dbdef.ini";
    std::string given = "It is listed as site \"" + listed + "\", with a site identity of its own.";
    try {
        dao::Database db(siteDatabaseFile(folder));
        giveSiteIdentity(db, dbdef, listed);
    } catch (const sys::RtError& e) {
        given = "It is listed as site \"" + listed + "\", but it could not be given a site identity of its own (" +
                e.description() + "): its first opening asks about it.";
    }
    return "The folder " + folder + " holds a copy of site \"" + originalName + "\" (folder " + original +
           "): the same site identity. " + given;
}

// Puts each folder back on the site list under the name its dbdef.ini holds (made
// unique), and makes the current site, or else the first, the first site. A folder
// copied from another site's is told, and gets an identity of its own.
void listSitesAgain(const std::vector<std::string>& folders) {
    const std::map<std::string, std::string> copies = copiedSiteFolders(folders);
    // The copies after the others: a copy's name is the one made unique.
    std::vector<std::string> ordered = folders;
    std::stable_partition(ordered.begin(), ordered.end(), [&](const std::string& f) { return !copies.contains(f); });
    std::map<std::string, std::string> listedAs;
    std::string current, first, told;
    for (const std::string& folder : ordered) {
        const std::string dbdef = folder + "param/dbdef.ini";
        std::string name(core::trimBlanks(INI_Get("Main", "Parm", dbdef, kIniMissingEmpty)));
        if (name.empty()) name = std::filesystem::path(folder).parent_path().filename().string();
        const std::string listed = addUniqueSiteName(name);
        if (listed != name) INI_Put("Main", "Parm", listed, dbdef);
        INI_Put(listed, "Parm", PAFN_StoredFolder(folder), gIniSiteDbs);
        listedAs[folder] = listed;
        if (first.empty()) first = listed;
        if (isCurrentFolder(folder)) current = listed;
    }
    for (const auto& [copy, original] : copies)
        told += (told.empty() ? "" : gCRCR) + ownIdentityGiven(copy, listedAs[copy], original, listedAs[original]);
    if (!told.empty()) core::ui().msgBox(told, "0", "", gProductName);
    if (current.empty()) {
        INI_Put("Main", "Main Data Dir", PAFN_StoredFolder(folders.front()), gAppPath + "Dir.ini");
        STTA_IniFileNamesInit();
        current = first;
    }
    INI_Put("Main", "NmFirstSite", current, gIniSiteDbs);
}

// An empty site list beside site folders is a lost list, not a first start: the user
// chooses. True when the sites are listed again.
bool offerToListSitesAgain() {
    if (!core::trimBlanks(INI_Get("Main", "DBNameLst", gIniSiteDbs, kIniMissingEmpty)).empty()) return false;
    const std::vector<std::string> folders = siteFoldersOnDisk();
    if (folders.empty()) return false;
    std::string names;
    for (const std::string& folder : folders) names += gCR + folder;
    const int pressed = core::ui().msgBox(
        "The site list " + gIniSiteDbs + " is empty, but these site folders are in the program folder:" + names +
            gCRCR + "List them again to go on with their data, or start afresh with a new first site (the "
                    "folders stay where they are).",
        "&List Them Again|Start &Afresh|E&xit " + gProductName, "Esc=3|DfltButton=1|", gProductName);
    if (pressed == 1) {
        listSitesAgain(folders);
        return true;
    }
    if (pressed != 2) throw sys::EndProgram(0);
    return false;
}

// A site taken off the list here was never made: its folder, if any, stays. When it
// was current, the first listed site becomes current; when none is left, the start
// asks for a first site.
void dropUnmadeSite(const std::string& name) {
    const std::filesystem::path folder =
        PAFN_FolderFromStored(INI_Get(name, "Parm", gIniSiteDbs, kIniMissingEmpty)) + "/";
    takeSiteOffList(name);
    if (folder.lexically_normal() != std::filesystem::path(gMainDataDir + "/").lexically_normal()) return;
    const std::vector<std::string> rest = listedSiteNames();
    if (rest.empty())
        INI_EraseEntry("Main", "NmFirstSite", gIniSiteDbs);
    else
        STTA_SiteSelect(rest.front(), false);
}

// Every listed site without a usable database is made again or dropped, as the user
// chooses; Exit leaves the list as it is.
void offerToRemakeUnmadeSites() {
    for (const std::string& name : listedSiteNames()) {
        for (std::string why = unmadeSiteReason(name); !why.empty(); why = unmadeSiteReason(name)) {
            const int pressed = core::ui().msgBox(
                "The site " + name + " is on the site list, but it has no usable database: " + why + "." + gCRCR +
                    "Make it again, as a site with no data yet, or drop it from the list (its folder, if any, "
                    "stays where it is).",
                "&Make It Again|&Drop It|E&xit " + gProductName, "Esc=3|DfltButton=1|", gProductName);
            if (pressed == 3) throw sys::EndProgram(0);
            if (pressed == 2) {
                dropUnmadeSite(name);
                break;
            }
            if (pressed == 1) remakeSite(name);
        }
    }
}

// A first site made and listed but not yet recorded as the first (a kill came
// between): it is recorded now instead of asking for another.
bool recordMadeFirstSite() {
    const std::string current = STTA_SiteParmGet();
    if (current.empty() || !isListedSite(current) || !unmadeSiteReason(current).empty())
        return false;
    INI_Put("Main", "NmFirstSite", current, gIniSiteDbs);
    return true;
}

}  // namespace

void setProgramFolder(const std::string& programFolder) {
    gAppPath = programFolder;
    if (gAppPath.empty() || gAppPath.back() != '/') gAppPath += '/';
}

void openProgramFolder(const std::string& folder, const std::string& resources) {
    try {
        sys::ensureProgramFolder(folder, resources);
    } catch (const sys::RtError& e) {
        core::ui().systemOk("Dravolin cannot create its folder " + folder + ".\n\n" + e.description(),
                            "Dravolin");
        throw sys::EndProgram(1);
    }
    // A folder from an earlier version gets what this one ships; without it the program
    // still runs, only the new help pages or dialogs are missing.
    try {
        profile::updateShippedFiles(folder, resources);
    } catch (const sys::RtError& e) {
        core::ui().systemOk("Dravolin cannot add its new help pages and dialog definitions to " + folder + ".\n\n" +
                                e.description(),
                            "Dravolin");
    }
}

void loadSteps(const std::string& commandLine, const StartupWindow& window) {
    TXT_CrLfInit();
    if (window.maximize) window.maximize();
    setProgramFolder(sys::programFolder());
    installShellHooks();
    STTA_IniFileNamesInit();
    gHelpPath = gAppPath + "help/";
    if (commandLine == kUninstallSwitch) {
        STTA_UninstallCleanup();
        throw sys::EndProgram(0);
    }
    createFirstSite(window);
    // The database test that follows reports a failure and offers recovery.
    if (!openSiteDBOrRecover(window, openCurrentSite())) throw sys::EndProgram(0);
}

std::string siteListProblem(const std::string& path) {
    const profile::FileCheck check = profile::checkFile(path);
    if (!check.exists) return {};
    if (!check.problem.empty()) return check.problem;
    if (!check.blank && !profile::sectionLines("Main", path))
        return "it has no [Main] section, where the sites are listed.";
    return {};
}

void createFirstSite(const StartupWindow& window) {
    if (const std::string why = siteListProblem(gIniSiteDbs); !why.empty()) {
        core::ui().systemOk("The site list " + gIniSiteDbs + " cannot be read: " + why + "\n\n" + gProductName +
                                " ends and leaves the file as it is, so that no site is forgotten. Put back a copy "
                                "of the file from a backup, or move it aside to start a new site list (the sites' "
                                "folders stay where they are).",
                            gProductName);
        throw sys::EndProgram(1);
    }
    undoCutOffSiteMaking();
    finishCutOffSiteRemoval();
    offerToRemakeUnmadeSites();
    if (INI_Get("Main", "NmFirstSite", gIniSiteDbs, kIniMissingMarker) != kIniNotFound) return;
    if (offerToListSitesAgain() || recordMadeFirstSite()) return;
    gCurrMnu = "FW";
    if (window.showAndYield) window.showAndYield();
    std::string message, name;
    const std::string shippedSite = gMainDataDir;
    for (;;) {
        name.clear();
        int pressed = core::ui().inputBox("Enter your name for first site which you want to analyse." +
                                              TXT_Repeat(gCRCR, 5),
                                          "&OK|E&xit", "Enter Site Name", message, name);
        core::ui().unloadStrayBoxes();
        if (pressed != 1) throw sys::EndProgram(0);
        name = core::trimBlanks(name);
        message = name.empty() ? "Name is required." : siteNameProblem(name);
        if (!message.empty()) continue;
        // A creation that fails says why and is undone: the name is asked for again.
        if (STTA_SiteCreate(name, false, true, true, true, true, true)) break;
    }
    // Recorded before the offer to add data, which may last: a kill there leaves a start
    // that opens the site.
    INI_Put("Main", "NmFirstSite", STTA_SiteParmGet(), gIniSiteDbs);
    // The shipped placeholder site only seeds the first site's files.
    if (shippedSite == gAppPath + kShippedSiteFolder) {
        std::error_code ec;
        std::filesystem::remove_all(shippedSite, ec);
    }
    offerToAddData(name);
}

void testSiteDBRead() {
    dao::QueryDef query = gDB.createQueryDef("", "SELECT * FROM visit");
    dao::Recordset rs = query.openRecordset(dao::RecordsetType::Dynaset);
}

bool openSiteDBOrRecover(const StartupWindow& window, const OpenFailure& openFailure) {
    OpenFailure failure = openFailure;
    for (;;) {
        // After another site was chosen, or none: the settings in force are told the same
        // way each time.
        if (failure.number == 0 && failure.settings.empty()) failure.settings = settingsProblem();
        try {
            if (failure.settings.empty()) {
                testSiteDBRead();
                return true;
            }
        } catch (const sys::RtError& e) {
            if (failure.number == 0) failure = {e.number(), e.description(), ""};
        }
        // A sound site that may open as it is once the user has seen to it: held by
        // another program, or left closed at the identity question.
        if (failure.number == dao::kErrLocked || failure.identityLeftClosed) {
            const std::string told =
                failure.identityLeftClosed
                    ? failure.description + gCRCR + identityRemedy("press Try Again", STTA_SiteParmGet())
                    : inUseMessage();
            int pressed = core::ui().msgBox(told, "&Try Again|&Select Database|E&xit " + gProductName,
                                            "Esc=3|DfltButton=1|", gProductName);
            if (pressed == 3) return false;
            if (pressed == 1) failure = openCurrentSite();
            if (pressed == 2) {
                failure = {};
                if (window.selectSite) window.selectSite();
            }
            continue;
        }
        const std::string writeError = cannotWrite(failure.number) ? failure.description : std::string();
        const std::string settings = failure.settings;
        const std::string fault = failure.number == dao::kErrBadDatabaseFormat ? failure.description : std::string();
        failure = {};
        int pressed = core::ui().msgBox(recoveryMessage(writeError, settings, fault),
                                        "&Select Database|Create Ne&w Database|E&xit " + gProductName,
                                        "Esc=3|DfltButton=1|", gProductName);
        if (pressed == 1) {
            if (window.selectSite) window.selectSite();
        } else if (pressed == 2) {
            std::string name = freeSiteName(kRecoverySiteName);
            STTA_SiteCreate(name, false, true, true, true, true, true);
            if (window.newSite) window.newSite();
        } else if (pressed == 3) {
            return false;
        }
    }
}

}  // namespace shell
