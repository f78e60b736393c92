#pragma once

// Test helpers for GBK texts and byte sets: failures print GBK as readable UTF-8 and hex.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/codepage/TextTypes.h"

// The GBK text as UTF-8, for failure messages (bytes that are not GBK show as \xNN).
std::string GbkToUtf8ForPrint(std::string_view gbk);

// "41 00 42" style hex of the bytes.
std::string HexOf(std::string_view bytes);
std::string HexOf(const Bytes& bytes);

// The bytes of a literal (compiled as GBK in our tests) as a byte set.
Bytes ToBytes(std::string_view text);

// The byte set read back as a string of the same bytes.
std::string FromBytes(const Bytes& bytes);

::testing::AssertionResult GbkTextEquals(const char* actualExpr, const char* expectedExpr,
                                         std::string_view actual, std::string_view expected);
::testing::AssertionResult BytesEqual(const char* actualExpr, const char* expectedExpr,
                                      const Bytes& actual, const Bytes& expected);

// EXPECT_GBK_EQ(actual, expected): equal texts; a failure prints both as UTF-8 and hex.
#define EXPECT_GBK_EQ(actual, expected) EXPECT_PRED_FORMAT2(GbkTextEquals, actual, expected)
#define ASSERT_GBK_EQ(actual, expected) ASSERT_PRED_FORMAT2(GbkTextEquals, actual, expected)
// EXPECT_BYTES_EQ(actual, expected): equal byte sets; a failure prints both as hex.
#define EXPECT_BYTES_EQ(actual, expected) EXPECT_PRED_FORMAT2(BytesEqual, actual, expected)
