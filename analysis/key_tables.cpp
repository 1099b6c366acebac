#include "analysis/key_tables.h"

#include <algorithm>
#include <functional>

#include "platform/sys/ascii.h"

void LISTX_KeyTableSize(int level, long& rowUBound, long& colUBound) {
    switch (level) {
        case 1: rowUBound = 27; colUBound = 27; break;
        case 2: rowUBound = 27; colUBound = 729; break;
        case 4: rowUBound = 729; colUBound = 19683; break;
        default: rowUBound = 729; colUBound = 729; break;
    }
}

namespace {

int letterIndex(char c) {
    const int n = static_cast<unsigned char>(sys::asciiUpper(c)) - 64;
    return n >= 1 && n <= 26 ? n : 27;
}

}  // namespace

int LISTX_LetterIndex(std::string_view text, std::size_t position) {
    return position < 1 || position > text.size() ? 27 : letterIndex(text[position - 1]);
}

KeyTable LISTX_KeyTableNew(int level) {
    // Not sized for the level's cell count: the table grows with the texts it holds,
    // and half a million empty slots made every lookup a cache miss.
    KeyTable table;
    table.level = level;
    return table;
}

namespace {

// A copy of the text in the blocks, a fresh block begun where the last has no room.
std::string_view kept(KeyTable& table, std::string_view text) {
    if (table.room < text.size()) {
        table.room = std::max(kKeyBlockBytes, text.size());
        table.blocks.push_back(std::make_unique_for_overwrite<char[]>(table.room));
        table.free = table.blocks.back().get();
    }
    char* const at = table.free;
    std::copy(text.begin(), text.end(), at);
    table.free += text.size();
    table.room -= text.size();
    return {at, text.size()};
}

// Twice the slots, each number put back where its hash leads.
void grow(KeyTable& table) {
    std::vector<std::uint64_t> slots(std::max<std::size_t>(64, table.slots.size() * 2), 0);
    const std::size_t mask = slots.size() - 1;
    for (const std::uint64_t slot : table.slots) {
        if (slot == 0) continue;
        std::size_t at = (slot >> 32) & mask;
        while (slots[at] != 0) at = (at + 1) & mask;
        slots[at] = slot;
    }
    table.slots = std::move(slots);
}

}  // namespace

long LISTX_KeyNumber(KeyTable& table, std::string_view text, bool& added) {
    // At most half the slots taken, so that a search ends soon at a free one.
    if ((table.texts.size() + 1) * 2 > table.slots.size()) grow(table);
    const auto hash = static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)) >> 32;
    const std::size_t mask = table.slots.size() - 1;
    std::size_t at = hash & mask;
    for (; table.slots[at] != 0; at = (at + 1) & mask) {
        const std::uint64_t slot = table.slots[at];
        const auto number = static_cast<std::size_t>(slot & 0xffffffffu);
        if (slot >> 32 == hash && table.texts[number - 1] == text) {
            added = false;
            return static_cast<long>(number);
        }
    }
    table.texts.push_back(kept(table, text));
    table.slots[at] = hash << 32 | table.texts.size();
    added = true;
    return static_cast<long>(table.texts.size());
}

void LISTX_KeyFind(KeyTable& table, const std::string& text, long& row, long& col, long& number, bool& added) {
    // The letters at positions 1, 3, 5 and 7 and at the end of the text with its "|" taken out.
    int l1 = 27, l3 = 27, l5 = 27, l7 = 27, ln = 27;
    std::size_t position = 0;
    for (char c : text) {
        if (c == '|') continue;
        switch (++position) {
            case 1: l1 = letterIndex(c); break;
            case 3: l3 = letterIndex(c); break;
            case 5: l5 = letterIndex(c); break;
            case 7: l7 = letterIndex(c); break;
            default: break;
        }
        ln = letterIndex(c);
    }
    switch (table.level) {
        case 1: row = l1; col = ln; break;
        case 2: row = l1; col = (ln - 1) * 27 + l3; break;
        case 4: row = (l1 - 1) * 27 + l5; col = (ln - 1) * 27 + l3 + (l7 - 1) * 729; break;
        default: row = (l1 - 1) * 27 + l5; col = (ln - 1) * 27 + l3; break;
    }
    number = LISTX_KeyNumber(table, text, added);
}
