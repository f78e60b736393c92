/*
 * Converts text bytes between charsets in two ways: ConvertCharset and AdoStreamConvert pass them
 * through a TextStream by charset name, while the code page functions use the Windows conversion
 * calls with UTF-16 in between. Failures come back as empty results, so a caller cannot tell them
 * from empty input.
 */
#include "toolkit/Charset.h"

#include <algorithm>
#include <string>

#include "platform/codepage/CodePage.h"
#include "platform/codepage/Com.h"
#include "platform/codepage/TextStream.h"

namespace {

// An empty or left-out charset takes the default, which a given variable receives.
Text CharsetOrDefault(Text* given, std::string_view fallback) {
    // Without a variable there is nowhere to report the default, so it is just returned.
    if (given == nullptr) return Text(fallback);
    if (given->empty()) *given = Text(fallback);
    return *given;
}

}  // namespace

Bytes ConvertCharset(const Bytes& bytes, Text* fromCharset, Text* toCharset,
                     std::optional<int> readPosition) {
    const Text from = CharsetOrDefault(fromCharset, "UTF-8");
    const Text to = CharsetOrDefault(toCharset, "GBK");
    // COM has to be initialized before the stream is created. The stream is local to
    // AdoStreamConvert and so is gone before ComUninitialize runs.
    ComInitialize();
    Bytes result = AdoStreamConvert(bytes, from, to, readPosition);
    ComUninitialize();
    return result;
}

Bytes AdoStreamConvert(const Bytes& bytes, std::string_view fromCharset,
                       std::string_view toCharset, std::optional<int> readPosition) {
    TextStream stream;
    // The stream type can be switched only at position 0, hence the rewind between writing bytes
    // and reading them as text.
    if (!stream.SetType(TextStream::kTypeBinary) || !stream.Open() || !stream.Write(bytes) ||
        !stream.SetPosition(0) || !stream.SetType(TextStream::kTypeText) ||
        !stream.SetCharset(fromCharset)) {
        return {};
    }
    const std::optional<Text> text = stream.ReadText();
    if (!text) return {};
    // Reopening gives an empty stream, so the second half does not write behind the old bytes.
    stream.Close();
    if (!stream.Open() || !stream.SetCharset(toCharset) || !stream.WriteText(*text) ||
        !stream.SetPosition(0) || !stream.SetType(TextStream::kTypeBinary)) {
        return {};
    }
    // The stream is binary by now, so the position counts bytes: 3 skips a UTF-8 byte order mark.
    if (readPosition && !stream.SetPosition(*readPosition)) return {};
    // The last step on the stream, which goes away with it: its bytes are handed over.
    std::optional<Bytes> result = std::move(stream).Read();
    return result ? std::move(*result) : Bytes();
}

void ComInitialize() { CoInitialize(nullptr); }

void ComUninitialize() { CoUninitialize(); }

Bytes TextToWideBytes(std::string_view text) {
    return CodePageToWideBytes(Bytes(text.begin(), text.end()), CP_GBK);
}

Bytes CodePageToWideBytes(const Bytes& bytes, int codePage) {
    std::string copy(bytes.begin(), bytes.end());
    copy.push_back('\0');
    // The added terminator makes front valid for empty input too.
    if (copy.front() == '\0') return {};
    const auto page = static_cast<UINT>(codePage);
    // A length of -1 converts up to the first zero byte and counts the terminator, so the result
    // ends in two zero bytes: A becomes 41 00 00 00.
    const int units = MultiByteToWideChar(page, 0, copy.c_str(), -1, nullptr, 0);
    if (units <= 0) return {};
    std::u16string wide(static_cast<std::size_t>(units), u'\0');
    if (MultiByteToWideChar(page, 0, copy.c_str(), -1, wide.data(), units) != units) return {};
    Bytes result;
    result.reserve(wide.size() * 2);
    for (const char16_t unit : wide) {
        result.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        result.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return result;
}

Bytes WideToCodePageBytes(const Bytes& bytes, int codePage) {
    // The two zero bytes behind a copy of the input, read as units: an odd last byte is
    // completed by the first of them.
    std::u16string wide((bytes.size() + 1) / 2 + 1, u'\0');
    // Even bytes are the low halves: 41 00 42 gives the units 0041 and 0042.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        wide[i / 2] = static_cast<char16_t>(wide[i / 2] | bytes[i] << (i % 2 == 0 ? 0 : 8));
    }
    if (lstrlenW(wide.c_str()) == 0) return {};
    const auto page = static_cast<UINT>(codePage);
    const int n = WideCharToMultiByte(page, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(page, 0, wide.c_str(), -1, out.data(), n, nullptr, nullptr) != n) {
        return {};
    }
    // The count n includes the terminator, which is cut off here, unlike in CodePageToWideBytes.
    const std::size_t end = out.find('\0');
    return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(end, out.size())));
}

Text WideToCodePageText(const Bytes& bytes, int codePage) {
    const Bytes result = WideToCodePageBytes(bytes, codePage);
    return Text(result.begin(), result.end());
}
