#pragma once
// Filter rules: one test (starts with, contains, equals, greater, less, is a number) of
// one text taken from a parsed log line, and the all/any evaluation of a list of rules.
// The same rules serve the line filters of a read, the robot and skip filters and the
// rules of targets, so matching runs once per rule for every log line that reaches a
// filter: it keys the tested value (fltr::keyFor) at most once per field and line, into
// reused buffers. A rule that ignores case compares the caseless keys of both texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/filter_rule.h"
#include "core/text_memo.h"
#include "logimport/log_format.h"

// A rule array: the index is the rule number, so sets that number their rules from 1
// keep a blank rule 0. An empty vector is an array without bounds.
using FltrRules = std::vector<FltrRule>;

// One filter of a read in memory: the rules of the selected filter and the field each
// rule tests.
struct FltrSet {
    bool Active = false;         // off: the set is not consulted and hits nothing
    bool Negate = false;         // the outcome of the rules is inverted
    FltrRules Rules;             // from 1
    bool Any = false;            // true: any rule, false: all rules
    std::vector<long> ColTypes;  // field number tested by each rule, parallel to Rules
};

// The upper bound of a rule array, -1 when it has no bounds.
long FLTR_RuleUBound(const FltrRules& rules);

// values[i] is tested by rules[i], for i from 1 to the rules' upper bound. All: false at
// the first rule that fails, true after the last. Any: true at the first rule that
// matches, false when none does. `index` gets the deciding rule and is left alone when
// the loop runs out. The values must reach as far as the rules (error 9 otherwise).
bool FLTR_EvalFieldRules(const std::vector<std::string>& values, const FltrRules& rules,
                         bool any, long& index);
// The same value tested by every rule.
bool FLTR_EvalValueRules(std::string_view value, const FltrRules& rules, bool any);

// Whether the rule matches the value of log field `field`: as it stands, or, for the
// referrer and the file name, which browsers send with letters beyond ASCII %-encoded,
// with its %xx decoded.
bool FLTR_FieldRuleMatches(std::string_view value, long field, const FltrRule& rule);

// What a filter set whose rules all test one field says of that field's texts, told
// once per text: a log repeats its user agents thousands of times, and the robot rules
// are many. It keeps the verdicts of one set (asked with another, it starts again) and
// at most kLimit texts (full, it starts again), and lives no longer than the run that
// owns it: the sets do not change while a run reads.
class FltrVerdicts {
public:
    struct Verdict {
        bool outcome = false;  // of the rules, before Negate
        long ruleIndex = 0;    // the rule that decided, 0 when none did
    };
    static constexpr std::size_t kLimit = 20000;

    // The field every rule of the set tests, or -1 when the rules test more than one
    // (their verdict is then no verdict on one text) or there are none.
    long fieldFor(const FltrSet& set);
    const Verdict* find(std::string_view text);
    void remember(std::string_view text, Verdict verdict);

private:
    const FltrSet* set_ = nullptr;
    std::size_t rules_ = 0;
    long field_ = -1;
    core::TextMemo<Verdict> verdicts_{kLimit};
    // The verdict found last: a page and what it loads come from one agent in a row.
    const core::TextMemo<Verdict>::Entry* last_ = nullptr;
};

// Whether the set hits a parsed line: each rule tests the line's field ColTypes[i]. An
// inactive set, or an active one without rules, never hits; otherwise the outcome of
// the rules, inverted under Negate, counts in `hits` (the run's count of the set's
// hits) when true; each rule matches as FLTR_FieldRuleMatches says. `ruleIndex` gets
// the rule that decided (0 when none did); with `valueWanted`, `value` gets the field
// it tested. Given `verdicts`, a set whose rules all test one field is told by the
// verdict kept for the field's text, as its rules told it.
bool STTA_FltrSetTest(const LogFields& line, const FltrSet& set, std::int64_t& hits, long& ruleIndex,
                      bool valueWanted, std::string& value, FltrVerdicts* verdicts = nullptr);
