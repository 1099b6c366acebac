#include "logimport/filter_rules.h"

#include <array>

#include "core/url_routines.h"
#include "platform/sys/rt_error.h"

namespace {

using fltr::keyFor;
using fltr::matchPrepared;

// The fields a rule also tests decoded, when they hold a "%" and failed as they stand.
inline bool decodedToo(std::size_t field, std::string_view value) {
    return (field == kFldReferrer || field == kFldFileName) && value.find('%') != std::string_view::npos;
}

// Room reused per thread: each field keyed, and the two encoded fields decoded and
// their decoding keyed.
struct LineBuffers {
    std::array<std::string, std::tuple_size_v<LogFields>> keys;
    std::array<std::string, 2> decoded, decodedKeys;
};

// A field as it stands or decoded, each keyed at most once per line, however many rules
// test it.
class PreparedFields {
public:
    struct Decoded {
        bool done = false;
        std::string_view raw, key;
    };
    enum class Percent : char { unknown, none, some };

    PreparedFields(const LogFields& line, LineBuffers& room) : line_(line), room_(room) {}

    std::string_view key(std::size_t f) {
        for (std::size_t k = 0; k < seen_; ++k)
            if (seenField_[k] == f) return seenKey_[k];
        std::string_view key = keyFor(room_.keys[f], line_[f]);
        if (seen_ < seenField_.size()) {
            seenField_[seen_] = f;
            seenKey_[seen_++] = key;
        }
        return key;
    }

    // Whether a rule that failed on the field as it stands tests it decoded too (looked
    // for once per line, however many rules fail).
    bool triesDecoded(std::size_t f) {
        if (f != kFldReferrer && f != kFldFileName) return false;
        Percent& p = percent_[f == kFldReferrer ? 0 : 1];
        if (p == Percent::unknown) p = decodedToo(f, line_[f]) ? Percent::some : Percent::none;
        return p == Percent::some;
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
            d.key = keyFor(room_.decodedKeys[k], raw);
            d.done = true;
        }
        return d;
    }

private:
    const LogFields& line_;
    LineBuffers& room_;
    std::array<std::size_t, 4> seenField_{};
    std::array<std::string_view, 4> seenKey_;
    std::size_t seen_ = 0;
    std::array<Decoded, 2> decoded_;
    std::array<Percent, 2> percent_{Percent::unknown, Percent::unknown};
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

// The field rule i of the set tests: ColTypes[i], field 0 (always empty) where that
// is no field.
std::size_t fieldNo(const FltrSet& set, long i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const long field = k < set.ColTypes.size() ? set.ColTypes[k] : 0;
    return field < 0 || field >= static_cast<long>(std::tuple_size_v<LogFields>) ? 0 : std::size_t(field);
}

// The outcome of the rules of an active set with rules, before Negate.
bool rulesOutcome(const LogFields& line, const FltrSet& set, long& ruleIndex) {
    thread_local LineBuffers buffers;
    PreparedFields fields(line, buffers);
    return evalRules(set.Rules, set.Any, ruleIndex, [&](long i, const FltrRule& rule) {
        const std::size_t f = fieldNo(set, i);
        if (rule.Typ == kFltrIsNumber) return matchPrepared(line[f], line[f], rule, rule.Val);
        const std::string_view text = fltr::ruleText(rule);
        if (matchPrepared(line[f], rule.MC ? std::string_view(line[f]) : fields.key(f), rule, text)) return true;
        if (!fields.triesDecoded(f)) return false;
        const PreparedFields::Decoded& d = fields.decoded(f);
        return matchPrepared(d.raw, d.key, rule, text);
    });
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
    const std::string_view key = keyFor(buffer, value);
    long index = 0;
    return evalRules(rules, any, index, [&](long, const FltrRule& rule) {
        return matchPrepared(value, key, rule, fltr::ruleText(rule));
    });
}

bool FLTR_FieldRuleMatches(std::string_view value, long field, const FltrRule& rule) {
    if (FLTR_RuleMatches(value, rule)) return true;
    if (rule.Typ == kFltrIsNumber || field < 0 || !decodedToo(static_cast<std::size_t>(field), value)) return false;
    std::string decoded(value);
    return FLTR_RuleMatches(HHTML_URLDecode(decoded), rule);
}

long FltrVerdicts::fieldFor(const FltrSet& set) {
    if (&set == set_ && set.Rules.size() == rules_) return field_;
    set_ = &set;
    rules_ = set.Rules.size();
    verdicts_.clear();
    last_ = nullptr;
    field_ = -1;
    const long hi = FLTR_RuleUBound(set.Rules);
    for (long i = 1; i <= hi; ++i) {
        const long f = static_cast<long>(fieldNo(set, i));
        if (i > 1 && f != field_) {
            field_ = -1;
            break;
        }
        field_ = f;
    }
    return field_;
}

const FltrVerdicts::Verdict* FltrVerdicts::find(std::string_view text) {
    if (last_ && last_->text == text) return &last_->value;
    const auto* found = verdicts_.find(text);
    if (!found) return nullptr;
    last_ = found;
    return &found->value;
}

void FltrVerdicts::remember(std::string_view text, Verdict verdict) {
    last_ = nullptr;  // the memo may move its entries
    verdicts_.put(text, verdict);
}

bool STTA_FltrSetTest(const LogFields& line, const FltrSet& set, std::int64_t& hits, long& ruleIndex,
                      bool valueWanted, std::string& value, FltrVerdicts* verdicts) {
    ruleIndex = 0;
    if (valueWanted) value.clear();
    if (!set.Active || FLTR_RuleUBound(set.Rules) < 1) return false;
    bool outcome = false;
    const long field = verdicts ? verdicts->fieldFor(set) : -1;
    if (field < 0) {
        outcome = rulesOutcome(line, set, ruleIndex);
    } else if (const FltrVerdicts::Verdict* known = verdicts->find(line[static_cast<std::size_t>(field)])) {
        outcome = known->outcome;
        ruleIndex = known->ruleIndex;
    } else {
        outcome = rulesOutcome(line, set, ruleIndex);
        verdicts->remember(line[static_cast<std::size_t>(field)], {outcome, ruleIndex});
    }
    if (valueWanted && ruleIndex >= 1) value = line[fieldNo(set, ruleIndex)];
    if (set.Negate) outcome = !outcome;
    if (outcome) ++hits;
    return outcome;
}
