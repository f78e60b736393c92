/*
 * Pins down GBK text helpers that search, fold and compare without mistaking the second byte of a
 * two-byte character for ASCII. Test inputs pair ASCII needles with characters whose trail byte
 * has the same value. GbkCharLength supplies the boundary rule, and the last search test shows it
 * at work. Expected positions are byte offsets, not character counts.
 */
#include "platform/codepage/GbkText.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

// Characters whose trail byte looks like ASCII: 癨 B0 5C ('\'), 癧 B0 5B ('['),
// 癆 B0 41 ('A'), 癮 B0 61 ('a'), 癅 B0 40 ('@').
TEST(FindText, NeverMatchesInsideATwoByteCharacter) {
    struct Case {
        const char* name;
        const char* text;
        const char* needle;
        bool ignoreCase;
        std::size_t want;
    };
    constexpr auto npos = std::string_view::npos;
    const Case cases[] = {
        {"backslash trail", "癨", "\\", false, npos},
        {"bracket trail", "癧", "[", false, npos},
        {"letter trail", "癆", "A", false, npos},
        {"letter trail, case ignored", "癮", "A", true, npos},
        {"at trail", "癅", "@", false, npos},
        {"after the character", "癨\\", "\\", false, 2},
        {"ascii case ignored", "User-Agent: x", "user-agent:", true, 0},
        {"case kept", "User-Agent: x", "user-agent:", false, npos},
        {"chinese needle", "a现货黄金", "黄金", false, 5},
        {"empty needle", "abc", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindText(c.text, c.needle, 0, c.ignoreCase), c.want);
    }
}

TEST(FindTextBackward, FindsTheLastMatchAtACharacterStart) {
    EXPECT_EQ(FindTextBackward("a=b=c", "="), 3u);
    // The third argument is the highest start considered: from offset 2 backwards, the '=' at 1 is
    // the nearest match, and the one at 3 is out of reach.
    EXPECT_EQ(FindTextBackward("a=b=c", "=", 2), 1u);
    // The bytes are x, =, B0, 5C, =, so the last match is at 4.
    EXPECT_EQ(FindTextBackward("x=癨=", "="), 4u);
    EXPECT_EQ(FindTextBackward("癆", "A", std::string_view::npos, true), std::string_view::npos);
    EXPECT_EQ(FindTextBackward("abc", "z"), std::string_view::npos);
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_GBK_EQ(AsciiUpper("abc癮z"), "ABC癮Z");
    EXPECT_GBK_EQ(AsciiLower("HTTPS://癆X"), "https://癆x");
    EXPECT_GBK_EQ(AsciiUpperFirst("user"), "User");
    EXPECT_GBK_EQ(AsciiUpperFirst("癮a"), "癮a");
    EXPECT_GBK_EQ(AsciiUpperFirst(""), "");
    EXPECT_TRUE(EqualsIgnoreCase("Set-Cookie", "set-cookie"));
    // B0 61 and B0 41 differ exactly as 'a' and 'A' do, so folding byte by byte would call these
    // two characters equal.
    EXPECT_FALSE(EqualsIgnoreCase("癮", "癆"));
    EXPECT_TRUE(StartsWithText("HTTPS://x", "https://", true));
    EXPECT_FALSE(StartsWithText("HTTPS://x", "https://"));
}

}  // namespace

namespace {

TEST(GbkCharLength, LeadByteBeforeANonTrailByteStandsAlone) {
    // '/' is 2F, below the trail byte range that starts at 40, and 7F is a gap inside that range.
    EXPECT_EQ(GbkCharLength("\xD7/", 0), 1u);
    EXPECT_EQ(GbkCharLength("\xD7\x7F", 0), 1u);
    EXPECT_EQ(GbkCharLength("\xD7", 0), 1u);
    EXPECT_EQ(GbkCharLength("\xB0\x5C", 0), 2u);
    // The stray D7 sits at 5 and must not swallow the slash at 6.
    EXPECT_EQ(FindText("http:\xD7/x", "/"), 6u);
}

}  // namespace
