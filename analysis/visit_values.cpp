/*
 * Works out the values one visit counts for in a report of a given kind, choosing by the kind's
 * spec: a value rule, a rule for the second distribution text, and whether the first is the term
 * or the engine. Terms are split into cleaned words and n-word phrases for the phrase kinds.
 * Output vectors are reused from visit to visit, so helpers overwrite strings in place and trim
 * what the last visit left. The referrer falls back from the stored non-engine referrer to the
 * engine to the host of the visit's log lines. Site-area page lookup and per-page visit counts are
 * kept here too.
 */
#include "analysis/visit_values.h"

#include <algorithm>

#include "analysis/report_names.h"
#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/letters.h"
#include "core/text.h"
#include "core/url_routines.h"
#include "logimport/page_table.h"
#include "logimport/stored_lines.h"
#include "logimport/visit_pages.h"

namespace {

// The word without the punctuation and symbols at its edges; letters and digits of
// every script are kept.
std::string cleanWord(std::string_view word) {
    // `from` stays npos until a word character is seen and `to` marks the end of the last one, so
    // edge symbols are cut on both sides: "(hello)!" gives from=1, to=6, "hello".
    std::size_t from = std::string_view::npos, to = 0;
    for (std::size_t at = 0; at < word.size();) {
        bool wordPart = false;
        // Steps one character at a time, which may be several bytes, so a multi-byte letter is
        // kept whole.
        const std::size_t length = core::firstCharacter(word.substr(at), wordPart);
        if (wordPart) {
            if (from == std::string_view::npos) from = at;
            to = at + length;
        }
        at += length;
    }
    return from == std::string_view::npos ? std::string() : std::string(word.substr(from, to - from));
}

void addUnique(std::vector<std::string>& values, std::string value) {
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(std::move(value));
}

// Words of a term split on blanks, cleaned, empty ones dropped.
std::vector<std::string> cleanWordsOf(const std::string& term) {
    std::vector<std::string> words;
    std::size_t from = 0;
    // `<=` also reads the piece after the last blank. Runs of blanks give empty pieces, which are
    // dropped: "a  b" gives "a", "" and "b", then ["a","b"].
    while (from <= term.size()) {
        std::size_t blank = term.find(' ', from);
        if (blank == std::string::npos) blank = term.size();
        std::string w = cleanWord(std::string_view(term).substr(from, blank - from));
        if (!w.empty()) words.push_back(std::move(w));
        from = blank + 1;
    }
    return words;
}

// Fills a list with distinct texts in the order they first come, in the strings the list
// held for the last visit: most visits list the pages the last one did.
class DistinctTexts {
public:
    explicit DistinctTexts(std::vector<std::string>& list) : list_(list) {}
    // Searches only the slots filled for this visit, because slots past count_ still hold the last
    // visit's texts.
    void add(std::string_view text) {
        const auto filled = list_.begin() + static_cast<std::ptrdiff_t>(count_);
        if (std::find(list_.begin(), filled, text) != filled) return;
        // Overwrites a leftover slot in place, keeping its storage, before growing the list.
        if (count_ < list_.size()) list_[count_].assign(text);
        else list_.emplace_back(text);
        ++count_;
    }
    // Drops what the last visit left beyond this one's texts.
    void end() { list_.resize(count_); }

private:
    std::vector<std::string>& list_;
    std::size_t count_ = 0;
};

// The one value of a kind that has one a visit, kept from visit to visit with its room.
std::string& oneValue(VisitValues& out) {
    // Keeps the first string and its storage, and drops any extra values a multi-value kind left.
    out.values.resize(1);
    return out.values.front();
}

}  // namespace

void STTA_PhrasesAdd(const std::string& term, int n, std::vector<std::string>& values, bool shortTerm) {
    const std::vector<std::string> words = cleanWordsOf(term);
    if (static_cast<int>(words.size()) < n && !shortTerm) return;
    // Slides an n-word window over the words: "red shoes sale" with n=2 gives "red shoes" and
    // "shoes sale".
    for (std::size_t i = 0; i + static_cast<std::size_t>(n) <= words.size(); ++i) {
        std::string phrase = words[i];
        for (int k = 1; k < n; ++k) phrase += " " + words[i + static_cast<std::size_t>(k)];
        addUnique(values, std::move(phrase));
    }
}

void STTA_PhraseValuesForKind(const std::string& lowerTerm, long kind, std::vector<std::string>& values) {
    const ReportKindSpec& spec = STTA_ReportKind(kind);
    if (spec.values != VisitValueRule::Phrases) return;
    // Phrases repeated across lengths are also dropped by addUnique, since all share one list.
    for (int n = spec.shortestPhrase; n <= spec.longestPhrase; ++n) STTA_PhrasesAdd(lowerTerm, n, values, false);
}

std::string STTA_StartPageOfTermValue(const std::string& value) {
    // With no joint, find gives npos and the whole value is returned.
    return value.substr(0, value.find(kStartPageTermJoint));
}

void STTA_VisitReportValues(long kind, dao::Database& db, const AnalysedVisit& visit, const std::string& start,
                            bool startCounted, std::vector<std::string_view>& further, VisitValues& out) {
    // Visits without a term are counted under kNotSearchEngine, so they still land in term
    // reports.
    const std::string& term = visit.StzdSearchTerm.empty() ? kNotSearchEngine : visit.StzdSearchTerm;
    out.dist1.clear();
    const ReportKindSpec& spec = STTA_ReportKind(kind);
    switch (spec.values) {
        case VisitValueRule::SearchTerm: oneValue(out) = term; break;
        case VisitValueRule::StartPage: oneValue(out) = start; break;
        case VisitValueRule::TermWithStartPage: oneValue(out) = start + kStartPageTermJoint + term; break;
        case VisitValueRule::ExitPage: {
            // The exit is the last further page, or the start page when there is none. For start
            // "a" and further ["b","c"], the exit is "c" and further becomes ["b","a"]. The pushed
            // view refers to the caller's `start`.
            const std::string exit(further.empty() ? std::string_view() : further.back());
            oneValue(out) = exit.empty() ? start : exit;
            if (!exit.empty()) {
                if (startCounted) further.push_back(start);
                auto it = std::find_if(further.begin(), further.end(),
                                       [&](std::string_view p) { return core::equalIgnoringCase(p, exit); });
                if (it != further.end()) further.erase(it);
            }
            break;
        }
        case VisitValueRule::Track: {
            std::string& track = oneValue(out);
            track.clear();
            // Each page ends with '\r': start "a" and further ["b"] give "a\rb\r".
            if (startCounted) track.append(start).push_back('\r');
            for (const std::string_view p : further)
                if (!p.empty()) track.append(p).push_back('\r');
            if (track.empty()) track = "Only Skipped File Types";
            break;
        }
        case VisitValueRule::VisitedPages:
        case VisitValueRule::VisitedFolders: {
            // Each page once, or each folder once however many of its pages were seen.
            DistinctTexts values(out.values);
            // A folder is the text up to and including the last slash ("docs/a/b.html" gives
            // "docs/a/"). A page without a slash counts under the empty folder.
            const auto visited = [&](std::string_view page) {
                if (spec.values == VisitValueRule::VisitedPages) return values.add(page);
                const std::size_t slash = page.rfind('/');
                values.add(slash == std::string_view::npos ? std::string_view() : page.substr(0, slash + 1));
            };
            if (startCounted) visited(start);
            for (const std::string_view p : further)
                if (!p.empty()) visited(p);
            // Without this, texts from a visit with more pages would stay in the list.
            values.end();
            break;
        }
        case VisitValueRule::Referrer: oneValue(out) = STTA_VisitReferrerText(db, visit); break;
        case VisitValueRule::Engine:
            oneValue(out) = visit.SearchEngine.empty() ? kNotSearchEngine : visit.SearchEngine;
            break;
        case VisitValueRule::Phrases:
            // The number of phrases varies, so the list starts empty. The term is lowercased so
            // case variants count as one value.
            out.values.clear();
            if (term != kNotSearchEngine) STTA_PhraseValuesForKind(core::lowerCase(term), kind, out.values);
            break;
        case VisitValueRule::ItemZero: oneValue(out).clear(); break;  // every visit counts at item 0
    }
    // Kept leaves dist2 as the caller passed it.
    switch (spec.dist2Value) {
        case Dist2Rule::StartPage: out.dist2 = start; break;
        case Dist2Rule::SearchTerm: out.dist2 = term; break;
        case Dist2Rule::Nothing: out.dist2.clear(); break;
        case Dist2Rule::Kept: break;
    }
    out.dist1 = spec.dist1IsTerm ? term : visit.SearchEngine;
}

std::string STTA_VisitReferrerText(dao::Database& db, const AnalysedVisit& visit) {
    // The stored "-*-" separators are shown as "|".
    std::string text = TXT_Replace(visit.NONSERefr, "-*-", "|", true);
    if (text.empty()) text = visit.SearchEngine;
    if (text.empty()) {
        bool found = false;
        text = STTA_VisitReferrerHost(db, visit.VisitID, found);
    }
    return text.empty() ? std::string("UNKNOWN referrer") : text;
}

std::string STTA_VisitReferrerHost(dao::Database& db, long visitID, bool& found) {
    // The visit's lines in time order, the lines of one second as the visit rule orders
    // them: never in the order they were stored. Lines alike up to their referrers' hash
    // have one referrer, so the values kept past it are not read.
    std::vector<StoredLine> stored;
    // Reads every log line of the visit. Their stored order is not used; the sort below sets the
    // order.
    db.forEachRow(std::string("SELECT ") + STTA_StoredLineColumns(false) + " FROM logline WHERE VisitID = ?",
                  {dao::Value(static_cast<long long>(visitID))},
                  [&](const dao::Statement& row) { stored.push_back(STTA_StoredLineRead(row)); });
    STTA_PageListOf(db);
    std::vector<VisitLine> lines;
    lines.reserve(stored.size());
    // lines.size() is the line's index in `stored` here. The sort reorders only `lines`, and
    // stored[line.Ref] reads the sorted line's referrer back.
    for (const StoredLine& line : stored) lines.push_back(STTA_StoredVisitLine(line, lines.size()));
    std::sort(lines.begin(), lines.end(), STTA_VisitLineBefore);
    std::string host;
    for (const VisitLine& line : lines) {
        std::string scheme, path, params, query, fragment;
        HHTML_SplitURL(stored[line.Ref].Referrer, scheme, host, path, params, query, fragment);
        if (core::lowerAscii(host.substr(0, 4)) == "www.") host = host.substr(4);
        if (!host.empty()) {
            found = true;
            break;
        }
    }
    return host;
}

void STTA_SiteAreaPageIDs(dao::Database& db, const std::string& area, std::unordered_set<long>& pageIDs) {
    core::StrArray names;
    // The area's page names are "|"-separated under [SiteAreas] and are read from index 1. Only
    // IDs of 0 or more are kept.
    CHUNKS_SplitEx(INI_Get("SiteAreas", area, "::*", kIniMissingEmpty), "|", kChunksNoExclusion, names, 1);
    for (long i = 1; i <= names.ubound(); ++i) {
        if (names[i].empty()) continue;
        const long id = STTA_PageIDGetOrAdd(names[i], false, db);
        if (id >= 0) pageIDs.insert(id);
    }
}

std::unordered_map<long, long> STTA_PageVisitCounts(dao::Database& db) {
    std::unordered_map<long, long> counts;
    std::vector<long> seen;  // the pages of one visit
    // `seen` is refilled for each visit: its start page plus its further pages, sorted and made
    // unique, so a page counts once a visit. Start 5 with further [7,5,7] adds one each to pages 5
    // and 7. IDs of 0 or less are not counted.
    db.forEachRow("SELECT VisitID, StartPageID, CDSClickFurtherPageIDs FROM visit", {}, [&](const dao::Statement& row) {
        seen.assign(1, static_cast<long>(row.columnInt(1)));
        core::LngArray ids, bytes;
        STTA_VisitFurtherPagesOf(db, static_cast<long>(row.columnInt(0)), row.columnText(2), {}, ids, bytes);
        for (long i = 1; i <= ids.ubound(); ++i) seen.push_back(ids[i]);
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (long id : seen)
            if (id > 0) ++counts[id];
    });
    return counts;
}

// A visit with no page IDs is never in an area.
bool STTA_VisitInSiteArea(const std::unordered_set<long>& areaPageIDs, const std::vector<long long>& visitPageIDs) {
    return std::any_of(visitPageIDs.begin(), visitPageIDs.end(),
                       [&](long long id) { return areaPageIDs.count(static_cast<long>(id)) > 0; });
}
