#pragma once

// An ordered list of name and value texts, duplicates allowed, that renders itself as an
// HTTP header block, a query string or JSON object text, and reads a query string. Names
// compare exactly, byte for byte; Get, Set and Remove act on the first pair of a name, the
// renderers write every pair. Texts are GBK, but those of pairs added with toUtf8, which
// hold UTF-8 bytes.
//
// Copying a list (the copy constructor, or Copy) gives an independent list; destroying it
// releases its texts (what ReleaseMembers does).

#include <string_view>
#include <vector>

#include "platform/codepage/TextTypes.h"

class KeyValueList {
public:
    KeyValueList() = default;

    // Drops every pair: both arrays become empty and give back their memory.
    void ReleaseMembers();

    // An independent copy of the list.
    [[nodiscard]] KeyValueList Copy() const;

    // Appends the pair, whether or not the name is there already. With toUtf8 name and value
    // are stored as their UTF-8 bytes (TextToUtf8Text, toolkit/UrlEncoding.h).
    void Add(std::string_view name, std::string_view value, bool toUtf8 = false);

    // Adds one pair per '&'-separated piece of the query string: the name is the text before
    // the piece's first '=', the value the text after its last '=' (so "a=b=c" gives (a, c),
    // and a piece without '=' gives an empty name and value). The empty text adds nothing,
    // and a '&' at the very end adds no empty piece. Nothing is URL-decoded.
    void AddQueryString(std::string_view text, bool toUtf8 = false);

    // The value of the first pair with the name; "" when there is none.
    [[nodiscard]] Text Get(std::string_view name) const;

    // Replaces the value of the first pair with the name, or appends the pair (as Add does
    // without toUtf8) when there is none.
    void Set(std::string_view name, std::string_view value);

    // name=value pairs joined by '&'; with urlEncode names and values are URL-encoded
    // (UrlEncode with keepUnreserved, GBK bytes). "" for an empty list.
    [[nodiscard]] Text ToQueryString(bool urlEncode = false) const;

    // "name: value" lines joined by CR LF, with no line end after the last; with urlEncode
    // the values (never the names) are URL-encoded as in ToQueryString. "" for an empty list.
    [[nodiscard]] Text ToHeaderText(bool urlEncode = false) const;

    // Replace the caller's array by a copy of the names or the values, in list order.
    void GetNames(std::vector<Text>& names) const;
    void GetValues(std::vector<Text>& values) const;

    // Removes every pair.
    void Clear();

    // Removes the first pair with the name; nothing happens when there is none.
    void Remove(std::string_view name);

    // {"name":"value",...} with every value a JSON string whose double quotes are escaped
    // (EscapeQuotes); names are written unchanged. "{}" for an empty list. The result is
    // valid JSON only when no name holds a double quote, backslash or control character and
    // no value a backslash or control character.
    [[nodiscard]] Text ToJsonText() const;

    // The text with a backslash before every double quote; nothing else changes.
    [[nodiscard]] static Text EscapeQuotes(std::string_view text);

    // Cuts one occurrence of affix off the end of the text when it ends with it, then one
    // off the start when the result begins with it. `text` receives the result, which is
    // also returned. Matches respect GBK characters: "\" does not end the text "癨".
    static Text TrimAffix(Text& text, std::string_view affix);

private:
    std::vector<Text> names_;
    std::vector<Text> values_;  // values_[i] belongs to names_[i]
};

// The text behind an occurrence of the delimiter; "" when it does not occur (or is empty).
// Positions count bytes from 1, and matches start only at GBK character starts.
// - position >= 0: the last occurrence that starts at or before byte (length - position + 1),
//   so 0 finds the last one in the text and a positive position moves the start of the
//   backward search that many bytes towards the front. An occurrence that starts at that
//   byte counts even when it reaches behind it.
// - position -n: the first occurrence at or behind byte n, so -1 finds the first one.
// With ignoreCase, ASCII letters match without regard to case.
[[nodiscard]] Text TextRightOfDelimiter(std::string_view text, std::string_view delimiter,
                                        long long position = 0, bool ignoreCase = false);
