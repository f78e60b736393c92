#pragma once

// The one rule of GBK character boundaries that every search, split and case fold of the
// system uses. A GBK character is one byte (0x00-0x7F, and the single byte 0x80) or a lead
// byte 0x81-0xFE followed by a trail byte; the trail byte can be 0x40-0x7E, so it can look
// like '@', 'A'-'Z', '[', '\' or 'a'-'z'. Scanning from the start of a text and stepping over
// two-byte characters whole is the only way to tell a trail byte from an ASCII character.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/codepage/TextTypes.h"

// True for a byte that starts a two-byte GBK character.
[[nodiscard]] constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// True for a byte that can end a two-byte GBK character.
[[nodiscard]] constexpr bool IsGbkTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// The byte length of the character that starts at byte offset `pos` of `text`: 2 for a lead
// byte followed by a trail byte, else 1. A lead byte before a byte that cannot be a trail
// byte ('/', ':', CR, a digit) stands alone, so such delimiters are always found.
[[nodiscard]] std::size_t GbkCharLength(std::string_view text, std::size_t pos);

// Finds `needle` in `text` from byte offset `from` on (which must be a character start).
// Matches only at character starts, so an ASCII needle never matches a trail byte. With
// `ignoreCase`, ASCII letters compare without regard to case; bytes of two-byte characters
// always compare exactly. Returns the byte offset of the match, or npos. An empty needle
// matches at `from` when from <= text.size().
[[nodiscard]] std::size_t FindText(std::string_view text, std::string_view needle,
                                   std::size_t from = 0, bool ignoreCase = false);

// Finds the last match of `needle` that starts at a character start at or before byte offset
// `lastStart`. Same matching rules as FindText. Returns the byte offset, or npos.
[[nodiscard]] std::size_t FindTextBackward(std::string_view text, std::string_view needle,
                                           std::size_t lastStart = std::string_view::npos,
                                           bool ignoreCase = false);

// True when `text` starts with `prefix` under the same rules (case of ASCII letters ignored
// when asked).
[[nodiscard]] bool StartsWithText(std::string_view text, std::string_view prefix,
                                  bool ignoreCase = false);

// True when the two texts are equal, ignoring the case of ASCII letters only.
[[nodiscard]] bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The text with its ASCII letters upper- or lower-cased; two-byte characters stay unchanged,
// however their trail bytes look.
[[nodiscard]] Text AsciiUpper(std::string_view text);
[[nodiscard]] Text AsciiLower(std::string_view text);

// Upper-cases the character at byte offset 0 when it is an ASCII letter.
[[nodiscard]] Text AsciiUpperFirst(std::string_view text);
