#include "platform/profile/shipped_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_home.h"

namespace {

std::string value(const std::string& section, const std::string& key, const std::string& file) {
    std::string out;
    profile::getString(section, key, "<missing>", out, 4096, file);
    return out;
}

// A folder made by an earlier version: its own values stay, what it lacks is added, and
// its help pages and new-site definitions become the running program's.
TEST(ShippedFiles, AnOlderProgramFolderGetsWhatItLacksAndKeepsItsOwnValues) {
    testsupport::TempHome home;
    const std::string shipped = home / "res/param/screens.ini", own = home / "prog/param/screens.ini";
    testsupport::writeFile(shipped, "[Main]\nAddLogData=AddLogData|Defs\nNewDB=NewDB|Defs\n\n"
                                    "[AddLogData]\nDoAddVal=1\nC3={>0|From 1 to 9.}\n\n[NewDB]\nDefs={CheckBox|A|B|1}\n");
    testsupport::writeFile(own, "[main]\nAddLogData=AddLogData|Defs\nWinPos=10|20\n[AddLogData]\nDoAddVal=0\n"
                                "C3={+|Not negative.}\n");
    testsupport::writeFile(home / "res/help/helpcont.htm", "<html>contents</html>");
    testsupport::writeFile(home / "res/help/sub/S.htm", "<html>sites</html>");
    testsupport::writeFile(home / "prog/help/helpcont.htm", "<html>old contents</html>");
    testsupport::writeFile(home / "prog/help/F.htm", "<html>mine</html>");
    // What a new site starts from, which an earlier version did not ship.
    testsupport::writeFile(home / "res/param/def/LastVals.ini", "[Main]\nCDSCntAsPageForAvgPages=htm|php\n");

    profile::updateShippedFiles(home / "prog", home / "res");
    EXPECT_EQ(value("Main", "NewDB", own), "NewDB|Defs");          // a new entry of a known section
    EXPECT_EQ(value("NewDB", "Defs", own), "{CheckBox|A|B|1}");    // a new section
    EXPECT_EQ(value("Main", "WinPos", own), "10|20");              // its own entries stay
    EXPECT_EQ(value("AddLogData", "DoAddVal", own), "0");          // and its own values
    EXPECT_EQ(value("AddLogData", "C3", own), "{>0|From 1 to 9.}");  // a control's rules are the program's
    EXPECT_EQ(testsupport::readFile(home / "prog/help/helpcont.htm"), "<html>contents</html>");
    EXPECT_EQ(testsupport::readFile(home / "prog/help/sub/S.htm"), "<html>sites</html>");
    EXPECT_EQ(testsupport::readFile(home / "prog/help/F.htm"), "<html>mine</html>");  // not shipped
    EXPECT_EQ(value("Main", "CDSCntAsPageForAvgPages", home / "prog/param/def/LastVals.ini"), "htm|php");

    // Once everything is there, nothing is written again.
    const auto written = std::filesystem::last_write_time(own);
    const auto helpWritten = std::filesystem::last_write_time(home / "prog/help/helpcont.htm");
    profile::updateShippedFiles(home / "prog", home / "res");
    EXPECT_EQ(std::filesystem::last_write_time(own), written);
    EXPECT_EQ(std::filesystem::last_write_time(home / "prog/help/helpcont.htm"), helpWritten);
}

}  // namespace
