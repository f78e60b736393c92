/*
 * Cuts header blocks and URLs into their parts by plain text search. UrlGetHost is the base of the
 * URL functions: UrlGetPort reads the port out of its result, and UrlGetPath looks that host up
 * again in the original URL. A part that is not found gives a default or an empty text, not an
 * error.
 */
#include "toolkit/HttpHelpers.h"

#include <charconv>

#include "platform/codepage/GbkText.h"
#include "platform/runtime/TextServices.h"
#include "toolkit/UrlEncoding.h"

namespace {

constexpr std::size_t kNpos = std::string_view::npos;

// The marker with every "#引号" replaced by a double quote.
Text MarkerText(std::string_view marker) {
    return ReplaceMany(marker, {.caseSensitive = true, .pairs = {{"#引号", "\""}}});
}

}  // namespace

Text TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return Text(text);
}

Text NormalizeHeaderNames(std::string_view block) {
    Text out;
    bool first = true;
    for (const Text& line : SplitText(block, "\r\n")) {
        const std::size_t colon = FindText(line, ":");
        if (colon == kNpos) continue;
        const std::string_view name = std::string_view(line).substr(0, colon);
        Text fixed;
        std::size_t start = 0;
        // Splitting at every '-' keeps empty pieces ("a--b"), so walk the dashes directly.
        while (true) {
            const std::size_t dash = FindText(name, "-", start);
            // Only the first letter of a piece changes; without a further dash the piece runs to
            // the end of the name.
            fixed += CapitalizeFirst(name.substr(start, dash == kNpos ? kNpos : dash - start));
            if (dash == kNpos) break;
            fixed += '-';
            start = dash + 1;
        }
        if (!first) out += "\r\n";
        first = false;
        out += fixed;
        // Copying from the colon on leaves the value untouched, later colons included.
        out.append(line, colon, Text::npos);
    }
    return out;
}

Text CapitalizeFirst(std::string_view text) { return AsciiUpperFirst(text); }

Text TextBetween(std::string_view text, std::string_view left, std::string_view right) {
    const Text leftMarker = MarkerText(left);
    const Text rightMarker = MarkerText(right);
    const std::size_t l = FindText(text, leftMarker);
    if (l == kNpos) return {};
    // The right marker is searched behind the left one, so both may be the same text: between two
    // "|" in "a|b|c" lies "b".
    const std::size_t from = l + leftMarker.size();
    const std::size_t r = FindText(text, rightMarker, from);
    if (r == kNpos) return {};
    return Text(text.substr(from, r - from));
}

Text TextAfterFirstColon(std::string_view text) {
    const std::size_t colon = FindText(text, ":");
    if (colon == kNpos) return {};
    return TrimSpaces(text.substr(colon + 1));
}

Text UrlGetHost(std::string_view url, bool keepPort) {
    Text u = AsciiLower(url);
    if (u.empty() || u.back() != '/') u += '/';
    std::string_view prefix = "https://";
    if (!StartsWithText(u, prefix)) {
        prefix = "http://";
        // Only a leading scheme counts: "host/?next=http://other" names host, not other.
        if (!StartsWithText(u, prefix)) u.insert(0, prefix);
    }
    Text host = TextBetween(u, prefix, "/");
    if (!keepPort) {
        const std::size_t colon = FindText(host, ":");
        if (colon != kNpos) host.resize(colon);
    }
    return host;
}

int UrlGetPort(std::string_view url) {
    const Text host = UrlGetHost(url, true);
    const std::size_t colon = FindTextBackward(host, ":");
    if (colon != kNpos) {
        const std::string_view digits = std::string_view(host).substr(colon + 1);
        int port = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // A port text that is empty or too large for an int sets ec and gives 0. A minus sign is
        // read, so callers must check the range.
        return ec == std::errc() ? port : 0;
    }
    return StartsWithText(url, "https", true) ? 443 : 80;
}

Text UrlGetPath(std::string_view url) {
    const Text host = UrlGetHost(url);
    // The host is looked for behind the scheme, so that a host such as "tp" or "s" is not
    // found inside "https://" itself.
    std::size_t from = 0;
    if (StartsWithText(url, "https://", true)) {
        from = 8;
    } else if (StartsWithText(url, "http://", true)) {
        from = 7;
    }
    const std::size_t at = FindText(url, host, from, true);
    if (at == kNpos) return "/";
    const std::size_t slash = FindText(url, "/", at);
    if (slash == kNpos) return "/";
    return Text(url.substr(slash));
}

Text TextLeftOfDelimiter(std::string_view text, std::string_view delimiter) {
    const std::size_t at = FindText(text, delimiter);
    if (at == kNpos) return {};
    return Text(text.substr(0, at));
}
