#include "logimport/visit_building.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/progress.h"
#include "core/shell_hooks.h"
#include "logimport/addition_history.h"
#include "logimport/import_run.h"
#include "logimport/line_terms.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_gap.h"
#include "logimport/visit_pages.h"
#include "platform/sys/clock.h"
#include "platform/sys/file.h"
#include "tests/logimport/ticking_clock.h"
#include "platform/sys/rt_error.h"
#include "shell/table_upgrade.h"
#include "tests/logimport/last_vals_routing.h"
#include "tests/logimport/temp_site.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

namespace {

using Groups = std::vector<std::vector<long>>;

constexpr std::int64_t kDay = 20240315000000;  // 15 March 2024, 00:00:00
const std::string kSearch = "http://www.finder.com/search?q=";

struct StoredLine {
    long id;
    std::string ip;
    long seconds;  // after 10:00:00 of the test day
    std::string referrer = "-";
    long pageID = 1;
    long bytes = 100;
    long dupes = 0;
};

class VisitBuilding : public ::testing::Test {
protected:
    void SetUp() override {
        logimport::setProgramSEDefs({"*.finder.*/* q", "*.seeker.*/* p"});
        rec_ = ReadRec{};
    }

    static std::int64_t stamp(long seconds) { return STTA_StampMoved(kDay + 100000, seconds); }

    // Stores the lines as a read stores them: each with the search term and engine of
    // its referrer.
    void add(const std::vector<StoredLine>& lines) {
        SearchTermCache terms;
        for (const StoredLine& l : lines) {
            std::string engine;
            const std::string term = terms.termOf(l.referrer, engine);
            auto orNull = [](const std::string& text) { return text.empty() ? dao::Value() : dao::Value(text); };
            site_.db.execute(
                "INSERT INTO logline (LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, Referrer, SearchTerm, "
                "SearchEngine) VALUES (?,?,?,?,?,?,?,?,?)",
                {l.id, l.ip, l.pageID, static_cast<long long>(stamp(l.seconds)), l.bytes, l.dupes, l.referrer,
                 orNull(term), orNull(engine)});
        }
    }

    long build(bool* interruptedOut = nullptr, long commitLines = 0) {
        bool interrupted = true;
        logimport::ImportRun run;
        run.Options.LastKeepVal = 1;
        if (commitLines > 0) run.VisitCommitLines = commitLines;
        long n = LogLnRaw_Add(site_.db, rec_, run, interrupted);
        engineDays_ = run.additionTally().stored().engineDays();
        robotLines_ = run.additionTally().stored().RobotLines;
        if (interruptedOut) *interruptedOut = interrupted;
        else EXPECT_FALSE(interrupted);
        return n;
    }

    // The lines of each visit, visits in order of their first line.
    Groups groups() {
        std::map<long, std::vector<long>> byVisit;
        site_.db.forEachRow("SELECT VisitID, LogLnID FROM logline WHERE VisitID > 0 ORDER BY LogLnID", {},
                            [&](const dao::Statement& s) {
                                byVisit[static_cast<long>(s.column(0).asInteger())].push_back(
                                    static_cast<long>(s.column(1).asInteger()));
                            });
        Groups g;
        for (auto& [id, lines] : byVisit) g.push_back(lines);
        std::sort(g.begin(), g.end());
        return g;
    }

    // The lines taken out (past a visit's limit, or of a visit erased), kept to be
    // known again, with what their mark says.
    std::vector<long> erased(LineMark::Kind kind) {
        std::vector<long> ids;
        site_.db.forEachRow("SELECT LogLnID, VisitID FROM logline WHERE VisitID < 0 ORDER BY LogLnID", {},
                            [&](const dao::Statement& s) {
                                if (STTA_LineMarkRead(s.columnInt(1)).kind == kind)
                                    ids.push_back(static_cast<long>(s.columnInt(0)));
                            });
        return ids;
    }

    dao::Recordset visitOf(long logLnID) {
        return site_.db.openRecordset(
            "SELECT * FROM visit WHERE VisitID = (SELECT VisitID FROM logline WHERE LogLnID = ?)",
            dao::RecordsetType::Snapshot, {logLnID});
    }

    void setDbDef(const std::string& key, const std::string& value) { INI_Put("Main", key, value, gIniDbDef); }

    testsupport::LastValsRouting routing_;
    core::ScopedShellHooks routed_{&routing_};
    testsupport::TempSite site_;
    ReadRec rec_;
    EngineDayTally engineDays_;  // of the last build
    long long robotLines_ = 0;   // lines past a visit's limit the last build changed
};

TEST_F(VisitBuilding, GroupsLinesByAddressTimeAndTerm) {
    struct Case {
        const char* name;
        std::vector<StoredLine> lines;
        Groups expected;
    };
    const std::string red = kSearch + "red+shoes";
    const Case cases[] = {
        {"7200 s after the end joins", {{1, "10.0.0.1", 0}, {2, "10.0.0.1", 7200}}, {{1, 2}}},
        {"7201 s after the end starts another", {{1, "10.0.0.1", 0}, {2, "10.0.0.1", 7201}}, {{1}, {2}}},
        {"gaps are measured from the end", {{1, "10.0.0.1", 0}, {2, "10.0.0.1", 7000}, {3, "10.0.0.1", 14000}},
         {{1, 2, 3}}},
        {"a line before the start joins", {{1, "10.0.0.1", 100}, {2, "10.0.0.1", 0}}, {{1, 2}}},
        {"another address is another visit", {{1, "10.0.0.1", 0}, {2, "10.0.0.2", 10}}, {{1}, {2}}},
        {"two terms 30 minutes apart",
         {{1, "10.0.0.1", 0, red}, {2, "10.0.0.1", 1800, kSearch + "blue+hat"}},
         {{1}, {2}}},
        {"one term written two ways",
         {{1, "10.0.0.1", 0, red}, {2, "10.0.0.1", 60, kSearch + "Red%20Shoes"}},
         {{1, 2}}},
        {"same term from another engine",
         {{1, "10.0.0.1", 0, red}, {2, "10.0.0.1", 60, "http://www.seeker.com/?p=red+shoes"}},
         {{1}, {2}}},
        {"lines without a term never conflict",
         {{1, "10.0.0.1", 0, red}, {2, "10.0.0.1", 60}, {3, "10.0.0.1", 120, "http://example.org/x"}},
         {{1, 2, 3}}},
        // Logs are not always in time order: a line inside a visit of more than two
        // hours is part of it, however far it lies from the start.
        {"a line between a long visit's start and end joins it",
         {{1, "10.0.0.1", 0, red}, {2, "10.0.0.1", 3600}, {3, "10.0.0.1", 7200}, {4, "10.0.0.1", 10800},
          {5, "10.0.0.1", 9000, red}},
         {{1, 2, 3, 4, 5}}},
        // In time order line 5 comes before line 4, which then continues its visit.
        {"inside a long visit's span, another term still starts another",
         {{1, "10.0.0.1", 0, red}, {2, "10.0.0.1", 3600}, {3, "10.0.0.1", 7200}, {4, "10.0.0.1", 10800},
          {5, "10.0.0.1", 9000, kSearch + "blue+hat"}},
         {{1, 2, 3}, {4, 5}}},
        // Ordered as joined text, line 5 of "1.2.3.41" ("1.2.3.415") would sort
        // between lines 11 and 20 of "1.2.3.4" and cut its visit in two.
        {"an address that prefixes another",
         {{10, "1.2.3.4", 0}, {11, "1.2.3.4", 6000}, {5, "1.2.3.41", 0}, {20, "1.2.3.4", 12000}},
         {{5}, {10, 11, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site_.db.execute("DELETE FROM logline");
        site_.db.execute("DELETE FROM visit");
        add(c.lines);
        EXPECT_EQ(build(), static_cast<long>(c.lines.size()));
        EXPECT_EQ(groups(), c.expected);
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit"), static_cast<long long>(c.expected.size()));
    }
}

TEST_F(VisitBuilding, VisitHoldsStartEndTermAndPages) {
    // StoredLine 1 lands from a search; line 4 lies before it and becomes the start.
    add({{1, "10.0.0.1", 100, kSearch + "red+shoes", 7, 500},
         {2, "10.0.0.1", 200, "-", 0, 40},  // the root page is no further page
         {3, "10.0.0.1", 300, kSearch + "red+shoes", 8, 300, 2},
         {4, "10.0.0.1", 50, "-", 9, 10}});
    EXPECT_EQ(build(), 4);
    auto v = visitOf(1);
    EXPECT_EQ(v.field("StartLogLnID").asInteger(), 4);
    EXPECT_EQ(v.field("StartPageID").asInteger(), 9);
    EXPECT_EQ(v.field("StartTimeStamp").asInteger(), stamp(50));
    EXPECT_EQ(v.field("EndTimeStamp").asInteger(), stamp(300));
    EXPECT_EQ(v.field("Files").asInteger(), 4);
    EXPECT_EQ(v.field("FirstIP").asText(), "10.0.0.1");
    EXPECT_EQ(v.field("CDSIPs").asText(), "10.0.0.1");
    EXPECT_EQ(v.field("SearchEngine").asText(), "FINDER");
    EXPECT_EQ(v.field("StzdSearchTerm").asText(), "red shoes");
    EXPECT_EQ(v.field("SearchTerm").asText(), "red+shoes");
    // In time order; the two repeats of line 3 count on its own entry.
    EXPECT_EQ(v.field("CDSClickFurtherPageIDs").asText(), "9|7|8");
    EXPECT_EQ(v.field("CDSBytesClickFurtherPageIDs").asText(), "10|500|900");
    // Two lines carry the term, but it is one search-engine visit.
    const EngineDayTally& days = engineDays_;
    ASSERT_EQ(days.Keys.ubound(), 1);
    EXPECT_EQ(days.Keys[1], "20240315|FINDER");
    EXPECT_EQ(days.Counts[1], 1);
    EXPECT_EQ(INI_Get("Main", "LastVisitID", gIniLastVals, 3), "1");
}

TEST_F(VisitBuilding, TheTimeRule) {
    VisitRow visit;  // 10:00 to 13:00
    visit.StartTimeStamp = stamp(0);
    visit.EndTimeStamp = stamp(10800);
    struct Case {
        const char* name;
        long seconds;
        bool fits, earlier;
    } cases[] = {
        {"at the start", 0, true, false},
        {"just after the start", 1, true, false},
        {"inside, 7201 s from either end", 7201, true, false},
        {"inside, 9000 s after the start", 9000, true, false},
        {"at the end", 10800, true, false},
        {"7200 s after the end", 18000, true, false},
        {"7201 s after the end", 18001, false, false},
        {"7200 s before the start", -7200, true, true},
        {"7201 s before the start", -7201, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisitLine line;
        line.IP = "10.0.0.1";
        line.Timestamp = stamp(c.seconds);
        bool earlier = !c.earlier;
        EXPECT_EQ(STTA_VisitTimeFits(visit, line, earlier), c.fits);
        EXPECT_EQ(earlier, c.earlier);
    }
    // A visit that has not begun fits no line.
    VisitLine line;
    line.Timestamp = stamp(0);
    bool earlier = false;
    EXPECT_FALSE(STTA_VisitTimeFits(VisitRow{}, line, earlier));
}

// A line of a later addition inside a long stored visit continues it.
TEST_F(VisitBuilding, ALaterLineInsideALongStoredVisitContinuesIt) {
    add({{1, "10.0.0.1", 0, kSearch + "red+shoes"}, {2, "10.0.0.1", 3600}, {3, "10.0.0.1", 7200},
         {4, "10.0.0.1", 10800}});
    EXPECT_EQ(build(), 4);
    add({{5, "10.0.0.1", 9000, "-", 5}});
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(groups(), (Groups{{1, 2, 3, 4, 5}}));
    auto v = visitOf(5);
    EXPECT_EQ(v.field("Files").asInteger(), 5);
    EXPECT_EQ(v.field("StartTimeStamp").asInteger(), stamp(0));
    EXPECT_EQ(v.field("EndTimeStamp").asInteger(), stamp(10800));
    EXPECT_EQ(v.field("CDSClickFurtherPageIDs").asText(), "1|1|1|5|1");
}

TEST_F(VisitBuilding, VisitWithoutTermKeepsNullTerm) {
    add({{1, "10.0.0.1", 0}});
    build();
    EXPECT_TRUE(visitOf(1).field("StzdSearchTerm").isNull());
}

TEST_F(VisitBuilding, LaterAdditionContinuesStoredVisit) {
    add({{1, "10.0.0.1", 0, kSearch + "red+shoes"}, {2, "10.0.0.1", 600}, {3, "10.0.0.9", 0}});
    INI_Put("Main", "AddedLogLns_MustDoVisitsAdd", "2024-03-15 10:00", gIniLastVals);
    EXPECT_EQ(build(), 3);
    EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "");
    add({{4, "10.0.0.1", 2400, "-", 5}, {5, "10.0.0.1", 30000}});
    EXPECT_EQ(build(), 2);
    EXPECT_EQ(groups(), (Groups{{1, 2, 4}, {3}, {5}}));
    auto v = visitOf(4);
    EXPECT_EQ(v.field("Files").asInteger(), 3);
    EXPECT_EQ(v.field("EndTimeStamp").asInteger(), stamp(2400));
    EXPECT_EQ(v.field("StzdSearchTerm").asText(), "red shoes");
    EXPECT_EQ(v.field("CDSClickFurtherPageIDs").asText(), "1|1|5");
    // New visits take numbers after the stored ones.
    EXPECT_EQ(visitOf(5).field("VisitID").asInteger(), 3);
}

TEST_F(VisitBuilding, NothingToDoClearsTheFlag) {
    INI_Put("Main", "AddedLogLns_MustDoVisitsAdd", "2024-03-15 10:00", gIniLastVals);
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "");
}

TEST_F(VisitBuilding, ProbableRobotKeepsOnlyTheFirstLines) {
    setDbDef("LmtVisitLines", "3");
    std::vector<StoredLine> lines;
    for (long i = 1; i <= 5; ++i) lines.push_back({i, "10.0.0.7", i * 10, "-", i});
    lines.push_back({6, "10.0.0.8", 0});
    add(lines);
    EXPECT_EQ(build(), 6);
    EXPECT_EQ(groups(), (Groups{{1, 2, 3}, {6}}));
    EXPECT_EQ(erased(LineMark::Kind::Robot), (std::vector<long>{4, 5}));
    auto v = visitOf(1);
    EXPECT_EQ(v.field("Files").asInteger(), 5);
    EXPECT_EQ(v.field("CDSClickFurtherPageIDs").asText(), "1|2|3");
    ASSERT_EQ(rec_.ProblemTexts.count(), 1);
    const std::string& problems = rec_.ProblemTexts[rec_.ProblemTexts.lbound()];
    EXPECT_NE(problems.find("Probable Bot. Single visitor accessed more than 3 files. Only first 3 log lines saved "
                            "for that visit. Visit at: " + std::to_string(stamp(10))),
              std::string::npos);
    EXPECT_EQ(robotLines_, 2);

    SCOPED_TRACE("no limit with 0");
    setDbDef("LmtVisitLines", "0");
    site_.db.execute("DELETE FROM logline");
    site_.db.execute("DELETE FROM visit");
    add(lines);
    build();
    EXPECT_EQ(groups(), (Groups{{1, 2, 3, 4, 5}, {6}}));
}

TEST_F(VisitBuilding, EraseNonSEDropsVisitsWithoutTermAndTheirData) {
    setDbDef("EraseNonSE", "True");
    // The visit without a term has so many pages that they live in visitpages.
    std::vector<StoredLine> lines{{1, "10.0.0.1", 0, kSearch + "red"}, {2, "10.0.0.1", 10}};
    for (long i = 0; i < 60; ++i) lines.push_back({100 + i, "10.0.0.2", i, "-", 1000 + i});
    add(lines);
    build();
    EXPECT_EQ(groups(), (Groups{{1, 2}}));
    EXPECT_EQ(erased(LineMark::Kind::Erased).size(), 60u);
    EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit"), 1);
    EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visitpages"), 0);
}

TEST_F(VisitBuilding, CleanUpCompactsOnlyWhenAQuarterOfTheFileIsFree) {
    struct Case { int freedRows; bool compacted; } cases[] = {{40, false}, {99, false}, {200, true}, {400, true}};
    long nextID = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freedRows);
        // A scratch table of about 400 pages, then the rows that leave free pages behind.
        site_.db.execute("DROP TABLE IF EXISTS scratch");
        site_.db.execute("CREATE TABLE scratch (x)");
        for (int i = 0; i < 400; ++i) site_.db.execute("INSERT INTO scratch VALUES (zeroblob(4000))");
        site_.db.execute("DELETE FROM scratch WHERE rowid <= ?", {c.freedRows});
        const dao::Database::PageUse before = site_.db.pageUse();
        ASSERT_GT(before.free, 0);
        EXPECT_EQ(STTA_CompactionDue(site_.db), c.compacted);
        add({{nextID, "10.0.0.1", nextID * 10000, kSearch + "red"}});
        ++nextID;
        build();
        EXPECT_EQ(site_.db.pageUse().free == 0, c.compacted);
    }
}

// Raises the user's Stop at the chosen update, as the progress window's Stop does.
class StopAt : public core::ProgressReports {
public:
    explicit StopAt(int update) : stopAt_(update) {}
    void start(const std::string&, const std::string&, int64_t, const std::string&, long& reportNo, double, int,
               bool, const std::string&) override {
        reportNo = ++reports_;
    }
    ~StopAt() override { gPISAbort = 0; }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {
        // As the windows do: a Stop that came while a long statement ran is delivered by
        // the next word.
        if (gPISAbort == sys::kErrUserAbort) {
            gPISAbort = 0;
            throw sys::RtError(sys::kErrUserAbort, "Stopped", "test");
        }
        if (++updates_ == stopAt_) throw sys::RtError(sys::kErrUserAbort, "Stopped", "test");
    }
    void end(long, bool) override {}
    void closeAll() override {}

private:
    int stopAt_, updates_ = 0;
    long reports_ = 0;
};

TEST_F(VisitBuilding, StopThenFinishLosesAndDoublesNothing) {
    std::vector<StoredLine> firstAddress, others;
    long id = 1;
    // Eight addresses, each with visits of a few lines, some with a term.
    for (int a = 0; a < 8; ++a)
        for (int k = 0; k < 12; ++k)
            (a == 0 ? firstAddress : others)
                .push_back({id++, "10.0.1." + std::to_string(a), k * 600 + (k / 4) * 9000,
                            k % 4 == 0 ? kSearch + "term" + std::to_string(a) : "-"});
    const long total = id - 1;
    // Where lines were placed before, the batches done before the Stop stay committed;
    // where none was, the build is one transaction and the Stop leaves every line waiting.
    for (const bool placedBefore : {true, false}) {
        SCOPED_TRACE(placedBefore ? "one address placed before" : "every line waiting");
        auto prepare = [&] {
            for (const char* table : {"logline", "visit", "visitpages"})
                site_.db.execute(std::string("DELETE FROM ") + table);
            INI_Put("Main", "LastVisitID", "0", gIniLastVals);
            add(firstAddress);
            if (placedBefore) build();
            add(others);
        };
        // An uninterrupted build of the same lines, for comparison.
        prepare();
        build();
        const Groups whole = groups();
        prepare();
        const long waiting = placedBefore ? static_cast<long>(others.size()) : total;
        INI_Put("Main", "AddedLogLns_MustDoVisitsAdd", "2024-03-15 10:00", gIniLastVals);
        testsupport::TickingClock clock;
        StopAt stop(4);
        bool interrupted = false;
        long first = 0;
        {
            const sys::ScopedClock clockInstalled(clock);
            const core::ScopedProgressReports installed(&stop);
            first = build(&interrupted, 10);
        }
        EXPECT_TRUE(interrupted);
        if (placedBefore) {
            EXPECT_GT(first, 0);
            EXPECT_LT(first, waiting);
        } else {
            EXPECT_EQ(first, 0);
            EXPECT_EQ(site_.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NOT NULL"), 0);
            EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit"), 0);
        }
        EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "2024-03-15 10:00");
        // The visit open at the Stop was saved: no visit is blank.
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit WHERE StartTimeStamp = 0 OR StartTimeStamp IS NULL"), 0);

        long second = build();
        EXPECT_EQ(first + second, waiting);
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
        EXPECT_EQ(site_.count("SELECT SUM(Files) FROM visit"), static_cast<long long>(total));
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit WHERE StartTimeStamp = 0"), 0);
        EXPECT_EQ(groups(), whole);
    }
}

// What the windows that count log lines are told: each count, with the lines placed in
// the site's database when it was told, and each count told before any visit was stored.
class ToldWithPlaced : public core::ProgressReports {
public:
    const core::ScopedProgressReports installed_{this};
    explicit ToldWithPlaced(testsupport::TempSite& site) : site_(site) {}
    void start(const std::string&, const std::string& units, int64_t, const std::string&, long& reportNo, double,
               int, bool, const std::string&) override {
        units_.push_back(units);
        reportNo = static_cast<long>(units_.size());
    }
    void update(int64_t& done, const std::string&, long reportNo, PIS_UpdateFlags flags) override {
        if (units_[reportNo - 1] != "log lines") return;
        words.push_back({done, flags.force});
        // A forced word is told again from inside a long statement: the database cannot
        // be asked then.
        if (flags.force) return;
        told.push_back({done, site_.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NOT NULL")});
        if (site_.count("SELECT COUNT(*) FROM visit") == 0) toldBeforeVisits.push_back(done);
    }
    void end(long, bool) override {}
    void closeAll() override {}

    std::vector<std::pair<int64_t, long long>> told;
    std::vector<int64_t> toldBeforeVisits;
    std::vector<std::pair<int64_t, bool>> words;  // every count told, and whether it was forced

private:
    testsupport::TempSite& site_;
    std::vector<std::string> units_;
};

// Where no line had a visit, the lines are read before any visit is built and their
// marks written after (as when an upgrade built every visit again): the window goes on
// moving while they are read and while the marks are written, its count never goes
// back and ends at every line.
TEST_F(VisitBuilding, TheWindowMovesWhileEveryLineIsReadAndItsMarkWritten) {
    constexpr long kLines = 96;
    std::vector<StoredLine> lines;
    for (long id = 1; id <= kLines; ++id) lines.push_back({id, "10.0.1." + std::to_string(id % 8), id * 60});
    add(lines);
    ToldWithPlaced windows(site_);
    EXPECT_EQ(build(nullptr, 10), kLines);
    const auto& told = windows.told;
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const auto& t) { return t.second > 0 && t.second < kLines; }))
        << "nothing told while the marks were written";
    const auto& read = windows.toldBeforeVisits;
    EXPECT_TRUE(std::any_of(read.begin(), read.end(), [](int64_t done) { return done > 0; }))
        << "nothing told while the lines were read";
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), std::make_pair(int64_t{kLines}, static_cast<long long>(kLines)));
}

// The counts, indexes and commit between the words of the building are long on a big
// site: once a second the window is told its last count again, so that it is never seen
// standing still, and a count told so is never another than the last.
TEST_F(VisitBuilding, TheWindowIsToldAgainThroughTheLongStatementsOfTheBuilding) {
    // Enough lines for the index to take some thousands of the database's steps.
    constexpr long kLines = 4000;
    std::vector<StoredLine> lines;
    for (long id = 1; id <= kLines; ++id) lines.push_back({id, "10.0.2." + std::to_string(id % 200), id * 60});
    {
        dao::Transaction tx(site_.db);
        add(lines);
        tx.commit();
    }
    ToldWithPlaced windows(site_);
    {
        testsupport::TickingClock clock;  // a second passes at every look
        const sys::ScopedClock installed(clock);
        EXPECT_EQ(build(nullptr, 500), kLines);
    }
    const auto& words = windows.words;
    ASSERT_GE(words.size(), 2u);
    EXPECT_FALSE(words.front().second) << "the first count is the building's own";
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!words[i].second) continue;
        EXPECT_EQ(words[i].first, words[i - 1].first) << "a word told again moved the count";
    }
    // The marks are written before the index of visits is made and the work committed:
    // the window is told again after the last count of the marks, before the end.
    const auto end = std::find(words.begin(), words.end(), std::make_pair(int64_t{kLines}, false));
    ASSERT_NE(end, words.end());
    EXPECT_TRUE(end != words.begin() && std::prev(end)->second) << "nothing told while the building ended";
}

// Where every line waits, the lines are read a range of addresses at a time (ten
// batches' lines at most: 10,000 here), those of the ranges after the first set aside
// in a file beside the site's database as the table is read once; a range never ends
// inside one address's lines, and the lines without an address are read with the
// first. A disk that fills while they are set aside is told, and leaves every line
// waiting for a later build, which places each once.
class ManyAddresses : public VisitBuilding {
protected:
    static constexpr long kAddresses = 20000, kPerAddress = 3, kNoAddress = 4;
    static constexpr long kTotal = kAddresses * kPerAddress + kNoAddress;

    void addLines() {
        dao::Transaction tx(site_.db);
        for (long i = 1; i <= kNoAddress; ++i)
            site_.db.execute("INSERT INTO logline (LogLnID, IP, PageID, Timestamp, Bytes) VALUES (?, NULL, 1, ?, 1)",
                             {i * 7000, static_cast<long long>(stamp(i))});
        long id = 1;
        for (long k = 0; k < kPerAddress; ++k)
            for (long a = 0; a < kAddresses; ++a) {
                if (id % 7000 == 0) ++id;
                site_.db.execute("INSERT INTO logline (LogLnID, IP, PageID, Timestamp, Bytes) VALUES (?, ?, 1, ?, 1)",
                                 {id++, "10." + std::to_string(a / 250) + "." + std::to_string(a % 250) + ".1",
                                  static_cast<long long>(stamp(k * 100))});
            }
        tx.commit();
    }

    void expectEachLinePlacedOnce() {
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit"), kAddresses + 1);
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit WHERE Files = 3"), kAddresses);
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit WHERE Files = 4"), 1);  // the lines without an address
        EXPECT_EQ(site_.count("SELECT SUM(Files) FROM visit"), kTotal);
    }
};

// Refuses every write to a file set aside, as a full disk does.
long setAsideRefused(int fd, const std::string& path, std::string_view bytes) {
    if (path.find("dravolin-scratch") != std::string::npos) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, bytes.data(), bytes.size());
}

TEST_F(ManyAddresses, EachLineGetsOneVisit) {
    addLines();
    EXPECT_EQ(build(nullptr, 1000), kTotal);
    expectEachLinePlacedOnce();
}

TEST_F(ManyAddresses, ADiskThatFillsWhileLinesAreSetAsideLeavesThemWaiting) {
    addLines();
    {
        testsupport::FakeUserInterface ui;
        testsupport::ScriptedResponder answers;
        answers.press("The disk is full", "OK");
        const sys::ScopedWriteLayer full(&setAsideRefused);
        bool interrupted = false;
        build(&interrupted, 1000);
        EXPECT_TRUE(interrupted);
    }
    EXPECT_EQ(site_.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), kTotal);
    EXPECT_EQ(site_.count("SELECT COUNT(*) FROM visit"), 0);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(site_.dbPath).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("dravolin-scratch"), std::string::npos) << entry.path();
    EXPECT_EQ(build(nullptr, 1000), kTotal);
    expectEachLinePlacedOnce();
}

TEST_F(VisitBuilding, IncompleteAdditionIsOfferedAndFinished) {
    testsupport::FakeUserInterface ui;
    long lines = -1;
    STTA_IncompleteAddFinish(site_.db, rec_, lines);  // nothing pending: no question
    EXPECT_EQ(lines, 0);

    add({{1, "10.0.0.1", 0}, {2, "10.0.0.1", 60}});
    INI_Put("Main", "AddedLogLns_MustDoVisitsAdd", "2024-03-15 10:05", gIniLastVals);
    {
        testsupport::ScriptedResponder answers;
        answers.press("Date Last Added: Mar 15 2024 10:05", "&No");
        STTA_IncompleteAddFinish(site_.db, rec_, lines);
    }
    EXPECT_EQ(site_.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 2);
    {
        testsupport::ScriptedResponder answers;
        answers.press("Do you want to complete process to add raw log data now?", "&Yes");
        STTA_IncompleteAddFinish(site_.db, rec_, lines);
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(groups(), (Groups{{1, 2}}));
    EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "");
    // Only the finished run leaves its record in the history of additions.
    const auto history = logimport::historyRecords();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].Action, "** Incomplete Reads Done **");
    EXPECT_EQ(history[0].Detail, "** End Incomplete Reads. Create visits data. **");
    EXPECT_EQ(history[0].LinesInVisits, "2");
}

TEST(StampArithmetic, DiffAndMoveAcrossDays) {
    EXPECT_EQ(STTA_StampSecondsBetween(20240315235959, 20240316000001), 2);
    EXPECT_EQ(STTA_StampSecondsBetween(20240301000000, 20240229000000), -86400);
    EXPECT_EQ(STTA_StampSecondsBetween(0, 20240229000000), 2147483647);
    EXPECT_EQ(STTA_StampSecondsBetween(20240229000000, 0), -2147483647);
    EXPECT_EQ(STTA_StampMoved(20231231230000, 7200), 20240101010000);
    EXPECT_EQ(STTA_StampMoved(20240301010000, -7200), 20240229230000);
    // A reach past the calendar's end stops at its last second.
    EXPECT_EQ(STTA_StampMoved(99991231215959, 7200), 99991231235959);
    EXPECT_EQ(STTA_StampMoved(99991220120000, 32LL * 86400), 99991231235959);
}

// The stamps a visit's lines are looked for between, before and after a stamp, are the
// farthest the time rule lets join it, across a year's end, a leap day and up to the
// last stamp whose reach is a date; the reach kept day by day for a run of stamps is
// the same. (How long the gap is, and the last moment whose reach is a date, show in
// VisitBuilding.GroupsLinesByAddressTimeAndTerm, VisitBuilding.TheTimeRule and
// LineTime.OnlyAClockTimeOnACalendarDayHolds.)
TEST(StampArithmetic, TheVisitGapsReachIsTheFarthestStampTheTimeRuleJoins) {
    const std::int64_t stamps[] = {20231231230000, 20240101003000, 20240229233000, 20240301010000, 99991231215959};
    LineStamps reaches;
    for (const std::int64_t stamp : stamps) {
        SCOPED_TRACE(stamp);
        const long long after = STTA_StampSecondsBetween(stamp, VisitGap::after(stamp));
        const long long before = STTA_StampSecondsBetween(VisitGap::before(stamp), stamp);
        EXPECT_TRUE(VisitGap::holds(after));
        EXPECT_FALSE(VisitGap::holds(after + 1));
        EXPECT_TRUE(VisitGap::holds(before));
        EXPECT_FALSE(VisitGap::holds(before + 1));
        EXPECT_EQ(VisitGap::after(stamp, reaches), VisitGap::after(stamp));
    }
}

// The progress windows opened while it lives, registered for as long as it lives.
class OpenedWindows : public core::ProgressReports {
public:
    struct Opened {
        std::string message, units, action;
        int stopMode = 0;
    };
    const core::ScopedProgressReports installed_{this};
    void start(const std::string& message, const std::string& units, int64_t, const std::string& action,
               long& reportNo, double, int stopMode, bool, const std::string&) override {
        opened.push_back({message, units, action, stopMode});
        reportNo = static_cast<long>(opened.size());
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {}
    void end(long, bool) override {}
    void closeAll() override {}

    std::vector<Opened> opened;
};

// The visits an upgrade left waiting are built when the user only opened the site:
// their windows name the upgrade, not an addition of log data, and offer no Stop, as
// the upgrade's own offers none. An addition's are named as its steps.
TEST_F(VisitBuilding, WindowsNameTheWorkTheUserStarted) {
    const struct {
        const char* name;
        bool upgrade;
        std::string message, action;
        int stopMode;
    } cases[] = {
        {"after an upgrade", true, TBL_SiteUpgradeMessage(), "Upgrade.", 0},
        {"an addition", false, "Add Log Data to Site DB: ", "Add. Step 2/3:", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site_.db.execute("DELETE FROM logline");
        add({{1, "10.0.0.1", 0}, {2, "10.0.0.1", 60}, {3, "10.0.0.2", 30, kSearch + "blue"}});
        OpenedWindows windows;
        if (c.upgrade)
            STTA_WaitingVisitsBuild(site_.db, 0);
        else
            build();
        EXPECT_EQ(site_.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
        ASSERT_FALSE(windows.opened.empty());
        EXPECT_EQ(windows.opened[0].action, c.action);
        for (const auto& w : windows.opened) {
            SCOPED_TRACE(w.message);
            EXPECT_EQ(w.message.rfind(c.message, 0), 0u);
            EXPECT_EQ(w.stopMode, c.stopMode);
            EXPECT_EQ(w.units.back(), 's');  // counted in the plural: "2 log lines of 3"
        }
    }
}

TEST(SearchTerms, StandardisedForm) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Red+Shoes", "red shoes"},
        {"%20caf%C3%A9%2B+", "caf\xC3\xA9+"},
        {"100%", "100%"},
        {"+", ""},
        // Every letter that has a lower case; bytes that are not UTF-8 stay as they are.
        {"%C3%89cole+Paris", "école paris"},
        {"%D0%9C%D0%9E%D0%A1%D0%9A%D0%92%D0%90", "москва"},
        {"%CE%91%CE%98%CE%89%CE%9D%CE%91", "αθήνα"},
        {"CAF%E9+%C3%89T%C3%89", "caf\xE9 été"},
        {"%C3+%E9%C3%89", "\xC3 \xE9é"},
        // Control characters become blanks before the trim.
        {"a%0Ab%0D%0Ac", "a b  c"},
        {"q%00z%7F", "q z"},
        {"%0A%09x%0D", "x"},
        // A capital sigma that ends a word is the final sigma, as typed in lower case.
        {"%CE%9A%CE%91%CE%99%CE%A1%CE%8C%CE%A3", "καιρός"},
        {"%CE%9F%CE%94%CE%8C%CE%A3+%CE%91%CE%8E%CE%A1%CE%99%CE%9F", "οδός αύριο"},
        // Every space of another script is a blank: the ideographic space of Japanese
        // input, leading or between words, and the no-break space.
        {"%E6%9D%B1%E4%BA%AC%E3%80%80%E5%A4%A9%E6%B0%97", "東京 天気"},
        {"%E3%80%80%E6%9D%B1%E4%BA%AC", "東京"},
        {"red%C2%A0shoes", "red shoes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string s;
        STTA_StzdSearchTermMake(c.in, s);
        EXPECT_EQ(s, c.out);
    }
}

}  // namespace
