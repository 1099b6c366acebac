/*
 * Splits a log's requested file names into the ones kept and the ones the component filter rules
 * skip, and finds which kept names are not yet in the page table. It also builds the report rows
 * that group file names under the page name each one becomes. Every page name comes from
 * pageNameOf, so the split, the lookup and the reports all cut and normalise a name the same way.
 * File-name arrays and their parallel count arrays share indexes, and a missing count reads as 0.
 */
#include "logimport/page_name_check.h"

#include <algorithm>

#include "core/delimited_lists.h"
#include "core/file_names.h"
#include "core/numbers.h"
#include "core/progress.h"
#include "core/text.h"
#include "logimport/page_table.h"

namespace {

// What a rule on another field is given: no log field can hold it by accident.
const std::string kNoDataValue = "::: cannot check this condition do not have data @:%$^$";
constexpr long kColTypeFileName = 1;

}  // namespace

namespace logimport {

// The query and fragment are cut from the raw name first, and the result is then normalised, so a
// "#" or "?" that only appears after decoding is kept.
std::string pageNameOf(const std::string& fileName, bool dropQuery, bool dropFragment) {
    return STTA_PageNameNorm(STTA_PageNameCut(fileName, dropFragment, dropQuery));
}

// Both arrays are sized to index 0 alone, so the entries `add` appends sit after that slot.
NamedCounts::NamedCounts() {
    names.redim(0, 0);
    counts.redim(0, 0);
}

void NamedCounts::add(const std::string& name, long count) {
    names.append(name);
    counts.append(count);
}

// Rules start at index 1. A rule whose column type is the file name sees each file name. Any other
// rule sees kNoDataValue and sets otherData. Example: with three rules and colTypes {"", "1",
// "5"}, rule 1 tests each file name and rule 2 tests the placeholder, which it cannot match by
// accident.
ComponentSplit componentSplit(const core::StrArray& fileNames, const core::LngArray& counts, const FltrRules& rules,
                              const std::vector<std::string>& colTypes) {
    ComponentSplit split;
    std::vector<std::string> values(rules.size());
    std::vector<bool> onFileName(rules.size(), false);
    for (size_t r = 1; r < rules.size(); ++r) {
        onFileName[r] = r < colTypes.size() && TXT_Val(colTypes[r]) == kColTypeFileName;
        if (!onFileName[r]) {
            values[r] = kNoDataValue;
            split.otherData = true;
        }
    }
    // Each name goes to exactly one side, skipped on the first matching rule or accepted
    // otherwise, together with its own count.
    for (long i = 0; i <= fileNames.ubound(); ++i) {
        for (size_t r = 1; r < rules.size(); ++r)
            if (onFileName[r]) values[r] = fileNames[i];
        // Any rule decides, as the read's component filter tests it.
        bool match = false;
        for (size_t r = 1; r < rules.size() && !match; ++r)
            match = FLTR_FieldRuleMatches(values[r], onFileName[r] ? kFldFileName : 0, rules[r]);
        (match ? split.skipped : split.accepted).add(fileNames[i], LLIST_LngArrItem(counts, i, 0));
    }
    return split;
}

// Looks each name up without adding it; a -1 means the page table has no such page. Walks from
// ubound down to index 1, so the result is in reverse order.
NamedCounts newPageFileNames(const NamedCounts& accepted, bool dropQuery, bool dropFragment, dao::Database& db) {
    NamedCounts fresh;
    for (long i = accepted.names.ubound(); i >= 1; --i)
        if (STTA_PageIDGetOrAdd(STTA_PageNameCut(accepted.names[i], dropFragment, dropQuery), false, db) == -1)
            fresh.add(accepted.names[i], LLIST_LngArrItem(accepted.counts, i, 0));
    return fresh;
}

// Groups file names by page name. The row index k of a page name is shared by `names`, `files`,
// `totals` and `merged`: files collects "count - name" chunks, totals sums the counts, and merged
// counts the file names that fell on that page.
PageNameTable pageNameTable(const core::StrArray& fileNames, const core::LngArray& counts, bool dropQuery,
                            bool dropFragment) {
    PageNameTable t;
    const long last = fileNames.ubound();
    long report = 0;
    PIS_Start("Making List", "FileNames", std::max(0L, last), "", report, 1.0, 1, false);
    for (long i = 1; i <= last; ++i) {
        long k = -1;
        bool noSpace = false, appended = false, error = false;
        // Exact: page names that differ in case are different pages.
        LLIST_StrArrAdd(t.names, -1, pageNameOf(fileNames[i], dropQuery, dropFragment), 1, k, noSpace, appended,
                        false);
        const long count = LLIST_LngArrItem(counts, i, 0);
        std::string files = LLIST_StrArrItem(t.files, k, "");
        CHUNKS_Append(files, std::to_string(count) + " - " + fileNames[i]);
        LLIST_StrArrAdd(t.files, k, files, 0, k, noSpace, appended, false);
        LLIST_LngArrAddRelative(t.totals, k, count, k, error, appended);
        LLIST_LngArrAddRelative(t.merged, k, 1, k, error, appended);
        int64_t done = i;
        PIS_Update(done, "", report);
    }
    PIS_End(report);
    return t;
}

std::string pageNamesNotes(bool dropQuery, bool dropFragment, bool skipErrors) {
    std::string notes;
    if (dropQuery) notes += "Query removed. Query is part of url for page or component after ?" + gCR;
    if (dropFragment) notes += "Fragment removed. Fragment is part of url for page or component after #" + gCR;
    if (skipErrors) notes += "All file requests that caused server or client errors are skipped [404, 403, etc.]" + gCR;
    // Empty when no option is set; otherwise the notes are headed and followed by a blank line.
    return notes.empty() ? notes : "NB. Database Options:" + gCR + notes + gCR;
}

// Columns are separated by tabs: page name, files, total, merged count and extension. Rows whose
// page name is empty are left out.
core::StrArray pageNameRows(const PageNameTable& table) {
    // Text order, case ignored; page names that differ only in case keep their order.
    core::StrArray rows;
    for (const std::size_t at : core::orderIgnoringCase(table.names.items())) {
        const long k = table.names.lbound() + static_cast<long>(at);
        const std::string& name = table.names[k];
        if (name.empty()) continue;
        rows.append(name + "\t" + table.files[k] + "\t" + std::to_string(table.totals[k]) + "\t" +
                    std::to_string(table.merged[k]) + "\t" + FILENAM_Ext(name, "/"));
    }
    return rows;
}

core::StrArray fileNameRows(const core::StrArray& fileNames, const core::LngArray& counts, bool dropQuery,
                            bool dropFragment) {
    core::StrArray rows;
    // Unlike pageNameTable, this walk starts at index 0.
    for (long i = 0; i <= fileNames.ubound(); ++i)
        rows.append(fileNames[i] + "\t" + std::to_string(LLIST_LngArrItem(counts, i, 0)) + "\t" +
                    pageNameOf(fileNames[i], dropQuery, dropFragment));
    return rows;
}

}  // namespace logimport
