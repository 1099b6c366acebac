/*
 * Tests the path and name checks against real files and folders made under the fixture's temporary
 * area through path(). Most checks take a name, a flag that asks for failures to be shown in a
 * box, an out message and an out existence flag. The tables preset the existence flag to the
 * opposite of the expected value, so an assertion only passes if the check wrote it. A shown
 * failure needs the fixture's responder scripted before the call. Tests that set the global
 * gMainDataDir clear it at the end so later tests start with it empty.
 */
#include "core/path_checks.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/sys/rt_error.h"
#include "tests/core/files_fixture.h"

using testsupport::writeFile;

// Gets path() and the scripted responder from the temporary-file fixture.
class PathChecks : public FilesTest {};

TEST_F(PathChecks, FolderNames) {
    writeFile(path("taken"), "x");
    // A real folder lets the existing case report true; "taken" above is a file, for a folder name
    // already used by a file.
    mkdir(path("there").c_str(), 0777);
    struct Case {
        const char* name;
        std::string folder;
        bool acceptAny;
        bool valid, exists;
        // Compared as a prefix; an empty reason gives an empty prefix, so any message passes.
        std::string reason;  // start of the message
    } cases[] = {
        {"relative", "abc", false, false, false, "Dir name must be of format /name"},
        {"empty", "", false, false, false, "Dir name must be of format /name"},
        {"double separator", path("a//b"), false, false, false, " \"//\" with directory name not allowed"},
        {"refused characters in order", path("a*b?c*"), false, false, false,
         "Invalid directory name. Includes character(s) *?* which"},
        {"existing", path("there"), false, true, true, ""},
        {"missing", path("nothere"), false, true, false, ""},
        {"missing below missing", path("no/such/dir"), false, true, false, ""},
        {"taken by a file", path("taken"), false, false, false,
         "Invalid directory name. Name is used as a file name."},
        {"taken by a file, any entry", path("taken"), true, true, true, ""},
        {"root", "/", false, true, true, ""},
        {"blanks and extended", path("my site \xE9t\xE9"), false, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = c.folder, message;
        // Starts opposite to the expected value so the check must write it.
        bool exists = !c.exists;
        EXPECT_EQ(PAFN_CheckDirName(folder, false, message, exists, c.acceptAny), c.valid);
        EXPECT_EQ(exists, c.exists);
        EXPECT_EQ(message.substr(0, c.reason.size()), c.reason);
        // Every case, valid or not, is expected to leave the caller's string ending in a
        // separator, including the relative and empty ones.
        EXPECT_EQ(folder.back(), '/');
    }
}

TEST_F(PathChecks, SkipMarkerAndShownMessage) {
    std::string folder = "relative", message = "Skip checks";
    bool exists = false;
    // The message "Skip checks" on entry makes the check accept even a relative name, report it as
    // existing and clear the message.
    EXPECT_TRUE(PAFN_CheckDirName(folder, true, message, exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(message, "");

    // The folder now ends with the slash the previous call added; without the skip marker it
    // fails, and since showing is on, a box starting with this text appears and is answered OK.
    responder.press("Error In Directory name: relative/\r\rDir name must be", "&OK");
    EXPECT_FALSE(PAFN_CheckDirName(folder, true, message, exists));
    // The assignment inside the call points folder at a missing path first; with showing off no
    // box is expected, only the message.
    EXPECT_FALSE(PAFN_CheckDirExists(folder = path("gone"), false, message));
    EXPECT_EQ(message, "Dir does not exist.");
}

TEST_F(PathChecks, NameCharacters) {
    std::string invalid;
    // Every occurrence of a refused character is collected, so a**b reports two stars.
    EXPECT_FALSE(PAFN_CheckNameChars("a**b", invalid, true, false));
    EXPECT_EQ(invalid, "**");
    // With the third argument false the byte above 127 is refused; with it true, below, it passes
    // along with blanks and punctuation.
    EXPECT_FALSE(PAFN_CheckNameChars("x\xE9", invalid, false, false));
    EXPECT_EQ(invalid, "\xE9");
    EXPECT_TRUE(PAFN_CheckNameChars("x\xE9 +,;=[]", invalid, true, false));
    EXPECT_FALSE(PAFN_CheckNameChars("c:d", invalid, true, true));  // no drives here
    std::string name = "a:b|c?";
    // Each refused character is replaced one for one by the given text.
    PAFN_ReplaceInvalidChars(name, "_", true);
    EXPECT_EQ(name, "a_b_c_");
}

TEST_F(PathChecks, FullPath) {
    gMainDataDir = "/data/site";
    EXPECT_EQ(PAFN_FullPath("/abs/f.ini", "param", false, "/base"), "/abs/f.ini");
    // A relative name resolves under gMainDataDir plus the given subfolder unless a base is
    // passed; an absolute name is returned as it stands.
    EXPECT_EQ(PAFN_FullPath("f.ini", "param"), "/data/site/param/f.ini");
    EXPECT_EQ(PAFN_FullPath("f.ini", "", false, "/base"), "/base/f.ini");
    // With the third argument true the trailing blank is trimmed and a separator appended, as for
    // a folder.
    EXPECT_EQ(PAFN_FullPath("sub ", "", true), "/data/site/sub/");
    gMainDataDir.clear();
}

// A name to write keeps to the characters the program allows; a file to read may have
// any name the system allows, and only its folder and its kind are checked.
TEST_F(PathChecks, FileNames) {
    writeFile(path("f.txt"), "x");
    // A file whose name the write check refuses, to show the read check accepting an existing file
    // with it.
    writeFile(path("a|b<c>:d.log"), "x");
    mkdir(path("d.dir").c_str(), 0777);
    struct Case {
        const char* name;
        bool toRead;
        std::string file;
        bool valid, exists;
        std::string reason;
    } cases[] = {
        {"existing", false, path("f.txt"), true, true, ""},
        {"new", false, path("g.txt"), true, false, ""},
        {"folder missing", false, path("none/g.txt"), false, false, "Directory does not exist."},
        {"no name", false, path("sub/"), false, false, "Must include file name after dir spec."},
        {"bad name", false, path("a|b.txt"), false, false, "Invalid File name. Includes character(s) |"},
        {"bad type", false, path("ab.t<t"), false, false, "Invalid File type.  Includes character(s) <"},
        {"a folder", false, path("d.dir"), false, false, "That file name currently exists as a directory."},
        {"relative", false, "f.txt", false, false, "Dir name must be of format"},
        {"empty", false, "", false, false, "A file name is needed."},
        {"blank", false, "  ", false, false, "A file name is needed."},
        {"to read: existing, any characters", true, path("a|b<c>:d.log"), true, true, ""},
        {"to read: new", true, path("e|f.log"), true, false, ""},
        {"to read: folder missing", true, path("none/g.log"), false, false, "Directory does not exist."},
        {"to read: no name", true, path("d.dir/"), false, false, "Must include file name after dir spec."},
        {"to read: a folder", true, path("d.dir"), false, false, "That file name currently exists as a directory."},
        {"to read: relative", true, "f.log", false, false, "File name must be of format /name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        bool exists = !c.exists;
        // The two checks differ in what they refuse: the write check refuses | and < in name or
        // type, while the read check looks only at the folder, whether a name is present and
        // whether the entry is a folder; their messages for a relative name also differ.
        EXPECT_EQ(c.toRead ? PAFN_CheckReadPath(c.file, false, message, exists)
                           : PAFN_CheckPathFileName(c.file, false, message, exists),
                  c.valid);
        EXPECT_EQ(exists, c.exists);
        EXPECT_EQ(message.substr(0, c.reason.size()), c.reason);
    }
    std::string message;
    // With its last argument true the variable-path check accepts the folder, while the existence
    // check refuses it since it is not a file.
    EXPECT_TRUE(PAFN_CheckPathFileVar(path("d.dir"), false, message, true));
    EXPECT_FALSE(PAFN_CheckFileExists(path("d.dir"), false, message));
    EXPECT_EQ(message, "File does not exist.");
    EXPECT_TRUE(PAFN_CheckFileExists(path("f.txt"), false, message));
}

TEST_F(PathChecks, NewFileNames) {
    writeFile(path("f.txt"), "x");
    std::string message;
    EXPECT_TRUE(PAFN_Check83FileName(path("new.txt"), false, message));
    // A name that already exists is refused, and so is one with nothing before its dot.
    EXPECT_FALSE(PAFN_Check83FileName(path("f.txt"), false, message));
    EXPECT_EQ(message, "File already exists. Enter a new file name.");
    EXPECT_FALSE(PAFN_Check83FileName(path(".txt"), false, message));
    EXPECT_EQ(message, "Invalid Filename. At least 1 character required before the \".\".");
}

TEST_F(PathChecks, UniqueDirName) {
    // A free name comes back with a slash; a taken one gets .1, then .2 and so on, and a trailing
    // slash on the input does not change the result.
    EXPECT_EQ(PAFN_UniqueDirName(path("site")), path("site/"));
    mkdir(path("site").c_str(), 0777);
    EXPECT_EQ(PAFN_UniqueDirName(path("site")), path("site.1/"));
    mkdir(path("site.1").c_str(), 0777);
    EXPECT_EQ(PAFN_UniqueDirName(path("site/")), path("site.2/"));
}

TEST_F(PathChecks, MainDataDirFromDirIni) {
    std::filesystem::create_directory(path("site1"));
    // The stored value drops both the trailing slash and the trailing blanks.
    writeFile(path("Dir.ini"), "[Main]\nMain Data Dir=" + path("site1/") + "  \n");
    PAFN_CheckMainDataDir();
    EXPECT_EQ(gMainDataDir, path("site1"));

    writeFile(path("Dir.ini"), "[Main]\n");
    // With the key missing, the check is expected to show an OK box and end the program by
    // throwing EndProgram; the recorded message also names the ini file.
    responder.expect({.expectCaption = "Dravolin",
                      .expectMessage = "Problem:\rDir name must be of format /name (a full path "
                                       "starting with /).\r\rAction aborted.\rDirectory does not exist.",
                      .sets = {}, .press = "OK", .act = {}});
    EXPECT_THROW(PAFN_CheckMainDataDir(), sys::EndProgram);
    EXPECT_NE(responder.shown().back().message.find("in file:\r" + path("Dir.ini")), std::string::npos);

    // A key naming a missing folder is likewise shown and ends the program.
    writeFile(path("Dir.ini"), "[Main]\nMain Data Dir=" + path("gone") + "\n");
    responder.press("Problem:\r\rDirectory does not exist.", "OK");
    EXPECT_THROW(PAFN_CheckMainDataDir(), sys::EndProgram);
    gMainDataDir.clear();
}
