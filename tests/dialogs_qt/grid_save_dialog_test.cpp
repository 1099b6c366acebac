/*
 * Drives GRID_SaveAsCsv on a 2x2 FlexGrid through scripted boxes and checks the files it writes
 * under a temporary home. The fixture fills a header row and a body row whose cells hold a
 * carriage return and a comma, and puts the cursor on the body's first cell. It also places a path
 * on the clipboard, which the save prompt offers as its default. Prompt entries are reached by
 * number: #1 is the path, #3 the characters option, #4 sorted lines and #6 a line prefix.
 * gGridSaveChars and gGridSaveSorted carry options from one save to the next, so each test starts
 * them false and some check what a save stored.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <filesystem>

#include "core/stored_text.h"
#include "dialogs/grid_save_dialog.h"
#include "tests/dialogs_qt/box_fixture.h"
#include "tests/support/temp_home.h"

namespace {

const char kSavePrompt[] = "Enter Full Path and file name to save grid contents as CSV";

class GridSaveDialogTest : public dlgtest::BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        // These globals outlive a call, so they are reset to keep one test's choices out of the
        // next.
        gGridSaveChars = false;
        gGridSaveSorted = false;
        grid.setRows(2);
        grid.setCols(2);
        grid.setTextMatrix(0, 0, "h1");
        grid.setTextMatrix(0, 1, "h2");
        grid.setTextMatrix(1, 0, "b\ra");
        // These cells test escaping: the carriage return comes out as "; " and the comma forces
        // quotes, as in "b; a,\"c,d\"".
        grid.setTextMatrix(1, 1, "c,d");
        grid.setRow(1);
        grid.setCol(0);
        // The save prompt takes this clipboard text as its default path, which the first test
        // checks in entry 1.
        QGuiApplication::clipboard()->setText(QString::fromStdString(home / "clip.csv"));
    }
    void TearDown() override {
        // Cleared so the next test, or another suite, does not inherit a path inside a deleted
        // temporary home.
        QGuiApplication::clipboard()->clear();
        BoxTest::TearDown();
    }

    testsupport::TempHome home;
    grid::FlexGrid grid;
};

// Looks controls up by entry number rather than position. An absent entry throws, which fails the
// calling test.
const core::CtlView& control(const core::DlgView& view, int entry) {
    for (const core::CtlView& c : view.ctls)
        if (c.entry == entry) return c;
    throw std::runtime_error("no entry " + std::to_string(entry));
}

}  // namespace

TEST_F(GridSaveDialogTest, SavesTheGridToTheClipboardPathOffered) {
    const std::string path = home / "clip.csv";
    testsupport::ScriptedResponder responder;
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .sets = {}, .press = "&OK",
                      .act = [&](const core::DlgView& v, core::DlgDriver&) {
                          EXPECT_EQ(control(v, 1).value, path);
                          // The preview of the current cell, line breaks gone, after a blank.
                          EXPECT_NE(control(v, 4).caption.find("(Use CR to split into lines) ba"), std::string::npos);
                      }});
    // Queues the confirmation box, matched on its text, and the button that closes it.
    responder.press("Data written successfully to file: " + path, "&OK");
    GRID_SaveAsCsv(grid);
    // Zero pending means every queued box appeared, in order.
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(testsupport::readFile(path), "h1,h2\r\nb; a,\"c,d\"\r\n");
    EXPECT_FALSE(gGridSaveChars);
    EXPECT_FALSE(gGridSaveSorted);
}

TEST_F(GridSaveDialogTest, BrowseOffersTheFileChooserAndKeepsTheChoicesMadeBefore) {
    const std::string path = home / "chosen.csv";
    testsupport::ScriptedResponder responder;
    // Entry 1 is cleared and entries 4 and 6 set before Browse. The third box below must show them
    // unchanged after the chooser returns.
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .sets = {{"#1", ""}, {"#4", "1"}, {"#6", "x"}},
                      .press = "&Browse ...",
                      .act = [](const core::DlgView& v, core::DlgDriver&) {
                          // The text speaks of nothing the box does not have.
                          EXPECT_EQ(v.message.find("directory list"), std::string::npos) << v.message;
                      }});
    // The chooser is a FileSave box whose entry 1 takes the file name. Its choice comes back in
    // the prompt's entry 1.
    responder.expect({.expectCaption = "Save grid contents as CSV", .sets = {{"#1", path}}, .press = "&Save",
                      .act = [](const core::DlgView& v, core::DlgDriver&) { EXPECT_EQ(v.kind, "FileSave"); }});
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .press = "&OK",
                      .act = [&](const core::DlgView& v, core::DlgDriver&) {
                          EXPECT_EQ(control(v, 1).value, path);
                          EXPECT_TRUE(SYS32_StrIsTrue(control(v, 4).value));
                          EXPECT_EQ(control(v, 6).value, "x");
                      }});
    responder.press("Data written successfully to file: " + path, "&OK");
    GRID_SaveAsCsv(grid);
    EXPECT_EQ(responder.pending(), 0u);
    // Same output as the direct sorted save with prefix x, so the options ticked before Browse
    // were used.
    EXPECT_EQ(testsupport::readFile(path), "xa\r\nxb\r\n");
}

TEST_F(GridSaveDialogTest, SortedLinesWithPrefixAreRememberedForTheNextSave) {
    const std::string path = home / "lines.csv";
    testsupport::ScriptedResponder responder;
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt,
                      .sets = {{"#1", path}, {"#4", "1"}, {"#6", "x"}}, .press = "&OK", .act = {}});
    responder.press("Data written successfully", "&OK");
    GRID_SaveAsCsv(grid);
    EXPECT_EQ(testsupport::readFile(path), "xa\r\nxb\r\n");
    // A successful save with #4 ticked stores the sorted option and leaves the characters option
    // off.
    EXPECT_TRUE(gGridSaveSorted);
    EXPECT_FALSE(gGridSaveChars);

    // The second call reopens with entry 4 still ticked from the stored global. Cancel then ends
    // the call without a write.
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .sets = {}, .press = "&Cancel",
                      .act = [](const core::DlgView& v, core::DlgDriver&) {
                          EXPECT_TRUE(SYS32_StrIsTrue(control(v, 4).value));
                      }});
    GRID_SaveAsCsv(grid);
}

TEST_F(GridSaveDialogTest, AnEmptyPathAsksForAFileNameAndBringsTheDialogBack) {
    dlg::installMessageBoxes();
    testsupport::ScriptedResponder responder;
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .sets = {{"#1", ""}}, .press = "&OK"});
    // The error box follows the empty path, and then the prompt is queued again; the loop ends
    // only on Cancel.
    responder.press("Error In File Name: \r\rA file name is needed. Enter the full path and file name", "&OK");
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .press = "&Cancel"});
    GRID_SaveAsCsv(grid);
    EXPECT_EQ(responder.pending(), 0u);
    // Nothing was created, not even the clipboard's default file.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST_F(GridSaveDialogTest, AnExistingFileBringsTheDialogBackAndCancelWritesNothing) {
    dlg::installMessageBoxes();
    const std::string path = home / "taken.csv";
    testsupport::writeFile(path, "keep");
    testsupport::ScriptedResponder responder;
    // Entries 3 and 8 are ticked for the rejected attempt. Entry 8 must survive into the reopened
    // prompt.
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt,
                      .sets = {{"#1", path}, {"#3", "1"}, {"#8", "1"}}, .press = "&OK", .act = {}});
    responder.press("File already exists", "&OK");
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .sets = {}, .press = "&Cancel",
                      .act = [&](const core::DlgView& v, core::DlgDriver&) {
                          EXPECT_EQ(control(v, 1).value, path);
                          EXPECT_EQ(control(v, 8).value, "1");
                      }});
    GRID_SaveAsCsv(grid);
    EXPECT_EQ(responder.pending(), 0u);
    // The existing file keeps its content.
    EXPECT_EQ(testsupport::readFile(path), "keep");
    // Ticking #3 in a rejected attempt stored nothing.
    EXPECT_FALSE(gGridSaveChars);
}

TEST_F(GridSaveDialogTest, CharactersOptionWritesEachCharacterWithItsCode) {
    const std::string path = home / "chars.csv";
    testsupport::ScriptedResponder responder;
    responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .sets = {{"#1", path}, {"#3", "1"}},
                      .press = "&OK", .act = {}});
    responder.press("Data written successfully", "&OK");
    GRID_SaveAsCsv(grid);
    // Ordered by the code's text: 100 before 104 before 13.
    EXPECT_NE(testsupport::readFile(path).find("d,100\r\nh,104\r\n,13\r\n"), std::string::npos)
        << testsupport::readFile(path);
    EXPECT_TRUE(gGridSaveChars);
    EXPECT_FALSE(gGridSaveSorted);
}

// The chooser lists CSV files: a name typed without a suffix, in the box or in the
// chooser, is saved with ".csv"; a name with a suffix of its own keeps it.
TEST_F(GridSaveDialogTest, ANameWithoutASuffixIsSavedAsCsv) {
    // Each case gives the name typed and the file expected, and says whether the name goes through
    // the chooser or straight into the box.
    const struct {
        const char* name;
        std::string typed, saved;
        bool inChooser;
    } cases[] = {
        {"typed in the box", home / "browse", home / "browse.csv", false},
        {"typed in the chooser", home / "chosen", home / "chosen.csv", true},
        {"own suffix kept", home / "notes.txt", home / "notes.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedResponder responder;
        if (c.inChooser) {
            // The chooser path: Browse, the chooser receives the bare name, and the reopened
            // prompt must already show it with ".csv" added.
            responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .press = "&Browse ..."});
            responder.expect({.expectCaption = "Save grid contents as CSV", .sets = {{"#1", c.typed}}, .press = "&Save"});
            responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .press = "&OK",
                              .act = [&](const core::DlgView& v, core::DlgDriver&) {
                                  EXPECT_EQ(control(v, 1).value, c.saved);
                              }});
        } else {
            responder.expect({.expectCaption = "", .expectMessage = kSavePrompt, .sets = {{"#1", c.typed}}, .press = "&OK"});
        }
        responder.press("Data written successfully to file: " + c.saved, "&OK");
        GRID_SaveAsCsv(grid);
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(testsupport::readFile(c.saved), "h1,h2\r\nb; a,\"c,d\"\r\n");
        // Where a suffix was added, no file may exist under the bare name typed.
        if (c.typed != c.saved) {
            EXPECT_FALSE(std::filesystem::exists(c.typed));
        }
    }
}
