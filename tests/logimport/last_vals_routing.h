#pragma once
// The shell's routing of the site's numbering entries, for tests that add lines.
#include <string>

#include "core/program_paths.h"
#include "core/shell_hooks.h"

namespace testsupport {

// Routes the numbering entries of [Main] in "::*" to the site's LastVals.ini.
class LastValsRouting : public core::ShellHooks {
public:
    std::string iniSectFileGet(const std::string& section, const std::string& key) override {
        return section == "Main" && (key == "LastVisitID" || key == "LastLogLnID") ? gIniLastVals : std::string();
    }
};

}  // namespace testsupport
