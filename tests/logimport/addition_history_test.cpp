// The history of additions: the records and their companion files.
#include "logimport/addition_history.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "logimport/import_run.h"
#include "logimport/visit_building.h"
#include "tests/logimport/temp_site.h"
#include "tests/support/fake_user_interface.h"

namespace {

using Texts = std::vector<std::string>;

class AdditionHistory : public ::testing::Test {
protected:
    void SetUp() override {
        // The global filter paths point into the temporary site, so the code under test reads and
        // writes only there; TearDown clears them again so no later test sees them.
        gIniFltrBots = site_.home / "fltrbots.ini";
        gIniLdLnFltr = site_.home / "site/param/LdLnFltr.ini";
        gIniFltrFiles = site_.home / "site/param/FltrFiles.ini";
        // Gives the robot filter file real content, with section bots holding Val=bot, so the copy
        // tests have something to compare and later change.
        testsupport::writeFile(gIniFltrBots, "[Filters]\nSkipRobotUserAgents=bots\n[bots]\nTyp=2\nVal=bot\n");
        // The expected record fields come from these numbers: stamp 45366.25 reads back as "15 Mar
        // 2024 06:00.00", 45369.5 as "18 Mar 2024 12:00.00", and BytesSkipped is BytesMatched
        // minus BytesAccepted, 50000 - 40000 = "10,000".
        run_.File = ReadCounters{.LastStamp = 45369.5, .FirstStamp = 45366.25, .LinesRead = 1200,
                                 .BytesMatched = 50000, .LinesAccepted = 1000, .BytesAccepted = 40000,
                                 .Duplicates = 12, .RobotHits = 150};
        // With the robot set active, the record shows RobotFilterOn "Yes" and RobotFilterHits
        // "150"; the second record in the field test turns it off.
        rec_.RobotSet.Active = true;
    }
    void TearDown() override {
        gIniFltrBots.clear();
        gIniLdLnFltr.clear();
        gIniFltrFiles.clear();
    }
    // Writes one closing record with action kHistoryDone; the trailing "321" comes back as
    // LinesInVisits.
    void closingRecord(const std::string& spec, const AddDataLogParts& parts) {
        STTA_AddDataLogWrite(spec, "2 minutes", rec_, run_, "", kHistoryDone, "** End ADD ** Totals. All Files.", parts,
                             "", "", "321");
    }
    std::string path(const std::string& name) { return site_.home / ("site/param/" + name); }

    testsupport::TempSite site_;
    testsupport::FakeUserInterface ui_;
    ReadRec rec_;
    logimport::ImportRun run_;
};

// Every part of a closing record: the counters, the options, the filters and the problems.
const AddDataLogParts kAll{.counters = true, .options = true, .filters = true, .problems = true};

// The additions the history names follow the file: records appended since the last
// look are found, and a history put in its place (another site's, shorter or longer than
// the one read) is read from its start.
TEST_F(AdditionHistory, TheAdditionsNamedFollowTheFile) {
    const logimport::AdditionChange none;
    // Each call appends one closing record that names the given addition id, with an empty change.
    const auto close = [&](long id) { closingRecord("/logs/a.log", {.change = &none, .additionID = id}); };
    // Gives one "1" or "0" per id for whether the history holds it, then the highest id found.
    const auto held = [](std::initializer_list<long> ids) {
        std::string out;
        for (const long id : ids) out += logimport::historyHoldsAddition(id) ? "1" : "0";
        std::string pastTop;
        return out + " highest " + std::to_string(logimport::historyAdditionHighest(pastTop));
    };
    close(1);
    EXPECT_EQ(held({1, 2, 7, 8}), "1000 highest 1");
    close(2);
    EXPECT_EQ(held({1, 2, 7, 8}), "1100 highest 2");
    // Removing the file and writing one record for 7 gives a history shorter than the one last
    // read. Ids 1 and 2 must disappear, so the read starts over from the beginning.
    std::filesystem::remove(path("adddata.log"));
    close(7);
    EXPECT_EQ(held({1, 2, 7, 8}), "0010 highest 7");
    std::filesystem::remove(path("adddata.log"));
    // Three records give a replacement longer than the one-record history last read. It must still
    // be read from its start, so 7 is no longer held.
    for (int i = 0; i < 3; ++i) close(8);
    EXPECT_EQ(held({1, 2, 7, 8}), "0001 highest 8");
}

TEST_F(AdditionHistory, AClosingRecordHasAllItsFieldsWhateverTheyHold) {
    closingRecord("/logs/access?.log", kAll);
    rec_.RobotSet.Active = false;
    // No parts at all, and a line break in the spec that must become a space, so the record stays
    // on one line.
    closingRecord("/logs/one\nline?two", {});
    const std::string text = testsupport::readFile(path("adddata.log"));
    const auto records = logimport::historyRecords();
    ASSERT_EQ(records.size(), 2u);
    // Every record line splits into exactly its fields: "?" and line breaks are escaped.
    size_t lines = 0;
    // Each record ends in CRLF, so two records give exactly two line ends. An unescaped break in
    // the spec would add a third.
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 2u);
    for (const auto& r : records) EXPECT_EQ(r.fields().size(), size_t(kHistoryFields));
    // Only the separators between fields may remain, kHistoryFields - 1 per record; any "?" left
    // over from a spec would raise the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '?'), 2 * (kHistoryFields - 1));

    const auto& full = records[0];
    EXPECT_EQ(full.Action, "** Done **");
    EXPECT_EQ(full.FileName, "access*/*.log");
    EXPECT_EQ(full.LinesInVisits, "321");
    EXPECT_EQ(full.FirstDate, "15 Mar 2024 06:00.00");
    EXPECT_EQ(full.LastDate, "18 Mar 2024 12:00.00");
    EXPECT_EQ((Texts{full.LinesRead, full.LinesAccepted, full.BytesAccepted, full.Duplicates, full.RobotFilterOn,
                     full.RobotFilterHits, full.BytesSkipped}),
              (Texts{"1,200", "1,000", "40,000", "12", "Yes", "150", "10,000"}));
    EXPECT_EQ(full.FileSpec, "/logs/access*/*.log");
    EXPECT_EQ(full.FirstLogLine, "2024-03-15 06:00.00");
    EXPECT_FALSE(full.RobotFiltersCopy.empty());
    EXPECT_FALSE(full.ProblemSection.empty());

    const auto& bare = records[1];
    EXPECT_EQ(bare.FileSpec, "/logs/one line*/*two");
    // Without counters, options and filters their fields stay empty.
    using logimport::HistoryRecord;
    // Member pointers let one loop check every counter, option and filter field of the bare
    // record.
    for (const auto field :
         {&HistoryRecord::LinesRead, &HistoryRecord::LinesAccepted, &HistoryRecord::BytesAccepted,
          &HistoryRecord::DupCheck, &HistoryRecord::Duplicates, &HistoryRecord::MainFilterOn,
          &HistoryRecord::MainFilterHits, &HistoryRecord::RobotFilterOn, &HistoryRecord::RobotFilterHits,
          &HistoryRecord::CompFilterOn, &HistoryRecord::CompFilterHits, &HistoryRecord::BytesSkipped,
          &HistoryRecord::RemFrag, &HistoryRecord::RemQuery, &HistoryRecord::KeepValues, &HistoryRecord::Skip404,
          &HistoryRecord::MainFilterKind, &HistoryRecord::MainFilterNames, &HistoryRecord::CompFilterKind,
          &HistoryRecord::CompFilterNames, &HistoryRecord::RobotFilterKind, &HistoryRecord::RobotFiltersCopy})
        EXPECT_EQ(bare.*field, "");
}

TEST_F(AdditionHistory, ATestReadWritesNoHistory) {
    // A test read must leave both the history and the problem file unwritten.
    rec_.Test.Active = true;
    closingRecord("/logs/a.log", kAll);
    EXPECT_FALSE(std::filesystem::exists(path("adddata.log")));
    EXPECT_FALSE(std::filesystem::exists(path("AddLog_Errs.ini")));
}

TEST_F(AdditionHistory, UnchangedRobotFiltersShareOneCopy) {
    // A second call with the filters unchanged returns the same copy rather than making another.
    const std::string first = STTA_AddDataBotsCopy();
    EXPECT_EQ(STTA_AddDataBotsCopy(), first);
    EXPECT_EQ(testsupport::readFile(first), testsupport::readFile(gIniFltrBots));
    // Changing one filter value makes the next call write a new copy. That copy's path is then
    // stored under LastBotPiniAdd in the last-values file.
    INI_Put("bots", "Val", "spider", gIniFltrBots);
    const std::string second = STTA_AddDataBotsCopy();
    EXPECT_NE(second, first);
    EXPECT_EQ(testsupport::readFile(second), testsupport::readFile(gIniFltrBots));
    EXPECT_EQ(INI_Get("Main", "LastBotPiniAdd", gIniLastVals, 3), second);
}

// A last copy in another site's folder (LastVals copied from it, or the site since
// removed) counts as missing: the copy is made, and named, in the site's own folder.
TEST_F(AdditionHistory, ARobotFilterCopyOutsideTheSitesFolderIsNotReused) {
    const std::string other = site_.home / "other/param/AddCpy_fltrbots.ini";
    const std::string own = path("AddCpy_fltrbots.ini");
    const struct {
        const char* name;
        bool otherExists;
    } cases[] = {{"another site's copy, unchanged", true}, {"a removed site's copy", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are cleared first so each case starts alike.
        std::filesystem::remove(own);
        std::filesystem::remove(other);
        if (c.otherExists) testsupport::writeFile(other, testsupport::readFile(gIniFltrBots));
        // Makes the last-values file name the other site's copy, as if it had been copied from
        // there.
        INI_Put("Main", "LastBotPiniAdd", other, gIniLastVals);
        EXPECT_EQ(STTA_AddDataBotsCopy(), own);
        EXPECT_EQ(testsupport::readFile(own), testsupport::readFile(gIniFltrBots));
        EXPECT_EQ(INI_Get("Main", "LastBotPiniAdd", gIniLastVals, 3), own);
    }
}

TEST_F(AdditionHistory, ProblemListsAndTheEngineSummaryReadBackFromTheirFiles) {
    // Empties both lists; the appended entries then sit at indexes 1 and 2, which is what ubound
    // and the reads below expect.
    rec_.ProblemFiles.redim(0, 0);
    rec_.ProblemTexts.redim(0, 0);
    rec_.ProblemFiles.append("/logs/a|b.log");
    // The "|" and "##" in the text check that such characters survive the trip through the section
    // file unchanged.
    rec_.ProblemTexts.append("Log file is empty or does not exist. File Skipped.|second ## problem");
    rec_.ProblemFiles.append("/logs/c.log");
    rec_.ProblemTexts.append("Log line does not match");
    logimport::AdditionChange change;
    // Records 17 visits on day 20240318 for the engine "Finder", which reads back as key
    // "20240318|Finder" with count 17.
    logimport::STTA_SEVisitDayTally(change, "Finder", 20240318101500, 17);
    AddDataLogParts parts = kAll;
    parts.change = &change;
    closingRecord("/logs/*.log", parts);
    // The second closing record gets its own section, so its section name is "2".
    closingRecord("/logs/*.log", parts);
    const auto record = logimport::historyRecords().back();
    EXPECT_EQ(record.ProblemSection, "2");  // a section per closing record

    core::StrArray files, texts;
    STTA_AddDataSectionRead(record.ProblemSection, files, texts);
    ASSERT_EQ(files.ubound(), 2);
    EXPECT_EQ(files[1], "/logs/a|b.log");
    EXPECT_EQ(texts[1], "Log file is empty or does not exist. File Skipped.|second ## problem");
    EXPECT_EQ(texts[2], "Log line does not match");

    core::StrArray keys;
    core::LngArray counts;
    ASSERT_TRUE(STTA_AddDataSummaryRead(record.SummaryFile, keys, counts));
    ASSERT_EQ(keys.ubound(), 1);
    EXPECT_EQ(keys[1], "20240318|Finder");
    EXPECT_EQ(counts[1], 17);
}

// The first start record is followed by a "Done" record, so it is hidden. The second is followed
// by a stopped read, so it stays.
TEST(AdditionHistoryList, HidingDropsOnlyStartRecordsThatTheNextRecordCloses) {
    auto rec = [](const std::string& action) {
        logimport::HistoryRecord record;
        record.Action = action;
        return record;
    };
    const std::vector<logimport::HistoryRecord> records{
        rec("Start Read File: /a.log"), rec("Done. Read File. 1/1"),
        rec("Start Read File: /b.log"), rec("File Read Stopped.1/1"), rec("** Done **")};
    EXPECT_EQ(logimport::historyShownRows(records, false), (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(logimport::historyShownRows(records, true), (std::vector<size_t>{1, 2, 3, 4}));
}

}  // namespace
