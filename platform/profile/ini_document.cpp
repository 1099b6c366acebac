/*
 * Keeps an INI file as a vector of lines and, after every change, rebuilds a table of sections
 * with their line ranges and their entries keyed by ASCII-folded names. The constructor splits the
 * bytes into lines and reindex scans them once. Every edit changes lines_ first and then calls
 * reindex, so Section records and their line numbers hold only between edits. Reads go through
 * section(), which trims and folds the name and returns the first section of it. Lines above the
 * first header are kept but never indexed.
 */
#include "platform/profile/ini_document.h"
#include "platform/sys/ascii.h"

#include <algorithm>
#include <cstddef>

namespace profile {
namespace {

// Blanks here also take vertical tab and form feed, which trim strips from names, keys and values
// alike.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// "[name]" with blanks allowed around; a missing "]" takes the rest of the line.
bool parseHeader(std::string_view line, std::string_view& name) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    // The last "]" closes the name, so "[a]b]" names "a]b" and "[a] x" names "a".
    size_t close = line.rfind(']');
    name = trim(close == std::string_view::npos ? line : line.substr(0, close));
    return true;
}

bool parseEntry(std::string_view line, std::string_view& key, std::string_view& value) {
    // Splits at the first "=", so a value may hold "=": "a=b=c" gives key "a" and value "b=c". A
    // line without "=" is no entry, while "=x" is one with an empty key.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

std::string_view unquote(std::string_view v) {
    // Only one pair is removed, and only when both ends are quotes: a value of "x" in quotes reads
    // x, but a lone leading quote stays.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::string nameFoldAscii(std::string_view text) { return sys::asciiLowerCopy(text); }

// Each CR, LF or CR LF ends a line and is not stored, and an end on the last byte adds no empty
// line: "a\r\nb\n" gives the lines a and b, which bytes() writes back with LF.
IniDocument::IniDocument(std::string_view bytes) {
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines_.emplace_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines_.emplace_back(bytes.substr(start));
    reindex();
}

// A header ends the previous section at its own line, so a section's range also covers the blank
// and unparsed lines up to the next header. Headers are tested before entries, so "[a]=1" is a
// header. try_emplace keeps the first section of a name and the first line of a key; a later
// duplicate key adds nothing to value or keys but stays in lines_.
void IniDocument::reindex() {
    sections_.clear();
    sectionIndex_.clear();
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string_view name, key, value;
        if (parseHeader(lines_[i], name)) {
            if (!sections_.empty()) sections_.back().end = i;
            Section s;
            s.name = std::string(name);
            s.header = i;
            sectionIndex_.try_emplace(nameFoldAscii(name), sections_.size());
            sections_.push_back(std::move(s));
        } else if (!sections_.empty() && parseEntry(lines_[i], key, value)) {
            Section& s = sections_.back();
            auto [it, added] = s.keyLine.try_emplace(nameFoldAscii(key), i);
            if (!added) continue;
            s.value.emplace(it->first, std::string(unquote(value)));
            s.keys.emplace_back(key);
        }
    }
    // The last section runs to the end of the document.
    if (!sections_.empty()) sections_.back().end = lines_.size();
}

const IniDocument::Section* IniDocument::section(std::string_view name) const {
    auto it = sectionIndex_.find(nameFoldAscii(trim(name)));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const std::string* IniDocument::find(std::string_view sectionName, std::string_view key) const {
    const Section* s = section(sectionName);
    if (!s) return nullptr;
    auto it = s->value.find(nameFoldAscii(trim(key)));
    return it == s->value.end() ? nullptr : &it->second;
}

std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < sections_.size(); ++i)
        if (sectionIndex_.at(nameFoldAscii(sections_[i].name)) == i) names.push_back(sections_[i].name);
    return names;
}

std::vector<std::string> IniDocument::keyNames(std::string_view sectionName) const {
    const Section* s = section(sectionName);
    return s ? s->keys : std::vector<std::string>{};
}

bool IniDocument::set(std::string_view sectionName, std::string_view key, std::string_view value) {
    key = trim(key);
    const Section* s = section(sectionName);
    // A missing section is appended at the end of the document, together with the entry. The value
    // is always written raw, so a value sent with surrounding quotes reads back without them.
    if (!s) {
        lines_.push_back("[" + std::string(trim(sectionName)) + "]");
        lines_.push_back(std::string(key) + "=" + std::string(value));
        reindex();
        return true;
    }
    // An existing key keeps the spelling of its first line, but the line is rebuilt without blanks
    // around "=": setting "a = 1" to 1 gives "a=1" and returns true. Only a line that is already
    // "a=1" returns false.
    auto it = s->keyLine.find(nameFoldAscii(key));
    if (it != s->keyLine.end()) {
        std::string_view oldKey, oldValue;
        parseEntry(lines_[it->second], oldKey, oldValue);
        std::string line = std::string(oldKey) + "=" + std::string(value);
        if (line == lines_[it->second]) return false;
        lines_[it->second] = std::move(line);
    } else {
        // After the section's last non-blank line, so blank separators stay below it.
        size_t at = s->end;
        while (at > s->header + 1 && trim(lines_[at - 1]).empty()) --at;
        // Example: header at 0, "a=1" at 1, a blank at 2 and the next header at 3 give end 3. The
        // loop backs up to 2, so the new entry goes in at 2 and the blank still separates the
        // sections.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                      std::string(key) + "=" + std::string(value));
    }
    reindex();
    return true;
}

bool IniDocument::eraseKey(std::string_view sectionName, std::string_view key) {
    const Section* s = section(sectionName);
    if (!s) return false;
    std::string folded = nameFoldAscii(trim(key));
    size_t before = lines_.size();
    // Every line of the first section whose key folds to the same name goes, duplicates included;
    // later sections of that name are untouched.
    auto first = lines_.begin() + static_cast<std::ptrdiff_t>(s->header + 1);
    auto last = lines_.begin() + static_cast<std::ptrdiff_t>(s->end);
    // remove_if only moves the kept lines forward inside the section, so the erase cuts the
    // leftover tail from there to the section's end.
    lines_.erase(std::remove_if(first, last,
                                [&](const std::string& line) {
                                    std::string_view k, v;
                                    return parseEntry(line, k, v) && nameFoldAscii(k) == folded;
                                }),
                 last);
    if (lines_.size() == before) return false;
    reindex();
    return true;
}

bool IniDocument::eraseSection(std::string_view sectionName) {
    std::string folded = nameFoldAscii(trim(sectionName));
    bool changed = false;
    // Walks from the last section to the first, so erasing a later range leaves the header and end
    // of earlier ones pointing at the right lines. Each erase takes the header and every line up
    // to the next header.
    for (size_t i = sections_.size(); i-- > 0;) {
        if (nameFoldAscii(sections_[i].name) != folded) continue;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(sections_[i].header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(sections_[i].end));
        changed = true;
    }
    if (changed) reindex();
    return changed;
}

std::optional<std::vector<std::string>> IniDocument::lines(std::string_view sectionName) const {
    const Section* s = section(sectionName);
    if (!s) return std::nullopt;
    std::vector<std::string> body;
    for (size_t i = s->header + 1; i < s->end; ++i)
        if (!trim(lines_[i]).empty()) body.push_back(lines_[i]);
    return body;
}

bool IniDocument::replaceSection(std::string_view sectionName,
                                 const std::vector<std::string>& body) {
    const Section* s = section(sectionName);
    if (!s) {
        lines_.push_back("[" + std::string(trim(sectionName)) + "]");
        lines_.insert(lines_.end(), body.begin(), body.end());
    } else {
        std::vector<std::string> old(lines_.begin() + static_cast<std::ptrdiff_t>(s->header + 1),
                                     lines_.begin() + static_cast<std::ptrdiff_t>(s->end));
        // The comparison covers blank lines too, so writing back what lines() returned for a
        // section that has blanks counts as a change and drops those blanks.
        if (old == body) return false;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(s->header + 1),
                     lines_.begin() + static_cast<std::ptrdiff_t>(s->end));
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(s->header + 1), body.begin(),
                      body.end());
    }
    reindex();
    return true;
}

std::string IniDocument::bytes() const {
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace profile
