/*
 * Tests how search engine definitions are compiled into SEDefTables and how extract turns a
 * referrer into an engine name and a search term. Each definition is a URL spec and a parameter
 * list. Most tests build tables straight from kDefinitions. The STTA_ entry points instead use
 * program-wide tables, filled by setProgramSEDefs or by STTA_SEDefsLoad from the ini files that
 * gAppPath and gIniLogFmts point to. A referrer whose spec matches but that gives no term goes
 * into a StrArray indexed by definition number, once each, up to a cap. The store test sets both
 * path globals and clears them at its end.
 */
#include <gtest/gtest.h>

#include "core/delimited_lists.h"
#include "core/program_paths.h"
#include "logimport/search_engine_store.h"
#include "logimport/search_engines.h"
#include "platform/sys/rt_error.h"
#include "tests/support/temp_home.h"

using logimport::SEDefTables;

namespace {

// Each entry is a URL spec, a blank, then comma-separated names or
// "::start::end::required::decode::" markers. The order matters to the tests: multi.* comes before
// multi.com, so "first definition wins" can be checked. strict.com is the fourth entry, so its
// unmatched referrers land at index 3.
const std::vector<std::string> kDefinitions = {
    "*.finder.*/* ?q,query",
    "*.looker.com/* q",
    "*.pathy.com/* ::/search/::/::false::",
    "*.strict.com/* ::/search/::/::true::",
    "*.multi.*/* ?q",
    "*.multi.com/* ?p",
    "https://*.secure.com/* ?Q",
    "*nodots* ?q",
    "*.coded.com/* ::%2Fs%2F::%2F::true::true::",
};

}  // namespace

TEST(SearchEngineExtract, RecognisesEngineAndTerm) {
    // specMatched says a definition's URL spec matched the referrer. found says a term was taken
    // from it, even an empty one. A page of an engine without a term has the first but not the
    // second.
    struct Case {
        const char* name;
        std::string referrer;
        std::string engine, term;
        bool found, specMatched;
    };
    // The names "?q" and "query" behave differently. "?q" searches for "?q=" and "&q=", so uniq=1
    // gives nothing. Plain "q" on looker.com searches "q=" and takes the 5 of "uniq=5". Terms come
    // back raw, keeping case, "+" and percent escapes, which are left for the later
    // standardisation.
    const Case cases[] = {
        {"plus kept, other parameters around", "http://www.finder.com/search?hl=en&q=web+log&btnG=x",
         "FINDER", "web+log", true, true},
        {"?q is not the tail of uniq", "http://www.finder.com/s?uniq=1", "", "", false, true},
        {"second parameter name", "http://www.finder.com/s?query=abc&x=1", "FINDER", "abc", true, true},
        {"encoded & stays in the term", "http://www.finder.com/s?q=rock%26roll&x=1", "FINDER",
         "rock%26roll", true, true},
        {"encoded + and % stay for the standardisation", "http://www.finder.com/s?q=c%2B%2B+50%25",
         "FINDER", "c%2B%2B+50%25", true, true},
        {"UTF-8 escapes stay for the standardisation", "https://www.finder.de/s?q=caf%C3%A9", "FINDER",
         "caf%C3%A9", true, true},
        {"a bare % stays as written", "http://www.finder.com/s?q=100%+natural", "FINDER", "100%+natural",
         true, true},
        {"term keeps its case", "HTTP://WWW.FINDER.COM/S?Q=Mixed+Case", "FINDER", "Mixed+Case", true,
         true},
        {"leading quote dropped", "\"http://www.finder.com/s?q=quoted", "FINDER", "quoted", true, true},
        {"empty term counts", "http://www.finder.com/s?q=&x=1", "FINDER", "", true, true},
        {"plain name q is found inside uniq=", "http://www.looker.com/?uniq=5&q=a", "LOOKER", "5", true,
         true},
        {"marker with its end", "http://www.pathy.com/search/my+term/page", "PATHY", "my+term", true,
         true},
        {"marker without end runs to the end", "http://www.pathy.com/search/rest", "PATHY", "rest",
         true, true},
        {"required end missing", "http://www.strict.com/search/rest", "", "", false, true},
        {"required end present", "http://www.strict.com/search/a/b", "STRICT", "a", true, true},
        {"first definition wins", "http://www.multi.com/?p=second&q=first", "MULTI", "first", true,
         true},
        {"a later definition when the first gives nothing", "http://www.multi.com/?p=second", "MULTI",
         "second", true, true},
        {"https spec names its engine", "https://www.secure.com/?q=x", "SECURE", "x", true, true},
        {"spec without a dot gives an empty name", "nodots?q=x", "", "x", true, true},
        {"decoded markers", "http://www.coded.com/s/term/", "CODED", "term", true, true},
        {"no engine", "http://www.example.org/page?q=x", "", "", false, false},
        {"empty", "", "", "", false, false},
        {"only a quote", "\"", "", "", false, false},
    };
    // One table serves every case, so each case meets all nine definitions in kDefinitions order,
    // as the multi.* and multi.com cases need.
    const SEDefTables tables(kDefinitions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No unmatched list is passed here, so only the returned SEMatch is checked.
        const logimport::SEMatch m = tables.extract(c.referrer);
        EXPECT_EQ(m.engine, c.engine);
        EXPECT_EQ(m.term, c.term);
        EXPECT_EQ(m.found, c.found);
        EXPECT_EQ(m.specMatched, c.specMatched);
    }
}

TEST(SearchEngineExtract, ProgramWideEntryPointUsesCompiledDefinitions) {
    // Installs kDefinitions as the program-wide tables that STTA_RefrToSEandST reads.
    logimport::setProgramSEDefs(kDefinitions);
    core::StrArray unmatched;
    std::string engine = "old";
    bool specMatched = false;
    // Returns the term and sets engine and specMatched through its reference arguments. engine
    // starts as "old" to show that it is overwritten.
    EXPECT_EQ(STTA_RefrToSEandST("http://a.finder.org/?q=x+y", unmatched, true, engine, specMatched),
              "x+y");
    EXPECT_EQ(engine, "FINDER");
    EXPECT_TRUE(specMatched);
    // The finder spec matches but neither "?q=", "&q=" nor "query=" is present. The call gives an
    // empty term, yet specMatched stays true. Because it was made with true, the referrer is
    // listed in unmatched under index 0, the finder definition.
    EXPECT_EQ(STTA_RefrToSEandST("http://a.finder.org/?z=1", unmatched, true, engine, specMatched), "");
    EXPECT_TRUE(specMatched);
    ASSERT_EQ(unmatched.ubound(), 0);
    EXPECT_EQ(unmatched[0], "http://a.finder.org/?z=1");

    // a parameter list compiled into the loaded tables
    STTA_SEDefParamsCompile("z", 0);
    // After "z" is compiled into definition 0, the same referrer now gives "1".
    EXPECT_EQ(STTA_RefrToSEandST("http://a.finder.org/?z=1", unmatched, false, engine, specMatched),
              "1");
    // Only nine definitions are loaded, so definition 99 has none to compile into, and an RtError
    // is thrown.
    EXPECT_THROW(STTA_SEDefParamsCompile("q", 99), sys::RtError);
}

TEST(SearchEngineExtract, UnmatchedReferrersAreListedOnceAndCapped) {
    const SEDefTables tables(kDefinitions);
    core::StrArray unmatched;
    tables.extract("http://www.strict.com/search/a", &unmatched);
    tables.extract("http://www.strict.com/search/a", &unmatched);
    tables.extract("http://www.strict.com/search/b", &unmatched);
    // ubound 3 shows the array reaches exactly the index of the definition that matched. Lower
    // indexes stay empty strings.
    ASSERT_EQ(unmatched.ubound(), 3);  // indexed by definition number
    EXPECT_EQ(unmatched[3], "http://www.strict.com/search/a|http://www.strict.com/search/b");
    EXPECT_EQ(unmatched[0], "");
    // a referrer that gave a term is never listed
    tables.extract("http://www.strict.com/search/a/", &unmatched);
    // "/search/a/" has its required end, so it gives the term "a" and the list is unchanged.
    EXPECT_EQ(unmatched[3], "http://www.strict.com/search/a|http://www.strict.com/search/b");

    // past 10,000 characters nothing more is added; the marker goes on once
    core::StrArray capped;
    // Each item is 29 characters of prefix, one or two digits and 180 x's, about 210 characters
    // with its "|". The list therefore crosses 10,000 after roughly 48 of the 60 referrers.
    const std::string padding(180, 'x');
    for (int i = 0; i < 60; ++i) {
        tables.extract("http://www.strict.com/search/" + std::to_string(i) + padding, &capped);
    }
    const std::string& list = capped[3];
    EXPECT_GE(list.size(), 10000u);
    // The 250-character margin leaves room only for the item that crossed 10,000 plus the
    // 14-character marker. Any further item would break this bound.
    EXPECT_LT(list.size(), 10000u + 250u);
    EXPECT_TRUE(list.ends_with("|Have More ..."));
    // find returns the first occurrence, so this shows the marker appears only once, at the very
    // end.
    EXPECT_EQ(list.find("|Have More ..."), list.size() - 14);
}

TEST(SearchEngineDefinitions, CompilesParameterLists) {
    struct Case {
        std::string params;
        // searchTexts holds the texts searched for in a referrer, each name lower-cased with "="
        // appended.
        std::vector<std::string> searchTexts;
    };
    const Case cases[] = {
        {"?q,query", {"?q=", "&q=", "query="}},
        {"&Q, q ,?q", {"&q=", "?q=", "q="}},  // lower-cased, trimmed, no repeats
        {"q,,p, ", {"q=", "p="}},             // empty names give nothing
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        logimport::SEDef def;
        // compileParams fills def in place. A plain-name list adds no markers.
        logimport::compileParams(c.params, def);
        EXPECT_EQ(def.searchTexts, c.searchTexts);
        EXPECT_TRUE(def.markers.empty());
    }

    logimport::SEDef def;
    // Four items are given: one name and three markers. Only the name yields a search text.
    logimport::compileParams("q,::/Search/::/::false::true,::%2Fs%2F::%2F::TRUE::yes::,::a", def);
    EXPECT_EQ(def.searchTexts, std::vector<std::string>{"q="});
    ASSERT_EQ(def.markers.size(), 3u);
    // a decode flag without its closing "::" counts as false
    EXPECT_EQ(def.markers[0].start, "/search/");
    EXPECT_EQ(def.markers[0].end, "/");
    EXPECT_FALSE(def.markers[0].endRequired);
    // This marker's decode flag is set, so the percent escapes in start and end are decoded to
    // "/s/" and "/". The required flag "TRUE" counts regardless of case.
    EXPECT_EQ(def.markers[1].start, "/s/");
    EXPECT_EQ(def.markers[1].end, "/");
    EXPECT_TRUE(def.markers[1].endRequired);
    // "::a" gives a marker with an empty start and end.
    EXPECT_EQ(def.markers[2].start, "");
    EXPECT_EQ(def.markers[2].end, "");
}

TEST(SearchEngineDefinitions, SplitsNamesAndOrdersGeneralFirst) {
    struct Case {
        const char* spec;
        const char* engine;
    };
    const Case names[] = {
        {"*.finder.*/*", "FINDER"},
        {"http://www.finder.com/*", "WWW"},
        {"*://duckduckgo.com/*", "DUCKDUCKGO"},
        {"https://*.secure.com/*", "SECURE"},
        {"*nodots*", ""},
    };
    for (const Case& c : names) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(logimport::engineNameOf(c.spec), c.engine);
    }

    std::string spec, params;
    // The spec runs up to the first blank and the parameter list is the rest, inner blanks kept.
    logimport::splitDefinition("*.a.*/* ?q, query", spec, params);
    EXPECT_EQ(spec, "*.a.*/*");
    EXPECT_EQ(params, "?q, query");
    // With no blank, the whole text is taken as parameters and the spec is left empty.
    logimport::splitDefinition("noblank", spec, params);
    EXPECT_EQ(spec, "");
    EXPECT_EQ(params, "noblank");
    // an empty spec matches no referrer
    EXPECT_FALSE(SEDefTables({"q"}).extract("q=1").specMatched);

    // Specs whose domain ends in a ".*" wildcard move ahead of those with a fixed ending. Each
    // group keeps its original order: a before d, b before c.
    const std::vector<std::string> interleaved = {"*.b.com/* q", "*.a.*/* q", "*.c.org/* q",
                                                  "*.d.*/* q"};
    EXPECT_EQ(logimport::generalDefinitionsFirst(interleaved),
              (std::vector<std::string>{"*.a.*/* q", "*.d.*/* q", "*.b.com/* q", "*.c.org/* q"}));
}

TEST(SearchEngineDefinitions, InvalidUrlSpecIsReported) {
    try {
        // The second spec, "[abc", cannot be compiled. FAIL is reached only if the constructor
        // returns.
        SEDefTables tables({"*.ok.*/* q", "[abc ?q"});
        FAIL() << "no error";
    } catch (const sys::RtError& e) {
        // Error 93 is raised, and its description names the bad spec so the user can find it.
        EXPECT_EQ(e.number(), 93);
        EXPECT_NE(e.description().find("[abc"), std::string::npos);
    }
}

TEST(SearchEngineStore, ReadsTheUsersDefinitionsElseTheShippedOnes) {
    testsupport::TempHome home;
    // The shipped definitions are read from param/lastinstvals.ini under gAppPath, and the user's
    // own from gIniLogFmts. Both must be set before STTA_SEDefsLoad.
    gAppPath = home.path() + "/";
    gIniLogFmts = home / "param/logfmts.ini";
    testsupport::writeFile(home / "param/lastinstvals.ini",
                           "[Main]\nCDSsrchenginedefs=*.shipped.*/* ?q|*.other.*/* ?q\n");
    // The user's file exists but has no CDSsrchenginedefs, so the shipped pair is loaded.
    testsupport::writeFile(gIniLogFmts, "[Main]\nAcD=x\n");
    core::StrArray unmatched;
    std::string engine;
    bool specMatched = false;

    STTA_SEDefsLoad();
    EXPECT_EQ(logimport::programSEDefTables().defs().size(), 2u);
    EXPECT_EQ(STTA_RefrToSEandST("http://www.shipped.com/?q=a", unmatched, false, engine, specMatched),
              "a");
    EXPECT_EQ(engine, "SHIPPED");

    // an empty entry of the user's own counts as missing
    testsupport::writeFile(gIniLogFmts, "[Main]\nCDSsrchenginedefs=\n");
    STTA_SEDefsLoad();
    EXPECT_EQ(logimport::programSEDefTables().defs().size(), 2u);

    // A user's entry replaces the shipped ones entirely. After reloading, shipped.com no longer
    // matches any spec.
    testsupport::writeFile(gIniLogFmts, "[Main]\nCDSsrchenginedefs=*.mine.*/* ::/s/::/::true::\n");
    STTA_SEDefsLoad();
    std::string text;
    // STTA_SEDefsText gives back the loaded definitions as text, here exactly the user's entry.
    STTA_SEDefsText(text);
    EXPECT_EQ(text, "*.mine.*/* ::/s/::/::true::");
    EXPECT_EQ(STTA_RefrToSEandST("http://www.shipped.com/?q=a", unmatched, false, engine, specMatched),
              "");
    EXPECT_FALSE(specMatched);
    EXPECT_EQ(STTA_RefrToSEandST("http://x.mine.org/s/term/", unmatched, false, engine, specMatched),
              "term");
    EXPECT_EQ(engine, "MINE");

    // no definitions anywhere: nothing matches
    testsupport::writeFile(gIniLogFmts, "[Main]\n");
    testsupport::writeFile(home / "param/lastinstvals.ini", "[Main]\n");
    STTA_SEDefsLoad();
    EXPECT_TRUE(logimport::programSEDefTables().defs().empty());
    EXPECT_EQ(STTA_RefrToSEandST("http://x.mine.org/s/term/", unmatched, false, engine, specMatched),
              "");
    EXPECT_FALSE(specMatched);
    // Clearing the path globals keeps later tests in the same process from reading this test's
    // folder.
    gAppPath.clear();
    gIniLogFmts.clear();
}

TEST(SearchEngineExtract, UnmatchedReferrerHoldingABarReadsBackWhole) {
    const SEDefTables tables(kDefinitions);
    core::StrArray unmatched;
    // An unmatched referrer holding "|" must not be split when the "|"-joined list is read back.
    // CHUNKS_Get and CHUNKS_Split read the items whole.
    tables.extract("http://www.strict.com/search/a|b", &unmatched);
    tables.extract("http://www.strict.com/search/c", &unmatched);
    // The repeat of "a|b" is recognised as already listed, so it is not added again.
    tables.extract("http://www.strict.com/search/a|b", &unmatched);
    EXPECT_EQ(CHUNKS_Get(1, unmatched[3]), "http://www.strict.com/search/a|b");
    EXPECT_EQ(CHUNKS_Get(2, unmatched[3]), "http://www.strict.com/search/c");
    // Only two items are held, so a third read gives "".
    EXPECT_EQ(CHUNKS_Get(3, unmatched[3]), "");

    // capped: the closing item keeps the escaped items readable
    const std::string padding(180, 'x');
    for (int i = 0; i < 60; ++i) {
        tables.extract("http://www.strict.com/search/" + std::to_string(i) + "|" + padding, &unmatched);
    }
    const long count = CHUNKS_Count(unmatched[3]);
    core::StrArray items;
    // CHUNKS_Split fills items from index 1, which is why the first referrer is items[1].
    CHUNKS_Split(unmatched[3], items, 1);
    // Even past the cap, the closing "Have More ..." reads back as an item of its own, after the
    // escaped long referrers.
    EXPECT_EQ(items[items.ubound()], "Have More ...");
    EXPECT_EQ(items[1], "http://www.strict.com/search/a|b");
    EXPECT_GT(count, 2);
}
