/*
 * Checks an ordered list of name and value pairs, how it is filled, and how it renders as a query
 * string, header block and JSON text, then the free function TextRightOfDelimiter. Lists are
 * compared through their renderings or through PairsOf, which reads names and values back side by
 * side. Many table rows use GBK characters whose second byte equals an ASCII character such as a
 * backslash, bracket or letter, because a search by single bytes would wrongly match there.
 */
#include "toolkit/KeyValueList.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

using Pairs = std::vector<std::pair<Text, Text>>;

// The vectors start with different numbers of stale entries. A getter that appended instead of
// replacing would leave the two sizes unequal and fail the check.
Pairs PairsOf(const KeyValueList& list) {
    std::vector<Text> names{"stale"};
    std::vector<Text> values{"stale", "stale"};
    list.GetNames(names);
    list.GetValues(values);
    EXPECT_EQ(names.size(), values.size());
    Pairs pairs;
    // The loop stops at the shorter vector, so a size mismatch is reported above without reading
    // out of range here.
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        pairs.emplace_back(names[i], values[i]);
    }
    return pairs;
}

// Add keeps repeated names, so the list holds exactly the given pairs in the given order.
KeyValueList ListOf(const Pairs& pairs) {
    KeyValueList list;
    for (const auto& [name, value] : pairs) list.Add(name, value);
    return list;
}

TEST(KeyValueList, EmptyListRendersEmptyForms) {
    const KeyValueList list;
    EXPECT_EQ(list.ToQueryString(), "");
    EXPECT_EQ(list.ToQueryString(true), "");
    EXPECT_EQ(list.ToHeaderText(), "");
    EXPECT_EQ(list.ToJsonText(), "{}");
    EXPECT_EQ(list.Get("a"), "");
    EXPECT_TRUE(PairsOf(list).empty());
}

TEST(KeyValueList, RendersHeaderBlocksWithoutLineEndAfterTheLast) {
    KeyValueList list;
    list.Set("User-Agent", "Mozilla/5.0 (Windows NT 10.0)");
    EXPECT_EQ(list.ToHeaderText(), "User-Agent: Mozilla/5.0 (Windows NT 10.0)");
    list.Add("Origin", "https://example.test");
    EXPECT_EQ(list.ToHeaderText(),
              "User-Agent: Mozilla/5.0 (Windows NT 10.0)\r\nOrigin: https://example.test");
}

TEST(KeyValueList, UrlEncodesValuesOfHeadersAndBothSidesOfQueries) {
    const KeyValueList list = ListOf({{"my name", "a b/c"}, {"k", "中"}});
    // Header names are left as they are and only values are encoded, while a query encodes both.
    // The Chinese value is encoded from its GBK bytes, D6 and D0.
    EXPECT_EQ(list.ToHeaderText(true), "my name: a+b%2Fc\r\nk: %D6%D0");
    EXPECT_EQ(list.ToQueryString(true), "my+name=a+b%2Fc&k=%D6%D0");
    EXPECT_GBK_EQ(list.ToQueryString(), "my name=a b/c&k=中");
}

TEST(KeyValueList, AddQueryStringSplitsPiecesAndKeepsTheirText) {
    // The name ends at the first equals sign and the value starts after the last, so b=x=y gives b
    // and y. A piece without an equals sign, or an empty one in the middle, becomes a pair of
    // empty texts, but a final ampersand adds none. Percent signs and plus signs are stored
    // undecoded.
    const struct {
        const char* name;
        std::string_view query;
        Pairs want;
    } cases[] = {
        {"the example", "a=1&b=x=y&c", {{"a", "1"}, {"b", "y"}, {"", ""}}},
        {"empty text", "", {}},
        {"ampersand at the end", "a=1&", {{"a", "1"}}},
        {"empty piece in the middle", "a=1&&b=2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
        {"equals first", "=v", {{"", "v"}}},
        {"nothing decoded", "q=%41+b", {{"q", "%41+b"}}},
        {"gbk trail bytes", "癨=癧&癆=1", {{"癨", "癧"}, {"癆", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueList list;
        list.AddQueryString(c.query);
        EXPECT_EQ(PairsOf(list), c.want);
    }
}

TEST(KeyValueList, AddWithToUtf8StoresUtf8Bytes) {
    KeyValueList list;
    // The flag converts both name and value before storing, so the list then holds UTF-8 bytes,
    // not GBK.
    list.Add("名", "中", true);
    list.AddQueryString("k=中", true);
    EXPECT_EQ(PairsOf(list), (Pairs{{"\xE5\x90\x8D", "\xE4\xB8\xAD"}, {"k", "\xE4\xB8\xAD"}}));
}

TEST(KeyValueList, FirstPairOfANameIsTheOneThatCounts) {
    KeyValueList list = ListOf({{"a", "1"}, {"b", "2"}, {"a", "3"}});
    EXPECT_EQ(list.Get("a"), "1");
    EXPECT_EQ(list.Get("A"), "") << "names compare exactly";
    EXPECT_EQ(list.ToQueryString(), "a=1&b=2&a=3");
    EXPECT_EQ(list.ToJsonText(), "{\"a\":\"1\",\"b\":\"2\",\"a\":\"3\"}");
    // Set and Remove act on the first match alone: the later pair a=3 survives both, and after the
    // removal it is the first of its name. Removing an unknown name does nothing, and setting one
    // appends it.
    list.Set("a", "x");
    EXPECT_EQ(list.ToQueryString(), "a=x&b=2&a=3");
    list.Remove("a");
    EXPECT_EQ(list.ToQueryString(), "b=2&a=3");
    list.Remove("missing");
    list.Set("c", "4");
    EXPECT_EQ(list.ToHeaderText(), "b: 2\r\na: 3\r\nc: 4");
}

TEST(KeyValueList, JsonTextEscapesQuotesOfValuesOnly) {
    const KeyValueList list = ListOf({{"q\"n", "say \"hi\""}, {"癨", "\\"}});
    EXPECT_GBK_EQ(list.ToJsonText(), "{\"q\"n\":\"say \\\"hi\\\"\",\"癨\":\"\\\"}");
    EXPECT_EQ(KeyValueList::EscapeQuotes("\"\""), "\\\"\\\"");
}

TEST(KeyValueList, TrimAffixCutsOneOccurrenceAtEachEnd) {
    const struct {
        const char* name;
        std::string_view text, affix, want;
    } cases[] = {
        {"comma on both ends", ",a,", ",", "a"},
        {"one comma", ",", ",", ""},
        {"only one occurrence per end", ",,a,,", ",", ",a,"},
        {"longer affix", "--a--", "--", "a"},
        {"affix absent", "abc", ",", "abc"},
        {"backslash trail is not an affix", "癨", "\\", "癨"},
        {"real backslash after a chinese character", "癨\\", "\\", "癨"},
        {"empty affix", "abc", "", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Text text(c.text);
        // The text is trimmed in place and also returned, so both are checked. For a lone comma
        // the cut at the start uses it up and the end finds nothing more to cut.
        EXPECT_GBK_EQ(KeyValueList::TrimAffix(text, c.affix), c.want);
        EXPECT_GBK_EQ(text, c.want);
    }
}

TEST(KeyValueList, CopyIsIndependent) {
    KeyValueList original = ListOf({{"a", "1"}});
    // Unlike JsonDocument, both Copy and plain copying give lists of their own, so edits to either
    // leave the original alone.
    KeyValueList copy = original.Copy();
    KeyValueList byValue = original;
    copy.Set("a", "2");
    copy.Add("b", "3");
    byValue.Clear();
    EXPECT_EQ(original.ToQueryString(), "a=1");
    EXPECT_EQ(copy.ToQueryString(), "a=2&b=3");
    EXPECT_EQ(byValue.ToQueryString(), "");
}

TEST(KeyValueList, ClearAndReleaseMembersLeaveAnEmptyUsableList) {
    KeyValueList list = ListOf({{"a", "1"}, {"b", "2"}});
    list.Clear();
    EXPECT_EQ(list.ToJsonText(), "{}");
    list.Add("c", "3");
    list.ReleaseMembers();
    EXPECT_TRUE(PairsOf(list).empty());
    list.Add("d", "4");
    EXPECT_EQ(list.ToQueryString(), "d=4");
}

TEST(TextRightOfDelimiter, SearchesBackwardOrForwardFromThePosition) {
    // Positions count bytes from 1. Zero searches backward from the end, and a positive value p
    // searches backward from byte length - p + 1: for a=b=c and 3 that is byte 3, so the equals
    // sign at byte 2 is found and b=c remains. A negative value searches forward from its absolute
    // value, so -3 finds the sign at byte 4 and gives c. A match needs only to start at or before
    // the backward start byte; it may extend beyond it.
    const struct {
        const char* name;
        std::string_view text, delimiter;
        long long position;
        bool ignoreCase;
        std::string_view want;
    } cases[] = {
        {"last occurrence by default", "a=b=c", "=", 0, false, "c"},
        {"delimiter absent", "abc", "=", 0, false, ""},
        {"empty text", "", "=", 0, false, ""},
        {"empty delimiter", "abc", "", 0, false, ""},
        {"first occurrence with -1", "a=b=c", "=", -1, false, "b=c"},
        {"forward from byte 3", "a=b=c", "=", -3, false, "c"},
        {"forward past the end", "a=b=c", "=", -6, false, ""},
        {"backward from byte 5", "a=b=c", "=", 1, false, "c"},
        {"backward from byte 4, where the last one starts", "a=b=c", "=", 2, false, "c"},
        {"backward from byte 3", "a=b=c", "=", 3, false, "b=c"},
        {"position past the start", "a=b=c", "=", 6, false, ""},
        {"match starting at the start byte counts", "ab=cd", "=c", 3, false, "d"},
        {"longer delimiter", "k: v: w", ": ", 0, false, "w"},
        {"case kept", "aXbxc", "X", 0, false, "bxc"},
        {"case ignored", "aXbxc", "X", 0, true, "c"},
        {"backslash trail is no delimiter", "x\\癨", "\\", 0, false, "癨"},
        {"bracket trail is no delimiter", "癧", "[", 0, false, ""},
        {"letter trail is no delimiter, case ignored", "a癮", "A", 0, true, "癮"},
        {"forward start inside a character", "癨\\b", "\\", -2, false, "b"},
        {"chinese delimiter", "现货：黄金", "：", 0, false, "黄金"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GBK_EQ(TextRightOfDelimiter(c.text, c.delimiter, c.position, c.ignoreCase),
                      c.want);
    }
    // The smallest long long has no positive counterpart, so simply negating it would overflow. It
    // has to behave like any start past the end.
    EXPECT_EQ(TextRightOfDelimiter("a=b", "=", -9223372036854775807LL - 1), "");
}

}  // namespace
