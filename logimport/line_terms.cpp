/*
 * Works out the search term of each referrer once per run and decides what the Referrer column
 * keeps of a line with a term. termOf memoises term and engine by referrer text. termOfRaw
 * memoises by the raw referrer and shares one LineTerm, with its standardised form, among all
 * lines of the same term and engine. STTA_RefrKept uses termOf to find the single parameter that
 * still yields the line's term.
 */
#include "logimport/line_terms.h"

#include "core/text.h"
#include "core/typed_array.h"
#include "platform/dao/statement.h"
#include "logimport/referrer_store.h"
#include "logimport/search_engine_store.h"
#include "logimport/visit_assembler.h"

namespace {

// The width the kept referrer must fit.
constexpr long kReferrerColumn = 253;

}  // namespace

std::string SearchTermCache::termOf(const std::string& referrer, std::string& engine) {
    engine.clear();
    // An empty referrer or "-" carries no term and is never matched or cached.
    if (referrer.empty() || referrer == "-") return {};
    if (const auto* found = cache_.find(referrer)) {
        engine = found->value.second;
        return found->value.first;
    }
    core::StrArray unmatched;
    bool specMatched = false;
    std::string term = STTA_RefrToSEandST(referrer, unmatched, false, engine, specMatched);
    // The engine is cleared where there is no term, so callers see both empty.
    if (term.empty()) engine.clear();
    cache_.put(referrer, std::make_pair(term, engine));
    return term;
}

LineTermRef SearchTermCache::termOfRaw(logimport::ReferrerStore& store, const std::string& raw) {
    if (const auto* found = raw_.find(raw)) return found->value;
    std::string engine;
    const std::string term = termOf(STTA_RefrAsFetched(store, raw), engine);
    LineTermRef found;
    if (!term.empty()) {
        // Term and engine are joined by a newline, so one term found by two engines makes two
        // objects.
        LineTermRef& made = terms_[term + '\n' + engine];
        if (!made) {
            auto one = std::make_shared<LineTerm>(LineTerm{term, engine, {}});
            STTA_StzdSearchTermMake(term, one->Stzd);
            made = std::move(one);
        }
        found = made;
    }
    // Clearing only drops the map's references; lines holding a LineTermRef keep their objects
    // alive.
    if (terms_.size() >= kLimit) terms_.clear();
    raw_.put(raw, found);
    return found;
}

std::string STTA_RefrKept(logimport::ReferrerStore& store, const std::string& referrer, const std::string& term,
                          const std::string& engine, SearchTermCache& terms) {
    if (referrer.size() <= static_cast<size_t>(kReferrerColumn)) return referrer;
    const size_t query = referrer.find('?');
    if (query != std::string::npos) {
        const std::string base = referrer.substr(0, query + 1);
        // Each parameter is tried alone after the address, first to last: for "…/?a=1&q=cats" it
        // tries "…/?a=1", then "…/?q=cats", keeping the first that fits and yields the same term
        // and engine.
        for (size_t from = query + 1; from <= referrer.size();) {
            size_t to = referrer.find('&', from);
            if (to == std::string::npos) to = referrer.size();
            const std::string one = base + referrer.substr(from, to - from);
            std::string e;
            if (one.size() <= static_cast<size_t>(kReferrerColumn) && terms.termOf(STTA_RefrAsFetched(store, one), e) == term && e == engine)
                return one;
            from = to + 1;
        }
    }
    // When no single parameter serves, the referrer is cut to the column and marked with "..".
    return STTA_TextCut(referrer, kReferrerColumn, "..");
}

std::string STTA_LineSearchTerm(const dao::Statement& line, int termColumn, std::string& engine) {
    // The engine is read from the column right after the term's.
    engine = line.columnText(termColumn + 1);
    return std::string(line.columnText(termColumn));
}
