#pragma once
// Letters of every script in UTF-8 text. Bytes that are not UTF-8 (a Latin-1 "caf\xE9")
// are kept as they stand by every routine here and never stop one.
#include <string>
#include <string_view>

namespace core {

// Every letter that has a lower case in it, one letter for one; the one fold wherever
// a text a log or a user wrote is compared ignoring case.
std::string lowerCase(std::string_view text);
// The same into a buffer that is reused.
void lowerCaseInto(std::string& out, std::string_view text);
// Whether the text holds a byte the fold could change (an upper-case ASCII letter or
// any byte above ASCII).
bool mayChangeWithCase(std::string_view text);

// The order of such texts: by their lower case, then by their bytes, so that texts
// that differ only in case still have one order.
bool textBefore(std::string_view a, std::string_view b);

// The length of the first character of the text: a UTF-8 sequence, or one byte where
// none starts. `wordPart` tells whether it belongs to a word: a letter, mark or digit of
// any script, or a byte that is not UTF-8 (most likely a letter of an 8-bit code page).
std::size_t firstCharacter(std::string_view text, bool& wordPart);

}  // namespace core
