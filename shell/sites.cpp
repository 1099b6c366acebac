#include "shell/sites.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "core/delimited_lists.h"
#include "core/error_handler.h"
#include "core/file_actions.h"
#include "core/file_names.h"
#include "core/ini_alt_files.h"
#include "core/ini_store.h"
#include "core/path_checks.h"
#include "core/program_paths.h"
#include "core/site_defaults.h"
#include "core/system_info.h"
#include "core/table2d.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/dao/database.h"
#include "platform/dao/errors.h"
#include "platform/profile/profile.h"
#include "platform/sys/rt_error.h"
#include "platform/sys/trash.h"
#include "shell/database_utilities.h"
#include "shell/hooks.h"
#include "shell/log_import_hooks.h"
#include "shell/site_commands.h"
#include "shell/site_identity.h"
#include "shell/start_up.h"
#include "shell/store_refusal.h"
#include "shell/table_building.h"
#include "shell/table_upgrade.h"

namespace {

// Copies are silent: a missing file shows up at the next table building or test.
constexpr int kSilent = -1;

std::function<void(const std::string&)>& captionSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

std::function<void(const std::string&)>& analysisOffer() {
    static std::function<void(const std::string&)> offer;
    return offer;
}

std::function<void(const std::string&)>& siteRemoval() {
    static std::function<void(const std::string&)> removal;
    return removal;
}

std::string dirIni() { return gAppPath + "Dir.ini"; }

void showCaption() {
    if (captionSink()) captionSink()(gProductName + shell::kCaptionSiteSep + STTA_SiteParmGet());
}

std::string siteFolder(const std::string& name) {
    return PAFN_FolderFromStored(INI_Get(name, "Parm", gIniSiteDbs, kIniMissingEmpty));
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string withoutSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// A parameter file of the site in the folder (the path gIni... globals get).
std::string siteParamFile(const std::string& folder, const std::string& file) {
    return PAFN_FullPath(file, "param", false, withoutSlash(folder));
}

std::string siteDefFile(const std::string& folder) { return siteParamFile(folder, "dbdef.ini"); }

void copyFromCurrentSite(const std::string& newFolder, const std::string& relative) {
    FMAN_CopyIntoDir(gMainDataDir, newFolder, relative, kSilent);
}

// Moves a folder below recycled/; true when it moved.
bool recycleFolder(const std::string& folder, std::string& target) {
    target = shell::recycledTarget(folder);
    bool created = false;
    if (!FMAN_MakeDirs(FILENAM_Dir(target), 0, created, kSilent)) return false;
    bool noMore = true;
    return FMAN_RenameFile(withoutSlash(folder), target, kSilent, noMore);
}

std::string yesNo(bool flag) { return flag ? "YES" : "NO"; }

// The desktop's trash is emptied with everything else the user threw away; where it
// cannot take the folder, recycled/ keeps it until the user deletes it.
std::string whereFolderGoes(const std::string& folder) {
    const std::string trash = sys::trashFor(folder);
    return trash.empty() ? "to " + shell::recycledTarget(folder) + ", where it stays until you delete it"
                         : "to the trash (" + trash + ") and it will be deleted permanently whenever you next "
                           "empty the trash";
}

// Moves a removed site's folder to the trash, or to recycled/ where the trash cannot
// take it or refuses it. "" when it went as the question said, else what the user
// must be told.
std::string moveRemovedFolder(const std::string& folder) {
    std::string target;
    const std::string trash = sys::trashFor(folder);
    const int refused = trash.empty() ? 0 : sys::moveToTrash(folder, target);
    if (!trash.empty() && refused == 0) return {};
    if (!recycleFolder(folder, target))
        return "Delete folder " + folder + " FAILED." + gCRCR + "Try to delete the folder again using a file manager " +
               "after ending " + gProductName + " and-or restarting your computer.";
    if (trash.empty()) return {};
    return "The trash (" + trash + ") cannot take folder " + folder + ": " +
           std::generic_category().message(refused) + "." + gCRCR + "The folder was moved to " + target +
           " instead, where it stays until you delete it.";
}

// LastVals.ini [Main]: the database file's stamp when this program last closed it,
// known sound.
constexpr const char* kClosedSound = "DbClosedSound";

// SQLite's quick check reads the whole file, seconds for a site of millions of lines:
// a file this program closed cleanly, known sound, and nothing has written since, is
// not read (`closedAsLeft`). Any other (copied in, put back from a backup, written by
// another program, left by a crash) is checked, and an addition refuses a damaged one.
void warnIfDamaged(bool closedAsLeft) {
    if (closedAsLeft) {
        gDB.knownSound();
        return;
    }
    if (const std::string found = gDB.damage(); !found.empty())
        core::ui().msgBox("The database of site " + STTA_SiteParmGet() + " is damaged:" + gCR + found + gCRCR +
                              "Its reports may be incomplete, and no log data will be added to it." + gCRCR +
                              "Database: " + gDB.path() + gCRCR +
                              "Put back a copy of that file from a backup, or make a new site and add the "
                              "site's log files to it.",
                          "0", "", gProductName);
}

// LastVals.ini keeps what the program notes between runs; one it cannot use (binary
// data, a folder) is told, as the other settings files are, instead of losing those
// notes without a word.
void tellUnusableLastVals() {
    const std::string problem = profile::checkFile(gIniLastVals).problem;
    if (problem.empty()) return;
    core::ui().msgBox(
        "The settings file " + gIniLastVals + " of site " + STTA_SiteParmGet() + " cannot be used: " + problem +
            gCRCR + "While it is so, the site uses the settings " + gProductName +
            " ships instead of what the file keeps:" + gCR +
            "- the page file types of Edit > Program Options: reports count pages by the shipped types (such as "
            "htm and php) instead of yours;" + gCR +
            "- the report options, such as whether reports show deviation columns;" + gCR +
            "- the list of log files and the log format of File > Add new raw log data (none is shipped);" + gCR +
            "- the dates to analyse and the other choices the dialogs remember." + gCR +
            "Each opening of the site also checks the whole database, which takes longer on a large site. "
            "A new site starts from the shipped settings, not from this file." +
            gCRCR + "What to do: put back a copy of the file from a backup (with " + gProductName +
            " ended), or move the file aside and set the page file types and the list of log files again: a new "
            "file is made.",
        "0", "", gProductName);
}

// Closes a site's database; one known sound and as the program's own last write left
// it (not written nor replaced by another program while open) leaves its stamp in the
// site's LastVals.ini, so that its next opening need not read it whole.
void closeSiteDatabase(dao::Database& db, const std::string& lastVals) {
    const std::string left = db.isOpen() && db.soundKnown() ? db.stampAsLeft() : std::string();
    const std::string path = db.path();
    try {
        db.close();
    } catch (...) {
        return;
    }
    const std::string stamp = left.empty() ? std::string() : dao::closedFileStamp(path);
    if (stamp.empty() || stamp != left || lastVals.empty()) return;
    try {
        INI_Put("Main", kClosedSound, stamp, lastVals, 2);
    } catch (const sys::RtError&) {
        // Not kept: the next opening checks the file, as after a crash.
        core::ui().msgBox("The note that the site's database was closed sound could not be saved in " + lastVals +
                              " (the file could not be written: most often the disk is full, or the folder is "
                              "read-only)." + gCRCR +
                              "Nothing of the site is lost or changed by this: its next opening only checks the "
                              "whole database first, which takes longer on a large site." + gCRCR +
                              "Make room on the disk (or make the folder writable) before the site is used again.",
                          "0", "", gProductName);
    }
}

// A compaction or an upgrade killed part-way leaves its copy and the copy's journal
// beside the site. The site's lock is ours once it is open, so neither is running.
void removeCompactionLeftovers(const std::string& dbPath) {
    for (const char* suffix :
         {".compact", ".compact-journal", ".temp", ".temp-journal", ".upgrade", ".upgrade-journal"}) {
        std::error_code ec;
        std::filesystem::remove(dbPath + suffix, ec);
    }
}

// The database of a site folder, as every site is made.
std::string siteDatabase(const std::string& folder) { return withSlash(folder) + "data/site1.db"; }

bool emptyFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0;
}

// The folder a new site of this name gets.
std::string newSiteFolder(const std::string& name) {
    std::string cleaned = name;
    PAFN_ReplaceInvalidChars(cleaned, "", true);
    return withSlash(PAFN_UniqueDirName(gAppPath + cleaned));
}

// The longest folder name, in bytes, that the program folder's file system holds.
long longestFolderName() {
    const long most = ::pathconf(gAppPath.c_str(), _PC_NAME_MAX);
    return most > 0 ? most : std::numeric_limits<long>::max();
}

// Why a site of this name cannot be made, "" when it can: its folder must fit the file
// system, and the name must not be listed.
std::string makingProblem(const std::string& name) {
    const std::string folderName = std::filesystem::path(withoutSlash(newSiteFolder(name))).filename().string();
    if (const long most = longestFolderName(); static_cast<long>(folderName.size()) > most)
        return "The name is too long for the site's folder: the file system holds folder names of at most " +
               std::to_string(most) + " bytes, and this one needs " + std::to_string(folderName.size()) +
               " (a letter such as é takes two bytes or more). Enter a shorter name.";
    return INI_UniqueNameProblem("Main", "DBNameLst", gIniSiteDbs, name);
}

// While a site is being made or removed, sitedbs.ini [Main] keeps a record of the step
// (the site's name, its folder, what else the step needs), so that a step cut off by a
// kill is undone or finished at the next start. The name is written last and erased
// first: it marks the record whole.
struct StepKeys {
    std::string name, folder, other;
};
const StepKeys kMaking{"SiteBeingMade", "SiteBeingMadeFolder", "SiteBeingMadePrevious"};
// `other`: "Yes" or "No" once the user has answered whether the folder goes.
const StepKeys kRemoval{"SiteBeingRemoved", "SiteBeingRemovedFolder", "SiteBeingRemovedFolderGoes"};

struct StepRecord {
    std::string name, folder, other;
};

void recordStep(const StepKeys& keys, const StepRecord& r) {
    INI_Put("Main", keys.other, r.other, gIniSiteDbs);
    INI_Put("Main", keys.folder, PAFN_StoredFolder(r.folder), gIniSiteDbs);
    INI_Put("Main", keys.name, r.name, gIniSiteDbs);
}

StepRecord recordedStep(const StepKeys& keys) {
    return {INI_Get("Main", keys.name, gIniSiteDbs, kIniMissingEmpty),
            withSlash(PAFN_FolderFromStored(INI_Get("Main", keys.folder, gIniSiteDbs, kIniMissingEmpty))),
            INI_Get("Main", keys.other, gIniSiteDbs, kIniMissingEmpty)};
}

void eraseStep(const StepKeys& keys) {
    for (const std::string* key : {&keys.name, &keys.folder, &keys.other}) INI_EraseEntry("Main", *key, gIniSiteDbs);
}

// A making's `other` is the folder that was current.
using Making = StepRecord;

// Puts back what a making wrote outside its folder, then removes the folder, which
// the making found free. The current folder comes first: a kill in between leaves a
// usable start.
void undoMaking(const Making& m) {
    STTA_SiteDBClose();
    INI_Put("Main", "Main Data Dir", m.other, dirIni());
    if (withSlash(siteFolder(m.name)) == m.folder) INI_EraseEntry(m.name, "Parm", gIniSiteDbs);
    const std::string program = withSlash(gAppPath);
    if (m.folder.size() > program.size() && m.folder.rfind(program, 0) == 0) {
        std::error_code ec;
        std::filesystem::remove_all(m.folder, ec);
    }
    eraseStep(kMaking);
    STTA_IniFileNamesInit();
}

// The site's folder, database and files: the site is not listed nor current yet.
void makeSiteFiles(const std::string& folder, const std::string& name, bool keepExtraData, bool skip404,
                   bool removeQuery, bool removeFragment, bool skipNonSearchEngine) {
    bool created = false;
    if (!FMAN_MakeDirs(folder + "data", 0, created, kSilent))
        throw sys::RtError(75, "The folder " + folder + "data cannot be made.");
    // An empty database: table building adds the tables.
    dao::Database made(siteDatabase(folder), dao::OpenOptions{.create = true});
    TBL_SiteVersionStamp(made);
    made.close();
    for (const char* def : {"param/def/visit.def", "param/def/page.def", "param/def/visitpages.def"})
        copyFromCurrentSite(folder, def);
    bool noMore = true;
    FMAN_CopyFile(gAppPath + (keepExtraData ? "param/def/logline_keep.def" : "param/def/logline_nokeep.def"),
                  folder + "param/def/logline.def", kSilent, noMore);
    for (const char* ini : {"param/targets.ini", "param/STgroups.ini", "param/LdLnFltr.ini", "param/FltrFiles.ini",
                            "param/dbdef.ini"})
        copyFromCurrentSite(folder, ini);
    // The current site's last values, unless its file cannot be used: what is wrong with
    // one site never spreads to another.
    if (profile::iniFileProblem(gIniLastVals).empty())
        copyFromCurrentSite(folder, "param/LastVals.ini");
    else
        FMAN_CopyFile(shippedLastVals(), folder + "param/LastVals.ini", kSilent, noMore);

    const std::string dbdef = folder + "param/dbdef.ini";
    INI_Put("Main", "Parm", name, dbdef);
    INI_Put("Main", "LastKeepVal", keepExtraData, dbdef);
    INI_Put("Main", "EraseNonSE", skipNonSearchEngine, dbdef);
    INI_Put("Main", "Skip404", skip404, dbdef);
    INI_Put("Main", "RemQuery", removeQuery, dbdef);
    INI_Put("Main", "RemFrag", removeFragment, dbdef);
    {
        dao::Database db(siteDatabase(folder));
        shell::giveSiteIdentity(db, dbdef, name);
    }
    INI_Put(name, "Parm", PAFN_StoredFolder(folder), gIniSiteDbs);
}

// What a failed selection of site `name` left: the site that was current stays open as
// it was, whether it is the one chosen or another.
std::string notOpenedText(const std::string& name, const std::string& current) {
    if (current.empty()) return "Site " + name + " is not opened.";
    if (TXT_IsEqual(name, current, true))
        return "Site " + name + " is not opened again: it stays open as it was, the current site.";
    return "Site " + name + " is not opened: " + current + " stays open as the current site.";
}

// Makes the site of the folder current. When its database cannot be opened, the site
// that was open stays open (the same opening, so nothing bound to it is read afresh)
// and current, and the failure is raised.
void switchToSite(const std::string& folder) {
    const std::string previousDir = INI_Get("Main", "Main Data Dir", dirIni(), kIniMissingEmpty);
    const std::string previousLastVals = gIniLastVals;
    dao::Database previous = std::move(gDB);
    INI_Put("Main", "Main Data Dir", PAFN_StoredFolder(withSlash(folder)), dirIni());
    STTA_IniFileNamesInit();
    try {
        STTA_SiteOpen();
    } catch (const sys::RtError&) {
        STTA_SiteDBClose();
        INI_Put("Main", "Main Data Dir", previousDir, dirIni());
        STTA_IniFileNamesInit();
        gDB = std::move(previous);
        showCaption();
        throw;
    }
    closeSiteDatabase(previous, previousLastVals);
}

// Makes the new site current, checks that its database reads, and lists it.
void openAndListNewSite(const std::string& name, const std::string& folder) {
    std::string checked = folder, problem;
    if (!PAFN_CheckDirExists(checked, false, problem)) throw sys::RtError(76, "The folder " + folder + " cannot be used.");
    switchToSite(folder);
    shell::testSiteDBRead();
    INI_Put("Main", "ShowOnlySelSiteArea", false, "::*");
    INI_Put("Main", "ShowOnlySelSiteAreaParm", "", "::*");
    INI_Put("Main", "AddedLogLns_MustDoVisitsAdd", "", gIniLastVals);
    // The dates to analyse, the log files and the copy of the robot filters an addition
    // used (kept in that site's folder) are the other site's: the new site starts on its
    // own data's whole range, with no log files, and makes its own copy.
    INI_Put("Main", "AnalStartEnd", "", gIniLastVals);
    INI_Put("Main", "PAFNlog", "", gIniLastVals);
    INI_Put("Main", "Log Files", "", gIniLastVals);
    INI_EraseEntry("Main", "LastBotPiniAdd", gIniLastVals);
    std::string message;
    if (!INI_CheckUniqueName("Main", "DBNameLst", gIniSiteDbs, name, false, message, false))
        throw sys::RtError(58, message);
}

}  // namespace

void STTA_IniFileNamesInit() {
    PAFN_CheckMainDataDir();
    auto site = [](const std::string& file) { return siteParamFile(gMainDataDir, file); };
    auto program = [](const std::string& file) { return gAppPath + "param/" + file; };
    gPAFN_Errorlog = PAFN_FullPath("errors.log");
    gIniLastVals = site("LastVals.ini");
    gIniSTgroups = site("STgroups.ini");
    gIniNonSERefrgrps = site("NonSERefrgrps.ini");
    gIniSummaryLines = site("SummaryLines.ini");
    gIniVisitedPages = site("VisitedPages.ini");
    gIniVisitedDirs = site("VisitedDirs.ini");
    gIniSiteareas = site("Siteareas.ini");
    gIniDbDef = site("dbdef.ini");
    gIniSvdAnalParms = site("SvdAnalParms.ini");
    gIniFltrFiles = site("FltrFiles.ini");
    gIniLdLnFltr = site("LdLnFltr.ini");
    gIniScreens = program("screens.ini");
    gMBIniFile = gIniScreens;
    gIniLogFmts = program("logfmts.ini");
    gIniSiteDbs = program("sitedbs.ini");
    gIniFltrBots = program("fltrbots.ini");
    gIniPPFindBots = program("ppfindbots.ini");
    gIniPPFindBotsSkipUAs = program("ppfindbotsskipuas.ini");
    gIniTargets = site("targets.ini");
    INI_AltListsLoad(gMainDataDir, {gAppPath + "param"});
}

bool STTA_SiteCreate(std::string& name, bool keepExtraData, bool skip404, bool removeQuery,
                     bool removeFragment, bool skipNonSearchEngine, bool noAddDataOffer) {
    if (const std::string problem = makingProblem(name); !problem.empty()) {
        core::ui().info("Site DB >>" + name + "<< not created." + gCRCR + problem, "");
        return false;
    }
    const Making making{name, newSiteFolder(name), INI_Get("Main", "Main Data Dir", dirIni(), kIniMissingEmpty)};
    const bool siteWasOpen = gDB.isOpen();
    recordStep(kMaking, making);
    try {
        makeSiteFiles(making.folder, name, keepExtraData, skip404, removeQuery, removeFragment, skipNonSearchEngine);
        openAndListNewSite(name, making.folder);
    } catch (const sys::RtError& e) {
        undoMaking(making);
        if (siteWasOpen) STTA_SiteOpen();
        core::ui().info("Site DB >>" + name + "<< not created." + gCRCR + e.description() + gCRCR +
                            "Nothing of it is kept: the site list and the current site are as they were.", "");
        return false;
    }
    eraseStep(kMaking);
    if (!noAddDataOffer) shell::offerToAddData(name);
    return true;
}

bool STTA_SiteSelect(const std::string& name, bool offerAnalysis) {
    std::string folder = siteFolder(name);
    std::string message;
    if (!PAFN_CheckDirExists(folder, false, message)) {
        core::ui().info("Database NOT changed. A problem was found with the folder containing parameters and "
                        "data for the database you selected." + gCRCR + "Problem Details:" + gCR + message, "");
        return false;
    }
    const std::string current = STTA_SiteParmGet();
    const std::string stays = current.empty() ? "" : gCRCR + current + " stays the current site.";
    // Said before anything reads entries from the settings.
    if (const std::string problem = shell::settingsFileProblem(siteDefFile(folder), "site " + name);
        !problem.empty()) {
        core::ui().info("Site " + name + " is not opened. " + problem + gCRCR + "Nothing was changed." + stays +
                            gCRCR + "What to do: put back a copy of that file from a backup, then select site " +
                            name + " again.",
                        "");
        return false;
    }
    try {
        switchToSite(folder);
    } catch (const sys::RtError& e) {
        if (shell::leftClosedByIdentity(e)) {
            core::ui().info(
                e.description() + stays + gCRCR + shell::identityRemedy("select site " + name + " again", name), "");
            return false;
        }
        // A file another program holds is sound: nothing may offer to replace it.
        if (e.number() == dao::kErrLocked) {
            core::ui().info(shell::storeRefusalText(
                                e.number(), siteDatabase(folder),
                                {.stored = "everything as it was: the database is not damaged.",
                                 .notDone = notOpenedText(name, current),
                                 .then = "select site " + name + " again."}),
                            "");
            return false;
        }
        core::ui().info("The database of site " + name + " cannot be opened:" + gCR + e.description() + gCRCR +
                            notOpenedText(name, current) + " Put back a copy of that file from a backup (with " +
                            gProductName + " ended), or remove the site from the list and make it again.",
                        "");
        return false;
    }
    if (offerAnalysis && analysisOffer()) analysisOffer()("site database " + name);
    return true;
}

void STTA_SiteOpen() {
    gArrGrowRows = 1;
    // The file as the opening finds it, before the opening writes anything.
    const std::string found = dao::closedFileStamp(TBL_DataSetDBPath("Site1", gIniDbDef));
    const bool closedAsLeft = !found.empty() && INI_Get("Main", kClosedSound, gIniLastVals, kIniMissingEmpty) == found;
    bool allowZeroLength = true;
    BLDTBL_CheckAllAndAddTbls(gIniDbDef, allowZeroLength);
    TBL_OpenDataSetDB("Site1", gIniDbDef, gDB);
    try {
        shell::checkSiteIdentity(gDB, gIniDbDef, STTA_SiteParmGet());
    } catch (const sys::RtError&) {
        gDB.close();  // not this site's: nothing is written to it, nor its stamp kept
        throw;
    }
    removeCompactionLeftovers(gDB.path());
    TBL_SiteUpToDate(gDB, false);
    showCaption();
    warnIfDamaged(closedAsLeft);
    tellUnusableLastVals();
}

void STTA_SiteDBClose() { closeSiteDatabase(gDB, gIniLastVals); }

void STTA_SiteRemove(const std::string& name) {
    const std::string folder = siteFolder(name);
    recordStep(kRemoval, {name, folder, ""});
    shell::takeSiteOffList(name);
    // Whether its folder goes or stays, the site is gone: a site made later under its
    // name may get the same folder.
    if (!folder.empty() && siteRemoval()) siteRemoval()(siteDefFile(folder));
    // Nothing in the site list names it any longer; the current site, which is never
    // the one removed, stands as the first site made.
    INI_EraseSection(name, gIniSiteDbs);
    if (TXT_IsEqual(INI_Get("Main", "NmFirstSite", gIniSiteDbs, kIniMissingEmpty), name, true))
        INI_Put("Main", "NmFirstSite", STTA_SiteParmGet(), gIniSiteDbs);
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_directory(folder, ec)) {  // else never made, or gone
        const bool goes = core::ui().msgBox("Site removed from this List." + gCRCR +
                                                "Do you also want to move this site's folder, with all its parameters and data, out of the program folder?" +
                                                gCRCR + "*** WARNING This will move the entire directory " +
                                                whereFolderGoes(folder) +
                                                ". Any files you created manually or with any other program in the "
                                                "same folder go with it." + gCRCR + "Are you sure?" + gCRCR +
                                                "Press YES to move the folder: " + folder,
                                            "&Yes|&No", "", "") == 1;
        INI_Put("Main", kRemoval.other, goes ? "Yes" : "No", gIniSiteDbs);
        if (goes) {
            const std::string problem = moveRemovedFolder(folder);
            if (!problem.empty()) core::ui().info(problem, "");
        }
    }
    eraseStep(kRemoval);
}

void STTA_SitesMoveToRecycled() {
    core::StrArray names;
    CHUNKS_Split(INI_Get("Main", "DBNameLst", gIniSiteDbs, kIniMissingEmpty), names, 1);
    std::string report;
    for (long i = 1; i <= names.ubound(); ++i) {
        std::string folder = siteFolder(names[i]);
        if (folder.empty()) continue;
        std::string target;
        if (recycleFolder(folder, target))
            report += gCR + FILENAM_NameNoExt(withoutSlash(folder)) + " - " + target;
    }
    if (!report.empty()) core::ui().info("Databases moved to recycle directory:" + report, "");
}

void STTA_UninstallCleanup() {
    try {
        gCurrMnu = "FD";
        if (core::ui().msgBox("Do you want to delete all site databases that you created?", "&Yes|&No", "", "") == 1) {
            core::ui().unloadStrayBoxes();
            STTA_SitesMoveToRecycled();
        }
        core::ui().unloadStrayBoxes();
        std::string page = INI_Get("Main", shell::kUninstallPageKey, gAppPath + "param/lastinstvals.ini", kIniMissingEmpty);
        if (page.empty()) return;
        std::string action = "open||1";
        bool skipAll = true;
        SYS32_ShellExec(page, action, skipAll);
    } catch (const sys::RtError&) {
    }
}

void STTA_SiteDBOptionsShow(const std::string& name) {
    const std::string dbdef = withSlash(siteFolder(name)) + "param/dbdef.ini";
    auto flag = [&](const char* key) { return yesNo(INI_GetFlag("Main", key, dbdef)); };
    std::string remQuery = flag("RemQuery"), remFrag = flag("RemFrag"), skip404 = flag("Skip404"),
                eraseNonSE = flag("EraseNonSE"), keep = flag("LastKeepVal");
    core::ui().info("Database Options for Site DB: " + name + gCR + gCRCR +
                        "Skip 404s [Skip Log Lines with HTTP status 4xx or 5xx]: " + skip404 + gCRCR +
                        "Skip visitors NOT referred by a search engine: " + eraseNonSE + gCRCR + gCRCR +
                        "Advanced:" + gCRCR + "Remove Query String from page name stored: " + remQuery + gCRCR +
                        "Remove Fragment from page name stored: " + remFrag + gCRCR +
                        "Store (Keep) Extra data [referrer, user agent etc.]: " + keep, "");
}

namespace shell {

void setCaptionSink(std::function<void(const std::string&)> sink) { captionSink() = std::move(sink); }
void setAnalysisOffer(std::function<void(const std::string&)> offer) { analysisOffer() = std::move(offer); }
void setSiteRemoval(std::function<void(const std::string&)> removal) { siteRemoval() = std::move(removal); }

std::string recycledTarget(const std::string& folder) {
    const std::string path = withoutSlash(folder);
    const std::string program = withSlash(gAppPath);
    const std::string base = path.rfind(program, 0) == 0 ? program + "recycled/" + path.substr(program.size())
                                                         : program + "recycled" + path;
    // A folder recycled before under the same name stays as it is.
    std::string target = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "." + std::to_string(n);
    return target;
}

std::string siteNameProblem(const std::string& name) {
    std::string folder = name;
    PAFN_ReplaceInvalidChars(folder, "", true);
    if (folder == name && (name.empty() || name.front() != '.')) return makingProblem(name);
    // No bar in the text itself: the box's notice would cut it there.
    return "The name is also the name of the site's folder: it cannot begin with \".\" nor hold any of "
           "\\ / : * ? \" < > or a vertical bar.";
}

void offerToAddData(const std::string& name) {
    if (core::ui().msgBox("Site DB >>" + name + "<< created." + gCRCR + "Use " +
                              TXT_RemoveAmpV("Add ne&w raw log data") +
                              " to read raw log data and add it to the database." + gCRCR +
                              "Do you want to add data now?",
                          "&Yes|&No", "", "") == 1)
        shell::addLogData();
}

void undoCutOffSiteMaking() {
    const Making making = recordedStep(kMaking);
    if (making.name.empty()) return;
    // Listed: only the record's erasure was cut off.
    if (isListedSite(making.name)) {
        eraseStep(kMaking);
        return;
    }
    undoMaking(making);
    core::ui().info("The making of site " + making.name + " was cut off before it ended." + gCRCR +
                        "What it had written is removed: the site list is as it was, and the name can be used "
                        "again.", "");
}

void finishCutOffSiteRemoval() {
    const StepRecord removal = recordedStep(kRemoval);
    if (removal.name.empty()) return;
    const std::string folder = withoutSlash(removal.folder);
    std::error_code ec;
    const bool folderLeft = !folder.empty() && std::filesystem::is_directory(folder, ec);
    if (folderLeft) sys::dropStrayTrashInfo(folder);
    // Still listed: cut off before anything changed. Folder gone or kept by choice: done
    // but for the record's erasure.
    if (isListedSite(removal.name) || !folderLeft || removal.other == "No") {
        eraseStep(kRemoval);
        return;
    }
    const std::string cutOff = "The removal of site " + removal.name + " was cut off before it ended." + gCRCR;
    if (removal.other == "Yes") {
        const std::string where = whereFolderGoes(folder);
        const std::string problem = moveRemovedFolder(folder);
        eraseStep(kRemoval);
        core::ui().info(cutOff + (problem.empty() ? "It is finished now: its folder " + folder + " was moved " + where + "."
                                                  : problem),
                        "");
        return;
    }
    // Cut off before the user said whether the folder goes: listed again, as it was.
    INI_Put(removal.name, "Parm", PAFN_StoredFolder(withSlash(folder)), gIniSiteDbs);
    std::string message;
    INI_CheckUniqueName("Main", "DBNameLst", gIniSiteDbs, removal.name, false, message, false);
    eraseStep(kRemoval);
    core::ui().info(cutOff + "The site is listed again, with its data, as it was before. To remove it, choose File > "
                             "Select site database, select " + removal.name + " and press Remove.",
                    "");
}

std::string unmadeSiteReason(const std::string& name) {
    const std::string stored = INI_Get(name, "Parm", gIniSiteDbs, kIniMissingEmpty);
    if (core::trimBlanks(stored).empty()) return "no folder is recorded for it";
    const std::string folder = withSlash(PAFN_FolderFromStored(stored));
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return "its folder " + folder + " is missing";
    if (emptyFile(siteDatabase(folder))) return "its database " + siteDatabase(folder) + " is empty";
    return {};
}

std::string siteDatabaseFile(const std::string& folder) { return siteDatabase(folder); }

std::string settingsFileProblem(const std::string& dbdef, const std::string& whose) {
    const std::string why = profile::iniFileProblem(dbdef);
    return why.empty() ? why : "The settings file of " + whose + ", " + dbdef + ", cannot be read: " + why;
}

bool holdsMadeSite(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(withSlash(folder) + "param/dbdef.ini", ec) &&
           std::filesystem::is_regular_file(siteDatabase(folder), ec) && !emptyFile(siteDatabase(folder));
}

bool remakeSite(const std::string& name) {
    const std::string listBefore = INI_Get("Main", "DBNameLst", gIniSiteDbs, kIniMissingEmpty);
    const std::string stored = INI_Get(name, "Parm", gIniSiteDbs, kIniMissingEmpty);
    const std::string leftover = stored.empty() ? std::string() : withSlash(PAFN_FolderFromStored(stored));
    // The options the making had recorded, else a first site's.
    const std::string dbdef = leftover + "param/dbdef.ini";
    const bool recorded = !leftover.empty() && INI_Get("Main", "Parm", dbdef, kIniMissingEmpty) == name;
    auto option = [&](const char* key, bool dflt) { return recorded ? INI_GetFlag("Main", key, dbdef) : dflt; };
    const bool keep = option("LastKeepVal", false), skip404 = option("Skip404", true),
               query = option("RemQuery", true), fragment = option("RemFrag", true),
               nonSE = option("EraseNonSE", true);
    const std::string currentBefore = INI_Get("Main", "Main Data Dir", dirIni(), kIniMissingEmpty);
    const bool wasCurrent = !leftover.empty() && std::filesystem::path(leftover).lexically_normal() ==
                                                     std::filesystem::path(withSlash(gMainDataDir)).lexically_normal();
    takeSiteOffList(name);
    std::string remade = name;
    if (!STTA_SiteCreate(remade, keep, skip404, query, fragment, nonSE, true)) {
        INI_Put("Main", "DBNameLst", listBefore, gIniSiteDbs);
        return false;
    }
    // Another site was current: it stays so.
    if (!wasCurrent) {
        STTA_SiteDBClose();
        INI_Put("Main", "Main Data Dir", currentBefore, dirIni());
        STTA_IniFileNamesInit();
    }
    std::error_code ec;
    std::string target;
    if (!leftover.empty() && std::filesystem::is_directory(leftover, ec)) recycleFolder(leftover, target);
    return true;
}

}  // namespace shell
