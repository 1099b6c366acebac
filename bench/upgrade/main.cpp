// Opens the site of a program folder made by an earlier version (see make_old.sh) the
// way the program opens it: the opening brings it up to date, its visits built again.
// Prints the seconds and the peak memory of the opening; with --told, each thing its
// progress windows are told, with the seconds since the opening began, so that where
// the time goes, and where a window stands still, shows.
//
// usage: bench_upgrade PROGRAM_FOLDER [--told]
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/timing.h"
#include "bench/unattended_program.h"
#include "core/progress.h"
#include "logimport/site_upgrade.h"
#include "shell/log_import_hooks.h"
#include "shell/sites.h"
#include "shell/table_upgrade.h"

namespace {

// Prints what the windows are told, when; each window's count as "done/total".
class ToldWithTimes : public core::ProgressReports {
public:
    explicit ToldWithTimes(bench::Clock::time_point start) : start_(start) {}
    void start(const std::string& message, const std::string& units, int64_t total, const std::string& action,
               long& reportNo, double, int, bool, const std::string&) override {
        reportNo = static_cast<long>(totals_.size()) + 1;
        totals_.push_back(total);
        print(reportNo, "opens: " + action + " " + message.substr(0, message.find('\n')) + " (" +
                            std::to_string(total) + " " + units + ")");
    }
    void update(int64_t& done, const std::string& message, long reportNo, PIS_UpdateFlags flags) override {
        if (flags.increment) ++done;
        print(reportNo, std::to_string(done) + "/" + std::to_string(totals_[reportNo - 1]) + " " + message);
    }
    void end(long reportNo, bool) override { print(reportNo, "closes"); }
    void closeAll() override {}

private:
    void print(long reportNo, const std::string& what) const {
        std::printf("%8.2f s (cpu %6.2f s)  window %ld %s\n", bench::since(start_),
                    static_cast<double>(std::clock()) / CLOCKS_PER_SEC, reportNo, what.c_str());
    }
    bench::Clock::time_point start_;
    std::vector<int64_t> totals_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER [--told]\n", argv[0]);
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    bench::UnattendedProgram program(folder);
    shell::setLogImportHooks({.siteUpgrade = &STTA_SiteUpgrade()});
    const auto start = bench::Clock::now();
    ToldWithTimes told(start);
    if (argc > 2 && std::string(argv[2]) == "--told") core::setProgressReports(&told);
    program.load();
    const double opening = bench::since(start);
    core::setProgressReports(nullptr);
    std::printf("opening with the upgrade: %.2f s (peak %ld MiB)\n", opening, bench::peakMiB());
    const bool due = TBL_SiteUpgradeDue(gDB);
    STTA_SiteDBClose();
    return due ? 1 : 0;
}
