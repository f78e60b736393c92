/*
 * Converts text between UTF-16 and the GBK or UTF-8 code page. Each conversion checks its
 * arguments, settles the source length, then runs a decoder that feeds characters to a sink for
 * the target encoding. Counting and writing share this path and differ only in the writer's
 * buffer, so a size obtained by counting fits the conversion of the same input. Result turns the
 * count into the return value.
 */
#include "platform/codepage/CodePage.h"

#include <climits>
#include <cstring>

#include "platform/codepage/detail/Transcode.h"

namespace {

using namespace codepage_detail;

// The result of a conversion that counted `count` units into a buffer of `capacity`
// (0: counting only), as the Windows calls report it.
int Result(const std::size_t count, const int capacity) {
    if (count > static_cast<std::size_t>(INT_MAX)) return 0;
    // Capacity 0 skips this test, since a counting call has no buffer to overflow: 5 units give 5
    // with capacity 0, but 0 with capacity 4.
    if (capacity > 0 && count > static_cast<std::size_t>(capacity)) return 0;
    return static_cast<int>(count);
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, const char* source, int cbMultiByte,
                        WCHAR* target, int cchWideChar) {
    if (source == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0) return 0;
    if (cchWideChar > 0 && target == nullptr) return 0;
    if (codePage != CP_UTF8 && codePage != CP_GBK && codePage != CP_ACP) return 0;
    // With -1 the terminator is converted and counted too, so "AB" gives 3; an explicit length
    // adds none.
    const std::size_t length = cbMultiByte == -1 ? std::strlen(source) + 1
                                                 : static_cast<std::size_t>(cbMultiByte);
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    Utf16Sink sink(UnitWriter<char16_t>(cchWideChar > 0 ? target : nullptr,
                                         static_cast<std::size_t>(cchWideChar)));
    if (codePage == CP_UTF8) {
        DecodeUtf8(bytes, length, sink);
    } else {
        DecodeGbk(bytes, length, sink, Gbk());
    }
    return Result(sink.Writer().Count(), cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const WCHAR* source, int cchWideChar,
                        char* target, int cbMultiByte, const char* defaultChar,
                        BOOL* usedDefaultChar) {
    if (source == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0) return 0;
    if (cbMultiByte > 0 && target == nullptr) return 0;
    const std::size_t units = cchWideChar == -1 ? static_cast<std::size_t>(lstrlenW(source)) + 1
                                                : static_cast<std::size_t>(cchWideChar);
    const UnitWriter<char> writer(cbMultiByte > 0 ? target : nullptr,
                                  static_cast<std::size_t>(cbMultiByte));
    std::size_t count = 0;
    if (codePage == CP_UTF8) {
        if (defaultChar != nullptr || usedDefaultChar != nullptr) return 0;
        Utf8Sink<char> sink(writer);
        DecodeUtf16(source, units, sink);
        count = sink.Writer().Count();
    } else if (codePage == CP_GBK || codePage == CP_ACP) {
        GbkSink<char> sink(writer, Gbk());
        // An empty defaultChar is treated like a null one and leaves the sink's own replacement in
        // place.
        if (defaultChar != nullptr && defaultChar[0] != '\0') {
            const auto first = static_cast<unsigned char>(defaultChar[0]);
            const auto second = static_cast<unsigned char>(defaultChar[1]);
            // Reading the second byte is within bounds because the first is not zero. The flag is
            // true only for a valid lead and trail pair, which marks the replacement as a two-byte
            // character.
            sink.SetDefault(first, second, IsGbkLeadByte(first) && IsGbkTrailByte(second));
        }
        DecodeUtf16(source, units, sink);
        // Set before the size check, so it is filled in on counting calls and also when the buffer
        // proves too small and the result is 0.
        if (usedDefaultChar != nullptr) *usedDefaultChar = sink.UsedDefault() ? 1 : 0;
        count = sink.Writer().Count();
    } else {
        return 0;
    }
    return Result(count, cbMultiByte);
}

int lstrlenW(const WCHAR* text) {
    if (text == nullptr) return 0;
    const WCHAR* p = text;
    while (*p != 0) ++p;
    return static_cast<int>(p - text);
}
