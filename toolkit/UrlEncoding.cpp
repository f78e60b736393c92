#include "toolkit/UrlEncoding.h"

#include "platform/codepage/GbkText.h"
#include "toolkit/Charset.h"
#include "toolkit/detail/CharacterStart.h"

namespace {

bool IsUnreserved(std::uint8_t b) {
    return b == 0x27 || b == 0x28 || b == 0x29 || b == 0x2A || b == 0x2D || b == 0x2E ||
           (b >= 0x30 && b <= 0x39) || (b >= 0x41 && b <= 0x5A) || b == 0x5F ||
           (b >= 0x61 && b <= 0x7A);
}

Text ReplacePass(Text text, const ReplacePair& pair, std::size_t from,
                 std::optional<long long> count, bool ignoreCase) {
    if (pair.find.empty() || from > text.size()) return text;
    long long left = count ? *count : -1;
    if (left == 0 || left < -1) return text;
    Text out(text, 0, from);
    std::size_t at = from;
    while (left != 0) {
        const std::size_t found = FindText(text, pair.find, at, ignoreCase);
        if (found == std::string_view::npos) break;
        out.append(text, at, found - at);
        out.append(pair.replacement);
        at = found + pair.find.size();
        if (left > 0) --left;
    }
    out.append(text, at, Text::npos);
    return out;
}

}  // namespace

Text TextToUtf8Text(std::string_view text) {
    return WideToCodePageText(TextToWideBytes(text), 65001);
}

Bytes TextToUtf8Bytes(std::string_view text) {
    return WideToCodePageBytes(TextToWideBytes(text), 65001);
}

Text UrlEncode(std::string_view text, bool keepUnreserved, bool utf8) {
    return UrlEncodeBytes(utf8 ? TextToUtf8Bytes(text) : Bytes(text.begin(), text.end()),
                          keepUnreserved);
}

Text UrlEncodeBytes(const Bytes& bytes, bool keepUnreserved) {
    if (bytes.empty()) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    Bytes buffer(bytes.size() * 3 + 1, 0);
    std::size_t offset = 0;
    for (const std::uint8_t b : bytes) {
        if (b == 0) continue;
        if (keepUnreserved && IsUnreserved(b)) {
            PutByte(buffer, offset++, b);
        } else if (b == ' ') {
            PutByte(buffer, offset++, '+');
        } else {
            PutByte(buffer, offset++, '%');
            PutByte(buffer, offset++, static_cast<std::uint8_t>(kHex[b >> 4]));
            PutByte(buffer, offset++, static_cast<std::uint8_t>(kHex[b & 15]));
        }
    }
    return Text(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutByte(Bytes& buffer, std::size_t offset, std::uint8_t byte) {
    if (offset < buffer.size()) buffer[offset] = byte;
}

Text ReplaceMany(std::string_view text, const ReplaceManyArgs& args) {
    const std::size_t startOffset = args.start > 1 ? static_cast<std::size_t>(args.start - 1) : 0;
    Text result(text);
    for (const ReplacePair& pair : args.pairs) {
        // Earlier passes may have changed the text before `start`, so find the character
        // start again for each pass.
        const std::size_t from = startOffset > result.size()
                                     ? startOffset
                                     : toolkit_detail::CharacterStartFrom(result, startOffset);
        result = ReplacePass(std::move(result), pair, from, args.count, !args.caseSensitive);
    }
    return result;
}
