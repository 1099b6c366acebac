#include "logimport/stored_lines.h"

#include <string_view>

#include "logimport/line_terms.h"
#include "logimport/page_table.h"
#include "logimport/visit_building.h"

namespace {

enum Column {
    kId, kIP, kPage, kStamp, kBytes, kDupes, kTerm, kEngine, kVisit, kHash, kReferrer,
    kFilename, kNumIP, kQuery, kBrowser, kBrowser2, kUserNo, kVirtualHost, kProcTime, kStatus, kCodeWords
};
constexpr const char* kColumns[2] = {
    "LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, SearchTerm, SearchEngine, VisitID, ReferrerHash, Referrer",
    "LogLnID, IP, PageID, Timestamp, Bytes, CntDupes, SearchTerm, SearchEngine, VisitID, ReferrerHash, Referrer, "
    "Filename, numIP, Query, Browser, Browser2, UserNo, VirtualHost, ProcTimeMicroSecs, HTTPStatus, CodeWordsHTTP"};

// Each value with its length ahead of it, so that no two lists of values make one text.
void append(std::string& text, std::string_view value) {
    text += std::to_string(value.size());
    text += ':';
    text += value;
}

std::string keptText(const LogLineValues& v, std::string_view referrer) {
    std::string text;
    append(text, referrer);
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
    l.LogLnID = static_cast<long>(s.columnInt(kId));
    l.IP = s.columnText(kIP);
    l.PageID = static_cast<long>(s.columnInt(kPage));
    l.Timestamp = s.columnInt(kStamp);
    l.Bytes = s.columnInt(kBytes);
    l.CntDupes = s.columnInt(kDupes);
    l.Term = STTA_LineSearchTerm(s, kTerm, l.Engine);
    if (!s.column(kVisit).isNull()) l.VisitID = static_cast<long>(s.columnInt(kVisit));
    l.ReferrerHash = s.columnInt(kHash);
    l.Referrer = s.columnText(kReferrer);
    LogLineValues kept;
    if (s.columnCount() > kFilename) {
        kept.Filename = s.columnText(kFilename);
        kept.numIP = s.columnInt(kNumIP);
        kept.Query = s.columnText(kQuery);
        kept.Browser = s.columnText(kBrowser);
        kept.Browser2 = s.columnText(kBrowser2);
        kept.UserNo = s.columnText(kUserNo);
        kept.VirtualHost = s.columnText(kVirtualHost);
        kept.ProcTimeMicroSecs = s.columnInt(kProcTime);
        kept.HTTPStatus = s.columnText(kStatus);
        kept.CodeWordsHTTP = s.columnText(kCodeWords);
    }
    l.Kept = keptText(kept, l.Referrer);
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
    v.Kept = l.Kept;
    STTA_VisitLineTermSet(v, l.Term, l.Engine);
    v.Ref = ref;
    return v;
}

std::string STTA_LineKeptText(const LogLineRow& row) {
    static const LogLineValues kNone;
    return row.Kept ? keptText(*row.Kept, row.Kept->Referrer) : keptText(kNone, row.SearchReferrer);
}
