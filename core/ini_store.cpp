#include "core/ini_store.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/delimited_lists.h"
#include "core/ini_alt_files.h"
#include "core/ini_entry_io.h"
#include "core/numbers.h"
#include "core/program_paths.h"
#include "core/shell_hooks.h"
#include "core/site_defaults.h"
#include "core/stored_text.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "core/vb_format.h"
#include "platform/sys/rt_error.h"

using namespace core::ini;

namespace {

// A value in three parts is kept as SplitEntry.0.X, SplitEntry.1.X and SplitEntry.2.X, with the
// counter SplitEntry.X holding 2, the last part number.
const std::string kSplitPrefix = "SplitEntry.";

// Cancel of the OK/Cancel box.
constexpr int kCancelButton = 2;

// "::*" names the file the shell routes (section, entry) to; resolved once, so that the
// parts and records of the entry go with it.
std::string routed(const std::string& section, const std::string& entry, const std::string& iniFile) {
    return iniFile == "::*" ? core::shellHooks().iniSectFileGet(section, entry) : iniFile;
}

bool isPartName(const std::string& entry) { return TXT_StartsWith(entry, kSplitPrefix, false); }

// partName(2, "Notes") gives "SplitEntry.2.Notes".
std::string partName(long i, const std::string& entry) {
    return kSplitPrefix + std::to_string(i) + "." + entry;
}

// Parts hold this many characters of a long value.
long partSize() { return std::lround(kSharedBufferLen * 0.95); }

// Values whose stored text would not fit the read buffer are kept in parts.
bool fitsOneEntry(const std::string& stored) {
    // readEntry reports a read that fills the buffer (kSharedBufferLen - 1 characters) as too
    // long, so a stored text must stay one character below that.
    return static_cast<long>(stored.size()) <= kSharedBufferLen - 2;
}

// Errors 8011, 8012 and 8013; an empty entry name, as INI_EraseSection passes, checks only the
// section.
void checkReservedNames(const std::string& section, const std::string& entry, const char* source) {
    if (TXT_StartsWith(section, kAltPrefix, false))
        throw sys::RtError(8011, "Section name cannot begin with \"AltNo.\": " + section, source);
    if (TXT_StartsWith(entry, kAltPrefix, false))
        throw sys::RtError(8012, "Entry name cannot begin with \"AltNo.\": " + entry, source);
    if (isPartName(entry))
        throw sys::RtError(8013, "Entry name cannot begin with \"SplitEntry.\": " + entry, source);
}

// The file a write or erase of (section, entry) goes to.
struct Target {
    // base is the resolved base path; file is where the entry is held, or for a linked base file
    // that holds it nowhere, empty.
    std::string base, linkHead, file;
    bool isLink = false;
};

Target targetOf(const std::string& section, const std::string& entry, const std::string& iniFile) {
    Target t;
    std::string resolved;
    t.base = INI_ResolveFile(section, entry, iniFile, resolved, t.isLink, t.linkHead);
    // For a linked base file the holder is searched: the base file, the recorded alternate file,
    // or the newest alternate file that has the entry.
    t.file = t.isLink ? INI_LinkTargetFile(section, entry, t.base, t.linkHead) : t.base;
    return t;
}

// The last part number of a split value, -1 when the value is not split.
long splitCounter(const std::string& section, const std::string& entry, const std::string& iniFile) {
    // The counter's own name begins with the prefix too, so reading the counter never looks for a
    // counter of its own.
    if (isPartName(entry)) return -1;
    // The counter is read in the marker mode, so a missing counter gives kIniMissingNumber instead
    // of a message or a default.
    int last = INI_GetInt(section, kSplitPrefix + entry, iniFile, kIniMissingMarker);
    return last == kIniMissingNumber ? -1 : last;
}

// Erases one entry (no split parts) where it is held, with its alternate-file record.
profile::WriteResult eraseOne(const std::string& section, const std::string& entry,
                              const std::string& iniFile) {
    Target t = targetOf(section, entry, iniFile);
    // No file holds the entry, so there is nothing to erase.
    if (t.file.empty()) return {};
    profile::WriteResult r = writeStored(t.file, section, entry, std::nullopt, false);
    // The base file's record under "AltNo.<section>" goes only once the entry's erase in an
    // alternate file has succeeded.
    if (r.ok() && t.isLink && t.file != t.base)
        writeStored(t.base, kAltPrefix + section, entry, std::nullopt, false);
    return r;
}

void eraseParts(const std::string& section, const std::string& entry, const std::string& iniFile,
                long from, long to) {
    // Both ends are included; when from is greater than to, nothing is erased.
    for (long i = from; i <= to; ++i) eraseOne(section, partName(i, entry), iniFile);
}

// Cuts a long value into parts whose stored text fits one entry each.
std::vector<std::string> cutParts(const std::string& value) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < value.size()) {
        // Parts start at partSize() characters and are halved until their stored text fits, since
        // encoding and escaping can make a text longer; a part never drops below one character, so
        // the loop always moves on, and an empty value gives no parts.
        size_t len = std::min(static_cast<size_t>(partSize()), value.size() - pos);
        while (len > 1 && !fitsOneEntry(storedValue(value.substr(pos, len)))) len /= 2;
        parts.push_back(value.substr(pos, len));
        pos += len;
    }
    return parts;
}

long writeParts(const std::string& section, const std::string& entry, const std::string& value,
                const std::string& iniFile, int mode) {
    std::vector<std::string> parts = cutParts(value);
    for (size_t i = 0; i < parts.size(); ++i)
        INI_PutReservedName(section, partName(static_cast<long>(i), entry), parts[i], iniFile, mode);
    long last = static_cast<long>(parts.size()) - 1;
    // The counter is written after the parts it makes readers look for.
    INI_PutReservedName(section, kSplitPrefix + entry, std::to_string(last), iniFile, mode);
    // Reads see the counter first, so the plain entry is dead text; erasing it keeps a stale copy
    // from coming back once the parts are erased.
    eraseOne(section, entry, iniFile);
    return last;
}

// While the site's LastVals.ini cannot be used (binary data, gone), an entry the shipped
// file holds reads as shipped: a missing-entry default may differ from it (DevShow) and
// would change what the reports show. The file is checked only for those few entries.
bool readShippedStandIn(const std::string& file, const std::string& section, const std::string& entry,
                        std::string& value) {
    if (gIniLastVals.empty() || file != gIniLastVals) return false;
    std::string shipped;
    if (!readEntry(shippedLastVals(), section, entry, shipped)) return false;
    // An empty problem text means the site's file is usable, so the entry is truly missing and the
    // normal policy applies.
    if (profile::iniFileProblem(file).empty()) return false;
    value = std::move(shipped);
    return true;
}

}  // namespace

void INI_GetCore(const std::string& section, const std::string& entry, std::string& result,
                 const std::string& fileArg, int mode, const std::string& dflt) {
    // Hook 1 is the read hook: only a non-empty answer replaces the file's value.
    if (std::string answer = core::shellHooks().iniValueHook(1, section, entry, fileArg, result); !answer.empty()) {
        result = std::move(answer);
        return;
    }
    const std::string iniFile = routed(section, entry, fileArg);
    profile::ReadScope scope;
    // Mode -1 keeps the mode already in force; mode 7 reads as mode 1 with the default applied.
    if (mode != -1) gIniMissingMode = mode == 7 ? 1 : mode;
    const int inForce = gIniMissingMode;
    const bool useDefault = mode == 7;
    // The caller's mode as it stands, for the reads made on its behalf.
    const int passOn = useDefault ? 7 : inForce;
    // The mode is reset on every exit, throws included, so it never outlasts one read; the nested
    // reads below reset it too, which is why inForce is taken first.
    struct ResetMode {
        ~ResetMode() { gIniMissingMode = gIniMissingModeDflt; }
    } reset;

    result.clear();
    long last = splitCounter(section, entry, iniFile);
    // Mode 7 passed on applies the default to each missing part, and its text is joined into the
    // result.
    if (last >= 0) {
        for (long i = 0; i <= last; ++i) {
            std::string part;
            INI_GetCore(section, partName(i, entry), part, iniFile, passOn, dflt);
            result += part;
        }
        return;
    }

    std::string resolved, linkHead;
    bool isLink = false;
    std::string base = INI_ResolveFile(section, entry, iniFile, resolved, isLink, linkHead);
    // A plain entry found in the base file ends the read.
    if (readEntry(base, section, entry, result)) return;
    if (readShippedStandIn(base, section, entry, result)) return;

    if (isLink) {
        std::string holder = INI_LinkTargetFile(section, entry, base, linkHead);
        // The holder is read as a file of its own; the base file was already tried and missed.
        if (!holder.empty() && holder != base) {
            INI_GetCore(section, entry, result, holder, passOn, dflt);
            return;
        }
    }
    // Mode 0 starts from an empty result, any other from the not-found marker, which
    // INIMsg_Section_EN_Missing may replace.
    result = inForce == 0 ? std::string() : kIniNotFound;
    INIMsg_Section_EN_Missing(section, entry, result, iniFile, inForce, useDefault, dflt);
}

std::string INI_Get(const std::string& section, const std::string& entry, const std::string& iniFile,
                    int mode, const std::string& dflt) {
    std::string result;
    INI_GetCore(section, entry, result, iniFile, mode, dflt);
    return result;
}

double INI_GetNum(const std::string& section, const std::string& entry, double& result,
                  const std::string& iniFile, int mode, const std::string& dflt) {
    std::string text = INI_Get(section, entry, iniFile, mode, dflt);
    // The marker becomes kIniMissingNumber; any other text is read by VB Val rules.
    result = text == kIniNotFound ? kIniMissingNumber : core::vbVal(text);
    return result;
}

double INI_GetNumVar(const std::string& section, const std::string& entry,
                     const std::string& iniFile, int mode, const std::string& dflt) {
    double result = 0;
    return INI_GetNum(section, entry, result, iniFile, mode, dflt);
}

int INI_GetInt(const std::string& section, const std::string& entry, const std::string& iniFile,
               int mode) {
    int value = 0;
    SYS32_IniGetInt(section, entry, value, iniFile, mode);
    return value;
}

void SYS32_IniGetInt(const std::string& section, const std::string& key, int& value,
                     const std::string& iniFile, int mode) {
    // Taken before the read, as INI_GetCore resets gIniMissingMode when it returns.
    const int chosen = mode == -1 ? gIniMissingMode : mode;
    struct ResetMode {
        ~ResetMode() { gIniMissingMode = gIniMissingModeDflt; }
    } reset;
    std::string text;
    // Read in the marker mode, so a missing entry can be told from any value it holds.
    INI_GetCore(section, key, text, iniFile, kIniMissingMarker);
    gIniMissingMode = chosen;
    if (text != kIniNotFound) {
        value = core::vbCInt(core::vbVal(text));
        return;
    }
    value = chosen > 0 ? kIniMissingNumber : 0;
    // An int cannot be empty, so mode 3 reports as mode 4 and gives 0; mode 7 becomes mode 1 with
    // "-1" as its default, so a missing entry gives -1; mode 1 keeps kIniMissingNumber.
    int reportMode = chosen == 3 ? 4 : chosen == 7 ? 1 : chosen;
    std::string result = std::to_string(value);
    INIMsg_Section_EN_Missing(section, key, result, iniFile, reportMode, chosen == 7, "-1");
    value = core::vbCInt(core::vbVal(result));
}

bool INI_GetBoolVar(const std::string& section, const std::string& entry, bool& result,
                    const std::string& iniFile, int mode, const std::string& dflt) {
    result = SYS32_StrIsTrue(INI_Get(section, entry, iniFile, mode, dflt));
    return result;
}

int INI_GetBool(const std::string& section, const std::string& entry, const std::string& iniFile) {
    bool result = false;
    // True gives -1 and false 0, in VB's manner.
    return INI_GetBoolVar(section, entry, result, iniFile, -1, "False") ? -1 : 0;
}

bool INI_GetFlag(const std::string& section, const std::string& entry, const std::string& iniFile,
                 int mode, const std::string& dflt) {
    // In mode 5 a missing entry counts as set: absent gives true and "False" gives false.
    if (mode == 5) {
        std::string text = INI_Get(section, entry, iniFile, kIniMissingMarker);
        return text == kIniNotFound || SYS32_StrIsTrue(text);
    }
    return SYS32_StrIsTrue(INI_Get(section, entry, iniFile, mode, dflt));
}

namespace {

void putValue(const std::string& section, const std::string& entry, const std::string& value,
              const std::string& fileArg, int mode, bool checkNames) {
    // While gIniNoWrite is set, every put does nothing.
    if (gIniNoWrite) return;
    // Hook 2 is the write hook: a non-empty answer means the hook took the write.
    if (!core::shellHooks().iniValueHook(2, section, entry, fileArg, value).empty()) return;
    const std::string iniFile = routed(section, entry, fileArg);
    profile::ReadScope scope;
    // Taken before the write, which may change the counter.
    const long oldLast = splitCounter(section, entry, iniFile);
    long newLast = -1;
    if (checkNames) checkReservedNames(section, entry, "INI_Put");
    if (gCR.empty() && gLF.empty())
        throw sys::RtError(8871, "INI write before the line-break strings were set", "INI_Put");

    Target t = targetOf(section, entry, iniFile);
    // The link text ">>n<base" for a linked base file, so INI_AltFileWrite resolves it to the same
    // list.
    std::string linkFile = t.isLink ? t.linkHead + "<" + t.base : t.base;
    // An entry that no file of a linked base holds goes to the current alternate file, the
    // section's record written in the base file.
    if (t.isLink && t.file.empty()) t.file = INI_AltFileWrite(section, entry, {}, linkFile, t.linkHead, true);

    std::string stored = storedValue(value);
    if (!fitsOneEntry(stored)) {
        newLast = writeParts(section, entry, value, iniFile, mode);
    } else {
        profile::WriteResult r = writeStored(t.file, section, entry, stored, true);
        // A write refused for size goes to an alternate file; inside an alternate-file move, where
        // gIniInAltMove is set, it is reported instead, so the hand-off cannot repeat itself.
        if (r.error == EFBIG && !gIniInAltMove) {
            INI_AltFileWrite(section, entry, value, linkFile, t.linkHead, false);
        } else {
            CheckRC(r.ok() ? 1 : 0, refusedWriteText(t.file, "[" + section + "] " + entry, r), mode);
        }
    }
    // Old parts 0 to 3 and new parts 0 and 1 erase parts 2 and 3; a new value that fits one entry
    // (newLast -1) erases them all, and the counter too.
    if (oldLast > newLast) eraseParts(section, entry, iniFile, newLast + 1, oldLast);
    if (oldLast >= 0 && newLast < 0) eraseOne(section, kSplitPrefix + entry, iniFile);
}

}  // namespace

void INI_Put(const std::string& section, const std::string& entry, const std::string& value,
             const std::string& iniFile, int mode) {
    putValue(section, entry, value, iniFile, mode, true);
}

// Used for parts, counters and entries moved to alternate files, whose names the check would
// refuse.
void INI_PutReservedName(const std::string& section, const std::string& entry, const std::string& value,
                         const std::string& iniFile, int mode) {
    putValue(section, entry, value, iniFile, mode, false);
}

void INI_Put(const std::string& section, const std::string& entry, const char* value,
             const std::string& iniFile, int mode) {
    INI_Put(section, entry, std::string(value), iniFile, mode);
}
void INI_Put(const std::string& section, const std::string& entry, bool value,
             const std::string& iniFile, int mode) {
    INI_Put(section, entry, std::string(value ? "True" : "False"), iniFile, mode);
}
void INI_Put(const std::string& section, const std::string& entry, long value,
             const std::string& iniFile, int mode) {
    INI_Put(section, entry, std::to_string(value), iniFile, mode);
}
void INI_Put(const std::string& section, const std::string& entry, int value,
             const std::string& iniFile, int mode) {
    INI_Put(section, entry, std::to_string(value), iniFile, mode);
}
void INI_Put(const std::string& section, const std::string& entry, double value,
             const std::string& iniFile, int mode) {
    INI_Put(section, entry, core::vbStr(value), iniFile, mode);
}

void INI_Put(const std::string& section, const std::string& entry, const core::Variant& value,
             const std::string& iniFile, int mode) {
    INI_Put(section, entry, core::vbCStr(value), iniFile, mode);
}

bool INI_EraseEntry(const std::string& section, const std::string& entry, const std::string& fileArg,
                    int mode) {
    const std::string iniFile = routed(section, entry, fileArg);
    checkReservedNames(section, entry, "INI_EraseEntry");
    // A long value lives in parts; erasing only the plain entry would leave it readable.
    long last = splitCounter(section, entry, iniFile);
    if (last >= 0) {
        eraseParts(section, entry, iniFile, 0, last);
        eraseOne(section, kSplitPrefix + entry, iniFile);
    }
    profile::WriteResult r = eraseOne(section, entry, iniFile);
    // Only the plain entry's erase is checked; the message names the routed file, not the one that
    // held the entry.
    CheckRC(r.ok() ? 1 : 0, refusedWriteText(iniFile, "the removal of [" + section + "] " + entry, r), mode);
    // CheckRC has just set it: true when the erase failed.
    return gIniLastFailed;
}

void INI_EraseSection(const std::string& section, const std::string& iniFile, int mode) {
    checkReservedNames(section, {}, "INI_EraseSection");
    std::string resolved, linkHead;
    bool isLink = false;
    std::string base = INI_ResolveFile(section, {}, iniFile, resolved, isLink, linkHead);
    profile::WriteResult r = eraseSection(base, section);
    // With alternate files, the section is erased from each of them and its "AltNo." record from
    // the base file; only the base file's result is checked.
    if (long n = gIniAltLists.find(base); isLink && n > 0) {
        const std::string list = gIniAltLists.list(n);
        for (long k = 1, count = CHUNKS_Count(list); k <= count; ++k)
            eraseSection(CHUNKS_Get(k, list), section);
        eraseSection(base, kAltPrefix + section);
    }
    CheckRC(r.ok() ? 1 : 0, refusedWriteText(iniFile, "the removal of section [" + section + "]", r), mode);
}

void INI_Flush(const std::string& iniFile, int mode) {
    std::string resolved, linkHead;
    bool isLink = false;
    // With no section or entry, the call resolves only the base file, and that file is flushed.
    profile::WriteResult r = profile::flush(INI_ResolveFile({}, {}, iniFile, resolved, isLink, linkHead));
    CheckRC(r.ok() ? 1 : 0, refusedWriteText(iniFile, "its changes", r), mode);
}

void INI_CopyEntry(const std::string& srcSection, const std::string& srcEntry,
                   const std::string& srcFile, int mode, std::string& tgtSection,
                   std::string& tgtEntry, std::string& tgtFile) {
    // Empty target names default to the source, so an empty tgtSection copies within the same
    // section.
    if (tgtSection.empty()) tgtSection = srcSection;
    if (tgtEntry.empty()) tgtEntry = srcEntry;
    if (tgtFile.empty()) tgtFile = srcFile;
    // Mode 6 reads as mode 1, so a missing source gives the marker; the target then keeps its
    // value, while other modes erase it.
    std::string value = INI_Get(srcSection, srcEntry, srcFile, mode == 6 ? 1 : mode);
    if (value == kIniNotFound) {
        // The marker is no value to store: the target of a missing source is missing too.
        if (mode != 6) INI_EraseEntry(tgtSection, tgtEntry, tgtFile, mode);
        return;
    }
    INI_Put(tgtSection, tgtEntry, value, tgtFile, mode);
}

long INI_CounterNext(const std::string& section, const std::string& entry, const std::string& iniFile,
                     bool write, int mode, long limit, long dflt) {
    // Next after the stored value: with limit 100 a stored 99 gives 100, which wraps to 1; a limit
    // below 1 never wraps.
    long next = core::vbCLng(INI_GetNumVar(section, entry, iniFile, mode, std::to_string(dflt))) + 1;
    if (limit >= 1 && next >= limit) next = 1;
    if (write) INI_Put(section, entry, next, iniFile, -1);
    return next;
}

namespace {

// The list at (section, entry) with the trimmed name added; false, with the reason in
// `message`, when the name is reserved or listed already.
bool listWithName(const std::string& section, const std::string& entry, const std::string& iniFile,
                  const std::string& newName, bool atFront, std::string& updated, std::string& message) {
    message.clear();
    try {
        // Both the section and the new name are checked, the name as an entry name.
        checkReservedNames(section, newName, "INI_CheckUniqueName");
    } catch (const sys::RtError&) {
        message = "Name cannot be prefixed with \"AltNo.\" or \"SplitEntry.\".";
        return false;
    }
    std::string name(core::trimBlanks(newName));
    // A missing list reads as empty, so the first name starts it.
    std::string list = INI_Get(section, entry, iniFile, kIniMissingEmpty);
    bool ok = false;
    updated = CHUNKS_InsertEx(list, name, "|", kChunksNoExclusion, 2, false, atFront, ok);
    if (!ok)
        message = "Name already exists. You must enter a unique name." + gCRCR +
                  "(Changes in upper/lower case are ignored." + gCR + "Leading and trailing blanks are ignored.)";
    return ok;
}

}  // namespace

bool INI_CheckUniqueName(const std::string& section, const std::string& entry,
                         const std::string& iniFile, const std::string& newName, bool show,
                         std::string& message, bool atFront) {
    std::string updated;
    const bool added = listWithName(section, entry, iniFile, newName, atFront, updated, message);
    // The list is written only when the name was added.
    if (added) INI_Put(section, entry, updated, iniFile, -1);
    if (show && !added) core::ui().info(message, "");
    return added;
}

std::string INI_UniqueNameProblem(const std::string& section, const std::string& entry,
                                  const std::string& iniFile, const std::string& newName) {
    std::string updated, message;
    // Nothing is written; an empty answer means the name would be taken.
    listWithName(section, entry, iniFile, newName, false, updated, message);
    return message;
}

std::string INI_UniqueDatedName(const std::string& section, const std::string& entry,
                                const std::string& iniFile, int show, std::string& message,
                                bool atFront) {
    // Names run "<date>.1", "<date>.2", ...; the first free one is added to the list and returned.
    const std::string date = core::vbFormat(core::DateTime{core::vbDate()}, "yyyymmdd");
    for (long k = 1;; ++k) {
        std::string name = date + "." + std::to_string(k);
        if (INI_CheckUniqueName(section, entry, iniFile, name, show == -1, message, atFront)) return name;
        // A reserved section refuses every name.
        if (TXT_StartsWith(message, "Name cannot", true)) return {};
    }
}

// Scopes nest: this one becomes the current scope and the outer one comes back in the destructor,
// so a refusal is told once per innermost scope.
IniRefusalsToldOnce::IniRefusalsToldOnce() : outer_(std::exchange(gIniRefusals, this)) {}

IniRefusalsToldOnce::~IniRefusalsToldOnce() { gIniRefusals = outer_; }

bool IniRefusalsToldOnce::told() { return gIniRefusals && gIniRefusals->told_; }

void IniRefusalsToldOnce::markTold() {
    if (gIniRefusals) gIniRefusals->told_ = true;
}

void CheckRC(long rc, const std::string& operation, int& mode) {
    // Mode -1 becomes quiet when gIniQuietRC was set, else it tells; the quiet flag holds for one
    // call only, as it is cleared here each time.
    if (mode == -1) mode = gIniQuietRC ? -1 : 0;
    gIniQuietRC = false;
    gIniLastFailed = rc == 0;
    if (rc != 0) return;
    if (mode == 0) {
        // One operation meets a refusing disk at every write: the first is told.
        if (gIniRefusals && std::exchange(gIniRefusals->told_, true)) return;
        if (INI_ReportError("CheckRC", operation + gCRCR + "Press OK to continue.", "1", "", "") == kCancelButton)
            sys::raise(sys::kErrUserAbort, "CheckRC");
    } else if (mode == 2) {
        throw sys::RtError(1002, operation, "CheckRC");
    }
}

void INIMsg_Section_EN_Missing(const std::string& section, const std::string& entry,
                               std::string& result, const std::string& iniFile, int mode,
                               bool useDefault, const std::string& dflt) {
    // The mode is reset first, so it is back at its default whichever case returns or throws.
    gIniMissingMode = gIniMissingModeDflt;
    switch (mode) {
    case 0: {
        std::string msg = "Error when trying to read from ini file. Entry or section of ini file missing." +
                          gCR + "Ini file: " + iniFile + gCR + ". Section: " + section + gCR +
                          ". Entry: " + entry + gCRCR + "Error ignored but no data read from ini file." +
                          gCRCR + "Press OK to continue. Press Cancel to Stop with Error.";
        if (INI_ReportError("INIMsg_Section_EN_Missing", msg, "1", "", "") == kCancelButton)
            sys::raise(sys::kErrUserAbort, "INIMsg_Section_EN_Missing");
        break;
    }
    case 1:
        // Without useDefault the result keeps the not-found marker.
        if (useDefault) result = dflt;
        break;
    case 2:
        throw sys::RtError(1001,
                           "Entry or section of ini file missing. Ini file: " + iniFile +
                               ". Section: " + section + ". Entry: " + entry,
                           "INIMsg_Section_EN_Missing");
    case 3:
        result.clear();
        break;
    case 4:
        result = "0";
        break;
    default:
        break;
    }
}

int INI_ReportError(const std::string& procedure, const std::string& message,
                    const std::string& buttons, const std::string& options,
                    const std::string& caption) {
    // Returns the button pressed; callers compare it with kCancelButton.
    return core::ui().msgBox(message, buttons, options, caption);
}
