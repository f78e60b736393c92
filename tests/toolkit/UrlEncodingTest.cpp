/*
 * Tests the byte-level text helpers: URL encoding, a bounds-checked byte write, conversion from
 * GBK to UTF-8, and replacement of several texts in one call. Inputs are mostly tables of named
 * cases, with the name put into the failure message. Results with bytes outside ASCII are compared
 * as hex or through EXPECT_GBK_EQ.
 */
#include "toolkit/UrlEncoding.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

TEST(UrlEncode, KeepsUnreservedBytesWhenAsked) {
    // Encoding works byte by byte, which shows in the last Chinese row: its bytes are B0 and 41,
    // and the second is kept as A because it is in the unreserved set. With utf8 set, the text is
    // converted first, so one character yields three encoded bytes.
    const struct {
        const char* name;
        std::string_view text;
        bool keepUnreserved;
        bool utf8;
        std::string_view want;
    } cases[] = {
        {"separators", "a b&c=d/e", true, false, "a+b%26c%3Dd%2Fe"},
        {"the unreserved set", "'()*-.09AZ_az", true, false, "'()*-.09AZ_az"},
        {"bang and tilde always encoded", "!~", true, false, "%21%7E"},
        {"letters encoded without keep", "ab", false, false, "%61%62"},
        {"space is plus in both modes", "a b", false, false, "%61+%62"},
        {"gbk character", "中", true, false, "%D6%D0"},
        {"utf-8 character", "中", true, true, "%E4%B8%AD"},
        {"trail byte looking like a backslash", "癨", true, false, "%B0%5C"},
        {"trail byte looking like a letter", "癆", true, false, "%B0A"},
        {"empty", "", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UrlEncode(c.text, c.keepUnreserved, c.utf8), c.want);
    }
    EXPECT_EQ(UrlEncode("a b"), "%61+%62") << "defaults: no keep, GBK bytes";
}

TEST(UrlEncodeBytes, DropsZeroBytes) {
    // The explicit length keeps the zero bytes in the view; a plain literal would end at the first
    // one.
    EXPECT_EQ(UrlEncodeBytes(ToBytes(std::string_view("a\0b\0", 4)), true), "ab");
    EXPECT_EQ(UrlEncodeBytes(ToBytes(std::string_view("\0", 1)), false), "");
    EXPECT_EQ(UrlEncodeBytes(Bytes(), true), "");
    EXPECT_EQ(UrlEncodeBytes(ToBytes("\x01\x7F\x80\xFF"), true), "%01%7F%80%FF");
}

TEST(PutByte, WritesInsideTheBufferOnly) {
    Bytes buffer(3, 0);
    PutByte(buffer, 0, 'a');
    PutByte(buffer, 2, 'c');
    // Index 3 is one past the end and is ignored without growing the buffer. Byte 1 was not
    // written and stays 00.
    PutByte(buffer, 3, 'x');
    EXPECT_EQ(HexOf(buffer), "61 00 63");
}

TEST(TextToUtf8, ConvertsGbkCharacters) {
    EXPECT_EQ(TextToUtf8Text("plain ASCII"), "plain ASCII");
    EXPECT_EQ(TextToUtf8Text(""), "");
    EXPECT_EQ(HexOf(TextToUtf8Text("中a癨")), "E4 B8 AD 61 E7 99 A8");
    EXPECT_EQ(HexOf(TextToUtf8Bytes("中a癨")), "E4 B8 AD 61 E7 99 A8");
    EXPECT_EQ(HexOf(TextToUtf8Bytes("")), "");
    EXPECT_EQ(HexOf(TextToUtf8Bytes("\x80")), "E2 82 AC") << "the euro sign of code page 936";
}

TEST(ReplaceMany, EscapesDoubleQuotes) {
    // Fields left out keep their defaults, under which each occurrence is replaced.
    const ReplaceManyArgs escape{.pairs = {{"\"", "\\\""}}};
    EXPECT_GBK_EQ(ReplaceMany("no quotes", escape), "no quotes");
    EXPECT_GBK_EQ(ReplaceMany("say \"hi\"", escape), "say \\\"hi\\\"");
    EXPECT_GBK_EQ(ReplaceMany("", escape), "");
}

TEST(ReplaceMany, FollowsCountStartCaseAndPassOrder) {
    // Pairs run one after another, each over the result of the one before, so a turns into f
    // through five passes. Within a pass the search goes on behind the inserted text, which keeps
    // a to aa from looping. The count applies to each pair separately, and a pair with an empty
    // find text is skipped. Start is a byte position from 1, and the text before it stays in the
    // result: 2 on a.a.a gives a.x.x. A start on a trail byte moves on to the next character.
    const struct {
        const char* name;
        std::string_view text;
        ReplaceManyArgs args;
        std::string_view want;
    } cases[] = {
        {"count 1 per pair", "a-a-b-b", {.count = 1, .pairs = {{"a", "x"}, {"b", "y"}}},
         "x-a-y-b"},
        {"count 0 replaces none", "aa", {.count = 0, .pairs = {{"a", "x"}}}, "aa"},
        {"case ignored by default", "ABC abc", {.pairs = {{"abc", "x"}}}, "x x"},
        {"case kept when asked", "ABC abc", {.caseSensitive = true, .pairs = {{"abc", "x"}}},
         "ABC x"},
        {"start skips the bytes before it", "a.a.a", {.start = 2, .pairs = {{"a", "x"}}},
         "a.x.x"},
        {"start 0 counts as 1", "a.a", {.start = 0, .pairs = {{"a", "x"}}}, "x.x"},
        {"start past the end", "a.a", {.start = 9, .pairs = {{"a", "x"}}}, "a.a"},
        {"a later pass sees what an earlier one put in", "a",
         {.pairs = {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"e", "f"}}}, "f"},
        {"replacement is not searched again in its pass", "aa", {.pairs = {{"a", "aa"}}},
         "aaaa"},
        {"pair left out changes nothing", "abc", {.pairs = {{"", "x"}, {"b", "B"}}}, "aBc"},
        {"chinese find text", "现货黄金", {.pairs = {{"黄金", "白银"}}}, "现货白银"},
        {"backslash trail untouched", "癨\\", {.pairs = {{"\\", "/"}}}, "癨/"},
        {"bracket trail untouched", "癧[", {.pairs = {{"[", "("}}}, "癧("},
        {"letter trail untouched, case ignored", "癮a癆A", {.pairs = {{"A", "-"}}}, "癮-癆-"},
        {"start inside a character moves to the next one", "癨\\\\",
         {.start = 2, .pairs = {{"\\", "/"}}}, "癨//"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GBK_EQ(ReplaceMany(c.text, c.args), c.want);
    }
}

}  // namespace
