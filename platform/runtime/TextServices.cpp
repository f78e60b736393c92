/*
 * Cuts texts by byte count, splits them at a separator and copies between text and bytes,
 * returning new values throughout.
 */
#include "platform/runtime/TextServices.h"

#include "platform/codepage/GbkText.h"

Text LeftText(std::string_view text, long long count) {
    // Must come before the cast, which would turn a negative count into a huge one.
    if (count <= 0) return {};
    return Text(text.substr(0, static_cast<std::size_t>(count)));
}

Text RightText(std::string_view text, long long count) {
    if (count <= 0) return {};
    const auto n = static_cast<std::size_t>(count);
    return n >= text.size() ? Text(text) : Text(text.substr(text.size() - n));
}

std::vector<Text> SplitText(std::string_view text, std::string_view separator) {
    std::vector<Text> pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    // Stopping at the text's end drops an empty last piece, while inner ones stay: "a,,b," gives
    // a, an empty piece and b.
    while (start < text.size()) {
        const std::size_t at = FindText(text, separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            break;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

Bytes TextToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Text BytesToText(const Bytes& bytes) { return Text(bytes.begin(), bytes.end()); }
