/*
 * Compares GBK texts and byte sets for the gtest macros and renders them as UTF-8 and hex. Both
 * comparers look at the raw bytes first and render only on a mismatch, so a conversion problem can
 * spoil a message but not a verdict.
 */
#include "tests/support/GbkAssert.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

std::string GbkToUtf8ForPrint(std::string_view gbk) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP936");
    // Without a converter the raw bytes are returned, so the failure message still gets printed.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(gbk);
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    while (inLeft > 0) {
        char buffer[256];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        // E2BIG only means the 256-byte buffer is full, and the next round goes on with an empty
        // one. Any other error leaves `in` at the bad or cut-off character: for 41 C4 the result
        // is "A\xC4". Stepping over that one byte keeps the loop from stalling.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*in));
            out += escaped;
            ++in;
            --inLeft;
            // Puts the converter back in its initial state before it goes on after the bad byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

std::string HexOf(std::string_view bytes) {
    std::string out;
    // Must be unsigned: a signed C4 would be widened and printed as FFFFFFC4.
    for (unsigned char c : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", c);
        if (!out.empty()) out += ' ';
        out += hex;
    }
    return out;
}

std::string HexOf(const Bytes& bytes) { return HexOf(FromBytes(bytes)); }

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string FromBytes(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

::testing::AssertionResult GbkTextEquals(const char* actualExpr, const char* expectedExpr,
                                         std::string_view actual, std::string_view expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actualExpr << " and " << expectedExpr << " differ\n"
           << "  actual:   \"" << GbkToUtf8ForPrint(actual) << "\"\n"
           << "  expected: \"" << GbkToUtf8ForPrint(expected) << "\"\n"
           << "  actual hex:   " << HexOf(actual) << "\n"
           << "  expected hex: " << HexOf(expected);
}

::testing::AssertionResult BytesEqual(const char* actualExpr, const char* expectedExpr,
                                      const Bytes& actual, const Bytes& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualExpr << " and " << expectedExpr << " differ\n"
                                         << "  actual:   " << HexOf(actual) << "\n"
                                         << "  expected: " << HexOf(expected);
}
