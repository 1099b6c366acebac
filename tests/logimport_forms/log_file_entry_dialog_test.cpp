/*
 * Tests the dialog that edits one log-file entry: a file spec, a box that says whether to use a
 * format, and a list of format names. STTA_LogFileEntryJoin and STTA_LogFileEntrySplit turn the
 * pair into one text and back, and STTA_LogFileEntryDialog shows the values and checks the spec on
 * OK. A refused or questioned spec brings up a message and then the dialog again with the typed
 * text in place. The caller's values change only when the dialog returns true. The LogFilesTest
 * fixture supplies the log folder, the home folder, the format names and the entry numbers of the
 * three controls.
 */
#include "logimport/forms/log_file_entry_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/text.h"
#include "logimport/log_format.h"
#include "tests/logimport_forms/log_files_fixture.h"
#include "tests/support/scripted_responder.h"

namespace {

using logfilestest::kCommon;
using logfilestest::kFmtEntry;
using logfilestest::kSpecEntry;
using logfilestest::kUseFmtEntry;
using logfilestest::LogFilesTest;
using testsupport::ScriptedResponder;

// The format name at index 0 of the dialog's list, as the edit test shows.
const std::string kCombined = "Combined (Apache, NGINX)";

// Throws rather than return a missing control, so a wrong entry number fails the test with a
// message.
const core::CtlView& ctlAt(const core::DlgView& v, int entry) {
    for (const core::CtlView& c : v.ctls)
        if (c.entry == entry) return c;
    throw std::logic_error("no entry " + std::to_string(entry));
}

std::string chosenFormat(const core::DlgView& v) {
    const core::CtlView& list = ctlAt(v, kFmtEntry);
    // The selection is an index held as text. It is empty when nothing is chosen, and then the
    // result is an empty name.
    const int p = list.selection.empty() ? -1 : std::stoi(list.selection);
    return p >= 0 && p < static_cast<int>(list.items.size()) ? list.items[p] : std::string();
}

using EntryDialog = LogFilesTest;

TEST_F(EntryDialog, ValuesRoundTripThroughTheEntryText) {
    // A name may hold what only names the program makes refuse, "|" included.
    const std::string odd = logDir + "access-2026-01-08T10:00 \"x\" <y> |z.log";
    testsupport::writeFile(odd, "");
    for (const std::string& file : {logDir + "access*.log", odd})
    for (const std::string& name : {kCommon, std::string()}) {
        SCOPED_TRACE(file + " " + name);
        const std::string entry = STTA_LogFileEntryJoin(file, name);
        std::string spec, defName;
        STTA_LogFileEntrySplit(entry, spec, defName);
        ScriptedResponder responder;
        responder.expect({.expectMessage = "Enter (UN-compressed) Log File Specification. Site DB: Test Site",
                          .act = [&](const core::DlgView& v, core::DlgDriver& d) {
                              // The dialog offers four buttons, with dfltButton 2 as the default.
                              EXPECT_EQ(v.buttons, (std::vector<std::string>{"&Browse ...", "&OK",
                                                                             "Specify Log For&mats", "&Cancel"}));
                              EXPECT_EQ(v.dfltButton, 2);
                              EXPECT_EQ(ctlAt(v, kSpecEntry).value, file);
                              // The use-format box is ticked exactly when a format name was
                              // stored.
                              EXPECT_EQ(ctlAt(v, kUseFmtEntry).value, name.empty() ? "0" : "1");
                              // Every name is offered, the first one included.
                              EXPECT_EQ(ctlAt(v, kFmtEntry).items.size(), 4u);
                              if (!name.empty()) {
                                  EXPECT_EQ(chosenFormat(v), name);
                              }
                              d.press("&OK");
                          }});
        // OK on unchanged values must give back a pair that joins to the same text as before.
        ASSERT_TRUE(STTA_LogFileEntryDialog(spec, defName));
        EXPECT_EQ(STTA_LogFileEntryJoin(spec, defName), entry);
        EXPECT_EQ(responder.pending(), 0u);
    }
}

TEST_F(EntryDialog, EditedValuesAreHandedBack) {
    struct Case {
        const char* what;
        int useFormat;
        std::string expectedName;
    };
    // Item 0 is chosen in both cases, but a name is handed back only when the box is ticked.
    for (const Case& c : {Case{"box ticked", 1, kCombined}, Case{"box clear, name chosen", 0, ""}}) {
        SCOPED_TRACE(c.what);
        std::string spec = logDir + "old.log", defName = kCommon;
        ScriptedResponder responder;
        responder.expect({.act = [&](const core::DlgView&, core::DlgDriver& d) {
            d.setText(kSpecEntry, logDir + "access.log");
            d.setCheck(kUseFmtEntry, c.useFormat);
            d.choose(kFmtEntry, {0});
            d.press("&OK");
        }});
        ASSERT_TRUE(STTA_LogFileEntryDialog(spec, defName));
        EXPECT_EQ(spec, logDir + "access.log");
        EXPECT_EQ(defName, c.expectedName);
    }
}

TEST_F(EntryDialog, RefusedSpecShowsWhyAndTheDialogAgain) {
    struct Case {
        std::string spec;
        std::string reason;
    };
    // Reads the longest file name the log folder's file system takes, so the too-long cases build
    // a name one byte past it.
    const long most = ::pathconf(logDir.c_str(), _PC_NAME_MAX);
    ASSERT_GT(most, 8);
    const std::string tooLong(static_cast<size_t>(most) + 1, 'a');
    // The part of the too-long message that gives the typed name's length, most + 1.
    const std::string longer = " bytes, and this one has " + std::to_string(most + 1) + " ";
    const std::string pipe = logDir + "pipe.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = logDir + "folder.log";
    std::filesystem::create_directory(folder);
    // Each spec is refused with its reason, and the dialog returns with the typed spec still in
    // the box.
    const std::vector<Case> cases = {
        // What a read could never take is refused as it is typed.
        {folder, "Not added to the list of log files: " + folder + gCRCR +
                     "Log file is a folder, not a file: only a file can be read as a log."},
        {pipe, "Log file is a named pipe (FIFO), not a file: only a file can be read as a log."},
        {"/dev/null", "Log file is a character device, not a file"},
        {home / "nowhere/access.log", "Directory does not exist."},
        {"access.log", "File name must be of format /name"},
        {logDir, "Must include file name after dir spec."},
        {logDir + tooLong,
         "The file name is too long: the file system holds names of at most " + std::to_string(most) + longer},
        {logDir + tooLong + "/access.log", "A folder name in the path is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        std::string spec = logDir + "kept.log", defName = kCommon;
        ScriptedResponder responder;
        responder.expect({.sets = {{"#2", c.spec}}, .press = "&OK"});
        responder.press(c.reason, "&OK");
        responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(ctlAt(v, kSpecEntry).value, c.spec);
            d.press("&Cancel");
        }});
        // Cancel after a refusal returns false and leaves both of the caller's values as they
        // were.
        EXPECT_FALSE(STTA_LogFileEntryDialog(spec, defName));
        EXPECT_EQ(spec, logDir + "kept.log");
        EXPECT_EQ(defName, kCommon);
        EXPECT_EQ(responder.pending(), 0u);
    }
}

// No name is told as no name, and the dialog comes back.
TEST_F(EntryDialog, AnEmptyNameIsToldAsEmpty) {
    for (const std::string typed : {"", "   "}) {
        SCOPED_TRACE("\"" + typed + "\"");
        std::string spec = logDir + "kept.log", defName;
        ScriptedResponder responder;
        responder.expect({.sets = {{"#2", typed}}, .press = "&OK"});
        responder.press("No file name was entered. Type the full path of the log file", "&OK");
        responder.press("Enter (UN-compressed)", "&Cancel");
        EXPECT_FALSE(STTA_LogFileEntryDialog(spec, defName));
        EXPECT_EQ(responder.pending(), 0u);
        // Blank input gets the no-name message, never the format message about "/name".
        for (const core::DlgView& v : responder.shown()) EXPECT_EQ(v.message.find("/name"), std::string::npos) << v.message;
    }
}

// A name that no file has yet is told when it is entered: No goes back to it, Yes lists
// it for a file that comes later.
TEST_F(EntryDialog, AMissingFileIsToldAndListedOnlyWhenTheUserSays) {
    const struct {
        std::string typed;
        std::string question;
    } cases[] = {{logDir + "later.log", "This file does not exist yet:"},
                 {logDir + "later-*.log", "No file matches this name pattern yet:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string spec = logDir + "kept.log", defName;
        ScriptedResponder responder;
        responder.expect({.sets = {{"#2", c.typed}}, .press = "&OK"});
        responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
            // The question must begin with the expected text and also name the typed spec.
            EXPECT_EQ(v.message.rfind(c.question, 0), 0u) << v.message;
            EXPECT_NE(v.message.find(c.typed), std::string::npos) << v.message;
            EXPECT_NE(v.message.find("for a file that comes later"), std::string::npos) << v.message;
            d.press("&No");
        }});
        responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(ctlAt(v, kSpecEntry).value, c.typed);
            d.press("&OK");
        }});
        // The second OK asks again, and Yes accepts the spec even though no file has that name
        // yet.
        responder.press(c.question, "&Yes");
        ASSERT_TRUE(STTA_LogFileEntryDialog(spec, defName));
        EXPECT_EQ(spec, c.typed);
        EXPECT_EQ(responder.pending(), 0u);
    }
}

TEST_F(EntryDialog, CompressedTypesNeedTheUsersWordAndWildcardsAreNotCompressed) {
    // The files exist, so the wildcard specs below match files and raise no missing-file question.
    for (const char* name : {"access.GZ", "access-1.tar.gz", "access-2024-01.log"})
        testsupport::writeFile(logDir + name, "");
    std::string spec = logDir + "access.GZ", defName;
    ScriptedResponder responder;
    responder.press("Enter (UN-compressed)", "&OK");
    // No returns to the dialog with the compressed name still typed.
    responder.press("The file type for the file name entered is usually compressed.", "&No");
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(ctlAt(v, kSpecEntry).value, logDir + "access.GZ");
        d.press("&OK");
    }});
    // After the second OK a different question names the file, and Yes accepts it.
    responder.press("Entered file name: " + logDir + "access.GZ", "&Yes");
    ASSERT_TRUE(STTA_LogFileEntryDialog(spec, defName));
    EXPECT_EQ(spec, logDir + "access.GZ");

    // A star alone as the type reads as the type X; stars elsewhere pass the name check.
    for (const std::string& wildcard : {logDir + "*.*", logDir + "access-*.tar.*", logDir + "access-2024-0?.log"}) {
        SCOPED_TRACE(wildcard);
        std::string s = wildcard, n;
        responder.press("Enter (UN-compressed)", "&OK");
        // Each wildcard passes with a single OK and no question.
        ASSERT_TRUE(STTA_LogFileEntryDialog(s, n));
        EXPECT_EQ(s, wildcard);
    }
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(EntryDialog, BrowseTakesTheChosenFileAndRemembersItsFolder) {
    // Sets the remembered folder that the Browse step starts from.
    INI_Put("Main", "LastDir", logDir, "::*");
    std::string spec = "access.log", defName;
    ScriptedResponder responder;
    responder.press("Enter (UN-compressed)", "&Browse ...");
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(v.kind, "FileOpen");
        EXPECT_EQ(v.caption, "Select single file name or return to options to enter spec [*-notation] for multiple files.");
        // The file box starts as the remembered folder joined with the name already typed.
        EXPECT_EQ(ctlAt(v, 1).value, logDir + "access.log");
        d.setText(1, home / "other/x.log");
        d.press("&Open");
    }});
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(ctlAt(v, kSpecEntry).value, home / "other/x.log");
        d.press("&Cancel");
    }});
    // Cancel after Browse leaves the caller's spec unchanged, but the chosen file's folder is
    // already stored as the last folder.
    EXPECT_FALSE(STTA_LogFileEntryDialog(spec, defName));
    EXPECT_EQ(spec, "access.log");
    EXPECT_EQ(INI_Get("Main", "LastDir", gIniLastVals, 1), home / "other/");
    EXPECT_EQ(responder.pending(), 0u);
}

}  // namespace
