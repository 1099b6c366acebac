/*
 * Compiles search-engine referrer definitions into tables and matches referrers against them. The
 * constructor cuts each definition at its first space, lower-cases the URL spec into a Like
 * pattern, takes the engine name from it, and compiles the comma list into search texts and marker
 * items; recompileParams redoes only that last part for one definition. extract lower-cases the
 * referrer into a per-thread buffer and tries each definition's pattern in stored order. It finds
 * the term's span in the lower-cased copy but cuts the term from the original referrer, which
 * works because lower-casing keeps every byte in place. Referrers that match a spec but give no
 * term can be gathered per definition by STTA_SEDefUnmatchedAdd.
 */
#include "logimport/search_engines.h"

#include "core/delimited_lists.h"
#include "core/stored_text.h"
#include "core/text.h"
#include "core/url_routines.h"
#include "platform/sys/ascii.h"

namespace logimport {
namespace {

// Byte for byte, so positions in the copy are positions in the original.
void assignLower(std::string& out, std::string_view text) {
    out.assign(text);
    for (char& c : out) c = sys::asciiLower(c);
}

std::string trimBlanks(std::string_view s) { return std::string(core::trimBlanks(s)); }

// The parameter list is lower-cased before its flags are read, so "false" must
// count as False as well.
bool flagIsTrue(std::string_view value) {
    // Both tests must pass: a value SYS32_StrIsTrue accepts still counts as False when, trimmed
    // and lower-cased, it reads "false".
    return SYS32_StrIsTrue(value) && core::lowerAscii(core::trimBlanks(value)) != "false";
}

// The linear check drops a repeat and keeps the first-added order, which is the order termSpan
// tries them. For example, "q,?q,q" gives "q=", "?q=", "&q=", and the second "q" adds nothing.
void addSearchText(SEDef& def, std::string text) {
    for (const std::string& have : def.searchTexts) {
        if (have == text) return;
    }
    def.searchTexts.push_back(std::move(text));
}

// "::start::end::endRequired::decode::"; a value not closed by "::" is empty.
SEMarker parseMarker(std::string_view item) {
    // The caller passes only items starting with "::". For example, "::s=::&::true::::" gives
    // "s=", "&", "true" and "", so the end is required and nothing is decoded.
    std::string_view rest = item.substr(2);
    std::string values[4];
    for (std::string& value : values) {
        const size_t close = rest.find("::");
        if (close == std::string_view::npos) break;
        value = rest.substr(0, close);
        rest.remove_prefix(close + 2);
    }
    // The third value decides endRequired and the fourth whether start and end are URL-decoded;
    // both are decoded after the whole list was lower-cased.
    SEMarker marker{values[0], values[1], flagIsTrue(values[2])};
    if (flagIsTrue(values[3])) {
        HHTML_URLDecode(marker.start);
        HHTML_URLDecode(marker.end);
    }
    return marker;
}

// Where the term stands in the lower-cased referrer: [from, to).
bool termSpan(const SEDef& def, const std::string& lower, size_t& from, size_t& to) {
    // Every search text is tried before any marker, in list order. The first text found wins even
    // if a later one stands earlier in the referrer. For "...?a=1&q=cats&p=2", "q=" gives the span
    // of "cats".
    for (const std::string& text : def.searchTexts) {
        const size_t at = lower.find(text);
        if (at == std::string::npos) continue;
        from = at + text.size();
        // Only "&" ends a parameter's term, so anything else up to the next "&" or the end stays
        // in it.
        to = lower.find('&', from);
        if (to == std::string::npos) to = lower.size();
        return true;
    }
    for (const SEMarker& marker : def.markers) {
        const size_t at = lower.find(marker.start);
        if (at == std::string::npos) continue;
        from = at + marker.start.size();
        to = lower.find(marker.end, from);
        // When the end is missing, a marker that requires it is passed over for the next marker;
        // otherwise the term runs to the end of the referrer.
        if (to == std::string::npos) {
            if (marker.endRequired) continue;
            to = lower.size();
        }
        return true;
    }
    return false;
}

}  // namespace

void splitDefinition(const std::string& definition, std::string& urlSpec, std::string& params) {
    const size_t space = definition.find(' ');
    if (space == std::string::npos) {
        urlSpec.clear();
        params = definition;
    } else {
        urlSpec = definition.substr(0, space);
        params = definition.substr(space + 1);
    }
}

// Earlier texts and markers are cleared, so a recompile replaces them rather than adding to them.
void compileParams(const std::string& params, SEDef& def) {
    def.searchTexts.clear();
    def.markers.clear();
    // Lower-cased here so names and markers compare with the lower-cased referrer in termSpan.
    const std::string list = core::lowerAscii(params);
    size_t start = 0;
    // The loop uses "<=" so the item after the last comma is read; an empty list gives one empty
    // item, which is skipped. For "q,p": start 0 takes "q", start 2 takes "p", and start 4 ends
    // the loop.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string_view item = std::string_view(list).substr(start, comma - start);
        start = comma + 1;

        // A marker must begin right after its comma; the item is not trimmed before this test.
        if (item.starts_with("::")) {
            def.markers.push_back(parseMarker(item));
            continue;
        }
        const std::string name = trimBlanks(item);
        // An empty name would make "=" a search text and take any parameter's value.
        if (name.empty()) continue;
        addSearchText(def, name + "=");
        // "?q" and "&q" stand for the parameter q in either place, never for "uniq".
        if (name[0] == '?') addSearchText(def, "&" + name.substr(1) + "=");
        if (name[0] == '&') addSearchText(def, "?" + name.substr(1) + "=");
    }
}

std::string engineNameOf(const std::string& urlSpec) {
    std::string_view s = urlSpec;
    // Any scheme counts, not only "http://", so that "https://" and "*://" specs
    // name their engine too.
    const size_t scheme = s.find("://");
    if (scheme != std::string_view::npos) s.remove_prefix(scheme + 3);
    if (s.starts_with("*.")) s.remove_prefix(2);
    const size_t dot = s.find('.');
    if (dot == std::string_view::npos) return {};
    return core::upperAscii(s.substr(0, dot));
}

bool isGeneralDomainSpec(const std::string& urlSpec) { return urlSpec.ends_with("*/*"); }

// Each definition is returned whole; its spec is split out only for the test, and both groups keep
// their given order.
std::vector<std::string> generalDefinitionsFirst(const std::vector<std::string>& definitions) {
    std::vector<std::string> general, specific;
    std::string spec, params;
    for (const std::string& definition : definitions) {
        splitDefinition(definition, spec, params);
        (isGeneralDomainSpec(spec) ? general : specific).push_back(definition);
    }
    general.insert(general.end(), specific.begin(), specific.end());
    return general;
}

// The spec is lower-cased before it becomes a pattern, because extract matches it against the
// lower-cased referrer.
SEDefTables::SEDefTables(const std::vector<std::string>& definitions) {
    defs_.reserve(definitions.size());
    std::string spec, params;
    for (const std::string& definition : definitions) {
        splitDefinition(definition, spec, params);
        SEDef def;
        assignLower(def.urlSpec, spec);
        def.pattern = core::LikePattern(def.urlSpec);
        def.engineName = engineNameOf(def.urlSpec);
        compileParams(params, def);
        defs_.push_back(std::move(def));
    }
}

// An index past the end changes nothing. The URL spec, pattern and engine name of the definition
// stay as they were.
bool SEDefTables::recompileParams(size_t definitionNo, const std::string& params) {
    if (definitionNo >= defs_.size()) return false;
    compileParams(params, defs_[definitionNo]);
    return true;
}

SEMatch SEDefTables::extract(std::string_view referrer, core::StrArray* unmatched) const {
    SEMatch match;
    // Only one leading double quote is dropped; from here on, positions index into the shortened
    // view.
    if (referrer.starts_with('"')) referrer.remove_prefix(1);
    if (referrer.empty()) return match;
    // Reused across calls: this runs for every visit of an import.
    thread_local std::string lower;
    assignLower(lower, referrer);
    const core::TextBytes bytes = core::bytesOf(lower);

    for (size_t i = 0; i < defs_.size(); ++i) {
        const SEDef& def = defs_[i];
        // mayMatch on the bytes is asked first, and the full pattern match runs only when it
        // passes.
        if (!def.pattern.mayMatch(bytes) || !def.pattern.matches(lower)) continue;
        match.specMatched = true;
        size_t from = 0, to = 0;
        if (termSpan(def, lower, from, to)) {
            // The positions found in `lower` apply to `referrer`, so the term keeps the referrer's
            // own case.
            match.term = referrer.substr(from, to - from);
            match.engine = def.engineName;
            match.found = true;
            match.definition = long(i);
            // The first definition with a term ends the search. Earlier spec-matching definitions
            // without a term have already been listed in `unmatched`.
            return match;
        }
        if (unmatched) STTA_SEDefUnmatchedAdd(std::string(referrer), *unmatched, long(i));
    }
    return match;
}

}  // namespace logimport

void STTA_SEDefUnmatchedAdd(const std::string& referrer, core::StrArray& unmatched,
                            long definitionNo) {
    constexpr size_t kListLimit = 10000;
    constexpr const char* kHaveMore = "Have More ...";
    // The array is grown to include `definitionNo`, keeping the lists it already holds.
    if (definitionNo > unmatched.ubound()) unmatched.redimPreserve(definitionNo);
    std::string list = unmatched[definitionNo];
    // A list can pass the limit by one referrer. For example, a 9,990-character list takes a
    // 200-character referrer; the next call then only appends the trailer.
    if (list.size() >= kListLimit) {
        if (list.find(std::string("|") + kHaveMore) != std::string::npos) return;
        // Appended as an item, so that a list carrying an escape trailer keeps it.
        CHUNKS_Append(list, kHaveMore);
    } else {
        bool added = true;
        list = CHUNKS_InsertEx(list, referrer, "|", kChunksNoExclusion, 1, false, false, added);
        // When CHUNKS_InsertEx reports nothing added, the element is left as it was.
        if (!added) return;
    }
    unmatched.set(definitionNo, std::move(list));
}
