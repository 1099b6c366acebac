/*
 * Tests the filter rule engine, from one rule on one text up to whole sets on parsed log lines.
 * FLTR_RuleMatches decides one rule of kind 1 to 6 against a value, folding case unless the rule's
 * MC flag is set. FLTR_EvalFieldRules and FLTR_EvalValueRules combine rules by any or all, and
 * STTA_FltrSetTest applies a FltrSet to a LogFields line: it picks each rule's field through
 * ColTypes, decodes %xx in referrer and file name, and reports the deciding rule and text.
 * FltrVerdicts keeps the outcome per text of one field and must always give what the rules give.
 * Rule lists keep a blank rule at index 0, so rules, values and ColTypes all count from 1.
 */
#include <gtest/gtest.h>

#include "logimport/filter_rules.h"
#include "platform/sys/rt_error.h"

namespace {

// Puts the blank rule 0 first, so the listed rules count from 1 and FLTR_RuleUBound gives their
// number.
FltrRules rulesOf(std::initializer_list<FltrRule> list) {
    FltrRules r{FltrRule{}};  // rule 0 stays blank
    r.insert(r.end(), list);
    return r;
}

}  // namespace

// Unless the rule matches case, both the value and the rule text are folded, letters beyond ASCII
// and final sigma too, while bytes that are not UTF-8 are kept as they are. An empty rule text
// starts an empty value and is contained in any non-empty value, but it is not contained in an
// empty one.
TEST(FilterRule, MatchesByKind) {
    struct Case {
        const char* name;
        long typ;
        const char* val;
        bool mc;
        const char* value;
        bool match;
    };
    // Kinds: 1 starts with, 2 contains, 3 equals, 4 greater, 5 less, 6 is a number. Greater and
    // less compare the value to the rule text in text order, so "9" is greater than "10", upper
    // case sorts before lower, and high bytes sort after z. Final and plain sigma fold to one
    // letter, so equals holds and less fails. Is a number ignores the rule text; it takes blanks,
    // a sign, an exponent, grouping commas and the &H and &o forms, and rejects an overflow. Any
    // other kind never matches.
    const Case cases[] = {
        {"starts with, value lower-cased", 1, "abc", false, "ABCdef", true},
        {"starts with, match case keeps the value", 1, "abc", true, "ABCdef", false},
        {"starts with a longer rule text", 1, "abcdef", false, "abc", false},
        {"starts with an empty rule text", 1, "", false, "", true},
        {"starts with, rule text compared by its key too", 1, "Abc", false, "abcdef", true},
        {"contains in the middle", 2, "bot", false, "Mozilla GoogleBOT/2.1", true},
        {"contains, match case", 2, "bot", true, "GoogleBOT", false},
        {"contains, empty value", 2, "", false, "", false},
        {"contains, empty rule text", 2, "", false, "x", true},
        {"contains at the very end", 2, ".css", false, "/a/STYLE.CSS", true},
        {"contains, longer than value", 2, "abcd", false, "abc", false},
        {"contains, the whole value", 2, "abc", false, "ABC", true},
        {"contains one letter", 2, "c", false, "abc", true},
        {"contains two letters at the very end", 2, "ss", false, "/a.css", true},
        {"contains after a false start", 2, "aab", false, "aaab", true},
        {"contains, first and last letters only", 2, "axc", false, "abc abc", false},
        {"contains, cut short by the end", 2, "css", false, "/a.cs", false},
        {"equals", 3, "/index.html", false, "/Index.HTML", true},
        {"equals, prefix only", 3, "/index", false, "/index.html", false},
        {"equals folds letters of every alphabet", 3, "/москва/école", false, "/МОСКВА/École", true},
        {"equals: final sigma and sigma one letter", 3, "οδόσ", false, "ΟΔΌΣ", true},
        {"less: final sigma and sigma one letter", 5, "οδόσ", false, "ΟΔΌΣ", false},
        {"contains, a byte that is not UTF-8 kept", 2, "caf\xE9", false, "CAF\xE9 Paris", true},
        {"greater in text order", 4, "10", false, "9", true},
        {"greater, equal text", 4, "10", false, "10", false},
        {"greater, shorter prefix", 4, "abc", false, "ab", false},
        {"greater, longer with prefix", 4, "ab", false, "abc", true},
        {"greater folds the value", 4, "b", false, "C", true},
        {"greater with match case: upper sorts first", 4, "b", true, "C", false},
        {"greater, high bytes sort last", 4, "z", false, "\xC3\xA9", true},
        {"less in text order", 5, "9", false, "10", true},
        {"less, equal text", 5, "9", false, "9", false},
        {"less, prefix", 5, "abc", false, "ab", true},
        {"less, empty value", 5, "a", false, "", true},
        {"number, rule text ignored", 6, "xyz", false, "404", true},
        {"number, letters", 6, "", false, "abc", false},
        {"number with decimals", 6, "", false, "12.5", true},
        {"number between blanks", 6, "", false, " 7 ", true},
        {"number with a sign", 6, "", false, "-3", true},
        {"sign alone", 6, "", false, "-", false},
        {"number with an exponent", 6, "", false, "1E3", true},
        {"exponent without digits", 6, "", false, "1e", false},
        {"number with grouping", 6, "", false, "1,000", true},
        {"number with two points", 6, "", false, "1.2.3", false},
        {"number, empty value", 6, "", false, "", false},
        {"number, hexadecimal", 6, "", false, "&H1F", true},
        {"number, octal", 6, "", false, "&o17", true},
        {"hexadecimal without digits", 6, "", false, "&H", false},
        {"number too large for a double", 6, "", false, "1e999", false},
        {"kind 0 never matches", 0, "", false, "x", false},
        {"kind 7 never matches", 7, "", false, "x", false},
        {"missing rule kind never matches", 31313, "", false, "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FLTR_RuleMatches(c.value, FltrRule{c.typ, c.val, c.mc}), c.match);
    }
}

// Texts are searched many places at a time: a part is found at every place of a long
// text, across the blocks of places, and a place with its first and last byte but not
// the rest is no match.
TEST(FilterRule, ContainsFindsThePartAtEveryPlace) {
    // Every part is put at every place of every x-filled text from its own length up to 50 bytes,
    // and it must be found there. Parts under three bytes have no inner byte to change, so they
    // skip the check that a changed second byte ends the match.
    for (const std::string part : {"ab", "abc", "a-long-part-of-twenty"}) {
        for (std::size_t length = part.size(); length <= 50; ++length) {
            for (std::size_t at = 0; at + part.size() <= length; ++at) {
                std::string text(length, 'x');
                text.replace(at, part.size(), part);
                SCOPED_TRACE(text);
                EXPECT_TRUE(FLTR_RuleMatches(text, {kFltrContains, part, true}));
                if (part.size() < 3) continue;
                text[at + 1] = 'y';
                EXPECT_FALSE(FLTR_RuleMatches(text, {kFltrContains, part, true}));
            }
        }
    }
}

TEST(FilterRule, DescriptionAndCaption) {
    // FLTR_RuleText writes the kind, then the rule text in angle brackets, then " MC" when case is
    // matched. "Is a number" has no space before its brackets, and kind 9 gives the brackets
    // alone.
    EXPECT_EQ(FLTR_RuleText({1, "abc", false}), "Starts with <abc>");
    EXPECT_EQ(FLTR_RuleText({2, "bot", true}), "Contains <bot> MC");
    EXPECT_EQ(FLTR_RuleText({6, "", false}), "Is a number<>");
    EXPECT_EQ(FLTR_RuleText({9, "x", false}), "<x>");

    // The one-letter mark expected for each of kinds 1 to 6, which its caption must also contain.
    const char* letters[] = {"S", "t", "q", "g", "l", "u"};
    for (long typ = 1; typ <= 6; ++typ) {
        std::string letter;
        std::string caption = FLTR_KindCaption({typ, "", false}, letter);
        EXPECT_EQ(letter, letters[typ - 1]);
        EXPECT_NE(caption.find(letter), std::string::npos) << caption;
    }
    // Kind 0 gives an empty caption and clears a letter that was set before the call.
    std::string letter = "x";
    EXPECT_EQ(FLTR_KindCaption({0, "", false}, letter), "");
    EXPECT_EQ(letter, "");
}

// The values line up with the rules, values[0] beside the blank rule 0, and the third argument
// picks any (true) or all (false). With all, "apple" passes rule 1 and "x" fails rule 2, which
// decides, so index is 2. With any, rule 1 matches and decides at once.
TEST(FilterRule, EvaluationStopsAtTheDecidingRule) {
    FltrRules rules = rulesOf({{1, "a", false}, {1, "b", false}, {1, "c", false}});
    std::vector<std::string> values = {"", "apple", "x", "y"};
    long index = 0;
    EXPECT_FALSE(FLTR_EvalFieldRules(values, rules, false, index));
    EXPECT_EQ(index, 2);

    values = {"", "apple", "x", "cherry"};
    index = 0;
    EXPECT_TRUE(FLTR_EvalFieldRules(values, rules, true, index));
    EXPECT_EQ(index, 1);

    // With any and no match, or with all and every match, no single rule decides, so index keeps
    // whatever it held before.
    values = {"", "x", "y", "z"};
    index = 7;
    EXPECT_FALSE(FLTR_EvalFieldRules(values, rules, true, index));
    EXPECT_EQ(index, 7) << "no deciding rule leaves the index alone";

    values = {"", "apple", "banana", "cherry"};
    EXPECT_TRUE(FLTR_EvalFieldRules(values, rules, false, index));
    EXPECT_EQ(index, 7);
}

TEST(FilterRule, EvaluationEdges) {
    long index = 0;
    // With only the blank rule, all holds and any fails, as each does over no rules.
    FltrRules none{FltrRule{}};
    EXPECT_TRUE(FLTR_EvalFieldRules({""}, none, false, index));
    EXPECT_FALSE(FLTR_EvalFieldRules({""}, none, true, index));
    // A list holding just the blank rule has ubound 0; an empty list has -1.
    EXPECT_EQ(FLTR_RuleUBound(none), 0);
    EXPECT_EQ(FLTR_RuleUBound({}), -1);

    FltrRules two = rulesOf({{2, "x", false}, {2, "y", false}});
    // Two rules need values up to index 2. With only index 1 present, reading the last value
    // raises a subscript error.
    try {
        FLTR_EvalFieldRules({"", "x"}, two, false, index);
        FAIL() << "values shorter than the rules";
    } catch (const sys::RtError& e) {
        EXPECT_EQ(e.number(), sys::kErrSubscript);
    }

    // FLTR_EvalValueRules tests one value against every rule. Under all, "xy" contains both x and
    // y, but "x" lacks y. Under any, "y" matches rule 2 and "z" matches none.
    EXPECT_TRUE(FLTR_EvalValueRules("xy", two, false));
    EXPECT_FALSE(FLTR_EvalValueRules("x", two, false));
    EXPECT_TRUE(FLTR_EvalValueRules("y", two, true));
    EXPECT_FALSE(FLTR_EvalValueRules("z", two, true));
}

TEST(FilterSet, TestOnAParsedLine) {
    LogFields line;
    line[kFldReferrer] = "http://search.example/?q=shoes";
    line[kFldFileName] = "/shop/cart.html";
    line[kFldUserAgent] = "ExampleBot/1.0";
    line[kFldStatus] = "404";

    // Builds a set from its flags, rules and column types. ColTypes line up with the rules, and
    // item 0 sits beside the blank rule.
    auto setOf = [](bool active, bool negate, bool any, FltrRules rules, std::vector<long> cols) {
        FltrSet s;
        s.Active = active;
        s.Negate = negate;
        s.Any = any;
        s.Rules = std::move(rules);
        s.ColTypes = std::move(cols);
        return s;
    };
    FltrRules shopAndBot = rulesOf({{2, "/shop/", false}, {2, "bot", false}});
    FltrRules shopAndHuman = rulesOf({{2, "/shop/", false}, {2, "human", false}});
    std::vector<long> fileAndAgent = {0, kFldFileName, kFldUserAgent};

    struct Case {
        const char* name;
        FltrSet set;
        bool hit;
        long index;
        const char* value;
    };
    // Index and value name the rule that decided and the text it tested. They are 0 and "" when no
    // rule decided, as in an inactive set or an all-set that holds. Negate turns the outcome but
    // keeps the deciding rule. An active set without real rules hits nothing, negated or not,
    // although FLTR_EvalFieldRules holds all over no rules. Column 0 tests an empty value, so
    // equals "" holds.
    Case cases[] = {
        {"inactive", setOf(false, false, false, shopAndBot, fileAndAgent), false, 0, ""},
        {"all rules hold", setOf(true, false, false, shopAndBot, fileAndAgent), true, 0, ""},
        {"all: one fails", setOf(true, false, false, shopAndHuman, fileAndAgent), false, 2,
         "ExampleBot/1.0"},
        {"negated all hits when one fails", setOf(true, true, false, shopAndHuman, fileAndAgent),
         true, 2, "ExampleBot/1.0"},
        {"any: first match decides", setOf(true, false, true, shopAndBot, fileAndAgent), true, 1,
         "/shop/cart.html"},
        {"negated any", setOf(true, true, true, shopAndBot, fileAndAgent), false, 1,
         "/shop/cart.html"},
        {"status field", setOf(true, false, false, rulesOf({{3, "404", false}}), {0, kFldStatus}),
         true, 0, ""},
        {"field number 0 tests an empty value",
         setOf(true, false, false, rulesOf({{3, "", false}}), {0, 0}), true, 0, ""},
        {"active without rules, all", setOf(true, false, false, FltrRules{FltrRule{}}, {0}), false,
         0, ""},
        {"active without rules, negated any", setOf(true, true, true, FltrRules{FltrRule{}}, {0}),
         false, 0, ""},
        {"active without bounds, negated", setOf(true, true, false, {}, {}), false, 0, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from values that each call must overwrite, so a stale one would show in the
        // checks.
        long index = -5;
        std::string value = "stale";
        std::int64_t hits = 0;
        // hits grows by one for each call that hits and stays as it was otherwise.
        EXPECT_EQ(STTA_FltrSetTest(line, c.set, hits, index, true, value), c.hit);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(hits, c.hit ? 1 : 0);
        // The second call differs only in the fifth argument, and it must give the same outcome
        // and count one more hit.
        EXPECT_EQ(STTA_FltrSetTest(line, c.set, hits, index, false, value), c.hit);
        EXPECT_EQ(hits, c.hit ? 2 : 0) << "hits grow per line";
    }
}

// A referrer or file-name rule also matches the field with its %xx decoded, as browsers
// send letters beyond ASCII; what matched the field as it stands still matches, and
// other fields are tested as they stand.
TEST(FilterSet, ReferrerAndFileNameRulesMatchTheirDecodedText) {
    const std::string buyLower = "%D0%BA%D1%83%D0%BF%D0%B8%D1%82%D1%8C";  // купить
    const std::string buyUpper = "%D0%9A%D0%A3%D0%9F%D0%98%D0%A2%D0%AC";  // КУПИТЬ
    struct Case {
        const char* name;
        long field;
        std::string text;
        FltrRule rule;
        bool hit;
    };
    // The decoded referrer must match a folded rule even when its capitals were encoded. With
    // match case, the decoded capitals differ from the rule. The encoded text still matches as it
    // stands, and user agent and status are tested only as written.
    const Case cases[] = {
        {"referrer, contains", kFldReferrer, "http://yandex.ru/search/?text=" + buyLower + "+x", {2, "купить", false}, true},
        {"referrer, capitals encoded", kFldReferrer, "http://yandex.ru/?text=" + buyUpper, {2, "купить", false}, true},
        {"referrer, capitals, match case", kFldReferrer, "http://yandex.ru/?text=" + buyUpper, {2, "купить", true}, false},
        {"referrer, equals the whole decoded", kFldReferrer, "/" + buyLower, {3, "/купить", false}, true},
        {"referrer, the encoded text as it stands", kFldReferrer, "/?q=" + buyLower, {2, "%d0%ba%d1%83", false}, true},
        {"referrer, a capital final sigma encoded", kFldReferrer, "q=%CE%9F%CE%94%CE%8C%CE%A3.COM",
         {2, "οδός", false}, true},
        {"referrer, neither", kFldReferrer, "/?q=" + buyLower, {2, "продать", false}, false},
        {"file name, starts with", kFldFileName, "/%D0%BA%D0%B0%D1%82%D0%B0%D0%BB%D0%BE%D0%B3/a.html",
         {1, "/каталог/", false}, true},
        {"file name, a plain match", kFldFileName, "/shop/a.html", {2, "shop", false}, true},
        {"user agent is not decoded", kFldUserAgent, "Agent " + buyLower, {2, "купить", false}, false},
        {"status is not decoded", kFldStatus, "%34%30%34", {3, "404", false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogFields line;
        line[static_cast<std::size_t>(c.field)] = c.text;
        FltrSet set;
        set.Active = true;
        set.Rules = rulesOf({c.rule});
        // Column 0 sits beside the blank rule, so rule 1 tests the case's field.
        set.ColTypes = {0, c.field};
        long index = 0;
        std::int64_t hits = 0;
        std::string value;
        EXPECT_EQ(STTA_FltrSetTest(line, set, hits, index, true, value), c.hit);
        // A negated set lets through what the rule matches, decoded too.
        set.Negate = true;
        // The same hits counter is reused; only the outcome is checked here.
        EXPECT_EQ(STTA_FltrSetTest(line, set, hits, index, true, value), !c.hit);
    }
}

// Both decoded fields of one line, tested by several rules, each keep their own text.
TEST(FilterSet, DecodedFieldsOfOneLineStayApart) {
    LogFields line;
    line[kFldReferrer] = "http://a.example/?q=%D0%BC%D0%B8%D1%80";  // мир
    line[kFldFileName] = "/%CE%BF%CE%B4%CF%8C%CF%82.html";            // οδός
    FltrSet set;
    set.Active = true;
    set.Rules = rulesOf({{2, "мир", false}, {2, "οδός", false}, {2, "мир", false}});
    set.ColTypes = {0, kFldReferrer, kFldFileName, kFldReferrer};
    long index = 0;
    std::int64_t hits = 0;
    std::string value;
    // The referrer holds мир and the file name holds οδός, so all three rules hold.
    EXPECT_TRUE(STTA_FltrSetTest(line, set, hits, index, true, value));
    // Rule 2 now looks for οδός in the referrer and fails, deciding at index 2. This shows that
    // the decoded referrer did not take the decoded file name's text.
    set.ColTypes = {0, kFldReferrer, kFldReferrer, kFldFileName};
    EXPECT_FALSE(STTA_FltrSetTest(line, set, hits, index, true, value));
    EXPECT_EQ(index, 2);
}

namespace {

// An active set that hits when any rule matches, not negated.
FltrSet anySetOf(FltrRules rules, std::vector<long> cols) {
    FltrSet s;
    s.Active = true;
    s.Any = true;
    s.Rules = std::move(rules);
    s.ColTypes = std::move(cols);
    return s;
}

// The set tested with and without the verdicts, line by line: each must tell the same.
void expectVerdictsTellAsTheRules(const FltrSet& set, const std::vector<LogFields>& lines, FltrVerdicts& verdicts) {
    std::int64_t hitsKept = 0, hitsTold = 0;
    for (const LogFields& line : lines) {
        SCOPED_TRACE(line[kFldUserAgent] + " / " + line[kFldFileName]);
        long indexKept = -1, indexTold = -1;
        std::string valueKept = "stale", valueTold = "stale";
        // The pointer to the verdicts is the only difference between the two calls. Each call has
        // its own hit count, and the two counts must end equal.
        const bool kept = STTA_FltrSetTest(line, set, hitsKept, indexKept, true, valueKept, &verdicts);
        const bool told = STTA_FltrSetTest(line, set, hitsTold, indexTold, true, valueTold);
        EXPECT_EQ(kept, told);
        EXPECT_EQ(indexKept, indexTold);
        EXPECT_EQ(valueKept, valueTold);
    }
    EXPECT_EQ(hitsKept, hitsTold);
}

// The verdict kept for a text as "outcome/rule", or "none".
std::string keptFor(FltrVerdicts& verdicts, const std::string& text) {
    // find gives null for a text with no kept verdict. "1/1" is a hit decided by rule 1, and "0/0"
    // is no hit with no deciding rule.
    const FltrVerdicts::Verdict* v = verdicts.find(text);
    return v ? std::to_string(v->outcome) + "/" + std::to_string(v->ruleIndex) : "none";
}

LogFields lineOf(const std::string& agent, const std::string& file = {}) {
    LogFields line;
    line[kFldUserAgent] = agent;
    line[kFldFileName] = file;
    return line;
}

}  // namespace

// A set kept by its verdicts on the texts of one field says of every line, repeated or
// not, what its rules say: the outcome, the rule that decided and the text it tested.
TEST(FilterVerdicts, TellWhatTheRulesTell) {
    const FltrRules robots = rulesOf({{2, "bot", false}, {1, "curl/", false}, {2, "οδός", false}, {3, "x", true}});
    // Item 0 is also the agent field, so all four rules test the user agent.
    const std::vector<long> onAgent(5, kFldUserAgent);
    std::vector<LogFields> lines;
    // Three rounds of the same agents, so later rounds meet texts whose verdicts are already kept.
    for (int round = 0; round < 3; ++round)
        for (const char* agent : {"Googlebot/2.1", "Mozilla/5.0", "curl/8.4", "ΟΔΌΣ.bot", "ΟΔΌΣ.x", "x", "X", ""})
            lines.push_back(lineOf(agent));
    struct Case {
        const char* name;
        bool any, negate;
    } cases[] = {{"any", true, false}, {"any, negated", true, true}, {"all", false, false}, {"all, negated", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FltrSet set = anySetOf(robots, onAgent);
        set.Any = c.any;
        set.Negate = c.negate;
        // Fresh verdicts for each case, as each case changes how the set decides.
        FltrVerdicts verdicts;
        expectVerdictsTellAsTheRules(set, lines, verdicts);
    }
}

// Rules on two fields give no verdict on one text; another set, or more texts than
// are kept, start the verdicts again.
TEST(FilterVerdicts, KeptOnlyWhereOneTextDecides) {
    FltrVerdicts verdicts;
    const FltrSet twoFields = anySetOf(rulesOf({{2, "bot", false}, {2, ".css", false}}), {0, kFldUserAgent, kFldFileName});
    expectVerdictsTellAsTheRules(twoFields, {lineOf("a bot", "/a.css"), lineOf("Mozilla", "/a.css"), lineOf("Mozilla", "/a.html")},
                                 verdicts);
    // With rules on two fields no one text decides, so nothing is kept for either text.
    EXPECT_EQ(keptFor(verdicts, "a bot"), "none");
    EXPECT_EQ(keptFor(verdicts, "/a.css"), "none");
    // Field numbers out of range test the empty field 0, one field for all.
    const FltrSet noField = anySetOf(rulesOf({{3, "", false}, {3, "", false}}), {0, 0, 99});
    expectVerdictsTellAsTheRules(noField, {lineOf("a"), lineOf("a")}, verdicts);

    const FltrSet bots = anySetOf(rulesOf({{2, "bot", false}}), {0, kFldUserAgent});
    const FltrSet browsers = anySetOf(rulesOf({{2, "mozilla", false}}), {0, kFldUserAgent});
    const std::vector<LogFields> agents = {lineOf("Mozilla bot"), lineOf("Mozilla"), lineOf("a bot")};
    expectVerdictsTellAsTheRules(bots, agents, verdicts);
    // After the bots set, "Mozilla bot" is kept as a hit by rule 1 and "Mozilla" as no hit.
    EXPECT_EQ(keptFor(verdicts, "Mozilla bot"), "1/1");
    EXPECT_EQ(keptFor(verdicts, "Mozilla"), "0/0");
    expectVerdictsTellAsTheRules(browsers, agents, verdicts);
    // Under the browsers set the same texts give other verdicts, so those kept for bots were not
    // reused.
    EXPECT_EQ(keptFor(verdicts, "Mozilla"), "1/1");
    EXPECT_EQ(keptFor(verdicts, "a bot"), "0/0");
    expectVerdictsTellAsTheRules(bots, agents, verdicts);
    // Going back to bots starts the verdicts again, and "Mozilla" is once more no hit.
    EXPECT_EQ(keptFor(verdicts, "Mozilla"), "0/0");

    std::vector<LogFields> many;
    // Every third agent from 0 starts with "bot ", so "bot 0" hits and "agent 1" does not.
    for (std::size_t i = 0; i < FltrVerdicts::kLimit + 10; ++i)
        many.push_back(lineOf((i % 3 == 0 ? "bot " : "agent ") + std::to_string(i)));
    // These repeat texts seen before the limit was passed. Once the verdicts start again, they
    // must be kept with the right outcome.
    many.push_back(lineOf("bot 0"));
    many.push_back(lineOf("agent 1"));
    expectVerdictsTellAsTheRules(bots, many, verdicts);
    EXPECT_EQ(keptFor(verdicts, "bot 0"), "1/1");
    EXPECT_EQ(keptFor(verdicts, "agent 1"), "0/0");
}
