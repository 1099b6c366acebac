#pragma once
// The key table of an analysis: numbers for value texts, found by the exact text. The
// letter cells of the original layout are kept only as the place a text would sit in
// (row and column), which the memory level sizes; the lookup itself is a hash on the
// whole text, so texts that differ only by "|" or by case stay apart.
#include <memory>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

// Rows and columns of a key table at a memory level: 1 gives 27 x 27, 2 gives 27 x 729,
// 3 gives 729 x 729, 4 gives 729 x 19683 (upper bounds).
void LISTX_KeyTableSize(int level, long& rowUBound, long& colUBound);
// 1 to 26 for the letters A to Z in either case, 27 for any other character.
int LISTX_LetterIndex(std::string_view text, std::size_t position);

// The texts are kept end to end in blocks and found through an open-addressed hash of
// their numbers: an analysis meets hundreds of thousands of texts seen once (tracks), and
// a node and a string apiece cost more in allocation than the lookups. Blocks of a fixed
// size, never moved, hold them: one buffer grown by doubling copied every text again and
// held it twice while it grew.
inline constexpr std::size_t kKeyBlockBytes = 256 * 1024;

struct KeyTable {
    int level = 3;
    std::vector<std::unique_ptr<char[]>> blocks;  // a text longer than a block has one of its own
    char* free = nullptr;                         // where the last block's free bytes begin
    std::size_t room = 0;                         // how many there are
    std::vector<std::string_view> texts;          // by number - 1, in the blocks
    // A power of two of them, 0 where free: a number in the low half, the upper half of
    // its text's hash in the high half, which places it and tells most other texts from
    // it without reading the text.
    std::vector<std::uint64_t> slots;
};

// A fresh key table for a memory level (1, 2, 3 or 4).
KeyTable LISTX_KeyTableNew(int level);
// The text's cell (row, column) and number; a text seen for the first time gets the
// next number, with `added` true.
void LISTX_KeyFind(KeyTable& table, const std::string& text, long& row, long& col, long& number, bool& added);
// The text's number alone, as LISTX_KeyFind gives it, for callers that need no cell.
long LISTX_KeyNumber(KeyTable& table, std::string_view text, bool& added);
