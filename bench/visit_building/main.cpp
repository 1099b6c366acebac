// Builds the visits of generated log lines (about six lines per visit, half of the
// visits from a search engine) and prints lines per second and the share of the
// time the ordered scan alone takes in SQLite, the floor any visit building pays.
//
// usage: bench_visit_building [LINES] [FOLDER]   (default 1000000 lines in /tmp)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/program_paths.h"
#include "core/shell_hooks.h"
#include "core/text.h"
#include "logimport/import_run.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_building.h"
#include "bench/timing.h"

namespace {

using bench::Clock;
using bench::since;
// Lines start with a NULL VisitID, so they fall in the NewLines partial index and not in
// LineVisit. The Stamp index divides the 14-digit stamp by 1000, for example 20260102010101 / 1000
// = 20260102010.
void makeTables(dao::Database& db) {
    db.execute(
        "CREATE TABLE logline (LogLnID INTEGER PRIMARY KEY, VisitID INTEGER, PageID INTEGER, Bytes INTEGER, "
        "CntDupes INTEGER, Timestamp INTEGER, IP TEXT, Referrer TEXT)");
    db.execute("CREATE INDEX LineVisit ON logline (VisitID) WHERE VisitID IS NOT NULL");
    db.execute("CREATE INDEX NewLines ON logline (IP, LogLnID) WHERE VisitID IS NULL");
    db.execute("CREATE INDEX Stamp ON logline ((Timestamp / 1000), IP, Timestamp)");
    db.execute(
        "CREATE TABLE visit (VisitID INTEGER PRIMARY KEY, StartPageID INTEGER, StartLogLnID INTEGER, "
        "StartTimeStamp INTEGER, EndTimeStamp INTEGER, Files INTEGER, FirstIP TEXT, CDSIPs TEXT, SearchTerm TEXT, "
        "StzdSearchTerm TEXT, SearchEngine TEXT, CDSClickFurtherPageIDs TEXT, CDSBytesClickFurtherPageIDs TEXT, "
        "NONSERefr TEXT)");
    // The visitpages and page tables are created empty here; addLines writes only to logline.
    db.execute("CREATE TABLE visitpages (visitID INTEGER, CDSClickFurtherPageIDs TEXT, CDSBytesClickFurtherPageIDs TEXT)");
    db.execute("CREATE INDEX visitID ON visitpages (visitID)");
    db.execute("CREATE TABLE page (PageID INTEGER PRIMARY KEY, Filename TEXT)");
}

// Each group is one IP with 1 to 11 lines (about six on average), spaced 40 s apart. Only the
// group's first line carries the group's referrer, which is a Google search half of the time; the
// lines after it get an in-site page as referrer.
void addLines(dao::Database& db, long lines) {
    std::mt19937 rnd(7);
    dao::Transaction tx(db, dao::Transaction::OnExit::Commit, 50000);
    long id = 0;
    long long second = 0;
    while (id < lines) {
        // Groups start 2 s apart but last up to 400 s, so they overlap in time. Their random IPs
        // keep them apart.
        second += 2;
        std::string ip = std::to_string(11 + rnd() % 200) + "." + std::to_string(rnd() % 256) + "." +
                         std::to_string(rnd() % 256) + "." + std::to_string(1 + rnd() % 254);
        std::string ref = rnd() % 2 ? "http://www.google.com/search?q=term+" + std::to_string(rnd() % 3000) : "-";
        long n = 1 + static_cast<long>(rnd() % 11);
        for (long k = 0; k < n && id < lines; ++k) {
            long long s = second + k * 40;
            // Worked example: s = 90061 gives day 1, hour 1, minute 1, second 1, so the stamp is
            // 20260102010101. The day wraps after 28 days, which takes about 1.2 million groups,
            // far above the default million lines.
            long long stamp = 20260101000000LL + (s / 86400 % 28) * 1000000 + (s / 3600 % 24) * 10000 +
                              (s / 60 % 60) * 100 + s % 60;
            db.execute("INSERT INTO logline (LogLnID, PageID, Bytes, CntDupes, Timestamp, IP, Referrer) "
                       "VALUES (?,?,?,0,?,?,?)",
                       {++id, static_cast<long>(rnd() % 70), static_cast<long>(rnd() % 90000), stamp, ip,
                        k == 0 ? ref : std::string("http://www.example.com/page.html")});
            tx.tick();
        }
    }
    // Commits whatever is left after the last full batch.
    tx.commit();
}

// The shell routes [Main] LastVisitID to the site's LastVals.ini.
class Routing : public core::ShellHooks {
public:
    // Every other section gets an empty file name.
    std::string iniSectFileGet(const std::string& section, const std::string&) override {
        return section == "Main" ? gIniLastVals : std::string();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric LINES gives 0 from atol, and so an empty table.
    long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string folder = argc > 2 ? argv[2] : "/tmp";
    std::string path = folder + "/bench_visits.db";
    // The database and both ini files are removed, so no tables or stored values from an earlier
    // run remain.
    unlink(path.c_str());
    TXT_CrLfInit();
    gIniDbDef = folder + "/bench_visits_dbdef.ini";
    gIniLastVals = folder + "/bench_visits_lastvals.ini";
    unlink(gIniDbDef.c_str());
    unlink(gIniLastVals.c_str());
    Routing routing;
    core::setShellHooks(&routing);
    // This single engine definition is meant to match the Google referrers written by addLines.
    logimport::setProgramSEDefs({"*.google.*/* ?q"});
    dao::Database db(path, dao::OpenOptions{.create = true});
    makeTables(db);
    addLines(db, lines);

    // The scan only counts rows. The BETWEEN range takes in every 14-digit stamp, so every line is
    // read.
    auto t0 = Clock::now();
    long scanned = 0;
    // The lines in time order along the stamp index, as the rebuild reads them.
    db.forEachRow("SELECT LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, Referrer, VisitID FROM logline "
                  "WHERE Timestamp BETWEEN 0 AND 99999999999999",
                  {}, [&](const dao::Statement&) { ++scanned; });
    double scan = since(t0);

    ReadRec rec;
    logimport::ImportRun run;
    run.Options.LastKeepVal = 1;
    // If LogLnRaw_Add leaves this true, the program exits with 1.
    bool interrupted = true;
    t0 = Clock::now();
    long done = LogLnRaw_Add(db, rec, run, interrupted);
    double build = since(t0);
    long long visits = 0;
    // The visit count is read after the build has been timed, so its cost is not in the build
    // time.
    db.forEachRow("SELECT COUNT(*) FROM visit", {}, [&](const dao::Statement& s) { visits = s.column(0).asInteger(); });
    std::printf("lines %ld (scanned %ld), visits %lld, interrupted %d\n", done, scanned, visits, interrupted ? 1 : 0);
    // The divisors fall back to 1 when a time is 0, so nothing is divided by zero.
    std::printf("visit building %.2f s, %.0f lines/s; ordered scan alone %.2f s; ratio %.1f\n", build,
                done / (build > 0 ? build : 1), scan, build / (scan > 0 ? scan : 1));
    return interrupted ? 1 : 0;
}
