/*
 * Merges and searches cookie lists held as GBK text. MergeCookies cuts both lists into items, lets
 * the names of the fresh items block old ones, drops deletion marks last and writes the joined
 * result back. Names are compared exactly as CookieName cuts them, so case counts.
 */
#include "toolkit/Cookies.h"

#include <string>
#include <unordered_set>

#include "platform/codepage/GbkText.h"
#include "platform/runtime/TextServices.h"
#include "toolkit/HttpHelpers.h"

namespace {

constexpr std::string_view kSeparator = "; ";
constexpr std::string_view kDeleted = "=deleted";

// Trimmed, and a list that ends in ';' gets its space so its last item splits cleanly.
std::vector<Text> CookieItems(std::string_view list) {
    Text text = TrimSpaces(list);
    if (!text.empty() && text.back() == ';') text += ' ';
    return SplitText(text, kSeparator);
}

}  // namespace

Text CookieName(std::string_view item) {
    const std::size_t eq = FindText(item, "=");
    return TrimSpaces(eq == std::string_view::npos ? item : item.substr(0, eq));
}

bool CookieListHasName(const std::vector<Text>& items, std::string_view name) {
    for (const Text& item : items) {
        if (CookieName(item) == name) return true;
    }
    return false;
}

int FindTextInArray(const std::vector<Text>& items, std::string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) return static_cast<int>(i) + 1;
    }
    return -1;
}

Text RemoveDuplicateItems(std::string_view text, std::string_view separator) {
    Text out;
    // A hash set gives the same answer as walking the seen list, without its quadratic cost.
    std::unordered_set<std::string_view> seen;
    // The views in seen point into these items, so the vector must stay unchanged while the set is
    // in use.
    const std::vector<Text> items = SplitText(text, separator);
    for (const Text& item : items) {
        if (!seen.insert(item).second) continue;
        out += item;
        out += separator;
    }
    out.resize(out.size() >= separator.size() ? out.size() - separator.size() : 0);
    return out;
}

Text MergeCookies(Text& old, std::string_view fresh) {
    const std::vector<Text> oldItems = CookieItems(old);
    std::vector<Text> merged = CookieItems(fresh);
    std::unordered_set<Text> names;
    for (const Text& item : merged) names.insert(CookieName(item));
    for (const Text& item : oldItems) {
        // The insert also fails for a name met earlier in the old list, so only its first old item
        // survives.
        if (names.insert(CookieName(item)).second) merged.push_back(item);
    }
    Text joined;
    for (const Text& item : merged) {
        // Filtering must come after the merge: fresh "a=deleted" first keeps old "a=1" out and
        // then goes itself, so old "a=1; b=2" becomes "b=2".
        if (item.ends_with(kDeleted)) continue;
        joined += item;
        joined += kSeparator;
    }
    if (!joined.empty()) joined.resize(joined.size() - kSeparator.size());
    old = RemoveDuplicateItems(joined, kSeparator);
    return old;
}
