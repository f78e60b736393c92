#pragma once

// UTF-8 forms of GBK texts, URL encoding, and a find-and-replace of up to five pairs.
// Texts are GBK and positions count bytes from 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/codepage/TextTypes.h"

// A text holding the UTF-8 bytes of the GBK text (through UTF-16, toolkit/Charset.h); the
// same text for ASCII. A character that GBK cannot name ('?'-replaced input) stays '?'.
[[nodiscard]] Text TextToUtf8Text(std::string_view text);

// The UTF-8 bytes of the GBK text, no terminator; empty for the empty text.
[[nodiscard]] Bytes TextToUtf8Bytes(std::string_view text);

// UrlEncodeBytes of the text's GBK bytes, or with utf8 of its UTF-8 bytes.
[[nodiscard]] Text UrlEncode(std::string_view text, bool keepUnreserved = false,
                             bool utf8 = false);

// The URL encoding of the bytes: a zero byte is dropped; with keepUnreserved the bytes
// ' ( ) * - . 0-9 A-Z _ a-z stay as they are; a space becomes '+' (in both modes); every
// other byte becomes '%' and two upper-case hex digits. "" for no bytes. The output buffer
// is made once at its largest size (three bytes per byte plus one) and never grows.
[[nodiscard]] Text UrlEncodeBytes(const Bytes& bytes, bool keepUnreserved);

// Writes `byte` at `offset` (from 0) of the buffer; an offset past the end writes nothing.
void PutByte(Bytes& buffer, std::size_t offset, std::uint8_t byte);

// One find-and-replace pair of ReplaceMany; an empty find text changes nothing.
struct ReplacePair {
    std::string_view find = {};
    std::string_view replacement = {};
};

// The arguments of ReplaceMany besides the text, by name:
//   ReplaceMany(text, {.pairs = {{"\"", "\\\""}}})
//   ReplaceMany(text, {.count = 1, .caseSensitive = true, .pairs = {{"a", "b"}, {"c", "d"}}})
struct ReplaceManyArgs {
    // At most this many replacements per pair (0 or less: none); left out: all of them.
    std::optional<long long> count = std::nullopt;
    // The byte position (from 1) where each pass begins to search; 0 or less counts as 1.
    long long start = 1;
    // False: ASCII letters match without regard to case.
    bool caseSensitive = false;
    // Up to five pairs, replaced in this order, each pass working on the result before.
    ReplacePair pairs[5] = {};
};

// The text with the occurrences of each pair's find text at or behind byte `start` replaced,
// pass by pass: pair 1 first, and each later pass also sees what an earlier one put in. In
// a pass the search goes on behind each replacement. Matches start only at GBK character
// starts, and case folding touches ASCII letters only.
[[nodiscard]] Text ReplaceMany(std::string_view text, const ReplaceManyArgs& args);
