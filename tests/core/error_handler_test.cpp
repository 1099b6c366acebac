/*
 * Tests the error handler, which shows a box for a run-time error number, appends a record of it
 * to the error log, and then recovers the window the error came from or ends the program. A fixed
 * clock, a state folder inside the test directory, and a fake user interface make the message and
 * the record exact. In that fake interface, window handles are addresses of FakeForm objects. Each
 * test queues the boxes it expects on the responder, with the button to press, before calling
 * handle. A thrown sys::EndProgram marks each path that ends the program.
 */
#include "core/error_handler.h"

#include <cstdlib>

#include "core/dates.h"
#include "platform/sys/clock.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/rt_error.h"
#include "tests/core/files_fixture.h"

using testsupport::readFile;

namespace {

// Stands in for a window whose flags RecoveryUi reads and sets, so a test can check what the
// handler did to it. By default it is loaded and is not the main window.
struct FakeForm {
    bool loaded = true, main = false, unloaded = false, minimized = false;
    // The handle is the object's own address, so the FakeForm must outlive any call that uses it.
    core::UiHandle handle() { return reinterpret_cast<core::UiHandle>(this); }
};

// Windows are FakeForms behind their handles.
struct RecoveryUi : testsupport::FakeUserInterface {
    // Casting back is only meaningful for handles made by FakeForm::handle.
    static FakeForm& f(core::UiHandle h) { return *reinterpret_cast<FakeForm*>(h); }
    bool formIsLoaded(core::UiHandle h) const override { return f(h).loaded; }
    bool isMainWindow(core::UiHandle h) const override { return f(h).main; }
    void unloadForm(core::UiHandle h) override { f(h).unloaded = true; }
    void minimizeAndDisable(core::UiHandle h) override { f(h).minimized = true; }
    bool mainWindowEnabled() const override { return enabled; }
    // Cleared by a test to make the handler find the main window disabled.
    bool enabled = true;
};

class ErrorHandlerTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // The fallback log is placed under this folder, so the tests can find it inside the test
        // directory.
        setenv("XDG_STATE_HOME", path("state").c_str(), 1);
        // A fixed time makes the timestamp exact in both the message and the record.
        clock.setDateTimeSerial(core::vbDateSerial(2026, 3, 4) + core::vbTimeSerial(5, 6, 7));
        gPAFN_Errorlog = path("errors.log");
        // These three fields give the window, control and value that the message and the record
        // name.
        windows.windowCaption = "Add Log Data";
        windows.controlName = "TextBox";
        windows.controlValue = "access.log";
    }
    void TearDown() override {
        // Undoes the environment and the global log path so no later test sees them.
        unsetenv("XDG_STATE_HOME");
        gPAFN_Errorlog.clear();
        FilesTest::TearDown();
    }
    // A null form passes a null handle, so there is no window to recover.
    void handle(int errNo, FakeForm* form, std::string proc, std::string extra = {}) {
        ErrorHandler(errNo, form ? form->handle() : nullptr, proc, extra);
    }
    sys::ManualClock clock;
    // Declared after clock, so it is built after it and destroyed before it, keeping the installed
    // clock valid while in use.
    sys::ScopedClock clockInstalled{clock};
    RecoveryUi windows;
};

}  // namespace

TEST_F(ErrorHandlerTest, MessageAndRecord) {
    responder.press("", "OK");
    // The extra text keeps its carriage return and quotes verbatim inside the message.
    handle(70, nullptr, "Cmd_Click", "line one\rline \"two\"");
    const std::string message =
        "<<<Logged event (auto processing; warning or error)>>>\r\rDescription:\r"
        "<< 70 - line one\rline \"two\">>.\r\rINTERNAL. Proc: Cmd_Click\rForm: Add Log Data\r"
        "Control: TextBox / access.log\r\rEvent Logged at >> 2026-03-04 05:06:07 << to file >>" +
        path("errors.log") +
        "<< Press OK to terminate this Action and continue. Press Cancel to End this system.";
    // The shown text is the message with "\r\n" appended.
    EXPECT_EQ(responder.shown().at(0).message, message + "\r\n");
    EXPECT_EQ(responder.shown().at(0).kind, "SysMsg");
    // The record stores the message as a quoted field, with every quote doubled.
    std::string quotedMessage = message;
    // After a quote is inserted at at, the original quote sits at at+1, so the search resumes at
    // at+2; for example, a"b becomes a""b.
    for (size_t at = 0; (at = quotedMessage.find('"', at)) != std::string::npos; at += 2)
        quotedMessage.insert(at, "\"");
    // The record holds the date, time, number, proc, program folder, window, control, value and
    // the quoted message, ending with CRLF.
    EXPECT_EQ(readFile(path("errors.log")),
              "#2026-03-04#,\"05:06:07\",70,\"Cmd_Click\",\"" + sys::programFolder() +
                  "\",\"core_tests\",\"Dravolin\",#FALSE#,\"Add Log Data\",\"TextBox\","
                  "\"access.log\",\"" + quotedMessage + "\"\r\n");
}

// The description is the extra text when there is one, else text for the number. A positive number
// is preceded by a space that a negative one lacks, as in "<<-5".
TEST_F(ErrorHandlerTest, Details) {
    struct Case {
        int errNo;
        const char* extra;
        const char* shown;
    } cases[] = {{70, "", "<< 70 - Permission denied>>."},
                 {40000, "", "<< 40000 - System Error>>."},
                 {40000, "bad line", "<< 40000 - bad line>>."},
                 {1066, "", "<< 1066 - Aborted by the user>>."},
                 {-5, "", "<<-5 - Application-defined or object-defined error>>."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errNo);
        // Each box must show the given text; an empty text accepts any box.
        responder.press(c.shown, "OK");
        handle(c.errNo, nullptr, "P", c.extra);
    }
}

// With no log path set, the handler chooses a log under the state folder, stores it in
// gPAFN_Errorlog, and adds a note to the message.
TEST_F(ErrorHandlerTest, EmptyLogPathUsesTheFallbackLog) {
    gPAFN_Errorlog.clear();
    const std::string fallback = path("state/dravolin/errors.log");
    const std::string note = "Also: gPAFN_Errorlog not set, error log written to " + fallback + ".";
    responder.press(note, "OK");
    handle(5, nullptr, "Load");
    EXPECT_EQ(gPAFN_Errorlog, fallback);
    // The note is also appended to the proc field of the record.
    EXPECT_NE(readFile(fallback).find(",5,\"Load " + note + "\","), std::string::npos);
}

// A log that cannot be written still gets its record in the fallback log, and an OK answer still
// returns normally.
TEST_F(ErrorHandlerTest, UnwritableLogKeepsTheRecordAndTheAnswer) {
    gPAFN_Errorlog = path("no/such/folder/errors.log");
    responder.press("", "OK");
    handle(70, nullptr, "P");  // returns: OK keeps the program running
    EXPECT_NE(readFile(path("state/dravolin/errors.log")).find(",70,\"P\","), std::string::npos);
}

// Cancel throws only after the record is written, and the window is left loaded.
TEST_F(ErrorHandlerTest, CancelEndsTheProgramAfterTheRecord) {
    responder.press("", "Cancel");
    FakeForm form;
    EXPECT_THROW(handle(70, &form, "Cmd_Click"), sys::EndProgram);
    EXPECT_NE(readFile(path("errors.log")).find(",70,"), std::string::npos);
    EXPECT_FALSE(form.unloaded);
}

// After OK, an ordinary handler's window is unloaded. The main window, a window not loaded, and a
// proc carrying the skip marker are left alone. Load, paint and combo procs, with the name matched
// regardless of case, get a second box and are minimized instead.
TEST_F(ErrorHandlerTest, WindowRecovery) {
    struct Case {
        const char* name;
        std::string proc;
        bool loaded, main;
        const char* box;  // the cannot-unload box, "" none
        bool unloaded, minimized;
    } cases[] = {
        {"ordinary handler", "Cmd_Click", true, false, "", true, false},
        {"main window stays", "Cmd_Click", true, true, "", false, false},
        {"not loaded", "Cmd_Click", false, false, "", false, false},
        {"skip marker", std::string("Import") + core::kSkipStepMarker, true, false, "", false, false},
        {"load", "Form_Load", true, false, "It will be minimized and can be ignored.", false, true},
        {"paint", "Form_Paint", true, false, "It will be minimized", false, true},
        {"combo", "sitecombo_Change", true, false, "It will be minimized", false, true},
        {"combo, case ignored", "ComboFill", true, false, "It will be minimized", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeForm form;
        form.loaded = c.loaded;
        form.main = c.main;
        responder.press("", "OK");
        // The second box is queued only for the minimize cases, after the first box.
        if (*c.box) responder.press(c.box, "OK");
        handle(91, &form, c.proc);
        EXPECT_EQ(form.unloaded, c.unloaded);
        EXPECT_EQ(form.minimized, c.minimized);
    }
    // The main window cannot be unloaded from its own load: the program ends.
    FakeForm mainForm;
    mainForm.main = true;
    responder.press("", "OK");
    EXPECT_THROW(handle(91, &mainForm, "Form_Load"), sys::EndProgram);
}

// With the main window disabled, the minimize path shows a final box and ends without minimizing.
TEST_F(ErrorHandlerTest, DisabledMainWindowEndsTheProgram) {
    windows.enabled = false;
    FakeForm form;
    responder.press("", "OK").press("This system cannot continue.", "OK");
    EXPECT_THROW(handle(91, &form, "Form_Load"), sys::EndProgram);
    EXPECT_FALSE(form.minimized);
}

// No answer is queued, so the responder's UnexpectedDialog leaves the handler uncaught.
TEST_F(ErrorHandlerTest, UnexpectedDialogPassesThrough) {
    EXPECT_THROW(handle(70, nullptr, "P"), core::UnexpectedDialog);
}
