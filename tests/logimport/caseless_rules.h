#pragma once
// Rules as a user types them and texts in several scripts they are tested on: what a
// rule that ignores case matches. The same rule matching case may match no more.
#include "core/filter_rule.h"

struct CaselessRuleCase {
    const char* name;
    long typ;          // starts with, contains or equals
    const char* rule;  // as typed
    const char* text;  // a field of a log line, a page name
    bool matches;      // ignoring case
};

inline constexpr CaselessRuleCase kCaselessRuleCases[] = {
    // A capital sigma that ends a word lower-cases to the final sigma, one inside a word
    // (before a point, before more letters) to sigma: the rule never minds which.
    {"final sigma in rule and text", kFltrContains, "ΟΔΌΣ", "ΟΔΌΣ-x.html", true},
    {"rule's final sigma, text's before a point", kFltrContains, "ΟΔΌΣ", "ΟΔΌΣ.html", true},
    {"rule's final sigma, text's inside a longer word", kFltrContains, "ΟΔΌΣ", "ΟΔΌΣΤΡΩΜΑ.html", true},
    {"small final sigma typed, capital inside a word", kFltrStartsWith, "οδός", "ΟΔΌΣΤΡΩΜΑ/b.html", true},
    {"sigma typed, final sigma in the text", kFltrContains, "οδόσ", "ΟΔΌΣ/a.html", true},
    {"Greek, equals", kFltrEquals, "ΟΔΌΣ", "οδός", true},
    {"Turkish dotted capital I in the rule", kFltrStartsWith, "İSTANBUL", "istanbul/harita.html", true},
    {"Turkish dotted capital I in the text", kFltrContains, "istanbul", "İSTANBUL.html", true},
    {"dotless small i is another letter", kFltrContains, "ISPARTA", "ısparta.html", false},
    {"German sharp s", kFltrContains, "STRAßE", "Hauptstraße.html", true},
    {"German capital sharp s", kFltrEquals, "STRAẞE", "straße", true},
    {"sharp s is not two letters", kFltrEquals, "MASSE", "Maße", false},
    {"Cyrillic", kFltrContains, "МОСКВА", "Москва/Кремль.html", true},
    {"Ukrainian", kFltrStartsWith, "Київ", "КИЇВ/метро.html", true},
    {"ASCII", kFltrContains, "Bot", "GoogleBOT/2.1", true},
    {"ASCII, the same case", kFltrStartsWith, "index", "index.html", true},
    {"ASCII, no match", kFltrContains, "bots", "robot.html", false},
};
