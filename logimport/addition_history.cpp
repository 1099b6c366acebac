#include "logimport/addition_history.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/dates.h"
#include "core/delimited_lists.h"
#include "core/file_names.h"
#include "core/file_open.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "core/numbers.h"
#include "logimport/filter_store.h"
#include "logimport/import_run.h"
#include "logimport/visit_building.h"
#include "platform/sys/file.h"
#include "platform/sys/file_system.h"
#include "platform/sys/rt_error.h"

namespace {

const std::string kMain = "Main";
// The first and last dates of a record, as a run's records write them.
constexpr char kDateForm[] = "dd mmm yyyy hh:nn.ss";

std::string paramFolder() { return FILENAM_Dir(gIniDbDef); }

std::string yesNo(bool b) { return b ? "Yes" : "No"; }

std::string stampText(double serial, const char* format) {
    return serial > 0 ? core::vbFormat(core::DateTime{serial}, format) : std::string();
}

// The whole file, or "" (with `ok` false) when it cannot be read.
std::string readWhole(const std::string& path, bool& ok) {
    std::string text, errorText, options = "-1";
    bool stopped = false, afterEnd = false;
    long length = 0;
    gOpenIfMissing = "C";
    ok = OPENBIN_ReadFileToBuf(path, 1, 0, false, text, stopped, length, errorText, afterEnd, options);
    return ok ? text : std::string();
}

// The file's last byte; "" when it is empty, missing or cannot be read. Only the end is
// read, however long the file.
std::string lastByte(const std::string& path) {
    try {
        sys::File file;
        file.open(path, sys::File::Access::Input);
        const long length = file.length();
        return length > 0 ? file.readAt(length, 1) : std::string();
    } catch (const sys::RtError&) {
        return {};
    }
}

// A new file name beside the history from the model; "" when none could be made.
std::string newCompanionName(const std::string& model) {
    std::string name;
    if (!FNGEN_NewFileName(paramFolder() + model, name, true, false, 0)) return {};
    return name;
}

// The names of the filters selected in a filter file, or "filter not selected".
std::string selectedFilterNames(const std::string& iniFile) {
    const std::string name = INI_Get("Filters", "Fltr Sel", iniFile, kIniMissingEmpty);
    if (core::trimBlanks(name).empty()) return "filter not selected";
    std::string names;
    bool any = false;
    FLTR_ReadConds(name, iniFile, names, any);
    return names == name ? name : name + ": " + names;
}

using logimport::HistoryRecord;

// The fields in the order stored.
constexpr std::string HistoryRecord::*kStored[] = {
    &HistoryRecord::Action,          &HistoryRecord::FileName,          &HistoryRecord::Detail,
    &HistoryRecord::LinesInVisits,   &HistoryRecord::FirstDate,         &HistoryRecord::LastDate,
    &HistoryRecord::LinesRead,       &HistoryRecord::LinesAccepted,     &HistoryRecord::BytesAccepted,
    &HistoryRecord::DupCheck,        &HistoryRecord::Duplicates,        &HistoryRecord::MainFilterOn,
    &HistoryRecord::MainFilterHits,  &HistoryRecord::RobotFilterOn,     &HistoryRecord::RobotFilterHits,
    &HistoryRecord::CompFilterOn,    &HistoryRecord::CompFilterHits,    &HistoryRecord::BytesSkipped,
    &HistoryRecord::RemFrag,         &HistoryRecord::RemQuery,          &HistoryRecord::KeepValues,
    &HistoryRecord::Skip404,         &HistoryRecord::FileSpec,          &HistoryRecord::MainTime,
    &HistoryRecord::PreprocessingTime, &HistoryRecord::Written,         &HistoryRecord::FirstLogLine,
    &HistoryRecord::LastLogLine,     &HistoryRecord::MainFilterKind,    &HistoryRecord::MainFilterNames,
    &HistoryRecord::CompFilterKind,  &HistoryRecord::CompFilterNames,   &HistoryRecord::RobotFilterKind,
    &HistoryRecord::RobotFiltersCopy, &HistoryRecord::ProblemSection,   &HistoryRecord::SummaryFile,
    &HistoryRecord::ErrorStatus,     &HistoryRecord::Unmatched,         &HistoryRecord::Overlong,
    &HistoryRecord::Empty,           &HistoryRecord::VisitsBuilt};
static_assert(std::size(kStored) == kHistoryFields);

// What a closing record's summary file keeps: the addition's change per engine and day,
// its visits and lines past the limit, and the addition's number.
struct SummaryCompanion {
    EngineDayTally days;
    long long visits = 0;
    long long robotLines = 0;
    long additionID = 0;
};

// One record of the history with what its companion files keep, written together.
struct PendingRecord {
    std::string path;  // the history file
    HistoryRecord record;
    std::optional<std::pair<core::StrArray, core::StrArray>> problems;  // files and texts, for AddLog_Errs.ini
    std::optional<SummaryCompanion> summary;                            // for a new summary file
};

// Writes the record's companions, then its line. False, with nothing shown, when a
// part cannot be written.
bool recordWritten(PendingRecord& r, std::string& errorText) {
    try {
        if (r.problems) {
            const long section = STTA_AddDataErrsSave(r.problems->first, r.problems->second);
            if (section > 0) r.record.ProblemSection = std::to_string(section);
        }
        if (r.summary) {
            const std::string path = newCompanionName("Add_SEsummary.ini");
            if (!path.empty()) {
                const SummaryCompanion& c = *r.summary;
                INI_Put(kMain, "Parm", CHUNKS_JoinEx(c.days.Keys, ":::", kChunksNoExclusion, 0, false), path, 2);
                INI_Put(kMain, "MaxNo", CHUNKS_JoinVariants(c.days.Counts, 0), path, 2);
                INI_Put(kMain, "Visits", std::to_string(c.visits), path, 2);
                INI_Put(kMain, "RobotLines", std::to_string(c.robotLines), path, 2);
                INI_Put(kMain, "Addition", std::to_string(c.additionID), path, 2);
                r.record.SummaryFile = path;
            }
        }
    } catch (const sys::RtError& e) {
        // What could not be saved and why; the box says what it means for the history.
        errorText = e.description().substr(0, e.description().find(gCRCR));
        return false;
    }
    // Checked as the line is written: the history may have been replaced meanwhile.
    errorText = logimport::historyUnusable();
    if (!errorText.empty()) return false;
    const std::vector<std::string> fields = r.record.fields();
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "?" : "") + logimport::historyField(fields[i]);
    // A history whose last line has no end (cut by a crash, or by a write of an earlier
    // version) gets one first, so that the record is a line of its own.
    const std::string last = lastByte(r.path);
    if (!last.empty() && last != "\n" && last != "\r") line = "\r\n" + line;
    return OPENBIN_BinaryFilePut(r.path, line + "\r\n", errorText, "A");
}

// Appends the record. One the history refuses is not kept in memory, where the end of
// the program would lose it: the addition it closes stays open in the site, and the
// next start writes its record from what the site holds. The first refusal of a run is
// told, unless the run told already that the site refused its writes (the same full
// disk, most often).
bool appendRecord(PendingRecord record, const logimport::ImportRun& run) {
    std::string errorText;
    if (recordWritten(record, errorText)) return true;
    // A full disk refuses the settings files too: told once, in whichever box met it first.
    if (run.StoreRefused || IniRefusalsToldOnce::told() || std::exchange(run.HistoryRefusalTold, true)) return false;
    IniRefusalsToldOnce::markTold();
    core::ui().info("The history of additions could not be written: " + record.path + gCRCR + errorText + gCRCR +
                        "The log data added are kept in the site; only the addition's record is missing for now. "
                        "The next start writes it from what the site holds, once the history's folder can be "
                        "written, or tells again why it cannot." +
                        gCRCR + "What to do: make room on that disk, or make the folder writable.",
                    "History of additions");
    return false;
}

}  // namespace

namespace logimport {

HistoryRecord HistoryRecord::fromFields(std::vector<std::string> fields) {
    HistoryRecord record;
    for (size_t i = 0; i < std::size(kStored) && i < fields.size(); ++i) record.*kStored[i] = std::move(fields[i]);
    record.FieldsHeld = fields.size();
    return record;
}

std::vector<std::string> HistoryRecord::fields() const {
    std::vector<std::string> out;
    for (const auto field : kStored) out.push_back(this->*field);
    return out;
}

std::string additionHistoryPath() { return paramFolder() + "adddata.log"; }

std::string historyUnusable() {
    switch (sys::nameKind(additionHistoryPath())) {
        case sys::NameKind::Missing:
        case sys::NameKind::RegularFile:
            return {};
        case sys::NameKind::Directory:
            return "It is a folder, not a file.";
        case sys::NameKind::Other:
            break;
    }
    return "It is not a file of the site's own folder: a link to a file elsewhere (another site's history, "
           "most often) or a device. Nothing of this site is written into it or read from it. Move it out of the "
           "site's param folder: the program then begins the site's own history there.";
}

namespace {

// The field keeps the path as written; the site's folder may have moved since, or been
// copied, when the path names another site's file.
std::string companionPath(const std::string& named) {
    const std::string name = FILENAM_FileName(TXT_Replace(named, "\\", "/", true));
    return core::trimBlanks(name).empty() ? std::string() : paramFolder() + name;
}

}  // namespace

std::string historySummaryPath(const HistoryRecord& record) { return companionPath(record.SummaryFile); }

std::string historyRobotFiltersPath(const HistoryRecord& record) { return companionPath(record.RobotFiltersCopy); }

std::string historyRecordDamage(const HistoryRecord& record) {
    constexpr size_t kEarlierFields = 36;
    if (record.FieldsHeld == kHistoryFields || record.FieldsHeld == kEarlierFields) return {};
    return "Damaged: this line of the history holds " + std::to_string(record.FieldsHeld) + " fields where a record has " +
           std::to_string(kHistoryFields) + " (cut short, or joined with another). It cannot be used. What the site "
           "stores is not affected.";
}

namespace {

// How a run's start records name its addition, after their own words.
const std::string kRunNumberLead = " Addition ";

bool runStartRecord(const std::string& action) {
    return action == kHistoryStartAdd || action.starts_with(kHistoryStartRead);
}

long summaryAddition(const HistoryRecord& record) {
    if (record.SummaryAddition >= 0) return record.SummaryAddition;
    const std::string path = historySummaryPath(record);
    return path.empty() ? 0 : STTA_AddDataAdditionRead(path);
}

// Each record of the text's lines.
template <class F>
void forEachRecord(std::string_view text, F&& f) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
        if (core::trimBlanks(line).empty()) continue;
        std::vector<std::string> fields;
        size_t from = 0;
        for (;;) {
            const size_t q = line.find('?', from);
            fields.emplace_back(line.substr(from, q == std::string::npos ? std::string_view::npos : q - from));
            if (q == std::string::npos) break;
            from = q + 1;
        }
        f(HistoryRecord::fromFields(std::move(fields)));
    }
}

// The additions the history's records name, by the names of their summary files, kept
// so that a reading of the history reads only the summaries of the records appended
// since the last: with a file per record, a long history made each addition (its
// number, its closing) as slow as its length. The index stands for the file while the
// file is the one indexed, as long as it was and with the same bytes where the reading
// stopped; anything else (another site made at the path, a history put back or edited)
// is indexed again from its start. A line not yet ended waits for its end.
struct HistoryIndex {
    std::string path;
    long readTo = 0;
    std::string endBytes;  // the last bytes read
    std::unordered_map<std::string, long> additionBySummary;
    std::unordered_set<long> closed;  // the additions whole closing records name
    std::unordered_map<long, std::string> runFiles;  // each run's files, as its first start record names them
    long highest = 0;  // the highest addition number named, none past the top
    std::string pastTop;  // the first record or file that names one past the top
};

// An index of the file at `path` that has read nothing yet.
HistoryIndex historyIndexOf(const std::string& path) {
    HistoryIndex x;
    x.path = path;
    return x;
}

// What one record adds to the index.
void historyIndexAdd(HistoryIndex& x, const HistoryRecord& record) {
    if (const std::string name = FILENAM_FileName(historySummaryPath(record)); !name.empty())
        x.additionBySummary[name] = summaryAddition(record);
    if (const long id = historyAdditionOf(record); id != 0) x.closed.insert(id);
    // A record cut short still names a number that was given.
    const bool start = runStartRecord(record.Action);
    const long id = start ? historyRunOf(record) : summaryAddition(record);
    if (start && id > 0 && id <= kAdditionNumberTop) x.runFiles.emplace(id, record.FileSpec);
    if (id <= kAdditionNumberTop)
        x.highest = std::max(x.highest, id);
    else if (x.pastTop.empty())
        x.pastTop = start ? additionHistoryPath() + " (a record of " + record.Written + ")"
                          : historySummaryPath(record) + " ([Main] Addition)";
}

std::mutex historyIndexLock;
HistoryIndex historyIndex;

// The index brought up to the file's end; with historyIndexLock held.
const HistoryIndex& historyIndexRead() {
    HistoryIndex& x = historyIndex;
    const std::string path = additionHistoryPath();
    const bool usable = historyUnusable().empty();
    if (x.path != path || !usable) x = historyIndexOf(path);
    if (!usable) return x;
    try {
        sys::File file;
        file.open(path, sys::File::Access::Input);
        const long length = file.length();
        const long kept = static_cast<long>(x.endBytes.size());
        if (length < x.readTo || (kept > 0 && file.readAt(x.readTo - kept + 1, kept) != x.endBytes))
            x = historyIndexOf(path);
        if (length == x.readTo) return x;
        const std::string tail = file.readAt(x.readTo + 1, length - x.readTo);
        const size_t whole = tail.find_last_of("\r\n");
        if (whole == std::string::npos) return x;
        forEachRecord(std::string_view(tail).substr(0, whole + 1),
                      [&](const HistoryRecord& record) { historyIndexAdd(x, record); });
        x.readTo += static_cast<long>(whole + 1);
        const std::string end = x.endBytes + tail.substr(0, whole + 1);
        x.endBytes = end.substr(end.size() - std::min<size_t>(end.size(), 64));
    } catch (const sys::RtError&) {
        x = historyIndexOf(path);
    }
    return x;
}

}  // namespace

long historyAdditionOf(const HistoryRecord& record) {
    return record.FieldsHeld == kHistoryFields && historyClosingRecord(record.Action) ? summaryAddition(record) : 0;
}

bool historyHoldsAddition(long id) {
    const std::lock_guard<std::mutex> held(historyIndexLock);
    return historyIndexRead().closed.contains(id);
}

long historyRunOf(const HistoryRecord& record) {
    if (record.FieldsHeld != kHistoryFields || !runStartRecord(record.Action)) return 0;
    const size_t at = record.Detail.rfind(kRunNumberLead);
    if (at == std::string::npos) return 0;
    return core::wholeOf<long>(TXT_Val(record.Detail.substr(at + kRunNumberLead.size())));
}

long historyAdditionHighest(std::string& pastTop) {
    const std::lock_guard<std::mutex> held(historyIndexLock);
    const HistoryIndex& x = historyIndexRead();
    pastTop = x.pastTop;
    return x.highest;
}

std::map<long, std::string> historyRunFiles() {
    const std::lock_guard<std::mutex> held(historyIndexLock);
    const HistoryIndex& x = historyIndexRead();
    return {x.runFiles.begin(), x.runFiles.end()};
}

std::set<long> historyAdditionsClosed() {
    const std::lock_guard<std::mutex> held(historyIndexLock);
    const HistoryIndex& x = historyIndexRead();
    return {x.closed.begin(), x.closed.end()};
}

std::string historyCount(double n) { return core::vbFormat(n, "#,###,###,###,##0"); }

bool historyClosingRecord(const std::string& action) {
    for (const std::string* closing : {&kHistoryDone, &kHistoryPartDone, &kHistoryStopped, &kHistoryNotAdded,
                                       &kHistoryFinished, &kHistoryPartFinished, &kHistoryCutOff, &kHistoryUpToDate})
        if (action == *closing) return true;
    return false;
}

std::string historyField(const std::string& text) {
    std::string out = TXT_Replace(text, "?", "*/*", true);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

std::vector<HistoryRecord> historyRecords() {
    std::vector<HistoryRecord> records;
    if (!historyUnusable().empty()) return records;
    bool ok = false;
    const std::string text = readWhole(additionHistoryPath(), ok);
    forEachRecord(text, [&](HistoryRecord record) { records.push_back(std::move(record)); });
    const std::lock_guard<std::mutex> held(historyIndexLock);
    const HistoryIndex& x = historyIndexRead();
    for (HistoryRecord& record : records) {
        // A record written since the index was read is looked up when asked.
        const auto found = x.additionBySummary.find(FILENAM_FileName(historySummaryPath(record)));
        if (found != x.additionBySummary.end()) record.SummaryAddition = found->second;
    }
    return records;
}

HistoryRecord historyRecordShown(HistoryRecord record) {
    if (std::string damage = historyRecordDamage(record); !damage.empty()) record.Detail = std::move(damage);
    for (std::string* const field : {&record.FirstDate, &record.LastDate}) {
        std::string& date = *field;
        if (date.size() != 19 || date[4] != '-' || date[16] != '.') continue;
        std::string readable = date;
        readable[16] = ':';
        if (const auto serial = core::parseDateText(readable))
            date = core::vbFormat(core::DateTime{*serial}, kDateForm);
    }
    return record;
}

std::vector<size_t> historyShownRows(const std::vector<HistoryRecord>& records, bool hideStartLines) {
    auto contains = [&](size_t i, const std::string& text) {
        for (const auto& f : records[i].fields())
            if (f.find(text) != std::string::npos) return true;
        return false;
    };
    std::vector<size_t> rows;
    for (size_t i = 0; i < records.size(); ++i) {
        if (hideStartLines && i + 1 < records.size() && contains(i, kHistoryStartRead) &&
            contains(i + 1, kHistoryDoneRead))
            continue;
        rows.push_back(i);
    }
    return rows;
}

}  // namespace logimport

bool STTA_AddDataLogWrite(const std::string& fileSpec, const std::string& mainTime, const ReadRec& rec,
                          const logimport::ImportRun& run,
                          const std::string& preprocessingTime, const std::string& action,
                          const std::string& secondText, const AddDataLogParts& parts,
                          const std::string& firstDate, const std::string& lastDate,
                          const std::string& visitsCount) {
    if (rec.Test.Active) return false;
    HistoryRecord r;
    if (parts.filters) {
        r.MainFilterKind = STTA_FltrSetText(rec.MainSet, "");
        r.MainFilterNames = rec.MainSet.Active ? selectedFilterNames(gIniLdLnFltr) : "filter not selected";
        r.CompFilterKind = STTA_FltrSetText(rec.CompSet, "page component");
        r.CompFilterNames = rec.CompSet.Active ? selectedFilterNames(gIniFltrFiles) : "filter not selected";
        r.RobotFilterKind = STTA_FltrSetText(rec.RobotSet, "user agent");
        if (rec.RobotSet.Active) r.RobotFiltersCopy = STTA_AddDataBotsCopy();
    }
    PendingRecord pending;
    pending.path = logimport::additionHistoryPath();
    if (parts.problems) pending.problems.emplace(rec.ProblemFiles, rec.ProblemTexts);
    if (parts.change) {
        pending.summary = SummaryCompanion{parts.change->engineDays(), parts.change->Visits,
                                           parts.change->RobotLines, parts.additionID};
        r.VisitsBuilt = logimport::historyCount(double(parts.change->Visits));
    }
    r.Action = action;
    r.FileName = FILENAM_FileName(fileSpec);
    r.Detail = secondText;
    // A run's start records name its addition: the closer of a run cut off finds by it
    // alone what the run stored.
    if (const long id = run.additionTally().id(); id != 0 && logimport::runStartRecord(action))
        r.Detail += logimport::kRunNumberLead + std::to_string(id) + ".";
    r.LinesInVisits = visitsCount;
    if (!firstDate.empty() || !lastDate.empty()) {
        r.FirstDate = firstDate;
        r.LastDate = lastDate;
    } else {
        r.FirstDate = stampText(run.File.FirstStamp, kDateForm);
        r.LastDate = stampText(run.File.LastStamp, kDateForm);
        r.FirstLogLine = stampText(run.File.FirstStamp, "yyyy-mm-dd hh:nn.ss");
        r.LastLogLine = stampText(run.File.LastStamp, "yyyy-mm-dd hh:nn.ss");
    }
    if (parts.counters) {
        using logimport::historyCount;
        r.LinesRead = historyCount(run.File.LinesRead);
        r.LinesAccepted = historyCount(run.File.LinesAccepted);
        r.BytesAccepted = historyCount(run.File.BytesAccepted);
        r.DupCheck = yesNo(run.DupCheck);
        r.Duplicates = historyCount(run.File.Duplicates);
        r.MainFilterOn = yesNo(rec.MainSet.Active);
        r.MainFilterHits = historyCount(run.File.MainHits);
        r.RobotFilterOn = yesNo(rec.RobotSet.Active);
        r.RobotFilterHits = historyCount(run.File.RobotHits);
        r.CompFilterOn = yesNo(rec.CompSet.Active);
        r.CompFilterHits = historyCount(run.File.CompHits);
        r.BytesSkipped = historyCount(run.File.BytesMatched - run.File.BytesAccepted);
        r.ErrorStatus = historyCount(run.File.ErrorStatus);
        r.Unmatched = historyCount(run.File.Unmatched);
        r.Overlong = historyCount(run.File.Overlong);
        r.Empty = historyCount(run.File.Empty);
    }
    if (parts.options) {
        r.RemFrag = yesNo(run.Options.RemFrag);
        r.RemQuery = yesNo(run.Options.RemQuery);
        r.KeepValues = yesNo(run.Options.LastKeepVal != 0);
        r.Skip404 = yesNo(run.Options.Skip404);
    }
    r.FileSpec = fileSpec;
    r.MainTime = mainTime;
    r.PreprocessingTime = preprocessingTime;
    r.Written = core::vbFormat(core::DateTime{core::vbNow()}, "yyyy-mm-dd hh:nn.ss");
    pending.record = std::move(r);
    return appendRecord(std::move(pending), run);
}

std::string STTA_AddDataBotsCopy() {
    bool ok = false;
    const std::string current = readWhole(gIniFltrBots, ok);
    if (!ok) return {};
    // A copy outside the site's own folder belongs to another site, which may be
    // removed with it: it counts as missing.
    const std::string last = INI_Get(kMain, "LastBotPiniAdd", gIniLastVals, kIniMissingEmpty);
    if (FILENAM_Dir(last) == paramFolder() && !FILENAM_FileName(last).empty()) {
        bool lastOk = false;
        const std::string copy = readWhole(last, lastOk);
        if (lastOk && copy == current) return last;
    }
    const std::string path = newCompanionName("AddCpy_fltrbots.ini");
    if (path.empty()) return {};
    std::string errorText;
    if (!OPENBIN_BinaryFilePut(path, current, errorText, "D")) return {};
    INI_Put(kMain, "LastBotPiniAdd", path, gIniLastVals);
    return path;
}

std::string STTA_AddLogErrsPath() { return paramFolder() + "AddLog_Errs.ini"; }

long STTA_AddDataErrsSave(core::StrArray files, core::StrArray texts) {
    // A read record never cleared holds its first file at 0: stored from 1 as the others.
    if (texts.inBounds(0) && !texts[0].empty()) {
        core::StrArray from1Files, from1Texts;
        from1Files.redim(0, files.ubound() + 1);
        from1Texts.redim(0, texts.ubound() + 1);
        for (long i = 0; i <= files.ubound(); ++i) from1Files.set(i + 1, files[i]);
        for (long i = 0; i <= texts.ubound(); ++i) from1Texts.set(i + 1, texts[i]);
        files = std::move(from1Files);
        texts = std::move(from1Texts);
    }
    const std::string path = STTA_AddLogErrsPath();
    const long n = core::wholeOf<long>(INI_GetNumVar(kMain, "MaxNo", path, kIniMissingDefault, "0")) + 1;
    INI_Put(kMain, "MaxNo", n, path, 2);
    const std::string section = std::to_string(n);
    if (!files.hasBounds()) files.redim(0, 0);
    if (!texts.hasBounds()) texts.redim(0, 0);
    if (texts.ubound() < files.ubound()) texts.redimPreserve(files.ubound());
    INI_Put(section, "PAFNs", CHUNKS_JoinEx(files, "|", kChunksNoExclusion, 1, false), path, 2);
    INI_Put(section, "descs", CHUNKS_JoinEx(texts, "##", kChunksNoExclusion, 1, false, kChunksMarker,
                                            files.ubound()),
            path, 2);
    return n;
}

void STTA_AddDataSectionRead(const std::string& section, core::StrArray& files, core::StrArray& texts) {
    const std::string path = STTA_AddLogErrsPath();
    const std::string names = INI_Get(section, "PAFNs", path, kIniMissingDefault, "");
    const std::string descs = INI_Get(section, "descs", path, kIniMissingDefault, "");
    files.redim(0, 0);
    texts.redim(0, 0);
    // The problems of a run without a file (the visits of an addition finished) have a
    // blank name.
    if (names.empty() && descs.empty()) return;
    CHUNKS_SplitEx(names, "|", kChunksNoExclusion, files, 1);
    CHUNKS_SplitEx(descs, "##", kChunksNoExclusion, texts, 1);
}

bool STTA_AddDataSummaryRead(const std::string& path, core::StrArray& keys, core::LngArray& counts) {
    const std::string parm = INI_Get(kMain, "Parm", path, kIniMissingDefault, "");
    if (parm.empty()) return false;
    CHUNKS_SplitEx(parm, ":::", kChunksNoExclusion, keys, 0);
    core::StrArray numbers;
    CHUNKS_SplitEx(INI_Get(kMain, "MaxNo", path, kIniMissingDefault, ""), "|", kChunksNoExclusion, numbers, 0);
    counts.redim(0, keys.ubound());
    for (long i = 0; i <= keys.ubound(); ++i)
        counts.set(i, numbers.inBounds(i) ? core::wholeOf<long>(TXT_Val(numbers[i])) : 0);
    return true;
}

logimport::AdditionChange STTA_AddDataChangeRead(const std::string& path) {
    logimport::AdditionChange change;
    core::StrArray keys;
    core::LngArray counts;
    if (STTA_AddDataSummaryRead(path, keys, counts))
        for (long i = 0; i <= keys.ubound(); ++i)
            if (!core::trimBlanks(keys[i]).empty() && counts[i] != 0) change.SearchVisits[keys[i]] += counts[i];
    auto number = [&](const char* key) {
        return core::wholeOf<long long>(TXT_Val(INI_Get(kMain, key, path, kIniMissingDefault, "0")));
    };
    change.Visits = number("Visits");
    change.RobotLines = number("RobotLines");
    return change;
}

long STTA_AddDataAdditionRead(const std::string& path) {
    return core::wholeOf<long>(TXT_Val(INI_Get(kMain, "Addition", path, kIniMissingDefault, "0")));
}
