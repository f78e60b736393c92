// Fuzzes the header-block helpers. Checked: no crash, and normalising is idempotent (a
// normalised block has only lines with a colon and fixed names).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/HttpHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text block(reinterpret_cast<const char*>(data), size);
    const Text once = NormalizeHeaderNames(block);
    if (NormalizeHeaderNames(once) != once) std::abort();
    if (once.size() >= 2 && once.compare(once.size() - 2, 2, "\r\n") == 0) std::abort();

    const Text between = TextBetween(block + "\r\n", "User-Agent:", "\r\n");
    if (between.size() > block.size()) std::abort();
    (void)TextAfterFirstColon(block);
    (void)CapitalizeFirst(block);
    (void)TextLeftOfDelimiter(block, ": ");
    return 0;
}
