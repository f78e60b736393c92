#pragma once

// Conversion kernels shared by the code-page calls and the text stream (not for callers
// outside platform/codepage). A decoder reads UTF-8, GBK or UTF-16 and hands code points to a
// sink; a sink writes them as UTF-16 units or as UTF-8, UTF-16LE, GBK or single-byte bytes
// through a UnitWriter. A UnitWriter without a buffer only counts; with one it writes while
// the output fits and goes on counting behind it, so one pass serves both calls of the
// two-call pattern.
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

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/codepage/GbkText.h"

namespace codepage_detail {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// GBK as iconv's CP936 defines it (the Windows code page 936: 0x80 is the euro sign).
struct GbkTables {
    char16_t single[128];              // byte 0x80 + i -> code point; 0: no character
    char16_t pairs[126][191];          // lead 0x81 + i, trail 0x40 + j -> code point; 0: none
    std::uint16_t fromUnicode[65536];  // code point -> GBK code (< 0x100: one byte); 0: none
};

// The tables, built from iconv on first use. Safe to call from any thread. When iconv knows
// no CP936 the tables stay empty and every non-ASCII character converts to its replacement.
[[nodiscard]] const GbkTables& Gbk();

// Writes units into a buffer of `capacity` units (no buffer: count only) and counts every
// unit, also those that no longer fit: Overflowed() tells that the buffer was too small.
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
    // A run of ASCII bytes, one unit each.
    void PutAscii(const unsigned char* p, std::size_t n) {
        if (Fits(n)) {
            if constexpr (sizeof(Unit) == 1) {
                std::memcpy(out_ + count_, p, n);
            } else {
                Unit* dst = out_ + count_;
                for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<Unit>(p[i]);
            }
        }
        count_ += n;
    }

    [[nodiscard]] std::size_t Count() const { return count_; }
    [[nodiscard]] bool Overflowed() const { return count_ > capacity_; }

private:
    [[nodiscard]] bool Fits(std::size_t n) const {
        return n <= capacity_ && count_ <= capacity_ - n;
    }

    Unit* out_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

[[nodiscard]] constexpr bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Code points as UTF-16 units.
class Utf16Sink {
public:
    explicit Utf16Sink(UnitWriter<char16_t>& writer) : w_(writer) {}
    void Ascii(const unsigned char* p, std::size_t n) { w_.PutAscii(p, n); }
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
    UnitWriter<char16_t>& w_;
};

// Code points as UTF-16LE bytes, low byte first.
template <typename Byte>
class Utf16LeSink {
public:
    explicit Utf16LeSink(UnitWriter<Byte>& writer) : w_(writer) {}
    void Ascii(const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) w_.Put(static_cast<Byte>(p[i]), Byte{0});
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
    UnitWriter<Byte>& w_;
};

// Code points as UTF-8 bytes. A surrogate code point (decoders hand over none) is written
// as U+FFFD.
template <typename Byte>
class Utf8Sink {
public:
    explicit Utf8Sink(UnitWriter<Byte>& writer) : w_(writer) {}
    void Ascii(const unsigned char* p, std::size_t n) { w_.PutAscii(p, n); }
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
    UnitWriter<Byte>& w_;
};

// Code points as GBK bytes; a code point without a GBK form becomes the default character
// (one or two bytes, '?' unless the caller names another) and sets UsedDefault().
template <typename Byte>
class GbkSink {
public:
    GbkSink(UnitWriter<Byte>& writer, const GbkTables& tables) : w_(writer), t_(tables) {}
    void SetDefault(unsigned char first, unsigned char second, bool twoBytes) {
        default1_ = first;
        default2_ = second;
        defaultTwoBytes_ = twoBytes;
    }
    void Ascii(const unsigned char* p, std::size_t n) { w_.PutAscii(p, n); }
    void Put(char32_t cp) {
        if (cp < 0x80) {
            w_.Put(static_cast<Byte>(cp));
            return;
        }
        const std::uint16_t code = cp < 0x10000 ? t_.fromUnicode[cp] : 0;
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
    [[nodiscard]] bool UsedDefault() const { return usedDefault_; }

private:
    UnitWriter<Byte>& w_;
    const GbkTables& t_;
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
    SingleByteSink(UnitWriter<Byte>& writer, char32_t limit) : w_(writer), limit_(limit) {}
    void Ascii(const unsigned char* p, std::size_t n) { w_.PutAscii(p, n); }
    void Put(char32_t cp) { w_.Put(static_cast<Byte>(cp < limit_ ? cp : U'?')); }

private:
    UnitWriter<Byte>& w_;
    char32_t limit_;
};

// The number of ASCII bytes at the start of p[0, n), eight at a time where it can.
[[nodiscard]] inline std::size_t AsciiRunLength(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
    }
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

template <typename Sink>
void DecodeUtf8(const unsigned char* p, std::size_t n, Sink& sink) {
    const unsigned char* const end = p + n;
    auto isCont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const std::size_t run = AsciiRunLength(p, static_cast<std::size_t>(end - p));
        if (run != 0) {
            sink.Ascii(p, run);
            p += run;
            if (p == end) break;
        }
        const unsigned char b0 = *p;
        const std::size_t left = static_cast<std::size_t>(end - p);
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
}

template <typename Sink>
void DecodeGbk(const unsigned char* p, std::size_t n, Sink& sink, const GbkTables& tables) {
    const unsigned char* const end = p + n;
    while (p < end) {
        const std::size_t run = AsciiRunLength(p, static_cast<std::size_t>(end - p));
        if (run != 0) {
            sink.Ascii(p, run);
            p += run;
            if (p == end) break;
        }
        const unsigned char b0 = *p;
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
}

// Decodes n UTF-16 units, unitAt(i) giving unit i.
template <typename Sink, typename UnitAt>
void DecodeUtf16(std::size_t n, UnitAt unitAt, Sink& sink) {
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t u = unitAt(i);
        if (!IsSurrogate(u)) {
            sink.Put(u);
        } else if (u <= 0xDBFF && i + 1 < n && unitAt(i + 1) >= 0xDC00 &&
                   unitAt(i + 1) <= 0xDFFF) {
            sink.Put(0x10000 + ((u - 0xD800) << 10) + (char32_t{unitAt(i + 1)} - 0xDC00));
            ++i;
        } else {
            sink.Put(kReplacementChar);
        }
    }
}

}  // namespace codepage_detail
