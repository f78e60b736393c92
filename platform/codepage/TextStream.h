#pragma once

// Our stand-in for the text stream object (Adodb.Stream) that the charset conversion drives
// step by step. The stream holds bytes and a position; in byte mode it reads and writes
// bytes, in text mode it reads and writes texts in its charset. Texts that come out of or go
// into the stream are GBK: a character that GBK cannot hold reads as '?', whatever the
// charset.
//
// Charsets, named without regard to case: "UTF-8", "GBK" and "GB2312" (both code page 936),
// "Unicode" and "UTF-16" (both UTF-16LE), "Big5" (code page 950), "us-ascii" and
// "ISO-8859-1". Reading in UTF-8 drops a byte-order mark at the start of the stream; writing
// never puts one. Invalid input reads as the code-page calls read it (CodePage.h): U+FFFD
// for UTF-8 (a '?' in the GBK text), '?' for the other charsets, also for a last odd byte
// of UTF-16.
//
// A call that the stream cannot carry out returns false (or no value) and changes nothing:
// a call other than Type, Charset and Open on a closed stream, Open on an open one, Read or
// Write in text mode, ReadText or WriteText in byte mode, a Type or Charset change while the
// position is not 0, a position outside 0..Size(), an unknown charset name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/codepage/TextTypes.h"

class TextStream {
public:
    static constexpr int kTypeBinary = 1;  // byte mode
    static constexpr int kTypeText = 2;    // text mode

    // Byte or text mode; a new stream is in text mode.
    [[nodiscard]] int Type() const { return type_; }
    [[nodiscard]] bool SetType(int type);

    // Opens the stream empty, at position 0.
    [[nodiscard]] bool Open();
    // Closes the stream and drops its bytes; Type and Charset stay.
    bool Close();

    // Byte mode: writes the bytes at the position, over what is there and beyond the end,
    // and moves the position behind them.
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);

    // The byte offset of the next read or write, from 0; 0 for a closed stream.
    [[nodiscard]] long long Position() const { return open_ ? position_ : 0; }
    [[nodiscard]] bool SetPosition(long long position);
    // The number of bytes in the stream.
    [[nodiscard]] long long Size() const { return static_cast<long long>(bytes_.size()); }

    // The charset name as it was set; "Unicode" for a new stream.
    [[nodiscard]] const Text& Charset() const { return charsetName_; }
    [[nodiscard]] bool SetCharset(std::string_view name);

    // Text mode: the bytes from the position to the end, decoded in the charset, as a GBK
    // text. The position moves to the end.
    [[nodiscard]] std::optional<Text> ReadText();
    // Text mode: writes the GBK text, encoded in the charset, as Write writes bytes.
    [[nodiscard]] bool WriteText(std::string_view text);

    // Byte mode: the bytes from the position to the end. The position moves to the end.
    [[nodiscard]] std::optional<Bytes> Read() &;
    // The same as the last call on a stream that is going away: the stream hands its memory
    // over with the bytes, instead of copying them, and is left closed.
    [[nodiscard]] std::optional<Bytes> Read() &&;

    // The charset kinds the stream knows.
    enum class CharsetKind { kUtf8, kGbk, kUtf16Le, kBig5, kAscii, kLatin1 };

private:
    void Put(std::span<const std::uint8_t> bytes);

    bool open_ = false;
    int type_ = kTypeText;
    Text charsetName_ = "Unicode";
    CharsetKind charset_ = CharsetKind::kUtf16Le;
    Bytes bytes_;
    std::size_t position_ = 0;
};
