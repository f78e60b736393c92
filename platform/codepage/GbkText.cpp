#include "platform/codepage/GbkText.h"

namespace {

constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares needle with text at `at`, both starting at a character start. Folding applies
// only to bytes that start a character of the needle: a matching lead byte is followed by
// a trail byte in both, and trail bytes compare exactly.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view needle, bool ignoreCase) {
    if (needle.size() > text.size() - at) return false;
    for (std::size_t i = 0; i < needle.size();) {
        const std::size_t len = GbkCharLength(needle, i);
        if (len == 1) {
            const char a = text[at + i];
            const char b = needle[i];
            if (ignoreCase ? FoldAscii(a) != FoldAscii(b) : a != b) return false;
            // A lone lead byte at the end of the needle must not match the lead byte of a
            // two-byte character of the text: that would cut the character.
            if (i + 1 == needle.size() && IsGbkLeadByte(static_cast<unsigned char>(b)) &&
                GbkCharLength(text, at + i) == 2) {
                return false;
            }
        } else if (text.compare(at + i, 2, needle.substr(i, 2)) != 0) {
            return false;
        }
        i += len;
    }
    return true;
}

template <typename Fn>
Text MapAsciiLetters(std::string_view text, Fn fn, std::size_t limit) {
    Text out(text);
    std::size_t done = 0;
    for (std::size_t i = 0; i < out.size() && done < limit; ++done) {
        const std::size_t len = GbkCharLength(out, i);
        if (len == 1) out[i] = fn(out[i]);
        i += len;
    }
    return out;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return FoldAscii(c); }

}  // namespace

std::size_t GbkCharLength(std::string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[pos])) &&
        IsGbkTrailByte(static_cast<unsigned char>(text[pos + 1]))) {
        return 2;
    }
    return 1;
}

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from,
                     bool ignoreCase) {
    if (from > text.size()) return std::string_view::npos;
    if (needle.empty()) return from;
    // A cheap look at the first byte spares the full comparison at most positions.
    const char first = ignoreCase ? FoldAscii(needle[0]) : needle[0];
    for (std::size_t i = from; i < text.size(); i += GbkCharLength(text, i)) {
        const char here = ignoreCase ? FoldAscii(text[i]) : text[i];
        if (here == first && MatchesAt(text, i, needle, ignoreCase)) return i;
    }
    return std::string_view::npos;
}

std::size_t FindTextBackward(std::string_view text, std::string_view needle,
                             std::size_t lastStart, bool ignoreCase) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i <= text.size() && i <= lastStart;) {
        if (needle.empty() || (i < text.size() && MatchesAt(text, i, needle, ignoreCase))) {
            found = i;
        }
        if (i == text.size()) break;
        i += GbkCharLength(text, i);
    }
    return found;
}

bool StartsWithText(std::string_view text, std::string_view prefix, bool ignoreCase) {
    return MatchesAt(text, 0, prefix, ignoreCase);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && MatchesAt(a, 0, b, true);
}

Text AsciiUpper(std::string_view text) {
    return MapAsciiLetters(text, Upper, std::string_view::npos);
}

Text AsciiLower(std::string_view text) {
    return MapAsciiLetters(text, Lower, std::string_view::npos);
}

Text AsciiUpperFirst(std::string_view text) { return MapAsciiLetters(text, Upper, 1); }
