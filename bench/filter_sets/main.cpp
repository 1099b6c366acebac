// Tests the user agent of a million log lines against the shipped robot filters with
// the filter-set test, and with a peer that lower-cases each agent and searches every
// rule text in it; prints lines per second and the ratio. Then tests the referrers of a
// million lines, a third of them %-encoded, against referrer rules that match none of
// them: the set test decodes a referrer only when it holds a "%" and failed as it
// stands; the peer decodes every referrer that holds one before its first rule.
//
// usage: bench_filter_sets FLTRBOTS_INI   (resources/param/fltrbots.ini)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/letters.h"
#include "core/text.h"
#include "core/url_routines.h"
#include "logimport/filter_store.h"
#include "bench/timing.h"

namespace {

using bench::seconds;

const char* const kReferrers[] = {
    "https://www.google.com/search?q=red+shoes&client=firefox-b-d",
    "https://yandex.ru/search/?text=%D0%BA%D1%83%D0%BF%D0%B8%D1%82%D1%8C+%D1%81%D0%BB%D0%BE%D0%BD%D0%B0&lr=213",
    "https://example.org/blog/2026/03/a-long-article-about-walking-shoes.html",
};

// Referrer rules a site might keep: none matches the referrers above.
FltrSet referrerSet() {
    FltrSet set;
    set.Active = true;
    set.Any = true;
    set.Rules.assign(1, FltrRule{});
    set.ColTypes.assign(1, 0);
    for (const char* text : {"продать", "semalt.com", "buttons-for-website", "darodar", "купить дешево"}) {
        set.Rules.push_back({kFltrContains, core::lowerCase(text), false});
        set.ColTypes.push_back(kFldReferrer);
    }
    return set;
}

// Lines whose field `field` takes the values in turn, tested by the set and by the peer
// (true when the field hits); prints both and returns whether they hit alike.
template <std::size_t N, class Peer>
bool compare(const char* what, const FltrSet& set, long field, const char* const (&values)[N], long lines,
             Peer peerHits) {
    LogFields line;
    const std::size_t f = static_cast<std::size_t>(field);
    long index = 0, ours = 0, peer = 0;
    std::int64_t hits = 0;
    std::string value;
    const double oursTime = seconds([&] {
        for (long i = 0; i < lines; ++i) {
            line[f] = values[static_cast<std::size_t>(i) % N];
            ours += STTA_FltrSetTest(line, set, hits, index, false, value);
        }
    });
    const double peerTime = seconds([&] {
        for (long i = 0; i < lines; ++i) {
            line[f] = values[static_cast<std::size_t>(i) % N];
            peer += peerHits(line[f]);
        }
    });
    std::printf("%s: rules: %ld, lines: %ld, hits: %ld / %ld\n", what, FLTR_RuleUBound(set.Rules), lines, ours, peer);
    std::printf("%s: set test %.0f lines/s, peer %.0f lines/s, ratio set test/peer: %.2f\n", what, lines / oursTime,
                lines / peerTime, peerTime / oursTime);
    return ours == peer;
}

const char* const kAgents[] = {
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:121.0) Gecko/20100101 Firefox/121.0",
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
    "Gecko) Version/17.2 Mobile/15E148 Safari/604.1",
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.6099.144 Mobile Safari/537.36",
    "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
    "curl/8.4.0",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FLTRBOTS_INI\n", argv[0]);
        return 2;
    }
    TXT_CrLfInit();
    FltrSet set;
    STTA_FltrSetLoad(argv[1], set, "SkipRobotUserAgents", true, false);
    set.Any = true;
    const long lines = 1000000;
    // The peer lower-cases each agent and searches every rule text in it.
    const bool robots = compare("robots", set, kFldUserAgent, kAgents, lines, [&](const std::string& field) {
        const std::string agent = core::lowerAscii(field);
        for (std::size_t r = 1; r < set.Rules.size(); ++r) {
            const FltrRule& rule = set.Rules[r];
            if (rule.Typ == kFltrStartsWith ? agent.starts_with(rule.Val) : agent.find(rule.Val) != std::string::npos)
                return true;
        }
        return false;
    });
    // The peer decodes and lower-cases every referrer before its first rule.
    const FltrSet refs = referrerSet();
    const bool referrers = compare("referrers", refs, kFldReferrer, kReferrers, lines, [&](const std::string& field) {
        std::string decoded = field;
        decoded = core::lowerCase(HHTML_URLDecode(decoded));
        const std::string plain = core::lowerCase(field);
        for (std::size_t r = 1; r < refs.Rules.size(); ++r)
            if (plain.find(refs.Rules[r].Val) != std::string::npos || decoded.find(refs.Rules[r].Val) != std::string::npos)
                return true;
        return false;
    });
    return robots && referrers ? 0 : 1;
}
