#pragma once

// Conversion kernels shared by the code-page calls and the text stream (not for callers
// outside platform/codepage). A decoder reads UTF-8, GBK or UTF-16 and hands code points to
// a sink; a sink writes them as UTF-16 units or as UTF-8, UTF-16LE, GBK or single-byte bytes
// through the UnitWriter it owns. A UnitWriter without a buffer only counts; with one it
// writes while the output fits and goes on counting behind it, so one pass serves both calls
// of the two-call pattern.
//
// Replacement rules (those of the Windows calls with flags 0):
// - UTF-8 input: one U+FFFD per maximal invalid subpart (a valid prefix of a sequence that
//   breaks off counts once; a byte that can start no sequence counts alone).
// - GBK input: '?' for a lead byte and trail byte that name no character (both bytes at
//   once), for a lead byte without a trail byte behind it and for a byte that is no
//   character (0xFF). The byte after a lone lead byte is read on its own, so no ASCII byte,
//   nor the terminator, is ever swallowed.
// - UTF-16 input: U+FFFD for a surrogate without its partner.
// - GBK or single-byte output: '?' (for GBK: or the caller's default character) for a code
//   point without a form there.
//
// Speed: ASCII goes sixteen bytes at a time where SSE2 is there, and each decoder works on a
// local copy of its sink, so that a byte store cannot alias the writer's state and the
// compiler keeps it in registers.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/codepage/GbkText.h"

namespace codepage_detail {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// GBK as iconv's CP936 defines it (the Windows code page 936: 0x80 is the euro sign).
struct GbkTables {
    char16_t single[128];              // byte 0x80 + i -> code point; 0: no character
    char16_t pairs[126][191];          // lead 0x81 + i, trail 0x40 + j -> code point; 0: none
    std::uint16_t fromUnicode[65536];  // code point -> GBK code (< 0x100: one byte); 0: none
    bool pairsRoundTrip;               // every named pair encodes back to the same two bytes
};

// The tables, built from iconv on first use. Safe to call from any thread. When iconv knows
// no CP936 the tables stay empty and every non-ASCII character converts to its replacement.
[[nodiscard]] const GbkTables& Gbk();

[[nodiscard]] constexpr bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Writes units into a buffer of `capacity` units (no buffer: count only) and counts every
// unit, also those that no longer fit: Overflowed() tells that the buffer was too small.
// Nothing is written behind the units counted so far.
template <typename Unit>
class UnitWriter {
public:
    UnitWriter(Unit* out, std::size_t capacity) : out_(out), capacity_(out ? capacity : 0) {}

    void Put(Unit a) {
        if (count_ < capacity_) out_[count_] = a;
        ++count_;
    }
    void Put(Unit a, Unit b) {
        if (Fits(2)) {
            out_[count_] = a;
            out_[count_ + 1] = b;
        }
        count_ += 2;
    }
    void Put(Unit a, Unit b, Unit c) {
        if (Fits(3)) {
            out_[count_] = a;
            out_[count_ + 1] = b;
            out_[count_ + 2] = c;
        }
        count_ += 3;
    }
    void Put(Unit a, Unit b, Unit c, Unit d) {
        if (Fits(4)) {
            out_[count_] = a;
            out_[count_ + 1] = b;
            out_[count_ + 2] = c;
            out_[count_ + 3] = d;
        }
        count_ += 4;
    }

    // Writes the units below 0x80 at the start of p[0, available) (bytes, or UTF-16 units
    // into a byte buffer), one unit each, and returns their number.
    template <typename In>
    std::size_t TakeAscii(const In* p, std::size_t available)
        requires(sizeof(In) == 1 || sizeof(Unit) == 1)
    {
        std::size_t taken = 0;
#if defined(__SSE2__)
        constexpr std::size_t kBlock = 16 / sizeof(In);
        while (available - taken >= kBlock) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + taken));
            const unsigned nonAscii = NonAsciiLanes<In>(v);
            if (nonAscii == 0) {
                if (Fits(kBlock)) StoreBlock<In>(v, out_ + count_);
                count_ += kBlock;
                taken += kBlock;
                continue;
            }
            // The ASCII units before the first other one go one by one: nothing is written
            // behind them, as a caller may rely on the buffer behind the result staying as
            // it was.
            const std::size_t ascii = std::countr_zero(nonAscii) / sizeof(In);
            if (Fits(ascii)) {
                for (std::size_t i = 0; i < ascii; ++i) {
                    out_[count_ + i] = static_cast<Unit>(p[taken + i]);
                }
            }
            count_ += ascii;
            return taken + ascii;
        }
#endif
        while (taken < available && p[taken] < 0x80) Put(static_cast<Unit>(p[taken++]));
        return taken;
    }

    // Copies n bytes as they stand.
    void PutBytes(const unsigned char* p, std::size_t n)
        requires(sizeof(Unit) == 1)
    {
        if (n != 0 && Fits(n)) std::memcpy(out_ + count_, p, n);
        count_ += n;
    }

    [[nodiscard]] std::size_t Count() const { return count_; }
    [[nodiscard]] bool Overflowed() const { return count_ > capacity_; }

private:
    [[nodiscard]] bool Fits(std::size_t n) const {
        return n <= capacity_ && count_ <= capacity_ - n;
    }
#if defined(__SSE2__)
    // One bit for each byte lane of the block v that belongs to a unit at or above 0x80.
    template <typename In>
    static unsigned NonAsciiLanes(__m128i v) {
        if constexpr (sizeof(In) == 1) {
            return static_cast<unsigned>(_mm_movemask_epi8(v));
        } else {
            const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
            const __m128i isAscii = _mm_cmpeq_epi16(high, _mm_setzero_si128());
            return ~static_cast<unsigned>(_mm_movemask_epi8(isAscii)) & 0xFFFFu;
        }
    }
    // Stores the block v of ASCII units as units of the buffer.
    template <typename In>
    static void StoreBlock(__m128i v, Unit* dst) {
        if constexpr (sizeof(In) == 2) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(v, v));
        } else if constexpr (sizeof(Unit) == 1) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
        } else {
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi8(v, zero));
        }
    }
#endif

    Unit* out_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

// Code points as UTF-16 units.
class Utf16Sink {
public:
    explicit Utf16Sink(UnitWriter<char16_t> writer) : w_(writer) {}
    [[nodiscard]] const UnitWriter<char16_t>& Writer() const { return w_; }
    std::size_t Ascii(const unsigned char* p, std::size_t n) { return w_.TakeAscii(p, n); }
    void Put(char32_t cp) {
        if (cp < 0x10000) {
            w_.Put(static_cast<char16_t>(cp));
        } else {
            cp -= 0x10000;
            w_.Put(static_cast<char16_t>(0xD800 + (cp >> 10)),
                   static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }

private:
    UnitWriter<char16_t> w_;
};

// Code points as UTF-16LE bytes, low byte first.
template <typename Byte>
class Utf16LeSink {
public:
    explicit Utf16LeSink(UnitWriter<Byte> writer) : w_(writer) {}
    [[nodiscard]] const UnitWriter<Byte>& Writer() const { return w_; }
    std::size_t Ascii(const unsigned char* p, std::size_t n) {
        std::size_t i = 0;
        for (; i < n && p[i] < 0x80; ++i) w_.Put(static_cast<Byte>(p[i]), Byte{0});
        return i;
    }
    void Put(char32_t cp) {
        if (cp < 0x10000) {
            Unit(cp);
        } else {
            cp -= 0x10000;
            Unit(0xD800 + (cp >> 10));
            Unit(0xDC00 + (cp & 0x3FF));
        }
    }

private:
    void Unit(char32_t u) { w_.Put(static_cast<Byte>(u & 0xFF), static_cast<Byte>(u >> 8)); }
    UnitWriter<Byte> w_;
};

// Code points as UTF-8 bytes. A surrogate code point (decoders hand over none) is written
// as U+FFFD.
template <typename Byte>
class Utf8Sink {
public:
    explicit Utf8Sink(UnitWriter<Byte> writer) : w_(writer) {}
    [[nodiscard]] const UnitWriter<Byte>& Writer() const { return w_; }
    template <typename In>
    std::size_t Ascii(const In* p, std::size_t n) { return w_.TakeAscii(p, n); }
    void Put(char32_t cp) {
        if (cp < 0x80) {
            w_.Put(static_cast<Byte>(cp));
        } else if (cp < 0x800) {
            w_.Put(static_cast<Byte>(0xC0 | (cp >> 6)), static_cast<Byte>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            if (IsSurrogate(cp)) cp = kReplacementChar;
            w_.Put(static_cast<Byte>(0xE0 | (cp >> 12)),
                   static_cast<Byte>(0x80 | ((cp >> 6) & 0x3F)),
                   static_cast<Byte>(0x80 | (cp & 0x3F)));
        } else {
            w_.Put(static_cast<Byte>(0xF0 | (cp >> 18)),
                   static_cast<Byte>(0x80 | ((cp >> 12) & 0x3F)),
                   static_cast<Byte>(0x80 | ((cp >> 6) & 0x3F)),
                   static_cast<Byte>(0x80 | (cp & 0x3F)));
        }
    }

private:
    UnitWriter<Byte> w_;
};

// Code points as GBK bytes; a code point without a GBK form becomes the default character
// (one or two bytes, '?' unless the caller names another) and sets UsedDefault().
template <typename Byte>
class GbkSink {
public:
    GbkSink(UnitWriter<Byte> writer, const GbkTables& tables) : w_(writer), t_(&tables) {}
    [[nodiscard]] const UnitWriter<Byte>& Writer() const { return w_; }
    void SetDefault(unsigned char first, unsigned char second, bool twoBytes) {
        default1_ = first;
        default2_ = second;
        defaultTwoBytes_ = twoBytes;
    }
    template <typename In>
    std::size_t Ascii(const In* p, std::size_t n) { return w_.TakeAscii(p, n); }
    void Put(char32_t cp) {
        if (cp < 0x80) {
            w_.Put(static_cast<Byte>(cp));
            return;
        }
        const std::uint16_t code = cp < 0x10000 ? t_->fromUnicode[cp] : 0;
        if (code == 0) {
            usedDefault_ = true;
            if (defaultTwoBytes_) {
                w_.Put(static_cast<Byte>(default1_), static_cast<Byte>(default2_));
            } else {
                w_.Put(static_cast<Byte>(default1_));
            }
        } else if (code < 0x100) {
            w_.Put(static_cast<Byte>(code));
        } else {
            w_.Put(static_cast<Byte>(code >> 8), static_cast<Byte>(code & 0xFF));
        }
    }
    // Bytes known to be GBK characters.
    void Bytes(const unsigned char* p, std::size_t n) { w_.PutBytes(p, n); }
    // Two bytes known to be a GBK character.
    void PutPair(unsigned char lead, unsigned char trail) {
        w_.Put(static_cast<Byte>(lead), static_cast<Byte>(trail));
    }
    [[nodiscard]] bool UsedDefault() const { return usedDefault_; }

private:
    UnitWriter<Byte> w_;
    const GbkTables* t_;
    unsigned char default1_ = '?';
    unsigned char default2_ = 0;
    bool defaultTwoBytes_ = false;
    bool usedDefault_ = false;
};

// Code points as one byte each below `limit` (0x80: US-ASCII, 0x100: ISO-8859-1), '?' for
// the others.
template <typename Byte>
class SingleByteSink {
public:
    SingleByteSink(UnitWriter<Byte> writer, char32_t limit) : w_(writer), limit_(limit) {}
    [[nodiscard]] const UnitWriter<Byte>& Writer() const { return w_; }
    template <typename In>
    std::size_t Ascii(const In* p, std::size_t n) { return w_.TakeAscii(p, n); }
    void Put(char32_t cp) { w_.Put(static_cast<Byte>(cp < limit_ ? cp : U'?')); }

private:
    UnitWriter<Byte> w_;
    char32_t limit_;
};

// Sinks take ASCII through Ascii(p, available) (bytes; those that UTF-16 input is written
// into also UTF-16 units), which consumes the ASCII run at p and returns its length, and
// every other code point through Put.

template <typename Sink>
void DecodeUtf8(const unsigned char* p, std::size_t n, Sink& out) {
    Sink sink = out;
    const unsigned char* const end = p + n;
    auto isCont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char b0 = *p;
        if (b0 < 0x80) {
            p += sink.Ascii(p, static_cast<std::size_t>(end - p));
            continue;
        }
        const std::size_t left = static_cast<std::size_t>(end - p);
        if (b0 >= 0xE1 && b0 <= 0xEC && left >= 3 && isCont(p[1]) && isCont(p[2])) {
            // The common case of Chinese text, checked first.
            sink.Put((char32_t{b0} & 0x0F) << 12 | (char32_t{p[1]} & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
            continue;
        }
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            if (left >= 2 && isCont(p[1])) {
                sink.Put((char32_t{b0} & 0x1F) << 6 | (p[1] & 0x3F));
                p += 2;
                continue;
            }
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            // E0 needs A0-BF behind it (no overlong form), ED 80-9F (no surrogate).
            const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
            if (left >= 2 && p[1] >= lo && p[1] <= hi) {
                if (left >= 3 && isCont(p[2])) {
                    sink.Put((char32_t{b0} & 0x0F) << 12 | (char32_t{p[1]} & 0x3F) << 6 |
                             (p[2] & 0x3F));
                    p += 3;
                    continue;
                }
                sink.Put(kReplacementChar);
                p += 2;
                continue;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            // F0 needs 90-BF behind it (no overlong form), F4 80-8F (nothing above U+10FFFF).
            const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
            if (left >= 2 && p[1] >= lo && p[1] <= hi) {
                if (left >= 3 && isCont(p[2])) {
                    if (left >= 4 && isCont(p[3])) {
                        sink.Put((char32_t{b0} & 0x07) << 18 | (char32_t{p[1]} & 0x3F) << 12 |
                                 (char32_t{p[2]} & 0x3F) << 6 | (p[3] & 0x3F));
                        p += 4;
                        continue;
                    }
                    sink.Put(kReplacementChar);
                    p += 3;
                    continue;
                }
                sink.Put(kReplacementChar);
                p += 2;
                continue;
            }
        }
        // A continuation byte, C0, C1, F5-FF, or a lead byte whose next byte breaks off.
        sink.Put(kReplacementChar);
        ++p;
    }
    out = sink;
}

template <typename Sink>
void DecodeGbk(const unsigned char* p, std::size_t n, Sink& out, const GbkTables& tables) {
    Sink sink = out;
    const unsigned char* const end = p + n;
    while (p < end) {
        const unsigned char b0 = *p;
        if (b0 < 0x80) {
            p += sink.Ascii(p, static_cast<std::size_t>(end - p));
            continue;
        }
        if (IsGbkLeadByte(b0) && end - p >= 2 && IsGbkTrailByte(p[1])) {
            const char16_t u = tables.pairs[b0 - 0x81][p[1] - 0x40];
            sink.Put(u != 0 ? char32_t{u} : U'?');
            p += 2;
        } else {
            const char16_t u = tables.single[b0 - 0x80];
            sink.Put(u != 0 ? char32_t{u} : U'?');
            ++p;
        }
    }
    out = sink;
}

template <typename Sink>
void DecodeUtf16(const char16_t* p, std::size_t n, Sink& out) {
    Sink sink = out;
    std::size_t i = 0;
    while (i < n) {
        const char32_t u = p[i];
        if (u < 0x80) {
            i += sink.Ascii(p + i, n - i);
            continue;
        }
        if (!IsSurrogate(u)) {
            sink.Put(u);
        } else if (u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            sink.Put(0x10000 + ((u - 0xD800) << 10) + (char32_t{p[i + 1]} - 0xDC00));
            ++i;
        } else {
            sink.Put(kReplacementChar);
        }
        ++i;
    }
    out = sink;
}

// The length of the start of p[0, n) that is valid GBK made of named characters, which
// GBK output writes as it stands when the tables map one to one.
[[nodiscard]] inline std::size_t ValidGbkLength(const unsigned char* p, std::size_t n,
                                                const GbkTables& tables) {
    if (!tables.pairsRoundTrip) return 0;
    UnitWriter<char> counter(nullptr, 0);
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            i += counter.TakeAscii(p + i, n - i);
        } else if (IsGbkLeadByte(p[i]) && n - i >= 2 && IsGbkTrailByte(p[i + 1]) &&
                   tables.pairs[p[i] - 0x81][p[i + 1] - 0x40] != 0) {
            i += 2;
        } else if (tables.single[p[i] - 0x80] != 0 &&
                   tables.fromUnicode[tables.single[p[i] - 0x80]] == p[i]) {
            ++i;
        } else {
            break;
        }
    }
    return i;
}

// GBK bytes written again as GBK: what DecodeGbk into a GbkSink writes. The valid start is
// copied at once; the rest goes character by character.
template <typename Byte>
void NormalizeGbk(const unsigned char* p, std::size_t n, GbkSink<Byte>& out,
                  const GbkTables& tables) {
    GbkSink<Byte> sink = out;
    const unsigned char* const end = p + n;
    const std::size_t valid = ValidGbkLength(p, n, tables);
    sink.Bytes(p, valid);
    p += valid;
    while (p < end) {
        const unsigned char b0 = *p;
        if (b0 < 0x80) {
            p += sink.Ascii(p, static_cast<std::size_t>(end - p));
            continue;
        }
        if (IsGbkLeadByte(b0) && end - p >= 2 && IsGbkTrailByte(p[1])) {
            const char16_t u = tables.pairs[b0 - 0x81][p[1] - 0x40];
            if (u != 0 && tables.pairsRoundTrip) {
                sink.PutPair(b0, p[1]);
            } else {
                sink.Put(u != 0 ? char32_t{u} : U'?');
            }
            p += 2;
        } else {
            const char16_t u = tables.single[b0 - 0x80];
            sink.Put(u != 0 ? char32_t{u} : U'?');
            ++p;
        }
    }
    out = sink;
}

}  // namespace codepage_detail
