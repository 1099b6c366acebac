#pragma once
// The program brought up in a program folder as main() brings it up, without a window:
// every box is answered unattended. The interface is removed again at the end.
#include <cstdlib>
#include <string>

#include "bench/unattended.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "logimport/filter_store.h"
#include "logimport/read_record.h"
#include "shell/start_up.h"

namespace bench {

class UnattendedProgram {
public:
    explicit UnattendedProgram(const std::string& folder) : env_(setEnvironment(folder)) {
        TXT_CrLfInit();
        core::setUserInterface(&ui_);
        shell::setProgramFolder(folder);
    }
    ~UnattendedProgram() { core::setUserInterface(nullptr); }
    // The start-up steps: the site of the folder is opened.
    void load() { shell::loadSteps("", shell::StartupWindow{[] {}, [] {}, [] {}, [] {}}); }
    // The filters of an addition as the add-data dialog confirms them from the site's
    // choices: a new site skips robots by the shipped user-agent rules. `keepRobots`
    // first unticks that choice in the site's settings, as a user may.
    void confirmFilters(bool keepRobots) {
        if (keepRobots) INI_Put("Main", "nobots", false, "::*");
        STTA_FltrSetsLoad(gReadRec);
    }

private:
    static bool setEnvironment(const std::string& folder) {
        setenv("DRAVOLIN_HOME", folder.c_str(), 1);
        return true;
    }

    bool env_;
    Unattended ui_;
};

}  // namespace bench
