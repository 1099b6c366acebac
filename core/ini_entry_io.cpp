/*
 * Encodes section names, entry names and values into the form one INI file stores them in, and
 * reads and writes single entries through the profile layer, with no links or split values.
 * storedValue encodes and then escapes, and readEntry unescapes and then decodes, so a value
 * written with writeStored reads back as it was given. fileLength and refusedWriteText serve the
 * store's size checks and its messages about writes the file system refused.
 */
#include "core/ini_entry_io.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/ini_alt_files.h"
#include "core/ini_encoding.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "platform/sys/rt_error.h"

namespace core::ini {

std::string encodeSection(const std::string& section) {
    return INI_EncodeText(section, true, false, true, false, false);
}

std::string encodeEntry(const std::string& entry) {
    // A name that begins with "[" would be written as a section line; its brackets are
    // coded. Other names keep their brackets, as files already written hold them.
    const size_t first = entry.find_first_not_of(" \t\v\f");
    // Leading blanks are skipped, so "  [abc" counts as section-like; an empty or all-blank name
    // never does.
    const bool sectionLike = first != std::string::npos && entry[first] == '[';
    return INI_EncodeText(entry, sectionLike, true, true, false, false);
}

std::string storedValue(const std::string& value) {
    std::string s = INI_EncodeText(value, false, false, true, true, true);
    INI_EscapeCtlChars(s);
    return s;
}

bool readEntry(const std::string& file, const std::string& section, const std::string& entry,
               std::string& value) {
    const std::string s = encodeSection(section), e = encodeEntry(entry);
    std::string text;
    // A short read first; a full buffer means the value may be longer.
    const std::optional<size_t> first = profile::findString(s, e, text, 200, file);
    if (!first) return false;
    // The 200-character buffer returns at most 199 characters, so 199 means the value may have
    // been cut and is read again in full; a 150-character value is read only once.
    if (*first == 199) {
        const std::optional<size_t> n = profile::findString(s, e, text, kSharedBufferLen, file);
        if (!n)
            throw sys::RtError(1412, "INI entry vanished while it was read: " + file + ". Section: " +
                                         section + ". Entry: " + entry, "INI_GetCore");
        // A read that fills the shared buffer is taken as cut too, so the store keeps every stored
        // text at kSharedBufferLen - 2 characters or less.
        if (static_cast<long>(*n) == kSharedBufferLen - 1)
            throw sys::RtError(1413, "INI value longer than the read buffer: " + file + ". Section: " +
                                         section + ". Entry: " + entry, "INI_GetCore");
    }
    // Anything after the first NUL is dropped, so the value ends there.
    if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    INI_UnescapeCtlChars(text);
    INI_DecodeCodes(text);
    value = std::move(text);
    return true;
}

profile::WriteResult writeStored(const std::string& file, const std::string& section,
                                 const std::string& entry, std::optional<std::string> stored,
                                 bool capped) {
    std::optional<std::string_view> v;
    if (stored) v = *stored;
    // The optional parameter belongs to this call, so the view into it lives as long as the write
    // does.
    return profile::writeString(encodeSection(section), encodeEntry(entry), v, file,
                                capped ? static_cast<size_t>(kIniFileSizeLimit) : 0);
}

profile::WriteResult eraseSection(const std::string& file, const std::string& section) {
    // No entry and no value: the whole section is erased.
    return profile::writeString(encodeSection(section), std::nullopt, std::nullopt, file);
}

long fileLength(const std::string& file) {
    struct stat st{};
    // A missing file counts as empty, so a size check gives it the whole limit.
    return ::stat(file.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

std::string refusedWriteText(const std::string& file, const std::string& what, const profile::WriteResult& r) {
    std::string cause = r.message(), remedy = "check that the file and its folder can be written";
    // Known errno values get a plain cause and remedy; any other keeps the library's message and
    // the general remedy.
    if (r.error == ENOSPC || r.error == EDQUOT) {
        cause = "the disk is full";
        remedy = "make room on that disk";
    } else if (r.error == EACCES || r.error == EPERM || r.error == EROFS) {
        cause = "it may not be written there (" + r.message() + ")";
        remedy = "make the file and its folder writable";
    }
    return "The settings file " + file + " could not be saved: " + cause + "." + gCRCR + "Not saved: " + what +
           ". The file keeps what it held before; the site's data are not affected, and the work under way goes "
           "on." + gCRCR + "What to do: " + remedy + ". The setting is saved the next time it changes.";
}

}  // namespace core::ini
