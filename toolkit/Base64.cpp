/*
 * Packs each three input bytes into four Base64 characters, filling up a short last group.
 */
#include "toolkit/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

Text Base64Encode(const Bytes& bytes) {
    Text out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const unsigned b1 = bytes[i];
        // Missing bytes count as zero: a single byte 77 gives indices 19 and 16, so TQ and two
        // padding signs.
        const unsigned b2 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b3 = left > 2 ? bytes[i + 2] : 0;
        out += kAlphabet[b1 >> 2];
        out += kAlphabet[(b1 & 3) << 4 | b2 >> 4];
        out += left > 1 ? kAlphabet[(b2 & 15) << 2 | b3 >> 6] : '=';
        out += left > 2 ? kAlphabet[b3 & 63] : '=';
    }
    return out;
}
