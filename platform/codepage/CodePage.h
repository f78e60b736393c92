#pragma once

// Our stand-ins for the Windows code-page calls, over iconv. Same contracts as the calls the
// toolkit was written against: the two-call pattern (count with no buffer, then convert into a
// buffer of that size), a length of -1 meaning "up to and including the terminator", and the
// replacement characters Windows uses for invalid input with flags 0: U+FFFD for a byte
// sequence that is not UTF-8, '?' for a character that has no form in the target code page.

#include <cstdint>

using UINT = unsigned int;
using DWORD = unsigned long;
using BOOL = int;
using WCHAR = char16_t;  // a UTF-16 unit, as on Windows

inline constexpr UINT CP_ACP = 0;       // the ANSI code page, which is 936 here
inline constexpr UINT CP_GBK = 936;
inline constexpr UINT CP_UTF8 = 65001;

// Converts cbMultiByte bytes of `source` (-1: up to and including its zero byte) in codePage
// into UTF-16 units. With cchWideChar 0 returns the number of units needed and writes nothing;
// otherwise writes at most cchWideChar units and returns their number, or 0 when the buffer
// is too small. Returns 0 for an unknown code page or an empty input.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int cbMultiByte,
                        WCHAR* target, int cchWideChar);

// Converts cchWideChar UTF-16 units of `source` (-1: up to and including its zero unit) into
// codePage bytes; the same counting rules. defaultChar and usedDefaultChar must be null (they
// are for code pages other than UTF-8 on Windows, and no caller of ours passes them).
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int cchWideChar,
                        char* target, int cbMultiByte, const char* defaultChar,
                        BOOL* usedDefaultChar);

// The number of UTF-16 units before the first zero unit.
int lstrlenW(const WCHAR* text);
