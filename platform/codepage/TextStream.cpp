/*
 * Keeps a byte buffer with a position and converts GBK text to and from a chosen charset on its
 * way in and out. Text flows through a decoder into a sink that writes the target bytes; Big5
 * instead goes through iconv and a string of code points. The methods share the buffer, the
 * position, which never exceeds the buffer's size, and the open, type and charset state. To turn a
 * text into bytes, a caller opens the stream, writes the text, sets the position back to 0,
 * switches to byte mode and reads.
 */
#include "platform/codepage/TextStream.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "platform/codepage/GbkText.h"
#include "platform/codepage/detail/Transcode.h"

namespace {

using namespace codepage_detail;
using CharsetKind = TextStream::CharsetKind;

struct CharsetName {
    std::string_view name;
    CharsetKind kind;
};

constexpr std::array<CharsetName, 8> kCharsets = {{
    {"UTF-8", CharsetKind::kUtf8},
    {"GBK", CharsetKind::kGbk},
    {"GB2312", CharsetKind::kGbk},
    {"Unicode", CharsetKind::kUtf16Le},
    {"UTF-16", CharsetKind::kUtf16Le},
    {"Big5", CharsetKind::kBig5},
    {"us-ascii", CharsetKind::kAscii},
    {"ISO-8859-1", CharsetKind::kLatin1},
}};

constexpr const char* kBig5Names[] = {"CP950", "BIG5"};

// Fills `out` through `run`, which writes through a sink on the UnitWriter it is given and
// returns the writer's final state. The first try uses a buffer of `guess` units; should the
// output need more, the exact count is known and the second try fits.
template <typename Out, typename Run>
void Fill(Out& out, std::size_t guess, Run run) {
    using Unit = typename Out::value_type;
    out.resize(guess);
    const UnitWriter<Unit> first = run(UnitWriter<Unit>(out.data(), out.size()));
    out.resize(first.Count());
    // Count() includes units that did not fit, so the buffer now has the exact size. `run` must be
    // repeatable and build a new sink each time. A text of the single byte 0x80, the euro sign,
    // gets a guess of 1 for UTF-8 but needs 3 bytes, so it takes this second pass.
    if (first.Overflowed()) run(UnitWriter<Unit>(out.data(), out.size()));
}

// Returns a descriptor that the caller must close, or iconv's failure value when neither name is
// known. Naming the byte order, UTF-32LE, keeps a byte-order mark out of the output.
iconv_t OpenBig5(bool toBig5) {
    for (const char* name : kBig5Names) {
        iconv_t cd = toBig5 ? iconv_open(name, "UTF-32LE") : iconv_open("UTF-32LE", name);
        if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
    }
    return reinterpret_cast<iconv_t>(-1);
}

// Big5 bytes as code points through iconv; '?' for each byte that begins no character.
std::u32string DecodeBig5(const unsigned char* p, std::size_t n) {
    std::u32string out;
    iconv_t cd = OpenBig5(false);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::u32string(n, U'?');
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
    std::size_t inLeft = n;
    unsigned char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const std::size_t written = sizeof buffer - outLeft;
        // Even a failing call leaves the characters before the bad byte in the buffer, so they are
        // taken first. The bytes 2D 4E 00 00 give 0x4E2D.
        for (std::size_t i = 0; i + 4 <= written; i += 4) {
            out += static_cast<char32_t>(buffer[i] | buffer[i + 1] << 8 | buffer[i + 2] << 16 |
                                         static_cast<char32_t>(buffer[i + 3]) << 24);
        }
        // A full buffer (E2BIG) just needs another round, with `in` already moved on. Any other
        // failure is an invalid or cut-off character: one byte becomes '?', so the input still
        // shrinks and the loop ends.
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        out += U'?';
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

// Code points as Big5 bytes through iconv; '?' for each one without a Big5 form.
Bytes EncodeBig5(const std::u32string& cps) {
    Bytes out;
    iconv_t cd = OpenBig5(true);
    // One code point per iconv call, so that a failure costs exactly one '?' and leaves its
    // neighbours alone.
    for (const char32_t cp : cps) {
        unsigned char in[4] = {static_cast<unsigned char>(cp & 0xFF),
                               static_cast<unsigned char>((cp >> 8) & 0xFF),
                               static_cast<unsigned char>((cp >> 16) & 0xFF),
                               static_cast<unsigned char>(cp >> 24)};
        // ASCII bypasses iconv and so survives even when no converter could be opened.
        if (cp < 0x80 || cd == reinterpret_cast<iconv_t>(-1)) {
            out.push_back(cp < 0x80 ? static_cast<std::uint8_t>(cp) : '?');
            continue;
        }
        char* inPtr = reinterpret_cast<char*>(in);
        std::size_t inLeft = sizeof in;
        char buffer[8];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            out.push_back('?');
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        out.insert(out.end(), buffer, outPtr);
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return out;
}

// Collects code points.
class CodePointSink {
public:
    explicit CodePointSink(std::u32string& out) : out_(&out) {}
    std::size_t Ascii(const unsigned char* p, std::size_t n) {
        std::size_t i = 0;
        for (; i < n && p[i] < 0x80; ++i) *out_ += p[i];
        return i;
    }
    void Put(char32_t cp) { *out_ += cp; }

private:
    // A pointer, because the decoders work on a copy of the sink and assign it back at the end:
    // copies append to the same string, and a reference member would rule out the assignment.
    std::u32string* out_;
};

// Hands the code points of `bytes` in `charset` to `sink`.
template <typename Sink>
void Decode(CharsetKind charset, const unsigned char* p, std::size_t n, Sink& sink) {
    switch (charset) {
        case CharsetKind::kUtf8:
            DecodeUtf8(p, n, sink);
            return;
        case CharsetKind::kGbk:
            DecodeGbk(p, n, sink, Gbk());
            return;
        case CharsetKind::kUtf16Le: {
            // Assembled byte by byte: the data may start at an odd offset after SetPosition, and
            // the low byte comes first whatever the machine's order. Five bytes give two units,
            // and the fifth becomes '?' below.
            std::u16string units(n / 2, u'\0');
            for (std::size_t i = 0; i < units.size(); ++i) {
                units[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
            }
            DecodeUtf16(units.data(), units.size(), sink);
            if (n % 2 != 0) sink.Put(U'?');
            return;
        }
        case CharsetKind::kAscii:
        case CharsetKind::kLatin1: {
            const unsigned limit = charset == CharsetKind::kAscii ? 0x80 : 0x100;
            for (std::size_t i = 0; i < n; ++i) sink.Put(p[i] < limit ? char32_t{p[i]} : U'?');
            return;
        }
        case CharsetKind::kBig5:
            for (const char32_t cp : DecodeBig5(p, n)) sink.Put(cp);
            return;
    }
}

}  // namespace

bool TextStream::SetType(int type) {
    if (type != kTypeBinary && type != kTypeText) return false;
    // Refused away from position 0 even if the type would not change. A closed stream passes, as
    // Close has put the position back to 0.
    if (open_ && position_ != 0) return false;
    type_ = type;
    return true;
}

bool TextStream::Open() {
    if (open_) return false;
    open_ = true;
    bytes_.clear();
    position_ = 0;
    return true;
}

bool TextStream::Close() {
    if (!open_) return false;
    open_ = false;
    bytes_.clear();  // the capacity stays for the next Open: a conversion writes again at once
    position_ = 0;
    return true;
}

bool TextStream::Write(std::span<const std::uint8_t> bytes) {
    if (!open_ || type_ != kTypeBinary) return false;
    Put(bytes);
    return true;
}

bool TextStream::SetPosition(long long position) {
    // Size() itself is allowed: it is the end, where a write appends and a read yields nothing.
    // The reads and Put rely on this bound when they subtract position_ from the size.
    if (!open_ || position < 0 || position > Size()) return false;
    position_ = static_cast<std::size_t>(position);
    return true;
}

bool TextStream::SetCharset(std::string_view name) {
    if (open_ && position_ != 0) return false;
    for (const CharsetName& known : kCharsets) {
        if (EqualsIgnoreCase(name, known.name)) {
            // Keeps the caller's spelling for Charset(); an unknown name leaves both name and kind
            // as they were.
            charsetName_ = Text(name);
            charset_ = known.kind;
            return true;
        }
    }
    return false;
}

std::optional<Text> TextStream::ReadText() {
    if (!open_ || type_ != kTypeText) return std::nullopt;
    const unsigned char* p = bytes_.data() + position_;
    std::size_t n = bytes_.size() - position_;
    if (charset_ == CharsetKind::kUtf8 && position_ == 0 && n >= 3 && p[0] == 0xEF &&
        p[1] == 0xBB && p[2] == 0xBF) {
        p += 3;
        n -= 3;
    }
    Text text;
    // Every charset but ISO-8859-1 gives at most one GBK byte per byte read.
    const std::size_t guess = charset_ == CharsetKind::kLatin1 ? 2 * n : n;
    Fill(text, guess, [&](UnitWriter<char> writer) {
        GbkSink<char> sink(writer, Gbk());
        if (charset_ == CharsetKind::kGbk) {
            NormalizeGbk(p, n, sink, Gbk());
        } else {
            Decode(charset_, p, n, sink);
        }
        return sink.Writer();
    });
    position_ = bytes_.size();
    return text;
}

bool TextStream::WriteText(std::string_view text) {
    if (!open_ || type_ != kTypeText) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const GbkTables& gbk = Gbk();
    // Into a fresh stream the text is encoded in place, in the memory the stream kept.
    const bool fresh = bytes_.empty();
    Bytes out;
    if (fresh) out.swap(bytes_);
    switch (charset_) {
        case CharsetKind::kUtf8:
            // A two-byte character takes at most three UTF-8 bytes, hence the half on top: 4 GBK
            // bytes need up to 6.
            Fill(out, n + n / 2, [&](UnitWriter<std::uint8_t> writer) {
                Utf8Sink<std::uint8_t> sink(writer);
                DecodeGbk(p, n, sink, gbk);
                return sink.Writer();
            });
            break;
        case CharsetKind::kGbk:
            Fill(out, n, [&](UnitWriter<std::uint8_t> writer) {
                GbkSink<std::uint8_t> sink(writer, gbk);
                NormalizeGbk(p, n, sink, gbk);
                return sink.Writer();
            });
            break;
        case CharsetKind::kUtf16Le:
            Fill(out, 2 * n, [&](UnitWriter<std::uint8_t> writer) {
                Utf16LeSink<std::uint8_t> sink(writer);
                DecodeGbk(p, n, sink, gbk);
                return sink.Writer();
            });
            break;
        case CharsetKind::kAscii:
        case CharsetKind::kLatin1:
            Fill(out, n, [&](UnitWriter<std::uint8_t> writer) {
                SingleByteSink<std::uint8_t> sink(writer,
                                                  charset_ == CharsetKind::kAscii ? 0x80 : 0x100);
                DecodeGbk(p, n, sink, gbk);
                return sink.Writer();
            });
            break;
        case CharsetKind::kBig5: {
            std::u32string cps;
            CodePointSink sink(cps);
            DecodeGbk(p, n, sink, gbk);
            out = EncodeBig5(cps);
            break;
        }
    }
    // An empty buffer implies position 0, so the result can become the whole content; otherwise it
    // overwrites from the position on.
    if (fresh) {
        bytes_ = std::move(out);
        position_ = bytes_.size();
    } else {
        Put(out);
    }
    return true;
}

std::optional<Bytes> TextStream::Read() & {
    if (!open_ || type_ != kTypeBinary) return std::nullopt;
    Bytes out(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), bytes_.end());
    position_ = bytes_.size();
    return out;
}

std::optional<Bytes> TextStream::Read() && {
    if (!open_ || type_ != kTypeBinary) return std::nullopt;
    // Moved only after the checks, so a refused call keeps the bytes. At position 0 the erase
    // removes nothing; otherwise the rest shifts to the front.
    Bytes out = std::move(bytes_);
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(position_));
    // A moved-from vector has an unspecified value, so it is emptied explicitly.
    bytes_ = Bytes();
    open_ = false;
    position_ = 0;
    return out;
}

void TextStream::Put(std::span<const std::uint8_t> bytes) {
    // Splits the input into a part that overwrites and a part that extends. With 10 bytes held and
    // position 8, writing 5 overwrites 2 and appends 3, leaving size and position at 13.
    const std::size_t overlap = std::min(bytes.size(), bytes_.size() - position_);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(overlap),
              bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
    bytes_.insert(bytes_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(overlap), bytes.end());
    position_ += bytes.size();
}
