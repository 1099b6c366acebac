// The fake's input box, list pick and sequence box: one control each, set by the responder.
#include <algorithm>

#include "core/dialog_responder.h"
#include "tests/support/button_driver.h"
#include "tests/support/fake_user_interface.h"

namespace testsupport {
namespace {

// Lets the responder act only on the box's single control, and only as its type allows; any other
// action throws UnexpectedDialog.
class OneControlDriver : public ButtonDriver {
public:
    // ctl_ refers to the caller's control, so what the responder sets is read back after respond
    // returns.
    OneControlDriver(const std::vector<std::string>& buttons, core::CtlView& ctl) : ButtonDriver(buttons), ctl_(ctl) {}
    void setText(int entry, const std::string& text) override {
        if (entry != ctl_.entry || ctl_.type != "TextBox") wrong();
        ctl_.value = text;
    }
    void setCheck(int, int) override { wrong(); }
    // No positions: the user chose nothing, as a click that clears the list's choice does.
    void choose(int entry, const std::vector<int>& positions) override {
        if (entry != ctl_.entry || ctl_.type != "ListBox" || positions.size() > 1) wrong();
        if (positions.empty()) {
            ctl_.selection.clear();
            chosen = -1;
            return;
        }
        // A position outside the list, such as 3 among three items, throws rather than reading
        // past the end.
        if (positions[0] < 0 || positions[0] >= int(ctl_.items.size())) wrong();
        ctl_.selection = ctl_.items[size_t(positions[0])];
        chosen = positions[0];
    }
    void click(int, int) override { wrong(); }
    void dblClick(int, int) override { wrong(); }
    int chosen = -1;  // the position the responder chose, -1 when it chose none

private:
    [[noreturn]] static void wrong() { throw core::UnexpectedDialog("no such control in this box"); }
    core::CtlView& ctl_;
};

// ctl is taken by value and the view gets its own copy, so the responder sees the starting state
// while its changes reach ctl through the driver.
int askWith(core::CtlView ctl, const std::string& message, const std::string& buttons, const std::string& caption,
            const std::string& notice, std::string& result, long* position = nullptr) {
    core::DlgResponder* r = core::dialogResponder();
    if (!r) throw core::UnexpectedDialog("no responder for \"" + caption + "\": " + message);
    core::DlgView view;
    view.kind = "MB";
    view.caption = caption;
    view.message = message;
    view.notice = notice;
    view.buttons = core::buttonCaptions(buttons);
    view.ctls = {ctl};
    OneControlDriver d(view.buttons, ctl);
    r->respond(view, d);
    // pressed stays 0 when the responder pressed no button.
    if (d.pressed == 0) throw core::UnexpectedDialog("box left unanswered: " + message);
    // A list with nothing chosen answers with an empty string.
    result = ctl.type == "TextBox" ? ctl.value : ctl.selection;
    // With items {"a","b"}, "b" offered and no choice by the responder, position becomes 1; a
    // result that is not among the items gives -1.
    if (position) {
        // Without a choice of the responder, the line that was offered chosen.
        const auto offered = std::find(ctl.items.begin(), ctl.items.end(), result);
        *position = d.chosen >= 0                ? d.chosen
                    : offered != ctl.items.end() ? static_cast<long>(offered - ctl.items.begin())
                                                 : -1;
    }
    return d.pressed;
}

}  // namespace

int FakeUserInterface::inputBox(const std::string& message, const std::string& buttons, const std::string& caption,
                                const std::string& notice, std::string& value) {
    core::CtlView box;
    box.entry = 1;
    box.type = "TextBox";
    // The current value is offered, so a responder that only presses a button leaves it unchanged.
    box.value = value;
    return askWith(box, message, buttons, caption, notice, value);
}

int FakeUserInterface::listPick(const std::vector<std::string>& items, const std::string&, const std::string&,
                                const std::string& buttons, const std::string& message, const std::string& caption,
                                std::string& chosen, long* position) {
    core::CtlView list;
    list.entry = 1;
    list.type = "ListBox";
    // The offered choice seeds selection, so position falls back to its index when the responder
    // chooses nothing.
    list.selection = chosen;
    list.items = items;
    return askWith(list, message, buttons, caption, "", chosen, position);
}

int FakeUserInterface::sequenceBox(const std::string& message, const std::string& caption,
                                   std::vector<std::string>& items, const std::string&, const std::string& buttons) {
    core::CtlView list;
    list.entry = 1;
    list.type = "ListBox";
    // arrange reorders the caller's vector in place before the list is built, so the caller keeps
    // that order whatever the responder does.
    if (arrange) arrange(items);
    list.items = items;
    std::string chosen;
    // The chosen line is dropped; only the pressed button and the arranged items reach the caller.
    return askWith(list, message, buttons, caption, "", chosen);
}

}  // namespace testsupport
