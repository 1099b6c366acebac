/*
 * Exercises the ini store through its public calls: reads under each missing-entry mode, typed
 * readers and writers, round trips of arbitrary text and names, splitting of long values,
 * reserved-name and write guards, failed writes, shell hooks that reroute or answer reads,
 * counters and unique names, and overflow into alternate files. Every test uses the IniStore
 * fixture, whose SetUp puts the store's global switches and alternate lists back to a known state,
 * so no test's settings leak into the next. Writes go to store.ini inside a temporary home. A
 * scripted responder answers the message boxes the store raises, and errorOf gives the error
 * number a call throws.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/ini_alt_files.h"
#include "core/ini_store.h"
#include "core/shell_hooks.h"
#include "core/text.h"
#include "core/vb_format.h"
#include "platform/sys/clock.h"
#include "platform/sys/rt_error.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"
#include "tests/support/temp_home.h"
#include "tests/support/child_process.h"
#include "tests/support/error_number.h"

using testsupport::errorOf;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

class IniStore : public ::testing::Test {
protected:
    void SetUp() override {
        // Restores the line-end globals gCR and gLF; ReservedNamesAndWriteGuards empties them to
        // provoke an error.
        TXT_CrLfInit();
        // The mode and its default are reset together, because several tests check that a read
        // leaves gIniMissingMode at 0.
        gIniMissingMode = gIniMissingModeDflt = 0;
        gIniNoWrite = gIniQuietRC = gIniInAltMove = false;
        gIniAltLists.clear();
        // The overflow tests load the lists again from the home folder; the other tests run with
        // the lists an empty path gives.
        INI_AltListsLoad({});
    }
    testsupport::TempHome home;
    testsupport::FakeUserInterface ui;
    testsupport::ScriptedResponder responder;
    // Declared after home, so home is already constructed when this path is built from it.
    std::string file = home / "store.ini";
};

// A settings file on a full disk, written several times in one operation (as an
// addition writes LastVals.ini): one box in plain words says what could not be saved,
// what that means and what to do; the error passed on to a caller (which the history's
// box shows) says the same, never a return code.
TEST_F(IniStore, AFullDiskIsToldOnceInPlainWords) {
    const std::string folder = home / "small";
    std::filesystem::create_directories(folder);
    // The small disk and the fill happen in a child process. Its return value tells which check
    // failed: 4 no mount, 5 wrong box count, 6 a wanted phrase missing, 7 a forbidden phrase
    // present, and 0 means all passed.
    const int outcome = testsupport::runInChild([&] {
        // Mounts a file system of 64 * 1024 bytes, so the fill loop below exhausts it quickly.
        const testsupport::SmallDisk disk(folder, 64 * 1024);
        if (!disk.mounted()) return 4;
        const std::string settings = folder + "/LastVals.ini";
        writeFile(settings, "[Main]\nLastLogLnID=1\n");
        {
            // Writes 1024-byte blocks until the stream fails, leaving no free space while
            // LastVals.ini already holds its first content.
            std::ofstream rest(folder + "/rest", std::ios::binary);
            const std::string block(1024, 'r');
            while (rest.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        }
        responder.press("The settings file " + settings + " could not be saved", "&OK");
        std::string passedOn;
        {
            // While this guard lives, the four failing writes below should raise one box between
            // them.
            const IniRefusalsToldOnce once;
            INI_Put("Main", "LastLogLnID", "2", settings);
            INI_Put("Main", "LastVisitID", "3", settings);
            // Mode 0 is the mode that shows a box for a failed write, as FailedWritesAreReported
            // also shows.
            INI_Put("Main", "LastBotPiniAdd", "copy.ini", settings, 0);
            try {
                // Mode 2 throws instead, and the error's description is the text a caller would
                // pass on.
                INI_Put("Main", "Addition", "4", settings, 2);
            } catch (const sys::RtError& e) {
                passedOn = e.description();
            }
        }
        // One box shown, and the single scripted press was used up by it.
        if (responder.shown().size() != 1 || responder.pending() != 0) return 5;
        for (const std::string& text : {responder.shown()[0].message, passedOn}) {
            for (const char* part : {"could not be saved", "the disk is full", "keeps what it held", "What to do: "})
                if (text.find(part) == std::string::npos) return 6;
            for (const char* never : {"Return code zero", "Error ignored", "data not written"})
                if (text.find(never) != std::string::npos) return 7;
        }
        return 0;
    });
    if (outcome == 4) GTEST_SKIP() << "no privilege to mount a small file system here";
    EXPECT_EQ(outcome, 0);
}

TEST_F(IniStore, MissingEntryModes) {
    writeFile(file, "[S]\nthere=1\n");
    struct Case {
        int mode;
        std::string expected;
    } cases[] = {{1, kIniNotFound}, {3, ""}, {4, "0"}, {7, "dflt"}, {9, kIniNotFound}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(INI_Get("S", "none", file, c.mode, "dflt"), c.expected);
        EXPECT_EQ(gIniMissingMode, 0);
    }
    // Mode 2 throws rather than returning anything for a missing entry.
    EXPECT_EQ(errorOf([&] { INI_Get("S", "none", file, 2); }), 1001);
    // The default is used only when the entry is missing; a present entry returns its own value.
    EXPECT_EQ(INI_Get("S", "there", file, 7, "dflt"), "1");

    // -1 keeps the mode the caller set, for one read only.
    gIniMissingMode = 3;
    EXPECT_EQ(INI_Get("S", "none", file, -1), "");
    EXPECT_EQ(gIniMissingMode, 0);

    // Mode 0 shows a box. The message uses "\r" as its line break, and pressing OK yields an empty
    // string.
    responder.press("Entry or section of ini file missing.", "&OK");
    EXPECT_EQ(INI_Get("S", "none", file, 0), "");
    const core::DlgView& box = responder.shown().back();
    EXPECT_NE(box.message.find("Ini file: " + file + "\r. Section: S\r. Entry: none\r\r"
                               "Error ignored but no data read from ini file.\r\r"
                               "Press OK to continue. Press Cancel to Stop with Error."),
              std::string::npos);
    // Pressing Cancel on the same box turns the read into a thrown error.
    responder.press("Entry or section of ini file missing.", "&Cancel");
    EXPECT_EQ(errorOf([&] { INI_Get("S", "none", file, 0); }), 1066);
}

TEST_F(IniStore, NumberAndFlagReaders) {
    writeFile(file, "[S]\nn= 2.5 \nbig=40000\nt=yes\nf=False\n");
    // The value " 2.5 " has blanks around it, and the integer reader still gives 2.
    EXPECT_EQ(INI_GetInt("S", "n", file, 1), 2);
    // The value 40000 is refused with an error rather than being cut down.
    EXPECT_EQ(errorOf([&] { INI_GetInt("S", "big", file, 1); }), 6);
    EXPECT_EQ(INI_GetInt("S", "none", file, 1), kIniMissingNumber);
    EXPECT_EQ(INI_GetInt("S", "none", file, 3), 0);
    // Mode 7 with no default given yields -1.
    EXPECT_EQ(INI_GetInt("S", "none", file, 7), -1);
    responder.press("Entry or section of ini file missing.", "&OK");
    EXPECT_EQ(INI_GetInt("S", "none", file, 0), 0);
    EXPECT_DOUBLE_EQ(INI_GetNumVar("S", "n", file, 1), 2.5);
    EXPECT_DOUBLE_EQ(INI_GetNumVar("S", "none", file, 1), kIniMissingNumber);

    EXPECT_TRUE(INI_GetFlag("S", "t", file, 3));
    EXPECT_FALSE(INI_GetFlag("S", "f", file, 3));
    // For a missing flag, mode 1 gives true, mode 3 false and mode 5 true.
    EXPECT_TRUE(INI_GetFlag("S", "none", file, 1));
    EXPECT_FALSE(INI_GetFlag("S", "none", file, 3));
    EXPECT_TRUE(INI_GetFlag("S", "none", file, 5));
    // INI_GetBool reports true as -1 and false as 0.
    EXPECT_EQ(INI_GetBool("S", "t", file), -1);
    EXPECT_EQ(INI_GetBool("S", "f", file), 0);
}

TEST_F(IniStore, AnyTextSurvivesWriteAndRead) {
    // The explicit length of 20 keeps the trailing NUL as a character. The alphabet also mixes
    // line ends, brackets, quotes, "=" and a non-breaking byte.
    const std::string alphabet = std::string("ab =[]\"!|{}~@#\r\n\t\xA0 \0", 20);
    // The fixed seed makes the 300 random values the same on every run.
    std::mt19937 rng(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int i = 0; i < 300; ++i) {
        // Section names cycle through S[0], S[1] and S[2], so brackets appear in section names
        // too. Every fifth entry name also gets "=x\r\ny" appended.
        std::string value, entry = "e" + std::to_string(i), section = "S[" + std::to_string(i % 3) + "]";
        // Lengths run from 0 to 13, so empty values are tested as well.
        for (int k = pick(14); k > 0; --k) value += alphabet[static_cast<size_t>(pick(int(alphabet.size())))];
        if (i % 5 == 0) entry += "=x\r\ny";
        SCOPED_TRACE(::testing::PrintToString(value));
        INI_Put(section, entry, value, file, 1);
        ASSERT_EQ(INI_Get(section, entry, file, 1), value);
    }
    // A value that begins as the missing marker does is still a value, short or long.
    for (const std::string& value : {kIniNotFound + " ", std::string("*** NOT FOUND ***x"), kIniNotFound + std::string(300, 'x')}) {
        SCOPED_TRACE(value.substr(0, 20));
        INI_Put("c", "e", value, file);
        EXPECT_EQ(INI_Get("c", "e", file, 1), value);
    }
    INI_Put("S", "flag", true, file);
    INI_Put("S", "num", 2.5, file);
    INI_Put("S", "count", 12L, file);
    EXPECT_EQ(INI_Get("S", "flag", file, 1), "True");
    EXPECT_EQ(INI_Get("S", "num", file, 1), "2.5");
    EXPECT_EQ(INI_Get("S", "count", file, 1), "12");
    // A date is stored as its vbCStr text, so reading it back gives that text.
    INI_Put("S", "date", core::Variant(core::DateTime{45000.5}), file);
    EXPECT_EQ(INI_Get("S", "date", file, 1), core::vbCStr(core::DateTime{45000.5}));
}

// A name beginning with "[" must not be written as a section line, which would lose it
// and hide the entries written after it.
TEST_F(IniStore, EntryNamesBeginningWithABracketRoundTrip) {
    const char* names[] = {"[x", "[x]", "  [y]z", "]w", "a[b]", "[", "[]=["};
    for (const char* name : names) {
        // After each odd name, "after" is written as well; if the odd name were taken for a
        // section line, "after" would be hidden under it.
        INI_Put("S", name, std::string("v") + name, file, 1);
        INI_Put("S", "after", "still here", file, 1);
    }
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(INI_Get("S", name, file, 1), std::string("v") + name);
    }
    EXPECT_EQ(INI_Get("S", "after", file, 1), "still here");
    EXPECT_NE(readFile(file).find("a[b]=va[b]"), std::string::npos) << "other names keep their brackets";
}

TEST_F(IniStore, HandEditedFilesReadAsWritten) {
    // This input has CRLF line ends, blanks around a key and its value, a quoted value, and blanks
    // inside a section's brackets.
    writeFile(file, "[Main]\r\n  Key One = some value  \r\nq=\"quoted\"\r\n\r\n[ Other ]\r\nx=1\r\n");
    // Section and entry names match whatever their case, and the value comes back without its
    // surrounding blanks.
    EXPECT_EQ(INI_Get("main", "key one", file, 1), "some value");
    EXPECT_EQ(INI_Get("Main", "q", file, 1), "quoted");
    EXPECT_EQ(INI_Get("OTHER", "X", file, 1), "1");
    // Quotes that were written as part of a value survive; only the quotes of a hand-edited value
    // are removed on read.
    INI_Put("Main", "q", "\"kept\"", file);
    EXPECT_EQ(INI_Get("Main", "q", file, 1), "\"kept\"");
    EXPECT_EQ(INI_Get("Main", "Key One", file, 1), "some value");
}

TEST_F(IniStore, LongValuesAreSplitIntoParts) {
    std::string value;
    // Builds varied text of exactly 63999 characters, so the split cannot hide a misplaced part.
    for (int i = 0; value.size() < 63999; ++i) value += "line " + std::to_string(i) + "|";
    value.resize(63999);
    INI_Put("S", "long", value, file);
    EXPECT_EQ(INI_Get("S", "long", file, 1), value);
    // The parts are named SplitEntry.<n>.<name>. With 63999 characters, the first part takes 60800
    // and the second the remaining 3199.
    EXPECT_EQ(INI_Get("S", "SplitEntry.0.long", file, 1).size(), 60800u);
    EXPECT_EQ(INI_Get("S", "SplitEntry.1.long", file, 1).size(), 3199u);
    // SplitEntry.<name> holds the number of the last part.
    EXPECT_EQ(INI_Get("S", "SplitEntry.long", file, 1), "1");
    EXPECT_EQ(readFile(file).find("\nlong="), std::string::npos);

    // Overwriting with a short value removes every part and the counter entry.
    INI_Put("S", "long", "short", file);
    EXPECT_EQ(INI_Get("S", "long", file, 1), "short");
    EXPECT_EQ(readFile(file).find("SplitEntry."), std::string::npos);

    // Control characters grow the stored text; parts still fit the read buffer.
    std::string tabs(50000, '\t');
    INI_Put("S", "tabs", tabs, file);
    EXPECT_EQ(INI_Get("S", "tabs", file, 1), tabs);
    // Erasing a split entry removes its parts too; the call returns false in this case.
    EXPECT_FALSE(INI_EraseEntry("S", "tabs", file, 1));
    EXPECT_EQ(INI_Get("S", "tabs", file, 1), kIniNotFound);
    EXPECT_EQ(readFile(file).find("SplitEntry."), std::string::npos);

    // A value of 199 characters is well under the split size and round-trips as a plain entry.
    std::string v199(199, 'v');
    INI_Put("S", "v199", v199, file);
    EXPECT_EQ(INI_Get("S", "v199", file, 1), v199);
    writeFile(home / "huge.ini", "[S]\nk=" + std::string(70000, 'h') + "\n");
    // A 70000-byte value written by hand, not split, cannot be read and throws instead.
    EXPECT_EQ(errorOf([&] { INI_Get("S", "k", home / "huge.ini", 1); }), 1413);
}

TEST_F(IniStore, ReservedNamesAndWriteGuards) {
    // Names starting with "AltNo." or "SplitEntry." are refused whatever their case. Each kind of
    // name gets its own error: section, entry and split entry.
    EXPECT_EQ(errorOf([&] { INI_Put("altno.x", "k", "v", file); }), 8011);
    EXPECT_EQ(errorOf([&] { INI_Put("S", "AltNo.k", "v", file); }), 8012);
    EXPECT_EQ(errorOf([&] { INI_Put("S", "splitentry.k", "v", file); }), 8013);
    // The store's own writes of such names leave the check on for the next caller.
    INI_PutReservedName("S", "AltNo.k", "v", file, -1);
    EXPECT_EQ(errorOf([&] { INI_Put("S", "AltNo.k", "v", file); }), 8012);

    std::string before = readFile(file);
    // With gIniNoWrite set, Put changes nothing on disk. The flag is cleared at once so that later
    // writes in this test take effect.
    gIniNoWrite = true;
    INI_Put("S", "k", "changed", file);
    gIniNoWrite = false;
    EXPECT_EQ(readFile(file), before);

    // Empty line-end globals make a write fail with its own error; the restore call follows at
    // once.
    gCR.clear();
    gLF.clear();
    EXPECT_EQ(errorOf([&] { INI_Put("S", "k", "v", file); }), 8871);
    TXT_CrLfInit();
}

TEST_F(IniStore, FailedWritesAreReported) {
    writeFile(file, "[S]\nk=1\n");
    // A read-only file makes every write below fail.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    responder.press("The settings file " + file + " could not be saved", "&OK");
    // Mode 0 shows a box that includes the system's error text, and it sets gIniLastFailed.
    INI_Put("S", "k", "2", file, 0);
    EXPECT_TRUE(gIniLastFailed);
    EXPECT_NE(responder.shown().back().message.find("Permission denied"), std::string::npos);
    EXPECT_EQ(errorOf([&] { INI_Put("S", "k", "2", file, 2); }), 1002);
    INI_Put("S", "k", "2", file, 1);  // says nothing
    gIniQuietRC = true;
    // With mode -1 and gIniQuietRC set, the failure is silent. The call clears gIniQuietRC again
    // but still records the failure.
    INI_Put("S", "k", "2", file, -1);
    EXPECT_FALSE(gIniQuietRC);
    EXPECT_TRUE(gIniLastFailed);
    EXPECT_EQ(INI_Get("S", "k", file, 1), "1");
    ::chmod(file.c_str(), 0644);
    // The first successful write after the file becomes writable again clears gIniLastFailed.
    INI_Put("S", "k", "2", file, 0);
    EXPECT_FALSE(gIniLastFailed);
}

TEST_F(IniStore, EraseEncodesNamesAsWritingDoes) {
    // Names holding "=" or a line end are encoded on write; erase must encode them the same way to
    // find them.
    INI_Put("S[1]", "a=b", "v", file);
    INI_Put("S[1]", "c\r\nd", "w", file);
    EXPECT_FALSE(INI_EraseEntry("S[1]", "a=b", file, 1));
    EXPECT_FALSE(INI_EraseEntry("S[1]", "c\r\nd", file, 1));
    EXPECT_EQ(INI_Get("S[1]", "a=b", file, 1), kIniNotFound);
    EXPECT_EQ(INI_Get("S[1]", "c\r\nd", file, 1), kIniNotFound);
    INI_Put("S[1]", "x", "1", file);
    INI_EraseSection("S[1]", file, 1);
    EXPECT_EQ(INI_Get("S[1]", "x", file, 1), kIniNotFound);
    // Flushing after these writes and erases records no failure.
    INI_Flush(file, 1);
    EXPECT_FALSE(gIniLastFailed);
}

class Routes : public core::ShellHooks {
public:
    std::string target;
    // Returns the target only for section Main with the exact-case key AcD, and an empty string
    // for any other pair.
    std::string iniSectFileGet(const std::string& section, const std::string& key) override {
        return section == "Main" && key == "AcD" ? target : std::string();
    }
};

TEST_F(IniStore, DefaultFileFollowsTheShellsRouting) {
    Routes routes;
    routes.target = home / "logfmts.ini";
    core::ScopedShellHooks routed(&routes);
    // The "::*" file name is resolved through the hook, so the value lands in the target file.
    INI_Put("Main", "AcD", "fmt1|fmt2", "::*");
    EXPECT_EQ(INI_Get("Main", "AcD", routes.target, 1), "fmt1|fmt2");
    EXPECT_EQ(INI_Get("Main", "AcD", "::*", 1), "fmt1|fmt2");
    // The hook compares case exactly, so "acd" gets no target and the read finds nothing.
    EXPECT_EQ(INI_Get("Main", "acd", "::*", 1), kIniNotFound);
}

// Settings kept by the application itself: reads and writes of section "App" are
// answered by the hook and never reach the file.
class KeptSettings : public core::ShellHooks {
public:
    std::string written;
    std::string iniValueHook(int code, const std::string& section, const std::string& entry,
                             const std::string& file, const std::string& value) override {
        // Returning an empty string for other sections leaves their reads and writes to the file.
        if (section != "App") return {};
        // Put calls the hook with code 2 and the value being written.
        if (code == 2) written = value;
        return "kept:" + entry;
    }
};

TEST_F(IniStore, TheValueHookAnswersBeforeTheFile) {
    KeptSettings kept;
    core::ScopedShellHooks installed(&kept);
    INI_Put("App", "x", "new", file);
    INI_Put("Other", "x", "plain", file);
    EXPECT_EQ(kept.written, "new");
    EXPECT_EQ(INI_Get("App", "x", file, 1), "kept:x");
    EXPECT_EQ(INI_Get("Other", "x", file, 1), "plain");
    EXPECT_EQ(readFile(file).find("new"), std::string::npos);
}

TEST_F(IniStore, CountersCopiesAndUniqueNames) {
    INI_Put("S", "c", 9L, file);
    // With 9 stored and these arguments, the next value is 1, and it is written back.
    EXPECT_EQ(INI_CounterNext("S", "c", file, true, 1, 10, 0), 1);
    EXPECT_EQ(INI_Get("S", "c", file, 1), "1");
    EXPECT_EQ(INI_CounterNext("S", "c", file, false, 1, 0, 0), 2);
    // A counter that does not exist yet starts from the last argument: 41 gives 42.
    EXPECT_EQ(INI_CounterNext("S", "new", file, true, 7, 0, 41), 42);

    std::string ts, te, tf;
    // Copying a missing entry in mode 6 writes nothing at all.
    INI_CopyEntry("S", "none", file, 6, ts, te, tf);
    EXPECT_EQ(INI_Get("S", "none", file, 1), kIniNotFound);
    EXPECT_EQ(readFile(file).find("none"), std::string::npos);
    INI_Put("S", "target", "old", file);
    std::string t1s, t1e = "target", t1f;
    // An empty target section and file mean the source's. The missing source leaves the target
    // missing too, rather than writing the marker text into it.
    INI_CopyEntry("S", "none", file, 1, t1s, t1e, t1f);
    EXPECT_EQ(INI_Get("S", "target", file, 3), "");  // missing as its source, never the marker's text
    EXPECT_EQ(readFile(file).find(kIniNotFound), std::string::npos);
    std::string t2s = "T", t2e, t2f = home / "other.ini";
    // An empty target entry name means the source's name, here "c", written to section T of
    // other.ini.
    INI_CopyEntry("S", "c", file, 1, t2s, t2e, t2f);
    EXPECT_EQ(INI_Get("T", "c", t2f, 1), "1");

    std::string message;
    EXPECT_TRUE(INI_CheckUniqueName("N", "L", file, "alpha", false, message, false));
    // Blanks around a name and a difference in case still count as the same name.
    EXPECT_FALSE(INI_CheckUniqueName("N", "L", file, "  Alpha ", false, message, false));
    EXPECT_NE(message.find("Name already exists."), std::string::npos);
    EXPECT_FALSE(INI_CheckUniqueName("N", "L", file, "altno.x", false, message, false));
    EXPECT_EQ(message, "Name cannot be prefixed with \"AltNo.\" or \"SplitEntry.\".");
    responder.press("Name cannot be prefixed", "&OK");
    // The true argument shows the refusal in a box, which the scripted press answers.
    EXPECT_FALSE(INI_CheckUniqueName("N", "L", file, "SplitEntry.y", true, message, false));
    // The same judgement without writing.
    EXPECT_NE(INI_UniqueNameProblem("N", "L", file, " ALPHA").find("Name already exists."), std::string::npos);
    EXPECT_NE(INI_UniqueNameProblem("N", "L", file, "AltNo.z").find("Name cannot be prefixed"), std::string::npos);
    EXPECT_EQ(INI_UniqueNameProblem("N", "L", file, "beta"), "");
    EXPECT_EQ(INI_Get("N", "L", file, 1), "alpha");
    // The last argument stores the accepted name in front of the list, separated by "|".
    EXPECT_TRUE(INI_CheckUniqueName("N", "L", file, "beta", false, message, true));
    EXPECT_EQ(INI_Get("N", "L", file, 1), "beta|alpha");

    // A manual clock keeps the dated names independent of the real time.
    sys::ManualClock clock;
    clock.setDateTimeSerial(45292.75);  // 2024-01-01 18:00
    const sys::ScopedClock clockInstalled(clock);
    EXPECT_EQ(INI_UniqueDatedName("N", "D", file, 0, message, false), "20240101.1");
    // A second call on the same day gives the next number after the dot.
    EXPECT_EQ(INI_UniqueDatedName("N", "D", file, 0, message, false), "20240101.2");
}

// A link to an alternate list past any number (an edited or damaged file) leads
// nowhere; it does not end the program.
TEST_F(IniStore, ALinkNumberPastAnyListLeadsNowhere) {
    INI_AltListsLoad(home.path());
    // One run uses 20 nines and another 400 nines, both beyond any long.
    for (const std::string& head : {std::string(">>99999999999999999999"), ">>" + std::string(400, '9')}) {
        SCOPED_TRACE(head.size());
        std::string alt;
        long item = 0;
        EXPECT_FALSE(INI_AltFileFor("Big", "e1", alt, head, item));
        EXPECT_EQ(INI_LinkTargetFile("Big", "e1", file, head), "");
    }
}

// Entries of roughly 5,000 bytes: ten of them fill a file.
std::string filler(int i) { return std::string(4990, static_cast<char>('a' + i % 26)); }

TEST_F(IniStore, FullFilesOverflowIntoAlternateFilesFoundAfterARestart) {
    INI_AltListsLoad(home.path());
    // Fourteen entries of 4990 bytes are more than the base file may hold, so the later ones go to
    // store.0.ini.
    for (int i = 0; i < 14; ++i) INI_Put("Big", "e" + std::to_string(i), filler(i), file);
    INI_Put("Small", "k", "v", file);
    // The base file stays at or below 50000 bytes.
    EXPECT_LE(std::filesystem::file_size(file), 50000u);
    const std::string alt = home / "store.0.ini";
    ASSERT_TRUE(std::filesystem::exists(alt));
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(INI_Get("Big", "e" + std::to_string(i), file, 1) == filler(i)) << i;

    // A restart forgets the lists in memory; AltFiles.ini brings them back.
    gIniAltLists.clear();
    INI_AltListsLoad(home.path());
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(INI_Get("Big", "e" + std::to_string(i), file, 1) == filler(i)) << i;
    EXPECT_EQ(INI_Get("Small", "k", file, 1), "v");

    // Overwriting a moved entry and erasing it reach the alternate file.
    INI_Put("Big", "e13", "short now", file);
    EXPECT_EQ(INI_Get("Big", "e13", file, 1), "short now");
    EXPECT_FALSE(INI_EraseEntry("Big", "e13", file, 1));
    EXPECT_EQ(INI_Get("Big", "e13", file, 1), kIniNotFound);
    INI_EraseSection("Big", file, 1);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(INI_Get("Big", "e" + std::to_string(i), file, 1), kIniNotFound);
    // Erasing the section also removes it from the alternate file.
    EXPECT_EQ(readFile(alt).find("[Big]"), std::string::npos);
}

TEST_F(IniStore, FullBaseFilesMoveWholeSections) {
    INI_AltListsLoad(home.path());
    // Four sections of three 4990-byte entries, followed by six 9000-byte entries in Sec9,
    // overfill the base file.
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 3; ++i)
            INI_Put("Sec" + std::to_string(s), "e" + std::to_string(i), filler(s * 3 + i), file);
    std::string more(9000, 'm');
    for (int i = 0; i < 6; ++i) INI_Put("Sec9", "m" + std::to_string(i), more, file);
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(INI_Get("Sec" + std::to_string(s), "e" + std::to_string(i), file, 1) == filler(s * 3 + i));
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(INI_Get("Sec9", "m" + std::to_string(i), file, 1) == more) << i;
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(home.path())) {
        if (f.path().filename() == "AltFiles.ini") continue;
        ++files;
        // Every store file, base or alternate, stays at or below 50000 bytes.
        EXPECT_LE(f.file_size(), 50000u) << f.path();
    }
    EXPECT_GE(files, 3);
    EXPECT_EQ(readFile(file).find("[Sec0]"), std::string::npos) << "the first section moved out";
    gIniAltLists.clear();
    // After reloading the lists, Sec9 is found again through AltFiles.ini alone.
    INI_AltListsLoad(home.path());
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(INI_Get("Sec9", "m" + std::to_string(i), file, 1) == more) << i;
}

}  // namespace
