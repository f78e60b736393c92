// Fuzzes ConvertCharset. The first byte picks the two charsets and whether a read position
// (the second byte) is given; the rest is the input. Checked, besides no crash: a read
// position gives the tail of the whole result; with the defaults (UTF-8 to GBK) the result
// is what iconv gives whenever iconv takes the whole input, and it is GBK that converts to
// itself again.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/Charset.h"

namespace {

const char* const kCharsets[8] = {"UTF-8",  "GBK",      "gb2312",    "Unicode",
                                  "UTF-16", "Big5",     "us-ascii",  "ISO-8859-1"};

// iconv's UTF-8 to CP936 of the whole input, or false when it refuses any of it.
bool IconvUtf8ToGbk(const Bytes& in, Bytes& out) {
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(in.size() * 2 + 4, 0);
    char* inPtr = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in.data()));
    std::size_t inLeft = in.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return ok;
}

void CheckTail(const Bytes& whole, const Bytes& tail, std::size_t position) {
    if (position > whole.size()) {
        if (!tail.empty()) std::abort();
        return;
    }
    if (Bytes(whole.begin() + static_cast<std::ptrdiff_t>(position), whole.end()) != tail) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        if (!ConvertCharset(Bytes()).empty()) std::abort();
        return 0;
    }
    const std::uint8_t mode = data[0];
    const bool withPosition = (mode & 0x40) != 0 && size >= 2;
    const std::size_t skip = withPosition ? 2 : 1;
    const Bytes input(data + skip, data + size);

    Text from = kCharsets[mode % 8];
    Text to = kCharsets[(mode / 8) % 8];
    const Bytes whole = ConvertCharset(input, &from, &to);
    if (withPosition) {
        const Bytes tail = ConvertCharset(input, &from, &to, data[1]);
        CheckTail(whole, tail, data[1]);
    }

    const Bytes gbk = ConvertCharset(input);
    Bytes reference;
    const bool startsWithBom = input.size() >= 3 && input[0] == 0xEF && input[1] == 0xBB &&
                               input[2] == 0xBF;
    if (!startsWithBom && IconvUtf8ToGbk(input, reference) && reference != gbk) std::abort();
    Text gbkName = "GBK";
    Text gbkName2 = "GBK";
    if (ConvertCharset(gbk, &gbkName, &gbkName2) != gbk) std::abort();
    return 0;
}
