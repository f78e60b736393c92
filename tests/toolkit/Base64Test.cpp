/*
 * Compares Base64 output with fixed strings, covering padding, zero and high bytes, and long input
 * that must stay on one line.
 */
#include "toolkit/Base64.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

TEST(Base64Encode, Rfc4648Vectors) {
    const struct {
        std::string_view in, want;
    } cases[] = {{"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
                 {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(Base64Encode(ToBytes(c.in)), c.want);
    }
}

TEST(Base64Encode, EncodesTheStatusQueries) {
    EXPECT_EQ(Base64Encode(ToBytes("choose=8")), "Y2hvb3NlPTg=");
    EXPECT_EQ(Base64Encode(ToBytes("choose=12")), "Y2hvb3NlPTEy");
}

TEST(Base64Encode, EncodesEveryByteValue) {
    // The explicit length keeps the zero byte, which a view made from the bare literal would stop
    // at.
    EXPECT_EQ(Base64Encode(ToBytes(std::string_view("\0", 1))), "AA==");
    EXPECT_EQ(Base64Encode(ToBytes(std::string_view("a\0b", 3))), "YQBi");
    EXPECT_EQ(Base64Encode(ToBytes("\xFF\xFF\xFF")), "////");
    EXPECT_EQ(Base64Encode(ToBytes("\xFB\xFF")), "+/8=");
    // The literal is the two GBK bytes D6 D0, so one padding sign completes the group.
    EXPECT_EQ(Base64Encode(ToBytes("中")), "1tA=");
}

TEST(Base64Encode, WritesNoLineBreaks) {
    const Text out = Base64Encode(Bytes(57, 'x'));
    // 57 bytes are 19 groups of three, hence 19 * 4 = 76 characters.
    EXPECT_EQ(out.size(), 76u);
    EXPECT_EQ(out.find_first_of("\r\n"), Text::npos);
    EXPECT_EQ(Base64Encode(Bytes(300, 0)).size(), 400u);
}

}  // namespace
