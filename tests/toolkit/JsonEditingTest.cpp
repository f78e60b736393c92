/*
 * Exercises the editing side of JsonDocument: storing text, numbers and JSON at a path, merging
 * objects, adding, replacing and removing array items, deleting nodes, and resetting. The tests
 * share no state; each starts from an empty document or from JSON text read by Parsed, edits it,
 * and compares the rendered text with the expected JSON. Refused calls are mostly followed by
 * another rendering, which shows whether the document kept its content. Comparisons that involve
 * Chinese characters mostly go through EXPECT_GBK_EQ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/GbkAssert.h"
#include "toolkit/JsonDocument.h"

namespace {

// The result of Parse is dropped, so a mistake in a test's JSON shows up only as a mismatch in
// that test's later expectations.
JsonDocument Parsed(std::string_view text) {
    JsonDocument doc;
    (void)doc.Parse(text, true);
    return doc;
}

TEST(JsonEditingSetText, PlainTextKeepsBackslashesAsGiven) {
    JsonDocument doc;
    ASSERT_TRUE(doc.SetText("p", R"(C:\dir\new)"));
    EXPECT_EQ(doc.GetText("p"), R"(C:\dir\new)");
    // The stored backslash reaches JSON text once, unescaped.
    EXPECT_EQ(doc.GetJsonText("p"), R"("C:\dir\new")");
    // With true as its second argument GetText gives the JSON form, quotes included, the same as
    // GetJsonText.
    EXPECT_EQ(doc.GetText("p", true), R"("C:\dir\new")");
    EXPECT_EQ(doc.ToText(), R"({"p":"C:\dir\new"})");
    std::vector<Text> values;
    EXPECT_EQ(doc.GetScalarValues(values), 1);
    EXPECT_EQ(values[0], R"(C:\dir\new)");
}

TEST(JsonEditingSetText, GetObjectReadsAStoredBackslashAsAnEscape) {
    JsonDocument doc;
    ASSERT_TRUE(doc.SetText("lineBreak", R"([1]\n)"));
    ASSERT_TRUE(doc.SetText("unicode", R"({"k":"a\u0041"})"));
    ASSERT_TRUE(doc.SetText("invalid", R"(C:\dir)"));
    EXPECT_EQ(doc.GetObject("lineBreak").ToText(), "[1]");  // \n became white space
    EXPECT_EQ(doc.GetObject("unicode").ToText(), R"({"k":"aA"})");
    EXPECT_EQ(doc.GetObject("invalid").ToText(), "null");
    // A parsed backslash is an ordinary character and stays one.
    const JsonDocument parsed = Parsed(R"({"p":"[1]\\n"})");
    // The parsed value is [1], one backslash and the letter n. The backslash is written doubled
    // here, and GetObject meets it as a stray character behind the array, so the read fails.
    EXPECT_EQ(parsed.GetJsonText("p"), R"("[1]\\n")");
    EXPECT_EQ(parsed.GetObject("p").ToText(), "null");
}

TEST(JsonEditingSetText, StoresQuotesAndLineBreaksUnchanged) {
    JsonDocument doc;
    const Text value = "it's \"quoted\"\r\nnext 中文 乗";  // 乗's trail byte is a backslash
    ASSERT_TRUE(doc.SetText("v", value));
    EXPECT_GBK_EQ(doc.GetText("v"), value);
    // Double quotes, carriage return and line feed gain a backslash in JSON text. The single quote
    // does not, and the trail byte of the last character must not be taken for a backslash that
    // needs one.
    EXPECT_GBK_EQ(doc.GetJsonText("v"), "\"it's \\\"quoted\\\"\\r\\nnext 中文 乗\"");
}

TEST(JsonEditingSetText, RootNameMakesAPathAbsoluteOnlyWhenTheNodeExists) {
    JsonDocument doc;
    // Nothing named x exists yet, so da does not stand for the root and the path fails like one
    // with a missing parent. Once x exists, the same path below reaches it and overwrites v with
    // w.
    EXPECT_FALSE(doc.SetText("da.x", "v"));
    EXPECT_EQ(doc.ToText(), "{}");
    EXPECT_TRUE(doc.SetText("x", "v"));
    EXPECT_TRUE(doc.SetText("da.x", "w"));
    EXPECT_EQ(doc.ToText(), R"({"x":"w"})");
    // An empty path addresses the root itself, so the whole object gives way to a string.
    EXPECT_TRUE(doc.SetText("", "whole"));
    EXPECT_EQ(doc.ToText(), R"("whole")");
}

TEST(JsonEditingSetText, FailsWithoutChangeWhenTheParentIsMissingOrScalar) {
    JsonDocument doc = Parsed(R"({"s":"x","a":[1]})");
    const Text before = doc.ToText();
    // The paths cover a missing parent, a scalar parent reached by name and by index, an array
    // addressed by a member name, a scalar array element, and an empty first name. All three
    // setters must refuse each one, and the single comparison after the loop covers all 18 calls.
    for (const char* path : {"missing.x", "s.x", "s[0]", "a.x", "a[0].x", ".bad"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(doc.SetText(path, "v"));
        EXPECT_FALSE(doc.SetNumber(path, 1));
        EXPECT_FALSE(doc.SetJson(path, "1"));
    }
    EXPECT_EQ(doc.ToText(), before);
}

TEST(JsonEditingMerge, ObjectMembersMergeInPlace) {
    JsonDocument doc = Parsed(R"({"o":{"a":1,"b":"keep"}})");
    // The last argument makes the text count as JSON, and since the target is an object it is
    // merged: a is overwritten in its place, b is kept because the source does not mention it, and
    // c goes to the end.
    ASSERT_TRUE(doc.SetText("o", R"({"a":2,"c":3})", true));
    EXPECT_EQ(doc.GetJsonText("o"), R"({"a":2,"b":"keep","c":3})");
}

TEST(JsonEditingMerge, NestedValuesMergeByTheSameRules) {
    JsonDocument doc = Parsed(R"({"list":[1],"sub":{"x":1,"y":[0]},"nul":null,"s":"old"})");
    // One source runs through the rules: arrays are joined ([1] and [2,3] give [1,2,3]), objects
    // are merged member by member at each depth, null and scalar targets are replaced whatever the
    // new type, and unknown members are appended.
    ASSERT_TRUE(doc.SetText(
        "", R"({"list":[2,3],"sub":{"y":[9],"z":{"q":1}},"nul":{"m":1},"s":[5],"new":true})",
        true));
    EXPECT_EQ(doc.ToText(),
              R"({"list":[1,2,3],"sub":{"x":1,"y":[0,9],"z":{"q":1}},"nul":{"m":1},"s":[5],)"
              R"("new":true})");
    // A source that is no array leaves a target array alone; an array source names its
    // elements by their indices.
    ASSERT_TRUE(doc.SetText("", R"({"list":{"k":1},"sub":["a","b"]})", true));
    EXPECT_EQ(doc.GetJsonText("list"), "[1,2,3]");
    EXPECT_EQ(doc.GetJsonText("sub"), R"({"x":1,"y":[0,9],"z":{"q":1},"0":"a","1":"b"})");
    // A scalar source has no members.
    ASSERT_TRUE(doc.SetText("sub", "7", true));
    EXPECT_EQ(doc.GetJsonText("sub"), R"({"x":1,"y":[0,9],"z":{"q":1},"0":"a","1":"b"})");
}

TEST(JsonEditingMerge, EmptyValueOnAnObjectChangesNothing) {
    JsonDocument doc = Parsed(R"({"o":{"a":1}})");
    // On an object an empty source counts as success with nothing to merge, whereas malformed JSON
    // is reported as a failure. Neither touches the object. EmptyJsonSetsTheNodeToNull shows the
    // different outcome for other nodes.
    EXPECT_TRUE(doc.SetText("o", "", true));
    EXPECT_FALSE(doc.SetText("o", "{bad", true));
    EXPECT_EQ(doc.ToText(), R"({"o":{"a":1}})");
}

TEST(JsonEditingSetText, AsJsonOnAnythingButAnObjectReplacesTheNode) {
    JsonDocument doc = Parsed(R"({"a":[1],"n":5,"s":"x"})");
    // Directly addressed arrays are replaced, not joined: the result is [2], although the same
    // array met inside a merged object would become [1,2].
    EXPECT_TRUE(doc.SetText("a", "[2]", true));
    EXPECT_TRUE(doc.SetText("n", R"({"k":1})", true));
    EXPECT_TRUE(doc.SetText("s", R"("[1,2]")", true));  // a string's content read as JSON
    EXPECT_TRUE(doc.SetText("new", "null", true));
    EXPECT_EQ(doc.ToText(), R"({"a":[2],"n":{"k":1},"s":[1,2],"new":null})");
    EXPECT_FALSE(doc.SetText("a", "[1,", true));
    // The outer text is a valid JSON string, but its content is read as JSON too and fails, so the
    // node keeps its value.
    EXPECT_FALSE(doc.SetText("a", R"("not json")", true));
    EXPECT_EQ(doc.GetJsonText("a"), "[2]");
}

TEST(JsonEditingSetText, EmptyJsonSetsTheNodeToNull) {
    JsonDocument doc = Parsed(R"({"a":[1],"b":2})");
    // False does not mean unchanged here: the old value is lost and the node becomes null. Callers
    // that need the old value must check for empty text first.
    EXPECT_FALSE(doc.SetText("a", "", true));
    EXPECT_FALSE(doc.SetJson("b", ""));
    EXPECT_EQ(doc.ToText(), R"({"a":null,"b":null})");
}

TEST(JsonEditingSetJson, ReadsAsParseDoesWithoutDirect) {
    JsonDocument doc;
    EXPECT_TRUE(doc.SetJson("a", R"({"x":[1,"中"]})"));
    // A string whose content is JSON is unwrapped, so b becomes an object and not a string.
    EXPECT_TRUE(doc.SetJson("b", R"("{\"y\":2}")"));
    // The failed call leaves no empty member c behind, as the next comparison shows.
    EXPECT_FALSE(doc.SetJson("c", "{x}"));
    EXPECT_GBK_EQ(doc.ToText(), R"({"a":{"x":[1,"中"]},"b":{"y":2}})");
    EXPECT_TRUE(doc.SetJson("a.x[1]", "true"));
    EXPECT_EQ(doc.GetJsonText("a"), R"({"x":[1,true]})");
}

TEST(JsonEditingAppend, EscapedTextItems) {
    struct Case {
        const char* item;
        const char* json;
    };
    const Case cases[] = {
        {R"(a\nb)", R"("a\nb")"},
        {R"(it's)", R"("it's")"},
        {R"(\'\"\\)", R"("'\"\\")"},
        {R"(\b\t\v\f\r)", R"("\b\t\u000b\f\r")"},
        {R"(\101\1010\400\0)", R"("AA0 0\u0000")"},
        {R"(\x41\x4\u4e2d\u12)", "\"Ax4中u12\""},
        {R"(\q\%)", R"("q%")"},
        {"\"quoted\"\r\n", R"("\"quoted\"\r\n")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        JsonDocument doc = Parsed("[]");
        ASSERT_TRUE(doc.AppendArrayItem(c.item));
        EXPECT_GBK_EQ(doc.GetArrayItemText(0, "", true), c.json);
    }
    JsonDocument doc = Parsed("[]");
    // A lone backslash at the end has nothing to escape, so the item is refused. The array stays
    // empty, which is why the next item is found at index 0.
    EXPECT_FALSE(doc.AppendArrayItem(R"(ends in \)"));
    EXPECT_TRUE(doc.AppendArrayItem(R"(ends in \\)"));
    EXPECT_EQ(doc.GetArrayItemText(0), R"(ends in \)");
}

TEST(JsonEditingAppend, AtEitherEndAndAsJson) {
    JsonDocument doc = Parsed(R"({"a":[1]})");
    EXPECT_TRUE(doc.AppendArrayItem("2", "a", true));
    // The fourth argument puts the item at the front, so 0 lands before 1.
    EXPECT_TRUE(doc.AppendArrayItem("0", "a", true, true));
    EXPECT_TRUE(doc.AppendArrayItem(R"("[3]")", "a", true));  // taken as given: a string
    EXPECT_FALSE(doc.AppendArrayItem("", "a", true));
    EXPECT_FALSE(doc.AppendArrayItem("[1,", "a", true));
    EXPECT_EQ(doc.GetJsonText("a"), R"([0,1,2,"[3]"])");
}

TEST(JsonEditingAppend, NodeThatIsNoArrayBecomesOne) {
    JsonDocument doc = Parsed(R"({"o":{"x":1},"n":null,"s":"x"})");
    // Whatever the node held before is discarded: the object, the null and the string each become
    // an array with just the new item. A missing member is created, but only when its parent
    // exists.
    EXPECT_TRUE(doc.AppendArrayItem("v", "o"));
    EXPECT_TRUE(doc.AppendArrayItem("v", "n"));
    EXPECT_TRUE(doc.AppendArrayItem("v", "s"));
    EXPECT_TRUE(doc.AppendArrayItem("v", "new"));
    EXPECT_FALSE(doc.AppendArrayItem("v", "missing.deeper"));
    EXPECT_EQ(doc.ToText(), R"({"o":["v"],"n":["v"],"s":["v"],"new":["v"]})");
    JsonDocument root;
    EXPECT_TRUE(root.AppendArrayItem("1", "", true));
    EXPECT_EQ(root.ToText(), "[1]");
}

TEST(JsonEditingArrayItems, SetPastTheEndFillsWithNull) {
    JsonDocument doc = Parsed(R"({"a":[1,2],"o":{}})");
    // Indices 2 to 4 are filled with null so that the item lands at index 5, giving a length of 6.
    EXPECT_TRUE(doc.SetArrayItem(5, "a", "x"));
    EXPECT_EQ(doc.GetJsonText("a"), R"([1,2,null,null,null,"x"])");
    EXPECT_EQ(doc.GetArrayLength("a"), 6);
    EXPECT_TRUE(doc.SetArrayItem(0, "a", R"({"k":1})", true));
    EXPECT_TRUE(doc.SetArrayItem(1, "a", R"(tab\there)"));
    EXPECT_EQ(doc.GetArrayItemText(1, "a"), "tab\there");
    // On an object the index serves as a member name, so there is nothing to fill.
    EXPECT_TRUE(doc.SetArrayItem(7, "o", "seven"));
    EXPECT_EQ(doc.GetJsonText("o"), R"({"7":"seven"})");
    const Text before = doc.ToText();
    EXPECT_FALSE(doc.SetArrayItem(0, "missing", "x"));
    EXPECT_FALSE(doc.SetArrayItem(-1, "a", "x"));
    // In C++ source this is a single trailing backslash, refused as in AppendArrayItem.
    EXPECT_FALSE(doc.SetArrayItem(0, "a", "bad\\"));
    EXPECT_FALSE(doc.SetArrayItem(0, "a", "[", true));
    EXPECT_FALSE(doc.SetArrayItem(0, "a[2]", "x"));  // null is neither array nor object
    EXPECT_EQ(doc.ToText(), before);
}

TEST(JsonEditingArrayItems, RemoveByIndexFromEitherEnd) {
    struct Case {
        int index;
        const char* want;
    };
    // Negative indices count from the end: -1 is the last of four items and -4 the first. Anything
    // lower, such as -10, still removes the first, while an index at or past the length removes
    // nothing and yet reports success.
    const Case cases[] = {{0, "[2,3,4]"},   {2, "[1,2,4]"},   {-1, "[1,2,3]"},  {-4, "[2,3,4]"},
                          {-10, "[2,3,4]"}, {4, "[1,2,3,4]"}, {99, "[1,2,3,4]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        JsonDocument doc = Parsed("[1,2,3,4]");
        EXPECT_TRUE(doc.RemoveArrayItem(c.index));
        EXPECT_EQ(doc.ToText(), c.want);
    }
    JsonDocument doc = Parsed(R"({"o":{"0":1}})");
    // Unlike SetArrayItem, removal does not treat the index as a member name, so member 0 stays.
    EXPECT_FALSE(doc.RemoveArrayItem(0, "o"));
    EXPECT_FALSE(doc.RemoveArrayItem(0, "missing"));
    EXPECT_EQ(doc.ToText(), R"({"o":{"0":1}})");
}

TEST(JsonEditingDelete, MembersGoArrayElementsBecomeNull) {
    JsonDocument doc = Parsed(R"({"a":[1,2,3],"b":1,"c":2})");
    // The slot is kept as null so that the elements behind it keep their indices. Deleting past
    // the end succeeds without making the array longer.
    EXPECT_TRUE(doc.Delete("a[1]"));
    EXPECT_TRUE(doc.Delete("a[7]"));
    EXPECT_TRUE(doc.Delete("b"));
    EXPECT_TRUE(doc.Delete("missing"));
    EXPECT_EQ(doc.ToText(), R"({"a":[1,null,3],"c":2})");
    // The root cannot be deleted, neither through an empty path nor by its name. A missing member
    // counts as deleted, but a missing or scalar parent is a failure.
    EXPECT_FALSE(doc.Delete(""));
    EXPECT_FALSE(doc.Delete("da"));
    EXPECT_FALSE(doc.Delete("missing.x"));
    EXPECT_FALSE(doc.Delete("c.x"));
    EXPECT_EQ(doc.ToText(), R"({"a":[1,null,3],"c":2})");
}

TEST(JsonEditingDelete, LargeObjectStillFindsItsMembersAfterwards) {
    JsonDocument doc;
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(doc.SetNumber("m" + std::to_string(i), i));
    // This removes the 14 multiples of 3 from 0 to 39, which leaves 26 members. Each remaining
    // name must still lead to its own value after the members before it are gone.
    for (int i = 0; i < 40; i += 3) ASSERT_TRUE(doc.Delete("m" + std::to_string(i)));
    std::vector<Text> names;
    EXPECT_EQ(doc.GetMemberNames(names), 26);
    EXPECT_EQ(names.front(), "m1");
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.GetText("m" + std::to_string(i)), i % 3 == 0 ? "" : std::to_string(i));
    }
    // Setting an existing member keeps its position, while the deleted m0 comes back at the end.
    EXPECT_TRUE(doc.SetNumber("m1", -1));
    EXPECT_TRUE(doc.SetNumber("m0", 0));
    EXPECT_EQ(doc.GetMemberNames(names), 27);
    EXPECT_EQ(names.front(), "m1");
    EXPECT_EQ(names.back(), "m0");
}

TEST(JsonEditingNumbers, AnyDoubleIsStored) {
    JsonDocument doc;
    EXPECT_TRUE(doc.SetNumber("pi", 3.141592653589793));
    EXPECT_TRUE(doc.SetNumber("zero"));
    // JSON text has no form for infinity or NaN, so both render as null there, yet the stored
    // value remains a number and GetText can still name it.
    EXPECT_TRUE(doc.SetNumber("inf", std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(doc.SetNumber("nan", std::nan("")));
    EXPECT_EQ(doc.ToText(), R"({"pi":3.141592653589793,"zero":0,"inf":null,"nan":null})");
    EXPECT_EQ(doc.GetText("inf"), "Infinity");
    EXPECT_EQ(doc.GetText("nan"), "NaN");
    EXPECT_EQ(doc.GetNumber("pi"), 3.141592653589793);
    EXPECT_EQ(doc.GetType("nan"), JsonValueType::kNumber);
}

TEST(JsonEditingCopies, ResetThroughOneCopyEmptiesEvery) {
    JsonDocument first = Parsed(R"({"a":1})");
    // A copy shares the tree with its source: changes go through in both directions, whichever
    // copy makes them. A caller who needs an independent document cannot get one by plain copying.
    JsonDocument second = first;
    EXPECT_TRUE(second.Reset());
    EXPECT_EQ(first.ToText(), "{}");
    EXPECT_TRUE(first.SetText("b", "x"));
    EXPECT_EQ(second.ToText(), R"({"b":"x"})");
    JsonDocument failed;
    EXPECT_FALSE(failed.Parse("oops"));
    // Reset also brings a document back to an empty object after a failed Parse.
    EXPECT_TRUE(failed.Reset());
    EXPECT_EQ(failed.ToText(), "{}");
}

}  // namespace
