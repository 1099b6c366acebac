// One day's log added to a site, as a user adds yesterday's log: the program is brought
// up on a site folder (its opening not timed: a folder copied in is checked whole, as
// it must be), then the addition is timed from the check of the site's state to the
// database's close; with --cold the file's pages are first put out of memory. Then the
// site is opened again twice, each timed with what it read: after the addition, and
// unchanged. daily.sh runs it on copies of a big and an empty site.
//
// Every addition filters as a new site's does (robots skipped by the shipped rules);
// --keep-robots, given to both commands, keeps robots' lines as a user may choose.
//
// usage: bench_daily make PROGRAM_FOLDER [LOGFILE] [--keep-robots]
//          a new program folder and site, with the log added when one is given
//        bench_daily add PROGRAM_FOLDER LOGFILE [--cold] [--again] [--scan] [--keep-robots]
//          prints "add S CPU" (wall and CPU seconds: user and system, all threads),
//          "reopen-added S KIB" and "reopen-unchanged S KIB";
//          --cold: every file of the program folder and the log first put out of
//          memory; --again: a log that overlaps the site's lines is added all the
//          same, each line checked against the stored ones, as a user who answers
//          Yes to the overlap question; --scan: every line is left to the visit
//          building after the read, whose site the one built while reading must
//          equal. A file the addition skips gets no time.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/timing.h"
#include "bench/unattended_program.h"
#include "logimport/addition_run.h"
#include "logimport/import_run.h"
#include "logimport/log_format.h"
#include "logimport/raw_log_reader.h"
#include "logimport/read_record.h"
#include "platform/sys/program_folder.h"
#include "shell/sites.h"

namespace {

// Adds the log as the add-data command does after its dialogs; false when refused,
// stopped or when no line of the file was read (the overlap question declined it).
bool addLog(const std::string& log, bool scan = false) {
    if (!logimport::siteTakesData(gDB)) return false;
    logimport::ImportRun run;
    run.VisitsWhileReading = !scan;
    const logimport::MainPassResult pass = logimport::additionMainPass(
        gDB, STTA_LogFileEntryJoin(log, "Combined (Apache, NGINX)"), "Add Log Data", "", gReadRec, run);
    return pass.read && run.Run.LinesRead > 0;
}

// Puts the file's pages out of the machine's memory, so that the next reads go to the disk.
void evict(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Every file an addition reads: the log and the program folder's (the site's database,
// its settings, the search engines, the referrer store).
void evictAll(const std::string& folder, const std::string& log) {
    evict(log);
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) evict(entry.path());
}

bool hasFlag(int argc, char** argv, const char* flag) {
    return std::find(argv + 3, argv + argc, std::string(flag)) != argv + argc;
}

// What this process has read from files so far, from memory or disk.
long long bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long n = 0;
    while (io >> key >> n)
        if (key == "rchar:") return n;
    return 0;
}

// Closes the site and opens it again as the program's start does, timed with its reads.
void reopen(const char* name) {
    STTA_SiteDBClose();
    const long long before = bytesRead();
    const double secs = bench::seconds([] { STTA_SiteOpen(); });
    std::printf("%s %.3f %lld\n", name, secs, (bytesRead() - before) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 3 ? argv[1] : "";
    const bool logGiven = argc >= 4 && std::string_view(argv[3]).substr(0, 2) != "--";
    if ((mode != "make" && mode != "add") || (mode == "add" && !logGiven)) {
        std::fprintf(stderr,
                     "usage: %s make PROGRAM_FOLDER [LOGFILE] [--keep-robots] | add PROGRAM_FOLDER LOGFILE [--cold] "
                     "[--again] [--scan] [--keep-robots]\n",
                     argv[0]);
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[2]).string();
    const std::string log = logGiven ? std::filesystem::absolute(argv[3]).string() : "";
    bench::UnattendedProgram program(folder);
    if (mode == "make")
        sys::ensureProgramFolder(folder, sys::resourcesFolder(std::filesystem::path(argv[0]).parent_path().string()));
    program.load();
    program.confirmFilters(hasFlag(argc, argv, "--keep-robots"));
    bool ok = true;
    if (mode == "make") {
        ok = log.empty() || addLog(log);
    } else {
        gReadRec.NoPromptOverlap = hasFlag(argc, argv, "--again");
        if (hasFlag(argc, argv, "--cold")) evictAll(folder, log);
        const double cpu = bench::cpuSeconds();
        const double secs = bench::seconds([&] {
            ok = addLog(log, hasFlag(argc, argv, "--scan"));
            STTA_SiteDBClose();
        });
        if (!ok) {
            std::fprintf(stderr, "%s was not added: refused, stopped, or declined as overlapping the site (--again adds it)\n",
                         log.c_str());
            return 1;
        }
        std::printf("add %.3f %.3f\n", secs, bench::cpuSeconds() - cpu);
        reopen("reopen-added");
        reopen("reopen-unchanged");
    }
    STTA_SiteDBClose();
    return ok ? 0 : 1;
}
