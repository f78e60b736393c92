/*
 * Two independent jobs on GBK text. For URL encoding, the text is taken as its own bytes or
 * converted through wide text to UTF-8, and one loop then writes the escapes into a buffer sized
 * up front. For replacing, ReplaceMany runs one ReplacePass per pair, feeding each pass the result
 * of the one before, so the order of pairs matters. No state is kept between calls.
 */
#include "toolkit/UrlEncoding.h"

#include <array>
#include <vector>

#include "platform/codepage/GbkText.h"
#include "toolkit/Charset.h"
#include "toolkit/detail/CharacterStart.h"

namespace {

// The bytes that keepUnreserved leaves as they are: ' ( ) * - . 0-9 A-Z _ a-z.
constexpr std::array<bool, 256> kUnreserved = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : std::string_view("'()*-._")) table[c] = true;
    for (unsigned c = 0x30; c <= 0x39; ++c) table[c] = true;
    for (unsigned c = 0x41; c <= 0x5A; ++c) table[c] = true;
    for (unsigned c = 0x61; c <= 0x7A; ++c) table[c] = true;
    return table;
}();

// One pass of ReplaceMany. The matches are found first, so that the result is made once at
// its final size.
Text ReplacePass(Text text, const ReplacePair& pair, std::size_t from,
                 std::optional<long long> count, bool ignoreCase) {
    // An empty find text would leave the search position where it is, so the loop below could not
    // advance.
    if (pair.find.empty()) return text;
    if (count && *count <= 0) return text;
    std::vector<std::size_t> matches;
    for (std::size_t at = from; !count || static_cast<long long>(matches.size()) < *count;) {
        const std::size_t found = FindText(text, pair.find, at, ignoreCase);
        if (found == std::string_view::npos) break;
        matches.push_back(found);
        // Matches do not overlap: finding "aa" in "aaa" gives one match, at 0.
        at = found + pair.find.size();
    }
    if (matches.empty()) return text;
    Text out;
    // Adding before subtracting keeps the unsigned sum from passing below zero: two one-byte
    // matches in 4 bytes, each replaced by 2 bytes, give 4 + 4 - 2 = 6.
    out.reserve(text.size() + matches.size() * pair.replacement.size() -
                matches.size() * pair.find.size());
    std::size_t copied = 0;
    for (const std::size_t found : matches) {
        out.append(text, copied, found - copied);
        out.append(pair.replacement);
        copied = found + pair.find.size();
    }
    out.append(text, copied, Text::npos);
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
    // Three bytes per input byte covers the worst case, where each becomes an escape.
    Bytes buffer(bytes.size() * 3 + 1, 0);
    std::size_t offset = 0;
    for (const std::uint8_t b : bytes) {
        if (b == 0) continue;
        if (keepUnreserved && kUnreserved[b]) {
            PutByte(buffer, offset++, b);
        } else if (b == ' ') {
            PutByte(buffer, offset++, '+');
        } else {
            PutByte(buffer, offset++, '%');
            // High half first: 0xE4 gives 'E' from 14, then '4'.
            PutByte(buffer, offset++, static_cast<std::uint8_t>(kHex[b >> 4]));
            PutByte(buffer, offset++, static_cast<std::uint8_t>(kHex[b & 15]));
        }
    }
    // Only the first `offset` bytes were written; the rest of the buffer is left out.
    return Text(reinterpret_cast<const char*>(buffer.data()), offset);
}

void PutByte(Bytes& buffer, std::size_t offset, std::uint8_t byte) {
    if (offset < buffer.size()) buffer[offset] = byte;
}

Text ReplaceMany(std::string_view text, const ReplaceManyArgs& args) {
    // Testing before the cast keeps 0 and negative starts from wrapping to a huge offset; start 3
    // gives offset 2.
    const std::size_t startOffset = args.start > 1 ? static_cast<std::size_t>(args.start - 1) : 0;
    Text result(text);
    for (const ReplacePair& pair : args.pairs) {
        // Earlier passes may have changed the text before `start`, so find the character
        // start again for each pass.
        const std::size_t from = toolkit_detail::CharacterStartFrom(result, startOffset);
        // Unfilled pair slots have an empty find text and pass the result through unchanged.
        result = ReplacePass(std::move(result), pair, from, args.count, !args.caseSensitive);
    }
    return result;
}
