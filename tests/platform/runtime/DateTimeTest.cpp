/*
 * Checks that date-times are written with unpadded month and day but two-digit time fields, and
 * that the current time can be replaced by a function.
 */
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

TEST(DateTimeToText, ChineseDateAndPaddedTime) {
    EXPECT_GBK_EQ(DateTimeToText({2026, 12, 21, 14, 5, 9}), "2026年12月21日 14:05:09");
    EXPECT_GBK_EQ(DateTimeToText({2027, 1, 2, 0, 0, 0}), "2027年1月2日 00:00:00");
}

TEST(CurrentDateTime, ComesFromTheClockSeam) {
    SetClockForTesting([] { return DateTime{2026, 6, 1, 8, 30, 0}; });
    EXPECT_GBK_EQ(DateTimeToText(CurrentDateTime()), "2026年6月1日 08:30:00");
    // Passing null brings the real clock back; otherwise later tests in this process would see the
    // fixed date.
    SetClockForTesting(nullptr);
    EXPECT_GE(CurrentDateTime().year, 2024);
}

}  // namespace
