/*
 * Pins the exact bytes that come out of conversions between UTF-8, GBK, Big5 and UTF-16LE. Inputs
 * are given as byte escapes or GBK literals, and results are mostly compared as hex, so a stray
 * terminator or half a character shows up. The cases cover defaults, start offsets, zero handling
 * and unknown charsets, which give an empty result instead of an error.
 */
#include "toolkit/Charset.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

// A u8 literal stays UTF-8 while the ordinary literals here are GBK, so the same characters can be
// written as both input and expected output.
Bytes Utf8Bytes(std::u8string_view text) { return Bytes(text.begin(), text.end()); }

const Bytes kUtf8Zhong = ToBytes("\xE4\xB8\xAD");  // 中 in UTF-8
const Bytes kGbkZhong = ToBytes("\xD6\xD0");        // 中 in GBK

TEST(ConvertCharset, TurnsUtf8IntoGbkByDefault) {
    EXPECT_BYTES_EQ(ConvertCharset(kUtf8Zhong), kGbkZhong);
    EXPECT_BYTES_EQ(ConvertCharset(Bytes()), Bytes());
    // A UTF-8 answer with characters whose GBK trail bytes look like '\', '[' and 'A'.
    EXPECT_BYTES_EQ(ConvertCharset(Utf8Bytes(u8"{\"n\":\"癨癧癆\"}")),
                    ToBytes("{\"n\":\"癨癧癆\"}"));
}

// The charset arguments are in-out: an empty one is filled with the default name, a filled one is
// used and left as spelt, and a null one just means the default.
TEST(ConvertCharset, GivenEmptyCharsetVariablesReceiveTheDefaults) {
    Text from;
    Text to;
    EXPECT_BYTES_EQ(ConvertCharset(kUtf8Zhong, &from, &to), kGbkZhong);
    EXPECT_EQ(from, "UTF-8");
    EXPECT_EQ(to, "GBK");

    Text gbk = "GBK";
    Text utf8 = "utf-8";
    EXPECT_BYTES_EQ(ConvertCharset(kGbkZhong, &gbk, &utf8), kUtf8Zhong);
    EXPECT_EQ(gbk, "GBK");
    EXPECT_EQ(utf8, "utf-8") << "a given charset keeps its spelling";

    Text onlyTo;
    EXPECT_BYTES_EQ(ConvertCharset(kUtf8Zhong, nullptr, &onlyTo), kGbkZhong);
    EXPECT_EQ(onlyTo, "GBK");
}

// The position counts bytes of the converted result, not of the input. Position 3 of 61 D6 D0 62
// leaves 62, whereas the same position in the UTF-8 input would be inside 中. A negative position
// or one at or past the end gives nothing.
TEST(ConvertCharset, StartsTheResultAtTheReadPosition) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    const Bytes ab = ToBytes("a\xE4\xB8\xAD" "b");  // a中b: GBK 61 D6 D0 62
    EXPECT_EQ(HexOf(ConvertCharset(ab, nullptr, nullptr, 0)), "61 D6 D0 62");
    EXPECT_EQ(HexOf(ConvertCharset(ab, nullptr, nullptr, 1)), "D6 D0 62");
    EXPECT_EQ(HexOf(ConvertCharset(ab, nullptr, nullptr, 3)), "62");
    EXPECT_EQ(HexOf(ConvertCharset(ab, nullptr, nullptr, 4)), "");
    EXPECT_EQ(HexOf(ConvertCharset(ab, nullptr, nullptr, 5)), "") << "past the end";
    EXPECT_EQ(HexOf(ConvertCharset(ab, nullptr, nullptr, -1)), "");
}

// Even from UTF-8 to UTF-8 the text takes the way through GBK, so a character GBK lacks comes back
// as a question mark.
TEST(ConvertCharset, PassesTheTextThroughGbk) {
    Text from = "UTF-8";
    Text to = "UTF-8";
    // Thai ก has no GBK form; the byte-order mark is dropped.
    EXPECT_EQ(FromBytes(ConvertCharset(ToBytes("\xEF\xBB\xBF" "a\xE0\xB8\x81"), &from, &to)),
              "a?");
}

TEST(ConvertCharset, UnknownCharsetGivesNoBytes) {
    Text bad = "UTF-7";
    Text good = "GBK";
    EXPECT_BYTES_EQ(ConvertCharset(kUtf8Zhong, &bad, &good), Bytes());
    EXPECT_BYTES_EQ(ConvertCharset(kUtf8Zhong, &good, &bad), Bytes());
    EXPECT_BYTES_EQ(AdoStreamConvert(kUtf8Zhong, "UTF-8", "EBCDIC"), Bytes());
}

TEST(AdoStreamConvert, ConvertsBetweenNamedCharsets) {
    // The result is UTF-16LE without a byte-order mark: 中 is U+4E2D, stored low byte first.
    EXPECT_EQ(HexOf(AdoStreamConvert(ToBytes("\xA4\xA4"), "big5", "unicode")), "2D 4E");
    EXPECT_EQ(HexOf(AdoStreamConvert(kGbkZhong, "GB2312", "UTF-8")), "E4 B8 AD");
    EXPECT_EQ(HexOf(AdoStreamConvert(kGbkZhong, "GBK", "UTF-8", 2)), "AD");
}

// Non-empty text gets a two-byte terminator, but empty text gives no bytes at all, not a lone
// terminator.
TEST(TextToWideBytes, GivesUtf16LeWithOneZeroUnit) {
    EXPECT_EQ(HexOf(TextToWideBytes("ab")), "61 00 62 00 00 00");
    EXPECT_EQ(HexOf(TextToWideBytes("")), "");
    EXPECT_EQ(HexOf(TextToWideBytes("中")), "2D 4E 00 00");
    EXPECT_EQ(HexOf(TextToWideBytes("癨\\")), "68 76 5C 00 00 00");
}

// Input whose first byte is zero counts as empty and gets no terminator either. Code page 0 reads
// the bytes as GBK here.
TEST(CodePageToWideBytes, StopsAtTheFirstZeroByte) {
    EXPECT_EQ(HexOf(CodePageToWideBytes(ToBytes(std::string_view("A\0B", 3)), 936)),
              "41 00 00 00");
    EXPECT_EQ(HexOf(CodePageToWideBytes(Bytes(), 936)), "");
    EXPECT_EQ(HexOf(CodePageToWideBytes(ToBytes(std::string_view("\0A", 2)), 936)), "");
    EXPECT_EQ(HexOf(CodePageToWideBytes(kUtf8Zhong, 65001)), "2D 4E 00 00");
    EXPECT_EQ(HexOf(CodePageToWideBytes(kGbkZhong, 0)), "2D 4E 00 00");
    EXPECT_EQ(HexOf(CodePageToWideBytes(kGbkZhong, 1252)), "") << "unknown code page";
}

// The opposite direction adds no terminator. An odd last byte is taken as the low half of a unit:
// 61 00 62 is read as 61 00 62 00 and gives "ab".
TEST(WideToCodePageBytes, StopsAtTheFirstZeroUnitWithoutTerminator) {
    const struct {
        const char* name;
        std::string_view wide;
        int codePage;
        std::string_view want;
    } cases[] = {
        {"ascii to utf-8", std::string_view("a\0b\0\0\0", 6), 65001, "ab"},
        {"chinese to utf-8", "\x2D\x4E", 65001, "\xE4\xB8\xAD"},
        {"chinese to gbk", "\x2D\x4E", 936, "\xD6\xD0"},
        {"zero first unit", std::string_view("\0\0A\0", 4), 65001, ""},
        {"no units", "", 936, ""},
        {"odd last byte completed by a zero", std::string_view("a\0b", 3), 936, "ab"},
        {"stops at the zero unit", std::string_view("a\0\0\0b\0", 6), 936, "a"},
        {"unknown code page", "a", 1252, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexOf(WideToCodePageBytes(ToBytes(c.wide), c.codePage)), HexOf(c.want));
    }
}

TEST(WideToCodePageText, UsesTheAnsiCodePageWhenLeftOut) {
    EXPECT_GBK_EQ(WideToCodePageText(ToBytes(std::string_view("a\0", 2))), "a");
    EXPECT_GBK_EQ(WideToCodePageText(ToBytes("\x2D\x4E\x68\x76")), "中癨");
    EXPECT_GBK_EQ(WideToCodePageText(ToBytes("\x2D\x4E"), 65001), "\xE4\xB8\xAD");
}

}  // namespace
