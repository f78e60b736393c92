/*
 * Checks how cookie lists, written as "name=value" items joined by "; ", are merged, searched and
 * stripped of repeats. Merging rests on cookie names, compared with case, while removing repeats
 * and searching an array compare whole items. The tests share no state.
 */
#include "toolkit/Cookies.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

// Fresh items come first, then those old items whose name is neither fresh nor already taken by an
// earlier old one. In the first case b=3 and c=4 lead, a=1 follows and b=2 is shadowed. The value
// "deleted" removes the old cookie of that name and is itself left out.
TEST(MergeCookies, FreshValuesFirstThenUnshadowedOldOnes) {
    struct Case {
        const char* name;
        const char* old;
        const char* fresh;
        const char* want;
    };
    const Case cases[] = {
        {"fresh shadows old", "a=1; b=2", "b=3; c=4", "b=3; c=4; a=1"},
        {"deleted dropped", "a=1; b=2", "b=deleted", "a=1"},
        {"old with trailing semicolon", "a=1;", "", "a=1"},
        {"empty old", "", "x=1", "x=1"},
        {"both empty", "", "", ""},
        {"first old of a name survives", "a=1; a=2", "", "a=1"},
        {"exact repeat dropped", "a=1; a=1", "", "a=1"},
        {"names trimmed, items keep spacing", "a=1", " a = 2", "a = 2"},
        {"fresh repeats of a name all stay", "", "a=1; a=2", "a=1; a=2"},
        {"fresh exact repeats dropped", "", "a=1; a=1", "a=1"},
        {"old deleted dropped", "a=deleted; b=1", "", "b=1"},
        {"everything deleted", "a=deleted", "b=deleted", ""},
        {"item without equals", "flag; a=1", "a=2", "a=2; flag"},
        {"chinese values", "名=值; b=2", "b=癨", "b=癨; 名=值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The merge writes its result back into the first argument, so each case works on its own
        // copy.
        Text old = c.old;
        const Text merged = MergeCookies(old, c.fresh);
        EXPECT_GBK_EQ(merged, c.want);
        EXPECT_GBK_EQ(old, merged);
    }
}

TEST(CookieName, TextBeforeFirstEqualsTrimmed) {
    EXPECT_GBK_EQ(CookieName(" sid =7f=x"), "sid");
    EXPECT_GBK_EQ(CookieName(" flag "), "flag");
    EXPECT_GBK_EQ(CookieName("=v"), "");
    EXPECT_TRUE(CookieListHasName({"a=1", " b = 2"}, "b"));
    EXPECT_FALSE(CookieListHasName({"a=1"}, "A"));
    EXPECT_FALSE(CookieListHasName({}, ""));
}

// An empty item between delimiters counts as an item and is kept once; a trailing delimiter adds
// none.
TEST(RemoveDuplicateItems, KeepsFirstOccurrences) {
    EXPECT_GBK_EQ(RemoveDuplicateItems("a; b; a; c; b", "; "), "a; b; c");
    EXPECT_GBK_EQ(RemoveDuplicateItems("x,y,x,", ","), "x,y");
    EXPECT_GBK_EQ(RemoveDuplicateItems("", "; "), "");
    EXPECT_GBK_EQ(RemoveDuplicateItems("a=1", "; "), "a=1");
    EXPECT_GBK_EQ(RemoveDuplicateItems("a,,b,,", ","), "a,,b");
}

// Positions start at 1, and a miss gives -1, not 0.
TEST(FindTextInArray, OneBasedIndexOrMinusOne) {
    const std::vector<Text> items = {"a", "b", "a"};
    EXPECT_EQ(FindTextInArray(items, "a"), 1);
    EXPECT_EQ(FindTextInArray(items, "b"), 2);
    EXPECT_EQ(FindTextInArray(items, "A"), -1);
    EXPECT_EQ(FindTextInArray({}, ""), -1);
}

}  // namespace
