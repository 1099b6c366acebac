// Times the analysis behind five reports on a site that bench_import filled: top
// search terms, start pages, all pages visited, popular tracks and single words, over
// the whole stored date range. Prints seconds and peak memory per analysis; compare.sh
// adds the peer.
//
// usage: bench_analysis PROGRAM_FOLDER [--dump FILE] [--range FROM TO] [--only NAME]
//   --dump: every analysis's values with their counters are written to FILE, so that
//   two builds can be checked for the same results (cmp or md5sum).
//   --range: only the days FROM to TO (yyyy-mm-dd) are analysed, so that a short range
//   of a big site shows what the days outside it cost.
//   --only: only the analyses whose name holds NAME run ("tracks"); the peak memory is
//   the process's, so one analysis alone shows its own.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/visit_analysis.h"
#include "bench/timing.h"
#include "bench/unattended_program.h"
#include "core/ini_store.h"
#include "core/letters.h"
#include "core/text.h"
#include "core/vb_format.h"
#include "logimport/visit_date_range.h"
#include "platform/sys/program_folder.h"
#include "shell/sites.h"
#include "shell/start_up.h"

namespace {

// The values in the order of their texts (the order they were found in follows how the
// visits are numbered) with every counter, and what the analysis left below its minimum.
void dump(std::ostream& out, const char* name, const STTA_Results& results) {
    const STTA_ValueList& vals = *results.Vals;
    out << name << ": " << results.ValsBelowMin << " below the minimum, days " << results.DayRange << '\n';
    std::vector<std::size_t> order(vals.Items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return core::textBefore(vals.Items[a], vals.Items[b]); });
    for (std::size_t i : order) {
        out << vals.Items[i] << '\t' << STTA_ValueList::at(vals.Cnt, static_cast<long>(i));
        for (const auto& counter : vals.Counters) out << ' ' << STTA_ValueList::at(counter, static_cast<long>(i));
        out << '\n';
    }
}

struct Options {
    std::string dump;
    std::string range;  // "from|to"; empty: the whole stored range
    std::string only;
};

// The options after the folder; false on anything unknown or incomplete.
bool readOptions(int argc, char** argv, Options& options) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const int left = argc - i - 1;
        if (arg == "--dump" && left >= 1) options.dump = argv[++i];
        else if (arg == "--only" && left >= 1) options.only = argv[++i];
        else if (arg == "--range" && left >= 2) {
            options.range = std::string(argv[i + 1]) + "|" + argv[i + 2];
            i += 2;
        } else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (argc < 2 || !readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER (made by bench_import) [--dump FILE] [--range FROM TO] [--only NAME]\n",
                     argv[0]);
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    bench::UnattendedProgram program(folder);
    program.load();

    const std::string stored = STTA_StoredRangeText(gDB);
    if (stored.empty()) {
        std::fprintf(stderr, "the site holds no visits\n");
        return 1;
    }
    INI_Put("Main", "AnalStartEnd", options.range.empty() ? stored : options.range, "::*");
    const std::pair<long, const char*> kinds[] = {{kRkSearchTerm, "top search terms"},
                                                  {kRkStartPage, "start pages"},
                                                  {kRkVisitedPage, "all pages visited"},
                                                  {kRkTrack, "popular tracks"},
                                                  {kRkSingleWords, "top single words"}};
    std::ofstream dumped;
    if (!options.dump.empty()) dumped.open(options.dump);
    int failed = 0;
    for (const auto& [kind, name] : kinds) {
        if (std::string_view(name).find(options.only) == std::string_view::npos) continue;
        STTA_Results results;
        bool ok = false;
        // The processor's seconds beside the wall's: the steadier figure on a loaded machine.
        const std::clock_t cpu = std::clock();
        const double secs = bench::seconds([&] { ok = STTA_VisitsAnalyse(gDB, results, 10, kind); });
        std::printf("analysis %-18s %.3f s (cpu %.3f s), %zu values, peak %ld MiB\n", name, secs,
                    double(std::clock() - cpu) / CLOCKS_PER_SEC, results.Vals->Items.size() - 1, bench::peakMiB());
        failed += ok ? 0 : 1;
        if (dumped.is_open()) dump(dumped, name, results);
    }
    STTA_SiteDBClose();
    return failed == 0 ? 0 : 1;
}
