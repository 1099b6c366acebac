#pragma once
// Stored lines as the visit rule (visit_assembler.h) reads them: the rebuild places
// them again, and whatever takes "the first line" of a visit takes it in the rule's
// order, ties of one second broken by what the lines are.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "logimport/logline_store.h"
#include "logimport/visit_assembler.h"
#include "platform/dao/database.h"

struct StoredLine {
    long LogLnID = 0;
    std::string IP;
    long PageID = 0;
    std::int64_t Timestamp = 0;
    std::int64_t Bytes = 0;
    std::int64_t CntDupes = 0;
    std::string Term, Engine;       // as the read found them in its referrer
    std::int64_t ReferrerHash = 0;  // 0 for a row stored before lines kept it
    std::string Referrer;           // as the row keeps it
    std::optional<LogLineValues> Kept;  // when the site keeps them; the referrer is Referrer
    std::optional<long> VisitID;
};

// The columns of a stored line, for "SELECT <columns> FROM logline": with the values
// the site keeps (`keepValues`: its table has them only then) or without.
const char* STTA_StoredLineColumns(bool keepValues);
StoredLine STTA_StoredLineRead(const dao::Statement& s);
// The line as the rule sees it, its address, page name (PageTable) and kept values
// seen in `line` and the page table.
VisitLine STTA_StoredVisitLine(const StoredLine& line, std::size_t ref);

// The referrer as the row keeps it and the values the site keeps of the line, in their
// stored forms: lines of one second alike in all the rule compares before are ordered
// by their text (LineKept::text), the same whether they are read or stored.
LineKept STTA_LineKept(const LogLineRow& row);
