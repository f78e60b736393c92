#pragma once

// Shared within the toolkit: where a search that begins at a byte offset really begins.

#include <cstddef>
#include <string_view>

#include "platform/codepage/GbkText.h"

namespace toolkit_detail {

// The first GBK character start at or behind byte offset `offset` of the text (the text's
// size when there is none), found by stepping over the characters from the text's start.
[[nodiscard]] inline std::size_t CharacterStartFrom(std::string_view text, std::size_t offset) {
    std::size_t i = 0;
    while (i < offset && i < text.size()) i += GbkCharLength(text, i);
    return i;
}

}  // namespace toolkit_detail
