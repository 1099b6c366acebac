// Opens the site of a program folder made by an earlier version (see make_old.sh) the
// way the program opens it: the opening brings it up to date, its visits built again.
// Prints the seconds and the peak memory of the opening.
//
// usage: bench_upgrade PROGRAM_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/timing.h"
#include "bench/unattended_program.h"
#include "logimport/old_line_terms.h"
#include "logimport/visit_building.h"
#include "shell/log_import_hooks.h"
#include "shell/sites.h"
#include "shell/table_upgrade.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    bench::UnattendedProgram program(folder);
    shell::setLogImportHooks({.oldLinesPlaceAgain = STTA_OldLinesPlaceAgain,
                              .linesReadAgain = STTA_LinesReadAgain,
                              .referrerHashesNarrow = STTA_ReferrerHashesNarrow,
                              .waitingVisitsBuild = STTA_WaitingVisitsBuild});
    const double opening = bench::seconds([&] { program.load(); });
    std::printf("opening with the upgrade: %.2f s (peak %ld MiB)\n", opening, bench::peakMiB());
    const bool due = TBL_SiteUpgradeDue(gDB);
    STTA_SiteDBClose();
    return due ? 1 : 0;
}
