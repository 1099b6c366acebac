#pragma once
// The log import's part of an upgrade for the shell's tests, which have no log import:
// it changes no line, and tells when the visits it leaves waiting would be built. The
// log import's own tests run the real one.
#include <functional>

#include "shell/log_import_hooks.h"

namespace testsupport {

class LinesKeptUpgrade final : public shell::SiteUpgradeLines {
public:
    long linesImport(dao::Database& db, const shell::UpgradeStepEnd& end, const shell::UpgradeTell&) const override {
        dao::Transaction tx(db);
        end(db, 0);
        tx.commit();
        return 0;
    }
    void waitingVisitsBuild(dao::Database&, long) const override {
        if (atBuild) atBuild();
    }
    std::function<void()> atBuild;
};

}  // namespace testsupport
