// Another program's lock on the site as an addition starts: waited for, then told.
#include "tests/logimport/addition_faults.h"

namespace {

using namespace testsupport;

// Keeps the messages of the progress reports started.
class ProgressStarts : public core::ProgressReports {
public:
    const core::ScopedProgressReports installed_{this};
    void start(const std::string& message, const std::string&, int64_t, const std::string&, long& reportNo, double,
               int, bool, const std::string&) override {
        reportNo = ++reports_;
        messages += message + "\n";
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {}
    void end(long, bool) override {}
    void closeAll() override {}
    std::string messages;

private:
    long reports_ = 0;
};

// Another program's lock on the site as an addition starts, a read (a backup, a
// database browser) or a write lock: held for a second, the site's connection waits
// for it, the progress says so, and the addition stores what it stores without it;
// held on, one plain box says what is stored, what is not done and what to do, never
// an internal error.
TEST(AnotherProgramsLock, IsWaitedForAWhileThenToldInThePlainBox) {
    testsupport::TempHome work;
    const std::string log = twoLogs(work).first;
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    testsupport::FakeUserInterface ui;
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
    core::ScopedValue<std::string> formats(gIniLogFmts, src + "/resources/param/logfmts.ini");
    core::ScopedValue<std::string> appPath(gAppPath, src + "/resources/");
    STTA_SEDefsLoad();
    const auto add = [&](testsupport::TempSite& site, logimport::ImportRun& run) {
        INI_Put("Main", "LFmtDflt", "Combined (Apache, NGINX)", gIniLastVals);
        ReadRec rec;
        rec.NoPromptInvalid = true;
        return logimport::additionMainPass(site.db, log, "Test", "", rec, run);
    };
    long long clean = 0;
    {
        testsupport::TempSite site(false);
        FirstButton boxes;
        logimport::ImportRun run;
        ASSERT_TRUE(add(site, run).read);
        clean = site.count("SELECT COUNT(*) FROM logline");
    }
    ASSERT_GT(clean, 0);
    const struct {
        const char* name;
        const char* lock;
        bool letGo;  // after a second
    } cases[] = {
        {"a read for a second", "BEGIN; SELECT COUNT(*) FROM logline", true},
        {"a write lock for a second", "BEGIN EXCLUSIVE", true},
        {"a read held on", "BEGIN; SELECT COUNT(*) FROM logline", false},
        {"a write lock held on", "BEGIN EXCLUSIVE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempSite site(false);
        site.db = dao::Database(site.dbPath, {.lockWait = shell::siteLockWait()});  // as the program opens it
        ProgressStarts progress;
        FirstButton boxes;
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(site.dbPath.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread lettingGo;
        if (c.letGo)
            lettingGo = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            });
        logimport::ImportRun run;
        const logimport::MainPassResult pass = add(site, run);
        if (lettingGo.joinable()) lettingGo.join();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // One wait, as long as its window says, however many statements meet the lock
        // before the user is told.
        std::size_t waits = 0;
        for (std::size_t at = 0; (at = progress.messages.find("holds the site database locked", at)) !=
                                 std::string::npos;
             ++at)
            ++waits;
        EXPECT_EQ(waits, 1u) << progress.messages;
        const std::string& shown = boxes.shown;
        if (c.letGo) {
            EXPECT_TRUE(pass.read);
            EXPECT_EQ(shown, "");
            EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline"), clean);
            continue;
        }
        EXPECT_FALSE(pass.read);
        EXPECT_TRUE(run.StoreRefused);
        EXPECT_NE(shown.find("is in use by another program"), std::string::npos) << shown;
        for (const char* part : {"Stored: ", "Not yet done: ", "What to do: "})
            EXPECT_NE(shown.find(part), std::string::npos) << part << shown;
        for (const char* never : {"INTERNAL", "3218"}) EXPECT_EQ(shown.find(never), std::string::npos) << never << shown;
    }
}

}  // namespace
