/*
 * Covers cutting, splitting and byte conversion of GBK text. Left and right cuts count bytes,
 * whereas splitting respects character boundaries, so a separator is not found inside a two-byte
 * character.
 */
#include "platform/runtime/TextServices.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/GbkAssert.h"

namespace {

TEST(LeftRightText, CountBytesAndKeepShorterTextsWhole) {
    EXPECT_GBK_EQ(LeftText("12.345678", 6), "12.345");
    EXPECT_GBK_EQ(RightText("0.00123", 2), "23");
    EXPECT_GBK_EQ(LeftText("ab", 5), "ab");
    EXPECT_GBK_EQ(RightText("ab", 5), "ab");
    EXPECT_GBK_EQ(LeftText("ab", 0), "");
    // A negative count acts like 0.
    EXPECT_GBK_EQ(RightText("ab", -1), "");
    EXPECT_GBK_EQ(LeftText("黄金", 2), "黄");  // a Chinese character is two bytes
}

TEST(SplitText, PiecesBetweenSeparators) {
    struct Case {
        const char* name;
        const char* text;
        const char* separator;
        std::vector<Text> want;
    };
    // A separator closes the piece before it, and nothing is added after a final one. So "\r\n"
    // alone gives one empty piece, while empty text gives none. An empty separator leaves the text
    // whole.
    const Case cases[] = {
        {"empty text", "", "\r\n", {}},
        {"no separator", "abc", "\r\n", {"abc"}},
        {"trailing separator", "a\r\nb\r\n", "\r\n", {"a", "b"}},
        {"inner empty piece", "a\r\n\r\nb", "\r\n", {"a", "", "b"}},
        {"leading separator", "\r\na", "\r\n", {"", "a"}},
        {"only a separator", "\r\n", "\r\n", {""}},
        {"trail byte looks like the separator", "癨x\\y", "\\", {"癨x", "y"}},
        {"trail byte looks like a letter", "癆A", "A", {"癆"}},
        {"empty separator", "ab", "", {"ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitText(c.text, c.separator), c.want);
    }
}

TEST(TextBytes, RoundTripKeepsEveryByte) {
    // The zero byte in the middle must not end the text: all three bytes have to survive both
    // conversions.
    const Bytes bytes = {0x31, 0x00, 0x32};
    EXPECT_EQ(TextToBytes(BytesToText(bytes)), bytes);
    EXPECT_EQ(BytesToText(bytes).size(), 3u);
    EXPECT_EQ(TextToBytes("").size(), 0u);
}

}  // namespace
