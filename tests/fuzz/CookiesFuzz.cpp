// Fuzzes the cookie merge: the input is split at its first zero byte into the old and the
// fresh list. Checked: no crash, the caller's list receives the result, no deleted cookie
// and no exact repeat survives (in the merge and in RemoveDuplicateItems).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "platform/runtime/TextServices.h"
#include "toolkit/Cookies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = input.find('\0');
    Text old = input.substr(0, zero);
    const Text fresh = zero == std::string::npos ? Text() : input.substr(zero + 1);

    const Text merged = MergeCookies(old, fresh);
    if (old != merged) std::abort();
    std::unordered_set<Text> seen;
    for (const Text& item : SplitText(merged, "; ")) {
        if (item.size() >= 8 && item.compare(item.size() - 8, 8, "=deleted") == 0) std::abort();
        if (!seen.insert(item).second) std::abort();
    }
    seen.clear();
    for (const Text& item : SplitText(RemoveDuplicateItems(fresh, ","), ",")) {
        if (!seen.insert(item).second) std::abort();
    }
    return 0;
}
