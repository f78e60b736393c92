#pragma once

// Text and URL helpers of the HTTP request. Texts are GBK; every search runs at GBK
// character starts (platform/codepage/GbkText.h) and counts bytes.

#include <string_view>

#include "platform/codepage/TextTypes.h"

// The header block (lines joined by CR LF) with the first letter of every '-'-separated
// piece of each header name upper-cased ('user-agent' -> 'User-Agent', 'content-TYPE' ->
// 'Content-TYPE'); values keep their spacing and case. Lines without a colon are dropped;
// the kept lines are joined by CR LF with no line end after the last. No colon at all: "".
[[nodiscard]] Text NormalizeHeaderNames(std::string_view block);

// The text with its first character upper-cased when that is an ASCII letter.
[[nodiscard]] Text CapitalizeFirst(std::string_view text);

// The text between the first occurrence of `left` and the next occurrence of `right` behind
// it (case-sensitive); "" when either is missing. In both markers "#引号" stands for one
// double quote.
[[nodiscard]] Text TextBetween(std::string_view text, std::string_view left,
                               std::string_view right);

// The text after the first ':', without spaces at both ends; "" without a colon.
[[nodiscard]] Text TextAfterFirstColon(std::string_view text);

// The host of the URL in lower case, with its ":port" only when keepPort is true. A URL
// without scheme counts as http://.
[[nodiscard]] Text UrlGetHost(std::string_view url, bool keepPort = false);

// The explicit port of the URL; else 443 for an https URL, else 80. A port text that is no
// number gives 0.
[[nodiscard]] int UrlGetPort(std::string_view url);

// Path and query of the URL, from the first '/' behind the host to the end; "/" when there
// is none.
[[nodiscard]] Text UrlGetPath(std::string_view url);

// The text before the first occurrence of the delimiter (case-sensitive); "" when the
// delimiter is absent or stands at the very start.
[[nodiscard]] Text TextLeftOfDelimiter(std::string_view text, std::string_view delimiter);

// The text without the spaces at both ends (only ' ' counts as a space).
[[nodiscard]] Text TrimSpaces(std::string_view text);
