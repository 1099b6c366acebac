/*
 * Tests STTA_LogFileSpecsEdit, the list of log-file specifications, by queuing answers in a
 * ScriptedResponder in the order the dialogs are expected to appear. Each test seeds the "Log
 * Files" key of [Main] with a "|"-joined list, which the fixture routes to LastVals.ini. It then
 * scripts the list and entry dialogs and calls the editor with an entry string. Afterwards it
 * checks the entry handed back, the stored list, the LFmtDflt default format, and that every
 * queued answer was used. An entry with a chosen format carries a " [LogFormat: name]" suffix
 * after its file spec.
 */
#include "logimport/forms/log_file_lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "logimport/log_format.h"
#include "tests/logimport_forms/log_files_fixture.h"
#include "tests/support/scripted_responder.h"

namespace {

using logfilestest::kCommon;
using logfilestest::kFmtEntry;
using logfilestest::kSpecEntry;
using logfilestest::kUseFmtEntry;
using logfilestest::LogFilesTest;
using testsupport::Answer;
using testsupport::ScriptedResponder;

// kW3c and kW3cPosition must agree. In the shipped format list, kW3c is the fourth name, at
// zero-based index 3, both in the entry dialog's combo and in the list's default-format combo.
const std::string kW3c = "W3C extended (IIS)";
constexpr int kW3cPosition = 3;

// Returns the first control of that type in dialog order, or nullptr when the dialog has none, so
// callers assert before dereferencing.
const core::CtlView* ctlOfType(const core::DlgView& v, const std::string& type) {
    for (const core::CtlView& c : v.ctls)
        if (c.type == type) return &c;
    return nullptr;
}

// The list dialog's message stands in its label.
bool labelHolds(const core::DlgView& v, const std::string& text) {
    for (const core::CtlView& c : v.ctls)
        if (c.type == "Label" && c.caption.find(text) != std::string::npos) return true;
    return false;
}

// The selection holds a decimal index as text, and empty means nothing chosen (-1). A missing or
// out-of-range index gives an empty string, so with four items "3" yields items[3] but "4" yields
// "".
std::string chosenItem(const core::CtlView& list) {
    const int p = list.selection.empty() ? -1 : std::stoi(list.selection);
    return p >= 0 && p < static_cast<int>(list.items.size()) ? list.items[p] : std::string();
}

class LogFileList : public LogFilesTest {
protected:
    // Reads back the list exactly as the editor left it in LastVals.ini, with its "|" separators.
    std::string stored() { return INI_Get("Main", "Log Files", gIniLastVals, 3); }
    void store(const std::string& list) { INI_Put("Main", "Log Files", list, gIniLastVals); }
    std::string file(const std::string& name) { return logDir + name; }
};

// An empty list skips the list dialog and goes straight to the entry dialog. a1.log is written
// first so the spec "a*.log" matches an existing file.
TEST_F(LogFileList, EmptyListOpensTheEntryDialogAndListsTheNewEntry) {
    testsupport::writeFile(file("a1.log"), "");
    std::string entry;
    ScriptedResponder responder;
    responder.expect({.expectMessage = "Enter (UN-compressed) Log File Specification",
                      .act = [&](const core::DlgView&, core::DlgDriver& d) {
                          d.setText(kSpecEntry, file("a*.log"));
                          d.setCheck(kUseFmtEntry, 1);
                          d.choose(kFmtEntry, {kW3cPosition});
                          d.press("&OK");
                      }});
    // The expected entry is the spec plus the format suffix, e.g. ".../logs/a*.log [LogFormat: W3C
    // extended (IIS)]".
    const std::string added = file("a*.log") + " [LogFormat: " + kW3c + "]";
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
                          EXPECT_TRUE(labelHolds(v, "Current Site DB: Test Site"));
                          EXPECT_EQ(v.notice,
                                    "File added to list. Press OK, select filters if required and then press the Add "
                                    "button to read the file and add the data to the database.");
                          EXPECT_EQ(v.buttons.at(0), "&OK");
                          EXPECT_EQ(v.buttons.at(1), "Edi&t Log file definition");
                          EXPECT_EQ(v.buttons.at(v.buttons.size() - 2), "&Cancel");
                          EXPECT_EQ(v.buttons.back(), "&Add");
                          // The first press closes the notice shown over the list. The second
                          // press is the list's own OK, which accepts the chosen entry.
                          d.press("OK");  // the notice's own
                          d.press("&OK");
                      }});
    STTA_LogFileSpecsEdit(entry);
    EXPECT_EQ(stored(), added);
    EXPECT_EQ(entry, added);
    EXPECT_EQ(responder.pending(), 0u);
}

// Cancelling the first entry dialog ends the editor with nothing stored and the caller's entry
// untouched.
TEST_F(LogFileList, NewEntryNotMadeOnAnEmptyListLeavesTheList) {
    std::string entry = "kept";
    ScriptedResponder responder;
    responder.press("Enter (UN-compressed) Log File Specification", "&Cancel");
    STTA_LogFileSpecsEdit(entry);
    EXPECT_EQ(entry, "kept");
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(LogFileList, EditSplitsTheEntryAndStoresItJoinedInItsPlace) {
    testsupport::writeFile(file("b.log"), "");
    // The default format is set to Common here so the final check can show that choosing W3C in
    // the entry dialog leaves LFmtDflt alone.
    INI_Put("Main", "LFmtDflt", kCommon, "::*");
    // Only b.log carries a format suffix, so the edit must split it into spec, tick and format
    // name. The other entries have to survive in their places.
    store(file("a.log") + "|" + file("b.log") + " [LogFormat: " + kCommon + "]|" + file("c.log"));
    std::string entry;
    ScriptedResponder responder;
    responder.expect(testsupport::pick(2, "Edi&t Log file definition"));
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        // Control entries are numbered from 1 while ctls is indexed from 0, hence the -1.
        EXPECT_EQ(v.ctls.at(kSpecEntry - 1).value, file("b.log"));
        EXPECT_EQ(v.ctls.at(kUseFmtEntry - 1).value, "1");
        EXPECT_EQ(chosenItem(v.ctls.at(kFmtEntry - 1)), kCommon);
        d.choose(kFmtEntry, {kW3cPosition});
        d.press("&OK");
    }});
    STTA_LogFileSpecsEdit(entry);
    const std::string edited = file("b.log") + " [LogFormat: " + kW3c + "]";
    EXPECT_EQ(entry, edited);
    EXPECT_EQ(stored(), file("a.log") + "|" + edited + "|" + file("c.log"));
    // The entry dialog's format choice is not the list's default format.
    EXPECT_EQ(INI_Get("Main", "LFmtDflt", gIniLastVals, 1), kCommon);
    EXPECT_EQ(responder.pending(), 0u);
}

// Remove asks first, No the default and Esc's answer: No keeps the entry, Yes removes it.
TEST_F(LogFileList, RemoveAsksThenDeletesAndCopyGoesAfterItsSource) {
    store(file("a.log") + "|" + file("b.log") + "|" + file("c.log"));
    std::string entry;
    ScriptedResponder responder;
    for (const char* answer : {"&No", "&Yes"}) {
        responder.expect(testsupport::pick(1, "R&emove Log file definition"));
        responder.expect({.expectMessage = "Do you want to remove it from the list?",
                          .act = [&, answer](const core::DlgView& v, core::DlgDriver& d) {
                              EXPECT_NE(v.message.find(file("a.log")), std::string::npos) << v.message;
                              ASSERT_EQ(v.buttons.size(), 2u);
                              // dfltButton is one-based, so it is shifted to index buttons;
                              // escButton equal to it means Esc gives No.
                              EXPECT_EQ(v.buttons.at(static_cast<std::size_t>(v.dfltButton - 1)), "&No");
                              EXPECT_EQ(v.escButton, v.dfltButton);
                              d.press(answer);
                          }});
    }
    responder.expect(testsupport::pick(1, "Cop&y Log file definition"));
    responder.expect({.sets = {{"#2", file("b2.log")}}, .press = "&OK"});
    responder.press("This file does not exist yet:", "&Yes");
    STTA_LogFileSpecsEdit(entry);
    EXPECT_EQ(entry, file("b2.log"));
    EXPECT_EQ(stored(), file("b.log") + "|" + file("b2.log") + "|" + file("c.log"));
    EXPECT_EQ(responder.pending(), 0u);
}

// A file typed again, as a new entry, an edit or a copy, is not listed twice: the list
// comes back with the entry it already has chosen and says so, and OK takes that entry,
// not the one chosen before.
TEST_F(LogFileList, AFileTypedAgainChoosesItsEntry) {
    const struct {
        const char* what;
        testsupport::Answer inList;
        std::string typed;
    } cases[] = {
        {"new", {.press = "&New Log file definition"}, file("a.log")},
        {"edit", testsupport::pick(2, "Edi&t Log file definition"), file("a.log")},
        {"copy left as it was", testsupport::pick(2, "Cop&y Log file definition"), file("b.log")},
    };
    // All three files exist so no does-not-exist question interrupts the script.
    for (const std::string name : {"a.log", "b.log", "c.log"}) testsupport::writeFile(file(name), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string list = file("a.log") + "|" + file("b.log") + "|" + file("c.log");
        store(list);
        // The caller's entry starts as c.log, so the final check proves OK returns the re-chosen
        // existing entry instead of the one given.
        std::string entry = file("c.log");
        ScriptedResponder responder;
        responder.expect(c.inList);
        responder.expect({.sets = {{"#2", c.typed}}, .press = "&OK"});
        responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
            EXPECT_EQ(v.notice,
                      "This file was already in the list: its entry is chosen now. Press OK, select filters if "
                      "required and then press the Add button to read the file and add the data to the database.");
            d.press("OK");  // the notice's own
            d.press("&OK");
        }});
        STTA_LogFileSpecsEdit(entry);
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(entry, c.typed);
        // The list is unchanged in every case, proving no duplicate was added.
        EXPECT_EQ(stored(), list);
    }
}

// A .zip spec brings the "usually compressed" question, answered No, and the entry dialog returns
// to be cancelled. The list then shows with no notice, and Add hands back the still-chosen a.log.
TEST_F(LogFileList, RefusedOrCancelledEntryAddsNothing) {
    store(file("a.log"));
    std::string entry = file("a.log");
    ScriptedResponder responder;
    responder.expect({.press = "&New Log file definition"});
    responder.expect({.sets = {{"#2", file("x.zip")}}, .press = "&OK"});
    responder.press("usually compressed", "&No");
    responder.press("Enter (UN-compressed)", "&Cancel");
    responder.expect({.act = [](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(v.notice, "");
        d.press("Add");
    }});
    STTA_LogFileSpecsEdit(entry);
    EXPECT_EQ(stored(), file("a.log"));
    EXPECT_EQ(entry, file("a.log"));
    EXPECT_EQ(responder.pending(), 0u);
}

TEST_F(LogFileList, DefaultFormatIsTheListsControlAndIsStoredOnTheWayOut) {
    INI_Put("Main", "LFmtDflt", kCommon, "::*");
    store(file("a.log") + "|" + file("b.log"));
    std::string entry = file("b.log");
    ScriptedResponder responder;
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        const core::CtlView* dflt = ctlOfType(v, "ComboBox");
        ASSERT_NE(dflt, nullptr);
        EXPECT_EQ(chosenItem(*dflt), kCommon);
        EXPECT_EQ(dflt->items.size(), 4u);
        d.choose(dflt->entry, {kW3cPosition});
        d.press("R&emove Log file definition");  // b.log is chosen, as the entry given
    }});
    responder.press("Do you want to remove it from the list?", "&Yes");
    // The choice made before Remove is still the list's default after it.
    responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        EXPECT_EQ(chosenItem(*ctlOfType(v, "ComboBox")), kW3c);
        // Choosing index 1 in control 1 picks a.log, the only entry left, which Add then returns.
        d.choose(1, {1});
        d.press("Add");
    }});
    STTA_LogFileSpecsEdit(entry);
    EXPECT_EQ(stored(), file("a.log"));
    EXPECT_EQ(entry, file("a.log"));
    // LFmtDflt now holds W3C, written when the list was left with Add.
    EXPECT_EQ(INI_Get("Main", "LFmtDflt", gIniLastVals, 1), kW3c);
    EXPECT_EQ(responder.pending(), 0u);
}

}  // namespace

// Cancel, Esc or the window's close leave the entry and the default format as they
// were, and a format file that cannot be read (its list offers no format) never
// overwrites the default, however the list is left; mended, the file offers it again.
TEST_F(LogFileList, CancelAndAnUnreadableFormatFileKeepTheEntryAndTheDefaultFormat) {
    // 27 is the Escape key code sent as a key press.
    constexpr int kEsc = 27;
    // The shipped format file is kept so it can be restored after the unreadable cases overwrite
    // it.
    const std::string shipped = testsupport::readFile(gIniLogFmts);
    const struct {
        const char* name;
        bool unreadable;
        bool accepts;  // the way out takes the chosen entry
        std::function<void(core::DlgDriver&)> leave;
    } cases[] = {{"Cancel", false, false, [](core::DlgDriver& d) { d.press("&Cancel"); }},
                 {"Esc", false, false, [](core::DlgDriver& d) { d.key(kEsc, 0); }},
                 {"close", false, false, [](core::DlgDriver& d) { d.closeBox(); }},
                 {"unreadable, Esc", true, false, [](core::DlgDriver& d) { d.key(kEsc, 0); }},
                 {"unreadable, Add", true, true, [](core::DlgDriver& d) { d.press("Add"); }},
                 {"unreadable, OK", true, true, [](core::DlgDriver& d) { d.press("&OK"); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        INI_Put("Main", "LFmtDflt", kW3c, gIniLastVals);
        store(file("a.log"));
        // The length is passed explicitly because the literal contains a NUL that would otherwise
        // end the string early.
        if (c.unreadable) testsupport::writeFile(gIniLogFmts, std::string("\x7f" "ELF\x00\xff", 6));
        std::string entry = "kept";
        ScriptedResponder responder;
        responder.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
            d.choose(1, {1});
            const core::CtlView* dflt = ctlOfType(v, "ComboBox");
            ASSERT_NE(dflt, nullptr);
            // With an unreadable file the combo offers no format, so the default is only changed
            // when there is something to choose.
            if (!c.unreadable) d.choose(dflt->entry, {1});
            c.leave(d);
        }});
        STTA_LogFileSpecsEdit(entry);
        EXPECT_EQ(responder.pending(), 0u);
        // Only Add and OK take the entry chosen at index 1; Esc, Cancel and the close box leave
        // "kept".
        EXPECT_EQ(entry, c.accepts ? file("a.log") : "kept");
        EXPECT_EQ(INI_Get("Main", "LFmtDflt", gIniLastVals, 1), kW3c);
        testsupport::writeFile(gIniLogFmts, shipped);
        // With the shipped file restored, the stored default is offered again, showing that no
        // path overwrote it.
        EXPECT_EQ(STTA_LogFmtDefault(), kW3c);
    }
}
