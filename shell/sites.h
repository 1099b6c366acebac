#pragma once
// Sites: each site is a folder of its own with its database and a "param" folder of
// INI files. One site is current at a time; its folder is "Main Data Dir" of Dir.ini,
// and its name is read each time from its dbdef.ini, never kept in a global.
#include <functional>
#include <string>

#include "core/site_name.h"
#include "platform/dao/database.h"

// The current site's database: open from STTA_SiteOpen until STTA_SiteDBClose.
inline dao::Database gDB;

// Checks Dir.ini and the main data folder (ending the program when unusable), then
// sets every parameter-file path and rebuilds the alternate-file links of the folder.
void STTA_IniFileNamesInit();
// Makes a new site from the template database and the current site's definitions,
// filters, groups, targets and last values, and makes it current. The name must not be
// on the site list: it is listed once the site's database opens. A creation that fails
// is undone and told, and gives false; one cut off by a kill is undone at the next
// start (shell::undoCutOffSiteMaking).
bool STTA_SiteCreate(std::string& name, bool keepExtraData, bool skip404, bool removeQuery,
                     bool removeFragment, bool skipNonSearchEngine, bool noAddDataOffer);
// True when the site became current; a missing or unusable folder changes nothing.
bool STTA_SiteSelect(const std::string& name, bool offerAnalysis);
// Builds the site's missing tables, opens gDB and sets the main caption.
void STTA_SiteOpen();
void STTA_SiteDBClose();
// Takes a site off the list, then offers to move its folder, when it has one, to the
// desktop's trash, or to recycled/ where the trash cannot take it or refuses it. One cut
// off by a kill is finished or undone at the next start (shell::finishCutOffSiteRemoval).
void STTA_SiteRemove(const std::string& name);
// Moves every listed site's folder to recycled/ and tells which moved.
void STTA_SitesMoveToRecycled();
// "/1UNINST": offers to move every site away, then opens the uninstall page when one
// is configured.
void STTA_UninstallCleanup();
void STTA_SiteDBOptionsShow(const std::string& name);

namespace shell {

inline const std::string kCaptionSiteSep = " - Current Site DB: ";

// The main window shows the caption STTA_SiteOpen sets; it registers itself here.
void setCaptionSink(std::function<void(const std::string&)> sink);
// A switch to another site offers its analysis through this (the reason given), when
// the caller asks for the offer; the analysis registers itself at start-up.
void setAnalysisOffer(std::function<void(const std::string& reason)> offer);
// A site taken off the list is told through this by its definition file (dbdef.ini),
// so that nothing made from it outlives it: the analysis registers itself at start-up
// and unloads the site's analyses with their windows.
void setSiteRemoval(std::function<void(const std::string& siteDefFile)> removal);

// Where a folder goes when it is recycled: recycled/ under the program folder, keeping
// the folder's path below the program folder (below the root for a folder elsewhere).
std::string recycledTarget(const std::string& folder);

// Why a name cannot be a site's name, "" when it can: the site's folder takes the name,
// so it must be a plain, visible folder name the file system can hold, and no listed
// site may have it.
std::string siteNameProblem(const std::string& name);

// "Site DB >>name<< created." and the offer to add log data to it now.
void offerToAddData(const std::string& name);

// At start-up: a site's making that a kill cut off is undone (its folder, its entry in
// the site list file, the current folder put back) and told.
void undoCutOffSiteMaking();
// At start-up: a site's removal that a kill cut off is finished (its folder moved, when
// the user had said so) or undone (listed again, when the user had not yet answered),
// and told; a .trashinfo a cut-off move left without its folder goes.
void finishCutOffSiteRemoval();

// Why a listed site has no usable database, "" when it has one: no folder recorded, the
// folder missing, or a database file left empty by a making cut off before its tables.
std::string unmadeSiteReason(const std::string& name);
// The database of a site folder, as every site is made.
std::string siteDatabaseFile(const std::string& folder);
// Why a site's settings file (its dbdef.ini) cannot be read, naming `whose` ("the
// current site", "site X") and the file; "" when it can. Without it the site's
// database cannot even be found, so it is asked before any entry is read.
std::string settingsFileProblem(const std::string& dbdef, const std::string& whose);
// True when the folder holds a made site: its dbdef.ini and a database with content.
bool holdsMadeSite(const std::string& folder);
// At start-up, before the current site opens: makes a listed site again under its name,
// with the options its folder recorded, and moves what was left of it to recycled/. The
// current site stays current unless it was this one; the list is as it was when the
// making fails.
bool remakeSite(const std::string& name);

// The key of lastinstvals.ini [Main] that names the uninstall page; none is shipped.
inline const std::string kUninstallPageKey = "UninstallPage";

}  // namespace shell
