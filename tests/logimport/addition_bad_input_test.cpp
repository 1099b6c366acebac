// Bad input and files changed under the read: a clear message, and nothing already
// stored is lost.
#include "tests/logimport/addition_faults.h"

namespace {

using namespace testsupport;

// OnAFullDatabase: SQLite is told the file may not grow past a few pages more, so a
// write fails with SQLITE_FULL as on a full disk, on any file system.
// The runs from DeletedWhileRead on change the file while it is read.
enum class Runs {
    InProcess,
    AsOrdinaryUser,
    OnAFullDisk,
    OnAFullDatabase,
    DeletedWhileRead,
    CutWhileRead,
    ShorterUnderItsName,
    LongerUnderItsName,
    CopiedAndTruncated
};

constexpr long long kSomeLines = -2;

struct BadInput {
    const char* name;
    // Writes the input to add (or arranges the site) and gives the path to add.
    std::function<std::string(testsupport::TempSite&)> make;
    const char* message;  // in a box or among the file's problem texts; nullptr: none at all
    Runs runs = Runs::InProcess;
    // The lines the addition stores (kSomeLines: one or more), each counted in the
    // run's totals; -1 when not looked at.
    long long added = -1;
    // A count the site must give afterwards (nullptr: none looked at).
    const char* check = nullptr;
    long long checkCount = 0;
};

void PrintTo(const BadInput& input, std::ostream* os) { *os << input.name; }

void removeWriteBits(const std::string& path) {
    namespace fs = std::filesystem;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(path, write, fs::perm_options::remove);
    if (!fs::is_directory(path)) return;
    for (const auto& e : fs::recursive_directory_iterator(path))
        if (!e.is_directory()) fs::permissions(e.path(), write, fs::perm_options::remove);
}

// What an attempt found: 0 when the message was given and nothing stored was lost.
enum Outcome {
    kSound = 0,
    kNoMessage = 1,
    kLost = 2,
    kStrayStoreFiles = 3,
    kNoDisk = 4,
    kVisitWithoutLines = 5,
    kNotAdded = 6,
    kMiscounted = 7,
    kLineWithoutVisit = 8,
    kWrongResult = 9
};

// Changes the file at the first refresh of the read's progress, as a log rotation
// does: deletes it, cuts it to 10.5 MB in place, renames it and puts another file (of
// lines of 10.2.0.1) under its name, or copies it away, truncates it in place and
// writes that other file's lines into it.
class ChangeWhileRead : public core::ProgressReports {
public:
    ChangeWhileRead(std::string path, Runs runs) : path_(std::move(path)), runs_(runs) {}
    void start(const std::string&, const std::string&, int64_t, const std::string&, long& reportNo, double, int, bool,
               const std::string&) override {
        reportNo = ++reports_;
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {
        if (std::exchange(changed_, true)) return;
        std::error_code ec;
        if (runs_ == Runs::DeletedWhileRead) std::filesystem::remove(path_, ec);
        if (runs_ == Runs::CutWhileRead) std::filesystem::resize_file(path_, 10'500'000, ec);
        if (runs_ < Runs::ShorterUnderItsName) return;
        if (runs_ == Runs::CopiedAndTruncated) std::filesystem::copy_file(path_, path_ + ".1", ec);
        else std::filesystem::rename(path_, path_ + ".1", ec);
        std::string other;
        for (int i = runs_ == Runs::ShorterUnderItsName ? 50 : 120'000; i > 0; --i)
            other += combinedLine("10.2.0.1", "12:30:" + std::to_string(10 + i % 50), "/other.html");
        // In place, as the server goes on writing into the file it holds open.
        std::ofstream(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc) << other;
    }
    void end(long, bool) override {}
    void closeAll() override {}

private:
    std::string path_;
    Runs runs_;
    bool changed_ = false;
    long reports_ = 0;
};

// Each case runs in a child of its own, which may mount a small disk or drop its
// privileges; the parent goes on with the next test. Each runs with the visits built
// by the scan after the read, and while the lines are read, as an addition builds them,
// on a site that keeps line values and on one that does not.
class BadInputAddition : public ::testing::TestWithParam<std::tuple<BadInput, bool, bool>> {
protected:
    BadInputAddition() : site(std::get<2>(GetParam())) {}
    static const BadInput& badInput() { return std::get<0>(GetParam()); }
    static bool whileReading() { return std::get<1>(GetParam()); }

    void addGood() {
        INI_Put("Main", "EraseNonSE", "False", gIniDbDef);
        const std::string good = site.home / "good.log";
        testsupport::writeFile(good, combinedLine("10.0.0.1", "09:00:00", "/a.html") +
                                         combinedLine("10.0.0.1", "09:00:10", "/b.html",
                                                      "http://www.google.com/search?q=kept"));
        ReadRec rec;
        logimport::ImportRun run;
        run.VisitsWhileReading = whileReading();
        testsupport::addLogFile(site, good, rec, run);
    }

    // Every row stored before is still there, no visit lacks its lines nor a line its
    // visit, what was added is counted, and no referrer waits for a line that was
    // never stored.
    Outcome afterwards(const std::string& shown, const Tables& before, const logimport::ImportRun& run) {
        const BadInput& input = badInput();
        if (input.message ? shown.find(input.message) == std::string::npos : !shown.empty()) {
            std::cerr << "shown: " << shown << "\n";
            return kNoMessage;
        }
        const Tables now = tablesOf(site.db);
        for (const auto& [name, rows] : before)
            for (const auto& row : rows)
                if (std::find(now.at(name).begin(), now.at(name).end(), row) == now.at(name).end()) return kLost;
        if (site.count("SELECT COUNT(*) FROM visit v WHERE NOT EXISTS "
                       "(SELECT 1 FROM logline l WHERE l.VisitID = v.VisitID)") > 0)
            return kVisitWithoutLines;
        if (linesWithoutTheirVisit(site) > 0) return kLineWithoutVisit;
        const long long added = static_cast<long long>(now.at("logline").size() - before.at("logline").size());
        if (input.added != -1) {
            if (input.added == kSomeLines ? added < 1 : added != input.added) return kNotAdded;
            if (run.Run.LinesAccepted != static_cast<double>(added)) return kMiscounted;
        }
        if (input.check && site.count(input.check) != input.checkCount) {
            std::cerr << input.check << " gives " << site.count(input.check) << "\n";
            return kWrongResult;
        }
        const long top = STTA_LogLnIDStoredMax(site.db);
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(STTA_RefrStoreFolder(), ec)) {
            const std::string name = e.path().filename().string();
            if (name.find(".part") != std::string::npos || std::stol(name) * 100 > top) return kStrayStoreFiles;
        }
        return kSound;
    }

    int attempt() {
        namespace fs = std::filesystem;
        const BadInput& input = badInput();
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        FirstButton boxes;
        gPAFN_Errorlog = site.home / "errors.log";
        const std::string folder = site.home / "site";
        std::optional<testsupport::SmallDisk> disk;
        if (input.runs == Runs::OnAFullDisk) {
            const std::string aside = site.home / "site-aside";
            site.db.close();
            fs::copy(folder, aside, fs::copy_options::recursive);
            if (!disk.emplace(folder, 600 * 1024).mounted()) return kNoDisk;
            fs::copy(aside, folder, fs::copy_options::recursive);
            site.db = dao::Database(site.dbPath);
        }
        addGood();
        const Tables before = tablesOf(site.db);
        const std::string path = input.make(site);
        if (input.runs == Runs::OnAFullDisk)  // leave a little room: the addition fills it
            testsupport::writeFile(folder + "/filler", std::string(500 * 1024 - fs::file_size(site.dbPath), 'f'));
        if (input.runs == Runs::OnAFullDatabase)
            roomLeft(site.db, 160);
        // The site stays open, as it is in the program when its files turn read-only.
        if (input.runs == Runs::AsOrdinaryUser && !testsupport::becomeOrdinaryUser()) return kNoDisk;
        // Past the first block, inside a line.
        ChangeWhileRead changing(path, input.runs);
        testsupport::TickingClock clock;
        std::optional<sys::ScopedClock> clockInstalled;
        std::optional<core::ScopedProgressReports> changingInstalled;
        if (input.runs >= Runs::DeletedWhileRead) {
            changingInstalled.emplace(&changing);
            clockInstalled.emplace(clock);
        }
        boxes.shown.clear();
        ReadRec rec;
        logimport::ImportRun run;
        run.VisitsWhileReading = whileReading();
        try {
            testsupport::addLogFile(site, path, rec, run,
                                    input.runs != Runs::OnAFullDisk && input.runs != Runs::OnAFullDatabase);
        } catch (const std::exception& e) {
            boxes.shown += e.what();
        }
        std::string shown = boxes.shown;
        for (long i = rec.ProblemTexts.lbound(); rec.ProblemTexts.hasBounds() && i <= rec.ProblemTexts.ubound(); ++i)
            shown += rec.ProblemTexts[i] + "\n";
        return afterwards(shown, before, run);
    }

    testsupport::TempSite site;
    LastValsRouting routing;
};

TEST_P(BadInputAddition, GivesAClearMessageAndLosesNothingStored) {
    const int outcome = testsupport::runInChild([&] { return attempt(); });
    if (outcome == kNoDisk) GTEST_SKIP() << "no privilege to mount a small file system or to change user here";
    EXPECT_EQ(outcome, kSound);
}

std::string written(testsupport::TempSite& site, const std::string& bytes) {
    const std::string path = site.home / "input.log";
    testsupport::writeFile(path, bytes);
    return path;
}

// Larger than one block (just over 11 MiB), so that the next block is looked for
// after the file changed.
constexpr long long kElevenMegabyteLines = 117'302;
std::string elevenMegabytesOfLines() {
    std::string bytes;
    for (int i = 0; i < kElevenMegabyteLines; ++i)
        bytes += combinedLine("10.1." + std::to_string(i / 40 % 250) + "." + std::to_string(i / 10000),
                              "12:" + std::to_string(10 + i / 60000 % 50) + ":" + std::to_string(10 + i % 50),
                              "/page" + std::to_string(i % 300) + ".html");
    return bytes;
}

const BadInput kBadInputs[] = {
    {"Empty", [](auto& s) { return written(s, ""); }, "Log file is empty or does not exist."},
    {"Binary",
     [](auto& s) {
         std::string b;
         for (int i = 0; i < 20000; ++i) b += static_cast<char>((i * 7919) % 256);
         return written(s, b);
     },
     "Log file does not contain any valid lines."},
    {"OneLineOf50MB", [](auto& s) { return written(s, std::string(50 << 20, 'a')); },
     "Log file does not contain any valid lines."},
    {"NulBytes",
     [](auto& s) { return written(s, std::string(3000, '\0') + "\n" + std::string(10, '\0')); },
     "Log file does not contain any valid lines."},
    {"InvalidUtf8", [](auto& s) { return written(s, std::string(5000, '\xC3') + "\n\xFF\xFE\xFD\n"); },
     "Log file does not contain any valid lines."},
    // Lines the format matches, too late to store: told as such, not as a wrong format.
    {"OnlyLinesPastTheLastStorableMoment",
     [](auto& s) {
         std::string bytes;
         for (const char* when : {"31/Dec/9999:22:00:00", "31/Dec/9999:23:59:59"})
             bytes += std::string("10.0.0.7 - - [") + when + " +0000] \"GET /b.html HTTP/1.1\" 200 5 \"-\" \"Mozilla/5.0\"\n";
         return written(s, bytes);
     },
     "their date and time are past the last the program can store", Runs::InProcess, 0},
    {"Nonexistent", [](auto& s) { return s.home / "nowhere.log"; }, "Log file does not exist."},
    {"Directory",
     [](auto& s) {
         std::filesystem::create_directories(s.home / "folder.log");
         return s.home / "folder.log";
     },
     "Log file is a folder, not a file: only a file can be read as a log."},
    // Not a file: refused at once, saying what it is. The child's alarm ends a read that
    // waits on the pipe, so that the case fails instead of holding the run up.
    {"NamedPipe",
     [](auto& s) {
         const std::string path = s.home / "pipe.log";
         ::mkfifo(path.c_str(), 0600);
         ::alarm(60);
         return path;
     },
     "Log file is a named pipe (FIFO), not a file: only a file can be read as a log."},
    {"Socket",
     [](auto& s) {
         const std::string path = s.home / "socket.log";
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         ::bind(::socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&address), sizeof address);
         return path;
     },
     "Log file is a socket, not a file"},
    {"Device", [](auto&) { return std::string("/dev/null"); }, "Log file is a character device, not a file"},
    {"Unreadable",
     [](auto& s) {
         const std::string path = written(s, combinedLine("10.0.0.9", "11:00:00", "/c.html"));
         testsupport::openToEveryone(s.home.path());
         std::filesystem::permissions(path, std::filesystem::perms::none);
         return path;
     },
     "Log file cannot be read (no permission to read it).", Runs::AsOrdinaryUser},
    {"ReadOnlySite",
     [](auto& s) {
         const std::string path = written(s, combinedLine("10.0.0.9", "11:00:00", "/c.html"));
         testsupport::openToEveryone(s.home.path());
         removeWriteBits(s.home / "site");
         return path;
     },
     "may not be written there (Permission denied)", Runs::AsOrdinaryUser},
    {"FullDisk",
     [](auto& s) {
         const std::string log = s.home / "big.log";
         testsupport::generateLog(log, s.home / "big.truth", 20000, 9, 5);
         return log;
     },
     "The disk is full: there is no room left to add the log data in", Runs::OnAFullDisk},
    {"FullDiskOnASiteWithData",
     [](auto& s) {
         // The site holds a log of the same days, so the second is checked line by line.
         const std::string held = s.home / "held.log", log = s.home / "big.log";
         testsupport::generateLog(held, s.home / "held.truth", 400, 7, 5);
         ReadRec rec;
         testsupport::addLogFile(s, held, rec);
         testsupport::generateLog(log, s.home / "big.truth", 3000, 9, 5);
         return log;
     },
     "The disk is full: there is no room left to add the log data in", Runs::OnAFullDatabase},
    {"OddNumbersInBytesAndStatus",
     [](auto& s) {
         INI_Put("Main", "Skip404", "True", gIniDbDef);
         return written(s, combinedLine("10.0.0.7", "11:00:00", "/a.html") +
                               combinedLine("10.0.0.7", "11:00:01", "/b.html", "-", "200 1e999") +
                               combinedLine("10.0.0.7", "11:00:02", "/c.html", "-", std::string(400, '9') + " 5") +
                               combinedLine("10.0.0.7", "11:00:03", "/d.html", "-", "200 " + std::string(400, '7')) +
                               combinedLine("10.0.0.7", "11:00:04", "/e.html", "-", "200 12e99999999999999999999"));
     },
     // A status of 400 nines is no status code and 400 sevens no byte count: their lines
     // are unmatched, as a status of -1 is.
     "2 log line[s] did not match the log format and were skipped.", Runs::InProcess, 3},
    {"UnreadableOrImpossibleDateOrTime",
     [](auto& s) {
         std::string bytes = combinedLine("10.0.0.7", "11:00:00", "/a.html");
         for (const char* when : {"xx/Dec/2026:10:00:00", "32/Dec/2026:10:00:00", "31/Apr/2026:10:00:00",
                                  "-1/Jan/2026:10:00:00", "00/Jan/0000:10:00:00", "05/Jan/99999999999:10:00:00",
                                  "10/Oct/2025:25:61:61", "10/Oct/2025:xx:00:00", "10/Oct/2025:11:00:60",
                                  "31/Dec/9999:1000:00:00", "31/Dec/9999:24:00:00"})
             bytes += std::string("10.0.0.7 - - [") + when + " +0000] \"GET /b.html HTTP/1.1\" 200 5 \"-\" \"Mozilla/5.0\"\n";
         return written(s, bytes + combinedLine("10.0.0.7", "11:00:02", "/c.html"));
     },
     "Log Line Found cannot be matched for specified format.", Runs::InProcess, 2,
     "SELECT COUNT(*) FROM logline WHERE Timestamp / 1000000 <> 20251010", 0},
    {"NegativeOrBrokenBytesAndStatus",
     [](auto& s) {
         return written(s, combinedLine("10.0.0.6", "11:00:00", "/a.html", "-", "200 -5") +
                               combinedLine("10.0.0.6", "11:00:01", "/b.html", "-", "200 -9223372036854775809") +
                               combinedLine("10.0.0.6", "11:00:02", "/c.html", "-", "200 12.5") +
                               combinedLine("10.0.0.6", "11:00:03", "/d.html", "-", "-3 7") +
                               combinedLine("10.0.0.6", "11:00:04", "/e.html", "-", "2x0 7") +
                               combinedLine("10.0.0.6", "11:00:05", "/f.html", "-", "200 7"));
     },
     // A negative byte count is no count, as a status of -3 is no status: four lines
     // are unmatched; "12.5" holds no count and reads 0.
     "Log Line Found cannot be matched for specified format.", Runs::InProcess, 2,
     "SELECT SUM(Bytes) FROM logline WHERE IP = '10.0.0.6'", 7},
    {"ByteOrderMarkAtTheStart",
     [](auto& s) {
         return written(s, "\xEF\xBB\xBF" + combinedLine("4.4.4.4", "11:00:00", "/a.html") +
                               combinedLine("4.4.4.4", "11:00:05", "/b.html"));
     },
     nullptr, Runs::InProcess, 2, "SELECT COUNT(*) FROM visit WHERE FirstIP = '4.4.4.4' AND Files = 2", 1},
    {"SearchTermPastTheCutOfAKeptReferrer",
     [](auto& s) {
         // The Referrer field keeps 251 characters and "..": one term lies past the
         // cut, one across it.
         const std::string engine = "http://www.google.com/search?x=";
         return written(s, combinedLine("10.0.0.3", "11:00:00", "/a.html",
                                        engine + std::string(260, 'a') + "&q=lost+term") +
                               combinedLine("10.0.0.4", "11:00:00", "/a.html",
                                            engine + std::string(200, 'a') + "&q=across+the+cut+" +
                                                std::string(40, 'w')));
     },
     nullptr, Runs::InProcess, 2,
     "SELECT COUNT(*) FROM visit WHERE StzdSearchTerm = 'lost term' OR "
     "StzdSearchTerm = 'across the cut wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww'",
     2},
    {"VisitLongerThanTwoHoursGoesOnInTheNextFile",
     [](auto& s) {
         // The visit's first file is added first; it goes on 10 minutes after its end.
         const std::string first = s.home / "first.log";
         testsupport::writeFile(first, combinedLine("10.0.0.5", "10:00:00", "/a.html") +
                                           combinedLine("10.0.0.5", "11:00:00", "/b.html") +
                                           combinedLine("10.0.0.5", "12:00:00", "/c.html") +
                                           combinedLine("10.0.0.5", "13:00:00", "/d.html"));
         ReadRec rec;
         testsupport::addLogFile(s, first, rec);
         return written(s, combinedLine("10.0.0.5", "13:10:00", "/e.html"));
     },
     nullptr, Runs::InProcess, -1, "SELECT COUNT(*) FROM visit WHERE FirstIP = '10.0.0.5' AND Files = 5", 1},
    // Deleted, or renamed with another file put under its name, as a rotation does: the
    // file opened is read to its end, and nothing of the other is stored.
    {"DeletedWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Log file was renamed or deleted while it was read.", Runs::DeletedWhileRead, kElevenMegabyteLines},
    {"ShorterFileUnderItsNameWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Another file has its name now.", Runs::ShorterUnderItsName, kElevenMegabyteLines,
     "SELECT COUNT(*) FROM logline WHERE IP = '10.2.0.1'", 0},
    {"LongerFileUnderItsNameWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Another file has its name now.", Runs::LongerUnderItsName, kElevenMegabyteLines,
     "SELECT COUNT(*) FROM logline WHERE IP = '10.2.0.1'", 0},
    {"CutShortWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Log file became shorter while it was read.", Runs::CutWhileRead, kSomeLines},
    // Copied away and truncated in place, then longer than the read position again:
    // the read stops where it was cut and names the copy.
    {"CopiedAwayAndTruncatedWhileRead", [](auto& s) { return written(s, elevenMegabytesOfLines()); },
     "Log file was truncated while it was read. The lines read before are stored. The rest of it is in its copy",
     Runs::CopiedAndTruncated, kSomeLines, "SELECT COUNT(*) FROM logline WHERE IP = '10.2.0.1'", 0},
    {"NameWithColonQuotesAngleBracketsAndBar",
     [](auto& s) {
         const std::string path = s.home / "access-2026-01-08T10:00 \"x\" <y> |z.log";
         testsupport::writeFile(path, combinedLine("10.0.0.8", "11:00:00", "/a.html") +
                                          combinedLine("10.0.0.8", "11:00:09", "/b.html"));
         return STTA_LogFileEntryJoin(path, "");
     },
     nullptr, Runs::InProcess, 2},
};

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputAddition,
                         ::testing::Combine(::testing::ValuesIn(kBadInputs), ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WhileReading" : "") +
                                    (std::get<2>(info.param) ? "ValuesKept" : "");
                         });

// The copy a rotation made of a log truncated while it was read holds what the read
// left: adding it stores exactly that, and the site ends as adding the log whole.
TEST(CopiedAwayAndTruncatedWhileRead, AddingTheCopyStoresExactlyTheRest) {
    testsupport::FakeUserInterface ui;
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    FirstButton boxes;
    const std::string lines = elevenMegabytesOfLines();
    std::vector<std::string> once;
    {
        testsupport::TempSite site;
        ReadRec rec;
        testsupport::addLogFile(site, written(site, lines), rec);
        once = testsupport::siteRows(site, true);
    }
    testsupport::TempSite site;
    const std::string path = written(site, lines);
    {
        ChangeWhileRead changing(path, Runs::CopiedAndTruncated);
        testsupport::TickingClock clock;
        sys::ScopedClock clockInstalled(clock);
        const core::ScopedProgressReports changingInstalled(&changing);
        ReadRec rec;
        testsupport::addLogFile(site, path, rec);
    }
    EXPECT_NE(boxes.shown.find("The rest of it is in its copy " + path + ".1"), std::string::npos) << boxes.shown;
    const long long read = site.count("SELECT COUNT(*) FROM logline");
    EXPECT_GT(read, 0);
    EXPECT_LT(read, kElevenMegabyteLines);
    ReadRec rec;
    rec.NoPromptOverlap = true;
    testsupport::addLogFile(site, path + ".1", rec);
    EXPECT_EQ(testsupport::siteRows(site, true), once);
}

}  // namespace
