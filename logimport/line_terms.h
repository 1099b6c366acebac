#pragma once
// The search term a line's referrer carries, and what of the referrer table logline
// keeps of a line with a search term: enough to tell the term again whenever a later
// addition rebuilds the visits around the line, whether or not the site keeps line
// values.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace logimport {
class ReferrerStore;
}

// The search term and engine of each referrer text, worked out once per run: most
// lines of a site share a few referrers (its own pages), and matching every
// definition costs far more than a look-up. Each term met is numbered, so that a line
// held in memory carries a number instead of its texts.
class SearchTermCache {
public:
    struct Term {
        std::string Text, Engine, Stzd;  // Stzd: standardised (STTA_StzdSearchTermMake)
    };
    // "" when the referrer carries no search term (the engine then "" too).
    std::string termOf(const std::string& referrer, std::string& engine);
    // The number of the term a referrer as a log line gives it carries, as the
    // referrer store would give it back (the site's own referrers carry none): 0 for none.
    std::uint32_t numberOfRaw(logimport::ReferrerStore& store, const std::string& raw);
    const Term& term(std::uint32_t number) const { return terms_[number]; }

private:
    static constexpr size_t kLimit = 200000;
    std::unordered_map<std::string, std::pair<std::string, std::string>> cache_;
    std::unordered_map<std::string, std::uint32_t> raw_;
    std::unordered_map<std::string, std::uint32_t> numbers_;  // term "\n" engine
    std::vector<Term> terms_{Term{}};
};

// The referrer table logline keeps for a line whose referrer carries the term: the
// referrer itself when it fits the column; else, where it does, the address with only
// the parameter that carries the term; else the referrer cut to the column.
std::string STTA_RefrKept(logimport::ReferrerStore& store, const std::string& referrer, const std::string& term,
                          const std::string& engine, SearchTermCache& terms);

// The search term of a stored line and its engine: from the referrer store where it
// holds the line (an addition not yet complete), else from its Referrer field.
std::string STTA_LineSearchTerm(logimport::ReferrerStore& store, SearchTermCache& terms, long logLnID,
                                const std::string& referrerField, std::string& engine);
