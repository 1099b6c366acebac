#include "platform/sys/trash.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

bool exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace

// Two items of one name both go, each under a name of its own, with the .trashinfo
// that names its original path (URL-escaped) and when it went.
TEST(Trash, ItemsGoToTheHomeTrashWithTheirOriginalPath) {
    testsupport::TempHome home;
    const std::string trash = home.dataHome() + "/Trash";
    writeFile(home / "a 100%/x.txt", "first");
    ASSERT_EQ(sys::trashFor(home / "a 100%"), trash);
    std::string first, second;
    ASSERT_EQ(sys::moveToTrash(home / "a 100%/", first), 0);
    writeFile(home / "a 100%/x.txt", "second");
    ASSERT_EQ(sys::moveToTrash(home / "a 100%", second), 0);

    EXPECT_EQ(first, trash + "/files/a 100%");
    EXPECT_EQ(second, trash + "/files/a 100%.2");
    EXPECT_EQ(readFile(first + "/x.txt"), "first");
    EXPECT_EQ(readFile(second + "/x.txt"), "second");
    EXPECT_FALSE(exists(home / "a 100%"));
    for (const std::string name : {"a 100%", "a 100%.2"}) {
        SCOPED_TRACE(name);
        const std::string info = readFile(trash + "/info/" + name + ".trashinfo");
        EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" + home.path() +
                                                      "/a%20100%25\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
            << info;
    }
    struct stat st {};
    ASSERT_EQ(::stat(trash.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // what the user threw away stays private
}

// No trash for the item: its data folder cannot hold one, or the trash is on another
// file system (a rename cannot move it there). The item stays, and no .trashinfo is left.
TEST(Trash, WithoutATrashForTheItemItStaysWhereItIs) {
    testsupport::TempHome home;
    writeFile(home / "site/x.txt", "kept");
    std::string trashedAs;

    writeFile(home.dataHome(), "a file where the data folder should be");
    EXPECT_EQ(sys::trashFor(home / "site"), "");
    EXPECT_NE(sys::moveToTrash(home / "site", trashedAs), 0);
    EXPECT_EQ(readFile(home / "site/x.txt"), "kept");

    struct stat here {}, shm {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(home.path().c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system to put the trash on";
    std::string other = "/dev/shm/dravolin-trash-XXXXXX";
    ASSERT_NE(mkdtemp(other.data()), nullptr);
    setenv("XDG_DATA_HOME", other.c_str(), 1);  // TempHome puts it back
    EXPECT_EQ(sys::trashFor(home / "site"), "");
    EXPECT_EQ(sys::moveToTrash(home / "site", trashedAs), EXDEV);
    EXPECT_EQ(readFile(home / "site/x.txt"), "kept");
    EXPECT_TRUE(std::filesystem::is_empty(other + "/Trash/info"));
    std::filesystem::remove_all(other);
}
