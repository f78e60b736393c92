#pragma once

#include <functional>

#include "platform/codepage/TextTypes.h"

// A local date and time, to the second.
struct DateTime {
    int year = 0;
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;
    int second = 0;
};

// The local date and time now, from the clock seam.
[[nodiscard]] DateTime CurrentDateTime();

// The date and time as a Chinese user reads it: "2026年12月21日 14:05:09" (GBK).
[[nodiscard]] Text DateTimeToText(const DateTime& when);

// The clock seam: tests put a fixed clock in; an empty function restores the system clock.
void SetClockForTesting(std::function<DateTime()> clock);
