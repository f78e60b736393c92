// Fuzzes the code-page calls. The input is read as UTF-8 and as GBK bytes, and as UTF-16
// units. Checked, besides no crash and no write outside the buffers (each of exactly the
// size given): counting and converting agree; a buffer one short gives 0; input that iconv
// takes whole converts as iconv converts it; UTF-16 written as UTF-8 reads back as the same
// units with lone surrogates replaced by U+FFFD; GBK output converts to itself again.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage/CodePage.h"

namespace {

std::u16string Decode(UINT codePage, const char* bytes, int length) {
    const int n = MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
    if (n < 0 || (n == 0 && length != 0)) std::abort();
    std::vector<WCHAR> exact(static_cast<std::size_t>(n));
    if (n > 0 && MultiByteToWideChar(codePage, 0, bytes, length, exact.data(), n) != n) {
        std::abort();
    }
    if (n > 1) {
        std::vector<WCHAR> shortBuffer(static_cast<std::size_t>(n - 1));
        if (MultiByteToWideChar(codePage, 0, bytes, length, shortBuffer.data(), n - 1) != 0) {
            std::abort();
        }
    }
    return std::u16string(exact.begin(), exact.end());
}

std::string Encode(UINT codePage, const std::u16string& units) {
    if (units.empty()) return {};
    const int length = static_cast<int>(units.size());
    const int n = WideCharToMultiByte(codePage, 0, units.data(), length, nullptr, 0, nullptr,
                                      nullptr);
    if (n <= 0) std::abort();
    std::vector<char> exact(static_cast<std::size_t>(n));
    if (WideCharToMultiByte(codePage, 0, units.data(), length, exact.data(), n, nullptr,
                            nullptr) != n) {
        std::abort();
    }
    if (n > 1) {
        std::vector<char> shortBuffer(static_cast<std::size_t>(n - 1));
        if (WideCharToMultiByte(codePage, 0, units.data(), length, shortBuffer.data(), n - 1,
                                nullptr, nullptr) != 0) {
            std::abort();
        }
    }
    return std::string(exact.begin(), exact.end());
}

// iconv's conversion of the whole input into UTF-16LE units, or false when it refuses any.
bool IconvToUnits(const char* from, const std::string& in, std::u16string& out) {
    iconv_t cd = iconv_open("UTF-16LE", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buffer(in.size() * 4 + 4, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    buffer.resize(buffer.size() - outLeft);
    out.clear();
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
        out += static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                     static_cast<unsigned char>(buffer[i + 1]) << 8);
    }
    return ok;
}

std::u16string WithLoneSurrogatesReplaced(const std::u16string& units) {
    std::u16string out = units;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
        const bool low = out[i] >= 0xDC00 && out[i] <= 0xDFFF;
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            out[i] = 0xFFFD;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int length = static_cast<int>(size);

    for (const UINT codePage : {CP_UTF8, CP_GBK}) {
        const std::u16string units = Decode(codePage, bytes.data(), length);
        std::u16string reference;
        if (IconvToUnits(codePage == CP_UTF8 ? "UTF-8" : "CP936", bytes, reference) &&
            reference != units) {
            std::abort();
        }
        // The same through a terminated copy and length -1: up to the first zero byte.
        const std::string terminated = bytes.substr(0, bytes.find('\0'));
        const std::u16string upToZero = Decode(codePage, terminated.c_str(), -1);
        if (upToZero.empty() || upToZero.back() != 0) std::abort();
        const std::string written = Encode(codePage, units);
        if (Decode(codePage, written.data(), static_cast<int>(written.size())) != units &&
            codePage == CP_UTF8) {
            std::abort();  // decoded UTF-8 always holds characters UTF-8 can write
        }
        if (codePage == CP_GBK) {
            const std::u16string again =
                Decode(CP_GBK, written.data(), static_cast<int>(written.size()));
            if (Encode(CP_GBK, again) != written) std::abort();
        }
    }

    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    const std::string utf8 = Encode(CP_UTF8, units);
    std::u16string reference;
    if (!IconvToUnits("UTF-8", utf8, reference)) std::abort();  // always valid UTF-8
    if (Decode(CP_UTF8, utf8.data(), static_cast<int>(utf8.size())) !=
        WithLoneSurrogatesReplaced(units)) {
        std::abort();
    }
    const std::string gbk = Encode(CP_GBK, units);
    if (Encode(CP_GBK, Decode(CP_GBK, gbk.data(), static_cast<int>(gbk.size()))) != gbk) {
        std::abort();
    }
    return 0;
}
