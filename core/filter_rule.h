#pragma once
// One filter rule: a test (starts with, contains, equals, greater, less, is a number) of
// one text, its caption and its INI form. The log import's filters, the targets and the
// two-list selector's saved word filters all use it; the log import evaluates lists of
// rules against log lines (logimport/filter_rules.h) with the prepared test below, so
// that a value is keyed once however many rules test it.
#include <string>
#include <string_view>

#include "core/letters.h"
#include "core/numbers.h"

struct FltrRule {
    long Typ = 0;     // kind 1 to 6; any other value never matches
    std::string Val;  // lower-case unless MC, as it is stored and shown
    bool MC = false;  // match case: when off, the value and Val compare by their caseless keys
};

// Kinds of rule; a stored Typ may hold any number.
enum FltrKind : long {
    kFltrStartsWith = 1,
    kFltrContains = 2,
    kFltrEquals = 3,
    kFltrGreater = 4,
    kFltrLess = 5,
    kFltrIsNumber = 6,
};

bool FLTR_RuleMatches(std::string_view value, const FltrRule& rule);
void FLTR_CopyRule(const FltrRule& source, FltrRule& target);
// The caption of the kind ("Starts with ...") and its access letter; "" outside 1 to 6.
std::string FLTR_KindCaption(const FltrRule& rule, std::string& accessLetter);
// "Starts with <abc>", "Contains <bot> MC", "Is a number<>".
std::string FLTR_RuleText(const FltrRule& rule);

// Reads a rule from the section with the caller's not-found mode. A missing Typ reads
// 31313, which never matches. Val is lower-cased unless MC, as writing stores it, so
// that a hand-edited upper-case value still matches.
void FLTR_ReadRule(const std::string& section, const std::string& iniFile, FltrRule& rule,
                   int notFoundMode);
// Writes Typ, Val (lower-cased unless MC) and MC; the rule itself is left as it is.
void FLTR_WriteRule(const std::string& section, const std::string& iniFile, const FltrRule& rule);

namespace fltr {

// The caseless key of a text (core::caselessKey: ς and σ one letter, so that a rule never
// depends on where a word ends) into a buffer that is reused, so that keying allocates
// only while the buffer still grows; a text the key cannot change is used as it stands.
inline std::string_view keyFor(std::string& buffer, std::string_view text) {
    if (!core::mayChangeWithCase(text)) return text;
    core::caselessKeyInto(buffer, text);
    return buffer;
}

// The key of a rule text the key changes, kept per thread by text, as rules are few and
// tested on every log line; the view stays good until the thread's next call.
std::string_view keptKey(const std::string& text);

// What the rule compares a value with: its text under match case, else the text's key.
inline std::string_view ruleText(const FltrRule& rule) {
    if (rule.MC || !core::mayChangeWithCase(rule.Val)) return rule.Val;
    return keptKey(rule.Val);
}

// Whether `text` holds `part`. Places are sought sixteen at a time by the part's first
// and last byte before the rest is compared: a rule set tests dozens of parts on every
// log line, and most places that hold the first byte are no match.
bool holds(std::string_view text, std::string_view part);

// The test of the kinds on a value given as it stands and by its key, against the
// rule's text as ruleText gives it; the rule picks which of the two it tests.
// string_view compares bytes as unsigned characters, which is the character-code order.
inline bool matchPrepared(std::string_view raw, std::string_view key, const FltrRule& rule, std::string_view text) {
    std::string_view v = rule.MC ? raw : key;
    switch (rule.Typ) {
        case kFltrStartsWith:
            return v.starts_with(text);
        case kFltrContains:
            return !v.empty() && holds(v, text);
        case kFltrEquals:
            return v == text;
        case kFltrGreater:
            return v.compare(text) > 0;
        case kFltrLess:
            return v.compare(text) < 0;
        case kFltrIsNumber:
            return core::isNumericText(raw);
        default:
            return false;
    }
}

}  // namespace fltr
