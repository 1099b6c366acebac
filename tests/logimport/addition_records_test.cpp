// The history's closing records: one whole record for each addition number, whatever
// befell the addition, summing to what the site holds.
#include <atomic>
#include <cerrno>

#include "platform/sys/file.h"
#include "tests/logimport/addition_faults.h"

namespace {

using namespace testsupport;

// Acts once, as the closing record of an addition writes its summary file: its record's
// line is written next.
class AtTheRecord : public LastValsRouting {
public:
    explicit AtTheRecord(std::function<void()> act) : act_(std::move(act)) {}
    std::string iniValueHook(int code, const std::string& section, const std::string& entry, const std::string& file,
                             const std::string&) override {
        if (act_ && code == 2 && section == "Main" && entry == "Addition" &&
            file.find("Add_SEsummary") != std::string::npos)
            std::exchange(act_, nullptr)();
        return {};
    }

private:
    std::function<void()> act_;
};

// Kills the process as the site is about to mark an addition closed: its record is
// written, its mark is not. For the connections opened after it is installed.
int killAtTheClosedMark(void*, int action, const char* table, const char* column, const char*, const char*) {
    if (action == SQLITE_UPDATE && table && column && std::string_view(table) == "addition" &&
        std::string_view(column) == "Closed")
        ::raise(SIGKILL);
    return SQLITE_OK;
}
int killAtTheClosedMarkInstall(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_set_authorizer(db, &killAtTheClosedMark, nullptr);
    return SQLITE_OK;
}

// The closing records of the history with the addition each names (0: none).
std::vector<std::pair<logimport::HistoryRecord, long>> closingRecords() {
    std::vector<std::pair<logimport::HistoryRecord, long>> out;
    for (const auto& record : logimport::historyRecords())
        if (logimport::historyClosingRecord(record.Action))
            out.emplace_back(record, logimport::historyAdditionOf(record));
    return out;
}

// The lines past a visit's limit the problem lists of the closing records tell, summed.
long long robotLinesTold() {
    long long sum = 0;
    const auto number = [](const std::string& text, const std::string& lead) -> long long {
        const size_t at = text.find(lead);
        return at == std::string::npos ? 0 : std::stoll(text.substr(at + lead.size()));
    };
    for (const auto& [record, id] : closingRecords()) {
        if (record.ProblemSection.empty()) continue;
        core::StrArray files, texts;
        STTA_AddDataSectionRead(record.ProblemSection, files, texts);
        for (long i = texts.lbound(); texts.hasBounds() && i <= texts.ubound(); ++i)
            sum += number(texts[i], "Probable Bot. Total log lines ignored: ") -
                   number(texts[i], "Lines no longer taken for a robot's (their visits, rebuilt, are within the "
                                    "limit): ");
    }
    return sum;
}

// A history on a disk that fills as a record is written: of the write that the layer
// meets next in adddata.log, the first bytes go and the rest is refused (ENOSPC).
std::atomic<int> historyBytesLeft{-1};
long historyPartWritten(int fd, const std::string& path, std::string_view bytes) {
    if (path.ends_with("adddata.log") && historyBytesLeft >= 0) {
        const auto room = static_cast<size_t>(historyBytesLeft.exchange(0));
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, bytes.data(), std::min(room, bytes.size()));
    }
    return ::write(fd, bytes.data(), bytes.size());
}

// A disk with room for the history's short records (a run's and its files' starts)
// and not for its closing records.
long closingRecordsRefused(int fd, const std::string& path, std::string_view bytes) {
    if (path.ends_with("adddata.log") && (bytes.find("** End ADD **") != std::string_view::npos)) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, bytes.data(), bytes.size());
}

// What befalls the second addition of a sequence (or the upgrade of an earlier
// version's site), and when.
enum class Fault {
    None,
    Lock,                // another program's write lock on the site
    FullDisk,            // the site's disk: room for a few more pages, or none (`Moment::FirstCommit`)
    HistoryFolder,       // a folder in the history's place: no record of the history goes
    HistoryLink,         // a link to another site's history in the history's place: nothing goes through it
    HistoryPartWritten,  // the history's disk fills part way through the record's line
    HistoryFull,         // the site's disk full, and the history's too for its closing records
    HistoryLock,         // another program's write lock, and a history full for its closing records
    NumberAtTop,         // LastVals.ini names the highest number a 64-bit count holds
    NothingTaken,        // the site's disk full, and a folder in the history's place
    Kill,
    UpgradeKill,
};
enum class Moment { None, FirstCommit, InTheRead, InTheVisits, AtTheRecord, BeforeTheRecord, BetweenRecordAndMark, AfterTheMark };
// What happens next, before the cause is gone and the second log is added again (a
// killed run: before the next start).
enum class Then {
    Nothing,
    ThirdRefusedToo,   // a third addition in the same dialog, refused as well
    ThirdRefusedByLock,  // a third addition refused by another program's write lock
    ThirdStored,       // a third addition that stores its lines, the history still full for its record
    LastValsDeleted,   // LastVals.ini is lost
    LastValsOlder,     // an older LastVals.ini is put back, as a restore from a backup does
    SiteMoved,         // the site's folder is moved
    SiteCopied,        // the site's folder is copied, both are added to, the original goes
};

struct ClosingRow {
    const char* name;
    Fault fault;
    Moment moment;
    Then then;
    // The closing records once the next start is done, in order: action, and a part of
    // the note ("<second>" the second log).
    std::vector<std::pair<std::string, std::string>> records;
    std::string told = {};     // in a box of the second addition
    std::string endNamed = {};  // in the end of the second addition, as its completion box shows it
    // The file each closing record names, in order, when given ("<none>": it says none
    // is known).
    std::vector<std::string> files = {};
    bool secondAsList = false;  // the second addition reads "*d.log": second.log and third.log
};

const std::string kDone = "Totals. All Files.";
const std::string kUpgraded = "Site brought up to date. Visits built again";
const std::string kCutOff = "Cut off: its run ended without this record";
const std::string kLocked = "another program holds the site database locked.";
const std::string kFull = "the disk is full.";

const ClosingRow kClosingRows[] = {
    {"one that completes", Fault::None, Moment::None, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryDone, kDone}, {kHistoryDone, kDone}}, "", "Read Log Data Complete"},
    {"a lock during the read", Fault::Lock, Moment::InTheRead, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryStopped, "Stopped during the read of <second>: " + kLocked}, {kHistoryDone, kDone}},
     "is in use by another program", "Stopped"},
    {"a full disk during the read", Fault::FullDisk, Moment::InTheRead, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryStopped, "Stopped during the read of <second>: " + kFull}, {kHistoryDone, kDone}},
     "The disk is full", "Stopped"},
    {"a lock during the visit building", Fault::Lock, Moment::InTheVisits, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryStopped, "Stopped during the visit building: " + kLocked}, {kHistoryDone, kDone}},
     "is in use by another program", "Stopped"},
    {"a full disk during the visit building", Fault::FullDisk, Moment::InTheVisits, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryStopped, "Stopped during the visit building: " + kFull}, {kHistoryDone, kDone}},
     "The disk is full", "Stopped"},
    {"a lock as the record is written", Fault::Lock, Moment::AtTheRecord, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryDone, kDone}, {kHistoryDone, kDone}}, "", "Read Log Data Complete"},
    {"a history that cannot take the record", Fault::HistoryFolder, Moment::AtTheRecord, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryCutOff, kCutOff}, {kHistoryDone, kDone}},
     "The history of additions could not be written", "Recorded As Cut Off"},
    {"a history that is a link to another site's", Fault::HistoryLink, Moment::AtTheRecord, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryCutOff, kCutOff}, {kHistoryDone, kDone}},
     "It is not a file of the site's own folder", "Recorded As Cut Off"},
    {"a full disk part way through the record's line", Fault::HistoryPartWritten, Moment::AtTheRecord, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryCutOff, kCutOff}, {kHistoryDone, kDone}},
     "The history of additions could not be written", "Recorded As Cut Off"},
    {"two refused runs in one dialog", Fault::HistoryFull, Moment::FirstCommit, Then::ThirdRefusedToo,
     {{kHistoryDone, kDone}, {kHistoryCutOff, kCutOff}, {kHistoryCutOff, kCutOff}, {kHistoryDone, kDone}},
     "The disk is full"},
    {"LastVals.ini lost after a refused addition", Fault::FullDisk, Moment::FirstCommit, Then::LastValsDeleted,
     {{kHistoryDone, kDone}, {kHistoryStopped, "Nothing of it was stored."}, {kHistoryDone, kDone}},
     "The disk is full", "Stopped"},
    {"an older LastVals.ini put back after a refused addition", Fault::FullDisk, Moment::FirstCommit,
     Then::LastValsOlder,
     {{kHistoryDone, kDone}, {kHistoryStopped, "Nothing of it was stored."}, {kHistoryDone, kDone}},
     "The disk is full", "Stopped"},
    {"the site's folder moved", Fault::None, Moment::None, Then::SiteMoved,
     {{kHistoryDone, kDone}, {kHistoryDone, kDone}, {kHistoryDone, kDone}}, "", "Read Log Data Complete"},
    {"the site's folder copied, both added to", Fault::None, Moment::None, Then::SiteCopied,
     {{kHistoryDone, kDone}, {kHistoryDone, kDone}, {kHistoryDone, kDone}, {kHistoryDone, kDone}}, "",
     "Read Log Data Complete"},
    // Each run's record is its own, whatever order the runs stored and were refused in.
    {"stored, then refused at a full disk, in one dialog", Fault::HistoryFull, Moment::InTheVisits,
     Then::ThirdRefusedToo,
     {{kHistoryDone, kDone}, {kHistoryCutOff, "What it stored is kept."}, {kHistoryCutOff, "Nothing of it was stored."},
      {kHistoryDone, kDone}},
     "The disk is full", "Recorded As Cut Off", {"first.log", "second.log", "third.log", "second.log"}},
    {"stored, then refused by a lock, in one dialog", Fault::HistoryFull, Moment::InTheVisits,
     Then::ThirdRefusedByLock,
     {{kHistoryDone, kDone}, {kHistoryCutOff, "What it stored is kept."}, {kHistoryCutOff, "Nothing of it was stored."},
      {kHistoryDone, kDone}},
     "is in use by another program", "Recorded As Cut Off", {"first.log", "second.log", "third.log", "second.log"}},
    {"refused at a full disk, then stored, in one dialog", Fault::HistoryFull, Moment::FirstCommit,
     Then::ThirdStored,
     {{kHistoryDone, kDone}, {kHistoryCutOff, "Nothing of it was stored."}, {kHistoryCutOff, "What it stored is kept."},
      {kHistoryDone, kDone}},
     "The disk is full", "Recorded As Cut Off", {"first.log", "second.log", "third.log", "second.log"}},
    {"refused by a lock, then stored, in one dialog", Fault::HistoryLock, Moment::FirstCommit, Then::ThirdStored,
     {{kHistoryDone, kDone}, {kHistoryCutOff, "Nothing of it was stored."}, {kHistoryCutOff, "What it stored is kept."},
      {kHistoryDone, kDone}},
     "is in use by another program", "Recorded As Cut Off", {"first.log", "second.log", "third.log", "second.log"}},
    {"a list refused, then a file of one stored", Fault::HistoryFull, Moment::FirstCommit, Then::ThirdStored,
     {{kHistoryDone, kDone}, {kHistoryCutOff, "Nothing of it was stored."}, {kHistoryCutOff, "What it stored is kept."},
      {kHistoryDone, kDone}},
     "The disk is full", "Recorded As Cut Off", {"first.log", "*d.log", "third.log", "second.log"}, true},
    // A history that takes no record of the run, its start's neither.
    {"a start record refused, nothing stored", Fault::NothingTaken, Moment::FirstCommit, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryDone, kDone}}, "The disk is full", "Not Recorded",
     {"first.log", "second.log"}},
    {"a start record refused, lines stored", Fault::HistoryFolder, Moment::FirstCommit, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryCutOff, "Its log files are not known"}, {kHistoryDone, kDone}},
     "The history of additions could not be written", "Recorded As Cut Off", {"first.log", "<none>", "second.log"}},
    {"an addition number at the top of its range", Fault::NumberAtTop, Moment::FirstCommit, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryDone, kDone}, {kHistoryDone, kDone}}, "A stored addition number is damaged",
     "Read Log Data Complete", {"first.log", "second.log", "second.log"}},
    {"killed before its record", Fault::Kill, Moment::BeforeTheRecord, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryCutOff, kCutOff}}},
    {"killed between its record and its mark", Fault::Kill, Moment::BetweenRecordAndMark, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryDone, kDone}}},
    {"killed between its record and its mark, the folder then moved", Fault::Kill, Moment::BetweenRecordAndMark,
     Then::SiteMoved, {{kHistoryDone, kDone}, {kHistoryDone, kDone}}},
    {"killed after its mark", Fault::Kill, Moment::AfterTheMark, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryDone, kDone}}},
    {"an upgrade killed before its record", Fault::UpgradeKill, Moment::BeforeTheRecord, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryUpToDate, kUpgraded}}},
    {"an upgrade killed between its record and its mark", Fault::UpgradeKill, Moment::BetweenRecordAndMark,
     Then::Nothing, {{kHistoryDone, kDone}, {kHistoryUpToDate, kUpgraded}}},
    {"an upgrade killed after its mark", Fault::UpgradeKill, Moment::AfterTheMark, Then::Nothing,
     {{kHistoryDone, kDone}, {kHistoryUpToDate, kUpgraded}}},
};

// Points the program at the site's folder where it now is.
class SiteAt {
public:
    SiteAt(testsupport::TempSite& site, const std::string& folder)
        : dataDir_(gMainDataDir, folder), dbDef_(gIniDbDef, folder + "/param/dbdef.ini"),
          lastVals_(gIniLastVals, folder + "/param/LastVals.ini"), dbPath_(site.dbPath, folder + "/data/site1.db") {}

private:
    core::ScopedValue<std::string> dataDir_, dbDef_, lastVals_, dbPath_;
};

// Sequences of additions, in one dialog and across starts: a first one that completes,
// then a second that one of the rows befalls; where it was not killed, the same dialog
// adds it again once the cause is gone. After the next start every addition number has
// exactly one whole closing record; the records' summaries per engine and day, visits
// and lines past the limit (and the problem lists' counts of them) sum to the site;
// each record's summary, visits and lines stored are what the site holds of its
// addition, its action and note say how it ended, as the end of its run said; and a
// start after it records nothing more.
TEST(AdditionClosing, EveryAdditionHasOneRecordThatSaysWhatTheSiteHoldsOfIt) {
    testsupport::TempHome work;
    const auto [first, second] = twoLogs(work, 400, 1200, 2, 4);
    const std::string third = work / "third.log";
    testsupport::generateLog(third, work / "third.truth", 300, 5, 2);
    core::ScopedValue<std::string> errorLog(gPAFN_Errorlog, work / "errors.log");
    for (const ClosingRow& c : kClosingRows) {
        SCOPED_TRACE(c.name);
        testsupport::TempSite site(false);
        TBL_SiteVersionStamp(site.db);  // as a site made now
        LastValsRouting routing;
        core::ScopedShellHooks routed(&routing);
        testsupport::FakeUserInterface ui;
        INI_Put("Main", "EraseNonSE", "True", gIniDbDef);
        INI_Put("Main", "LmtVisitLines", "6", gIniDbDef);  // some visits have lines past it
        const bool upgrade = c.fault == Fault::UpgradeKill;
        const bool killed = c.fault == Fault::Kill || upgrade;
        std::optional<SiteAt> movedTo;
        const auto add = [&](const std::string& log, bool whileReading = true) {
            ReadRec rec;
            logimport::ImportRun run;
            run.VisitsWhileReading = whileReading;
            return testsupport::addAsTheCommand(site, log, rec, run).end;
        };
        {
            FirstButton boxes;
            add(first);
        }
        const std::string olderLastVals = testsupport::readFile(gIniLastVals);
        if (upgrade) testsupport::makeOld(site.db, testsupport::OldSite::BeforeTerms);
        sqlite3* other = nullptr;
        const auto lock = [&] {
            ASSERT_EQ(sqlite3_open(site.dbPath.c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        };
        const std::string history = logimport::additionHistoryPath();
        const std::string otherHistory = work / "other-site-adddata.log";
        const std::string otherHistoryText = "** Done **?other.log?Totals. All Files.\r\n";
        std::optional<sys::ScopedWriteLayer> historyLayer;
        // What the fault does, as it strikes.
        const std::map<Fault, std::function<void()>> strike = {
            {Fault::Lock, lock},
            {Fault::FullDisk, [&] { roomLeft(site.db, c.moment == Moment::FirstCommit ? 0 : 24); }},
            {Fault::HistoryFolder,
             [&] {
                 std::filesystem::rename(history, history + ".aside");
                 std::filesystem::create_directories(history);
             }},
            {Fault::HistoryLink,
             [&] {
                 std::filesystem::rename(history, history + ".aside");
                 testsupport::writeFile(otherHistory, otherHistoryText);
                 std::filesystem::create_symlink(otherHistory, history);
             }},
            {Fault::HistoryPartWritten,
             [&] {
                 historyBytesLeft = 40;
                 historyLayer.emplace(&historyPartWritten);
             }},
            {Fault::HistoryFull,
             [&] {
                 roomLeft(site.db, 0);
                 historyLayer.emplace(&closingRecordsRefused);
             }},
            {Fault::HistoryLock,
             [&] {
                 lock();
                 historyLayer.emplace(&closingRecordsRefused);
             }},
            {Fault::NumberAtTop, [&] { INI_Put("Main", "LastAdditionID", "9223372036854775807", gIniLastVals); }},
            {Fault::NothingTaken,
             [&] {
                 roomLeft(site.db, 0);
                 std::filesystem::rename(history, history + ".aside");
                 std::filesystem::create_directories(history);
             }},
        };
        // Before a third addition in the same dialog: the site refuses it as well (a full
        // disk stays full), refuses it by a lock, or takes it; the history still refuses
        // its closing record.
        const std::map<Then, std::function<void()>> beforeThird = {
            {Then::ThirdRefusedToo, [] {}},
            {Then::ThirdRefusedByLock,
             [&] {
                 pragmaNumber(site.db, "max_page_count = 1073741823");
                 lock();
             }},
            {Then::ThirdStored,
             [&] {
                 if (other) {
                     sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                     sqlite3_close(other);
                     other = nullptr;
                 }
                 pragmaNumber(site.db, "max_page_count = 1073741823");
             }},
        };
        const auto heal = [&] {
            if (other) {
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(other);
                other = nullptr;
            }
            pragmaNumber(site.db, "max_page_count = 1073741823");
            historyLayer.reset();
            if (std::filesystem::is_directory(history) || std::filesystem::is_symlink(history)) {
                std::filesystem::remove(history);
                std::filesystem::rename(history + ".aside", history);
            }
            if (c.fault == Fault::HistoryLink) {
                EXPECT_EQ(testsupport::readFile(otherHistory), otherHistoryText) << "written outside the site";
            }
        };
        // What comes after the second addition, before the cause is gone (the dialog's
        // responder answers its boxes).
        const std::map<Then, std::function<void()>> then = {
            {Then::LastValsDeleted, [&] { std::filesystem::remove(gIniLastVals); }},
            {Then::LastValsOlder, [&] { testsupport::writeFile(gIniLastVals, olderLastVals); }},
            {Then::SiteMoved,
             [&] {
                 site.db.close();
                 std::filesystem::rename(site.home / "site", site.home / "moved");
                 movedTo.emplace(site, site.home / "moved");
                 site.db = dao::Database(site.dbPath);
             }},
            {Then::SiteCopied,
             [&] {
                 site.db.close();
                 std::filesystem::copy(site.home / "site", site.home / "copy", std::filesystem::copy_options::recursive);
                 {
                     const SiteAt atCopy(site, site.home / "copy");
                     site.db = dao::Database(site.dbPath);
                     add(third);
                     site.db.close();
                 }
                 site.db = dao::Database(site.dbPath);
                 add(third);
                 // The original goes; the copy's history is its own.
                 site.db.close();
                 std::filesystem::rename(site.home / "site", site.home / "gone");
                 movedTo.emplace(site, site.home / "copy");
                 site.db = dao::Database(site.dbPath);
             }},
        };
        std::string told;
        std::vector<logimport::AdditionEnd> ends;
        if (killed) {
            site.db.close();
            const int ended = testsupport::runInChild([&] {
                if (c.moment == Moment::BetweenRecordAndMark)
                    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&killAtTheClosedMarkInstall));
                site.db = dao::Database(site.dbPath);
                AtTheRecord killing(c.moment == Moment::BeforeTheRecord ? std::function<void()>([] { ::raise(SIGKILL); })
                                                                        : nullptr);
                core::ScopedShellHooks routedHere(&killing);
                FirstButton boxes;
                if (upgrade) {
                    const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
                    TBL_SiteTablesUpgrade(site.db);
                } else {
                    add(second);
                }
                ::raise(SIGKILL);  // after the mark: the program ends before anything else
                return 0;
            });
            ASSERT_EQ(ended, 128 + SIGKILL);
            site.db = dao::Database(site.dbPath);  // as the next start opens it
            if (then.contains(c.then)) then.at(c.then)();
        } else {
            FirstButton boxes;
            std::optional<AtStep> atVisits;
            std::optional<AtTheRecord> atRecord;
            std::optional<core::ScopedShellHooks> routedAtRecord;
            const std::function<void()> act = strike.contains(c.fault) ? strike.at(c.fault) : nullptr;
            if (c.moment == Moment::InTheVisits) {
                const bool full = c.fault == Fault::FullDisk || c.fault == Fault::HistoryFull;
                if (full) site.db.execute("VACUUM");  // no free page left for the visit building
                atVisits.emplace("Add. Step 2/3", c.fault == Fault::FullDisk
                                                      ? std::function<void()>([&] { roomLeft(site.db, 0); })
                                                      : act);
            } else if (c.moment == Moment::AtTheRecord) {
                atRecord.emplace(act);
                routedAtRecord.emplace(&*atRecord);
            } else if (act) {
                act();
            }
            // Every line of the second left to the visit building, which then needs room.
            ends.push_back(add(c.secondAsList ? work / "*d.log" : second, c.moment != Moment::InTheVisits));
            if (beforeThird.contains(c.then)) {
                beforeThird.at(c.then)();
                ends.push_back(add(third));
            }
            if (atVisits) {
                EXPECT_TRUE(atVisits->fired) << "no visits were left to build after the read";
            }
            told = boxes.shown;
            if (!c.told.empty()) {
                EXPECT_NE(told.find(c.told), std::string::npos) << told;
            }
            heal();
            if (then.contains(c.then)) then.at(c.then)();
            // The cause gone, the same dialog adds again.
            add(second);
        }
        // The end of the run the row befell says what its record says.
        for (const logimport::AdditionEnd& end : ends)
            if (!c.endNamed.empty()) {
                EXPECT_NE((end.caption + " " + end.recordNote).find(c.endNamed), std::string::npos)
                    << end.caption << " / " << end.recordNote;
            }
        // The next start: an upgrade cut off is finished, then additions cut off are closed
        // and lines left without their visits offered (Yes).
        {
            const shell::ScopedLogImportHooks upgrading(testsupport::kUpgradeHooks);
            FirstButton boxes;
            ASSERT_TRUE(TBL_SiteUpToDate(site.db, false));
            ReadRec rec;
            long lines = 0;
            STTA_IncompleteAddFinish(site.db, rec, lines);
        }

        // Every record a whole line of its own.
        for (const auto& record : logimport::historyRecords())
            EXPECT_EQ(record.FieldsHeld, size_t(kHistoryFields)) << record.Action << " " << record.Detail;
        const auto records = closingRecords();
        std::vector<std::pair<std::string, std::string>> actions;
        for (const auto& [record, id] : records) actions.emplace_back(record.Action, record.Detail);
        EXPECT_EQ(records.size(), c.records.size()) << ::testing::PrintToString(actions);
        std::map<long, int> recordsOf;
        for (size_t i = 0; i < records.size(); ++i) {
            const auto& [record, id] = records[i];
            SCOPED_TRACE(record.Action + " " + record.Detail);
            if (i < c.files.size()) {
                if (c.files[i] == "<none>") {
                    EXPECT_EQ(record.FileName, "");
                    EXPECT_NE(record.Detail.find("not known"), std::string::npos);
                } else {
                    EXPECT_EQ(record.FileName, c.files[i]);
                }
            }
            if (i < c.records.size()) {
                EXPECT_EQ(record.Action, c.records[i].first);
                EXPECT_NE(record.Detail.find(TXT_Replace(c.records[i].second, "<second>", second, true)),
                          std::string::npos);
            }
            if (id == 0) continue;
            ++recordsOf[id];
            // What the record says its addition stored is what the site holds of it.
            const logimport::AdditionChange held = logimport::additionChangeRead(site.db, id);
            EXPECT_EQ(testsupport::changeRows(STTA_AddDataChangeRead(logimport::historySummaryPath(record))),
                      testsupport::changeRows(held));
            EXPECT_EQ(record.VisitsBuilt, logimport::historyCount(double(held.Visits)));
            if (!record.LinesAccepted.empty()) {
                EXPECT_EQ(record.LinesAccepted, logimport::historyCount(double(held.LinesStored)));
            }
            const bool stopped = record.Action == kHistoryStopped || record.Action == kHistoryCutOff;
            if (stopped) {
                EXPECT_NE(record.Detail.find(held.LinesStored > 0
                                                 ? "Lines stored: " + logimport::historyCount(double(held.LinesStored)) +
                                                       "."
                                                 : std::string("Nothing of it was stored.")),
                          std::string::npos);
            }
            // A refusal's box and the record say the same of what is stored (the boxes of
            // one refused run).
            if (stopped && !c.told.empty() && !told.empty() && ends.size() == 1) {
                EXPECT_EQ(told.find("Stored: nothing of this addition") != std::string::npos,
                          held.LinesStored == 0)
                    << told;
            }
        }
        long long additions = 0;
        site.db.forEachRow("SELECT AdditionID, Closed FROM addition", {}, [&](const dao::Statement& s) {
            ++additions;
            EXPECT_EQ(recordsOf[static_cast<long>(s.columnInt(0))], 1) << "addition " << s.columnInt(0);
            EXPECT_EQ(s.columnInt(1), 1) << "addition " << s.columnInt(0) << " is not closed";
        });
        EXPECT_GE(additions, 2);
        for (const auto& [id, n] : recordsOf) EXPECT_EQ(n, 1) << "addition " << id;
        EXPECT_EQ(testsupport::historySummed(), testsupport::heldCounts(site));
        EXPECT_EQ(robotLinesTold(),
                  site.count("SELECT COUNT(*) FROM logline WHERE VisitID <= -4 AND VisitID % 2 = 0"));
        EXPECT_GT(site.count("SELECT COUNT(*) FROM logline WHERE VisitID <= -4 AND VisitID % 2 = 0"), 0);

        // A start after it finds nothing to record.
        const size_t before = logimport::historyRecords().size();
        {
            FirstButton boxes;
            ReadRec rec;
            long lines = 0;
            STTA_IncompleteAddFinish(site.db, rec, lines);
            EXPECT_EQ(boxes.shown, "");
        }
        EXPECT_EQ(logimport::historyRecords().size(), before);
        site.db.close();
    }
}

}  // namespace

namespace {

// A run whose memory of its commits is behind the site (a commit that went through
// while the run took it for refused): its end and its record say what the site holds.
TEST(AdditionClose, TheRecordSaysWhatTheSiteHoldsNotWhatTheRunRemembers) {
    testsupport::TempSite site(false);
    TBL_SiteVersionStamp(site.db);
    LastValsRouting routing;
    core::ScopedShellHooks routed(&routing);
    testsupport::FakeUserInterface ui;
    site.db.execute("INSERT INTO addition (AdditionID, Closed, LinesStored, Visits, RobotLines) VALUES (7, 0, 0, 0, 0)");
    ReadRec rec;
    logimport::ImportRun run;
    run.additionTally().resume(site.db, 7);
    site.db.execute("UPDATE addition SET LinesStored = 742254, Visits = 310 WHERE AdditionID = 7");
    const logimport::AdditionEnd end = logimport::additionEnd(site.db, false, false, rec, run);
    EXPECT_NE(end.note.find("Lines stored: 742,254."), std::string::npos) << end.note;
    ASSERT_TRUE(logimport::additionClose(site.db, "big.log", "", rec, run, "", end.action, end.note, {}, "", ""));
    const auto records = logimport::historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].Detail.find("Lines stored: 742,254."), std::string::npos) << records[0].Detail;
    EXPECT_EQ(records[0].VisitsBuilt, "310");
}

}  // namespace
