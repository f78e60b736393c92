#pragma once

// Cookie lists: GBK texts of items (normally name=value) joined by "; ".

#include <string_view>
#include <vector>

#include "platform/codepage/TextTypes.h"

// Merges the cookies a response set (`fresh`) into the list that was sent (`old`): the fresh
// items first, in their order, then each old item whose name is not taken yet; items whose
// last 8 bytes are "=deleted" are dropped, and exact repeats of an item are dropped. The
// merged list is written into `old` and returned.
Text MergeCookies(Text& old, std::string_view fresh);

// The name of a cookie item: the text before its first '=' (the whole item without one),
// without spaces at both ends.
[[nodiscard]] Text CookieName(std::string_view item);

// Whether the CookieName of some item equals `name` exactly.
[[nodiscard]] bool CookieListHasName(const std::vector<Text>& items, std::string_view name);

// The items of the text split at `separator`, each kept only at its first occurrence (exact
// comparison), joined again with the separator. The empty text stays empty.
[[nodiscard]] Text RemoveDuplicateItems(std::string_view text, std::string_view separator);

// The 1-based index of the first item equal to `text`, or -1.
[[nodiscard]] int FindTextInArray(const std::vector<Text>& items, std::string_view text);
