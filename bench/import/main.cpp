// Imports one access log into a fresh site the way an addition of log data does:
// a new program folder and first site, the read (split, filter, store), then visit
// building with its clean-up and compaction, and the closing of the addition with its record
// in the history, as the program closes it. Every box is answered with its first button, as an
// unattended run would. The filters are a new site's, as the add-data dialog confirms
// them: robots skipped by the shipped user-agent rules. Prints lines, visits and
// seconds per step; compare.sh adds the peers.
//
// usage: bench_import LOGFILE PROGRAM_FOLDER [--scan] [--again] [--limit N] [--keep-robots]
//   --scan: the visits are built by the scan over the stored lines after the read,
//   as for lines an earlier addition left without visits.
//   --again: the file is then added a second time, every line checked against the
//   stored ones, and that addition is timed too.
//   --limit N: a visit keeps N lines (the site's default is 1,000); the lines past it
//   are a probable robot's, each such visit told in the problem list. Compare
//   --limit 3 with --limit 1000 on the same log.
//   --keep-robots: the site keeps robots' lines, as when a user unticks the robot
//   filters; beside a run without it, it shows what skipping robots costs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>
#include <string>

#include "core/delimited_lists.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "logimport/addition_run.h"
#include "logimport/import_run.h"
#include "logimport/log_format.h"
#include "logimport/raw_log_reader.h"
#include "logimport/visit_building.h"
#include "logimport/read_record.h"
#include "platform/sys/program_folder.h"
#include "shell/sites.h"
#include "shell/start_up.h"
#include "bench/timing.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "bench/unattended_program.h"

namespace {

long long count(const char* sql) {
    auto rs = gDB.openRecordset(sql, dao::RecordsetType::Snapshot);
    return rs.field(0).asInteger();
}

// The search-engine visits per day and engine, sorted, for checksums.sh.
void writeEngineDays(const EngineDayTally& tally, const std::string& file) {
    std::set<std::string> rows;
    for (long i = tally.Keys.lbound(); tally.Keys.hasBounds() && i <= tally.Keys.ubound(); ++i)
        if (!tally.Keys[i].empty()) rows.insert(tally.Keys[i] + " " + std::to_string(tally.Counts[i]));
    std::ofstream out(file);
    for (const std::string& row : rows) out << row << '\n';
}

// The addition's closing record and its closed mark, as the add-data command writes
// them once its visits are built; not timed.
void closed(const std::string& spec, double seconds, bool read, bool interrupted, long visits,
            logimport::ImportRun& run) {
    char took[32];
    std::snprintf(took, sizeof took, "%.1f s", seconds);
    logimport::runTotalsToFileCounters(run);
    logimport::AdditionEnd end = logimport::additionEnd(gDB, read, interrupted, gReadRec, run);
    logimport::additionRunClose(gDB, spec, took, "", gReadRec, run, end, visits);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LOGFILE PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string log = std::filesystem::absolute(argv[1]).string();
    const std::string folder = std::filesystem::absolute(argv[2]).string();
    bench::UnattendedProgram program(folder);
    sys::ensureProgramFolder(folder, sys::resourcesFolder(std::filesystem::path(argv[0]).parent_path().string()));
    program.load();
    // KEEP_NON_SE=1: the site keeps the visits that came from no search engine.
    if (const char* keep = std::getenv("KEEP_NON_SE"); keep && std::string(keep) == "1")
        INI_Put("Main", "EraseNonSE", false, gIniDbDef);
    if (char** limit = std::find(argv + 3, argv + argc, std::string("--limit")); limit + 1 < argv + argc)
        INI_Put("Main", "LmtVisitLines", std::string(limit[1]), gIniDbDef);
    program.confirmFilters(std::find(argv + 3, argv + argc, std::string("--keep-robots")) != argv + argc);

    // One import run, as an addition makes: the read, then the visit building. As the
    // add-data command reads, the visits are built next.
    logimport::ImportRun run;
    run.VisitsWhileReading = std::find(argv + 3, argv + argc, std::string("--scan")) == argv + argc;
    const std::string spec = STTA_LogFileEntryJoin(log, "Combined (Apache, NGINX)");
    auto t0 = bench::Clock::now();
    bool anyUsable = false;
    bool ok = RawLog_AddData_ReadLogFiles_OK(gDB, spec, "Add Log Data", "Add. Step 1/3: ", anyUsable, gReadRec, run);
    double read = bench::since(t0);
    // Lines taken in by the read; visits without a search term and their lines go later.
    const auto lines = static_cast<long long>(run.Run.LinesAccepted);
    std::printf("lines: %lld stored of the file's lines (read %s), %lld skipped as robots'\n", lines,
                ok ? "complete" : "stopped", static_cast<long long>(run.Run.RobotHits));
    std::printf("read, split, filter, store: %.2f s (%.0f lines/s, peak %ld MiB)\n", read, double(lines) / read,
                bench::peakMiB());

    auto tv = bench::Clock::now();
    bool interrupted = false;
    const long visits = LogLnRaw_Add(gDB, gReadRec, run, interrupted);
    // The clock stops before the counts: they read whole tables, which no addition does.
    const double building = bench::since(tv), total = bench::since(t0);
    std::printf("visits: %lld, lines kept %lld (building %s)\n", count("SELECT COUNT(*) FROM visit"),
                count("SELECT COUNT(*) FROM logline"),
                interrupted ? "interrupted" : "complete");
    // Visit building ends with the clean-up and the compaction, as in an addition.
    std::printf("visit building, clean-up and compaction: %.2f s (peak %ld MiB)\n", building, bench::peakMiB());
    writeEngineDays(run.additionTally().stored().engineDays(), folder + "/engine-days.txt");
    std::printf("total: %.2f s (%.0f lines/s, peak %ld MiB)\n", total, double(lines) / total, bench::peakMiB());
    long problems = 0;
    for (long i = gReadRec.ProblemTexts.lbound(); gReadRec.ProblemTexts.hasBounds() && i <= gReadRec.ProblemTexts.ubound(); ++i)
        problems += gReadRec.ProblemTexts[i].empty() ? 0 : CHUNKS_Count(gReadRec.ProblemTexts[i]);
    std::printf("problems told: %ld (visit line limit %s)\n", problems,
                INI_Get("Main", "LmtVisitLines", gIniDbDef, kIniMissingDefault, "1000").c_str());
    // Closed as the program closes an addition, so that the program finds nothing cut off.
    closed(spec, total, ok, interrupted, visits, run);
    if (std::find(argv + 3, argv + argc, std::string("--again")) != argv + argc) {
        logimport::ImportRun again;
        again.VisitsWhileReading = run.VisitsWhileReading;
        gReadRec.NoPromptOverlap = true;  // the overlap question would decline the file
        auto ta = bench::Clock::now();
        const bool readAgain = RawLog_AddData_ReadLogFiles_OK(gDB, spec, "Add Log Data", "Add. Step 1/3: ", anyUsable,
                                                              gReadRec, again);
        const long visitsAgain = LogLnRaw_Add(gDB, gReadRec, again, interrupted);
        const double readd = bench::since(ta);
        closed(spec, readd, readAgain, interrupted, visitsAgain, again);
        ok = readAgain && ok;
        std::printf("re-add: %.2f s, %lld lines stored, %lld found stored (lines kept %lld)\n", readd,
                    static_cast<long long>(again.Run.LinesAccepted), static_cast<long long>(again.Run.Duplicates),
                    count("SELECT COUNT(*) FROM logline"));
    }
    STTA_SiteDBClose();
    return ok && !interrupted ? 0 : 1;
}
