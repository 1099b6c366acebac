/*
 * Checks the sys file services on real files in a temporary home: folder listing, path lookup and
 * attribute numbers, the File class's positioned reads and line reads, command-line splitting, and
 * running programs through the spawner without a shell.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/sys/file.h"
#include "platform/sys/file_system.h"
#include "platform/sys/rt_error.h"
#include "platform/sys/spawn.h"
#include "tests/support/temp_home.h"

using testsupport::TempHome;
using testsupport::writeFile;

TEST(FileSystem, ListingLookupsAndAttributes) {
    TempHome home;
    writeFile(home / "f.txt", "x");
    writeFile(home / ".dot", "");
    std::filesystem::create_directory(home / "sub");
    // A link to the home itself would loop if the listing walked into it.
    std::filesystem::create_directory_symlink(home.path(), home / "loop");

    std::vector<sys::DirEntry> entries;
    ASSERT_TRUE(sys::listFolder(home.path(), entries));
    // The entries are sorted by name so that the indexes below do not depend on the listing order.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    // The four entries are .dot, f.txt, loop and sub; no "." or ".." entries are listed.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, ".dot");
    EXPECT_EQ(entries[2].name, "loop");
    EXPECT_FALSE(entries[2].directory);  // a link is never walked into
    EXPECT_TRUE(entries[3].directory);
    EXPECT_FALSE(sys::listFolder(home / "missing", entries));

    sys::PathKind kind;
    EXPECT_EQ(sys::lookUp(home / "sub/", kind), 0);
    EXPECT_EQ(kind, sys::PathKind::Directory);
    EXPECT_EQ(sys::lookUp(home / "none", kind), 0);
    EXPECT_EQ(kind, sys::PathKind::Missing);
    // A missing parent folder gives ENOTDIR, while a missing last name gives 0 with the kind
    // Missing.
    EXPECT_EQ(sys::lookUp(home / "no/none", kind), ENOTDIR);
    EXPECT_EQ(sys::vbErrorFromErrno(ENOTDIR), 76);

    // The test expects a name starting with a dot to read 2, a folder 16, a read-only file 1 and a
    // missing path -1.
    EXPECT_EQ(sys::attributes(home / ".dot"), 2);
    EXPECT_EQ(sys::attributes(home / "sub/"), 16);
    EXPECT_EQ(sys::setReadOnly(home / "f.txt", true), 0);
    EXPECT_EQ(sys::attributes(home / "f.txt"), 1);
    EXPECT_EQ(sys::attributes(home / "none"), -1);
}

TEST(File, BinaryAndSequentialAccess) {
    TempHome home;
    writeFile(home / "f", "a\r\nb\r");
    sys::File f;
    f.open(home / "f", sys::File::Access::Binary);
    EXPECT_EQ(f.length(), 5);
    // Positions count from 1: position 2 is the CR after "a", and asking for 10 bytes yields the 4
    // that are left.
    EXPECT_EQ(f.readAt(2, 10), "\r\nb\r");
    // A buffer used again holds only the new read: a short one at the end, none past it.
    std::string block = "longer than the file";
    f.readAt(1, 3, block);
    EXPECT_EQ(block, "a\r\n");
    f.readAt(4, 3, block);
    EXPECT_EQ(block, "b\r");
    // Position 6 is past the 5-byte file, so the buffer is emptied.
    f.readAt(6, 3, block);
    EXPECT_EQ(block, "");
    block = "xyz";
    f.readAt(3, 0, block);
    EXPECT_EQ(block, "");
    f.seekEnd();
    f.write("\nc");
    f.close();

    f.open(home / "f", sys::File::Access::Input);
    std::vector<std::string> lines;
    // Lines end at CR LF, at a lone CR and at LF: "a\r\nb\r\nc" gives a, b and c.
    for (std::string line; f.readLine(line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));

    try {
        f.open(home / "missing", sys::File::Access::Input);
        ADD_FAILURE() << "opened a missing file";
    } catch (const sys::RtError& e) {
        // A missing file raises an error with the number 53.
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_THROW(f.open(home.path(), sys::File::Access::Append), sys::RtError);
}

TEST(Spawn, SplitsArgumentsAtBlanksOutsideQuotes) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"\"/opt/my app\" --x=\"a b\"", {"/opt/my app", "--x=a b"}},
        {"\"\" x", {"", "x"}},
        {"  ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(sys::splitArguments(c.line), c.args);
    }
}

TEST(Spawn, RunsRealProgramsWithoutAShell) {
    int status = -1;
    EXPECT_EQ(sys::spawner().run({"/bin/true"}, status), 0);
    EXPECT_EQ(status, 0);
    // A bare name is found on the search path, and the program's exit status lands in status.
    EXPECT_EQ(sys::spawner().run({"false"}, status), 0);
    EXPECT_EQ(status, 1);
    std::string out;
    EXPECT_EQ(sys::spawner().run({"echo", "a;b", "$HOME"}, status, &out), 0);
    EXPECT_EQ(out, "a;b $HOME\n");  // no shell saw it
    // A program that cannot be found gives ENOENT from run itself.
    EXPECT_EQ(sys::spawner().run({"/no/such/program"}, status), ENOENT);
    EXPECT_EQ(sys::spawner().start({"/bin/true"}), 0);

    setenv("PRINTER", "desk", 1);
    EXPECT_EQ(sys::defaultPrinter(), "desk");
    unsetenv("PRINTER");
}
