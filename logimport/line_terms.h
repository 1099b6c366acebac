#pragma once
// The search term a line's referrer carries, worked out once as the line is read and
// kept with the line (logline's SearchTerm and SearchEngine), so that every later
// placing of the line (a rebuild of the visits around it, a finished addition) sees
// the term the read saw; and what logline's Referrer keeps of a line with a term.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/text_memo.h"

namespace dao {
class Statement;
}
namespace logimport {
class ReferrerStore;
}

// A search term as the read found it.
struct LineTerm {
    std::string Text, Engine, Stzd;  // Stzd: standardised (STTA_StzdSearchTermMake)
};
// Shared by the lines that carry it; never changed once made, so that the writer
// thread may read what the read thread made.
using LineTermRef = std::shared_ptr<const LineTerm>;

// The search term and engine of each referrer text, worked out once per run: most
// lines of a site share a few referrers (its own pages), and matching every
// definition costs far more than a look-up. Each term met is made once, so that a
// line held in memory carries a pointer instead of its texts.
class SearchTermCache {
public:
    // "" when the referrer carries no search term (the engine then "" too).
    std::string termOf(const std::string& referrer, std::string& engine);
    // The term a referrer as a log line gives it carries, as the site sees it (its own
    // referrers carry none); none for none.
    LineTermRef termOfRaw(logimport::ReferrerStore& store, const std::string& raw);

private:
    static constexpr size_t kLimit = 200000;
    core::TextMemo<std::pair<std::string, std::string>> cache_{kLimit};
    core::TextMemo<LineTermRef> raw_{kLimit};
    std::unordered_map<std::string, LineTermRef> terms_;  // term "\n" engine
};

// The referrer table logline keeps for a line whose referrer carries the term: the
// referrer itself when it fits the column; else, where it does, the address with only
// the parameter that carries the term; else the referrer cut to the column
// (STTA_TextCut).
std::string STTA_RefrKept(logimport::ReferrerStore& store, const std::string& referrer, const std::string& term,
                          const std::string& engine, SearchTermCache& terms);

// The search term of a stored line (its columns `termColumn` and the next, SearchTerm
// and SearchEngine) and its engine: what the read found in the whole referrer, never
// worked out again from the referrer the row keeps, which may be cut.
std::string STTA_LineSearchTerm(const dao::Statement& line, int termColumn, std::string& engine);
