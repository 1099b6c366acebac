#pragma once
// The upgrade for the shell's tests, which have no log import: two steps, numbered with a
// gap as the program's are, that change nothing of the site but its number; it tells when
// the visits it leaves waiting would be built. The log import's tests run the real one.
#include <functional>
#include <vector>

#include "shell/log_import_hooks.h"

namespace testsupport {

class LinesKeptUpgrade final : public shell::SiteUpgrade {
public:
    const std::vector<shell::UpgradeStep>& steps() const override { return steps_; }
    void waitingVisitsBuild(dao::Database&, long) const override {
        if (atBuild) atBuild();
    }
    std::function<void()> atBuild;

private:
    static bool kept(dao::Database&, long&, const shell::UpgradeStepEnd&, const shell::UpgradeTell&) { return true; }
    std::vector<shell::UpgradeStep> steps_ = {{4, "First", "logline", kept}, {9, "Last", "logline", kept}};
};

}  // namespace testsupport
