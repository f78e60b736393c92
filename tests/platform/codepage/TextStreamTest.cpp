/*
 * Exercises a stream that holds bytes and shows them either raw or as GBK text converted from and
 * to a charset. The fixture's two helpers cover both directions: LoadBytes stores raw bytes and
 * leaves the stream ready for ReadText, while StoreText writes text and returns the stored bytes.
 * Both rewind to position 0 before switching mode, because the stream refuses a change of type or
 * charset elsewhere. The remaining tests cover replacement characters, overwriting, and the calls
 * refused in each state.
 */
#include "platform/codepage/TextStream.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

// A small fixture that speaks in the stream's steps.
class TextStreamTest : public ::testing::Test {
protected:
    // Opens the stream in byte mode and writes the bytes, then turns it to text mode at
    // position 0 in `charset`.
    void LoadBytes(std::string_view bytes, std::string_view charset) {
        // The type is chosen before Open because the stream starts out in text mode, where Write
        // is refused. The rewind must come before SetType and SetCharset, since both fail once the
        // position has moved.
        ASSERT_TRUE(stream_.SetType(TextStream::kTypeBinary));
        ASSERT_TRUE(stream_.Open());
        ASSERT_TRUE(stream_.Write(ToBytes(bytes)));
        ASSERT_TRUE(stream_.SetPosition(0));
        ASSERT_TRUE(stream_.SetType(TextStream::kTypeText));
        ASSERT_TRUE(stream_.SetCharset(charset));
    }
    // Opens the stream in text mode, writes the text in `charset` and reads the bytes back.
    std::string StoreText(std::string_view text, std::string_view charset) {
        // Needs a closed stream still in its initial text mode. The checks are EXPECT because the
        // fatal ASSERT forms cannot be used in a function that returns a value.
        EXPECT_TRUE(stream_.Open());
        EXPECT_TRUE(stream_.SetCharset(charset));
        EXPECT_TRUE(stream_.WriteText(text));
        EXPECT_TRUE(stream_.SetPosition(0));
        EXPECT_TRUE(stream_.SetType(TextStream::kTypeBinary));
        const std::optional<Bytes> bytes = stream_.Read();
        // A refused read gives a visible marker instead of an empty string, so it can't pass for
        // an empty stream.
        return bytes ? FromBytes(*bytes) : "(no bytes)";
    }
    std::string ReadText() { return stream_.ReadText().value_or("(no text)"); }

    TextStream stream_;
};

// The GBK text "中a癨" (癨 = B0 5C, a trail byte that looks like '\') in every charset.
struct CharsetCase {
    const char* name;
    const char* charset;
    // A string_view with an explicit length is needed for UTF-16, whose zero bytes would end a
    // plain C string early.
    std::string_view bytes;
    // Differs from the written text where the charset is lossy: Big5 stores the last character as
    // '?', and that '?' is what comes back.
    std::string_view readBack;
};
const CharsetCase kCharsets[] = {
    {"utf-8", "UTF-8", "\xE4\xB8\xAD" "a\xE7\x99\xA8", "中a癨"},
    {"utf-8 lower case", "utf-8", "\xE4\xB8\xAD" "a\xE7\x99\xA8", "中a癨"},
    {"gbk", "GBK", "\xD6\xD0" "a\xB0\x5C", "中a癨"},
    {"gb2312 is gbk", "gb2312", "\xD6\xD0" "a\xB0\x5C", "中a癨"},
    {"unicode is utf-16le", "Unicode", std::string_view("\x2D\x4E" "a\0\x68\x76", 6), "中a癨"},
    {"utf-16 is utf-16le", "UTF-16", std::string_view("\x2D\x4E" "a\0\x68\x76", 6), "中a癨"},
    {"big5", "BIG5", "\xA4\xA4" "a?", "中a?"},
    {"us-ascii", "US-ASCII", "?a?", "?a?"},
    {"iso-8859-1", "iso-8859-1", "?a?", "?a?"},
};

TEST_F(TextStreamTest, WritesTextInEveryCharsetWithoutByteOrderMark) {
    for (const CharsetCase& c : kCharsets) {
        SCOPED_TRACE(c.name);
        TextStream fresh;
        // Swapping in a new stream gives each case a closed stream with default type and charset,
        // which the helpers need. The used one is destroyed at the end of the iteration.
        std::swap(stream_, fresh);
        EXPECT_EQ(HexOf(StoreText("中a癨", c.charset)), HexOf(c.bytes));
    }
}

TEST_F(TextStreamTest, ReadsTextInEveryCharsetAsGbk) {
    for (const CharsetCase& c : kCharsets) {
        SCOPED_TRACE(c.name);
        TextStream fresh;
        std::swap(stream_, fresh);
        LoadBytes(c.bytes, c.charset);
        EXPECT_GBK_EQ(ReadText(), c.readBack);
        // The position counts stored bytes, not the GBK bytes returned: the UTF-8 case ends at 7
        // although its text is 5 bytes long.
        EXPECT_EQ(stream_.Position(), static_cast<long long>(c.bytes.size()));
    }
}

TEST_F(TextStreamTest, ReadsLatin1CharactersThatGbkHolds) {
    LoadBytes("\xE9\xFF", "ISO-8859-1");
    EXPECT_EQ(HexOf(ReadText()), "A8 A6 3F");  // é is in GBK's pinyin table, ÿ is not
}

TEST_F(TextStreamTest, DropsAUtf8ByteOrderMarkOnlyAtTheStart) {
    // The first EF BB BF is skipped as a mark. The second is an ordinary character without a GBK
    // form, so it becomes '?'.
    LoadBytes("\xEF\xBB\xBF" "a\xEF\xBB\xBF", "UTF-8");
    EXPECT_GBK_EQ(ReadText(), "a?");
}

TEST_F(TextStreamTest, ReplacesWhatCannotBeRead) {
    const struct {
        const char* name;
        const char* charset;
        std::string_view bytes;
        std::string_view want;
    } cases[] = {
        {"invalid utf-8", "UTF-8", "a\xE4\xB8" "b\xFF", "a?b?"},
        {"character without gbk form", "UTF-8", "\xE0\xB8\x81", "?"},
        {"odd last byte of utf-16", "Unicode", std::string_view("a\0b", 3), "a?"},
        {"lone surrogate of utf-16", "Unicode", std::string_view("\x3D\xD8" "a\0", 4), "?a"},
        {"lone gbk lead byte", "GBK", "\xB0" "1", "?1"},
        {"ascii above 7F", "us-ascii", "a\x80", "a?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextStream fresh;
        std::swap(stream_, fresh);
        LoadBytes(c.bytes, c.charset);
        EXPECT_GBK_EQ(ReadText(), c.want);
    }
}

TEST_F(TextStreamTest, WritesInvalidGbkTextWithReplacements) {
    // Valid text first, so that the invalid bytes come behind a stretch copied at once.
    EXPECT_EQ(HexOf(StoreText("中a\xB0" "1\xFF\xA2\xA0中", "GBK")),
              "D6 D0 61 3F 31 3F 3F D6 D0");
}

TEST_F(TextStreamTest, RefusesAnUnknownCharsetAndKeepsTheOldOne) {
    EXPECT_EQ(stream_.Charset(), "Unicode");
    EXPECT_FALSE(stream_.SetCharset("UTF-7"));
    EXPECT_FALSE(stream_.SetCharset(""));
    EXPECT_EQ(stream_.Charset(), "Unicode");
    EXPECT_TRUE(stream_.SetCharset("gbk"));
    // The name is reported as it was given, not in a normalized spelling.
    EXPECT_EQ(stream_.Charset(), "gbk");
}

TEST_F(TextStreamTest, WriteOverwritesAtThePositionAndExtends) {
    ASSERT_TRUE(stream_.SetType(TextStream::kTypeBinary));
    ASSERT_TRUE(stream_.Open());
    ASSERT_TRUE(stream_.Write(ToBytes("abcd")));
    ASSERT_TRUE(stream_.SetPosition(2));
    ASSERT_TRUE(stream_.Write(ToBytes("XYZ")));
    // Writing XYZ at 2 replaces "cd" and adds one byte, giving "abXYZ" with the position behind
    // the last byte written.
    EXPECT_EQ(stream_.Position(), 5);
    ASSERT_TRUE(stream_.SetPosition(1));
    EXPECT_EQ(FromBytes(stream_.Read().value()), "bXYZ");
    // Reading at the end succeeds with no bytes; an empty optional is kept for refused calls.
    EXPECT_EQ(FromBytes(stream_.Read().value()), "") << "the position is at the end";
}

TEST_F(TextStreamTest, LastReadHandsTheBytesOverAndCloses) {
    ASSERT_TRUE(stream_.SetType(TextStream::kTypeBinary));
    ASSERT_TRUE(stream_.Open());
    ASSERT_TRUE(stream_.Write(ToBytes("abcd")));
    ASSERT_TRUE(stream_.SetPosition(1));
    // Read on an rvalue returns the bytes from the position on and closes the stream. The object
    // is used again on purpose below, to show that it can be reopened.
    EXPECT_EQ(FromBytes(std::move(stream_).Read().value()), "bcd");
    EXPECT_FALSE(stream_.Read().has_value()) << "closed";
    EXPECT_TRUE(stream_.Open()) << "usable again";
}

// The steps build on each other, so their order matters: closed, open in text mode, moved off
// position 0, rewound, in byte mode, closed again.
TEST_F(TextStreamTest, RefusesCallsThatDoNotFitItsState) {
    EXPECT_FALSE(stream_.Write(ToBytes("a"))) << "closed";
    EXPECT_FALSE(stream_.ReadText().has_value()) << "closed";
    EXPECT_FALSE(stream_.Close()) << "closed";
    ASSERT_TRUE(stream_.Open());
    EXPECT_FALSE(stream_.Open()) << "already open";
    EXPECT_FALSE(stream_.Write(ToBytes("a"))) << "text mode";
    EXPECT_FALSE(stream_.Read().has_value()) << "text mode";
    ASSERT_TRUE(stream_.WriteText("ab"));
    EXPECT_FALSE(stream_.SetType(TextStream::kTypeBinary)) << "position is not 0";
    EXPECT_FALSE(stream_.SetCharset("GBK")) << "position is not 0";
    EXPECT_FALSE(stream_.SetPosition(-1));
    EXPECT_FALSE(stream_.SetPosition(stream_.Size() + 1));
    ASSERT_TRUE(stream_.SetPosition(0));
    // Asked at position 0, so the refusal comes from the unknown type and not from the position.
    EXPECT_FALSE(stream_.SetType(3));
    ASSERT_TRUE(stream_.SetType(TextStream::kTypeBinary));
    EXPECT_FALSE(stream_.ReadText().has_value()) << "byte mode";
    EXPECT_FALSE(stream_.WriteText("a")) << "byte mode";
    EXPECT_TRUE(stream_.Close());
    // Size answers on a closed stream too, and the "ab" written earlier is gone.
    EXPECT_EQ(stream_.Size(), 0);
    EXPECT_EQ(stream_.Type(), TextStream::kTypeBinary) << "type survives Close";
}

}  // namespace
