/*
 * Exercises the profile module's INI reading, writing and caching against real files in a
 * temporary home. Each test writes raw bytes with writeFile, calls a profile function with an
 * explicit file path, then checks the returned length, the output string or the file's bytes read
 * back with readFile. The `get` helper wraps getString with a marker default, so a missing entry
 * is told apart from an empty value. The cache tests rewrite a file behind the module's back
 * between calls, so their results depend on the order of those calls; a ReadScope changes when the
 * disk is looked at again.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/profile/profile.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::readFile;
using testsupport::TempHome;
using testsupport::writeFile;

// Default handed to getString, so a lookup that finds nothing yields this text; a later test
// stores this very text as a real value to show why findString returns an optional.
constexpr const char* kMissing = "*** not found ***";

// The 64000 default is far above any value here, so no case in the table is cut short.
std::string get(const std::string& file, std::string_view section, std::string_view key,
                std::size_t size = 64000) {
    std::string out;
    // The returned length is dropped; callers compare only the string.
    profile::getString(section, key, kMissing, out, size, file);
    return out;
}

TEST(ProfileRead, HandEditedFiles) {
    struct Case {
        const char* name;
        const char* bytes;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"plain", "[Main]\nk=v\n", "Main", "k", "v"},
        {"names ignore case", "[MaIn]\nKeY=v\n", "mAiN", "kEy", "v"},
        {"blanks around everything", "  [ Main ]  \n\t key \t=  a b \t\n", "Main", "key", "a b"},
        {"one quote pair dropped", "[M]\nk=  \"\"x\"\"  \n", "M", "k", "\"x\""},
        {"lone quote kept", "[M]\nk=\"x\n", "M", "k", "\"x"},
        {"single quotes kept", "[M]\nk='x'\n", "M", "k", "'x'"},
        {"CR LF", "[M]\r\na=1\r\nb=2\r\n", "M", "b", "2"},
        {"CR only", "[M]\ra=1\rb=2", "M", "b", "2"},
        {"no final line end", "[M]\nk=last", "M", "k", "last"},
        {"equals inside value", "[M]\nk=a=b\n", "M", "k", "a=b"},
        {"semicolon is no comment", "[M]\n;k=1\n", "M", ";k", "1"},
        {"first key wins", "[M]\nk=1\nK=2\n", "M", "k", "1"},
        {"first section wins", "[M]\na=1\n[m]\nk=2\n", "M", "k", kMissing},
        {"entries before any section", "k=1\n[M]\n", "M", "k", kMissing},
        {"key of another section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", kMissing},
        {"line without equals", "[M]\nk\n", "M", "k", kMissing},
        {"empty value", "[M]\nk=\n", "M", "k", ""},
        {"bytes kept", "[M]\nk=\xC3\xA9\xA0\xA0x\n", "M", "k", "\xC3\xA9\xA0\xA0x"},
        {"missing section", "[M]\nk=1\n", "N", "k", kMissing},
    };
    TempHome home;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a file of its own name (f0.ini, f1.ini, …), so no case ever reads bytes
        // written for another.
        std::string file = home / ("f" + std::to_string(n++) + ".ini");
        writeFile(file, c.bytes);
        EXPECT_EQ(get(file, c.section, c.key), c.expected);
    }
    // Both an absent file and an empty path give the default rather than an error.
    EXPECT_EQ(get(home / "absent.ini", "M", "k"), kMissing);
    EXPECT_EQ(get("", "M", "k"), kMissing);
}

TEST(ProfileRead, BoundedBufferReportsAFullBuffer) {
    TempHome home;
    std::string file = home / "b.ini";
    std::string v199(199, 'x');
    writeFile(file, "[M]\nk=" + v199 + "\nshort=abc\n");
    std::string out;
    // The size counts one place beyond the text, so at most size-1 characters come back: 200 keeps
    // all 199, and 100 keeps 99.
    EXPECT_EQ(profile::getString("M", "k", "", out, 200, file), 199u);
    EXPECT_EQ(out, v199);
    EXPECT_EQ(profile::getString("M", "k", "", out, 100, file), 99u);
    EXPECT_EQ(out, std::string(99, 'x'));
    // A cut made by an earlier, smaller call is not remembered: the full 199 comes back.
    EXPECT_EQ(profile::getString("M", "k", "", out, 64000, file), 199u);
    EXPECT_EQ(profile::getString("M", "short", "", out, 200, file), 3u);
    EXPECT_EQ(profile::getString("M", "none", "dflt", out, 200, file), 4u);
    EXPECT_EQ(out, "dflt");
    // The default is cut by the same rule: size 3 keeps "df", two of the four characters.
    EXPECT_EQ(profile::getString("M", "none", "dflt", out, 3, file), 2u);
    EXPECT_EQ(out, "df");
    // Size 0 leaves no room at all, so the result is empty with a length of 0.
    EXPECT_EQ(profile::getString("M", "k", "", out, 0, file), 0u);
    EXPECT_EQ(out, "");
    // Without a default, a missing entry is told apart from any value, an empty one too.
    writeFile(file, "[M]\nempty=\nmarker=*** not found ***\n");
    // A missing key and a missing section both give nullopt, while an empty value (0) and the
    // marker text itself (17 characters) are real values.
    EXPECT_EQ(profile::findString("M", "none", out, 200, file), std::nullopt);
    EXPECT_EQ(profile::findString("N", "empty", out, 200, file), std::nullopt);
    EXPECT_EQ(profile::findString("M", "empty", out, 200, file), std::optional<std::size_t>(0));
    EXPECT_EQ(profile::findString("M", "marker", out, 200, file), std::optional<std::size_t>(17));
    EXPECT_EQ(out, "*** not found ***");
}

TEST(ProfileRead, NameListsAreNulSeparated) {
    TempHome home;
    std::string file = home / "n.ini";
    writeFile(file, "[One]\na=1\nB=2\na=3\n[Two]\n[one]\nc=4\n");
    std::string out;
    // The count leaves out the final NUL: "One\0Two\0" is 8 bytes, and the list closes with a
    // ninth. The later [one] is the same section, so it is not listed again.
    EXPECT_EQ(profile::getSectionNames(out, 100, file), 8u);
    EXPECT_EQ(out, std::string("One\0Two\0\0", 9));
    // The second a= is not listed again, and c from the later [one] is absent, because only the
    // first section of a name is read.
    EXPECT_EQ(profile::getKeyNames("ONE", out, 100, file), 4u);
    EXPECT_EQ(out, std::string("a\0B\0\0", 5));
    // The count 4 is the buffer size of 6 minus the two closing NULs.
    EXPECT_EQ(profile::getSectionNames(out, 6, file), 4u);  // cut: last name cut, two NULs
    EXPECT_EQ(out, std::string("One\0\0\0", 6));
    // A missing section gives a lone NUL and a count of 0.
    EXPECT_EQ(profile::getKeyNames("none", out, 100, file), 0u);
    EXPECT_EQ(out, std::string(1, '\0'));
}

TEST(ProfileWrite, EditsKeepTheRestOfTheFile) {
    TempHome home;
    std::string file = home / "w.ini";
    // CR LF line ends, a leading comment line, blanks around a key and a blank line between
    // sections are set up to see which of them a write keeps.
    writeFile(file, "; notes\r\n[Main]\r\n Key = old \r\nother=1\r\n\r\n[Next]\r\nx=2\r\n");
    ASSERT_TRUE(profile::writeString("main", "KEY", "new", file).ok());
    ASSERT_TRUE(profile::writeString("Main", "added", "3", file).ok());
    ASSERT_TRUE(profile::writeString("Third", "t", " padded ", file).ok());
    // The rewritten file uses LF only; the edited line keeps the file's spelling "Key" but loses
    // its blanks; the added key goes after the section's last entry and before its blank line; and
    // the new section goes at the end.
    EXPECT_EQ(readFile(file),
              "; notes\n[Main]\nKey=new\nother=1\nadded=3\n\n[Next]\nx=2\n[Third]\nt= padded \n");
    // The blanks stored around " padded " are trimmed again when it is read.
    EXPECT_EQ(get(file, "third", "T"), "padded");

    // A nullopt value erases the key; a nullopt key and value erase the whole section, matched
    // without regard to case. The blank line before [Next] stays.
    ASSERT_TRUE(profile::writeString("Main", "other", std::nullopt, file).ok());
    ASSERT_TRUE(profile::writeString("next", std::nullopt, std::nullopt, file).ok());
    EXPECT_EQ(readFile(file), "; notes\n[Main]\nKey=new\nadded=3\n\n[Third]\nt= padded \n");
}

TEST(ProfileWrite, ErasesDuplicatesSoTheEntryReadsAsMissing) {
    TempHome home;
    std::string file = home / "d.ini";
    writeFile(file, "[S]\nk=1\nK=2\n[T]\nk=3\n[s]\nk=4\n");
    // Both k and K in [S] must go, or K=2 would still be read as k.
    ASSERT_TRUE(profile::writeString("S", "k", std::nullopt, file).ok());
    EXPECT_EQ(get(file, "S", "k"), kMissing);
    EXPECT_EQ(get(file, "T", "k"), "3");
    // Erasing a section removes every section of that name, whatever its case, so [S] and [s] both
    // go.
    ASSERT_TRUE(profile::writeString("s", std::nullopt, std::nullopt, file).ok());
    EXPECT_EQ(readFile(file), "[T]\nk=3\n");
}

TEST(ProfileWrite, CreatesFilesButNotFolders) {
    TempHome home;
    std::string file = home / "new.ini";
    // Erasing anything in a file that does not exist creates no file.
    ASSERT_TRUE(profile::writeString("S", "k", std::nullopt, file).ok());
    ASSERT_TRUE(profile::writeString("S", std::nullopt, std::nullopt, file).ok());
    EXPECT_FALSE(std::filesystem::exists(file)) << "erasing created a file";
    ASSERT_TRUE(profile::writeString("S", "k", "v", file).ok());
    EXPECT_EQ(readFile(file), "[S]\nk=v\n");

    // A missing folder gives ENOENT with a message, and the folder is not made.
    auto r = profile::writeString("S", "k", "v", home / "nodir/x.ini");
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_FALSE(r.message().empty());
    EXPECT_FALSE(std::filesystem::exists(home / "nodir"));
    EXPECT_EQ(profile::writeString("S", "k", "v", "").error, ENOENT);
    EXPECT_EQ(profile::flush("").error, ENOENT);
    EXPECT_TRUE(profile::flush(file).ok());
}

TEST(ProfileWrite, RefusesLineBreaksThatWouldAddLines) {
    TempHome home;
    std::string file = home / "lb.ini";
    writeFile(file, "[S]\nk=1\n");
    // A CR or LF in the value, the key or the section gives EINVAL, and the file is left as it
    // was.
    EXPECT_EQ(profile::writeString("S", "k", "1\n[Evil]\nx=2", file).error, EINVAL);
    EXPECT_EQ(profile::writeString("S", "a\rb", "1", file).error, EINVAL);
    EXPECT_EQ(profile::writeString("S\n", "k", "1", file).error, EINVAL);
    EXPECT_EQ(readFile(file), "[S]\nk=1\n");
}

TEST(ProfileWrite, FailuresLeaveTheFileWhole) {
    TempHome home;
    std::string file = home / "ro.ini";
    writeFile(file, "[S]\nk=1\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(profile::writeString("S", "k", "2", file).error, EACCES);
    EXPECT_EQ(get(file, "S", "k"), "1");
    ::chmod(file.c_str(), 0644);

    std::filesystem::create_directory(home / "dir.ini");
    EXPECT_EQ(profile::writeString("S", "k", "2", home / "dir.ini").error, EISDIR);
}

// A file-size limit makes the write fail as a full disk would.
TEST(ProfileWrite, FullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    TempHome home;
    std::string file = home / "full.ini";
    writeFile(file, "[S]\nk=1\n");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so going over the size limit makes the write fail with EFBIG instead of
    // ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 64 bytes is more than the 8-byte file already holds but less than the 200-character value
    // needs.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto r = profile::writeString("S", "k", std::string(200, 'x'), file);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r.error, EFBIG);
    EXPECT_EQ(readFile(file), "[S]\nk=1\n");
    EXPECT_EQ(get(file, "S", "k"), "1");
    int files = 0;
    // The folder holding nothing but the original file shows that the failed write left nothing
    // beside it.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(home.path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(ProfileWrite, KeepsModeAndFollowsSymbolicLinks) {
    TempHome home;
    std::string real = home / "real.ini";
    writeFile(real, "[S]\nk=1\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    std::filesystem::create_symlink(real, home / "link.ini");
    // Writing through the link changes the file it points at; the link stays a link, and the
    // target keeps its 0640 mode.
    ASSERT_TRUE(profile::writeString("S", "k", "2", home / "link.ini").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(home / "link.ini"));
    EXPECT_EQ(readFile(real), "[S]\nk=2\n");
    struct stat st{};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ProfileCache, SeesChangesMadeBehindItsBack) {
    TempHome home;
    std::string file = home / "c.ini";
    writeFile(file, "[S]\nk=1\n");
    EXPECT_EQ(get(file, "S", "k"), "1");
    // Same size, same moment: only the content tells.
    writeFile(file, "[S]\nk=2\n");
    EXPECT_EQ(get(file, "S", "k"), "2");
    // After a cached write, a rewrite from outside is still seen by the next read.
    ASSERT_TRUE(profile::writeString("S", "j", "3", file).ok());
    writeFile(file, "[S]\nk=4\nj=5\n");
    EXPECT_EQ(get(file, "S", "j"), "5");
    // An edit made after a cached write must not be overwritten by the next write.
    ASSERT_TRUE(profile::writeString("S", "x", "6", file).ok());
    // The write adds x to the content found on disk, so k=4 and j=5 from the outside edit survive.
    EXPECT_EQ(readFile(file), "[S]\nk=4\nj=5\nx=6\n");
    std::filesystem::remove(file);
    EXPECT_EQ(get(file, "S", "k"), kMissing);
}

}  // namespace

namespace {

TEST(ProfileWrite, SizeLimitRefusesGrowthOfAFileThatHoldsSomething) {
    TempHome home;
    std::string file = home / "cap.ini";
    // An empty file takes any entry, however large.
    ASSERT_TRUE(profile::writeString("S", "big", std::string(100, 'x'), file, 50).ok());
    EXPECT_EQ(profile::writeString("S", "more", "1", file, 50).error, EFBIG);
    // Shrinking or keeping the size is always allowed.
    EXPECT_TRUE(profile::writeString("S", "big", std::string(90, 'y'), file, 50).ok());
    // The refused entry was not written.
    EXPECT_EQ(get(file, "S", "more"), kMissing);
    EXPECT_TRUE(profile::writeString("S", "more", "1", file).ok());
}

TEST(ProfileWrite, SectionsMoveAsWholeLines) {
    TempHome home;
    std::string from = home / "from.ini";
    std::string to = home / "to.ini";
    writeFile(from, "[A]\na=1\n\n k = \"q\" \n[B]\nb=2\n");
    // Section names match without regard to case. The lines come back as they stand in the file,
    // blanks and quotes included, without the header and without the blank line.
    auto lines = profile::sectionLines("a", from);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (std::vector<std::string>{"a=1", " k = \"q\" "}));
    EXPECT_FALSE(profile::sectionLines("C", from).has_value());

    ASSERT_TRUE(profile::writeSection("A", *lines, to).ok());
    // Writing an existing section replaces all its lines; a new section is added at the end.
    ASSERT_TRUE(profile::writeSection("A", {"x=9"}, to).ok());  // replaces the lines
    ASSERT_TRUE(profile::writeSection("Z", {"z=1"}, to).ok());
    EXPECT_EQ(readFile(to), "[A]\nx=9\n[Z]\nz=1\n");
    // A line holding a line break is refused, as it is for single entries.
    EXPECT_EQ(profile::writeSection("A", {"x\n[Evil]"}, to).error, EINVAL);
}

}  // namespace

namespace {

TEST(ProfileCache, AReadScopeChecksEachFileOnce) {
    TempHome home;
    std::string file = home / "scope.ini";
    writeFile(file, "[S]\nk=1\n");
    {
        profile::ReadScope scope;
        EXPECT_EQ(get(file, "S", "k"), "1");
        writeFile(file, "[S]\nk=2\n");
        // Within the scope the file is checked once, so the outside change is not seen yet.
        EXPECT_EQ(get(file, "S", "k"), "1");
        // A write goes by the disk, so the change made meanwhile is kept and now seen.
        ASSERT_TRUE(profile::writeString("S", "j", "3", file).ok());
        EXPECT_EQ(get(file, "S", "j"), "3");
        // The write read the disk, so k=2 from the outside edit was kept and is now cached.
        EXPECT_EQ(get(file, "S", "k"), "2");
    }
    writeFile(file, "[S]\nk=4\n");
    // After the scope, a read checks the file again.
    EXPECT_EQ(get(file, "S", "k"), "4");
}

}  // namespace
