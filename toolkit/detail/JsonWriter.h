#pragma once

// The two text forms of a JSON value, in UTF-16. Both turn the backslash marker U+2400 of
// string contents and member names into a backslash, so the marker never leaves.

#include <string>
#include <string_view>

#include "toolkit/detail/JsonValue.h"

namespace json_detail {

// The character that stands for a backslash stored from a plain text.
inline constexpr char16_t kBackslashMarker = u'\u2400';

// Appends the compact JSON text: no white space, numbers in the ECMAScript form (a
// non-finite one as null), strings escaped by the document's escape table (the marker is
// never escaped: it becomes a single backslash).
void AppendJsonText(const JsonValue& value, std::u16string& out);

// Appends the plain text: a string's characters, a number's ECMAScript form, true/false, an
// array's plain elements joined by "," (null empty, nested arrays flattened, objects
// "[object Object]"), an object "[object Object]", null nothing.
void AppendPlainText(const JsonValue& value, std::u16string& out);

}  // namespace json_detail
