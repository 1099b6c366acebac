/*
 * Tests the file opener. It covers what happens when a file to create exists or a file to read is
 * missing, as the global policy letters gOpenIfExists and gOpenIfMissing decide, and line reading,
 * reading a range or blocks of a file into text, and writing a whole file. The fixture keeps both
 * policies so each test's changes are undone. Answers to the opener's boxes are queued on the
 * responder before each call. Two tests set a file attribute through ioctl to check that a file to
 * read is opened read-only and that a refused write is reported by name. They skip when the
 * attribute cannot be set.
 */
#include "core/file_open.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "core/scoped_value.h"
#include "platform/sys/rt_error.h"
#include "tests/core/files_fixture.h"

using testsupport::readFile;
using testsupport::writeFile;

// The opener's policies are the program's: each test puts back those it found.
class FileOpen : public FilesTest {
    core::ScopedValue<std::string> openIfExists_{gOpenIfExists, gOpenIfExists};
    core::ScopedValue<std::string> openIfMissing_{gOpenIfMissing, gOpenIfMissing};
};

// W asks: OK overwrites and Cancel keeps the file. E shows the box and refuses. D overwrites
// without asking. A appends. An unknown letter raises error 1031.
TEST_F(FileOpen, ExistingFilePolicies) {
    struct Case {
        const char* letter;
        const char* press;  // answer to the question of "W"; "" when no box
        bool opened;
        std::string after;  // content after writing "new"
        int error;          // run-time error raised, 0 none
    } cases[] = {
        {"W", "&OK", true, "new", 0},
        {"W", "&Cancel", false, "old", 0},
        {"E", "&OK", false, "old", 0},
        {"D", "", true, "new", 0},
        {"A", "", true, "oldnew", 0},
        {"X", "", false, "old", 1031},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        std::string f = path("out.txt");
        writeFile(f, "old");
        // A box is queued only for the letters that ask.
        if (*c.press) responder.press("File to be created already exists.", c.press);
        gOpenIfExists = c.letter;
        sys::File file;
        std::string errorText, options;
        try {
            bool opened = OPENBIN_OpenFile(f, "O", file, false, errorText, options);
            EXPECT_EQ(opened, c.opened);
            if (opened) file.write("new");
            else EXPECT_EQ(errorText, "File to be created already exists.");
            EXPECT_EQ(c.error, 0);
        } catch (const sys::RtError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
        // Closing runs in every case, including when nothing was opened.
        file.close();
        EXPECT_EQ(readFile(f), c.after);
    }
}

// C fails silently with only the error text. E shows a box and adds "Action aborted." to the text.
// An unknown letter raises 1032.
TEST_F(FileOpen, MissingFilePoliciesAndDirection) {
    std::string f = path("missing.txt"), errorText, options;
    sys::File file;
    gOpenIfMissing = "C";
    EXPECT_FALSE(OPENBIN_OpenFile(f, "I", file, false, errorText, options));
    EXPECT_EQ(errorText, "File to be read does not exist.");

    gOpenIfMissing = "E";
    responder.press("Error.\rFile to be read does not exist.\r\rFile name: " + f, "&OK");
    EXPECT_FALSE(OPENBIN_OpenFile(f, "I", file, false, errorText, options));
    EXPECT_NE(errorText.find("Action aborted."), std::string::npos);

    gOpenIfMissing = "Q";
    try {
        OPENBIN_OpenFile(f, "I", file, false, errorText, options);
        ADD_FAILURE() << "no error 1032";
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), 1032);
    }
    // The direction letter R raises 1001 here.
    try {
        OPENBIN_OpenFile(f, "R", file, false, errorText, options);
        ADD_FAILURE() << "no error 1001";
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), 1001);
    }
}

TEST_F(FileOpen, SequentialOpensCheckTheName) {
    sys::File file;
    std::string options;
    // Sequential opens need an absolute name; a relative one shows this box and fails.
    responder.press("File name must be of format /name", "&OK");
    EXPECT_FALSE(OPENBIN_OpenForRead("relative.txt", file, options));

    // CRLF, CR and LF each end a line, and a last line without an ending is still read, so this
    // content gives "a;b;c;d;".
    writeFile(path("lines.txt"), "a\r\nb\rc\nd");
    gOpenIfMissing = "C";
    ASSERT_TRUE(OPENBIN_OpenForRead(path("lines.txt"), file, options));
    std::string line, all;
    while (file.readLine(line)) all += line + ";";
    EXPECT_EQ(all, "a;b;c;d;");
    file.close();

    // The A policy makes the write open append after the existing content.
    gOpenIfExists = "A";
    ASSERT_TRUE(OPENBIN_OpenForWrite(path("lines.txt"), file, options));
    file.write("!");
    file.close();
    EXPECT_EQ(readFile(path("lines.txt")), "a\r\nb\rc\nd!");
}

// Start is a 1-based byte and a count of 0 reads to the end. Length is the number of bytes from
// start to the end of the file, so start 4 in the ten-byte file gives "3456789" and length 7.
// Stopped is set only when the count ends the read early. A start past the end fails and sets
// afterEnd.
TEST_F(FileOpen, ReadIntoText) {
    std::string ten = "0123456789", hundred(100, 'h'), big(100000, 'b');
    writeFile(path("ten"), ten);
    writeFile(path("hundred"), hundred);
    writeFile(path("big"), big);
    writeFile(path("empty"), "");
    struct Case {
        const char* name;
        std::string file;
        long start, count;
        bool ok;
        std::string text;
        bool stopped;
        long length;
    } cases[] = {
        {"last byte", "ten", 10, 1, true, "9", false, 1},
        {"short file", "hundred", 1, 3000, true, hundred, false, 100},
        {"count ends it", "big", 1, 3000, true, big.substr(0, 3000), true, 100000},
        {"whole file", "big", 1, 0, true, big, false, 100000},
        {"from the middle", "ten", 4, 0, true, "3456789", false, 7},
        {"empty file", "empty", 1, 0, true, "", false, 0},
        {"one past the end", "ten", 11, 0, false, "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text, errorText, options;
        bool stopped = false, afterEnd = false;
        // Starting at -1 shows that the call sets length, to 0 even when it fails.
        long length = -1;
        EXPECT_EQ(OPENBIN_ReadFileToBuf(path(c.file), c.start, c.count, false, text, stopped, length,
                                        errorText, afterEnd, options),
                  c.ok);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(stopped, c.stopped);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(afterEnd, !c.ok);
        if (!c.ok) {
            EXPECT_EQ(errorText, "Error opening file >>" + path(c.file) + "<<.\r\r"
                                 "Start at byte specified is after End of file. File length: 10. "
                                 "Start at Byte: 11");
        }
    }
}

// The access mode (O_RDONLY, O_RDWR, ...) this process holds the file open with; -1
// when it holds it open nowhere.
int openAccessMode(const std::string& path) {
    namespace fs = std::filesystem;
    // Each entry of /proc/self/fd is a link to the file that descriptor holds.
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // A link that cannot be read gives an empty path, which never matches.
        if (fs::read_symlink(fd.path(), ec) != path) continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string key; info >> key;) {
            if (key != "flags:") continue;
            std::string octal;
            info >> octal;
            // The flags value is octal; masking with O_ACCMODE keeps the access bits, so, for
            // example, 0100000 gives 0, which is O_RDONLY.
            return static_cast<int>(std::stol(octal, nullptr, 8)) & O_ACCMODE;
        }
    }
    return -1;
}

// Servers keep logs append-only or immutable, which refuses an open for writing even to
// root: a file to read is opened for reading only, so such a log reads whole.
TEST_F(FileOpen, AFileToReadIsOpenedForReadingOnly) {
    const std::string log = path("access.log");
    writeFile(log, "one\ntwo\n");
    {
        sys::File file;
        std::string errorText, options;
        bool afterEnd = false;
        ASSERT_TRUE(OPENBIN_ReadAt(log, 1, false, file, errorText, afterEnd, options)) << errorText;
        EXPECT_EQ(openAccessMode(log), O_RDONLY);
    }
    const struct {
        const char* name;
        int flag;
    } attributes[] = {{"append-only", FS_APPEND_FL}, {"immutable", FS_IMMUTABLE_FL}};
    for (const auto& a : attributes) {
        SCOPED_TRACE(a.name);
        // The attribute ioctls work on a descriptor, and a read-only one is enough.
        const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        int flags = 0;
        // Set is true only when both reading and setting the flags succeed; the lambda adds the
        // attribute to the current flags.
        const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         [&] { int on = flags | a.flag; return ::ioctl(fd, FS_IOC_SETFLAGS, &on) == 0; }();
        std::string text, errorText, options;
        bool stopped = false, afterEnd = false;
        long length = 0;
        const bool read = OPENBIN_ReadFileToBuf(log, 1, 0, false, text, stopped, length, errorText, afterEnd, options);
        // The old flags are restored before any check, so the file can be removed later even when
        // an expectation fails.
        if (set) ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        ::close(fd);
        if (!set) {
            std::cout << "[ SKIPPED  ] the file system or the user cannot set the " << a.name << " attribute\n";
            continue;
        }
        EXPECT_TRUE(read) << errorText;
        EXPECT_EQ(text, "one\ntwo\n");
    }
}

// A file the system refuses to open for writing (here one made immutable, which
// refuses even root) is told in plain words, with its name.
TEST_F(FileOpen, AFileTheSystemRefusesIsToldByName) {
    const std::string history = path("adddata.log");
    writeFile(history, "kept\r\n");
    const int fd = ::open(history.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     [&] { int on = flags | FS_IMMUTABLE_FL; return ::ioctl(fd, FS_IOC_SETFLAGS, &on) == 0; }();
    std::string errorText;
    // The A policy asks for an append, which the immutable attribute refuses.
    const bool written = OPENBIN_BinaryFilePut(history, "more\r\n", errorText, "A");
    // Restored before the skip or the checks, for the same reason as above.
    if (set) ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    if (!set) GTEST_SKIP() << "the file system or the user cannot set the immutable attribute";
    EXPECT_FALSE(written);
    EXPECT_EQ(errorText, "Could not open " + history +
                             " to write to it: the system does not allow it (no permission, a read-only disk, or a "
                             "file protected against changes).");
    EXPECT_EQ(readFile(history), "kept\r\n");
}

TEST_F(FileOpen, ReadInBlocks) {
    std::string content;
    // 200000 bytes of repeating letters, so a gap or overlap between blocks changes the joined
    // text.
    for (int i = 0; i < 200000; ++i) content += char('a' + i % 26);
    writeFile(path("blocks"), content);
    struct Case {
        const char* name;
        long limit;
        long blocks;
        bool truncated, atEnd;
    } cases[] = {
        {"limit 64000", 64000, 2, true, false},
        {"no limit", 0, 4, false, true},
    };
    // Six stale entries show that the vector is resized to the block count, not appended to.
    std::vector<std::string> blocks = {"left", "by", "an", "earlier", "read", "x"};  // taken over
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long count = 0;
        OPENBIN_ReadInfo info;
        std::string options, errorText;
        EXPECT_TRUE(OPENBIN_ReadFileTrunc(path("blocks"), 1, false, blocks, count, info, c.limit, -1,
                                          {}, options, errorText));
        EXPECT_EQ(count, c.blocks);
        EXPECT_EQ(blocks.size(), static_cast<size_t>(count));
        EXPECT_EQ(info.Truncated, c.truncated);
        EXPECT_EQ(info.AtEnd, c.atEnd);
        EXPECT_EQ(info.CharsToRead, 200000);
        std::string joined;
        for (const auto& b : blocks) joined += b;
        // The blocks join to exactly the first CharsRead bytes, so they are contiguous and in
        // order.
        EXPECT_EQ(joined, content.substr(0, size_t(info.CharsRead)));
    }
    // A cancel from the yield step on stops after that block.
    long count = 0;
    OPENBIN_ReadInfo info;
    std::string options, errorText;
    // With a yield step of 2, after the second block the UI gets one turn and the hook is asked;
    // its true stops the read, leaving count at 2 and AtEnd false.
    EXPECT_TRUE(OPENBIN_ReadFileTrunc(path("blocks"), 1, false, blocks, count, info, 0, 2,
                                      [] { return true; }, options, errorText));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(info.AtEnd);
    EXPECT_EQ(ui.doEventsCalls, 1);
}

TEST_F(FileOpen, BinaryFilePutMakesTheFolder) {
    std::string errorText;
    // Missing folders are created, and the bytes, including the NUL, are written unchanged.
    EXPECT_TRUE(OPENBIN_BinaryFilePut(path("new/deeper/f.bin"), std::string("a\0b", 3), errorText, "E"));
    EXPECT_EQ(readFile(path("new/deeper/f.bin")), std::string("a\0b", 3));
    // Under the E policy, an existing file shows the box and the write fails.
    responder.press("File to be created already exists.", "&OK");
    EXPECT_FALSE(OPENBIN_BinaryFilePut(path("new/deeper/f.bin"), "x", errorText, "E"));
}
