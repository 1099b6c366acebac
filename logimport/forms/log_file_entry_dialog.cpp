#include "logimport/forms/log_file_entry_dialog.h"

#include <array>
#include <string_view>

#include "core/file_names.h"
#include "core/ini_store.h"
#include "core/path_checks.h"
#include "core/program_paths.h"
#include "core/site_name.h"
#include "core/stored_text.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "dialogs/msgbox.h"
#include "dialogs/ready_dialogs.h"
#include "logimport/forms/log_file_lists.h"
#include "logimport/log_file_checks.h"
#include "window/common_dialog.h"

namespace {

using logimport::kEnterLogFile;
using logimport::kRouted;
using logimport::kTmpVals;

// Button numbers: the browse button of the definition comes before the box's own.
constexpr long kBrowse = 1;
constexpr long kOk = 2;
constexpr long kFormats = 3;
constexpr long kCancel = 4;

constexpr std::array<std::string_view, 7> kCompressedTypes = {"gz", "zip", "7z", "arj", "bz2", "rar", "tar"};

void valuesPut(const std::string& fileSpec, const std::string& defName) {
    INI_Put(kTmpVals, "1", fileSpec, kRouted);
    INI_Put(kTmpVals, "3", !defName.empty(), kRouted);
    if (!defName.empty()) INI_Put(kTmpVals, "2", defName, kRouted);
}

std::string valueGet(const std::string& entry) { return INI_Get(kTmpVals, entry, kRouted, kIniMissingEmpty); }

// Opens the file dialog in the folder last browsed; a chosen file becomes the entry's file pattern.
void browse() {
    const std::string lastDir = INI_Get("Main", "LastDir", kRouted, kIniMissingEmpty);
    const std::string current = valueGet("1");
    std::string file = lastDir.empty() ? current : lastDir + FILENAM_FileName(current);
    window::CommonDialog dialog;
    long flags = 0;
    std::string filter;
    long filterIndex = 1;
    std::string title = "Select single file name or return to options to enter spec [*-notation] for multiple files.";
    if (OPENDLOG_File(file, flags, dialog, filter, filterIndex, title)) INI_Put(kTmpVals, "1", file, kRouted);
    if (!dialog.FileName.empty()) INI_Put("Main", "LastDir", FILENAM_Dir(dialog.FileName), kRouted);
    core::ui().setMousePointer(0);
}

bool isCompressedType(const std::string& ext) {
    for (std::string_view t : kCompressedTypes)
        if (ext == t) return true;
    return false;
}

// A name that names no file yet may be listed for a file that comes later: the user says.
bool missingAccepted(const std::string& spec, bool pattern) {
    const std::string question =
        (pattern ? "No file matches this name pattern yet:" : "This file does not exist yet:") + gCR + spec + gCRCR +
        "Add it to the list of log files all the same, for a file that comes later? A read tells it as missing "
        "until it is there." + gCRCR + "No goes back to the name, to correct it.";
    return MB_MsgBox(question, "4", "", "") == 1;
}

// A name is needed; a compressed type needs the user's word; then the path must name a
// file in a folder that exists (any characters but "/" may be in the name), and a file
// not there yet is listed only when the user says so.
bool specAccepted(const std::string& spec) {
    if (core::trimBlanks(spec).empty()) {
        MB_Info("No file name was entered. Type the full path of the log file, such as /var/log/apache2/access.log, "
                "or press Browse ... to choose it.");
        return false;
    }
    const std::string probe = TXT_Replace(TXT_Replace(spec, "*", "X", true), "?", "X", true);
    if (isCompressedType(core::lowerAscii(FILENAM_Ext(probe)))) {
        const std::string question =
            "The file type for the file name entered is usually compressed. You must first un compress the data "
            "using an archive program." + gCRCR + "Entered file name: " + spec + gCRCR +
            "Do you want to add this file name to list of log files anyway?";
        if (MB_MsgBox(question, "4", "", "") != 1) return false;
    }
    std::string message;
    bool exists = false;
    if (!PAFN_CheckReadPath(probe, true, message, exists, true)) return false;
    const bool pattern = logimport::isNamePattern(spec);
    // Told now: a read could never take it.
    if (const std::string why = pattern ? std::string() : logimport::notAFileProblem(spec); !why.empty()) {
        MB_Info("Not added to the list of log files: " + spec + gCRCR + why + gCRCR +
                "Type the path of the log file itself, or press Browse ... to choose it.");
        return false;
    }
    if (pattern ? !logimport::patternFiles(spec).empty() : exists) return true;
    return missingAccepted(spec, pattern);
}

}  // namespace

namespace logimport {

void logFmtNamesToScreens() {
    const std::string names = INI_Get("Main", "AcD", kRouted, kIniMissingEmpty);
    INI_Put(kEnterLogFile, "AcD", names, kRouted);
    // A list control of a definition takes its value's first item as the one chosen.
    INI_Put(kEnterLogFile, "FmtChoices", "|" + names, kRouted);
}

}  // namespace logimport

bool STTA_LogFileEntryDialog(std::string& fileSpec, std::string& defName) {
    valuesPut(fileSpec, defName);
    const std::string message =
        "Enter (UN-compressed) Log File Specification. Site DB: " + STTA_SiteParmGet();
    const MB_ShowExArgs args{.controls = {.section = kEnterLogFile, .entry = "EnterLogFileDef", .iniFile = kRouted},
                             .dfltButton = kOk,
                             .escButton = kCancel};
    for (;;) {
        // Each pass, since the format editor may have changed the names.
        logimport::logFmtNamesToScreens();
        const long pressed = MB_ShowEx(message, "&OK|Specify Log For&mats|&Cancel", "", "", args);
        if (pressed == kBrowse) {
            browse();
        } else if (pressed == kFormats) {
            std::string name = valueGet("2");
            STTA_LogFmtDefsEdit(name);
            INI_Put(kTmpVals, "2", name, kRouted);
        } else if (pressed != kOk) {
            return false;
        } else if (const std::string spec = valueGet("1"); specAccepted(spec)) {
            fileSpec = spec;
            defName = SYS32_StrIsTrue(valueGet("3")) ? valueGet("2") : std::string();
            return true;
        }
    }
}
