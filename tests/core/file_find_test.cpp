/*
 * Tests the file finder on a fixed tree under logs, covering wildcard and substring patterns,
 * hidden files, recursion, folders in the result, the listing order of names, and removing or
 * moving folder trees. SetUp writes seven files and a directory symlink from logs/sub/loop back to
 * logs, so a walk that followed links would loop. Finder results come back in a StrArray whose
 * item 0 stays empty and whose names start at item 1. The helper found() strips the logs prefix
 * from those names and sorts them, so each case can list plain names.
 */
#include "core/file_find.h"

#include <algorithm>
#include <filesystem>

#include "platform/sys/rt_error.h"
#include "tests/core/files_fixture.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace fs = std::filesystem;

class FileFind : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        for (const char* f : {"logs/access.log", "logs/access.txt", "logs/ERROR.log", "logs/.hidden.log",
                              "logs/old_access.log.1", "logs/sub/deep.log", "logs/sub/what?.txt"})
            writeFile(path(f), "x");
        // A directory symlink back to its own ancestor, so that following it would recurse
        // forever.
        fs::create_directory_symlink(path("logs"), path("logs/sub/loop"));
    }
    // Found names below the logs folder, sorted; item 0 must stay empty.
    std::vector<std::string> found(const core::StrArray& result) {
        EXPECT_EQ(result.lbound(), 0);
        if (result.ubound() < 0) return {};
        EXPECT_EQ(result[0], "");
        std::vector<std::string> names;
        // Names are full paths; dropping the logs/ prefix leaves names such as "sub/deep.log".
        for (long i = 1; i <= result.ubound(); ++i) names.push_back(result[i].substr(path("logs/").size()));
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Without a star, the parts of a |-separated list match names that contain them, case ignored, and
// "?" is literal. With a star, patterns are wildcards in which "?" matches any one character.
// Folders are listed with a trailing slash.
TEST_F(FileFind, Patterns) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string patterns;
        bool recurse, hidden, folders;
        V names;
    } cases[] = {
        {"wildcard", "*.log", false, false, false, {"ERROR.log", "access.log"}},
        {"wildcard, hidden", "*.log", false, true, false, {".hidden.log", "ERROR.log", "access.log"}},
        {"substrings without a star", "access|error", false, false, false,
         {"ERROR.log", "access.log", "access.txt", "old_access.log.1"}},
        {"question mark literal without a star", "what?", true, false, false, {"sub/what?.txt"}},
        {"question mark wild with a star", "*.l?g", true, false, false,
         {"ERROR.log", "access.log", "sub/deep.log"}},
        {"all, recursive, link not entered", "*", true, false, false,
         {"ERROR.log", "access.log", "access.txt", "old_access.log.1", "sub/deep.log", "sub/loop", "sub/what?.txt"}},
        {"folders too", "*", false, false, true,
         {"ERROR.log", "access.log", "access.txt", "old_access.log.1", "sub/"}},
        {"nothing", "*.zip", true, false, false, {}},
        {"plain patterns of a list with a star still match as text", "old|*.txt", false, false, false,
         {"access.txt", "old_access.log.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::StrArray result;
        // The stale item shows that the result is replaced, not appended to.
        result.append("stale");
        bool ok = c.folders ? FINDF_FindFilesAndDirs(-1, c.patterns, path("logs"), c.recurse, c.hidden, true, result)
                            : FINDF_FindFiles(-1, c.patterns, path("logs"), c.recurse, c.hidden, true, result);
        EXPECT_TRUE(ok);
        EXPECT_EQ(found(result), c.names);
    }
    core::StrArray result;
    // A missing folder still succeeds, returning only the empty item 0.
    EXPECT_TRUE(FINDF_FindFiles(-1, "*", path("missing"), true, true, true, result));
    EXPECT_EQ(result.ubound(), 0);
    EXPECT_EQ(result[0], "");
    // A limited count hands the first match to the hook, whose False ends the walk.
    EXPECT_FALSE(FINDF_FindFiles(1, "*.log", path("logs"), false, false, true, result));
}

// Names in listing order: digits compare as numbers, of any length (equal ones by
// bytes, so "01" before "1"); a name comes before its longer self; the rest by bytes.
TEST(NameOrder, NumbersInNamesCompareAsNumbers) {
    // Every pair is checked in both orders, so nameBefore must be false for a name against itself
    // and for any pair out of list order. For example, "f9x" precedes "f10" because 9 < 10, and
    // "access.log.gz" precedes "access.log2" because "." is below "2".
    const std::vector<std::string> ordered = {"",
                                              "access.log",
                                              "access.log.01",
                                              "access.log.1",
                                              "access.log.2",
                                              "access.log.10",
                                              "access.log.99999999999999999999999",
                                              "access.log.100000000000000000000000",
                                              "access.log.gz",
                                              "access.log2",
                                              "b.log",
                                              "f9x.log",
                                              "f9y.log",
                                              "f10.log"};
    for (size_t i = 0; i < ordered.size(); ++i)
        for (size_t j = 0; j < ordered.size(); ++j) {
            SCOPED_TRACE(ordered[i] + " | " + ordered[j]);
            EXPECT_EQ(core::nameBefore(ordered[i], ordered[j]), i < j);
        }
}

// The call returns true only when the whole tree, top folder included, is gone. Otherwise it
// returns false, but the empty folders inside are still removed.
TEST_F(FileFind, DeleteDirTreeRemovesOnlyEmptyFolders) {
    fs::create_directories(path("site/a/b"));
    fs::create_directories(path("site/c"));
    EXPECT_TRUE(FINDF_DeleteDirTree(path("site/"), ""));
    EXPECT_FALSE(fs::exists(path("site")));

    // A file anywhere keeps its folder and those above it.
    fs::create_directories(path("kept/empty"));
    writeFile(path("kept/full/f.txt"), "x");
    EXPECT_FALSE(FINDF_DeleteDirTree(path("kept/"), ""));
    EXPECT_TRUE(fs::exists(path("kept/full/f.txt")));
    EXPECT_FALSE(fs::exists(path("kept/empty")));
    // The link below "logs" is kept as an entry; its target is untouched.
    EXPECT_FALSE(FINDF_DeleteDirTree(path("logs/sub/"), ""));
    EXPECT_TRUE(fs::exists(path("logs/access.log")));
}

TEST_F(FileFind, CopyOrDeleteTree) {
    writeFile(path("old/a.txt"), "A");
    writeFile(path("old/x/b.txt"), "B");
    // With a target, files are moved and the source tree is removed.
    FINDF_CopyOrDeleteTree(path("old/"), path("moved/"), -1, false, true);
    EXPECT_FALSE(fs::exists(path("old")));
    EXPECT_EQ(readFile(path("moved/a.txt")), "A");
    // A file from a subfolder lands directly in the target, so the copy is flat.
    EXPECT_EQ(readFile(path("moved/b.txt")), "B");

    writeFile(path("gone/a.txt"), "A");
    writeFile(path("gone/y/z/c.txt"), "C");
    // An empty target deletes the source tree.
    FINDF_CopyOrDeleteTree(path("gone/"), "", -1, false, true);
    EXPECT_FALSE(fs::exists(path("gone")));
}
