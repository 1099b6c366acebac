/*
 * Routes every dialog request through a single timing wrapper to whichever UserInterface is
 * installed. Until another is installed, a headless one answers, and its boxes throw
 * UnexpectedDialog. ui() returns boxTimer, which forwards each call to installedInterface on every
 * call and adds the time spent inside boxes to a total that boxesWaited reads. setUserInterface
 * changes the target, and a null pointer restores the headless one. The base class's list, input,
 * pick and sequence boxes throw unless a subclass overrides them, and two helpers turn a button
 * code into captions and choose a free accelerator for a "Do not Show this Message again" check
 * box.
 */
#include "core/user_interface.h"

#include <cctype>

#include "core/dates.h"
#include "core/dialog_responder.h"
#include "core/scoped_value.h"

namespace core {
namespace {

// Without a window system nobody can answer a box; failing loudly beats a guess.
class HeadlessInterface : public UserInterface {
public:
    // Buttons and options are ignored; only the caption and message go into the exception.
    int msgBox(const std::string& message, const std::string&, const std::string&,
               const std::string& caption) override {
        throw UnexpectedDialog("no user interface for the box \"" + caption + "\": " + message);
    }
    void info(const std::string& message, const std::string& caption) override {
        // Goes through msgBox, so an information box throws too. "0" is the OK-only set in
        // buttonCaptions.
        msgBox(message, "0", "", caption);
    }
    bool systemOkCancel(const std::string& message, const std::string& caption) override {
        // "1" names the OK and Cancel set.
        msgBox(message, "1", "", caption);
        return false;
    }
    // Events, the clipboard and the active window have nothing behind them here, so these calls do
    // nothing or return empty text.
    void doEvents() override {}
    // The pointer is only stored, so mousePointer reads back the last value set.
    int mousePointer() const override { return pointer_; }
    void setMousePointer(int pointer) override { pointer_ = pointer; }
    std::string activeWindowCaption() const override { return {}; }
    std::string activeControlName() const override { return {}; }
    void clipboardSetText(const std::string&) override {}
    void clipboardClear() override {}

private:
    int pointer_ = 0;
};

// The fallback target. It lives for the whole program so installedInterface can always point
// somewhere.
HeadlessInterface headless;

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
// Starts at the headless interface, so ui() works before any setUserInterface call.
UserInterface* installedInterface = &headless;

// What ui() hands out: the installed interface, with every box it shows timed, whoever
// asks; a run's times leave the waits out. A box opened while another waits (a help
// box, a question of its handler) is part of that wait, counted once.
class BoxTimer : public UserInterface {
public:
    int msgBox(const std::string& message, const std::string& buttons, const std::string& options,
               const std::string& caption) override {
        // The Wait is built before forwarding, and its destructor counts the wait whether the box
        // returns or throws.
        const Wait wait(*this);
        return shown().msgBox(message, buttons, options, caption);
    }
    void info(const std::string& message, const std::string& caption) override {
        const Wait wait(*this);
        shown().info(message, caption);
    }
    int msgBoxDontShowAgain(const std::string& message, const std::string& buttons, const std::string& options,
                            const std::string& caption, bool& dontShowAgain) override {
        const Wait wait(*this);
        return shown().msgBoxDontShowAgain(message, buttons, options, caption, dontShowAgain);
    }
    bool systemOkCancel(const std::string& message, const std::string& caption) override {
        const Wait wait(*this);
        return shown().systemOkCancel(message, caption);
    }
    void systemOk(const std::string& message, const std::string& caption) override {
        const Wait wait(*this);
        shown().systemOk(message, caption);
    }
    int listDlg(const std::vector<std::string>& rows, const std::string& header, const std::string& gridSpec,
                const std::string& buttons, const std::string& message, const std::string& caption) override {
        const Wait wait(*this);
        return shown().listDlg(rows, header, gridSpec, buttons, message, caption);
    }
    int inputBox(const std::string& message, const std::string& buttons, const std::string& caption,
                 const std::string& notice, std::string& value) override {
        const Wait wait(*this);
        return shown().inputBox(message, buttons, caption, notice, value);
    }
    int listPick(const std::vector<std::string>& items, const std::string& header, const std::string& gridSpec,
                 const std::string& buttons, const std::string& message, const std::string& caption,
                 std::string& chosen, long* position) override {
        const Wait wait(*this);
        return shown().listPick(items, header, gridSpec, buttons, message, caption, chosen, position);
    }
    int sequenceBox(const std::string& message, const std::string& caption, std::vector<std::string>& items,
                    const std::string& spec, const std::string& buttons) override {
        const Wait wait(*this);
        return shown().sequenceBox(message, caption, items, spec, buttons);
    }

    // Calls that open no box are forwarded without a Wait, so they add nothing to the total.
    void unloadStrayBoxes() override { shown().unloadStrayBoxes(); }
    bool formIsLoaded(UiHandle form) const override { return shown().formIsLoaded(form); }
    bool isMainWindow(UiHandle form) const override { return shown().isMainWindow(form); }
    void unloadForm(UiHandle form) override { shown().unloadForm(form); }
    void minimizeAndDisable(UiHandle form) override { shown().minimizeAndDisable(form); }
    bool mainWindowEnabled() const override { return shown().mainWindowEnabled(); }
    void doEvents() override { shown().doEvents(); }
    int mousePointer() const override { return shown().mousePointer(); }
    void setMousePointer(int pointer) override { shown().setMousePointer(pointer); }
    std::string activeWindowCaption() const override { return shown().activeWindowCaption(); }
    std::string activeControlName() const override { return shown().activeControlName(); }
    std::string activeControlValue() const override { return shown().activeControlValue(); }
    void clipboardSetText(const std::string& text) override { shown().clipboardSetText(text); }
    void clipboardClear() override { shown().clipboardClear(); }
    std::string tag(UiHandle object) const override { return shown().tag(object); }
    void setTag(UiHandle object, const std::string& tag) override { shown().setTag(object, tag); }

    double waited() const { return waited_; }

private:
    // One box's wait, however it ends (an answer, an error).
    class Wait {
    public:
        // Only the outermost box records its start time; a nested Wait stores 0, which its
        // destructor never uses. An outer box from 0.1 to 0.2 with a help box from 0.12 to 0.13
        // inside moves depth 1, 2, 1, 0 and adds 0.1 once.
        explicit Wait(BoxTimer& timer) : timer_(timer), from_(timer.depth_++ == 0 ? vbNow() : 0) {}
        ~Wait() {
            if (--timer_.depth_ == 0) timer_.waited_ += vbNow() - from_;
        }
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        BoxTimer& timer_;
        double from_;
    };

    // installedInterface is read on every call, so a new setUserInterface takes effect from the
    // next call, even between calls made inside one open box.
    static UserInterface& shown() { return *installedInterface; }

    int depth_ = 0;       // boxes open, one inside another
    double waited_ = 0;   // a day fraction
};

// The single wrapper, shared by all callers of ui(), so depth_ and waited_ cover boxes from any
// caller.
BoxTimer boxTimer;

}  // namespace

// The base class defaults for these dialogs throw, so an interface that does not override one
// reports the request instead of answering it.
int UserInterface::listDlg(const std::vector<std::string>&, const std::string&, const std::string&,
                           const std::string&, const std::string& message, const std::string& caption) {
    throw UnexpectedDialog("no list dialog for the box \"" + caption + "\": " + message);
}

int UserInterface::inputBox(const std::string& message, const std::string&, const std::string& caption,
                            const std::string&, std::string&) {
    throw UnexpectedDialog("no input box for the box \"" + caption + "\": " + message);
}

int UserInterface::listPick(const std::vector<std::string>&, const std::string&, const std::string&,
                            const std::string&, const std::string& message, const std::string& caption,
                            std::string&, long*) {
    throw UnexpectedDialog("no list dialog for the box \"" + caption + "\": " + message);
}

int UserInterface::sequenceBox(const std::string& message, const std::string& caption, std::vector<std::string>&,
                               const std::string&, const std::string&) {
    throw UnexpectedDialog("no sequence box for the box \"" + caption + "\": " + message);
}

UserInterface& ui() { return boxTimer; }
double boxesWaited() { return boxTimer.waited(); }
void setUserInterface(UserInterface* u) {
    // ui() is what is installed already, timed: installed as itself it would loop for ever.
    if (u != &boxTimer) installedInterface = u ? u : &headless;
}
// Returns the installed interface directly, bypassing the box timing.
UserInterface& installedUserInterface() { return *installedInterface; }

// Goes straight to the installed interface rather than through boxTimer, with gInDoEvents set
// through a ScopedValue around the call.
void doEvents() {
    const ScopedValue<bool> yielding(gInDoEvents, true);
    installedInterface->doEvents();
}

// A single digit from 0 to 5 selects a preset set; any other text is split on "|". "1" gives "&OK"
// and "&Cancel", and an empty text gives one empty caption.
std::vector<std::string> buttonCaptions(const std::string& buttons) {
    static const char* const sets[] = {"&OK", "&OK|&Cancel", "&Abort|&Retry|&Ignore", "&Yes|&No|&Cancel",
                                       "&Yes|&No", "&Retry|&Cancel"};
    std::string list = buttons;
    if (buttons.size() == 1 && buttons[0] >= '0' && buttons[0] <= '5') list = sets[buttons[0] - '0'];
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t bar; (bar = list.find('|', start)) != std::string::npos; start = bar + 1)
        out.push_back(list.substr(start, bar - start));
    out.push_back(list.substr(start));
    return out;
}

std::string dontShowAgainCaption(const std::string& buttons) {
    // Collects the accelerator letter of each caption, the character after a single "&", in lower
    // case. The ++i skips the letter, or the second "&" of a literal "&&".
    std::string taken;
    for (const std::string& caption : buttonCaptions(buttons))
        for (size_t i = 0; i + 1 < caption.size(); ++i)
            if (caption[i] == '&') {
                if (caption[i + 1] != '&') taken += lowered(caption[i + 1]);
                ++i;
            }
    const std::string text = "Do not Show this Message again";
    // The initials in order of preference: "not" first, as every box had it.
    for (const size_t at : {3u, 7u, 17u, 25u, 0u, 12u})
        if (taken.find(lowered(text[at])) == std::string::npos)
            return text.substr(0, at) + "&" + text.substr(at);
    // When all six letters are taken, the caption has no accelerator.
    return text;
}

}  // namespace core
