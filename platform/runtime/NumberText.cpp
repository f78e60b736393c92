/*
 * Converts numbers to decimal text and back. Both reading functions trim spaces and let
 * DecimalPrefixLength measure the number before ReadDecimal converts exactly that part, so they
 * agree on what a number is and differ only over leftover characters. Writing a double takes the
 * shortest digits from to_chars and then places the decimal point by hand. Nothing here keeps
 * state between calls.
 */
#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Only the space character goes: a tab in front of "5" stays, and TextToNumber then gives 0.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the longest leading decimal number of `text`, 0 when there is none.
std::size_t DecimalPrefixLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        while (j < text.size() && IsDigit(text[j])) ++j, ++fraction;
        // A point needs a digit on at least one side: "5." and ".5" are taken whole, a lone "." is
        // not.
        if (digits + fraction > 0) i = j, digits += fraction;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t expStart = j;
        while (j < text.size() && IsDigit(text[j])) ++j;
        // An exponent without digits is left out, so "2e+" has length 1 and reads as 2.
        if (j > expStart) i = j;
    }
    return i;
}

// Reads a decimal number that DecimalPrefixLength accepted.
double ReadDecimal(std::string_view number) {
    bool negative = false;
    // from_chars takes no leading '+', so the sign comes off here and is applied at the end.
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; tell overflow from underflow by the
        // decimal exponent of the first significant digit.
        long exponent = 0;
        const std::size_t e = number.find_first_of("eE");
        if (e != std::string_view::npos) {
            exponent = std::strtol(std::string(number.substr(e + 1)).c_str(), nullptr, 10);
            // strtol saturates a huge exponent at LONG_MAX; keep room for the digit count.
            exponent = std::clamp(exponent, -(1L << 61), 1L << 61);
        }
        const std::string_view mantissa = number.substr(0, e);
        const std::size_t point = mantissa.find('.');
        const std::size_t intDigits = point == std::string_view::npos ? mantissa.size() : point;
        const std::size_t firstNonZero = mantissa.find_first_not_of("0.");
        // Adds the digits before the point, or subtracts the zeros after it: "123e400" gives 400 +
        // 3 and infinity, "0.001e-400" gives -400 - 2 and zero.
        long magnitude = exponent;
        if (firstNonZero != std::string_view::npos) {
            magnitude += firstNonZero < intDigits
                             ? static_cast<long>(intDigits - firstNonZero)
                             : -static_cast<long>(firstNonZero - intDigits - 1);
        }
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

double RoundTo(double x, int places) {
    if (!std::isfinite(x)) return x;
    // With places 2, 0.125 scales to 12.5, rounds to 13 and comes back as 0.13.
    const double scale = std::pow(10.0, places);
    return std::round(x * scale) / scale;
}

Text NumberToText(long long value) { return std::to_string(value); }

Text NumberToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";

    // Shortest round-trip digits in scientific form: d[.ddd]e(+|-)xx. Built in place on the
    // stack: the JSON writer calls this once per number.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    char digits[32];
    int k = 0;
    const char* p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p != '.') digits[k++] = *p;
    }
    ++p;  // 'e'
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    for (; p != result.ptr; ++p) exponent = exponent * 10 + (*p - '0');
    // Where the point goes, counted from the first digit: 1234.5 arrives as 1.2345e+03, so k is 5,
    // n is 4 and the point follows the fourth digit.
    const int n = (negativeExponent ? -exponent : exponent) + 1;  // ECMA-262's n

    // The longest result is a minus sign, "0.", five zeros and 17 digits, 25 characters in all.
    char out[48];
    char* q = out;
    if (value < 0) *q++ = '-';
    const auto put = [&q](const char* from, int count) {
        for (int i = 0; i < count; ++i) *q++ = from[i];
    };
    // 2650 has the digits 265 and n 4, so one zero is added.
    if (k <= n && n <= 21) {
        put(digits, k);
        for (int i = k; i < n; ++i) *q++ = '0';
    } else if (0 < n && n <= 21) {
        put(digits, n);
        *q++ = '.';
        put(digits + n, k - n);
    } else if (-6 < n && n <= 0) {
        *q++ = '0';
        *q++ = '.';
        // 0.001 has n -2: two zeros go between the point and the 1.
        for (int i = 0; i < -n; ++i) *q++ = '0';
        put(digits, k);
    } else {
        *q++ = digits[0];
        if (k > 1) {
            *q++ = '.';
            put(digits + 1, k - 1);
        }
        *q++ = 'e';
        *q++ = n - 1 >= 0 ? '+' : '-';
        q = std::to_chars(q, out + sizeof out, std::abs(n - 1)).ptr;
    }
    return Text(out, static_cast<std::size_t>(q - out));
}

double TextToNumber(std::string_view text) {
    text = TrimSpaces(text);
    const std::size_t length = DecimalPrefixLength(text);
    return length == 0 ? 0.0 : ReadDecimal(text.substr(0, length));
}

bool IsDecimalNumberText(std::string_view text, double* value) {
    text = TrimSpaces(text);
    const std::size_t length = DecimalPrefixLength(text);
    // On failure `value` stays untouched: "12 kg" has a prefix of 2 in 5 characters and fails,
    // where TextToNumber gives 12.
    if (length == 0 || length != text.size()) return false;
    if (value != nullptr) *value = ReadDecimal(text);
    return true;
}
