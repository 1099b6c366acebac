// File > "Add new raw log data" driven as a user would, through the boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/progress.h"
#include "logimport/addition_history.h"
#include "logimport/forms/add_log_data.h"
#include "logimport/forms/addition_history_list.h"
#include "logimport/forms/log_file_entry_dialog.h"
#include "logimport/search_engine_store.h"
#include "platform/sys/rt_error.h"
#include "tests/logimport/generated_site.h"
#include "tests/logimport_forms/test_read_site.h"
#include "tests/support/dialog_views.h"
#include "tests/support/scripted_responder.h"

namespace {

TEST(AddLogData, AGeneratedLogIsAddedFromTheDialogAndItsVisitsBuilt) {
    testsupport::TestReadSite s;
    const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
    gAppPath = src + "/resources/";
    STTA_SEDefsLoad();
    const std::string log = s.site.home / "gen.log", truthFile = s.site.home / "gen.truth";
    ASSERT_EQ(std::system(("python3 '" + src + "/tests/fixtures/genlog.py' 3000 --seed 5 -o '" + log + "' --truth '" +
                           truthFile + "'")
                              .c_str()),
              0);
    INI_Put("Main", "PAFNlog", STTA_LogFileEntryJoin(log, "Combined (Apache, NGINX)"), "::*");
    INI_Put("Main", "DoAdd", "1", "::*");

    testsupport::ScriptedResponder responder;
    responder.press("Select File to add", "Sta&rt. Read Log File")
        .press("Main Processing [add lines]", "&OK")
        .press("Total log lines read", "&OK")
        .press("Data added.", "Don&e");
    STTA_AddLogData();
    EXPECT_EQ(responder.pending(), 0u);

    const long long lines = s.site.count("SELECT COUNT(*) FROM logline");
    EXPECT_GT(lines, 2000);
    EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline WHERE VisitID IS NULL"), 0);
    const auto truth = testsupport::readTruth(truthFile);
    EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM visit WHERE StzdSearchTerm IS NOT NULL"),
              static_cast<long long>(truth.size()));
    // The completion box tells what was added.
    bool told = false;
    for (const auto& box : responder.shown())
        if (box.message.find("Added: ") != std::string::npos) told = true;
    EXPECT_TRUE(told);
    gAppPath.clear();
}

TEST(AddLogData, DoneLeavesAtOnceAndCancelReadsNothing) {
    testsupport::TestReadSite s;
    s.writeLog(testsupport::combinedLine("/index.html", "-", "Mozilla"));
    INI_Put("Main", "DoAdd", "1", "::*");
    testsupport::ScriptedResponder responder;
    responder.press("Select File to add", "Sta&rt. Read Log File")
        .press("Main Processing [add lines]", "&Cancel")
        .press("Select File to add", "Don&e");
    STTA_AddLogData();
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), 0);
}

// Enter starts the read only before one: the dialog shown again after the read closes
// on Enter, where a second read of the same files would ask the overlap question
// (No by default) and record them as not added.
TEST(AddLogData, EnterStartsTheReadOnlyBeforeARun) {
    testsupport::TestReadSite s;
    s.writeLog(testsupport::combinedLine("/index.html", "-", "Mozilla"));
    INI_Put("Main", "DoAdd", "1", "::*");
    const auto enterOn = [](std::string expected) {
        return [expected](const core::DlgView& v, core::DlgDriver& d) {
            ASSERT_GT(v.dfltButton, 0);
            EXPECT_EQ(v.buttons.at(static_cast<std::size_t>(v.dfltButton - 1)), expected);
            d.key(13, 0);
        };
    };
    testsupport::ScriptedResponder responder;
    responder.expect({.expectMessage = "Select File to add", .act = enterOn("Sta&rt. Read Log File")})
        .press("Main Processing [add lines]", "&OK")
        .press("Total log lines read", "&OK")
        .expect({.expectMessage = "Data added.", .act = enterOn("Don&e")});
    STTA_AddLogData();
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), 1);
}

// The dialog's options stay as the user left them, whichever way it was closed.
TEST(AddLogData, DoneKeepsTheOptionsAsSet) {
    testsupport::TestReadSite s;
    INI_Put("Main", "newbots", "1", "::*");
    const std::string newBots = "cap:&Look for new robots and crawlers first [preprocessing]";
    testsupport::ScriptedResponder responder;
    responder.expect({.expectMessage = "Select File to add", .sets = {{newBots, "0"}}, .press = "Don&e"})
        .expect({.expectMessage = "Select File to add", .press = "Don&e"});
    STTA_AddLogData();
    STTA_AddLogData();
    EXPECT_EQ(responder.pending(), 0u);
    EXPECT_FALSE(INI_GetFlag("Main", "newbots", "::*", kIniMissingEmpty));
    const core::DlgView& again = responder.shown().back();
    const auto box = std::find_if(again.ctls.begin(), again.ctls.end(),
                                  [](const core::CtlView& c) { return c.caption.find("Look for new robots") != std::string::npos; });
    ASSERT_NE(box, again.ctls.end());
    EXPECT_EQ(box->value, "0");
}

}  // namespace

namespace {

bool anyContains(const std::vector<std::string>& items, const std::string& text) {
    for (const auto& i : items)
        if (i.find(text) != std::string::npos) return true;
    return false;
}

// Each bad input is named in the problem files of the read with what is wrong, and
// the lines stored before stay as they were.
TEST(AddLogData, BadInputIsNamedInTheProblemFilesAndLosesNothing) {
    testsupport::TestReadSite s;
    const std::string valid = testsupport::combinedLine("/index.html", "-", "Mozilla") +
                              testsupport::combinedLine("/a.html", "-", "Mozilla", "200", "10:01:00");
    s.writeLog(valid);
    INI_Put("Main", "DoAdd", "1", "::*");
    {
        testsupport::ScriptedResponder first;
        first.press("Select File to add", "Sta&rt. Read Log File")
            .press("Main Processing [add lines]", "&OK")
            .press("Total log lines read", "&OK")
            .press("Data added.", "Don&e");
        STTA_AddLogData();
    }
    const long long stored = s.site.count("SELECT COUNT(*) FROM logline");
    ASSERT_EQ(stored, 2);

    const std::string logs = s.site.home / "logs/";
    testsupport::writeFile(logs + "binary.log", std::string("\x7f" "ELF\x01\x00\x00\xff\xfe\x00\x10", 11));
    testsupport::writeFile(logs + "other.log", "not a log line\nanother one\n" +
                                                   testsupport::combinedLine("/b.html", "-", "Mozilla", "200",
                                                                             "11:00:00") +
                                                   "third bad line\n");
    testsupport::writeFile(logs + "folder.log/keep", "");
    struct Case {
        std::string entry, problemFile, problem;
        long long storedAfter;
        std::string box = {};  // a box told even with the prompts for invalid lines off
    };
    std::vector<Case> cases = {
        {logs + "none*.log", logs + "none*.log", "No log file matches this name. Nothing read.", stored,
         "No file matches the file name pattern."},
        {logs + "folder.log", logs + "folder.log", "Log file is a folder, not a file: only a file can be read as a log. File Skipped.", stored},
        {logs + "missing.log", logs + "missing.log", "does not exist", stored},
        {logs + "binary.log", logs + "binary.log", "Log file does not contain any valid lines. File Skipped.", stored},
        {logs + "other.log", logs + "other.log", "3 log line[s] did not match the log format and were skipped.",
         stored + 1},
        // The first file again: its lines are found and skipped, not stored twice.
        {s.logPath, s.logPath, "Dates on this log file overlap with data that already have on database.",
         stored + 1},
    };
    // Permissions bind only a user other than root.
    if (::geteuid() != 0) {
        testsupport::writeFile(logs + "locked.log", valid);
        std::filesystem::permissions(logs + "locked.log", std::filesystem::perms::none);
        cases.insert(cases.begin(), {logs + "locked.log", logs + "locked.log",
                                     "Log file cannot be read (no permission to read it). File Skipped.", stored});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        INI_Put("Main", "PAFNlog", c.entry, "::*");
        std::vector<std::string> files, problems;
        std::string completion;
        testsupport::ScriptedResponder boxes;
        boxes.press("Select File to add", "Sta&rt. Read Log File")
            .press("Main Processing [add lines]", "&OK");
        if (c.entry == s.logPath) boxes.press("Do you want to add records from this file anyway?", "&Yes");
        if (!c.box.empty()) boxes.press(c.box, "&OK");
        boxes
            .expect({.act =
                         [&](const core::DlgView& v, core::DlgDriver& d) {
                             completion = v.message;
                             d.press("&OK");
                         }})
            .press(c.storedAfter > stored ? "Data added." : "No lines added: no log file could be read.",
                   "List Proble&m Files for last read")
            .expect({.act =
                         [&](const core::DlgView& v, core::DlgDriver& d) {
                             files = testsupport::gridIn(v).items;
                             d.choose(testsupport::gridIn(v).entry, {1});
                             d.press("&OK");
                         }})
            .expect({.act =
                         [&](const core::DlgView& v, core::DlgDriver& d) {
                             problems = testsupport::gridIn(v).items;
                             d.press("&Back");
                         }})
            .expect({.expectCaption = "Select log file", .press = "Don&e"})
            .press("Select File to add", "Don&e");
        STTA_AddLogData();
        EXPECT_EQ(boxes.pending(), 0u);
        EXPECT_EQ(files, std::vector<std::string>{c.problemFile});
        EXPECT_TRUE(anyContains(problems, c.problem)) << (problems.empty() ? "" : problems[0]);
        EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), c.storedAfter);
        if (c.entry == s.logPath) {
            EXPECT_NE(completion.find("2 exist."), std::string::npos) << completion;
        }
    }
}

}  // namespace

namespace {

// One addition from the dialog: the read started, the filters confirmed, the box after
// the read answered with `button`, and the dialog saying `status` closed. Returns what
// that box said.
std::string addFromDialog(const std::string& button, const std::string& status) {
    std::string told;
    testsupport::ScriptedResponder boxes;
    boxes.press("Select File to add", "Sta&rt. Read Log File")
        .press("Main Processing [add lines]", "&OK")
        .expect({.act =
                     [&](const core::DlgView& v, core::DlgDriver& d) {
                         told = v.message;
                         d.press(button);
                     }})
        .press(status, "Don&e");
    STTA_AddLogData();
    EXPECT_EQ(boxes.pending(), 0u);
    return told;
}

// A log format file that defines no format is told with its path, once: there is no
// read to report after it, and what was stored stays.
TEST(AddLogData, AFormatFileWithoutFormatsIsToldOnceAndLosesNothing) {
    testsupport::TestReadSite s;
    s.writeLog(testsupport::combinedLine("/index.html", "-", "Mozilla"));
    INI_Put("Main", "DoAdd", "1", "::*");
    addFromDialog("&OK", "Data added.");
    ASSERT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), 1);
    s.writeLog(testsupport::combinedLine("/a.html", "-", "Mozilla", "200", "11:00:00"));
    const struct {
        const char* name;
        std::string content;
    } cases[] = {{"empty", ""}, {"binary", std::string("\x7f" "ELF\x01\x00\x00\xff\xfe\x00\x10", 11)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gIniLogFmts = s.site.home / (std::string(c.name) + "-logfmts.ini");
        testsupport::writeFile(gIniLogFmts, c.content);
        const std::string told = addFromDialog("OK", "No lines added: no log file could be read.");
        EXPECT_NE(told.find("log format file " + gIniLogFmts), std::string::npos) << told;
        EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), 1);
    }
}

// A line longer than the reader takes is skipped and counted with the skipped lines,
// with its reason; the lines around it are stored.
TEST(AddLogData, AnOverlongLineIsCountedAmongTheSkippedLines) {
    testsupport::TestReadSite s;
    s.writeLog(testsupport::combinedLine("/index.html", "-", "Mozilla") + std::string(11'000'000, 'x') + "\n" +
               testsupport::combinedLine("/a.html", "-", "Mozilla", "200", "10:01:00"));
    INI_Put("Main", "DoAdd", "1", "::*");
    const std::string completion = addFromDialog("&OK", "Data added.");
    EXPECT_NE(completion.find("Lines longer than 10,000,000 bytes (skipped): 1."), std::string::npos) << completion;
    EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), 2);
}

// Every line of the file is read, and each line skipped is counted under one reason:
// the reasons and the lines added make the lines read, the share skipped is of those,
// and the history's closing record counts the same lines.
TEST(AddLogData, TheCompletionCountsEveryLineOnceAndTheHistoryAgrees) {
    using testsupport::combinedLine;
    testsupport::TestReadSite s;
    INI_Put("Main", "Skip404", true, gIniDbDef);
    INI_Put("Main", "DoAdd", "1", "::*");
    INI_Put("Main", "All", false, "::*");
    INI_Put("Main", "Filter", false, "::*");  // exclude the lines the main filter matches
    INI_Put("Main", "nocomp", true, "::*");
    const std::string pageFilter = "[Filters]\nFltr Sel=f\nSelLst=f\n[f]\nTyp=2\nMC=False\nColType=1\nVal=";
    testsupport::writeFile(gIniLdLnFltr, pageFilter + "/private\n");
    testsupport::writeFile(gIniFltrFiles, pageFilter + ".gif\n");
    gReadRec.NoPromptOverlap = true;
    const std::string stored = combinedLine("/d.html", "-", "Mozilla", "200", "09:00:00");
    s.writeLog(stored);
    EXPECT_NE(addFromDialog("&OK", "Data added.").find("Total log lines read: 1 in"), std::string::npos);

    s.writeLog(stored +                                                             // duplicate
               combinedLine("/index.html", "-", "Mozilla") +                        // added
               combinedLine("/a.html", "-", "Mozilla", "200", "10:00:01") +         // added
               "this is no log line\n" +                                            // no match
               combinedLine("/missing.html", "-", "Mozilla", "404", "10:00:02") +   // error status
               combinedLine("/error.html", "-", "Mozilla", "500", "10:00:03") +     // error status
               std::string(11'000'000, 'x') + "\n" +                                // over-long
               "\n" +                                                               // empty
               combinedLine("/b.html", "-", "Googlebot/2.1", "200", "10:00:04") +   // robot
               combinedLine("/private/p.html", "-", "Mozilla", "200", "10:00:05") + // main filter
               combinedLine("/img/logo.gif", "-", "Mozilla", "200", "10:00:06") +   // component
               combinedLine("/c.html", "-", "Mozilla", "200", "10:00:10"));         // added
    const std::string completion = addFromDialog("&OK", "Data added.");
    for (const char* told : {"Total log lines read: 12 in", "Added: 3", "75% skipped",
                             "1 exist. 1 filtered. 1 bots. 1 components.",
                             "Lines that did not match the log format (skipped): 1.",
                             "Lines with an HTTP error status, 4xx or 5xx (skipped): 2.",
                             "Lines longer than 10,000,000 bytes (skipped): 1.",
                             "Empty lines and comment lines (skipped): 1."})
        EXPECT_NE(completion.find(told), std::string::npos) << told << "\n" << completion;
    EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), 4);

    const auto records = logimport::historyRecords();
    ASSERT_FALSE(records.empty());
    const auto& closing = records.back();
    EXPECT_EQ(closing.Action, kHistoryDone);
    EXPECT_EQ(closing.LinesRead, "12");
    EXPECT_EQ(closing.LinesAccepted, "3");
}

// The list of additions: the first column names the record, and the dates of a file's
// start record read as those of the records after it.
TEST(AddLogData, LoggedAdditionsShowEveryDateInOneFormUnderItsCaption) {
    testsupport::TestReadSite s;
    s.writeLog(testsupport::combinedLine("/index.html", "-", "Mozilla") +
               testsupport::combinedLine("/a.html", "-", "Mozilla", "200", "10:01:00"));
    INI_Put("Main", "DoAdd", "1", "::*");
    addFromDialog("&OK", "Data added.");
    std::string header;
    std::vector<std::string> rows;
    testsupport::ScriptedResponder boxes;
    boxes.expect({.act = [&](const core::DlgView& v, core::DlgDriver& d) {
        header = testsupport::gridIn(v).caption;
        rows = testsupport::gridIn(v).items;
        d.press("Don&e");
    }});
    STTA_AddDataLogList();
    EXPECT_EQ(boxes.pending(), 0u);
    auto column = [](const std::string& text, long n) { return CHUNKS_GetEx(n, "\t", kChunksNoExclusion, text, ""); };
    EXPECT_EQ(column(header, 1), "Record");
    EXPECT_EQ(column(header, 4), "Lines in Visits");
    EXPECT_EQ(column(header, 5), "Visits Built");
    EXPECT_EQ(column(header, 6), "First Date");
    // Every field of a record has its column, and every column its header.
    for (long n = 1; n <= kHistoryFields; ++n) EXPECT_NE(column(header, n), "") << "column " << n;
    EXPECT_EQ(column(header, kHistoryFields + 1), "");
    ASSERT_EQ(rows.size(), 3u);  // start of the file, the file read, the run's close
    EXPECT_EQ(column(rows[0], 1), "Start Read File: " + s.logPath);
    for (const std::string& row : rows) {
        SCOPED_TRACE(column(row, 1));
        EXPECT_EQ(column(row, 6), "10 Dec 2026 10:00.00");
        EXPECT_EQ(column(row, 7), "10 Dec 2026 10:01.00");
    }
}

// The history as one record's line.
void historyWrite(const logimport::HistoryRecord& record) {
    std::string line;
    for (const std::string& field : record.fields()) line += (line.empty() ? "" : "?") + field;
    testsupport::writeFile(logimport::additionHistoryPath(), line + "\r\n");
}

// The closing record of an addition of the file, its other fields empty.
logimport::HistoryRecord closingRecordOf(const std::string& file) {
    logimport::HistoryRecord record;
    record.Action = kHistoryDone;
    record.FileName = file;
    return record;
}

// A record's robot filter copy is shown as that addition's record, read only: its
// filters, no editing button, and the copy's file as it was. The copy is found by its
// name in the site's own folder, wherever the record says it was kept (a site moved or
// copied reads its own); one that is not there is told, and a record never leads to a
// file outside the site.
TEST(AddLogData, LoggedAdditionsShowARobotFilterCopyAsARecord) {
    testsupport::TestReadSite s;
    const std::string kept = s.site.home / "site/param/AddCpy_fltrbots.ini";
    const std::string copy = "[Filters]\nSkipRobotUserAgents=bot|crawl\n[bot]\nTyp=2\nVal=bot\nColType=2\n"
                             "[crawl]\nTyp=2\nVal=crawl\nColType=2\n";
    testsupport::writeFile(kept, copy);
    const std::string outside = s.site.home / "elsewhere.ini";
    testsupport::writeFile(outside, copy);
    const struct {
        const char* name;
        std::string named;  // in the record
        std::string missing;  // the path told missing; "" when the site's copy is shown
    } cases[] = {
        {"the site's own copy", kept, ""},
        {"a copy named where the site was before it moved", "/old/place/param/AddCpy_fltrbots.ini", ""},
        {"a copy of a site since removed", s.site.home / "removed/param/AddCpy_fltrbots_2.ini",
         s.site.home / "site/param/AddCpy_fltrbots_2.ini"},
        {"a file outside the site", outside, s.site.home / "site/param/elsewhere.ini"},
        {"the system's password file", "/etc/passwd", s.site.home / "site/param/passwd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logimport::HistoryRecord record = closingRecordOf("access.log");
        record.Written = "2026-12-10 10:05.00";
        record.RobotFiltersCopy = c.named;
        historyWrite(record);
        testsupport::ScriptedResponder boxes;
        boxes.expect({.press = "List E&xclude Robots Filters",
                      .act = [](const core::DlgView& v, core::DlgDriver& d) { d.choose(testsupport::gridIn(v).entry, {1}); }});
        if (!c.missing.empty()) {
            boxes.press("The copy of the robot filters used for that line is not in the site's folder (removed, or the "
                        "record names a file elsewhere):" + gCR + c.missing,
                        "OK");
        } else {
            boxes.expect({.expectCaption = "Copy of the robot filters used by the addition of access.log on "
                                           "2026-12-10 10:05.00",
                          .expectMessage = "Copy kept in: " + kept,
                          .act = [](const core::DlgView& v, core::DlgDriver& d) {
                              EXPECT_EQ(v.buttons, std::vector<std::string>{"&OK"});
                              ASSERT_FALSE(v.ctls.empty());
                              EXPECT_EQ(v.ctls.front().items.size(), 2u);
                              EXPECT_NE(v.ctls.front().items.front().find("bot"), std::string::npos);
                              d.press("&OK");
                          }});
        }
        boxes.expect({.expectCaption = "Logged Additions", .press = "Don&e"});
        STTA_AddDataLogList();
        EXPECT_EQ(boxes.pending(), 0u);
        EXPECT_EQ(testsupport::readFile(kept), copy);
    }
}

// A history that cannot be used, whole or one record of it, is told in plain words:
// what cannot be used, and that the site still holds what was stored.
TEST(AddLogData, LoggedAdditionsTellWhatOfTheHistoryIsUnusable) {
    testsupport::TestReadSite s;
    const std::string history = logimport::additionHistoryPath();
    logimport::HistoryRecord closing = closingRecordOf("access.log");
    closing.Written = "2026-12-10 10:05.00";
    closing.VisitsBuilt = "1,692";
    closing.SummaryFile = s.site.home / "site/param/Add_SEsummary_7.ini";
    // The record's line with `fields` fields.
    const auto recordOf = [&](size_t fields) {
        std::vector<std::string> kept = closing.fields();
        kept.resize(fields, "extra");
        std::string line;
        for (const std::string& field : kept) line += (line.empty() ? "" : "?") + field;
        return line + "\r\n";
    };
    const std::string other = s.site.home / "other-adddata.log";
    const struct {
        const char* name;
        std::function<void()> make;
        std::string button;  // pressed on the record: "" when the list does not open
        std::string told;
        std::string shown = {};  // in the record's row
    } cases[] = {
        {"a record cut to 40 fields", [&] { testsupport::writeFile(history, recordOf(40)); }, "SE Summar&y",
         "That line of the history cannot be used", "Damaged: this line of the history holds 40 fields where a record has 41"},
        {"a record grown to 42 fields", [&] { testsupport::writeFile(history, recordOf(42)); }, "List Proble&ms",
         "That line of the history cannot be used", "Damaged: this line of the history holds 42 fields where a record has 41"},
        {"a record whose summary is missing", [&] { testsupport::writeFile(history, recordOf(41)); }, "SE Summar&y",
         "The summary per search engine of that addition is missing from the site's folder:" + gCR +
             s.site.home / "site/param/Add_SEsummary_7.ini" + gCRCR + "The site still holds what the addition stored "
             "(visits built: 1,692)"},
        {"a history that is a folder", [&] { std::filesystem::create_directories(history); }, "",
         "The history of additions cannot be read: " + history + gCRCR + "It is a folder, not a file."},
        {"a history that is a link to another site's",
         [&] {
             testsupport::writeFile(other, recordOf(41));
             std::filesystem::create_symlink(other, history);
         },
         "", "It is not a file of the site's own folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(history);
        c.make();
        testsupport::ScriptedResponder boxes;
        if (!c.button.empty())
            boxes.expect({.expectCaption = "Logged Additions", .press = c.button,
                          .act = [&](const core::DlgView& v, core::DlgDriver& d) {
                              const auto& grid = testsupport::gridIn(v);
                              ASSERT_EQ(grid.items.size(), 1u);
                              EXPECT_EQ(CHUNKS_GetEx(3, "\t", kChunksNoExclusion, grid.items[0], "").find(c.shown), 0u)
                                  << grid.items[0];
                              d.choose(grid.entry, {1});
                          }});
        boxes.press(c.told, "OK");
        if (!c.button.empty()) boxes.expect({.expectCaption = "Logged Additions", .press = "Don&e"});
        STTA_AddDataLogList();
        EXPECT_EQ(boxes.pending(), 0u);
    }
    std::filesystem::remove_all(history);
}

// Each return to the list from a box of one of its rows shows the list anew, and the
// list it left is gone: a long history would otherwise keep one more copy of its rows
// for each return, until the list is left.
TEST(AddLogData, LoggedAdditionsKeepNoListTheyReturnedFrom) {
    testsupport::TestReadSite s;
    historyWrite(closingRecordOf("access.log"));
    testsupport::ScriptedResponder boxes;
    std::vector<qsizetype> widgets;
    for (int i = 0; i < 4; ++i)
        boxes
            .expect({.expectCaption = "Logged Additions", .press = "SE Summar&y",
                     .act = [&](const core::DlgView& v, core::DlgDriver& d) {
                         widgets.push_back(QApplication::allWidgets().size());
                         d.choose(testsupport::gridIn(v).entry, {1});
                     }})
            .press("No SE referrals found.", "OK");
    boxes.expect({.expectCaption = "Logged Additions", .press = "Don&e"});
    STTA_AddDataLogList();
    EXPECT_EQ(boxes.pending(), 0u);
    ASSERT_EQ(widgets.size(), 4u);
    for (const qsizetype n : widgets) EXPECT_EQ(n, widgets.front()) << ::testing::PrintToString(widgets);
}

// The list opens with no row chosen: each button that acts on an addition says what to
// do first, and the list comes back.
TEST(AddLogData, LoggedAdditionsButtonsWithNoRowChosenSayWhatToDo) {
    testsupport::TestReadSite s;
    historyWrite(closingRecordOf("access.log"));
    for (const char* button : {"List E&xclude Robots Filters", "List Proble&ms", "SE Summar&y"}) {
        SCOPED_TRACE(button);
        testsupport::ScriptedResponder boxes;
        boxes.expect({.expectCaption = "Logged Additions", .press = button})
            .press("Select an addition in the list first", "OK")
            .expect({.expectCaption = "Logged Additions", .press = "Don&e"});
        STTA_AddDataLogList();
        EXPECT_EQ(boxes.pending(), 0u);
    }
}

// Preprocessing alone: the user agents asking for robots.txt that no robot filter
// rejects are offered, and the chosen one becomes a robot filter; nothing is stored.
TEST(AddLogData, PreprocessingAloneTurnsAChosenNewRobotIntoAFilter) {
    testsupport::TestReadSite s;
    const std::string src = std::getenv("DRAVOLIN_SOURCE_DIR");
    gIniPPFindBots = src + "/resources/param/ppfindbots.ini";
    gIniPPFindBotsSkipUAs = s.site.home / "ppfindbotsskipuas.ini";
    testsupport::writeFile(gIniPPFindBotsSkipUAs, "[Main]\n");
    s.writeLog(testsupport::combinedLine("/robots.txt", "-", "NewCrawler/1.0") +
               testsupport::combinedLine("/robots.txt", "-", "GoodBot/2.0", "200", "10:00:05") +
               testsupport::combinedLine("/index.html", "-", "Mozilla", "200", "10:00:09"));
    INI_Put("Main", "DoAdd", "0", "::*");
    INI_Put("Main", "newbots", "1", "::*");
    std::vector<std::string> offered;
    testsupport::ScriptedResponder boxes;
    boxes.press("Select File to add", "Sta&rt. Read Log File")
        .expect({.act =
                     [&](const core::DlgView& v, core::DlgDriver& d) {
                         for (const auto& c : v.ctls)
                             if (c.type == "ListBox") {
                                 offered = c.items;
                                 d.choose(c.entry, {0});
                                 break;
                             }
                         d.press("&Add -->");
                     }})
        .press("", "&OK")
        .expect({.expectCaption = "filters used to exclude robots and crawlers.", .press = "&Cancel"})
        .press("New filters for robot and crawler user agents created successfully.", "Don&e");
    STTA_AddLogData();
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(offered, std::vector<std::string>{"NewCrawler/1.0 - 1"});
    const std::string created = INI_Get("Filters", "FltrBotsUASel", gIniFltrBots, 3);
    EXPECT_EQ(INI_Get(created, "Val", gIniFltrBots, 3), "newcrawler/1.0");
    EXPECT_EQ(INI_Get("Filters", "SkipRobotUserAgents", gIniFltrBots, 3), "bots|" + created);
    EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), 0);
    gIniPPFindBots.clear();
    gIniPPFindBotsSkipUAs.clear();
}

}  // namespace

namespace {

// Stops the read of a file at the first refresh of its progress, as its Stop button would.
class StopTheFirstFileRead : public core::ProgressReports {
public:
    const core::ScopedProgressReports installed_{this};
    void start(const std::string&, const std::string&, int64_t, const std::string&, long& reportNo, double, int, bool,
               const std::string&) override {
        reportNo = 1;
    }
    void update(int64_t&, const std::string& message, long, PIS_UpdateFlags) override {
        if (!stopped_ && message.find("Read data for") != std::string::npos) {
            stopped_ = true;
            throw sys::RtError(sys::kErrUserAbort, "Aborted by user");
        }
    }
    void end(long, bool) override {}
    void closeAll() override {}

private:
    bool stopped_ = false;
};

// Cuts the file short, inside a line past the first block, at the first refresh of its
// read, as another program truncating the log in place would.
class CutTheFileWhileRead : public core::ProgressReports {
public:
    const core::ScopedProgressReports installed_{this};
    explicit CutTheFileWhileRead(std::string path) : path_(std::move(path)) {}
    void start(const std::string&, const std::string&, int64_t, const std::string&, long& reportNo, double, int, bool,
               const std::string&) override {
        reportNo = 1;
    }
    void update(int64_t&, const std::string& message, long, PIS_UpdateFlags) override {
        if (message.find("Read data for") == std::string::npos || std::exchange(cut_, true)) return;
        std::error_code ec;
        std::filesystem::resize_file(path_, 10'500'000, ec);
    }
    void end(long, bool) override {}
    void closeAll() override {}

private:
    std::string path_;
    bool cut_ = false;
};

// Past one block of the reader (just over 11 MB), so that the next block is looked for
// after the cut.
std::string linesPastOneBlock() {
    const std::string line = testsupport::combinedLine("/a.html", "-", "Mozilla");
    std::string bytes;
    while (bytes.size() < 11'100'000) bytes += line;
    return bytes;
}

// A read that does not take every file it was given says so, in its text and its
// caption: where the user stopped it and which files were not read, which file was
// declined as overlapping stored data, a file that was not there, a file cut short
// under the read. The addition's record in the history names the same outcome.
TEST(AddLogData, AReadThatStopsOrIsDeclinedSaysWhatWasNotRead) {
    using testsupport::combinedLine;
    enum class End { CancelAtUnreadableLine, Stop, DeclinedOverlap, Missing, CutShort };
    const struct {
        const char* name;
        End end;
        std::vector<std::string> told;  // in the box after the read, in this order; "<v>", "<w>" the files
        std::string caption, status;
        long long stored;
        std::string action, note;  // of the addition's closing record
    } cases[] = {
        {"Cancel at an unreadable line", End::CancelAtUnreadableLine,
         {"The read was stopped at line 3 of <v>: the rest of that file was not read.", "Not read:", "<w>",
          "Total log lines read: 3 in", "Added: 2"},
         "Read Log Data Stopped", "Read raw log data cancelled or failed.", 2, kHistoryStopped,
         "** End ADD ** Stopped by the user at line 3 of <v>. Not read: <w>. Lines stored: 2."},
        {"Stop", End::Stop,
         {"The read was stopped at line 4 of <v>: the rest of that file was not read.", "Not read:", "<w>",
          "Added: 3"},
         "Read Log Data Stopped", "Read raw log data cancelled or failed.", 3, kHistoryStopped,
         "** End ADD ** Stopped by the user at line 4 of <v>. Not read: <w>. Lines stored: 3."},
        {"declined at the overlap question", End::DeclinedOverlap,
         {"Not added: you answered No to adding these log files, whose dates overlap the stored data:", "<w>"},
         "Log Data Not Added", "No lines added: you declined the log file", 1, kHistoryNotAdded,
         "** End ADD ** Not added, declined (their dates overlap the stored data): <w>. Nothing of it was stored."},
        {"the only file given is missing", End::Missing, {"Log files skipped: 1"}, "Log Data Not Added",
         "No lines added: no log file could be read.", 0, kHistoryNotAdded,
         "** End ADD ** Not added, refused by their checks: <gone> (Log file does not exist.). Nothing of it was "
         "stored."},
        {"the file cut short while read", End::CutShort, {"Total log lines read: "}, "Read Log Data Stopped",
         "Data added.", -1, kHistoryStopped,
         "** End ADD ** Stopped: <v> ended under the read (cut short, truncated or gone): the rest of it was not "
         "read. Lines stored: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestReadSite s;
        INI_Put("Main", "DoAdd", "1", "::*");
        const std::string logs = s.site.home / "logs/", v = logs + "v.log", w = logs + "w.log";
        testsupport::writeFile(v, combinedLine("/a.html", "-", "Mozilla", "200", "10:00:00") +
                                      combinedLine("/b.html", "-", "Mozilla", "200", "10:00:01") + "no log line\n" +
                                      combinedLine("/c.html", "-", "Mozilla", "200", "10:00:02"));
        testsupport::writeFile(w, combinedLine("/d.html", "-", "Mozilla", "200", "11:00:00"));
        std::optional<StopTheFirstFileRead> stop;
        std::optional<CutTheFileWhileRead> cut;
        testsupport::ScriptedResponder boxes;
        if (c.end == End::Missing || c.end == End::CutShort) {
            const std::string given = c.end == End::Missing ? logs + "gone.log" : v;
            if (c.end == End::CutShort) {
                testsupport::writeFile(v, linesPastOneBlock());
                cut.emplace(v);
            }
            INI_Put("Main", "PAFNlog", given, "::*");
            gReadRec.NoPromptInvalid = false;
            boxes.press("Select File to add", "Sta&rt. Read Log File")
                .press("Main Processing [add lines]", "&OK")
                .press(c.end == End::Missing ? "Log file does not exist." : "Log file became shorter while it was read.",
                       "&OK");
        } else if (c.end == End::DeclinedOverlap) {
            INI_Put("Main", "PAFNlog", w, "::*");
            boxes.press("Select File to add", "Sta&rt. Read Log File")
                .press("Main Processing [add lines]", "&OK")
                .press("Total log lines read", "&OK")
                .press("Data added.", "Don&e");
            STTA_AddLogData();
            boxes.press("Select File to add", "Sta&rt. Read Log File")
                .press("Main Processing [add lines]", "&OK")
                .press("Do you want to add records from this file anyway?", "&No");
        } else {
            INI_Put("Main", "PAFNlog", logs + "?.log", "::*");
            boxes.press("Select File to add", "Sta&rt. Read Log File")
                .press("Main Processing [add lines]", "&OK")
                .press("The following files will be processed", "&Yes");
            if (c.end == End::Stop) stop.emplace();
            gReadRec.NoPromptInvalid = c.end == End::Stop;
            // The box says what Cancel leaves unread.
            if (c.end == End::CancelAtUnreadableLine)
                boxes.expect({.expectMessage = "Press Cancel to stop the read: the rest of this file and the files "
                                               "after it are not read; the lines read before stay stored.",
                              .press = "&Cancel"});
        }
        std::string caption, told;
        boxes
            .expect({.act =
                         [&](const core::DlgView& view, core::DlgDriver& d) {
                             caption = view.caption;
                             told = view.message;
                             d.press("&OK");
                         }})
            .press(c.status, "Don&e");
        STTA_AddLogData();
        EXPECT_EQ(boxes.pending(), 0u);
        EXPECT_EQ(caption.rfind(c.caption + ". Site DB: ", 0), 0u) << caption;
        size_t at = 0;
        for (std::string part : c.told) {
            part = TXT_Replace(TXT_Replace(part, "<v>", v, true), "<w>", w, true);
            const size_t found = told.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << "\n" << told;
            if (found != std::string::npos) at = found + part.size();
        }
        // Of a read that stored nothing, "None skipped" would hide the files not read.
        if (c.end != End::CutShort) {
            EXPECT_EQ(told.find("None skipped"), std::string::npos) << told;
        }
        if (c.stored >= 0) {
            EXPECT_EQ(s.site.count("SELECT COUNT(*) FROM logline"), c.stored);
        }
        const auto history = logimport::historyRecords();
        const auto closing = std::find_if(history.rbegin(), history.rend(), [](const logimport::HistoryRecord& r) {
            return logimport::historyClosingRecord(r.Action);
        });
        ASSERT_NE(closing, history.rend());
        EXPECT_EQ(closing->Action, c.action);
        const std::string note =
            TXT_Replace(TXT_Replace(TXT_Replace(c.note, "<v>", v, true), "<w>", w, true), "<gone>", logs + "gone.log",
                        true);
        EXPECT_EQ(closing->Detail.rfind(note, 0), 0u) << closing->Detail;
    }
}

}  // namespace
