#pragma once

// The JSON parser of JsonDocument: strict RFC 8259 over UTF-16 text.

#include <cstddef>
#include <string_view>

#include "toolkit/detail/JsonValue.h"

namespace json_detail {

struct JsonSyntaxError {
    int code = 0;            // one of the kJsonError... codes of JsonDocument.h
    std::size_t offset = 0;  // UTF-16 units before the place of the error
};

// Parses `text` as exactly one JSON value with optional white space (space, tab, LF, CR)
// around it: no comments, trailing commas, leading zeros, single quotes, NaN or Infinity;
// characters below U+0020 inside strings are refused; a \u escape of a lone surrogate is kept
// as that unit. A number too large for a double becomes +-Infinity, one too small 0. Arrays
// and objects nested deeper than kMaxJsonDepth fail. A repeated member name keeps the place
// of its first occurrence and the value of its last.
// True with the value in `out`; false with `error` filled and `out` null.
[[nodiscard]] bool ParseJsonText(std::u16string_view text, JsonValue& out, JsonSyntaxError& error);

// The value of a hexadecimal digit (either case), -1 for any other character. The \u escapes
// of JSON strings and of the document's escaped texts read their digits with it.
[[nodiscard]] constexpr int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace json_detail
