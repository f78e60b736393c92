#pragma once

// The run time's number services. Texts are GBK (numbers are ASCII in them).

#include <string_view>

#include "platform/codepage/TextTypes.h"

// x rounded to `places` decimal places: C's round(x * 10^places) / 10^places, so exact halves
// of the scaled value go away from zero. Non-finite x comes back unchanged.
[[nodiscard]] double RoundTo(double x, int places);

// The decimal digits of an integer, with a leading '-' when negative.
[[nodiscard]] Text NumberToText(long long value);
[[nodiscard]] inline Text NumberToText(int value) { return NumberToText(static_cast<long long>(value)); }

// The ECMAScript Number-to-string form of a double: the shortest digits that read back as
// the same double, plain notation for 1e-6 <= |x| < 1e21 (0.5, 1.0893, 2650), exponent form
// outside (1e-7, 1.5e+21), "0" for minus zero, "NaN", "Infinity" and "-Infinity".
// The JSON document writes its numbers with this same function.
[[nodiscard]] Text NumberToText(double value);

// The double that the text spells. Spaces at both ends are ignored; the longest leading part
// that forms a decimal number (optional sign, digits with an optional '.' and fraction, an
// optional exponent) is read, locale-independently; a number too large for a double gives
// +-infinity. No such part, or an empty text, gives 0.
[[nodiscard]] double TextToNumber(std::string_view text);

// True when the whole text, without spaces at both ends, is a decimal number as TextToNumber
// reads it (nothing left over); `value` then receives its double. Says nothing of finiteness.
[[nodiscard]] bool IsDecimalNumberText(std::string_view text, double* value = nullptr);
