/*
 * Stores a visit's further pages, the "|" lists of page IDs and bytes, either in its visit row or,
 * when either list is longer than kVisitPagesFieldLimit, in pieces across visitpages rows, with
 * kVisitPagesElsewhere left in the row. Writers go through STTA_VisitFurtherPagesFields, which
 * decides where the lists go. Readers look for the marker in the row's ID field and then join the
 * visitpages rows in the order they were written. STTA_PageIsCounted decides whether a page counts
 * by its name and extension.
 */
#include "logimport/visit_pages.h"

#include <vector>

#include "core/delimited_lists.h"
#include "core/text.h"

namespace {

std::string fieldText(const dao::Recordset& rs, const char* name) {
    dao::Value v = rs.field(name);
    // A NULL field is read as empty text.
    return v.isNull() ? std::string() : v.asText();
}

void splitNumbers(std::string_view list, core::LngArray& out) { CHUNKS_ToLngArray(list, out, 1, true); }

}  // namespace

bool STTA_VisitPagesWrite(dao::Database& db, long visitID, const std::string& pageIDs, const std::string& bytes) {
    // While both lists fit, nothing is written and the caller keeps them in the row. Otherwise the
    // visit's old pieces are deleted first, so a rewrite does not add to them.
    if (pageIDs.size() <= kVisitPagesFieldLimit && bytes.size() <= kVisitPagesFieldLimit) return false;
    db.execute("DELETE FROM visitpages WHERE visitID = ?", {visitID});
    core::LngArray ids, counts;
    splitNumbers(pageIDs, ids);
    splitNumbers(bytes, counts);
    const char* insert =
        "INSERT INTO visitpages (visitID, CDSClickFurtherPageIDs, CDSBytesClickFurtherPageIDs) VALUES (?, ?, ?)";
    std::string rowIDs, rowBytes;
    bool rowOpen = false;
    for (long i = ids.lbound(); i <= ids.ubound(); ++i) {
        std::string id = std::to_string(ids[i]);
        // A missing byte count becomes "0", so the two lists stay the same length.
        std::string count = counts.inBounds(i) ? std::to_string(counts[i]) : "0";
        size_t sep = rowOpen ? 1 : 0;
        // A row is written before an item would push either field past the limit, and items are
        // never split. With a limit of 10, "123|456" plus "|789" would make 11, so "789" starts a
        // new row. An item longer than the limit still fills a row of its own.
        if (rowOpen && (rowIDs.size() + sep + id.size() > kVisitPagesFieldLimit ||
                        rowBytes.size() + sep + count.size() > kVisitPagesFieldLimit)) {
            db.execute(insert, {visitID, rowIDs, rowBytes});
            rowIDs.clear();
            rowBytes.clear();
            rowOpen = false;
        }
        if (rowOpen) {
            rowIDs += '|';
            rowBytes += '|';
        }
        rowIDs += id;
        rowBytes += count;
        rowOpen = true;
    }
    // The last row still open is written here.
    if (rowOpen) db.execute(insert, {visitID, rowIDs, rowBytes});
    return true;
}

namespace {

// The visit's rows of `visitpages` joined back into the two lists, in the order they were
// written; false without rows.
bool visitPagesJoined(dao::Database& db, long visitID, std::string& ids, std::string& counts) {
    bool any = false;
    // The rows hold one list cut into pieces: read them back in the order written.
    db.forEachRow(
        "SELECT CDSClickFurtherPageIDs, CDSBytesClickFurtherPageIDs FROM visitpages WHERE visitID = ? ORDER BY rowid",
        {visitID}, [&](const dao::Statement& s) {
            if (any) {
                ids += '|';
                counts += '|';
            }
            dao::Value a = s.column(0), b = s.column(1);
            ids += a.isNull() ? std::string() : a.asText();
            counts += b.isNull() ? std::string() : b.asText();
            any = true;
        });
    return any;
}

}  // namespace

void STTA_VisitPagesRead(dao::Database& db, long visitID, core::LngArray& pageIDs, core::LngArray& bytes) {
    std::string ids, counts;
    // With no pieces stored, both arrays are set to bounds (0, 0).
    if (!visitPagesJoined(db, visitID, ids, counts)) {
        pageIDs.redim(0, 0);
        bytes.redim(0, 0);
        return;
    }
    splitNumbers(ids, pageIDs);
    splitNumbers(counts, bytes);
    // The byte counts are resized to the upper bound of the page IDs, padded or trimmed, so index
    // i means the same page in both arrays.
    if (pageIDs.hasBounds())
        bytes.hasBounds() ? bytes.redimPreserve(pageIDs.ubound()) : bytes.redim(pageIDs.lbound(), pageIDs.ubound());
}

std::pair<std::string, std::string> STTA_VisitFurtherPagesFields(dao::Database& db, long visitID,
                                                                 const std::string& pageIDs, const std::string& bytes) {
    // In that case the row holds the marker in its ID field and an empty byte field.
    if (STTA_VisitPagesWrite(db, visitID, pageIDs, bytes)) return {kVisitPagesElsewhere, std::string()};
    return {pageIDs, bytes};
}

void STTA_VisitFurtherPagesSet(dao::Database& db, long visitID, const std::string& pageIDs,
                               const std::string& bytes) {
    auto [ids, counts] = STTA_VisitFurtherPagesFields(db, visitID, pageIDs, bytes);
    db.execute("UPDATE visit SET CDSClickFurtherPageIDs = ?, CDSBytesClickFurtherPageIDs = ? WHERE VisitID = ?",
               {ids, counts, visitID});
}

void STTA_VisitFurtherPagesOf(dao::Database& db, long visitID, std::string_view pageIDField,
                              std::string_view bytesField, core::LngArray& pageIDs, core::LngArray& bytes) {
    // Only the exact marker sends the read to visitpages; any other text is parsed as the lists
    // themselves.
    if (pageIDField == kVisitPagesElsewhere) {
        STTA_VisitPagesRead(db, visitID, pageIDs, bytes);
        return;
    }
    splitNumbers(pageIDField, pageIDs);
    splitNumbers(bytesField, bytes);
}

void STTA_VisitFurtherPageIDs(dao::Database& db, long visitID, std::string_view pageIDField,
                              std::vector<long long>& pageIDs) {
    if (pageIDField != kVisitPagesElsewhere) {
        CHUNKS_ToLongs(pageIDField, pageIDs);
        return;
    }
    // Only the IDs are needed here, so the joined byte counts are thrown away.
    std::string ids, counts;
    visitPagesJoined(db, visitID, ids, counts);
    CHUNKS_ToLongs(ids, pageIDs);
}

void STTA_VisitFurtherPagesGet(dao::Database& db, const dao::Recordset& visit, core::LngArray& pageIDs,
                               core::LngArray& bytes) {
    STTA_VisitFurtherPagesOf(db, static_cast<long>(visit.field("VisitID").asInteger()),
                             fieldText(visit, "CDSClickFurtherPageIDs"), fieldText(visit, "CDSBytesClickFurtherPageIDs"),
                             pageIDs, bytes);
}

bool STTA_PageIsCounted(const std::string& pageName, const std::string& skippedTypes) {
    // The "does not exist" name is never counted and "ROOT" is always counted.
    if (pageName == ".. Page does not exist ..") return false;
    if (pageName == "ROOT") return true;
    const size_t dot = pageName.rfind('.');
    // The text after the last dot, wrapped in "|", is looked up in skippedTypes. For example,
    // "a.gif" looks for "|gif|", and a name without a dot looks for "||".
    const std::string item = "|" + (dot == std::string::npos ? std::string() : pageName.substr(dot + 1)) + "|";
    return !TXT_InStrEx(skippedTypes, item, false);
}
