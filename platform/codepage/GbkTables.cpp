// The GBK tables of the conversion kernels, read once from iconv's CP936.
#include <iconv.h>

#include <memory>

#include "platform/codepage/detail/Transcode.h"

namespace codepage_detail {
namespace {

// The one code point that iconv gives for the GBK bytes, or 0 when they name no character
// (or name more than one unit, which CP936 never does).
char16_t DecodeOne(iconv_t cd, const unsigned char* bytes, std::size_t length) {
    char in[2] = {static_cast<char>(bytes[0]), length > 1 ? static_cast<char>(bytes[1]) : '\0'};
    unsigned char out[8];
    char* inPtr = in;
    std::size_t inLeft = length;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return 0;
    if (inLeft != 0 || sizeof out - outLeft != 2) return 0;
    const char16_t u = static_cast<char16_t>(out[0] | out[1] << 8);
    return IsSurrogate(u) ? 0 : u;
}

std::unique_ptr<GbkTables> Build() {
    auto tables = std::make_unique<GbkTables>();  // value-initialised: all zero
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return tables;
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const char16_t u = DecodeOne(cd, &byte, 1);
        if (u < 0x80) continue;
        tables->single[b - 0x80] = u;
        if (tables->fromUnicode[u] == 0) tables->fromUnicode[u] = static_cast<std::uint16_t>(b);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail)};
            const char16_t u = DecodeOne(cd, pair, 2);
            if (u < 0x80) continue;
            tables->pairs[lead - 0x81][trail - 0x40] = u;
            // CP936 maps one to one; should a code point have two codes, the first is kept.
            if (tables->fromUnicode[u] == 0) {
                tables->fromUnicode[u] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
    }
    iconv_close(cd);
    tables->pairsRoundTrip = true;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const char16_t u = trail == 0x7F ? 0 : tables->pairs[lead - 0x81][trail - 0x40];
            if (u != 0 && tables->fromUnicode[u] != (lead << 8 | trail)) {
                tables->pairsRoundTrip = false;
            }
        }
    }
    return tables;
}

}  // namespace

const GbkTables& Gbk() {
    static const std::unique_ptr<GbkTables> tables = Build();
    return *tables;
}

}  // namespace codepage_detail
