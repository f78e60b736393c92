/*
 * Reads the date and time from a replaceable clock function, or from the system when none is set,
 * and formats it as text.
 */
#include "platform/runtime/DateTime.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

std::function<DateTime()>& ClockSeam() {
    static std::function<DateTime()> clock;
    return clock;
}

}  // namespace

DateTime CurrentDateTime() {
    if (ClockSeam()) return ClockSeam()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

Text DateTimeToText(const DateTime& when) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d年%d月%d日 %02d:%02d:%02d", when.year, when.month,
                  when.day, when.hour, when.minute, when.second);
    return buffer;
}

void SetClockForTesting(std::function<DateTime()> clock) { ClockSeam() = std::move(clock); }
