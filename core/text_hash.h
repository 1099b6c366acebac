#pragma once
// A hash for the text keys an import looks up for every line (user agents, referrers,
// addresses, requests): eight bytes a step with one multiplication each, inline, where
// the standard one takes a call and three. It only finds: a map still compares the
// keys themselves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace core {

struct TextHash {
    using is_transparent = void;

    std::size_t operator()(std::string_view text) const noexcept {
        constexpr std::uint64_t kMul = 0x9e3779b97f4a7c15u;
        const char* p = text.data();
        const std::size_t n = text.size();
        std::uint64_t h = n * kMul;
        if (n >= 8) {
            for (std::size_t at = 0; at + 8 <= n; at += 8) h = mix(h ^ load<std::uint64_t>(p + at));
            // The last bytes as the last eight: some a second time, all at once.
            if (n % 8 != 0) h = mix(h ^ load<std::uint64_t>(p + n - 8));
        } else if (n >= 4) {
            h = mix(h ^ (load<std::uint32_t>(p) | std::uint64_t(load<std::uint32_t>(p + n - 4)) << 32));
        } else if (n > 0) {
            h = mix(h ^ (std::uint8_t(p[0]) | std::uint64_t(std::uint8_t(p[n / 2])) << 8 |
                         std::uint64_t(std::uint8_t(p[n - 1])) << 16));
        }
        return h ^ (h >> 29);
    }

private:
    template <typename Word>
    static Word load(const char* p) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    // Spreads every bit of the step over the high half, then folds it back down.
    static std::uint64_t mix(std::uint64_t h) {
        const unsigned __int128 product = static_cast<unsigned __int128>(h) * 0xff51afd7ed558ccdu;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }
};

}  // namespace core
