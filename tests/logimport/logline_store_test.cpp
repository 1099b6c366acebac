#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <numeric>
#include <vector>

#include "core/dates.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "logimport/addition_history.h"
#include "logimport/import_run.h"
#include "logimport/logline_store.h"
#include "logimport/page_table.h"
#include "logimport/read_session.h"
#include "logimport/referrer_store.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_building.h"
#include "platform/dao/errors.h"
#include "tests/logimport/generated_site.h"
#include "tests/logimport/referrers_of_one_hash.h"
#include "tests/logimport/temp_site.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/error_number.h"

namespace {

LogFields lineFields(const std::string& ip, const std::string& request, const std::string& bytes = "100",
                     const std::string& agent = "agent/1.0", const std::string& referrer = "-") {
    LogFields f;
    f[kFldS] = ip;
    f[kFldIpAddress] = ip;
    f[kFldFileName] = request;
    f[kFldBytes] = bytes;
    f[kFldUserAgent] = agent;
    f[kFldReferrer] = referrer;
    f[kFldStatus] = "200";
    f[kFldDay] = "10";
    f[kFldMonth] = "12";
    f[kFldYear2] = "2026";
    f[kFldHour] = "13";
    f[kFldMinute] = "05";
    f[kFldSecond] = "09";
    return f;
}

class LogLineStore : public ::testing::Test {
protected:
    explicit LogLineStore(bool keep = true) : site(keep) {
        run.Options.LastKeepVal = keep ? 1 : 0;
        run.Options.RemFrag = true;
    }
    testsupport::TempSite site;
    ReadRec rec;
    logimport::ImportRun run;
    logimport::ReadSession session{run, site.db};
    logimport::ReferrerStore& referrers = run.referrers();
};

}  // namespace

TEST_F(LogLineStore, StoresStampPageAndFittedTexts) {
    EXPECT_EQ(STTA_LineStampText(lineFields("a", "/x")), "20261210130509");
    LogFields f = lineFields(std::string(60, 'i'), "/dir/page.html#frag", "2048");
    f[kFldQuery] = "q=1";
    ASSERT_TRUE(STTA_LogLineInsert(site.db, f, rec, run));
    EXPECT_EQ(run.LastLogLnID, 1);
    auto rs = site.db.openRecordset("SELECT * FROM logline", dao::RecordsetType::Snapshot);
    EXPECT_EQ(rs.field("IP").asText(), std::string(48, 'i') + "..");
    EXPECT_EQ(rs.field("Timestamp").asInteger(), 20261210130509);
    EXPECT_EQ(rs.field("Bytes").asInteger(), 2048);
    EXPECT_EQ(STTA_PageNameByID(site.db, rs.field("PageID").asInteger()), "dir/page.html");  // RemFrag
    EXPECT_EQ(rs.field("Browser").asText(), "agent/1.0");
    EXPECT_EQ(rs.field("Query").asText(), "q=1");
}

TEST_F(LogLineStore, ATakenNumberMovesPastTheHighestAndOddNamesAreRefused) {
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.1", "/a"), rec, run));
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.2", "/b"), rec, run));
    run.LastLogLnID = 0;  // as after a stopped run that did not write its last number
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.3", "/c"), rec, run));
    EXPECT_EQ(run.LastLogLnID, 3);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE LogLnID = 3 AND IP = '1.1.1.3'"), 1);

    // Names that are also SQL words work as any other name.
    site.db.execute("CREATE TABLE \"Group\" (\"Order\" INTEGER PRIMARY KEY, Name TEXT)");
    site.db.execute("INSERT INTO \"Group\" VALUES (7, 'seven')");
    {
        dao::Recordset rs = site.db.openRecordset("Group", dao::RecordsetType::Dynaset);
        rs.addNew();
        rs.setField("Order", dao::Value(7L));
        rs.setField("Name", dao::Value(std::string("eight")));
        int err = dao::kErrDuplicateKey;
        long id = 7;
        STTA_DupKeyRetry(err, site.db, rs, "Group", "Order", id);
        EXPECT_EQ(id, 8);
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM \"Group\" WHERE \"Order\" = 8 AND Name = 'eight'"), 1);
    }

    for (const auto& [table, field] : {std::pair{"logline; DROP TABLE page", "LogLnID"},
                                       std::pair{"logline", "LogLnID) FROM page --"}}) {
        SCOPED_TRACE(std::string(table) + " / " + field);
        int err = dao::kErrDuplicateKey;
        long id = 1;
        EXPECT_EQ(testsupport::errorOf([&] { STTA_DupKeyRetry(err, site.db, run.LogLineRs, table, field, id); }),
                  dao::kErrInvalidName);
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'page'"), 1);
    }
}

TEST_F(LogLineStore, DuplicatesComparedInStoredForms) {
    // A 49-character IP is stored cut, and a dotted address as its rounded leading number.
    const std::string longIP(49, '7');
    for (const auto& ip : {longIP, std::string("192.168.1.1")})
        ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields(ip, "/a.html"), rec, run));
    struct Case {
        const char* name;
        LogFields line;
        bool duplicate;
    } cases[] = {
        {"identical long IP", lineFields(longIP, "/a.html"), true},
        {"identical dotted IP", lineFields("192.168.1.1", "/a.html"), true},
        {"other page", lineFields("192.168.1.1", "/b.html"), false},
        {"other bytes", lineFields("192.168.1.1", "/a.html", "101"), false},
        {"other agent", lineFields("192.168.1.1", "/a.html", "100", "other/2.0"), false},
        {"IP with a quote", lineFields("1.2.3.4' OR '1'='1", "/a.html"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logimport::ImportRun probe;
        probe.Options = run.Options;
        EXPECT_EQ(STTA_LogLineDupeCheck(site.db, c.line, probe), c.duplicate);
        EXPECT_EQ(probe.File.Duplicates, c.duplicate ? 1 : 0);
    }
}

// A kept search referrer longer than the column keeps only the parameter of its term;
// rows an earlier version stored, without the hash of the referrer, keep it cut to the
// column. Either is the same line.
TEST_F(LogLineStore, ALongSearchReferrerKeptEitherWayIsTheSameLine) {
    logimport::setProgramSEDefs({"*.google.*/* q"});
    const std::string referrer = "http://www.google.com/search?x=" + std::string(260, 'a') + "&q=red+shoes";
    const LogFields line = lineFields("1.1.1.1", "/a.html", "100", "agent/1.0", referrer);
    ASSERT_TRUE(STTA_LogLineInsert(site.db, line, rec, run));
    std::string kept;
    site.db.forEachRow("SELECT Referrer FROM logline", {}, [&](const dao::Statement& r) { kept = r.columnText(0); });
    EXPECT_EQ(kept, "http://www.google.com/search?q=red+shoes");
    for (const std::string& stored : {std::string("http://www.google.com/search?q=red+shoes"),
                                      TXT_FitLen(referrer, 253, "..")}) {
        SCOPED_TRACE(stored);
        site.db.execute("UPDATE logline SET Referrer = ?, ReferrerHash = NULL", {stored});
        logimport::ImportRun probe;
        probe.Options = run.Options;
        EXPECT_TRUE(STTA_LogLineDupeCheck(site.db, line, probe));
    }
}

// A stored line stands for as many lines of a file as it was stored for: itself and
// the repeats an older addition counted on it. A file read again skips that many
// lines equal to it, and no more; the next file may match it again.
TEST_F(LogLineStore, AStoredLineIsMatchedAsOftenAsItStandsForInEachFile) {
    const LogFields f = lineFields("1.1.1.1", "/a.html");
    struct Case {
        const char* name;
        std::vector<int> storedRepeats;  // one stored row each, with its CntDupes
        int duplicates;                  // of the lines of the file equal to them
    } cases[] = {
        {"one row", {0}, 1},
        {"two equal rows", {0, 0}, 2},
        {"a row with two repeats counted on it", {2}, 3},
        {"a row with a repeat, and another row", {1, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site.db.execute("DELETE FROM logline");
        for (int repeats : c.storedRepeats) {
            ASSERT_TRUE(STTA_LogLineInsert(site.db, f, rec, run));
            site.db.execute("UPDATE logline SET CntDupes = ? WHERE LogLnID = ?", {repeats, run.LastLogLnID});
        }
        for (int file = 1; file <= 2; ++file) {
            SCOPED_TRACE("file " + std::to_string(file));
            run.storedMatches().restart(run.LastLogLnID);
            run.File = ReadCounters{};
            for (int i = 0; i < c.duplicates; ++i) EXPECT_TRUE(STTA_LogLineDupeCheck(site.db, f, run));
            EXPECT_FALSE(STTA_LogLineDupeCheck(site.db, f, run));
            EXPECT_EQ(run.File.Duplicates, c.duplicates);
        }
        // Counted as skipped, never on the stored rows.
        EXPECT_EQ(site.count("SELECT SUM(CntDupes) FROM logline"),
                  std::accumulate(c.storedRepeats.begin(), c.storedRepeats.end(), 0));
    }
    // A line the file itself stored is its own: it matches none of the file's lines.
    site.db.execute("DELETE FROM logline");
    run.storedMatches().restart(run.LastLogLnID);
    ASSERT_TRUE(STTA_LogLineInsert(site.db, f, rec, run));
    EXPECT_FALSE(STTA_LogLineDupeCheck(site.db, f, run));
}

// A line is looked up only in an hour that holds stored lines: those the site held
// when the read began and those of the read's earlier files, never the file's own.
// The site is asked about the hours of the lines read, each once, however many it
// holds, and about none outside its first and last stored line.
TEST_F(LogLineStore, ALineIsLookedUpOnlyInAnHourThatHoldsStoredLines) {
    site.db.execute("INSERT INTO logline (LogLnID, IP, Timestamp) VALUES (1, 'x', 20261231235959), "
                    "(2, 'x', 20240229120000), (3, 'x', 20270301000000)");
    site.db.execute("INSERT INTO logline (LogLnID, IP, Timestamp) WITH RECURSIVE h(i) AS (SELECT 0 UNION ALL "
                    "SELECT i + 1 FROM h WHERE i < 999) SELECT 10 + i, 'y', 20230101000000 + i * 1000000 FROM h");
    logimport::StoredLineMatches matches;
    std::vector<std::int64_t> asked;
    std::int64_t first = 0, last = 0;
    STTA_LogLineStampRange(site.db, first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(std::int64_t{20230101000000}, std::int64_t{20270301000000}));
    matches.load(first, last, [&](std::int64_t from, std::int64_t to) {
        asked.push_back(from);
        return STTA_LogLinesStampedIn(site.db, from, to);
    });
    matches.restart(3);
    const auto at = [](long y, long mo, long d, long h, long mi, long s) {
        return core::vbDateSerial(y, mo, d) + core::vbTimeSerial(h, mi, s);
    };
    const struct {
        const char* name;
        double serial;
        bool lookedUp;
    } cases[] = {
        {"the stored line's hour", at(2026, 12, 31, 23, 0, 0), true},
        {"the second before it", at(2026, 12, 31, 22, 59, 59), false},
        {"the next year's first hour", at(2027, 1, 1, 0, 0, 0), false},
        {"a leap day's hour", at(2024, 2, 29, 12, 59, 59), true},
        {"the next day, the same hour", at(2024, 3, 1, 12, 0, 0), false},
        {"a month's first hour", at(2027, 3, 1, 0, 30, 0), true},
        {"the month before, the last hour", at(2027, 2, 28, 23, 30, 0), false},
        {"past the last stored line", at(2027, 3, 1, 1, 0, 0), false},
        {"before the first", at(2022, 12, 31, 23, 59, 59), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matches.mayRepeat(c.serial), c.lookedUp);
    }
    EXPECT_TRUE(matches.mayRepeat(cases[0].serial)) << "an hour asked about again";
    EXPECT_EQ(asked, (std::vector<std::int64_t>{20261231230000, 20261231220000, 20270101000000, 20240229120000,
                                                20240301120000, 20270301000000, 20270228230000}));
    const double fresh = at(2025, 6, 1, 10, 0, 0);
    EXPECT_FALSE(matches.mayRepeat(fresh));
    matches.lineStored();
    EXPECT_FALSE(matches.mayRepeat(fresh + 1.0 / 86400)) << "the file's own hour";
    matches.restart(4);
    EXPECT_TRUE(matches.mayRepeat(fresh)) << "an earlier file's hour";
}

TEST_F(LogLineStore, TakenLogLnIDsAreJumpedAtOnce) {
    site.db.execute("INSERT INTO logline (LogLnID, IP) VALUES (1, 'x'), (500000, 'y')");
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("2.2.2.2", "/a.html"), rec, run));
    EXPECT_EQ(run.LastLogLnID, 500001);
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("2.2.2.2", "/b.html"), rec, run));
    EXPECT_EQ(run.LastLogLnID, 500002);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline"), 4);
}

// A byte count is a whole number from 0 up, its sign read as a number's sign; a field
// with no count reads 0, but a count below zero or more digits than a count holds tell
// of a line the format does not fit.
TEST(LogLineBytes, ACountFromZeroUpNoCountAsZeroAndANegativeOrHugeOneAsNone) {
    const struct {
        const char* field;
        std::optional<std::int64_t> bytes;
    } cases[] = {{"512", 512},       {" 7 ", 7},           {"0", 0},
                 {"-", 0},           {"", 0},              {"12.5", 0},
                 {"1e999", 0},       {"-5", std::nullopt}, {"-0", 0},
                 {"+7", 7},          {"+", 0},             {"+0", 0},
                 {"-9223372036854775809", std::nullopt},   {"99999999999999999999", std::nullopt},
                 {"+99999999999999999999", std::nullopt},  {"+9223372036854775807", 9223372036854775807},
                 {"\t42\t", 42},     {" \t ", 0},          {"\t-5 ", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        LogFields f;
        f[kFldBytes] = c.field;
        EXPECT_EQ(STTA_LogLineBytes(f), c.bytes);
    }
}

// A field's number as Val reads it, plain digits or not.
TEST(LogFieldNumber, AsValReadsIt) {
    const std::pair<const char*, double> cases[] = {
        {"404", 404},  {"007", 7},        {"0", 0},         {"999999999", 999999999}, {"1234567890123", 1234567890123},
        {"40x", 40},   {"4 04", 404},     {" 404", 404},    {"-4", -4},               {"4.5", 4.5},
        {"", 0},       {"-", 0},          {"1e999", 0},
    };
    for (const auto& [text, number] : cases) {
        LogFields f;
        f[kFldStatus] = text;
        EXPECT_EQ(STTA_LogFieldNumber(f, kFldStatus), number) << text;
    }
}

// A status is three digits not led by 0, blanks around it allowed; none at all reads.
TEST(LogLineStatus, ThreeDigitsOrNone) {
    const std::pair<const char*, bool> cases[] = {
        {"200", true},   {" 404\t", true}, {"-", true},     {"", true},     {" \t", true},
        {"020", false},  {"20", false},    {"2000", false}, {"2x0", false}, {"2 00", false},
    };
    for (const auto& [status, readable] : cases) {
        LogFields f;
        f[kFldStatus] = status;
        EXPECT_EQ(STTA_LogStatusReadable(f), readable) << status;
    }
}

TEST_F(LogLineStore, SkipTexts) {
    std::string percent, detail;
    double skipped = 0;
    STTA_SkipStatsText(percent, detail, rec, run, true, skipped);
    EXPECT_EQ(percent, "None skipped");
    EXPECT_EQ(detail, "");
    run.File.LinesRead = 30000015;
    run.File.LinesAccepted = 10;
    run.File.Duplicates = 30000000;  // past what 32 bits hold once multiplied by 100
    run.File.RobotHits = 5;
    STTA_SkipStatsText(percent, detail, rec, run, true, skipped);
    EXPECT_EQ(percent, "99% skipped");
    EXPECT_EQ(detail, "30,000,000 exist. 5 bots.");
    STTA_SkipStatsText(percent, detail, rec, run, false, skipped);
    EXPECT_EQ(percent, "30,000,005 lines (99% of TTL) skipped");
    EXPECT_EQ(skipped, 30000005);
}

// The share is rounded, not cut; only none or all of the lines give 0% or 100%.
TEST_F(LogLineStore, TheSkippedShareIsRoundedToTheNearestPercent) {
    const struct {
        std::int64_t read, robots;
        const char* told;
    } cases[] = {
        {10000, 1984, "20% skipped"}, {10000, 1949, "19% skipped"}, {10000, 50, "1% skipped"},
        {10000, 3, "1% skipped"},     {10000, 9996, "99% skipped"}, {10000, 10000, "100% skipped"},
        {10000, 0, "0% skipped"},
    };
    for (const auto& c : cases) {
        run.File = ReadCounters{.LinesRead = c.read, .LinesAccepted = c.read - c.robots, .RobotHits = c.robots};
        std::string percent, detail;
        double skipped = 0;
        STTA_SkipStatsText(percent, detail, rec, run, true, skipped);
        EXPECT_EQ(percent, c.told) << c.robots;
    }
}

// The share is of every line read: the lines skipped before the filters count too.
TEST_F(LogLineStore, TheSkippedShareIsOfEveryLineRead) {
    run.File = ReadCounters{.LinesRead = 100, .LinesAccepted = 50, .Unmatched = 5,
                            .ErrorStatus = 10, .Overlong = 1, .Empty = 4, .RobotHits = 30};
    std::string percent, detail;
    double skipped = 0;
    STTA_SkipStatsText(percent, detail, rec, run, false, skipped);
    EXPECT_EQ(percent, "50 lines (50% of TTL) skipped");
    EXPECT_EQ(detail, "30 bots.");
}

TEST_F(LogLineStore, ARequestMeansThePageItIsCutToUnderTheCurrentOptions) {
    run.Options.RemQuery = false;
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.1", "/p.asp?id=3"), rec, run));
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.1", "/p.asp?id=3"), rec, run));
    run.Options.RemQuery = true;
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.1", "/p.asp?id=3"), rec, run));
    std::vector<std::string> pages;
    site.db.forEachRow("SELECT PageID FROM logline ORDER BY LogLnID", {}, [&](const dao::Statement& s) {
        pages.push_back(STTA_PageNameByID(site.db, static_cast<long>(s.columnInt(0))));
    });
    EXPECT_EQ(pages, (std::vector<std::string>{"p.asp?id=3", "p.asp?id=3", "p.asp"}));
}

namespace {
class LeanLogLineStore : public LogLineStore {
protected:
    LeanLogLineStore() : LogLineStore(false) {}
};
}  // namespace

TEST_F(LeanLogLineStore, ReferrersWaitInTheStoreUntilFetched) {
    INI_Put("Main", "domain", "http://www.mysite.com", gIniDbDef);
    std::string entry;
    EXPECT_EQ(STTA_RefrStoreFile(1234, entry), site.home / "site/temp/12.ini");
    EXPECT_EQ(entry, "34");

    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.1", "/a", "1", "ua", "http://finder.example/?q=x"),
                                   rec, run));
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.1", "/b", "1", "ua", "-"), rec, run));
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.1", "/c", "1", "ua", "HTTP://www.mysite.com/x"), rec, run));
    STTA_RefrStoreFlush(referrers);
    EXPECT_EQ(testsupport::readFile(site.home / "site/temp/0.ini").find("2="), std::string::npos);
    EXPECT_EQ(INI_Get("Main", "3", site.home / "site/temp/0.ini", 3), "::::");  // the site's own
    EXPECT_EQ(STTA_RefrFetch(referrers, 1), "http://finder.example/?q=x");
    EXPECT_EQ(STTA_RefrFetch(referrers, 2), "");
    EXPECT_EQ(STTA_RefrFetch(referrers, 3), "");
    STTA_RefrStoreClear(referrers);
    EXPECT_EQ(STTA_RefrFetch(referrers, 1), "");
}

TEST_F(LeanLogLineStore, StoreFilesAreReadAsTheIniStoreWritesThem) {
    // Line ends of any kind, blanks around names and values, a quoted value and
    // other sections: only [Main] counts.
    testsupport::writeFile(site.home / "site/temp/5.ini",
                           "[Other]\r\n1=no\r\n[ main ]\r\n 1 = http://a.example/?q=x \r\n2=\"quoted\"\n"
                           "3=::::\r[Other]\n4=no\n");
    EXPECT_EQ(STTA_RefrFetch(referrers, 501), "http://a.example/?q=x");
    EXPECT_EQ(STTA_RefrFetch(referrers, 502), "quoted");
    EXPECT_EQ(STTA_RefrFetch(referrers, 503), "");
    EXPECT_EQ(STTA_RefrFetch(referrers, 504), "");
    STTA_RefrStoreClear(referrers);
    // What the store writes reads back whole, whatever the text holds.
    const std::string odd = "http://b.example/?a=[1]&b=\"x\" ";
    STTA_RefrStore(referrers, 601, odd);
    STTA_RefrStoreFlush(referrers);
    EXPECT_EQ(INI_Get("Main", "1", site.home / "site/temp/6.ini", 3), odd);
    EXPECT_EQ(STTA_RefrFetch(referrers, 601), odd);
}

// A stray file whose name is a number past any line's is no store file: it goes when
// the store drops what lies past the read.
TEST_F(LeanLogLineStore, AFileNumberedPastAnyLineIsNotTheStores) {
    testsupport::writeFile(site.home / "site/temp/5.ini", "[Main]\n1=http://a.example/\n");
    const std::string stray = site.home / "site/temp/99999999999999999999.ini";
    testsupport::writeFile(stray, "[Main]\n1=http://stray.example/\n");
    STTA_RefrStoreDropAbove(referrers, 600);
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_EQ(STTA_RefrFetch(referrers, 501), "http://a.example/");
}

TEST_F(LeanLogLineStore, FilesWrittenBehindTheReadKeepEarlierEntriesAndReportFailures) {
    // A file begun by an earlier, stopped run keeps its entries when the next file
    // sends it to be written.
    testsupport::writeFile(site.home / "site/temp/7.ini", "[Main]\n5=http://old.example/\n");
    STTA_RefrStore(referrers, 701, "http://new.example/");
    STTA_RefrStore(referrers, 801, "http://next.example/");
    STTA_RefrStoreFlush(referrers);
    EXPECT_EQ(STTA_RefrFetch(referrers, 705), "http://old.example/");
    EXPECT_EQ(STTA_RefrFetch(referrers, 701), "http://new.example/");
    EXPECT_EQ(STTA_RefrFetch(referrers, 801), "http://next.example/");

    // A write that fails while the read goes on is still reported, at the flush.
    std::filesystem::create_directories(site.home / "site/temp/9.ini.part");
    STTA_RefrStore(referrers, 901, "http://lost.example/");
    STTA_RefrStore(referrers, 1001, "http://kept.example/");
    EXPECT_NE(testsupport::errorOf([&] { STTA_RefrStoreFlush(referrers); }), 0);
    EXPECT_EQ(STTA_RefrFetch(referrers, 1001), "http://kept.example/");
    std::filesystem::remove(site.home / "site/temp/9.ini.part");
}

namespace {

// A line is what its log line says: its stamp, address, page, bytes and whole referrer.
// What the search-engine list makes of a referrer (a term, an engine) decides nothing:
// a line read again after an engine was added is the line stored, and referrers that
// differ are different lines though the list gives them one term and engine. Rows
// stored before lines kept the hash of their referrer are compared by what they keep.
void expectKnownByWhatItsLogLineSays(testsupport::TempSite& site, ReadRec& rec, logimport::ImportRun& run) {
    logimport::setProgramSEDefs({"*.google.*/* q"});
    const auto line = [](const std::string& referrer) {
        return lineFields("10.10.8.2", "/land.html", "600", "agent/1.0", referrer);
    };
    const LogFields unknownEngine = line("http://search.example.net/find?k=blue+shoes");
    const LogFields com = line("http://www.google.com/search?q=%C3%A9t%C3%A9");
    const LogFields de = line("http://www.google.de/search?q=%C3%A9t%C3%A9");
    const LogFields plain = lineFields("10.10.8.3", "/style.css");
    for (const LogFields* stored : {&unknownEngine, &com, &plain}) ASSERT_TRUE(STTA_LogLineInsert(site.db, *stored, rec, run));
    // An old row: its term given by its visit, its referrer not kept (a lean site) or kept.
    site.db.execute("UPDATE logline SET ReferrerHash = NULL, SearchTerm = 'tie', SearchEngine = 'GOOGLE' "
                    "WHERE IP = '10.10.8.3'");
    logimport::setProgramSEDefs({"*.google.*/* q", "*.example.net/* ?k"});
    const struct {
        const char* name;
        LogFields line;
        bool duplicate;
    } cases[] = {
        {"the same line, an engine added since it was stored", unknownEngine, true},
        {"the same line", com, true},
        {"another host: the same term and engine", de, false},
        {"an old row whose term its visit gave", plain, true},
        {"an old row, another page", lineFields("10.10.8.3", "/other.css"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logimport::ImportRun probe;
        probe.Options = run.Options;
        EXPECT_EQ(STTA_LogLineDupeCheck(site.db, c.line, probe), c.duplicate);
    }
}

}  // namespace

TEST_F(LogLineStore, ALineIsKnownByWhatItsLogLineSays) { expectKnownByWhatItsLogLineSays(site, rec, run); }
TEST_F(LeanLogLineStore, ALineIsKnownByWhatItsLogLineSays) { expectKnownByWhatItsLogLineSays(site, rec, run); }

// Sites keep the hash with their lines: were it another on another machine or in a later
// version, every line read again would be stored again. The pinned values hold it.
TEST(ReferrerHash, IsTheSameOnEveryMachineAndInEveryVersion) {
    const struct {
        const char* referrer;
        std::int64_t hash;
    } cases[] = {
        {"", 0},
        {"-", 9151624563700412343LL},
        {"http://www.google.com/search?q=%C3%A9t%C3%A9", 789012492902900931LL},
        {"http://www.google.de/search?q=%C3%A9t%C3%A9", -6424995192868721290LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.referrer);
        EXPECT_EQ(STTA_ReferrerHash(c.referrer), c.hash);
    }
}

// The column keeps four bytes of a hash, none for a line without a referrer; a row
// stored with the whole hash, as the column kept it before, is still the same line.
// A referrer's hash is kept in 32 bits, none for a line without a referrer; two
// referrers that share those bits are two lines where the site keeps the referrer.
TEST_F(LogLineStore, AReferrerHashIsKeptNarrowAndReferrersSharingItStayTwoLines) {
    const auto [item, other] = testsupport::referrersOfOneStoredHash("https://shop.example.com/item.php?id=");
    const LogFields plain = lineFields("1.1.1.1", "/a.html");  // referrer "-"
    const LogFields linked = lineFields("1.1.1.2", "/a.html", "100", "agent/1.0", item);
    for (const LogFields* line : {&plain, &linked}) ASSERT_TRUE(STTA_LogLineInsert(site.db, *line, rec, run));
    std::map<std::string, std::int64_t> stored;
    site.db.forEachRow("SELECT IP, ReferrerHash FROM logline", {},
                       [&](const dao::Statement& s) { stored[std::string(s.columnText(0))] = s.columnInt(1); });
    EXPECT_EQ(stored["1.1.1.1"], 0);
    EXPECT_NE(stored["1.1.1.2"], 0);
    EXPECT_EQ(stored["1.1.1.2"], static_cast<std::int32_t>(stored["1.1.1.2"]));
    const struct {
        const char* name;
        LogFields line;
        bool duplicate;
    } cases[] = {
        {"the same line", linked, true},
        {"the other referrer of its stored hash", lineFields("1.1.1.2", "/a.html", "100", "agent/1.0", other), false},
        {"another referrer", lineFields("1.1.1.2", "/a.html", "100", "agent/1.0", item + "x"), false},
        {"no referrer", plain, true},
        {"another referrer than none", lineFields("1.1.1.1", "/a.html", "100", "agent/1.0", "http://a.example/"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logimport::ImportRun probe;
        probe.Options = run.Options;
        EXPECT_EQ(STTA_LogLineDupeCheck(site.db, c.line, probe), c.duplicate);
    }
}

TEST_F(LeanLogLineStore, WithoutLineValuesOnlyTheKeptFieldsDecideADuplicate) {
    ASSERT_TRUE(STTA_LogLineInsert(site.db, lineFields("1.1.1.1", "/a.html", "100", "agent/1.0"), rec, run));
    EXPECT_TRUE(STTA_LogLineDupeCheck(site.db, lineFields("1.1.1.1", "/a.html", "100", "other/2.0"), run));
    EXPECT_FALSE(STTA_LogLineDupeCheck(site.db, lineFields("1.1.1.1", "/a.html", "99", "agent/1.0"), run));
}

namespace {

// Adds rows that differ in every stored value (a number of rows that fills whole
// multi-row statements and leaves some over) and reads each value back, so that no
// row or column is bound in another's place.
void expectRowsStoredAsGiven(testsupport::TempSite& site, bool keep) {
    std::vector<LogLineRow> rows(75);
    std::vector<LogLineInsert> inserts;
    for (size_t i = 0; i < rows.size(); ++i) {
        LogLineRow& r = rows[i];
        const std::string n = std::to_string(i);
        r.IP = "10.0.0." + n;
        r.PageID = static_cast<long>(i) + 100;
        r.Timestamp = 20261210000000 + static_cast<std::int64_t>(i);
        r.Bytes = static_cast<std::int64_t>(i) * 3;
        r.ReferrerHash = -static_cast<std::int64_t>(i) * 1000000007;
        if (keep) {
            r.Kept = std::make_unique<LogLineValues>();
            LogLineValues& v = *r.Kept;
            v.Filename = "/f" + n;
            v.numIP = static_cast<std::int64_t>(i) + 7;
            v.Query = i % 5 ? "q" + n : "";  // empty texts are stored as Null
            v.Browser = "b" + n;
            v.Browser2 = "c" + n;
            v.UserNo = "u" + n;
            v.VirtualHost = "h" + n;
            v.ProcTimeMicroSecs = static_cast<std::int64_t>(i) * 11;
            v.HTTPStatus = "s" + n;
            v.CodeWordsHTTP = "w" + n;
            v.Referrer = "r" + n;
        }
        inserts.push_back({.LogLnID = static_cast<long>(i) + 1,
                           .Row = &r,
                           .VisitID = i % 4 ? std::optional<long>(static_cast<long>(i) / 4) : std::nullopt,
                           .Earlier = {}});
    }
    STTA_LogLineRowsInsert(site.db, inserts, keep);
    size_t i = 0;
    const std::string columns = keep ? ", Filename, numIP, Query, Browser, Browser2, UserNo, VirtualHost, "
                                       "ProcTimeMicroSecs, HTTPStatus, CodeWordsHTTP, Referrer"
                                     : "";
    site.db.forEachRow("SELECT LogLnID, IP, PageID, Timestamp, Bytes, VisitID" + columns +
                           ", ReferrerHash FROM logline ORDER BY LogLnID",
                       {}, [&](const dao::Statement& s) {
                           const LogLineRow& r = rows[i];
                           SCOPED_TRACE(i);
                           EXPECT_EQ(s.columnInt(0), inserts[i].LogLnID);
                           EXPECT_EQ(s.column(1).asText(), r.IP);
                           EXPECT_EQ(s.columnInt(2), r.PageID);
                           EXPECT_EQ(s.columnInt(3), r.Timestamp);
                           EXPECT_EQ(s.columnInt(4), r.Bytes);
                           EXPECT_EQ(s.column(5).isNull(), !inserts[i].VisitID);
                           EXPECT_EQ(s.columnInt(5), inserts[i].VisitID.value_or(0));
                           EXPECT_EQ(s.columnInt(keep ? 17 : 6), STTA_ReferrerHashStored(r.ReferrerHash));
                           if (keep) {
                               const LogLineValues& v = *r.Kept;
                               const std::string texts[] = {v.Filename, "", v.Query,      v.Browser,
                                                            v.Browser2, v.UserNo, v.VirtualHost, "",
                                                            v.HTTPStatus, v.CodeWordsHTTP, v.Referrer};
                               for (int c = 6; c <= 16; ++c) {
                                   if (c != 7 && c != 13) {
                                       EXPECT_EQ(STTA_FldStrNz(s.column(c)), texts[c - 6]) << c;
                                   }
                               }
                               EXPECT_EQ(s.column(8).isNull(), v.Query.empty());
                               EXPECT_EQ(s.columnInt(7), v.numIP);
                               EXPECT_EQ(s.columnInt(13), v.ProcTimeMicroSecs);
                           }
                           ++i;
                       });
    EXPECT_EQ(i, rows.size());
}

}  // namespace

TEST_F(LogLineStore, RowsAddedSeveralToAStatementKeepEachValue) { expectRowsStoredAsGiven(site, true); }
TEST_F(LeanLogLineStore, RowsAddedSeveralToAStatementKeepEachValue) { expectRowsStoredAsGiven(site, false); }

TEST(LogLineFieldValue, NumbersTextsAndNothing) {
    LogFields f;
    f[kFldIpAddress] = "192.168.1.1";
    f[kFldMicroseconds] = "1500";
    f[kFldQuery] = std::string(210, 'q');
    f[kFldUserAgent2] = std::string(100, 'u');
    f[kFldBytes] = "99";
    EXPECT_EQ(STTA_LogLineFieldValue(kFldIpAddress, f), core::Variant(192.168));
    EXPECT_EQ(STTA_LogLineFieldValue(kFldMicroseconds, f), core::Variant(1500.0));
    EXPECT_EQ(STTA_LogLineFieldValue(kFldQuery, f), core::Variant(std::string(198, 'q') + ".."));
    EXPECT_EQ(STTA_LogLineFieldValue(kFldUserAgent2, f), core::Variant(std::string(98, 'u') + ".."));
    EXPECT_EQ(STTA_LogLineFieldValue(kFldBytes, f), core::Variant());
}

// A download of gigabytes is an ordinary line: its count is kept whole in the line,
// in its visit's bytes (with the repeats counted on it) and in the read's totals. A
// count past what 64 bits hold is no count at all: the line does not match.
TEST(ByteCounts, AreKeptWholeUpTo64BitsAndDigitsPastThatDoNotMatch) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    const struct {
        const char* name;
        const char* bytes;
        std::optional<long long> stored;
        const char* visitBytes;      // of the start page's 100 bytes and the big line
        const char* withTwoRepeats;  // the big line stored for three lines
        const char* acceptedShown;   // in the addition history (none: past what a Double shows exactly)
    } cases[] = {
        {"3 GB", "3000000000", 3000000000LL, "100|3000000000", "100|9000000000", "3,000,000,100"},
        {"the most 64 bits hold", "9223372036854775807", kMax, "100|9223372036854775807", "100|9223372036854775807",
         nullptr},
        {"19 digits past 64 bits", "9223372036854775808", std::nullopt, "", "", "100"},
        {"20 digits", "12345678901234567890", std::nullopt, "", "", "100"},
    };
    for (const auto& c : cases) {
        for (bool whileReading : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (whileReading ? ", built while reading" : ", built by the scan"));
            testsupport::TempSite site(false);
            testsupport::FakeUserInterface ui;
            testsupport::LastValsRouting routing;
            core::ScopedShellHooks routed(&routing);
            const std::string log = site.home / "big.log";
            testsupport::writeFile(log,
                                   "1.1.1.1 - - [10/Dec/2026:10:00:00 +0000] \"GET /start.html HTTP/1.1\" 200 100 "
                                   "\"http://www.google.com/search?q=film\" \"agent/1.0\"\n"
                                   "1.1.1.1 - - [10/Dec/2026:10:01:00 +0000] \"GET /film.mp4 HTTP/1.1\" 200 " +
                                       std::string(c.bytes) + " \"-\" \"agent/1.0\"\n");
            ReadRec rec;
            logimport::ImportRun run;
            run.VisitsWhileReading = whileReading;
            testsupport::addLogFile(site, log, rec, run);

            EXPECT_EQ(run.Run.Unmatched, c.stored ? 0 : 1);
            EXPECT_EQ(run.Run.BytesAccepted, c.stored ? core::heldSum(100, *c.stored) : 100);
            const std::string problems =
                rec.ProblemTexts.hasBounds() ? rec.ProblemTexts[rec.ProblemTexts.ubound()] : "";
            // Counted as unmatched, and told why.
            EXPECT_EQ(problems.find("its byte count cannot be stored") != std::string::npos, !c.stored) << problems;
            if (c.acceptedShown) {
                const auto history = logimport::historyRecords();
                ASSERT_FALSE(history.empty());
                EXPECT_EQ(history.back().BytesAccepted, c.acceptedShown);
            }
            if (!c.stored) {
                EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline"), 1);
                continue;
            }
            EXPECT_EQ(site.count("SELECT Bytes FROM logline WHERE LogLnID = 2"), *c.stored);
            auto visit = site.db.openRecordset("SELECT VisitID, CDSBytesClickFurtherPageIDs FROM visit",
                                               dao::RecordsetType::Snapshot);
            EXPECT_EQ(visit.field(1).asText(), c.visitBytes);
            EXPECT_EQ("100|" + std::to_string(STTA_BytesWithRepeats(*c.stored, 2)), c.withTwoRepeats);
        }
    }
}
