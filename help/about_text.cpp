/*
 * Builds the About box's text. ABOUT_BuildText joins the build stamp with the [Main] "Parm"
 * setting, and ABOUT_Text pours that build text through the dotted mask beside the version, the
 * folders and a fixed description of the program.
 */
#include "help/about_text.h"

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/vb_format.h"

namespace {

// This program's own version and build stamp, whatever another program of its kind shows.
constexpr char kBuildStamp[] = "2612110000";
constexpr double kVersion = 0.1;
constexpr char kBuildMask[] = "@@@.@@@.@@@.@";

// Adds a "/" only when the folder does not already end in one, so an empty folder becomes "/".
std::string withSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

// The setting's text, when there is one, follows the stamp directly with no separator between
// them.
std::string ABOUT_BuildText() { return kBuildStamp + INI_Get("Main", "Parm", "::*", kIniMissingEmpty); }

std::string ABOUT_Text(const std::string& versionWord, const std::string& prefix, const std::string& trailing,
                       const std::string& folderNote, const std::string& buildText, const AboutFolders& folders) {
    // The version is written with two decimals by the "0.00" pattern; the folder note sits right
    // after the data folder's slash.
    return prefix + gProductName + " " + versionWord + " Version " + TXT_FormatDbl(kVersion, "0.00") +
           gCR + "Build: " + TXT_FormatStr(buildText, kBuildMask) +
           gCRCR + gProductName + " is written and kept up by the " + gProductName + " developers." +
           gCRCR + "Program exe in Directory: " + gCR + withSlash(folders.program) +
           gCRCR + "Parameters from Directory: " + gCR + withSlash(folders.data) + folderNote +
           gCRCR + gProductName +
           " does one job: it shows which search engines and search terms bring visitors to your web site, "
           "and what those visitors do next." + trailing;
}
