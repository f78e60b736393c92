#pragma once

// Charset and code-page conversion. Texts are GBK; a byte set may hold zero bytes. A
// UTF-16LE byte set has two bytes per UTF-16 unit, low byte first. Nothing here reports an
// error: a conversion that cannot be made gives the empty byte set (or text).

#include <optional>
#include <string_view>

#include "platform/codepage/TextTypes.h"

// The bytes re-encoded from the charset fromCharset into toCharset, through the text stream
// (platform/codepage/TextStream.h, which lists the charset names; case is ignored) between
// ComInitialize and ComUninitialize. The text passes through GBK on its way, so a character
// that GBK cannot hold arrives as '?'.
// - fromCharset, toCharset: null (left out) or pointing at an empty text means "UTF-8" and
//   "GBK"; a given empty variable receives that default.
// - readPosition: left out, the result is the whole re-encoded stream; given, it starts at
//   that byte offset of the re-encoded stream (a negative offset, or one past its end,
//   gives the empty byte set).
// An unknown charset name gives the empty byte set.
[[nodiscard]] Bytes ConvertCharset(const Bytes& bytes, Text* fromCharset = nullptr,
                                   Text* toCharset = nullptr,
                                   std::optional<int> readPosition = std::nullopt);

// ConvertCharset's conversion without the COM calls around it and without defaults.
[[nodiscard]] Bytes AdoStreamConvert(const Bytes& bytes, std::string_view fromCharset,
                                     std::string_view toCharset,
                                     std::optional<int> readPosition = std::nullopt);

// Calls CoInitialize(nullptr) and CoUninitialize (platform/codepage/Com.h).
void ComInitialize();
void ComUninitialize();

// The UTF-16LE byte set of the GBK text, ending in one zero unit; empty for the empty text.
// The text is read up to its first zero byte.
[[nodiscard]] Bytes TextToWideBytes(std::string_view text);

// The UTF-16LE byte set of the bytes read in codePage (936, 65001, or 0 for the ANSI code
// page 936) up to their first zero byte, ending in one zero unit. Empty when there are no
// bytes, the first byte is zero or the code page is unknown.
[[nodiscard]] Bytes CodePageToWideBytes(const Bytes& bytes, int codePage);

// The codePage bytes of the UTF-16 units of `bytes` up to their first zero unit (an odd last
// byte is read as the low byte of a unit whose high byte is zero), with no terminator.
// Empty when there are no units, the first unit is zero or the code page is unknown.
[[nodiscard]] Bytes WideToCodePageBytes(const Bytes& bytes, int codePage);

// WideToCodePageBytes read as a text; code page 0 (left out) is the ANSI code page, 936.
[[nodiscard]] Text WideToCodePageText(const Bytes& bytes, int codePage = 0);
