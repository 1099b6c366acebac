#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "core/delimited_lists.h"
#include "core/file_names.h"
#include "core/ini_store.h"
#include "core/progress.h"
#include "core/scoped_value.h"
#include "core/vb_format.h"
#include "logimport/addition_run.h"
#include "logimport/addition_history.h"
#include "logimport/filter_store.h"
#include "logimport/import_run.h"
#include "logimport/line_processing.h"
#include "logimport/logline_store.h"
#include "logimport/queued_database.h"
#include "logimport/raw_log_reader.h"
#include "logimport/read_session.h"
#include "logimport/visit_building.h"
#include "platform/sys/clock.h"
#include "platform/sys/rt_error.h"
#include "tests/logimport/generated_site.h"
#include "tests/logimport/temp_site.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_responder.h"

namespace {

std::vector<std::string> readLines(const std::string& path, const std::string& content, long limit,
                                   std::vector<long long>& overlong) {
    testsupport::writeFile(path, content);
    std::vector<std::string> got;
    LinesHandler handler = [&](const std::vector<std::string_view>& lines, long i) {
        got.emplace_back(lines[size_t(i)]);
        return 0L;
    };
    EXPECT_TRUE(OPENX_ReadFileByBlocks(path, handler, false, false, "", limit, "", "", nullptr,
                                       [&](long long n) { overlong.push_back(n); }));
    return got;
}

// A combined-format line at 10 Dec 2026, hh:mm:ss.
std::string statusLine(const std::string& ip, const std::string& time, const std::string& page, int status = 200,
                    const std::string& agent = "agent/1.0") {
    return ip + " - - [10/Dec/2026:" + time + " +0000] \"GET " + page + " HTTP/1.1\" " + std::to_string(status) +
           " 512 \"-\" \"" + agent + "\"";
}

// Stops the read at the chosen refresh of any report (or only of the steps whose action
// name holds `step`), as the Stop button would.
class StoppingProgress : public core::ProgressReports {
public:
    explicit StoppingProgress(int stopAt, std::string step = "") : stopAt_(stopAt), step_(std::move(step)) {}
    const core::ScopedProgressReports installed_{this};
    void start(const std::string&, const std::string&, int64_t, const std::string& actionName, long& reportNo, double,
               int, bool, const std::string&) override {
        reportNo = ++started;
        counted_ = actionName.find(step_) != std::string::npos;
    }
    void update(int64_t&, const std::string&, long, PIS_UpdateFlags) override {
        if (counted_ && ++updates == stopAt_) throw sys::RtError(sys::kErrUserAbort, "Aborted by user");
    }
    void end(long, bool) override {}
    void closeAll() override {}
    int started = 0, updates = 0;

private:
    int stopAt_;
    std::string step_;
    bool counted_ = true;
};

}  // namespace

TEST(BlockReader, HandsOnEveryLineWhole) {
    testsupport::TempHome home;
    struct Case {
        const char* name;
        std::string content;
        long limit;
        std::vector<std::string> lines;
        std::vector<long long> overlong;
    } cases[] = {
        {"LF", "a\nb\n", kReadBlockLimit, {"a", "b"}, {}},
        {"no final line end", "a\nb", kReadBlockLimit, {"a", "b"}, {}},
        {"CR LF", "a\r\nb\r\n", kReadBlockLimit, {"a", "b"}, {}},
        {"CR alone", "a\rb\r", kReadBlockLimit, {"a", "b"}, {}},
        {"empty file", "", kReadBlockLimit, {}, {}},
        {"blank line kept for the processing to pass over", "a\n\nb", kReadBlockLimit, {"a", "", "b"}, {}},
        {"line straddling two pieces", std::string(64010, 'y') + "\nz", kReadBlockLimit,
         {std::string(64010, 'y'), "z"}, {}},
        {"CR LF split between pieces", std::string(63999, 'x') + "\r\ntail", kReadBlockLimit,
         {std::string(63999, 'x'), "tail"}, {}},
        {"lines after one joined across pieces", std::string(63990, 'a') + "\n" + std::string(20, 'b') + "\r\nc\rd\n",
         kReadBlockLimit, {std::string(63990, 'a'), std::string(20, 'b'), "c", "d"}, {}},
        {"a joined line ends where the next piece begins", std::string(63990, 'a') + "\n" + std::string(9, 'b') + "\nc",
         kReadBlockLimit, {std::string(63990, 'a'), std::string(9, 'b'), "c"}, {}},
        {"a joined line too long", std::string(63990, 'a') + "\n" + std::string(40, 'b') + "\nc", 30,
         {"c"}, {63990, 40}},
        {"line straddling two blocks", std::string(70000, 'p') + "\n" + std::string(70000, 'q') + "\nr", 100000,
         {std::string(70000, 'p'), std::string(70000, 'q'), "r"}, {}},
        {"overlong line inside a piece", "short\n" + std::string(300, 'o') + "\nafter\n", 100, {"short", "after"},
         {300}},
        {"overlong line over several pieces", "s\n" + std::string(150000, 'o') + "\nafter", 70000, {"s", "after"},
         {150000}},
        {"overlong last line", "s\n" + std::string(150000, 'o'), 70000, {"s"}, {150000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<long long> overlong;
        EXPECT_EQ(readLines(home / "x.log", c.content, c.limit, overlong), c.lines);
        EXPECT_EQ(overlong, c.overlong);
    }
    std::vector<long long> overlong;
    LinesHandler none = [](const std::vector<std::string_view>&, long) { return 0L; };
    EXPECT_FALSE(OPENX_ReadFileByBlocks(home / "missing.log", none, false, false, "", kReadBlockLimit, "", ""));
}

// A named pipe handed to the block reader, with nobody at its other end or with a
// writer that writes nothing, is read as holding no line, without waiting: in a child
// whose alarm ends a read that waits.
TEST(NamedPipe, TheBlockReaderNeverWaitsOnOne) {
    testsupport::TempHome home;
    const std::string pipe = home / "pipe.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "a writer that writes nothing" : "nobody at the other end");
        const int status = testsupport::runInChild([&] {
            ::alarm(30);
            const int held = writer ? ::open(pipe.c_str(), O_RDWR | O_NONBLOCK) : -1;
            long lines = 0;
            LinesHandler count = [&](const std::vector<std::string_view>&, long) {
                ++lines;
                return 0L;
            };
            try {
                OPENX_ReadFileByBlocks(pipe, count, false, false, "", kReadBlockLimit, "", "");
            } catch (const sys::RtError&) {
                // Refused is as good as empty: what matters is that it returned.
            }
            if (held >= 0) ::close(held);
            return lines == 0 ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
    }
}

namespace {

// Cuts the file short once, at the first yield of the block read or at the first line
// handed on, as a truncation or a rotation by copying does to a log being read.
class CuttingUi : public testsupport::FakeUserInterface {
public:
    std::function<void()> cut;
    void doEvents() override {
        FakeUserInterface::doEvents();
        if (cut) std::exchange(cut, nullptr)();
    }
};

}  // namespace

TEST(BlockReader, AFileCutShortWhileReadIsToldAndItsCutLineIsNotHandedOn) {
    testsupport::TempHome home;
    const std::string path = home / "cut.log";
    std::string content;
    for (int i = 0; i < 2000; ++i) content += "line " + std::string(94 - std::to_string(i).size(), '.') +
                                              std::to_string(i) + "\n";  // 100 bytes a line
    ASSERT_EQ(content.size(), 200000u);
    struct Case {
        const char* name;
        long limit;
        bool whileBlockIsRead;  // else at the first line handed on
        long long keep;
        size_t whole;  // lines wholly before the cut
    } cases[] = {
        {"inside the block being read", kReadBlockLimit, true, 100050, 1000},
        {"ahead of the read, mid-line", 100000, false, 150050, 1280},
        {"emptied, as a copying rotation leaves it", 100000, false, 0, 1280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(path, content);
        CuttingUi ui;
        auto cut = [&] { std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.keep)); };
        if (c.whileBlockIsRead) ui.cut = cut;
        std::vector<std::string> got;
        LinesHandler handler = [&](const std::vector<std::string_view>& lines, long i) {
            if (!c.whileBlockIsRead && got.empty()) cut();
            got.emplace_back(lines[size_t(i)]);
            return 0L;
        };
        std::string readError;
        EXPECT_FALSE(OPENX_ReadFileByBlocks(path, handler, false, false, "", c.limit, "", "", nullptr, {}, &readError));
        EXPECT_EQ(readError, kFileShrankText);
        ASSERT_EQ(got.size(), c.whole);
        for (const std::string& line : got) EXPECT_EQ(line.size(), 99u);
    }
}

// A log rotated while it is read: renamed (another file, longer or shorter, put under
// its name) or deleted. The file opened is read to its end and none of the other's
// lines is handed on; the result says that the name no longer names it.
TEST(BlockReader, AFileRotatedWhileReadIsReadToItsEndAndTheFileUnderItsNameIsLeft) {
    testsupport::TempHome home;
    const std::string path = home / "rotating.log";
    auto linesOf = [](const std::string& word, int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) lines.push_back(word + " " + std::string(90, '.') + std::to_string(i));
        return lines;
    };
    const std::vector<std::string> first = linesOf("first", 2000);  // about 200,000 bytes: two blocks
    struct Case {
        const char* name;
        int newLines;  // of the file put under the name; -1: none
    } cases[] = {{"a longer file under its name", 3000}, {"a shorter file under its name", 50}, {"deleted", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        for (const std::string& line : first) content += line + "\n";
        testsupport::writeFile(path, content);
        std::vector<std::string> got;
        LinesHandler handler = [&](const std::vector<std::string_view>& lines, long i) {
            if (got.empty()) {
                std::filesystem::rename(path, path + ".1");
                std::string other;
                for (const std::string& line : linesOf("second", c.newLines)) other += line + "\n";
                if (c.newLines >= 0) testsupport::writeFile(path, other);
                else std::filesystem::remove(path + ".1");
            }
            got.emplace_back(lines[size_t(i)]);
            return 0L;
        };
        std::string readError;
        EXPECT_TRUE(OPENX_ReadFileByBlocks(path, handler, false, false, "", 100000, "", "", nullptr, {}, &readError));
        EXPECT_EQ(readError, kFileRenamedText);
        EXPECT_EQ(got, first);
        std::filesystem::remove(path + ".1");
    }
    // Read to its end under its own name, the file gets no such word.
    testsupport::writeFile(path, "one\n");
    std::string readError;
    LinesHandler none = [](const std::vector<std::string_view>&, long) { return 0L; };
    EXPECT_TRUE(OPENX_ReadFileByBlocks(path, none, false, false, "", 100000, "", "", nullptr, {}, &readError));
    EXPECT_EQ(readError, "");
}

// A log copied away and truncated in place (the same file, as the server holds it
// open) that grows past the read position before the next block: the read stops where
// it was before the cut, hands on none of the new lines, and names the copy when it
// lies beside the file.
TEST(BlockReader, AFileCopiedAwayAndTruncatedWhileReadStopsWhereItWasCut) {
    testsupport::TempHome home;
    std::filesystem::create_directories(home / "elsewhere");
    const std::string path = home / "rotating.log";
    auto linesOf = [](const std::string& word, int count) {
        std::string lines;
        for (int i = 0; i < count; ++i) lines += word + " " + std::string(90, '.') + std::to_string(i) + "\n";
        return lines;
    };
    const std::string first = linesOf("first", 2000);  // about 200,000 bytes: two blocks
    for (const std::string& copy : {path + ".1", home / "elsewhere/rotating.log.1"}) {
        SCOPED_TRACE(copy);
        testsupport::writeFile(path, first);
        std::string got;
        LinesHandler handler = [&](const std::vector<std::string_view>& lines, long i) {
            if (got.empty()) {
                std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
                std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc)
                    << linesOf("second", 3000);
            }
            got += std::string(lines[size_t(i)]) + "\n";
            return 0L;
        };
        std::string readError, named;
        EXPECT_FALSE(OPENX_ReadFileByBlocks(path, handler, false, false, "", 100000, "", "", nullptr, {}, &readError,
                                           &named));
        EXPECT_EQ(readError, kFileTruncatedText);
        EXPECT_EQ(named, copy == path + ".1" ? copy : "");
        // The whole lines of the first block, and no other: the rest is in the copy.
        EXPECT_GE(got.size(), 100000u - 100);
        EXPECT_LT(got.size(), first.size());
        EXPECT_TRUE(first.starts_with(got)) << got.substr(got.size() - 200);
        std::filesystem::remove(copy);
    }
}

namespace {

class LineProcessing : public ::testing::Test {
protected:
    LineProcessing() {
        STTA_LogFmtDefLoad("Combined (Apache, NGINX)", formats);
        run.CurrentFile = "/logs/a.log";
        run.Options.LastKeepVal = 1;
        ctx.site = &queued;
        ctx.formats = &formats;
        ctx.rec = &rec;
        ctx.run = &run;
    }

    void process(const std::string& line) {
        std::vector<std::string_view> lines{line};
        STTA_LogLineProcess(ctx, lines, 0, status);
    }

    testsupport::TempSite site;
    core::ScopedValue<std::string> logFormats{
        gIniLogFmts, std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources/param/logfmts.ini"};
    testsupport::FakeUserInterface ui;
    LogFmtCompiled formats;
    ReadRec rec;
    logimport::ImportRun run;
    logimport::QueuedDatabase queued{site.db};
    std::optional<logimport::ReadSession> session{std::in_place, run, site.db};
    LineReadContext ctx;
    std::string status;
};

}  // namespace

TEST_F(LineProcessing, StatusRuleAndListOfFailedRequests) {
    run.Options.Skip404 = true;
    rec.ListedStatus = 404;
    rec.ListedNames.redim(0, 0);
    rec.ListedNames.set(0, "404");
    for (int s : {399, 400, 500, 599, 600}) process(statusLine("1.1.1.1", "10:00:00", "/p" + std::to_string(s), s));
    EXPECT_EQ(run.File.LinesRead, 5);
    EXPECT_EQ(run.File.LinesAccepted, 2);  // 399 and 600
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline"), 2);
    ASSERT_EQ(rec.ListedNames.ubound(), 3);
    EXPECT_EQ(rec.ListedNames[2], "/p500");
    // The completion names the lines it skipped for their status, which its total holds.
    const std::string done = STTA_AddCompletionText("", "1 minute", rec, run, "", "");
    EXPECT_NE(done.find("Total log lines read: 5 in"), std::string::npos) << done;
    EXPECT_NE(done.find("60% skipped"), std::string::npos) << done;
    EXPECT_NE(done.find("Lines with an HTTP error status, 4xx or 5xx (skipped): 3."), std::string::npos) << done;
    // No duplicate or filter among the reasons: no empty sentence between blank lines.
    EXPECT_EQ(done.find(gCRCR + gCR), std::string::npos) << done;
}

// The mark that visits wait goes with the commit of the first stored line, never
// with a line only read: a read killed before its first commit leaves nothing.
TEST_F(LineProcessing, BlankLinesAreSkippedAsEmptyAndOnlyACommitOfStoredLinesMarksTheAddition) {
    auto marked = [] { return !INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3).empty(); };
    for (const char* blank : {"", "   ", " \t\r"}) process(blank);
    EXPECT_EQ(run.File.LinesRead, 3);
    EXPECT_EQ(run.File.Empty, 3);
    rec.MainSet = FltrSet{.Active = true, .Rules = {{}, {kFltrContains, "/skipped", false}}, .ColTypes = {0, kFldFileName}};
    process(statusLine("1.1.1.1", "10:00:00", "/skipped.html"));
    EXPECT_EQ(run.File.MainHits, 1);
    logimport::markVisitsDue(rec, run);
    EXPECT_FALSE(marked()) << "nothing was stored";
    process(statusLine("1.1.1.1", "10:00:01", "/a.html"));
    EXPECT_EQ(run.File.BytesAccepted, 512);
    EXPECT_FALSE(marked()) << "a line read is not yet committed";
    logimport::markVisitsDue(rec, run);
    const std::string first = INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3);
    EXPECT_FALSE(first.empty());
    // Once a run: a later commit keeps the time of the first.
    INI_Put("Main", "AddedLogLns_MustDoVisitsAdd", "2024-03-15 10:00", gIniLastVals);
    logimport::markVisitsDue(rec, run);
    EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "2024-03-15 10:00");
}

TEST_F(LineProcessing, ByteTotalsStayExactPastWhatADoubleHolds) {
    auto withBytes = [](const std::string& ip, const std::string& bytes) {
        std::string line = statusLine(ip, "10:00:00", "/a.html");
        return line.replace(line.find(" 512 "), 5, " " + bytes + " ");
    };
    process(withBytes("1.1.1.1", "9007199254740992"));  // 2^53
    process(withBytes("1.1.1.2", "1"));
    EXPECT_EQ(run.File.LinesAccepted, 2);
    EXPECT_EQ(run.File.BytesMatched, 9007199254740993LL);
}

TEST_F(LineProcessing, TestReadTalliesAndStoresNothing) {
    rec.Test.Active = true;
    rec.Test.ListUserAgents = true;
    process(statusLine("1.1.1.1", "10:00:00", "/a.html", 200, "Agent/1"));
    process(statusLine("1.1.1.2", "10:00:01", "/b.html", 200, "agent/1"));
    EXPECT_EQ(run.File.LinesAccepted, 2);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline"), 0);
    logimport::markVisitsDue(rec, run);
    EXPECT_EQ(INI_Get("Main", "AddedLogLns_MustDoVisitsAdd", gIniLastVals, 3), "");
    long start = 0;
    long i = LLIST_StrArrFind(rec.Test.UserAgents, "agent/1", start, false);
    ASSERT_GE(i, 0);
    EXPECT_EQ(rec.Test.UserAgentCounts[i], 2);
}

TEST_F(LineProcessing, ComponentHitIsCountedBeforeTheRobotRule) {
    rec.CompSet = FltrSet{.Active = true, .Rules = {{}, {kFltrContains, ".gif", false}}, .ColTypes = {0, kFldFileName}};
    rec.RobotSet = FltrSet{.Active = true, .Rules = {{}, {kFltrContains, "bot", false}}, .ColTypes = {0, kFldUserAgent}};
    process(statusLine("1.1.1.1", "10:00:00", "/logo.gif", 200, "Bot/2"));
    process(statusLine("1.1.1.1", "10:00:01", "/a.html", 200, "Bot/2"));
    EXPECT_EQ(run.File.CompHits, 1);
    EXPECT_EQ(run.File.RobotHits, 1);
    EXPECT_EQ(run.File.LinesAccepted, 0);
}

TEST_F(LineProcessing, DirectiveLinesOfW3CLogsArePassedOverSilently) {
    STTA_LogFmtDefLoad("W3C extended (IIS)", formats);
    process("#Software: Microsoft Internet Information Services 10.0");
    process("#Fields: date time s-ip cs-method cs-uri-stem cs-uri-query s-port cs-username c-ip "
            "cs(User-Agent) cs(Referer) sc-status sc-substatus sc-win32-status time-taken");
    process("2026-12-10 10:00:01 10.0.0.1 GET /index.html - 80 - 192.168.1.5 Mozilla/5.0 - 200 0 0 15");
    EXPECT_EQ(run.File.LinesRead, 3);
    EXPECT_EQ(run.File.Empty, 2);
    EXPECT_EQ(run.File.LinesAccepted, 1);
    EXPECT_EQ(rec.ProblemFiles.ubound(), -1);  // no box either: none was expected
}

// IIS writes a user agent's blanks as "+": read from a W3C log, the same visitor meets
// the shipped robot rules (one of them with blanks) and is stored as in a combined log.
TEST_F(LineProcessing, AW3CUserAgentMeetsTheRobotRulesAsACombinedOneDoes) {
    const core::ScopedValue<std::string> robots(
        gIniFltrBots, std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources/param/fltrbots.ini");
    STTA_FltrSetLoad(gIniFltrBots, rec.RobotSet, "SkipRobotUserAgents", true, false);
    rec.RobotSet.Any = true;
    LogFmtCompiled w3c;
    STTA_LogFmtDefLoad("W3C extended (IIS)", w3c);
    auto w3cLine = [](const std::string& ip, const std::string& agent) {
        std::string written = agent;
        std::replace(written.begin(), written.end(), ' ', '+');
        return "2026-12-10 10:00:01 10.0.0.1 GET /index.html - 80 - " + ip + " " + written + " - 200 0 0 15";
    };
    struct Case {
        const char* agent;
        bool robot;
    } cases[] = {
        {"Tiny Tiny RSS/20.0 (https://tt-rss.org/)", true},
        {"Mozilla/5.0 (compatible; Googlebot/2.1)", true},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) Firefox/133.0", false},
        {"Mozilla/5.0 (X11; Linux x86_64) like Tiny RSS", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agent);
        const std::string combinedIp = "10.1.0." + std::to_string(++n), w3cIp = "10.2.0." + std::to_string(n);
        const long before = run.File.RobotHits;
        ctx.formats = &formats;
        process(statusLine(combinedIp, "10:00:01", "/index.html", 200, c.agent));
        EXPECT_EQ(run.File.RobotHits - before, c.robot ? 1 : 0);
        ctx.formats = &w3c;
        process(w3cLine(w3cIp, c.agent));
        EXPECT_EQ(run.File.RobotHits - before, c.robot ? 2 : 0);
        const std::string stored = "SELECT COUNT(*) FROM logline WHERE Browser = '" + std::string(c.agent) + "'";
        EXPECT_EQ(site.count(stored), c.robot ? 0 : 2);
    }
}

TEST_F(LineProcessing, UnmatchedLinesAreListedOnceAndCancelStops) {
    testsupport::ScriptedResponder responder;
    responder.press("Log Line Found cannot be matched", "&OK");
    process("garbage one");
    responder.press("garbage two", "&Cancel");
    try {
        process("garbage two");
        ADD_FAILURE() << "Cancel did not stop the read";
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), sys::kErrUserAbort);
    }
    // The prompt's check box ends the prompts for the rest of the read.
    responder.expect({.expectMessage = "garbage three",
                      .sets = {{"cap:Do &not Show this Message again", "1"}},
                      .press = "&OK"});
    process("garbage three");
    EXPECT_TRUE(rec.NoPromptInvalid);
    process("garbage four");  // no box
    ASSERT_EQ(rec.ProblemFiles.ubound(), 0);
    EXPECT_EQ(rec.ProblemTexts[0], "Log Line Found cannot be matched for specified format. Line[s] Skipped.");
    EXPECT_EQ(responder.pending(), 0u);
}

// Each file's problems are listed once each, a repeat found ignoring case in every
// alphabet, whatever the list held before or was given elsewhere.
TEST_F(LineProcessing, ProblemsAreListedOncePerFileIgnoringCase) {
    auto add = [&](const std::string& file, const std::string& text) {
        run.CurrentFile = file;
        STTA_ProblemAdd(rec, run, text);
    };
    for (int visit = 0; visit < 3; ++visit)
        for (const char* text : {"Probable Bot. Visit at: 1", "PROBABLE BOT. VISIT AT: 1", "Probable Bot. Visit at: 2"})
            add("/logs/a.log", text);
    add("/logs/b.log", "Probable Bot. Visit at: 1");
    add("/logs/a.log", "Файл ΟΔΌΣ");
    add("/logs/a.log", "файл οδός");
    add("/logs/a.log", "a|b");
    add("/logs/a.log", "A|B");
    ASSERT_EQ(rec.ProblemTexts.ubound(), 1);
    core::StrArray told;
    CHUNKS_Split(rec.ProblemTexts[0], told, 0);
    EXPECT_EQ(told.items(), (std::vector<std::string>{"Probable Bot. Visit at: 1", "Probable Bot. Visit at: 2",
                                                      "Файл ΟΔΌΣ", "a|b"}));
    EXPECT_EQ(rec.ProblemTexts[1], "Probable Bot. Visit at: 1");

    // A list emptied for the next read starts again.
    rec.ProblemTexts.set(0, "");
    add("/logs/a.log", "Probable Bot. Visit at: 2");
    EXPECT_EQ(rec.ProblemTexts[0], "Probable Bot. Visit at: 2");
}

// A line the format matches but whose time or byte count cannot be stored is skipped
// and counted as unmatched, and the list and the prompt say why.
TEST_F(LineProcessing, AMatchedLineThatCannotBeStoredIsToldWithItsReason) {
    const std::string pastLast = "its date and time are past the last the program can store";
    const std::string bytes = "its byte count cannot be stored: it is negative or larger than";
    auto line = [](const std::string& when, const std::string& bytes) {
        return "1.2.3.4 - - [" + when + " +0000] \"GET /a.html HTTP/1.1\" 200 " + bytes + " \"-\" \"agent/1.0\"";
    };
    struct Case {
        const char* name;
        std::string line;
        const std::string* reason;  // none: stored
        std::int64_t bytesCounted = 0;
    } cases[] = {
        {"the last second a visit can reach past", line("31/Dec/9999:21:59:59", "5"), nullptr, 5},
        {"two hours before the calendar ends", line("31/Dec/9999:22:00:00", "5"), &pastLast},
        {"the calendar's last second", line("31/Dec/9999:23:59:59", "5"), &pastLast},
        {"a negative byte count", line("10/Dec/2026:10:00:00", "-5"), &bytes},
        {"a byte count of 20 digits", line("10/Dec/2026:10:00:00", "12345678901234567890"), &bytes},
        {"the largest byte count", line("10/Dec/2026:10:00:00", "9223372036854775807"), nullptr,
         9223372036854775807},
        // A sign is the count's sign.
        {"a byte count of minus zero", line("10/Dec/2026:10:00:00", "-0"), nullptr, 0},
        {"a byte count with a plus", line("10/Dec/2026:10:00:00", "+7"), nullptr, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedResponder responder;
        rec = ReadRec{};
        run.File = {};
        if (c.reason) responder.press(*c.reason, "&OK");
        process(c.line);
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(run.File.Unmatched, c.reason ? 1 : 0);
        EXPECT_EQ(run.File.LinesAccepted, c.reason ? 0 : 1);
        EXPECT_EQ(run.File.BytesMatched, c.bytesCounted);
        if (c.reason) {
            ASSERT_EQ(rec.ProblemTexts.ubound(), 0);
            EXPECT_NE(rec.ProblemTexts[0].find(*c.reason), std::string::npos) << rec.ProblemTexts[0];
            EXPECT_EQ(rec.ProblemTexts[0].find("cannot be matched"), std::string::npos);
        }
    }
}

TEST_F(LineProcessing, AnInvalidLineOfMegabytesIsShownInPartWithItsLength) {
    testsupport::ScriptedResponder responder;
    responder.press("Log Line Found cannot be matched", "&OK");
    process(std::string(9000000, 'x'));
    ASSERT_EQ(responder.shown().size(), 1u);
    const std::string& message = responder.shown()[0].message;
    EXPECT_LT(message.size(), 5000u);
    EXPECT_NE(message.find(std::string(3000, 'x')), std::string::npos);
    EXPECT_NE(message.find("The line is 9,000,000 characters long; the first 3,000 are shown."), std::string::npos);
}

TEST_F(LineProcessing, YieldsAreDueByTimeNotByLine) {
    sys::ManualClock clock;
    const sys::ScopedClock clockInstalled(clock);
    for (int i = 0; i < 50; ++i) process(statusLine("1.1.1.1", "10:00:00", "/a.html"));
    EXPECT_EQ(ui.doEventsCalls, 1);
    clock.advance(kLineYieldInterval);
    process(statusLine("1.1.1.1", "10:00:01", "/a.html"));
    EXPECT_EQ(ui.doEventsCalls, 2);
}

namespace {

class ReadRun : public LineProcessing {
protected:
    ReadRun() {
        session.reset();  // each read makes its own
        INI_Put("Main", "LFmtDflt", "Combined (Apache, NGINX)", gIniLastVals);
        rec = ReadRec{};
        rec.NoPromptInvalid = true;
    }

    bool read(const std::string& list) {
        bool usable = false;
        return RawLog_AddData_ReadLogFiles_OK(site.db, list, "Test", "Add. Step 1/3: ", usable, rec, run);
    }
    long long rows() { return site.count("SELECT COUNT(*) FROM logline"); }

    sys::ManualClock clock;
    sys::ScopedClock clockInstalled{clock};  // progress refreshes only where the test lets time pass
    // The visits built while reading keep their last number with the site, as the program's reads do.
    testsupport::LastValsRouting routing;
    core::ScopedShellHooks routed{&routing};
};

std::string manyLines(int n, const std::string& ipPrefix) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", 10 + i / 3600, (i / 60) % 60, i % 60);
        text += statusLine(ipPrefix + std::to_string(i % 250), time, "/page" + std::to_string(i % 40) + ".html") + "\n";
    }
    return text;
}

}  // namespace

// A read builds the visits of its lines on the way, as every addition of the program
// does; a caller that wants them left to the visit building after the read says so.
TEST_F(ReadRun, BuildsTheVisitsOnTheWayUnlessToldToLeaveThem) {
    const std::string path = site.home / "logs/plain.log";
    testsupport::writeFile(path, manyLines(30, "4.0.0."));
    EXPECT_TRUE(read(path));
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
    EXPECT_GT(site.count("SELECT COUNT(*) FROM visit"), 0);

    site.db.execute("DELETE FROM logline");
    logimport::ImportRun scan;
    scan.VisitsWhileReading = false;
    bool usable = false;
    EXPECT_TRUE(RawLog_AddData_ReadLogFiles_OK(site.db, path, "Test", "Add. Step 1/3: ", usable, rec, scan));
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 30);
}

TEST_F(ReadRun, BadLinesAreReportedAndTheRestIsRead) {
    const std::string path = site.home / "logs/mixed.log";
    testsupport::writeFile(path, statusLine("1.1.1.1", "10:00:00", "/a.html") + "\r\n" + "not a log line\r\n" +
                                     std::string("\x01\xff\xfe\0binary\x80", 11) + "\r\n" +
                                     std::string(kReadBlockLimit + 1, 'L') + "\n" +
                                     statusLine("1.1.1.2", "10:00:05", "/b.html?x=1#f") + "\r\n" + "half a line [");
    EXPECT_TRUE(read(path));
    EXPECT_EQ(rows(), 2);
    // Every line is read, the over-long one and the unfinished last one too.
    EXPECT_EQ(run.Run.LinesRead, 6);
    EXPECT_EQ(run.Run.Unmatched, 3);
    EXPECT_EQ(run.Run.Overlong, 1);
    EXPECT_EQ(INI_Get("Main", "LastLogLnID", gIniLastVals, 3), "2");
    ASSERT_EQ(rec.ProblemFiles.ubound(), 0);
    EXPECT_EQ(rec.ProblemFiles[0], path);
    EXPECT_NE(rec.ProblemTexts[0].find("cannot be matched"), std::string::npos);
    EXPECT_NE(rec.ProblemTexts[0].find("Log line longer than 10,000,000 bytes found."), std::string::npos);
    // The pseudo page exists before any line is stored.
    EXPECT_EQ(STTA_PageNameByID(site.db, run.MissingPageID), kMissingPageName);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM page WHERE Filename = 'b.html?x=1'"), 1);  // RemFrag only
}

TEST_F(ReadRun, TheSameLogAddedTwiceAddsNothingTheSecondTime) {
    const std::string path = site.home / "logs/a.log";
    testsupport::writeFile(path, manyLines(30, "10.0.0."));
    EXPECT_TRUE(read(path));
    EXPECT_EQ(rows(), 30);
    testsupport::ScriptedResponder responder;
    // The question says what adding it again costs as it is: about what adding it cost.
    responder.expect({.expectCaption = "Confirm add overlapping data. Test",
                      .expectMessage = "This ensures no line will be counted twice; it takes about as long as adding "
                                       "the file the first time.",
                      .press = "&Yes"});
    EXPECT_TRUE(read(path));
    EXPECT_EQ(rows(), 30);
    EXPECT_EQ(run.Run.Duplicates, 30);
    EXPECT_EQ(site.count("SELECT SUM(IFNULL(CntDupes, 0)) FROM logline"), 0);
    // Answering No skips the file, but the overlap is still on its problem list.
    responder.press("Dates on this log file overlap", "&No");
    EXPECT_TRUE(read(path));
    EXPECT_EQ(run.Run.Duplicates, 0);
    EXPECT_NE(rec.ProblemTexts[0].find("All identical lines skipped."), std::string::npos);
}

// An earlier version stored the user agents of W3C logs with their "+": its lines are
// found again, not stored twice.
TEST_F(ReadRun, AW3CLogStoredWithPlusesBeforeIsFoundAgain) {
    const std::string path = site.home / "logs/u_ex261210.log";
    testsupport::writeFile(path, "#Fields: date time s-ip cs-method cs-uri-stem cs-uri-query s-port cs-username c-ip "
                                 "cs(User-Agent) cs(Referer) sc-status sc-substatus sc-win32-status time-taken\n"
                                 "2026-12-10 10:00:01 10.0.0.1 GET /a.html - 80 - 10.3.0.1 Mozilla/5.0+(X11;+Linux) "
                                 "- 200 0 0 15\n"
                                 "2026-12-10 10:00:09 10.0.0.1 GET /b.html - 80 - 10.3.0.1 Mozilla/5.0+(X11;+Linux) "
                                 "- 200 0 0 15\n");
    const std::string entry = STTA_LogFileEntryJoin(path, "W3C extended (IIS)");
    EXPECT_TRUE(read(entry));
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE Browser = 'Mozilla/5.0 (X11; Linux)'"), 2);
    site.db.execute("UPDATE logline SET Browser = REPLACE(Browser, ' ', '+')");
    testsupport::ScriptedResponder responder;
    responder.press("Dates on this log file overlap", "&Yes");
    EXPECT_TRUE(read(entry));
    EXPECT_EQ(run.Run.Duplicates, 2);
    EXPECT_EQ(rows(), 2);
}

TEST_F(ReadRun, DuplicatesAreLookedForOnlyWhereDatesOverlap) {
    const std::string first = site.home / "logs/1.log", overlap = site.home / "logs/2.log",
                      later = site.home / "logs/3.log";
    testsupport::writeFile(first, statusLine("1.1.1.1", "10:00:00", "/a.html") + "\n" +
                                      statusLine("1.1.1.1", "10:10:00", "/b.html") + "\n");
    // The same request twice within the overlap: both are lines of the log, as the
    // same request twice where dates do not overlap.
    testsupport::writeFile(overlap, statusLine("1.1.1.1", "10:10:00", "/b.html") + "\n" +
                                        statusLine("1.1.1.1", "10:12:00", "/c.html") + "\n" +
                                        statusLine("1.1.1.1", "10:12:00", "/c.html") + "\n");
    testsupport::writeFile(later, statusLine("1.1.1.1", "11:00:00", "/d.html") + "\n" +
                                      statusLine("1.1.1.1", "11:00:00", "/d.html") + "\n");
    rec.NoPromptOverlap = true;
    EXPECT_TRUE(read(first + "|" + overlap + "|" + later));
    EXPECT_EQ(rows(), 6);  // a, b, c, c, d, d
    EXPECT_EQ(run.Run.Duplicates, 1);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE Filename = '/c.html'"), 2);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE IFNULL(CntDupes, 0) > 0"), 0);
}

TEST_F(ReadRun, WildcardFilesAreReadInTheConfirmedOrderAndCancelReadsNothing) {
    testsupport::writeFile(site.home / "logs/w1.log", manyLines(3, "1.1.1."));
    testsupport::writeFile(site.home / "logs/w2.log", manyLines(3, "2.2.2."));
    testsupport::ScriptedResponder responder;
    responder.press("The following files will be processed", "&Cancel");
    EXPECT_TRUE(read(site.home / "logs/w*.log"));
    EXPECT_EQ(rows(), 0);
    // The file shown second, moved up, is read first (the finder's order is its own).
    std::string firstShown;
    ui.arrange = [&firstShown](std::vector<std::string>& files) {
        ASSERT_EQ(files.size(), 2u);
        std::swap(files[0], files[1]);
        firstShown = files[0];
    };
    responder.press("The following files will be processed", "&Yes");
    rec.NoPromptOverlap = true;
    EXPECT_TRUE(read(site.home / "logs/w*.log"));
    EXPECT_EQ(rows(), 6);
    const std::string firstRead = TXT_EndsWith(firstShown, "w2.log", true) ? "2.2.2.%" : "1.1.1.%";
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE LogLnID <= 3 AND IP LIKE '" + firstRead + "'"), 3);
    // "?" stands for one character, as in the entry dialog.
    ui.arrange = {};
    testsupport::writeFile(site.home / "logs/w3.log", manyLines(3, "3.3.3."));
    testsupport::writeFile(site.home / "logs/w33.log", manyLines(3, "4.4.4."));
    responder.press("The following files will be processed", "&Yes");
    EXPECT_TRUE(read(site.home / "logs/w?.log"));
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE IP LIKE '3.3.3.%'"), 3);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE IP LIKE '4.4.4.%'"), 0);
}

// The files of a pattern are listed, and read, by name with numbers compared as numbers,
// whatever order their folder keeps them in (made here in neither that order nor its
// reverse); the list's box names the pattern as given.
TEST_F(ReadRun, PatternFilesAreListedAndReadByNameWithNumbersAsNumbers) {
    const struct {
        const char* pattern;
        std::vector<std::string> made, listed;
    } cases[] = {
        {"f*.log", {"f2.log", "f10.log", "f1.log"}, {"f1.log", "f2.log", "f10.log"}},
        {"access.log*",
         {"access.log.2", "access.log.10", "access.log", "access.log.1"},
         {"access.log", "access.log.1", "access.log.2", "access.log.10"}},
        {"w?.log", {"w2.log", "w1.log", "w3.log"}, {"w1.log", "w2.log", "w3.log"}},
    };
    rec.NoPromptOverlap = true;
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(c.pattern);
        const std::string folder = site.home / ("logs/" + std::to_string(n) + "/"), spec = folder + c.pattern;
        // One line a file, its address naming the file.
        auto address = [&](const std::string& name) { return "9." + std::to_string(n) + ".0." + name; };
        for (const std::string& name : c.made)
            testsupport::writeFile(folder + name, statusLine(address(name), "10:00:00", "/a.html") + "\n");
        std::vector<std::string> shown;
        testsupport::ScriptedResponder responder;
        responder.expect({.expectMessage = "The following files will be processed",
                          .act = [&](const core::DlgView& v, core::DlgDriver& d) {
                              EXPECT_NE(v.message.find("[shown when wildcard entered in filename]." + gCRCR +
                                                       "Filename: " + spec + gCRCR),
                                        std::string::npos)
                                  << v.message;
                              for (const std::string& item : v.ctls.at(0).items) shown.push_back(FILENAM_FileName(item));
                              d.press("&Yes");
                          }});
        EXPECT_TRUE(read(spec));
        EXPECT_EQ(shown, c.listed);
        std::vector<std::string> stored, expected;
        site.db.forEachRow("SELECT IP FROM logline WHERE IP LIKE ? ORDER BY LogLnID",
                           {dao::Value(address("%"))},
                           [&](const dao::Statement& st) { stored.emplace_back(st.columnText(0)); });
        for (const std::string& name : c.listed) expected.push_back(address(name));
        EXPECT_EQ(stored, expected);
    }
}

TEST_F(ReadRun, StopKeepsWhatWasCommittedAndARereadDoublesNothing) {
    const std::string one = site.home / "logs/1.log", two = site.home / "logs/2.log", three = site.home / "logs/3.log";
    testsupport::writeFile(one, manyLines(20, "1.0.0."));
    const std::string big = manyLines(2000, "2.0.0.");  // several pieces
    testsupport::writeFile(two, big);
    testsupport::writeFile(three, manyLines(20, "3.0.0."));
    const std::string list = one + "|" + two + "|" + three;
    rec.NoPromptOverlap = true;
    {
        StoppingProgress stop(2);  // the first refresh of the second file
        EXPECT_FALSE(read(list));
    }
    const long long afterStop = rows();
    EXPECT_EQ(run.Run.LinesAccepted, double(afterStop));  // the stopped file's stored lines count too
    EXPECT_GT(afterStop, 20);
    EXPECT_LT(afterStop, 2020);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE IP LIKE '3.%'"), 0);
    EXPECT_EQ(INI_Get("Main", "LastLogLnID", gIniLastVals, 3), std::to_string(afterStop));
    // The completion box after the Stop tells what was stored.
    logimport::runTotalsToFileCounters(run);
    const std::string done = STTA_AddCompletionText(list, "1 minute", rec, run, "", "");
    EXPECT_NE(done.find("Added: " + core::vbFormat(double(afterStop), "#,###,###,###,##0")), std::string::npos)
        << done;
    EXPECT_NE(done.find("Data from 10 Dec 2026 to 10 Dec 2026"), std::string::npos) << done;

    EXPECT_TRUE(read(list));
    EXPECT_EQ(rows(), 2040);
    EXPECT_EQ(site.count("SELECT COUNT(DISTINCT LogLnID) FROM logline"), 2040);
    EXPECT_EQ(run.Run.Duplicates, double(afterStop));
}

// A read builds visits on the way: an addition stopped during its read leaves no line
// waiting for its visit, so it asks nothing, finishes the run, and leaves nothing that
// steers the runs after it. A plain read after it stores its lines without visits.
TEST_F(ReadRun, AStoppedAdditionWithEveryLineInAVisitAsksNothingAndLeavesNothing) {
    const std::string one = site.home / "logs/1.log", two = site.home / "logs/2.log";
    const std::string later = site.home / "logs/later.log";
    testsupport::writeFile(one, manyLines(20, "1.0.0."));
    testsupport::writeFile(two, manyLines(2000, "2.0.0."));
    testsupport::writeFile(later, manyLines(20, "3.0.0."));
    rec.NoPromptOverlap = true;  // the files share their times
    testsupport::ScriptedResponder responder;  // any box fails the test
    {
        logimport::ImportRun addition;
        StoppingProgress stop(2);  // the first refresh of the second file
        EXPECT_FALSE(logimport::additionMainPass(site.db, one + "|" + two, "Add", "", rec, addition).read);
    }
    ASSERT_GT(rows(), 20);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
    long built = -1;
    STTA_IncompleteAddFinish(site.db, rec, built);  // nothing to offer
    EXPECT_EQ(built, 0);
    EXPECT_EQ(responder.shown().size(), 0u);

    bool usable = false;
    logimport::ImportRun plain;
    plain.VisitsWhileReading = false;
    EXPECT_TRUE(RawLog_AddData_ReadLogFiles_OK(site.db, later, "Test", "Add. Step 1/3: ", usable, rec, plain));
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 20);
}

// An addition stopped after every line had its visit (in its clean-up) leaves no line
// waiting: its completion does not say that visits are still to be built.
TEST_F(ReadRun, AnAdditionStoppedWithEveryVisitBuiltDoesNotSayVisitsAreLeft) {
    const std::string path = site.home / "logs/1.log";
    testsupport::writeFile(path, manyLines(20, "1.0.0."));
    logimport::ImportRun addition;
    StoppingProgress stop(1, "Step 3/3");
    const logimport::MainPassResult pass = logimport::additionMainPass(site.db, path, "Add", "", rec, addition);
    ASSERT_EQ(stop.updates, 1);
    EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
    const std::string done = STTA_AddCompletionText(path, pass.mainTime, rec, addition, "", "");
    EXPECT_EQ(done.find("not built yet"), std::string::npos) << done;
}

// A line of the last two hours of 31 December 9999 names a moment whose visit would
// reach past the calendar: it is refused as an impossible date, and the lines around
// it are stored with their visits: on an empty site, then on that site holding what
// the first addition stored, where the address's visits of that last day are built
// again over the lines of both.
TEST_F(ReadRun, ALineTooLateForItsVisitIsUnmatchedAndTheRestIsAdded) {
    rec.NoPromptOverlap = true;
    auto lastDay = [&](const std::string& time) {
        return "9.9.9.9 - - [31/Dec/9999:" + time + " +0000] \"GET /end.html HTTP/1.1\" 200 5 \"-\" \"agent/1.0\"\n";
    };
    const struct {
        const char* name;
        std::string prefix;
        std::vector<const char*> times;  // of the address's lines on the last day
    } cases[] = {{"an empty site", "11.0.0.",
                  {"12:00:00", "13:30:00", "15:00:00", "16:30:00", "18:00:00", "19:30:00", "21:00:00", "21:59:59"}},
                 {"a site with data", "12.0.0.",
                  {"12:45:00", "14:15:00", "15:45:00", "17:15:00", "18:45:00", "20:15:00", "21:45:00", "21:59:58"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tail;
        for (const char* time : c.times) tail += lastDay(time);
        const std::string good = manyLines(3000, c.prefix);
        const std::string path = site.home / ("logs/far-" + c.prefix + "log");
        testsupport::writeFile(path, good + lastDay("22:00:00") + tail + lastDay("23:59:59") + good);
        const long long before = rows();
        logimport::ImportRun addition;
        EXPECT_TRUE(logimport::additionMainPass(site.db, path, "Add", "", rec, addition).read);
        EXPECT_EQ(rows() - before, 6008);
        EXPECT_EQ(addition.File.Unmatched, 2);
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
        EXPECT_EQ(site.count("SELECT MAX(Timestamp) FROM logline"), 99991231215959);
    }
}

// Lines still without a visit when an addition is stopped (here those of a read that
// built none) are counted in the question. Yes builds their visits; No leaves them
// waiting, and the next offer to finish the addition builds them.
TEST_F(ReadRun, AStoppedAdditionAsksAboutTheLinesWithoutAVisitAndDoesWhatTheAnswerSays) {
    const std::string waiting = site.home / "logs/waiting.log", one = site.home / "logs/1.log",
                      two = site.home / "logs/2.log";
    testsupport::writeFile(waiting, manyLines(20, "3.0.0."));
    testsupport::writeFile(one, manyLines(20, "1.0.0."));
    testsupport::writeFile(two, manyLines(2000, "2.0.0."));
    rec.NoPromptOverlap = true;
    for (const char* answer : {"&Yes", "&No"}) {
        SCOPED_TRACE(answer);
        site.db.execute("DELETE FROM logline");
        site.db.execute("DELETE FROM visit");
        bool usable = false;
        logimport::ImportRun plain;  // its lines wait for their visits
        plain.VisitsWhileReading = false;
        ASSERT_TRUE(RawLog_AddData_ReadLogFiles_OK(site.db, waiting, "Test", "Add. Step 1/3: ", usable, rec, plain));
        testsupport::ScriptedResponder responder;
        std::string told;
        responder.expect({.expectMessage = "Read log file stopped.",
                          .act = [&](const core::DlgView& v, core::DlgDriver& d) {
                              told = v.message;
                              d.press(answer);
                          }});
        {
            logimport::ImportRun addition;
            StoppingProgress stop(2);
            EXPECT_FALSE(logimport::additionMainPass(site.db, one + "|" + two, "Add", "", rec, addition).read);
        }
        EXPECT_EQ(responder.pending(), 0u);
        const long long left = site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL");
        if (std::string(answer) == "&Yes") {
            EXPECT_EQ(left, 0);
            continue;
        }
        ASSERT_GE(left, 20);
        const std::string count = core::vbFormat(double(left), "#,###,###,###,##0");
        EXPECT_NE(told.find(" but " + count + " stored log lines have no visit yet"), std::string::npos) << told;
        responder.press("process to create visits data was not completed", "&Yes");
        long built = 0;
        STTA_IncompleteAddFinish(site.db, rec, built);
        EXPECT_EQ(built, left);
        EXPECT_EQ(site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
    }
}

namespace {

// A count of a record ("1,234"); -1 for an empty field.
long long historyNumber(std::string field) {
    std::erase(field, ',');
    return field.empty() ? -1 : std::stoll(field);
}

}  // namespace

// A stopped addition records what it stored: its file's record holds the counts, and
// a closing record the run's totals and the visits it built.
TEST_F(ReadRun, AStoppedAdditionRecordsWhatItStored) {
    const std::string one = site.home / "logs/1.log", two = site.home / "logs/2.log";
    testsupport::writeFile(one, manyLines(20, "1.0.0."));
    testsupport::writeFile(two, manyLines(2000, "2.0.0."));
    rec.NoPromptOverlap = true;
    {
        logimport::ImportRun addition;
        StoppingProgress stop(2);
        EXPECT_FALSE(logimport::additionMainPass(site.db, one + "|" + two, "Add", "", rec, addition).read);
    }
    const auto records = logimport::historyRecords();
    ASSERT_GE(records.size(), 3u);
    const auto& file = records[records.size() - 2];
    const auto& closing = records.back();
    EXPECT_EQ(file.Action, "File Read Stopped.1/1 [List 2/2]");
    EXPECT_EQ(historyNumber(file.LinesAccepted), rows() - 20);
    EXPECT_EQ(historyNumber(file.LinesRead), rows() - 20);
    EXPECT_EQ(closing.Action, kHistoryStopped);
    EXPECT_EQ(historyNumber(closing.LinesRead), rows());
    EXPECT_EQ(historyNumber(closing.LinesAccepted), rows());
    EXPECT_EQ(historyNumber(closing.VisitsBuilt), site.count("SELECT COUNT(*) FROM visit"));
    EXPECT_GT(historyNumber(closing.VisitsBuilt), 0);
}

// The columns of a closing record account for every line read: the lines added and
// those skipped for each reason the completion names make the total.
TEST_F(ReadRun, EveryLineOfARunHasItsColumnInTheHistory) {
    const std::string path = site.home / "logs/mixed.log";
    testsupport::writeFile(path, statusLine("1.1.1.1", "10:00:00", "/a.html") + "\n" +
                                     statusLine("1.1.1.2", "10:00:01", "/gone.html", 404) + "\n" +
                                     statusLine("1.1.1.3", "10:00:02", "/fail.html", 500) + "\n" + "not a log line\n" +
                                     "\n" + std::string(kReadBlockLimit + 1, 'L') + "\n" +
                                     statusLine("1.1.1.4", "10:00:03", "/b.html") + "\n");
    INI_Put("Main", "Skip404", true, gIniDbDef);
    logimport::ImportRun addition;
    EXPECT_TRUE(logimport::additionMainPass(site.db, path, "Add", "", rec, addition).read);
    const auto closing = logimport::historyRecords().back();
    ASSERT_EQ(closing.Action, kHistoryDone);
    using logimport::HistoryRecord;
    struct Column {
        std::string HistoryRecord::*field;
        long long count;
    };
    const Column columns[] = {{&HistoryRecord::LinesAccepted, 2},  {&HistoryRecord::Duplicates, 0},
                              {&HistoryRecord::MainFilterHits, 0}, {&HistoryRecord::RobotFilterHits, 0},
                              {&HistoryRecord::CompFilterHits, 0}, {&HistoryRecord::ErrorStatus, 2},
                              {&HistoryRecord::Unmatched, 1},      {&HistoryRecord::Overlong, 1},
                              {&HistoryRecord::Empty, 1}};
    long long sum = 0;
    for (const Column& c : columns) {
        EXPECT_EQ(historyNumber(closing.*c.field), c.count);
        sum += historyNumber(closing.*c.field);
    }
    EXPECT_EQ(historyNumber(closing.LinesRead), sum);
    EXPECT_EQ(historyNumber(closing.VisitsBuilt), site.count("SELECT COUNT(*) FROM visit"));
}

// The times a run reports leave out the time its questions waited for the user.
TEST_F(ReadRun, TheReadTimeLeavesOutTheTimeAQuestionWaited) {
    const std::string path = site.home / "logs/a.log";
    testsupport::writeFile(path, manyLines(5, "10.0.0."));
    EXPECT_TRUE(read(path));
    for (const char* answer : {"&Yes", "&No"}) {
        SCOPED_TRACE(answer);
        testsupport::ScriptedResponder responder;
        responder.expect({.expectMessage = "Dates on this log file overlap",
                          .act = [&](const core::DlgView&, core::DlgDriver& d) {
                              clock.advance(180);  // the user reads the question for three minutes
                              d.press(answer);
                          }});
        logimport::ImportRun addition;
        const logimport::MainPassResult pass = logimport::additionMainPass(site.db, path, "Add", "", rec, addition);
        EXPECT_EQ(pass.mainTime, "less than one minute");
        const auto records = logimport::historyRecords();
        EXPECT_EQ(records.back().MainTime, "less than one minute");
        const std::string done = STTA_AddCompletionText(path, pass.mainTime, rec, addition, "", "");
        EXPECT_NE(done.find(" in less than one minute."), std::string::npos) << done;
    }
}

// Every box an addition shows waits outside its times, whoever shows it: the history's
// refusal (a folder stands in its file's place) left open a while is no read time.
TEST_F(ReadRun, TheReadTimeLeavesOutTheTimeTheHistorysRefusalWaited) {
    const std::string path = site.home / "logs/a.log";
    testsupport::writeFile(path, manyLines(5, "10.0.0."));
    std::filesystem::create_directories(logimport::additionHistoryPath());
    rec.NoPromptOverlap = true;  // the second addition adds the file again
    for (const int seconds : {72, 300}) {
        SCOPED_TRACE(seconds);
        testsupport::ScriptedResponder responder;
        responder.expect({.expectMessage = "The history of additions could not be written",
                          .act = [&](const core::DlgView&, core::DlgDriver& d) {
                              clock.advance(seconds);
                              d.press("&OK");
                          }});
        logimport::ImportRun addition;
        const logimport::MainPassResult pass = logimport::additionMainPass(site.db, path, "Add", "", rec, addition);
        EXPECT_EQ(responder.pending(), 0u);
        EXPECT_EQ(pass.mainTime, "less than one minute");
    }
}

TEST_F(ReadRun, ACompletionThatAddedNothingGivesNoDates) {
    const std::string missing = site.home / "logs/missing.log";
    testsupport::ScriptedResponder responder;
    responder.press("Log file does not exist.", "&OK");
    EXPECT_TRUE(read(missing));
    logimport::runTotalsToFileCounters(run);
    const std::string done = STTA_AddCompletionText(missing, "1 minute", rec, run, "", "");
    EXPECT_NE(done.find("Added: 0"), std::string::npos) << done;
    EXPECT_EQ(done.find("Data from"), std::string::npos) << done;
    EXPECT_EQ(done.find("1899"), std::string::npos) << done;
}

// A skipped file has no line among those read: the completion counts it, where its
// "0 read, none skipped" would say that all went well.
TEST_F(ReadRun, TheCompletionCountsTheFilesSkipped) {
    const std::string garbage = site.home / "logs/garbage.log", good = site.home / "logs/good.log",
                      missing = site.home / "logs/missing.log";
    std::string bytes;
    for (unsigned i = 0; bytes.size() < (1u << 20); ++i) bytes += static_cast<char>((i * 7919u + i / 97u) % 256u);
    testsupport::writeFile(garbage, bytes);
    testsupport::writeFile(good, manyLines(3, "10.0.0."));
    const struct {
        std::string list;
        const char* skipped;  // nullptr: no such line
    } cases[] = {{garbage, "Log files skipped: 1 (not read;"},
                 {garbage + "|" + good + "|" + missing, "Log files skipped: 2 (not read;"},
                 {good, nullptr}};
    rec.NoPromptOverlap = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_TRUE(read(c.list));
        logimport::runTotalsToFileCounters(run);
        const std::string done = STTA_AddCompletionText(c.list, "1 minute", rec, run, "", "");
        EXPECT_EQ(done.find(c.skipped ? c.skipped : "Log files skipped") != std::string::npos, c.skipped != nullptr)
            << done;
    }
}

// Bytes become megabytes before they are rounded to the tenth shown.
TEST_F(ReadRun, TheCompletionGivesTheBandwidthToATenthOfAMegabyte) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {5'996'575'199, ": 5,718.8 Meg."}, {1'572'864, ": 1.5 Meg."}, {100'000, ": 0.1 Meg."}};
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(shown);
        run.File.BytesMatched = bytes;
        const std::string done = STTA_AddCompletionText("", "1 minute", rec, run, "", "");
        EXPECT_NE(done.find(std::string("Total bandwidth for all lines read") + shown), std::string::npos)
            << done;
    }
}

TEST_F(ReadRun, AFileThatStoresNothingLeavesTheRunsFirstStampAlone) {
    INI_Put("Main", "Skip404", "True", gIniDbDef);
    const std::string good = site.home / "logs/good.log", failed = site.home / "logs/failed.log";
    testsupport::writeFile(good, statusLine("1.1.1.1", "10:00:00", "/a.html") + "\n");
    testsupport::writeFile(failed, statusLine("2.2.2.2", "12:00:00", "/gone.html", 404) + "\n");
    EXPECT_TRUE(read(good + "|" + failed));
    EXPECT_EQ(rows(), 1);
    EXPECT_GT(run.Run.FirstStamp, 0);
    EXPECT_EQ(run.Run.FirstStamp, run.Run.LastStamp);  // both from the one stored line
}

TEST_F(ReadRun, FileChecksFindTheValidEndsOrSkipTheFile) {
    const std::string valid = statusLine("1.1.1.1", "10:00:00", "/a.html") + "\n" +
                              statusLine("1.1.1.1", "10:20:30", "/b.html") + "\n";
    std::string junk;
    while (junk.size() < 7000) junk += "corrupt tail line\n";
    struct Case {
        const char* name;
        std::string content;
        bool ok;
        const char* first;
        const char* last;
        const char* problem;
        bool exists = true;
    } cases[] = {
        {"valid", valid, true, "20261210100000", "20261210102030", ""},
        {"junk head and a tail longer than one window", "junk\n" + valid + junk, true, "20261210100000",
         "20261210102030", ""},
        {"a comment header of a few KB", std::string(5000, '#') + "\n" + valid, true, "20261210100000",
         "20261210102030", ""},
        {"junk running over many blocks on both sides", junk + junk + std::string(200000, 'x') + "\n" + valid +
                                                            std::string(200000, 'y') + "\n" + junk,
         true, "20261210100000", "20261210102030", ""},
        {"one valid line longer than a block", statusLine("1.1.1.1", "10:00:00", "/" + std::string(150000, 'p')),
         true, "20261210100000", "20261210100000", ""},
        {"CR line ends", statusLine("1.1.1.1", "10:00:00", "/a.html") + "\r" + statusLine("1.1.1.1", "10:20:30", "/b.html"),
         true, "20261210100000", "20261210102030", ""},
        {"empty", "", false, "", "", "Log file is empty or does not exist. File Skipped."},
        {"no valid line", junk, false, "", "", "Log file does not contain any valid lines. File Skipped."},
        {"missing", "", false, "", "", "Log file does not exist. File Skipped.", false},
        {"gzip whatever its name", std::string("\x1f\x8b\x08\0", 4) + junk, false, "", "",
         "Log file is compressed (gzip). File Skipped."},
        {"bzip2", "BZh91AY&SY" + junk, false, "", "", "Log file is compressed (bzip2). File Skipped."},
        {"xz", std::string("\xfd" "7zXZ\0", 6) + junk, false, "", "", "Log file is compressed (xz). File Skipped."},
        {"zip", "PK\x03\x04" + junk, false, "", "", "Log file is compressed (zip). File Skipped."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec = ReadRec{};
        rec.NoPromptInvalid = true;
        run.CurrentFile = site.home / "logs/check.log";
        std::filesystem::remove(run.CurrentFile);
        if (c.exists) testsupport::writeFile(run.CurrentFile, c.content);
        testsupport::ScriptedResponder responder;  // prompts off: no box at all
        std::string first, last;
        EXPECT_EQ(STTA_LogFileFirstLastStamp(run.CurrentFile, formats, rec, run, first, last), c.ok);
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        } else {
            ASSERT_EQ(rec.ProblemTexts.ubound(), 0);
            EXPECT_EQ(rec.ProblemTexts[0], c.problem);
        }
        EXPECT_EQ(responder.pending(), 0u);
    }
    // A missing file is noted in silence, a pattern that matches nothing is told, and
    // the run goes on.
    rec = ReadRec{};
    rec.NoPromptInvalid = true;
    testsupport::writeFile(site.home / "logs/ok.log", valid);
    testsupport::ScriptedResponder responder;
    responder.press("No file matches the file name pattern.", "&OK");
    EXPECT_TRUE(read(site.home / "logs/missing.log" + "|" + site.home / "logs/none*.log" + "|" +
                     site.home / "logs/ok.log"));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(rec.ProblemFiles[rec.ProblemFiles.lbound()], site.home / "logs/missing.log");
}

// A site that never chose a default format reads with the one the program ships.
TEST_F(ReadRun, WithoutTheSitesDefaultFormatTheShippedOneReads) {
    INI_Put("Main", "LFmtDflt", "", gIniLastVals);
    const std::string path = site.home / "logs/a.log";
    testsupport::writeFile(path, manyLines(5, "10.0.0."));
    EXPECT_TRUE(read(path));
    EXPECT_EQ(rows(), 5);
}

TEST_F(ReadRun, ATestReadStoresNothingAndAsksNothing) {
    const std::string path = site.home / "logs/a.log";
    testsupport::writeFile(path, manyLines(10, "10.0.0."));
    EXPECT_TRUE(read(path));
    rec.Test.Active = true;  // the same dates again: no overlap question (no responder here)
    rec.Test.ListUserAgents = true;
    EXPECT_TRUE(read(path));
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(run.Run.LinesAccepted, 10);  // collected, not stored
    EXPECT_EQ(run.Run.Duplicates, 0);
}

namespace {

bool hasDontShowAgainBox(const core::DlgView& box) {
    return std::any_of(box.ctls.begin(), box.ctls.end(), [](const core::CtlView& c) {
        return c.type == "CheckBox" && c.caption.find("Show this Message again") != std::string::npos;
    });
}

}  // namespace

// The overlap question carries the check box that switches it off for the rest of the
// read, like the notices of skipped files with theirs.
TEST_F(ReadRun, ReadBoxesCarryTheCheckBoxBoundToTheirOption) {
    const std::string path = site.home / "logs/a.log";
    testsupport::writeFile(path, manyLines(5, "10.0.0."));
    EXPECT_TRUE(read(path));
    testsupport::ScriptedResponder responder;
    // Its check box leaves N to the No button.
    responder.expect({.expectMessage = "Dates on this log file overlap",
                      .sets = {{"cap:Do not &Show this Message again", "1"}},
                      .press = "&Yes"});
    EXPECT_TRUE(read(path));
    EXPECT_TRUE(rec.NoPromptOverlap);
    EXPECT_TRUE(read(path));  // no question now: the file is added with its duplicates checked
    EXPECT_EQ(run.Run.Duplicates, 5);

    const std::string empty = site.home / "logs/empty.log", junk = site.home / "logs/junk.log",
                      junk2 = site.home / "logs/junk2.log", folder = site.home / "logs/folder.log",
                      packed = site.home / "logs/packed.log", missing = site.home / "logs/missing.log";
    testsupport::writeFile(empty, "");
    testsupport::writeFile(packed, std::string("\x1f\x8b\x08\0", 4) + "packed");
    testsupport::writeFile(junk, "not a log line\n");
    testsupport::writeFile(junk2, "not a log line either\n");
    std::filesystem::create_directories(folder);
    rec.NoPromptInvalid = false;
    responder.press("Log file is empty or does not exist.", "&OK")
        .press("Log file is a folder, not a file: only a file can be read as a log.", "&OK")
        .press("Log file is compressed (gzip)", "&OK")
        .press("Log file does not exist.", "&OK")
        .expect({.expectMessage = "Log file does not contain any valid lines.",
                 .sets = {{"cap:Do &not Show this Message again", "1"}},
                 .press = "&OK"});
    const size_t before = responder.shown().size();
    // The files after the box was ticked are skipped silently.
    EXPECT_TRUE(read(empty + "|" + folder + "|" + packed + "|" + missing + "|" + junk + "|" + junk2 + "|" + packed +
                     "|" + missing));
    EXPECT_EQ(responder.pending(), 0u);
    ASSERT_EQ(responder.shown().size(), before + 5);
    for (size_t k = before; k < responder.shown().size(); ++k) EXPECT_TRUE(hasDontShowAgainBox(responder.shown()[k]));
    EXPECT_TRUE(rec.NoPromptInvalid);
    EXPECT_EQ(rec.ProblemFiles[rec.ProblemFiles.ubound()], junk2);  // noted all the same
}

// A run of one file needs no record of the run's start: its file's record holds it.
TEST_F(ReadRun, OnlyARunOfSeveralFilesOpensWithAStartRecord) {
    const std::string one = site.home / "logs/one.log";
    testsupport::writeFile(one, statusLine("1.1.1.1", "10:00:00", "/a.html") + "\n");
    EXPECT_TRUE(read(one));
    const auto records = logimport::historyRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Action, "Start Read File: " + one);
    EXPECT_NE(records[0].MainTime, "..");  // the run's start time
}

// Each file that passes its checks gets a start record with its first and last stamp,
// written before the overlap question; the run's start time stands in the first only.
// A file read completely gets its done record with "j/m", and " [List i/n]" in a list.
TEST_F(ReadRun, HistoryRecordsOfEachFile) {
    const std::string one = site.home / "logs/1.log", w1 = site.home / "logs/w1.log",
                      w2 = site.home / "logs/w2.log", overlap = site.home / "logs/overlap.log";
    testsupport::writeFile(one, statusLine("1.1.1.1", "10:00:00", "/a.html") + "\n" +
                                    statusLine("1.1.1.1", "10:20:30", "/b.html") + "\n");
    testsupport::writeFile(w1, statusLine("2.2.2.2", "11:00:00", "/a.html") + "\n");
    testsupport::writeFile(w2, statusLine("3.3.3.3", "12:00:00", "/a.html") + "\n");
    testsupport::writeFile(overlap, statusLine("4.4.4.4", "10:10:00", "/c.html") + "\n" +
                                        statusLine("1.1.1.1", "10:20:30", "/b.html") + "\n");
    ui.arrange = [](std::vector<std::string>& files) { std::sort(files.begin(), files.end()); };
    testsupport::ScriptedResponder responder;
    responder.press("The following files will be processed", "&Yes").press("Dates on this log file overlap", "&No");
    EXPECT_TRUE(read(one + "|" + site.home / "logs/w*.log" + "|" + overlap));
    EXPECT_EQ(responder.pending(), 0u);

    const auto records = logimport::historyRecords();
    struct Row {
        std::string action, file, time, first, last;
    };
    const std::string any = "<time>";
    const std::vector<Row> expected = {
        {"** Start ADD **", "", "", "", ""},
        {"Start Read File: " + one, "1.log", any, "2026-12-10 10:00.00", "2026-12-10 10:20.30"},
        {"Done. Read File. 1/1 [List 1/3]", "1.log", "", "", ""},
        {"Start Read File: " + w1, "w1.log", "..", "2026-12-10 11:00.00", "2026-12-10 11:00.00"},
        {"Done. Read File. 1/2 [List 2/3]", "w1.log", "", "", ""},
        {"Start Read File: " + w2, "w2.log", "..", "2026-12-10 12:00.00", "2026-12-10 12:00.00"},
        {"Done. Read File. 2/2 [List 2/3]", "w2.log", "", "", ""},
        {"Start Read File: " + overlap, "overlap.log", "..", "2026-12-10 10:10.00", "2026-12-10 10:20.30"},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].action);
        const Row& e = expected[k];
        const auto& r = records[k];
        EXPECT_EQ(r.Action, e.action);
        if (e.action.starts_with("** ")) continue;
        EXPECT_EQ(r.FileName, e.file);
        if (!e.action.starts_with("Start")) continue;
        if (e.time == any) {
            EXPECT_NE(r.MainTime, "..");
            EXPECT_FALSE(r.MainTime.empty());
        } else {
            EXPECT_EQ(r.MainTime, e.time);
        }
        EXPECT_EQ(r.FirstDate, e.first);
        EXPECT_EQ(r.LastDate, e.last);
    }
}
