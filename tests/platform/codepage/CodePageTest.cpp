/*
 * Checks the Windows-style conversions between bytes and UTF-16 units in two ways: against tables
 * of fixed cases and against iconv's CP936. The helpers Decode and Encode make the counting call
 * first and the converting call second, and the tests compare the results as hex so that a
 * mismatch shows code values. Other tests call the functions directly to pin down what they return
 * for short buffers, unusual lengths and null pointers. The iconv fixture goes through the
 * double-byte codes and the BMP one at a time, and the last test runs long mixed texts through
 * both directions and looks at the memory behind the result.
 */
#include "platform/codepage/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <string_view>

#include "tests/support/GbkAssert.h"

namespace {

// The two-call pattern over an explicit length, as the toolkit uses it.
std::u16string Decode(UINT codePage, std::string_view bytes) {
    // A null buffer of size 0 asks for the number of units needed and writes nothing.
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, 0);
    // The buffer has exactly the counted size, so a converting call that needs more than the count
    // promised returns 0 and fails the check below.
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    // With a count of 0 the second call would pass size 0, which asks for the count again instead
    // of converting, so it is skipped and the result stays empty.
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      out.data(), n),
                  n);
    }
    return out;
}

// The reverse of Decode. The last two arguments (default character and used flag) must stay null
// here, because with CP_UTF8 a non-null value in either makes the call return 0.
std::string Encode(UINT codePage, std::u16string_view units) {
    const int n = WideCharToMultiByte(codePage, 0, units.data(), static_cast<int>(units.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, units.data(), static_cast<int>(units.size()),
                                      out.data(), n, nullptr, nullptr),
                  n);
    }
    return out;
}

// Writes each unit as four hex digits with a space between units: a, U+4E2D becomes "0061 4E2D".
// Lone surrogates and U+FFFD stay readable this way in a failure message.
std::string HexOfUnits(std::u16string_view units) {
    std::string out;
    for (const char16_t u : units) {
        char hex[8];
        // The longest piece is a space, four digits and the closing zero, six of the eight bytes.
        // The widening to unsigned gives %X the argument type it expects.
        std::snprintf(hex, sizeof hex, "%s%04X", out.empty() ? "" : " ", unsigned{u});
        out += hex;
    }
    return out;
}

// Used through one-unit views of the form {&kFffd, 1}. It has no terminator, so the length must be
// given.
constexpr char16_t kFffd = 0xFFFD;

// A view made from a plain literal ends at its first zero, so a row with a zero inside must pass
// its length. A literal is split after a hex escape when the next character is itself a hex digit,
// as in "\xF5" "a", or the escape would take it in.
struct DecodeCase {
    const char* name;
    std::string_view bytes;
    std::u16string_view want;
};

TEST(MultiByteToWideChar, Utf8GivesOneReplacementPerInvalidSequence) {
    // A cut sequence is replaced as one unit as long as its bytes were a valid beginning: E4 B8
    // gives one U+FFFD. In E0 80 AF the 80 may not follow E0, so the three bytes are replaced
    // singly. In the first row F1 80 80, E1 80 and C2 are three such pieces, hence three U+FFFD
    // before b. F0 9F 98 80 is U+1F600; less 0x10000 that leaves 0xF600, whose upper and lower ten
    // bits give D83D and DE00.
    const DecodeCase cases[] = {
        // The example of the Unicode standard (U+FFFD substitution of maximal subparts).
        {"unicode standard example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         u"a\xFFFD\xFFFD\xFFFD" u"b\xFFFD" u"c\xFFFD\xFFFD" u"d"},
        {"ascii", "abc", u"abc"},
        {"two bytes", "\xC3\xA9", u"\x00E9"},
        {"three bytes", "\xE4\xB8\xAD", u"\x4E2D"},
        {"four bytes to a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"lone continuation byte", "\x80", {&kFffd, 1}},
        {"overlong two bytes", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"byte F5", "\xF5" "a", u"\xFFFD" u"a"},
        {"byte FF", "\xFF", {&kFffd, 1}},
        {"three-byte sequence cut at the end", "\xE4\xB8", {&kFffd, 1}},
        {"three-byte sequence cut by ascii", "\xE4\xB8" "A", u"\xFFFD" u"A"},
        {"four-byte sequence cut", "\xF0\x9F\x98" "x", u"\xFFFD" u"x"},
        {"zero byte inside a counted input", std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexOfUnits(Decode(CP_UTF8, c.bytes)), HexOfUnits(c.want));
    }
}

// Characters whose trail byte looks like ASCII: 癨 B0 5C ('\'), 癧 B0 5B ('['), 癆 B0 41
// ('A'), 癮 B0 61 ('a'), 癅 B0 40 ('@').
TEST(MultiByteToWideChar, GbkReadsWholeCharactersAndReplacesTheRest) {
    // Invalid GBK becomes '?', not U+FFFD. A trail byte lies in 40..7E or 80..FE, so B0 before '1'
    // (31) or DEL (7F) is replaced alone and the next byte is read afresh. A2 A0 has a valid trail
    // but no character, so both bytes are consumed for a single '?'.
    const DecodeCase cases[] = {
        {"chinese", "\xD6\xD0\xCE\xC4", u"\x4E2D\x6587"},
        {"backslash trail", "\xB0\x5C", u"\x7668"},
        {"bracket trail", "\xB0\x5B", u"\x7667"},
        {"letter trails", "\xB0\x41\xB0\x61", u"\x7646\x766E"},
        {"at trail", "\xB0\x40", u"\x7645"},
        {"euro sign", "\x80", u"\x20AC"},
        {"byte FF", "\xFF" "a", u"?a"},
        {"lead byte before a digit stands alone", "\xB0" "1", u"?1"},
        {"lead byte before DEL", "\xB0\x7F", u"?\x007F"},
        {"lead byte at the end", "a\xB0", u"a?"},
        {"unassigned pair counts once", "\xA2\xA0" "b", u"?b"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexOfUnits(Decode(CP_GBK, c.bytes)), HexOfUnits(c.want));
        // CP_ACP must behave as GBK whatever the locale of the machine, so it is held to the same
        // expected values.
        EXPECT_EQ(HexOfUnits(Decode(CP_ACP, c.bytes)), HexOfUnits(c.want));
    }
}

TEST(MultiByteToWideChar, KeepsTheTwoCallContract) {
    // -1: up to and including the terminator, which a lone lead byte never swallows.
    EXPECT_EQ(MultiByteToWideChar(CP_GBK, 0, "\xB0", -1, nullptr, 0), 2);
    // Filled with ones so that the zero found in the third unit must have been written by the
    // call.
    WCHAR out[4] = {1, 1, 1, 1};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE4\xB8\xAD" "a", -1, out, 4), 3);
    EXPECT_EQ(HexOfUnits({out, 3}), "4E2D 0061 0000");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, out, 3), 0) << "no room for the zero";
    // A counted input gets no terminator, so three units are enough here, while the same text with
    // length -1 needs four.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, out, 3), 3);
    // From here on 0 is the answer to arguments that cannot be converted: length 0, a negative
    // length other than -1, a null source, a null buffer with a non-zero size, and a code page
    // that is not supported.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -2, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 3), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 0);
}

TEST(WideCharToMultiByte, WritesUtf8AndReplacesLoneSurrogates) {
    // In the last row the first D83D has no partner and is replaced, but the second must still
    // pair with DE00. A converter that skipped two units after a bad high surrogate would lose the
    // emoji.
    const struct {
        const char* name;
        std::u16string_view units;
        std::string_view want;
    } cases[] = {
        {"ascii and chinese", u"a\x4E2D", "a\xE4\xB8\xAD"},
        {"two bytes", u"\x00E9", "\xC3\xA9"},
        {"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", u"\xD83D" u"a", "\xEF\xBF\xBD" "a"},
        {"lone low surrogate", u"\xDE00", "\xEF\xBF\xBD"},
        {"high surrogate at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"two high surrogates", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexOf(Encode(CP_UTF8, c.units)), HexOf(c.want));
    }
}

TEST(WideCharToMultiByte, WritesGbkAndQuestionMarksForTheRest) {
    // Replacement counts characters, not units: the pair D83D DE00 gives one '?', and so does a
    // lone surrogate. The euro sign takes the single byte 80, the other convertible rows two bytes
    // per character.
    const struct {
        const char* name;
        std::u16string_view units;
        std::string_view want;
    } cases[] = {
        {"chinese", u"\x4E2D\x6587", "\xD6\xD0\xCE\xC4"},
        {"trail bytes that look like ascii", u"\x7668\x7667\x7646\x766E",
         "\xB0\x5C\xB0\x5B\xB0\x41\xB0\x61"},
        {"euro sign", u"\x20AC", "\x80"},
        {"latin letter of the pinyin table", u"\x00E9", "\xA8\xA6"},
        {"thai letter has no gbk form", u"a\x0E01" u"b", "a?b"},
        {"emoji is one character", u"\xD83D\xDE00", "?"},
        {"lone surrogate", u"\xDE00" u"x", "?x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexOf(Encode(CP_GBK, c.units)), HexOf(c.want));
        EXPECT_EQ(HexOf(Encode(CP_ACP, c.units)), HexOf(c.want));
    }
}

TEST(WideCharToMultiByte, KeepsTheTwoCallContractAndTheDefaultCharacter) {
    const WCHAR text[] = u"a\x4E2D";
    // One byte for a, two for the Chinese character and one for the terminator make 4; room for 3
    // must therefore fail.
    EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, text, -1, nullptr, 0, nullptr, nullptr), 4);
    char out[8] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, text, -1, out, 3, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, text, -1, out, 4, nullptr, nullptr), 4);
    EXPECT_EQ(HexOf(std::string_view(out, 4)), "61 D6 D0 00");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(936, 0, nullptr, -1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text, -1, nullptr, 0, nullptr, nullptr), 0);

    // Starts at 1 so that the 0 expected after a full conversion shows that the call cleared it.
    BOOL used = 1;
    const WCHAR thai[] = u"\x0E01";
    EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, text, -1, out, 8, nullptr, &used), 4);
    EXPECT_EQ(used, 0);
    // The default character may be two bytes long, so one unit without a GBK form yields 2 here
    // and sets the flag.
    EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, thai, 1, out, 8, "\xA1\xF6", &used), 2);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(HexOf(std::string_view(out, 2)), "A1 F6");
    // UTF-8 has no default character, as on Windows.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, thai, 1, out, 8, "?", nullptr), 0);
    // The default character and the flag are each refused on their own: the call above passes the
    // first, this one the second.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, thai, 1, out, 8, nullptr, &used), 0);
}

TEST(LstrlenW, CountsUnitsBeforeTheFirstZero) {
    EXPECT_EQ(lstrlenW(u""), 0);
    // Units are counted, not bytes, so the Chinese character adds one.
    EXPECT_EQ(lstrlenW(u"a\x4E2D" u"b"), 3);
    EXPECT_EQ(lstrlenW(u"ab\0cd"), 2);
    EXPECT_EQ(lstrlenW(nullptr), 0);
}

// iconv's own view of CP936, to check every code against.
class IconvGbk : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the byte order keeps iconv from writing or expecting a byte order mark, which
        // would show up as an extra unit in the comparison.
        toUtf16_ = iconv_open("UTF-16LE", "CP936");
        fromUtf16_ = iconv_open("CP936", "UTF-16LE");
        ASSERT_NE(toUtf16_, reinterpret_cast<iconv_t>(-1));
        ASSERT_NE(fromUtf16_, reinterpret_cast<iconv_t>(-1));
    }
    void TearDown() override {
        iconv_close(toUtf16_);
        iconv_close(fromUtf16_);
    }
    // iconv's conversion of the whole input, or nothing when it refuses any of it.
    static std::string Convert(iconv_t cd, std::string_view in) {
        // Enough because the callers pass two bytes, a single code or unit, at a time.
        char buffer[16];
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        // Returns the descriptor to its initial state. It is shared by thousands of conversions,
        // and a refused one must not influence the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return {};
        }
        return std::string(buffer, outPtr);
    }
    static std::u16string Units(const std::string& utf16le) {
        std::u16string out;
        // The low byte comes first: 2D 4E gives 4E2D. Without the casts to unsigned char a byte
        // from 80 up could be sign-extended and set the upper bits.
        for (std::size_t i = 0; i + 1 < utf16le.size(); i += 2) {
            out += static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                         static_cast<unsigned char>(utf16le[i + 1]) << 8);
        }
        return out;
    }
    iconv_t toUtf16_{};
    iconv_t fromUtf16_{};
};

TEST_F(IconvGbk, EveryDoubleByteCodeRoundTripsAsIconvConvertsIt) {
    int assigned = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            // 7F is no GBK trail byte. That leaves 126 lead bytes times 190 trail bytes, 23940
            // codes to try.
            if (trail == 0x7F) continue;
            const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string_view bytes(code, 2);
            const std::u16string want = Units(Convert(toUtf16_, bytes));
            const std::u16string got = Decode(CP_GBK, bytes);
            if (want.empty()) {
                // An unassigned code must be consumed whole; two question marks would mean that
                // its trail byte was read again.
                ASSERT_EQ(got, u"?") << HexOf(bytes) << " names no character";
                continue;
            }
            ++assigned;
            ASSERT_EQ(HexOfUnits(got), HexOfUnits(want)) << HexOf(bytes);
            // Going back must give the very same code, so a character reachable from two codes
            // would fail here for one of them.
            ASSERT_EQ(HexOf(Encode(CP_GBK, got)), HexOf(bytes)) << "re-encoding";
        }
    }
    // Guards against an empty success: if iconv refused nearly everything, the loop would merely
    // have compared question marks.
    EXPECT_GT(assigned, 21000);
}

TEST_F(IconvGbk, EveryBmpCharacterEncodesAsIconvEncodesIt) {
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        // Surrogates are not characters on their own; their replacement is covered by the tables
        // above.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const char16_t unit = static_cast<char16_t>(cp);
        // Low byte first, as the UTF-16LE descriptor reads it: U+4E2D is passed as 2D 4E.
        const char in[2] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8)};
        std::string want = Convert(fromUtf16_, std::string_view(in, 2));
        // An empty result means that iconv has no CP936 form, for which Encode is expected to give
        // '?'.
        if (want.empty()) want = "?";
        ASSERT_EQ(HexOf(Encode(CP_GBK, {&unit, 1})), HexOf(want)) << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

// iconv's conversion of a whole text, or "(refused)".
std::string IconvConvert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    // Four bytes per input byte cover both directions used below; a UTF-16 unit is two bytes and
    // needs at most three in UTF-8.
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return "(refused)";
    out.resize(out.size() - outLeft);
    return out;
}

// Writes the low byte first by arithmetic, so the result fits iconv's "UTF-16LE" whatever the byte
// order of the machine.
std::string AsUtf16Le(std::u16string_view units) {
    std::string out;
    for (const char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// Long texts of ASCII runs of every length up to 40 between Chinese characters (among them
// those whose trail byte looks like '\' or a letter), so that the sixteen-byte ASCII steps
// meet every alignment and the end of the buffer.
TEST(CodePage, LongMixedTextsMatchIconvAndFillTheirBufferExactly) {
    // The texts depend on the seed alone, so a run with the same GoogleTest seed meets the same
    // texts.
    std::mt19937 random(static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed()));
    // All of these have a GBK form and are one unit long, so the texts survive the way there and
    // back. Their byte lengths differ: U+20AC is one byte in GBK and three in UTF-8, U+00E9 two in
    // both.
    const std::u16string chinese = u"\x4E2D\x6587\x7668\x7646\x20AC\x00E9";
    for (int round = 0; round < 50; ++round) {
        std::u16string units;
        // A pass adds at most 40 ASCII units and one more character, so a text ends with 2000 to
        // 2040 units and always with one from the list above.
        while (units.size() < 2000) {
            const std::size_t run = random() % 41;
            for (std::size_t i = 0; i < run; ++i) units += static_cast<char16_t>(' ' + random() % 95);
            units += chinese[random() % chinese.size()];
        }
        const std::string utf8 = IconvConvert("UTF-8", "UTF-16LE", AsUtf16Le(units));
        const std::string gbk = IconvConvert("CP936", "UTF-16LE", AsUtf16Le(units));
        ASSERT_EQ(Decode(CP_UTF8, utf8), units);
        ASSERT_EQ(Decode(CP_GBK, gbk), units);
        ASSERT_EQ(HexOf(Encode(CP_UTF8, units)), HexOf(utf8));
        ASSERT_EQ(HexOf(Encode(CP_GBK, units)), HexOf(gbk));

        // A roomy buffer keeps what lies behind the result, as on Windows (a caller may have
        // put its terminator there).
        std::u16string roomy(units.size() + 40, u'#');
        ASSERT_EQ(MultiByteToWideChar(CP_GBK, 0, gbk.data(), static_cast<int>(gbk.size()),
                                      roomy.data(), static_cast<int>(roomy.size())),
                  static_cast<int>(units.size()));
        EXPECT_EQ(roomy.substr(units.size()), std::u16string(40, u'#'));
        std::string roomyBytes(utf8.size() + 40, '#');
        ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()),
                                      roomyBytes.data(), static_cast<int>(roomyBytes.size()),
                                      nullptr, nullptr),
                  static_cast<int>(utf8.size()));
        EXPECT_EQ(roomyBytes.substr(utf8.size()), std::string(40, '#'));

        // One unit or byte short of the need: 0, and nothing written past the buffer.
        const int n = static_cast<int>(units.size());
        std::u16string tight(units.size() + 8, u'#');
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      tight.data(), n - 1),
                  0);
        // From index n - 1 the buffer must still hold its fill: the one unit that did not fit plus
        // the 8 spare ones make 9. What stands before that index after a failed call is left open.
        EXPECT_EQ(tight.substr(units.size() - 1), std::u16string(9, u'#'));
        std::string narrow(gbk.size() + 8, '#');
        EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, units.data(), n, narrow.data(),
                                      static_cast<int>(gbk.size()) - 1, nullptr, nullptr),
                  0);
        // If the text ends in a two-byte character, the room stops between its two bytes, so this
        // also catches a trail byte written past the given size.
        EXPECT_EQ(narrow.substr(gbk.size() - 1), std::string(9, '#'));
    }
}

}  // namespace
