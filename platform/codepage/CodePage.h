#pragma once

// Our stand-ins for the Windows code-page calls, with the contracts the toolkit was written
// against: the two-call pattern (count with no buffer, then convert into a buffer of that
// size), a length of -1 meaning "up to and including the terminator", and the replacements
// Windows makes for invalid input with flags 0:
// - decoding UTF-8: one U+FFFD for each invalid sequence (its longest valid beginning, or a
//   single byte that can begin nothing);
// - decoding GBK: '?' for two bytes that name no character, for a lead byte without a trail
//   byte (the byte behind it is then read on its own) and for the byte 0xFF;
// - encoding: '?' for a character without a GBK form; a surrogate without its partner becomes
//   U+FFFD in UTF-8 and '?' in GBK.
// Code pages: 936 (GBK as Windows defines it, 0x80 being the euro sign), 65001 (UTF-8) and
// 0 (the ANSI code page, which is 936 here); any other gives 0. Flags are ignored: our
// callers pass 0. UTF-8 and UTF-16 are hand-written; GBK uses tables read once from iconv.

#include <cstdint>

using UINT = unsigned int;
using DWORD = unsigned long;
using BOOL = int;
using WCHAR = char16_t;  // a UTF-16 unit, as on Windows

inline constexpr UINT CP_ACP = 0;  // the ANSI code page, which is 936 here
inline constexpr UINT CP_GBK = 936;
inline constexpr UINT CP_UTF8 = 65001;

// Converts cbMultiByte bytes of `source` (-1: up to and including its zero byte) in codePage
// into UTF-16 units. With cchWideChar 0 returns the number of units needed and writes
// nothing; otherwise writes them into `target` and returns their number, or 0 (and what was
// written is not to be used) when more than cchWideChar units are needed. Returns 0 for an
// unknown code page, a null source, a length of 0 or below -1, or a null target with
// cchWideChar > 0.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int cbMultiByte,
                        WCHAR* target, int cchWideChar);

// Converts cchWideChar UTF-16 units of `source` (-1: up to and including its zero unit) into
// codePage bytes, with the same counting rules. For UTF-8, defaultChar and usedDefaultChar
// must be null (otherwise 0, as on Windows). For GBK, a non-null defaultChar names the
// character (its first GBK character) written in place of '?', and a non-null
// usedDefaultChar receives whether any character was replaced.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int cchWideChar,
                        char* target, int cbMultiByte, const char* defaultChar,
                        BOOL* usedDefaultChar);

// The number of UTF-16 units before the first zero unit; 0 for a null pointer.
int lstrlenW(const WCHAR* text);
