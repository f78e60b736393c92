#include "platform/codepage/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const char* IconvName(UINT codePage) {
    switch (codePage) {
        case CP_ACP:
        case CP_GBK:
            return "CP936";
        case CP_UTF8:
            return "UTF-8";
        default:
            return nullptr;
    }
}

// Runs iconv over the whole input, putting `replacement` (in the target encoding) in place of
// every input unit that cannot be converted and stepping over `skip` bytes of input for it.
bool ConvertAll(const char* from, const char* to, const char* in, std::size_t inLength,
                std::string& out, const std::string& replacement, std::size_t skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    char buffer[4096];
    char* inPtr = const_cast<char*>(in);
    std::size_t inLeft = inLength;
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (rc != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated at the end): replace one unit and go on.
        out += replacement;
        const std::size_t step = inLeft < skip ? inLeft : skip;
        inPtr += step;
        inLeft -= step;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return true;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int cbMultiByte,
                        WCHAR* target, int cchWideChar) {
    const char* name = IconvName(codePage);
    if (name == nullptr || source == nullptr || cbMultiByte == 0 || cchWideChar < 0) return 0;
    const std::size_t length =
        cbMultiByte < 0 ? std::strlen(source) + 1 : static_cast<std::size_t>(cbMultiByte);
    const std::string replacement = codePage == CP_UTF8 ? std::string("\xFD\xFF", 2)
                                                        : std::string("?\0", 2);
    std::string out;
    if (!ConvertAll(name, "UTF-16LE", source, length, out, replacement, 1)) return 0;
    const int units = static_cast<int>(out.size() / 2);
    if (cchWideChar == 0) return units;
    if (units > cchWideChar) return 0;
    std::memcpy(target, out.data(), out.size());
    return units;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int cchWideChar,
                        char* target, int cbMultiByte, const char* defaultChar,
                        BOOL* usedDefaultChar) {
    const char* name = IconvName(codePage);
    if (name == nullptr || source == nullptr || cchWideChar == 0 || cbMultiByte < 0) return 0;
    const std::size_t units =
        cchWideChar < 0 ? static_cast<std::size_t>(lstrlenW(source)) + 1
                        : static_cast<std::size_t>(cchWideChar);
    const std::string replacement = codePage == CP_UTF8 ? std::string("\xEF\xBF\xBD") : "?";
    std::string out;
    if (!ConvertAll("UTF-16LE", name, reinterpret_cast<const char*>(source), units * 2, out,
                    replacement, 2)) {
        return 0;
    }
    const int bytes = static_cast<int>(out.size());
    if (cbMultiByte == 0) return bytes;
    if (bytes > cbMultiByte) return 0;
    std::memcpy(target, out.data(), out.size());
    return bytes;
}

int lstrlenW(const WCHAR* text) {
    if (text == nullptr) return 0;
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}
