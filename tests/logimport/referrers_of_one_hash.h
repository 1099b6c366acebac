#pragma once
// Two referrers whose stored hashes are one: the 32 bits a row keeps are shared by two
// referrers in some four billion, found here by trying numbers (some 80,000 of them).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "logimport/line_identity.h"

namespace testsupport {

// Two texts `prefix` + a number with one stored hash.
inline std::pair<std::string, std::string> referrersOfOneStoredHash(const std::string& prefix) {
    std::unordered_map<std::int64_t, std::string> seen;
    for (long n = 0;; ++n) {
        std::string referrer = prefix + std::to_string(n);
        const auto [at, added] = seen.emplace(STTA_ReferrerHashStored(STTA_ReferrerHash(referrer)), referrer);
        if (!added) return {at->second, referrer};
    }
}

}  // namespace testsupport
