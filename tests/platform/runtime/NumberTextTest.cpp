/*
 * Fixes the rules for turning doubles into text and back, and for rounding them. NumberToText
 * follows ECMAScript's form, and its output must read back through TextToNumber as the same
 * double. The two readers differ in strictness: TextToNumber takes a leading number and falls back
 * to 0, while IsDecimalNumberText demands that the whole text is one.
 */
#include "platform/runtime/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberToText, EcmaScriptForm) {
    struct Case {
        double in;
        const char* want;
    };
    // Plain digits are used from 1e-6 up to below 1e21, and an exponent outside that range. Digits
    // are the shortest that identify the double, so 0.1 + 0.2 shows its 17 digits. Negative zero
    // loses its sign.
    const Case cases[] = {
        {0.5, "0.5"},          {1.0893, "1.0893"},
        {2650, "2650"},        {100, "100"},
        {0, "0"},              {-0.0, "0"},
        {-1.25, "-1.25"},      {0.1 + 0.2, "0.30000000000000004"},
        {1e-6, "0.000001"},    {1.5e-6, "0.0000015"},
        {1e-7, "1e-7"},        {-2.5e-8, "-2.5e-8"},
        {1e21, "1e+21"},       {1.5e21, "1.5e+21"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {5e-324, "5e-324"},    {1.7976931348623157e308, "1.7976931348623157e+308"},
        {kInf, "Infinity"},    {-kInf, "-Infinity"},
        {std::nan(""), "NaN"}, {12.34568, "12.34568"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(NumberToText(c.in), c.want);
    }
}

TEST(NumberToText, IntegersGiveTheirDigits) {
    EXPECT_EQ(NumberToText(0), "0");
    EXPECT_EQ(NumberToText(44), "44");
    EXPECT_EQ(NumberToText(-7), "-7");
}

TEST(NumberToText, ReadsBackAsTheSameDouble) {
    const double values[] = {1.0 / 3, 2.0 / 3, 7.8031, 1.1002, 1e-300, 4.35e15, 0.1};
    for (double v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(TextToNumber(NumberToText(v)), v);
    }
}

TEST(RoundTo, HalvesGoAwayFromZero) {
    struct Case {
        double x;
        int places;
        double want;
    };
    // Negative places round to the left of the point: 1234.5 at -1 becomes 1230. Because -0.0 == 0
    // in C++, the comparison for -0.00004 does not depend on the sign of zero.
    const Case cases[] = {
        {2.5, 0, 3},           {-2.5, 0, -3},         {1.23456, 4, 1.2346},
        {12.345678, 5, 12.34568}, {1.0893, 4, 1.0893}, {-0.00004, 4, -0.0},
        {7.80312, 4, 7.8031},  {1234.5, -1, 1230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundTo(c.x, c.places), c.want);
    }
    EXPECT_TRUE(std::isinf(RoundTo(kInf, 4)));
}

TEST(TextToNumber, ReadsTheLongestLeadingNumber) {
    struct Case {
        const char* in;
        double want;
    };
    // An exponent without digits is left out, so "1e" reads as 1. Leading spaces are skipped but a
    // tab is not, so "\t5" gives 0. Values too large become infinity and values too small become
    // 0.
    const Case cases[] = {
        {"", 0},          {"   ", 0},       {"abc", 0},       {" 12.5 ", 12.5},
        {"1.2x", 1.2},    {"-3e2", -300},   {"1e", 1},        {"1e+", 1},
        {"+4", 4},        {".5", 0.5},      {"5.", 5},        {"-", 0},
        {".", 0},         {"1.0893", 1.0893}, {"0012", 12},   {"2650.00", 2650},
        {"1e400", kInf},  {"-1e400", -kInf}, {"1e-400", 0},   {"0.0001e-330", 0},
        {"12 34", 12},    {"\t5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TextToNumber(c.in), c.want);
    }
    // 400 digits lie far beyond the largest double, about 1.8e308, even without an exponent.
    EXPECT_EQ(TextToNumber(std::string(400, '9')), kInf);
}

TEST(IsDecimalNumberText, WholeTextMustBeANumber) {
    double value = 0;
    EXPECT_TRUE(IsDecimalNumberText(" 1.25 ", &value));
    EXPECT_EQ(value, 1.25);
    // Outer spaces are allowed, inner ones are not, and the words for NaN and infinity are
    // refused. The result pointer may be left out.
    for (const char* bad : {"", " ", "abc", "1.2x", "nan", "inf", "1 2", "-"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsDecimalNumberText(bad));
    }
}

}  // namespace
