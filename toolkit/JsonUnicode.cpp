#include "toolkit/detail/JsonUnicode.h"

#include <algorithm>

#include "platform/codepage/CodePage.h"
#include "platform/codepage/GbkText.h"

namespace json_detail {

namespace {

bool IsSurrogate(char16_t unit) { return (unit & 0xF800) == 0xD800; }
bool IsHighSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xD800; }
bool IsLowSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xDC00; }

// Appends the UTF-16 form of one piece (small enough for int counts). A GBK byte gives at
// most one unit, so a buffer of the piece's length always suffices and one call does.
void AppendPiece(std::string_view piece, std::u16string& out) {
    if (piece.empty()) return;
    const std::size_t at = out.size();
    out.resize(at + piece.size());
    const int units = MultiByteToWideChar(CP_GBK, 0, piece.data(), static_cast<int>(piece.size()),
                                          out.data() + at, static_cast<int>(piece.size()));
    out.resize(at + static_cast<std::size_t>(units));
}

// The same the other way: a BMP character is at most two GBK bytes.
void AppendPiece(std::u16string_view piece, Text& out) {
    if (piece.empty()) return;
    const std::size_t at = out.size();
    out.resize(at + 2 * piece.size());
    const int bytes =
        WideCharToMultiByte(CP_GBK, 0, piece.data(), static_cast<int>(piece.size()),
                            out.data() + at, static_cast<int>(2 * piece.size()), nullptr, nullptr);
    out.resize(at + static_cast<std::size_t>(bytes));
}

}  // namespace

std::u16string GbkToUnicode(std::string_view gbk, std::size_t chunkBytes) {
    std::u16string out;
    if (gbk.size() <= chunkBytes) {
        AppendPiece(gbk, out);
        return out;
    }
    out.reserve(gbk.size());
    std::size_t start = 0;
    while (start < gbk.size()) {
        std::size_t end = start;
        while (end < gbk.size() && end - start < chunkBytes) end += GbkCharLength(gbk, end);
        AppendPiece(gbk.substr(start, end - start), out);
        start = end;
    }
    return out;
}

Text UnicodeToGbk(std::u16string_view text, std::size_t chunkUnits) {
    // GBK has no character outside the BMP, so every surrogate, paired or not, is replaced
    // here: a pair must give one "?", not one for each half.
    std::u16string replaced;
    if (std::any_of(text.begin(), text.end(), IsSurrogate)) {
        replaced.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i];
            if (!IsSurrogate(unit)) {
                replaced += unit;
                continue;
            }
            if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
            replaced += u'?';
        }
        text = replaced;
    }
    Text out;
    for (std::size_t start = 0; start < text.size(); start += chunkUnits) {
        AppendPiece(text.substr(start, std::min(chunkUnits, text.size() - start)), out);
    }
    return out;
}

}  // namespace json_detail
