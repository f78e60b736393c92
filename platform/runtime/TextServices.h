#pragma once

// The run time's text services. Texts are GBK and every count is in bytes.

#include <string_view>
#include <vector>

#include "platform/codepage/TextTypes.h"

// The first `count` bytes of the text; the whole text when it is shorter, "" for count <= 0.
[[nodiscard]] Text LeftText(std::string_view text, long long count);

// The last `count` bytes of the text; the whole text when it is shorter, "" for count <= 0.
[[nodiscard]] Text RightText(std::string_view text, long long count);

// The pieces of the text between separators, found from the start at GBK character starts.
// The empty text gives no piece, and a separator at the very end gives no empty last piece
// ("a\r\nb\r\n" gives a and b). An empty separator gives the text as one piece.
[[nodiscard]] std::vector<Text> SplitText(std::string_view text, std::string_view separator);

// The text's GBK bytes, no terminator.
[[nodiscard]] Bytes TextToBytes(std::string_view text);

// The bytes as a text, every byte kept: a zero byte stays in the text, so that a reader that
// must refuse it (the JSON parser) sees it instead of a silently shortened text.
[[nodiscard]] Text BytesToText(const Bytes& bytes);
