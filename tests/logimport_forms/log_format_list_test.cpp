/*
 * Tests STTA_LogFmtDefsEdit, the editor of log-format definitions, and its use from
 * STTA_LogFileEntryDialog. In logfmts.ini the definition names form a "|"-joined list under [Main]
 * AcD, and each definition's format lines sit under DefsCDS in a section named after it. Each test
 * queues answers for the editor's list, its name prompt and its line editor, runs the editor, then
 * reads the file back. The editor returns the name chosen in it, and the entry dialog takes that
 * name as its format. An unreadable format file is reported before anything else is asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini_store.h"
#include "logimport/forms/log_file_entry_dialog.h"
#include "logimport/forms/log_file_lists.h"
#include "tests/logimport_forms/log_files_fixture.h"
#include "tests/support/scripted_responder.h"

namespace {

using logfilestest::LogFilesTest;
using testsupport::Answer;
using testsupport::ScriptedResponder;

// The four shipped names in file order. New definitions are appended after them.
const std::string kNames =
    "Combined (Apache, NGINX)|Common (Apache, NGINX)|Combined with virtual host (Apache)|W3C extended (IIS)";

// Values of every TextBox in dialog order; in the line editor these are the definition's format
// lines.
std::vector<std::string> textBoxes(const core::DlgView& v) {
    std::vector<std::string> out;
    for (const core::CtlView& c : v.ctls)
        if (c.type == "TextBox") out.push_back(c.value);
    return out;
}

// Finds the entry number of the n-th (zero-based) text box. n-- compares before it decrements, so
// for n=1 the first box sees 1 and the second sees 0 and matches. Throws when there are fewer
// boxes.
int textBoxEntry(const core::DlgView& v, size_t n) {
    for (const core::CtlView& c : v.ctls)
        if (c.type == "TextBox" && n-- == 0) return c.entry;
    throw std::logic_error("no such text box");
}

// Answers the name prompt by filling control #1 and pressing OK.
Answer name(const std::string& text) {
    return {.expectMessage = "Enter name for new LogFormat Definition", .sets = {{"#1", text}}, .press = "&OK"};
}

// In the editor: New, the name "Mine", the line "%s %r", OK, and the editor closed.
void makeFormatMine(ScriptedResponder& responder) {
    responder.expect({.press = "&New Format of Log file"});
    responder.expect(name("Mine"));
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        d.setText(textBoxEntry(v, 0), "%s %r");
        d.press("&OK");
    }});
    responder.expect({.press = "&Cancel"});
}

class LogFormatList : public LogFilesTest {
protected:
    std::string names() { return INI_Get("Main", "AcD", gIniLogFmts, 3); }
    std::string lines(const std::string& def) { return INI_Get(def, "DefsCDS", gIniLogFmts, 3); }
    // The editor as the menu opens it, with no name; returns the name it hands back.
    static std::string editFormats() {
        std::string name;
        STTA_LogFmtDefsEdit(name);
        return name;
    }
};

// The duplicate check ignores case and surrounding spaces: " common (apache, nginx) " is refused
// against "Common (Apache, NGINX)", and " Mine " is stored trimmed.
TEST_F(LogFormatList, NewNameMustBeUniqueAndItsLinesAreStored) {
    ScriptedResponder responder;
    responder.expect({.press = "&New Format of Log file"});
    responder.expect(name(" common (apache, nginx) "));
    responder.press("Name already exists. You must enter a unique name.", "&OK");
    responder.expect(name(" Mine "));
    responder.expect({.expectMessage = "Enter specifications for LogFormat Named: Mine  The first matching "
                                       "specification will be used.",
                      .act = [](const core::DlgView& v, core::DlgDriver& d) {
                          ASSERT_FALSE(textBoxes(v).empty());
                          d.setText(textBoxEntry(v, 0), "%s %r");
                          d.press("&OK");
                      }});
    responder.expect({.press = "&Cancel"});
    editFormats();
    EXPECT_EQ(names(), kNames + "|Mine");
    // The stored lines begin with "|" because item zero of DefsCDS is not one of the edited lines;
    // a new definition gets it empty.
    EXPECT_EQ(lines("Mine"), "|%s %r");
    EXPECT_EQ(responder.pending(), 0u);
}

// Only OK with a format line keeps a new or copied definition.
TEST_F(LogFormatList, NewOrCopiedDefinitionWithoutStoredLinesIsTakenBack) {
    ScriptedResponder responder;
    responder.expect({.press = "&New Format of Log file"});
    responder.expect(name("Mine"));
    responder.expect({.expectMessage = "Enter specifications for LogFormat Named: Mine", .press = "&OK"});
    responder.press("Enter at least one format line.", "&OK");
    responder.expect({.expectMessage = "Enter specifications for LogFormat Named: Mine", .press = "&Cancel"});
    responder.expect(testsupport::pick(0, "Cop&y Format of Log file"));
    responder.expect(name("Combined copy"));
    responder.expect({.expectMessage = "Combined copy", .press = "&Cancel"});
    responder.expect({.press = "&Cancel"});
    editFormats();
    EXPECT_EQ(names(), kNames);
    EXPECT_EQ(lines("Mine"), "");
    EXPECT_EQ(lines("Combined copy"), "");
    EXPECT_EQ(responder.pending(), 0u);
}

// A blank name ends New without a definition and returns to the list.
TEST_F(LogFormatList, EmptyNameEndsNew) {
    ScriptedResponder responder;
    responder.expect({.press = "&New Format of Log file"});
    responder.expect(name("  "));
    responder.expect({.press = "&Cancel"});
    editFormats();
    EXPECT_EQ(names(), kNames);
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(LogFormatList, LinesAreWrittenOnlyOnOkAndItemZeroStays) {
    // Item zero, "not a line", is never shown in the editor; the text boxes start at "first".
    INI_Put("W3C extended (IIS)", "DefsCDS", "not a line|first|second", gIniLogFmts);
    auto edit = [](const std::string& button) {
        return Answer{.act = [button](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(textBoxes(v).at(0), "first");
            EXPECT_EQ(textBoxes(v).at(1), "second");
            d.setText(textBoxEntry(v, 0), "changed");
            d.setText(textBoxEntry(v, 1), "");  // an emptied line is dropped
            d.press(button);
        }};
    };
    ScriptedResponder responder;
    responder.expect(testsupport::pick(3, "Edi&t Format of Log file"));
    responder.expect(edit("&Cancel"));
    responder.expect(testsupport::pick(3, "Edi&t Format of Log file"));
    responder.expect(edit("&OK"));
    responder.expect({.press = "&Cancel"});
    editFormats();
    // The cancelled edit changed nothing; the OK edit replaced "first", dropped the emptied
    // "second" and kept item zero.
    EXPECT_EQ(lines("W3C extended (IIS)"), "not a line|changed");
    EXPECT_EQ(responder.pending(), 0u);
}

// The copy's lines equal Combined's and its name is appended last. Removing Common drops only its
// name from AcD, and its section's lines stay in the file.
TEST_F(LogFormatList, CopyTakesTheLinesAndRemoveKeepsTheSection) {
    const std::string combined = lines("Combined (Apache, NGINX)");
    const std::string common = lines("Common (Apache, NGINX)");
    ScriptedResponder responder;
    responder.expect(testsupport::pick(0, "Cop&y Format of Log file"));
    responder.expect(name("Combined copy"));
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(textBoxes(v).at(0), "%s %*u %u [%d/%M/%Y:%h:%n:%e %*S] \"%*t %r %*T\" %c %b \"%f\" \"%B\"");
        d.press("&OK");
    }});
    responder.expect(testsupport::pick(1, "R&emove Format of Log file"));
    responder.expect({.press = "&Cancel"});
    editFormats();
    EXPECT_EQ(lines("Combined copy"), combined);
    EXPECT_EQ(names(), "Combined (Apache, NGINX)|Combined with virtual host (Apache)|W3C extended (IIS)|Combined copy");
    EXPECT_EQ(lines("Common (Apache, NGINX)"), common);
    EXPECT_EQ(responder.pending(), 0u);
}

// "Specify Log Formats" opens the editor from the entry dialog. The new definition then appears
// fifth in the entry dialog's combo (ctls.at(3), entry 4) and can be chosen at index 4.
TEST_F(LogFormatList, NewDefinitionFromTheEntryDialogIsOfferedThere) {
    std::string spec = logDir + "access.log", defName;
    ScriptedResponder responder;
    responder.press("Enter (UN-compressed)", "Specify Log For&mats");
    makeFormatMine(responder);
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        const core::CtlView& formats = v.ctls.at(3);
        ASSERT_EQ(formats.items.size(), 5u);
        EXPECT_EQ(formats.items.back(), "Mine");
        d.setCheck(3, 1);
        d.choose(4, {4});
        d.press("&OK");
    }});
    ASSERT_TRUE(STTA_LogFileEntryDialog(spec, defName));
    EXPECT_EQ(defName, "Mine");
    EXPECT_EQ(responder.pending(), 0u);
}

// The entry's format goes to the editor chosen, and the one chosen there comes back.
TEST_F(LogFormatList, TheEntryDialogHandsItsFormatToTheEditorAndTakesTheChosenOneBack) {
    std::string spec = logDir + "access.log", defName = "Common (Apache, NGINX)";
    ScriptedResponder responder;
    responder.press("Enter (UN-compressed)", "Specify Log For&mats");
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        // The editor's list opens with index 1, Common, chosen, because that was the entry
        // dialog's format.
        EXPECT_EQ(v.ctls.at(0).selection, "1");
        // Cancel still hands back the choice made, so the entry dialog shows W3C afterwards.
        d.choose(v.ctls.at(0).entry, {3});
        d.press("&Cancel");
    }});
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(v.ctls.at(3).value, "W3C extended (IIS)");
        d.press("&OK");
    }});
    ASSERT_TRUE(STTA_LogFileEntryDialog(spec, defName));
    EXPECT_EQ(defName, "W3C extended (IIS)");
    EXPECT_EQ(responder.pending(), 0u);

    // A definition made in the editor is the one handed back.
    makeFormatMine(responder);
    // The same responder is reused since the first run consumed all its answers.
    EXPECT_EQ(editFormats(), "Mine");
    EXPECT_EQ(responder.pending(), 0u);
}

}  // namespace

// A format file that cannot be read is named with its fault before the editor opens.
// One that holds something is left as it is; a missing or blank one is begun anew by
// the definitions made.
TEST_F(LogFormatList, AnUnreadableFormatFileIsToldAndOnlyOneWithNothingToLoseIsWritten) {
    // Length is explicit because the bytes include NULs; they only need to be something other than
    // text.
    const std::string binary("\x7f" "ELF\x01\x00\x00\xff\xfe\x00\x10", 11);
    const struct {
        const char* name;
        std::string content;  // "" with `missing` for no file at all
        bool missing;
        const char* why;
        bool edits;
    } cases[] = {{"binary", binary, false, "it holds binary data, not text.", false},
                 {"no section", "AcD=Mine\n", false, "it holds no [section] of settings.", false},
                 {"missing", "", true, "it does not exist.", true},
                 {"blank", " \n", false, "it is empty.", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case points gIniLogFmts at a file of its own, so one case's writes cannot feed the
        // next.
        gIniLogFmts = home / (std::string(c.name) + "-logfmts.ini");
        if (!c.missing) testsupport::writeFile(gIniLogFmts, c.content);
        ScriptedResponder responder;
        responder.press("The log format file " + gIniLogFmts + " cannot be read: " + c.why, "OK");
        if (c.edits) makeFormatMine(responder);
        const std::string chosen = editFormats();
        EXPECT_EQ(responder.pending(), 0u);
        if (c.edits) {
            EXPECT_EQ(chosen, "Mine");
            EXPECT_EQ(lines("Mine"), "|%s %r");
        } else {
            EXPECT_EQ(chosen, "");
            // A file that held something is compared byte for byte with what was written, proving
            // the editor did not rewrite it.
            EXPECT_EQ(testsupport::readFile(gIniLogFmts), c.content);
        }
    }
}
