#include "logimport/filter_rules.h"

#include <array>

#include "core/url_routines.h"
#include "platform/sys/rt_error.h"

namespace {

using fltr::foldedFor;
using fltr::matchPrepared;

// The fields a rule also tests decoded, when they hold a "%" and failed as they stand.
bool decodedToo(std::size_t field, std::string_view value) {
    return (field == kFldReferrer || field == kFldFileName) && value.find('%') != std::string_view::npos;
}

// Room reused per thread: each field lower-cased, and the two encoded fields decoded
// and their decoding lower-cased.
struct LineBuffers {
    std::array<std::string, std::tuple_size_v<LogFields>> folded;
    std::array<std::string, 2> decoded, decodedFolded;
};

// A field as it stands or decoded, each lower-cased at most once per line, however many
// rules test it.
class PreparedFields {
public:
    struct Decoded {
        bool done = false;
        std::string_view raw, folded;
    };

    PreparedFields(const LogFields& line, LineBuffers& room) : line_(line), room_(room) {}

    std::string_view folded(std::size_t f) {
        for (std::size_t k = 0; k < seen_; ++k)
            if (seenField_[k] == f) return seenFolded_[k];
        std::string_view folded = foldedFor(room_.folded[f], line_[f]);
        if (seen_ < seenField_.size()) {
            seenField_[seen_] = f;
            seenFolded_[seen_++] = folded;
        }
        return folded;
    }

    // Decoded only on demand: after the field as it stands failed a rule.
    const Decoded& decoded(std::size_t f) {
        const std::size_t k = f == kFldReferrer ? 0 : 1;
        Decoded& d = decoded_[k];
        if (!d.done) {
            std::string& raw = room_.decoded[k];
            raw.assign(line_[f]);
            HHTML_URLDecode(raw);
            d.raw = raw;
            d.folded = foldedFor(room_.decodedFolded[k], raw);
            d.done = true;
        }
        return d;
    }

private:
    const LogFields& line_;
    LineBuffers& room_;
    std::array<std::size_t, 4> seenField_{};
    std::array<std::string_view, 4> seenFolded_;
    std::size_t seen_ = 0;
    std::array<Decoded, 2> decoded_;
};

// matchAt(i, rule) tests rule i on its value.
template <class MatchAt>
bool evalRules(const FltrRules& rules, bool any, long& index, MatchAt matchAt) {
    long hi = FLTR_RuleUBound(rules);
    for (long i = 1; i <= hi; ++i) {
        bool match = matchAt(i, rules[static_cast<std::size_t>(i)]);
        if (match == any) {
            index = i;
            return any;
        }
    }
    return !any;
}

}  // namespace

long FLTR_RuleUBound(const FltrRules& rules) { return static_cast<long>(rules.size()) - 1; }

bool FLTR_EvalFieldRules(const std::vector<std::string>& values, const FltrRules& rules,
                         bool any, long& index) {
    if (static_cast<long>(values.size()) - 1 < FLTR_RuleUBound(rules))
        sys::raise(sys::kErrSubscript, "FLTR_EvalFieldRules");
    return evalRules(rules, any, index, [&](long i, const FltrRule& rule) {
        return FLTR_RuleMatches(values[static_cast<std::size_t>(i)], rule);
    });
}

bool FLTR_EvalValueRules(std::string_view value, const FltrRules& rules, bool any) {
    thread_local std::string buffer;
    std::string_view folded = foldedFor(buffer, value);
    long index = 0;
    return evalRules(rules, any, index, [&](long, const FltrRule& rule) {
        return matchPrepared(value, folded, rule);
    });
}

bool FLTR_FieldRuleMatches(std::string_view value, long field, const FltrRule& rule) {
    if (FLTR_RuleMatches(value, rule)) return true;
    if (rule.Typ == kFltrIsNumber || field < 0 || !decodedToo(static_cast<std::size_t>(field), value)) return false;
    std::string decoded(value);
    return FLTR_RuleMatches(HHTML_URLDecode(decoded), rule);
}

bool STTA_FltrSetTest(const LogFields& line, const FltrSet& set, std::int64_t& hits, long& ruleIndex,
                      bool valueWanted, std::string& value) {
    ruleIndex = 0;
    if (valueWanted) value.clear();
    if (!set.Active || FLTR_RuleUBound(set.Rules) < 1) return false;
    auto fieldNo = [&](long i) -> std::size_t {
        std::size_t k = static_cast<std::size_t>(i);
        long field = k < set.ColTypes.size() ? set.ColTypes[k] : 0;
        return field < 0 || field >= static_cast<long>(line.size()) ? 0 : std::size_t(field);
    };
    auto fieldOf = [&](long i) -> std::string_view { return line[fieldNo(i)]; };
    thread_local LineBuffers buffers;
    PreparedFields fields(line, buffers);
    bool outcome = evalRules(set.Rules, set.Any, ruleIndex, [&](long i, const FltrRule& rule) {
        const std::size_t f = fieldNo(i);
        if (rule.Typ == kFltrIsNumber) return matchPrepared(line[f], line[f], rule);
        if (matchPrepared(line[f], rule.MC ? std::string_view(line[f]) : fields.folded(f), rule)) return true;
        if (!decodedToo(f, line[f])) return false;
        const PreparedFields::Decoded& d = fields.decoded(f);
        return matchPrepared(d.raw, d.folded, rule);
    });
    if (valueWanted && ruleIndex >= 1) value = fieldOf(ruleIndex);
    if (set.Negate) outcome = !outcome;
    if (outcome) ++hits;
    return outcome;
}
