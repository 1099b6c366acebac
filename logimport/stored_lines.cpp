/*
 * Reads stored log lines into StoredLine and turns them into the VisitLine the visit rule takes.
 * The column enum follows the column lists in order: the short list ends at Referrer and the long
 * one adds the kept values. STTA_StoredLineRead tells which list was selected from the column
 * count. LineKept::text builds one length-prefixed text of the referrer and the kept values,
 * whether those come from a stored row or a read one.
 */
#include "logimport/stored_lines.h"

#include <string_view>

#include "logimport/line_terms.h"
#include "logimport/page_table.h"
#include "logimport/visit_building.h"

namespace {

// These positions must follow the order of both strings in kColumns; the first eleven are shared
// by both lists.
enum StoredColumn {
    kStoredId, kStoredIP, kStoredPage, kStoredStamp, kStoredBytes, kStoredDupes, kStoredTerm, kStoredEngine, kStoredVisit, kStoredHash, kStoredReferrer,
    kStoredFilename, kStoredNumIP, kStoredQuery, kStoredBrowser, kStoredBrowser2, kStoredUserNo, kStoredVirtualHost, kStoredProcTime, kStoredStatus, kStoredCodeWords
};
// It is indexed by a bool: false gives the list without kept values, true the list with them.
constexpr const char* kColumns[2] = {
    "LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, SearchTerm, SearchEngine, VisitID, ReferrerHash, Referrer",
    "LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, SearchTerm, SearchEngine, VisitID, ReferrerHash, Referrer, "
    "Filename, numIP, Query, Browser, Browser2, UserNo, VirtualHost, ProcTimeMicroSecs, HTTPStatus, CodeWordsHTTP"};

// Each value with its length ahead of it, so that no two lists of values make one text.
void append(std::string& text, std::string_view value) {
    // For example, "ab","c" gives "2:ab1:c" while "a","bc" gives "1:a2:bc", so different splits
    // never make the same text.
    text += std::to_string(value.size());
    text += ':';
    text += value;
}

// A line with no kept values is given this default object, so its text has the same shape as any
// other line's.
const LogLineValues kNoValues;

std::string keptText(const LogLineValues& v, std::string_view referrer) {
    std::string text;
    append(text, referrer);
    // Changing this order or these members changes the text, and with it how tied lines are
    // ordered.
    for (const std::string* value : {&v.Filename, &v.Query, &v.Browser, &v.Browser2, &v.UserNo, &v.VirtualHost,
                                     &v.HTTPStatus, &v.CodeWordsHTTP})
        append(text, *value);
    append(text, std::to_string(v.numIP));
    append(text, std::to_string(v.ProcTimeMicroSecs));
    return text;
}

}  // namespace

const char* STTA_StoredLineColumns(bool keepValues) { return kColumns[keepValues]; }

StoredLine STTA_StoredLineRead(const dao::Statement& s) {
    StoredLine l;
    l.LogLnID = static_cast<long>(s.columnInt(kStoredId));
    l.IP = s.columnText(kStoredIP);
    l.PageID = static_cast<long>(s.columnInt(kStoredPage));
    l.Timestamp = s.columnInt(kStoredStamp);
    l.Bytes = s.columnInt(kStoredBytes);
    l.CntDupes = s.columnInt(kStoredDupes);
    l.Term = STTA_LineSearchTerm(s, kStoredTerm, l.Engine);
    // A NULL VisitID leaves the optional empty rather than zero.
    if (!s.column(kStoredVisit).isNull()) l.VisitID = static_cast<long>(s.columnInt(kStoredVisit));
    l.ReferrerHash = s.columnInt(kStoredHash);
    l.Referrer = s.columnText(kStoredReferrer);
    // Kept values are filled only when the long column list was selected.
    if (s.columnCount() > kStoredFilename) {
        LogLineValues& kept = l.Kept.emplace();
        kept.Filename = s.columnText(kStoredFilename);
        kept.numIP = s.columnInt(kStoredNumIP);
        kept.Query = s.columnText(kStoredQuery);
        kept.Browser = s.columnText(kStoredBrowser);
        kept.Browser2 = s.columnText(kStoredBrowser2);
        kept.UserNo = s.columnText(kStoredUserNo);
        kept.VirtualHost = s.columnText(kStoredVirtualHost);
        kept.ProcTimeMicroSecs = s.columnInt(kStoredProcTime);
        kept.HTTPStatus = s.columnText(kStoredStatus);
        kept.CodeWordsHTTP = s.columnText(kStoredCodeWords);
    }
    return l;
}

VisitLine STTA_StoredVisitLine(const StoredLine& l, std::size_t ref) {
    VisitLine v;
    v.LogLnID = l.LogLnID;
    v.IP = l.IP;
    v.PageID = l.PageID;
    v.Page = PageTable.at(l.PageID);
    v.Timestamp = l.Timestamp;
    v.Bytes = STTA_BytesWithRepeats(l.Bytes, l.CntDupes);
    v.ReferrerHash = l.ReferrerHash;
    // This points into `l`'s own optional, so the VisitLine must not outlive the StoredLine it was
    // made from.
    v.Kept = {l.Kept ? &*l.Kept : nullptr, l.Referrer};
    STTA_VisitLineTermSet(v, l.Term, l.Engine);
    v.Ref = ref;
    return v;
}

std::string LineKept::text() const { return keptText(Values ? *Values : kNoValues, Referrer); }

LineKept STTA_LineKept(const LogLineRow& row) {
    // A row with kept values takes the referrer stored with them; a row without takes its
    // SearchReferrer.
    return row.Kept ? LineKept{row.Kept.get(), row.Kept->Referrer} : LineKept{nullptr, row.SearchReferrer};
}
