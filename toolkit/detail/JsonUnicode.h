#pragma once

// GBK texts in and out of the JSON document, through the code-page layer (code page 936).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/codepage/TextTypes.h"

namespace json_detail {

// The UTF-16 form of a GBK text; every byte is kept, a zero byte included. Bytes that are no
// GBK character come out as the code-page layer gives them. The text is handed to the layer
// in pieces of at most `chunkBytes`, cut between characters, so any size fits its int counts.
[[nodiscard]] std::u16string GbkToUnicode(std::string_view gbk,
                                          std::size_t chunkBytes = std::size_t{1} << 30);

// The GBK form of UTF-16 text. A character that GBK cannot represent becomes one "?": a
// surrogate pair counts as one character, a lone surrogate as one too.
[[nodiscard]] Text UnicodeToGbk(std::u16string_view text,
                                std::size_t chunkUnits = std::size_t{1} << 29);

}  // namespace json_detail
