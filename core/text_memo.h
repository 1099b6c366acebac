#pragma once
// What an import works out once per distinct text of a field (a referrer's term, a
// request's page, an agent's verdict), kept for the next line with that text. Open
// addressing over one array of slots, each a part of the hash and the number of an
// entry: a look-up reads a slot or two and then the one entry, where a node map
// follows a chain of nodes and hashes the next one's text to know where the chain
// ends. Bounded: full, it forgets everything and starts again. An entry found stays
// where it is until the next put.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_hash.h"

namespace core {

template <typename V>
class TextMemo {
public:
    struct Entry {
        std::string text;
        V value;
    };

    explicit TextMemo(std::size_t limit) : limit_(limit) {}

    const Entry* find(std::string_view text) const {
        if (entries_.empty()) return nullptr;
        const std::uint64_t h = TextHash{}(text);
        for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) return nullptr;
            if ((slot >> 32) == (h >> 32)) {
                const Entry& e = entries_[(slot & kNumber) - 1];
                if (e.text == text) return &e;
            }
        }
    }

    // Keeps the value of a text not yet kept.
    Entry& put(std::string_view text, V value) {
        if (entries_.size() >= limit_) clear();
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        entries_.push_back(Entry{std::string(text), std::move(value)});
        place(TextHash{}(text), entries_.size());
        return entries_.back();
    }

    void clear() {
        entries_.clear();
        std::fill(slots_.begin(), slots_.end(), 0);
    }

    std::size_t size() const { return entries_.size(); }

private:
    static constexpr std::uint64_t kNumber = 0xffffffffu;

    void place(std::uint64_t h, std::size_t number) {
        std::size_t at = h & mask_;
        while (slots_[at] != 0) at = (at + 1) & mask_;
        slots_[at] = (h & ~kNumber) | number;
    }

    void grow() {
        slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, 0);
        mask_ = slots_.size() - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) place(TextHash{}(entries_[i].text), i + 1);
    }

    std::size_t limit_;
    std::vector<std::uint64_t> slots_;  // 0: empty
    std::size_t mask_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace core
