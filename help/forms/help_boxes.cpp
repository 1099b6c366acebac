// The help display's boxes on the dialog builder, and its registration at start-up.
#include <QAction>
#include <QWidget>

#include "dialogs/extra_controls.h"
#include "dialogs/msgbox.h"
#include "dialogs/option_strings.h"
#include "dialogs/ready_dialogs.h"
#include "help/forms/help_window.h"
#include "help/help_display.h"
#include "widgets/ui/controls.h"

namespace help {
namespace {

// The dialog-builder forms of the help display's boxes, handed over by installHelpForms.
class DialogHelpBoxes : public HelpBoxes {
public:
    void popup(const std::string& text, const std::string& caption) override {
        MB_CtlEntry controls;
        // The whole text becomes the value of one TextBox control, and MB_Show's message argument
        // stays empty.
        MB_AddControl("TextBox", MB_SpecToTagForm("7000|6000||||||||-1"), text, controls, true);
        std::string state;
        Msgbxform* form = nullptr;
        // The state and form that MB_Show fills are not used afterwards.
        MB_Show("", "0", "", caption, controls, state, form);
    }
    int browserWarning(const std::string& message) override {
        // The answer MB_Once gives is passed straight back to the help display.
        return MB_Once(1, message, "Main", "Show Warning when IE 4 help fails", "::*", 7, "&OK|&Always use popup",
                       MB_OptEsc(1), "");
    }
    void showSameHelpItem(core::UiHandle main) override {
        // The main window lives as long as the program.
        auto* window = qobject_cast<QWidget*>(ui::object(main));
        // A handle with no widget behind it leaves every menu untouched.
        if (!window) return;
        // The menu item is found by its object name; if no such child exists, nothing changes.
        if (auto* item = window->findChild<QAction*>("fMnu_HM")) {
            item->setVisible(true);
            item->setEnabled(true);
        }
    }
};

}  // namespace

// Installs the boxes and the factory that makes each help window. The boxes are static, so the
// pointer passed to setHelpBoxes stays valid for the whole run.
void installHelpForms() {
    static DialogHelpBoxes boxes;
    setHelpBoxes(&boxes);
    setBrowserFactory(makeHelpBrowser);
}

}  // namespace help
