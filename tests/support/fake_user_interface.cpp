/*
 * Turns the fake interface's message boxes into DlgView descriptions, hands each to the installed
 * responder and returns the button it pressed. ask builds the view, drives a copy of the controls,
 * copies them back when the caller passed some, and throws when no responder is installed or no
 * button was pressed. Of these boxes only the don't-show-again box carries a control, a check box,
 * whose value is read back after the answer.
 */
#include "tests/support/fake_user_interface.h"

#include "core/dialog_responder.h"
#include "tests/support/button_driver.h"

namespace testsupport {
namespace {

// Accepts only setCheck on a check box with the given entry; every other action throws.
class PressDriver : public ButtonDriver {
public:
    PressDriver(const std::vector<std::string>& buttons, std::vector<core::CtlView>& ctls)
        : ButtonDriver(buttons), ctls_(ctls) {}
    void setText(int, const std::string&) override { noControls(); }
    void setCheck(int entry, int value) override {
        for (auto& c : ctls_)
            if (c.entry == entry && c.type == "CheckBox") { c.value = std::to_string(value); return; }
        noControls();
    }
    void choose(int, const std::vector<int>&) override { noControls(); }
    void click(int, int) override { noControls(); }
    void dblClick(int, int) override { noControls(); }

private:
    [[noreturn]] static void noControls() { throw core::UnexpectedDialog("this box has no controls"); }
    std::vector<core::CtlView>& ctls_;
};

int ask(const std::string& kind, const std::string& message, const std::vector<std::string>& buttons,
        const std::string& caption, std::vector<core::CtlView>* ctls = nullptr) {
    core::DlgResponder* r = core::dialogResponder();
    core::DlgView view;
    view.kind = kind;
    view.caption = caption;
    view.message = message;
    view.buttons = buttons;
    if (ctls) view.ctls = *ctls;
    // The check comes after the view is built, yet before the responder or the caller's controls
    // are touched.
    if (!r) throw core::UnexpectedDialog("no responder for \"" + caption + "\": " + message);
    std::vector<core::CtlView> values = view.ctls;
    PressDriver d(view.buttons, values);
    r->respond(view, d);
    // Copied back before the unanswered check, so the caller's controls hold the responder's
    // changes even when the throw follows.
    if (ctls) *ctls = values;
    if (d.pressed == 0) throw core::UnexpectedDialog("box left unanswered: " + message);
    return d.pressed;
}

}  // namespace

int FakeUserInterface::msgBox(const std::string& message, const std::string& buttons,
                              const std::string&, const std::string& caption) {
    return ask("MB", message, core::buttonCaptions(buttons), caption);
}

void FakeUserInterface::info(const std::string& message, const std::string& caption) {
    ask("MB", message, {"&OK"}, caption);
}

int FakeUserInterface::msgBoxDontShowAgain(const std::string& message, const std::string& buttons,
                                           const std::string&, const std::string& caption,
                                           bool& dontShowAgain) {
    core::CtlView box;
    box.entry = 1;
    box.type = "CheckBox";
    box.caption = core::dontShowAgainCaption(buttons);
    box.value = "0";
    std::vector<core::CtlView> ctls{box};
    int pressed = ask("MB", message, core::buttonCaptions(buttons), caption, &ctls);
    // Only "1" sets the flag; a box left at "0" never clears a flag that was already true.
    if (ctls[0].value == "1") dontShowAgain = true;
    return pressed;
}

void FakeUserInterface::systemOk(const std::string& message, const std::string& caption) {
    ask("SysMsg", message, {"OK"}, caption);
}

bool FakeUserInterface::systemOkCancel(const std::string& message, const std::string& caption) {
    // Button 1 is OK, so any other button, Cancel, gives false.
    return ask("SysMsg", message, {"OK", "Cancel"}, caption) == 1;
}

}  // namespace testsupport
