// Fuzzes the URL helpers. Checked: no crash, the host holds no '/', the path starts with '/'
// and is a tail of the URL (or "/").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/HttpHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text url(reinterpret_cast<const char*>(data), size);
    const Text host = UrlGetHost(url);
    const Text hostWithPort = UrlGetHost(url, true);
    if (host.find('/') != Text::npos || hostWithPort.find('/') != Text::npos) std::abort();
    if (host.size() > hostWithPort.size()) std::abort();
    (void)UrlGetPort(url);
    const Text path = UrlGetPath(url);
    if (path.empty() || path[0] != '/') std::abort();
    if (path != "/" && (path.size() > url.size() ||
                        url.compare(url.size() - path.size(), path.size(), path) != 0)) {
        std::abort();
    }
    return 0;
}
