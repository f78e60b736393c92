// LineAt: one line of a CR LF-separated text, by its number from 1.

#include <gtest/gtest.h>

#include "app/ResultsDisplay.h"
#include "tests/support/GbkAssert.h"

namespace {

// Runs LineAt over a table of texts and line numbers. Only CR LF ends a line, so "A\nB" counts as
// one line and the line after it is number 2. Zero, negative numbers and numbers past the end give
// empty text, exactly as an empty line does, so a caller cannot tell these cases apart.
TEST(LineAt, PicksTheLineByNumberAndGivesEmptyOutsideTheLines) {
    struct Case {
        const char* name;
        const char* text;
        int k;
        const char* line;
    };
    const Case cases[] = {
        {"first of two", "A\r\nB\r\n", 1, "A"},
        {"second of two", "A\r\nB\r\n", 2, "B"},
        {"zero", "A\r\nB\r\n", 0, ""},
        {"negative", "A\r\nB\r\n", -1, ""},
        {"one past the last", "A\r\nB\r\n", 3, ""},
        {"last line without end", "A\r\nB", 2, "B"},
        {"empty text", "", 1, ""},
        {"empty line between", "A\r\n\r\nC\r\n", 2, ""},
        {"line behind an empty one", "A\r\n\r\nC\r\n", 3, "C"},
        {"lone LF is no line end", "A\nB\r\nC\r\n", 2, "C"},
        {"GBK lines", "现货黄金  【做多 - 推荐入场价格】\r\nWTI 原油  【不建议在次操作】\r\n", 2,
         "WTI 原油  【不建议在次操作】"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GBK_EQ(LineAt(c.text, c.k), c.line);
    }
}

}  // namespace
