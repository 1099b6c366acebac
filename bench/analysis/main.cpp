// Times the analysis behind four reports on a site that bench_import filled: top
// search terms, all pages visited, popular tracks and single words, over the whole
// stored date range. Prints seconds and peak memory per analysis; compare.sh adds
// the peer.
//
// usage: bench_analysis PROGRAM_FOLDER [--dump FILE]
//   --dump: every analysis's values with their counters are written to FILE, so that
//   two builds can be checked for the same results (cmp or md5sum).
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/list_sorts.h"
#include "analysis/visit_analysis.h"
#include "bench/timing.h"
#include "bench/unattended_program.h"
#include "core/ini_store.h"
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
              [&](std::size_t a, std::size_t b) { return LISTX_TextBefore(vals.Items[a], vals.Items[b]); });
    for (std::size_t i : order) {
        out << vals.Items[i] << '\t' << STTA_ValueList::at(vals.Cnt, static_cast<long>(i));
        for (const auto& counter : vals.Counters) out << ' ' << STTA_ValueList::at(counter, static_cast<long>(i));
        out << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER (made by bench_import)\n", argv[0]);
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
    INI_Put("Main", "AnalStartEnd", stored, "::*");
    const std::pair<long, const char*> kinds[] = {{kRkSearchTerm, "top search terms"},
                                                  {kRkVisitedPage, "all pages visited"},
                                                  {kRkTrack, "popular tracks"},
                                                  {kRkSingleWords, "top single words"}};
    std::ofstream dumped;
    if (argc >= 4 && std::string(argv[2]) == "--dump") dumped.open(argv[3]);
    int failed = 0;
    for (const auto& [kind, name] : kinds) {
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
