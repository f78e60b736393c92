/*
 * Drives JsonDocument from GBK text through Parse and checks what the reading calls then give for
 * paths, types, numbers, text forms and lists. Many tests build their document with one helper
 * that drops the result of Parse, so a refused text reaches them as a document with a null root.
 * The first tests cover service answers and parsing with its error details, and later ones cover
 * text output, path resolution and reading. Two tests go below JsonDocument to the UTF-16 parser
 * and the code page conversion. The last ones pin down which documents share an engine and when a
 * change in one shows in another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/CodePage.h"
#include "tests/support/GbkAssert.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/detail/JsonParser.h"
#include "toolkit/detail/JsonUnicode.h"

namespace {

// The result of Parse is dropped on purpose: a text that fails still gives a usable document with
// a null root, which the tests of broken answers rely on. With direct set, a root that is a string
// stays a string instead of being read again as JSON.
JsonDocument Parsed(std::string_view text, bool direct = false) {
    JsonDocument doc;
    (void)doc.Parse(text, direct);
    return doc;
}

// GBK characters whose trail byte looks like '[', '\' and ']'.
constexpr const char* kTrailBracket = "乕";
// In GBK this character is 0x81 0x5C. Code that looked at single bytes would take the second one
// for a backslash, so names and texts built from these three characters show whether whole
// characters are read.
constexpr const char* kTrailBackslash = "乗";
constexpr const char* kTrailCloseBracket = "乚";

// A document is usable before any Parse: its root is an empty object, not null, so Exists is true
// here but false after a failed parse.
TEST(JsonDocumentNew, HoldsAnEmptyObject) {
    JsonDocument doc;
    EXPECT_EQ(doc.ToText(), "{}");
    EXPECT_EQ(doc.GetType(), JsonValueType::kObject);
    EXPECT_EQ(doc.GetText("code[0]"), "");
    EXPECT_TRUE(doc.Exists());
}

TEST(JsonDocumentAnswers, QuoteAnswerReadsTheFirstElement) {
    const JsonDocument doc = Parsed(R"({"b":[1.2340],"se":[1.2350],"o":["1.2300"]})");
    EXPECT_EQ(doc.GetText("b[0]"), "1.234");
    // An array's plain text is its items joined by commas, so an array of one item reads the same
    // as the item. The JSON form keeps the brackets and tells the two apart.
    EXPECT_EQ(doc.GetText("b"), "1.234");
    EXPECT_EQ(doc.GetText("b", true), "[1.234]");
    EXPECT_EQ(doc.GetJsonText("b"), "[1.234]");
    // A string keeps its digits as sent, trailing zeros included, while the number 1.2340 above is
    // written from its value and loses the zero.
    EXPECT_EQ(doc.GetText("o[0]"), "1.2300");
    EXPECT_EQ(doc.GetNumber("b[0]"), 1.234);
}

TEST(JsonDocumentAnswers, StatusAnswerCodeAsStringAndAsNumber) {
    for (const char* answer : {R"({"code":["998"]})", R"({"code":[998]})"}) {
        SCOPED_TRACE(answer);
        const JsonDocument doc = Parsed(answer);
        EXPECT_EQ(doc.GetText("code[0]"), "998");
        // A leading "da" stands for the root, so this path and the plain "code[0]" reach the same
        // node.
        EXPECT_EQ(doc.GetText("da.code[0]"), "998");
        EXPECT_EQ(doc.GetText("code"), "998");
        EXPECT_EQ(doc.GetNumber("code[0]"), 998);
    }
}

TEST(JsonDocumentAnswers, MissingOrMistypedCodeReadsEmpty) {
    struct Case {
        const char* name;
        const char* answer;
    };
    // An index does not reach into a string: for {"code":"998"} the path code[0] gives empty text,
    // not "9". Answers that are not JSON at all end in the same empty text, so a caller can't tell
    // these cases apart by GetText alone.
    const Case cases[] = {
        {"no member code", R"({"msg":"ok"})"},
        {"code is a string", R"({"code":"998"})"},
        {"code is a number", R"({"code":998})"},
        {"code is an empty array", R"({"code":[]})"},
        {"code is an object", R"({"code":{"a":1}})"},
        {"no JSON at all", "<html>502 Bad Gateway</html>"},
        {"empty answer", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parsed(c.answer).GetText("code[0]"), "");
    }
    EXPECT_EQ(JsonDocument().GetText("code[0]"), "");
}

// Parse returns whether the root is something other than null, so false covers both a failure and
// the literal null. Values such as 0, false and a directly read empty string still count as true.
TEST(JsonDocumentParse, ResultFollowsTheRoot) {
    struct Case {
        const char* text;
        bool direct;
        bool result;
        const char* toText;
    };
    // A string root is read again once, not repeatedly. The text "\"x\"" gives the content "x"
    // with its quotes, which parses to the string x; a further round would read the bare x and
    // fail.
    const Case cases[] = {
        {"no json", false, false, "null"},
        {"null", false, false, "null"},
        {"0", false, true, "0"},
        {"false", false, true, "false"},
        {R"("")", true, true, R"("")"},
        // Without direct the empty string's content is read as JSON, and "" is none.
        {R"("")", false, false, "null"},
        {R"( {"a" : [ 1 , true ] } )", false, true, R"({"a":[1,true]})"},
        {R"("\"x\"")", false, true, R"("x")"},
        {"\t\r\n[]\n", false, true, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc;
        EXPECT_EQ(doc.Parse(c.text, c.direct), c.result);
        EXPECT_EQ(doc.ToText(), c.toText);
    }
}

TEST(JsonDocumentParse, FailureLeavesANullRootThatStillWorks) {
    // The document starts with readable content so that the failed Parse below must be seen to
    // drop it: the old "998" may not show through afterwards.
    JsonDocument doc = Parsed(R"({"code":["998"]})");
    EXPECT_FALSE(doc.Parse(R"({"code":["998"])"));
    EXPECT_EQ(doc.ToText(), "null");
    EXPECT_EQ(doc.GetType(), JsonValueType::kNull);
    for (const char* path : {"", "da", "code", "code[0]", "[0]"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(doc.GetText(path), "");
        // The empty path names the root, which exists as a null and is written "null", while the
        // other paths lead to nothing and give empty text. The string_view makes this a comparison
        // of contents, not of pointers.
        EXPECT_EQ(doc.GetJsonText(path), path == std::string_view("") ? "null" : "");
        EXPECT_FALSE(doc.Exists(path));
    }
    // The same document recovers with the next good text, with no new engine set up by the caller.
    EXPECT_TRUE(doc.Parse("[7]"));
    EXPECT_EQ(doc.GetText("[0]"), "7");
}

TEST(JsonDocumentParse, RefusesWhatStrictJsonRefuses) {
    // Several entries are forms that looser readers accept: trailing commas, comments, single
    // quotes, bare names, a leading plus sign or zero. The form feed case matters because JSON
    // white space is space, tab, line feed and carriage return.
    const char* bad[] = {
        "[1,]",         "{\"a\":1,}", "[01]",        "['a']",       "[NaN]",
        "[Infinity]",   "[-]",        "[1.]",        "[.5]",        "[1e]",
        "[+1]",         "/*c*/[]",    "[] //c",      "[1 2]",       "{\"a\" 1}",
        "{a:1}",        "\"\t\"",     "[\"\\x41\"]", "[\"\\u12\"]", "[\x0C]",
        "[true false]", "[nul]",      "{\"a\":1}}",  "[] []",       "\"abc",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        ScriptErrorInfo info;
        // Direct reading keeps the verdict on the text itself. Otherwise a string root that was
        // wrongly accepted, such as the one with a raw tab, could still fail when its content is
        // read again, and the test would pass for the wrong reason.
        EXPECT_FALSE(JsonDocument().Parse(text, true, &info));
        EXPECT_NE(info.number, 0);
    }
}

TEST(JsonDocumentParse, ControlCharactersInStringsAreRefused) {
    // The loop starts at 1 because the zero byte has its own test, and ends at 0x1F because the
    // space, 0x20, is the first character allowed unescaped.
    for (int c = 1; c < 0x20; ++c) {
        SCOPED_TRACE(c);
        const std::string text = std::string("\"a") + static_cast<char>(c) + "b\"";
        ScriptErrorInfo info;
        EXPECT_FALSE(JsonDocument().Parse(text, true, &info));
        EXPECT_EQ(info.number, kJsonErrorControlCharacter);
    }
    // 0x7F lies outside the refused range and is accepted. The literal is split because b is a hex
    // digit, so without the break it would join the \x7F escape.
    EXPECT_TRUE(
        JsonDocument().Parse("\"a\x7F"
                             "b\"",
                             true));
}

TEST(JsonDocumentParse, ZeroByteIsNeverDroppedIntoAValidText) {
    ScriptErrorInfo info;
    // The explicit length of 4 keeps the zero byte in the string. A parser that stopped at the
    // zero would see a valid 123; here the byte counts as text after the value.
    EXPECT_FALSE(JsonDocument().Parse(std::string("123\0", 4), true, &info));
    EXPECT_EQ(info.number, kJsonErrorTrailingText);
    EXPECT_FALSE(JsonDocument().Parse(std::string("[\"a\0\"]", 6), true));
}

TEST(JsonDocumentParse, ErrorInfoTellsWhereAndWhat) {
    ScriptErrorInfo info;
    // Old values are put in so that the checks below show Parse resetting fields it has nothing to
    // say about, not just filling in the others.
    info.helpFile = "stale";
    info.helpContext = 9;
    JsonDocument doc;
    EXPECT_FALSE(doc.Parse("{\r\n  \"a\": tru\r\n}", false, &info));
    EXPECT_EQ(info.number, kJsonErrorUnexpectedCharacter);
    EXPECT_EQ(info.source, "JsonDocument");
    EXPECT_EQ(info.description, "Unexpected character in JSON text");
    EXPECT_EQ(info.helpFile, "");
    EXPECT_EQ(info.helpContext, 0);
    EXPECT_EQ(info.text, "  \"a\": tru");
    EXPECT_EQ(info.line, 2);
    // The column points to where the text stops fitting, not to the start of the word: tru takes
    // columns 8 to 10 of the second line, and the missing e is noticed at 11. Lines and columns
    // count from 1, and the reported line leaves out its line break.
    EXPECT_EQ(info.column, 11);

    // The column counts GBK bytes: a Chinese character is two.
    EXPECT_FALSE(doc.Parse("[\"中文\", x]", false, &info));
    EXPECT_GBK_EQ(info.text, "[\"中文\", x]");
    EXPECT_EQ(info.line, 1);
    // The bracket and quote take columns 1 and 2, the two characters 3 to 6, then quote, comma and
    // space 7 to 9, which puts x at 10.
    EXPECT_EQ(info.column, 10);

    EXPECT_FALSE(doc.Parse("[1,", false, &info));
    EXPECT_EQ(info.number, kJsonErrorUnexpectedEnd);
    // When the text ends too early, the column is one past its last byte: three bytes give 4.
    EXPECT_EQ(info.column, 4);

    EXPECT_TRUE(doc.Parse("[1]", false, &info));
    EXPECT_EQ(info.number, 0);
    EXPECT_EQ(info.source, "");
    EXPECT_EQ(info.description, "");
    EXPECT_EQ(info.text, "");
    EXPECT_EQ(info.line, 0);
    EXPECT_EQ(info.column, 0);

    // The literal null parses: false, yet no error.
    info.number = 5;
    EXPECT_FALSE(doc.Parse(" null ", false, &info));
    EXPECT_EQ(info.number, 0);
}

TEST(JsonDocumentParse, StringRootIsReadAgainUnlessDirect) {
    JsonDocument doc;
    EXPECT_TRUE(doc.Parse(R"("[1,2,3]")"));
    EXPECT_EQ(doc.GetType(), JsonValueType::kArray);
    EXPECT_EQ(doc.GetArrayLength(), 3);

    EXPECT_TRUE(doc.Parse(R"("[1,2,3]")", true));
    EXPECT_EQ(doc.GetType(), JsonValueType::kString);
    EXPECT_EQ(doc.GetText(), "[1,2,3]");
    // A directly read string is not an array even if its content looks like one, so its length is
    // 0, not 3 and not its number of characters.
    EXPECT_EQ(doc.GetArrayLength(), 0);

    ScriptErrorInfo info;
    EXPECT_FALSE(doc.Parse(R"("not json")", false, &info));
    EXPECT_NE(info.number, 0);
    // The error comes from the second reading, so the reported text is the string's content
    // without the outer quotes.
    EXPECT_EQ(info.text, "not json");
}

// A nesting of exactly kMaxJsonDepth passes and one level more fails, with the column at the first
// bracket that is too many.
TEST(JsonDocumentParse, NestingBeyondTheLimitFails) {
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(JsonDocument().Parse(nested(kMaxJsonDepth)));
    ScriptErrorInfo info;
    EXPECT_FALSE(JsonDocument().Parse(nested(kMaxJsonDepth + 1), false, &info));
    EXPECT_EQ(info.number, kJsonErrorTooDeep);
    EXPECT_EQ(info.column, kMaxJsonDepth + 1);

    JsonDocument doc;
    EXPECT_FALSE(doc.Parse(std::string(100000, '['), false, &info));
    // These brackets are never closed, yet the error is the depth and not the early end: parsing
    // stops at the limit without going through the rest. The objects below show that they count
    // towards the depth just as arrays do.
    EXPECT_EQ(info.number, kJsonErrorTooDeep);
    EXPECT_EQ(doc.ToText(), "null");
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_FALSE(doc.Parse(objects, false, &info));
    EXPECT_EQ(info.number, kJsonErrorTooDeep);
}

TEST(JsonDocumentParse, FiftyMegabyteStringParsesWhole) {
    const std::size_t size = 50u << 20;
    std::string text;
    text.reserve(size + 2);
    text += '"';
    text.append(size, 'a');
    text += '"';
    JsonDocument doc;
    // Direct reading is needed here, because the content is a long run of a's and would fail if it
    // were read again as JSON.
    ASSERT_TRUE(doc.Parse(text, true));
    const Text value = doc.GetText();
    EXPECT_EQ(value.size(), size);
    // The size alone would not show a damaged or replaced character in the middle, so the whole
    // content is checked too.
    EXPECT_EQ(value.find_first_not_of('a'), std::string::npos);
}

TEST(JsonDocumentParse, LargeObjectKeepsOrderAndFindsEveryMember) {
    std::string text = "{";
    for (int i = 0; i < 20000; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // Two names from the loop come again at the end with new values. The object then has 20002
    // entries in the text but 20000 members, and k5 keeps its place at index 5 while its value
    // becomes -5.
    text += "\"k5\":-5,\"k19999\":-1}";
    const JsonDocument doc = Parsed(text);
    std::vector<Text> names;
    ASSERT_EQ(doc.GetMemberNames(names), 20000);
    EXPECT_EQ(names.front(), "k0");
    EXPECT_EQ(names[5], "k5");
    EXPECT_EQ(names.back(), "k19999");
    EXPECT_EQ(doc.GetText("k5"), "-5");
    EXPECT_EQ(doc.GetText("k19999"), "-1");
    EXPECT_EQ(doc.GetText("k12345"), "12345");
    EXPECT_EQ(doc.GetText("k20000"), "");
}

TEST(JsonDocumentParse, RepeatedNameKeepsFirstPlaceAndLastValue) {
    EXPECT_EQ(Parsed(R"({"a":1,"b":2,"a":{"c":3}})").ToText(), R"({"a":{"c":3},"b":2})");
}

TEST(JsonDocumentNumbers, PlainAndJsonForms) {
    struct Case {
        const char* json;
        const char* plain;
        const char* asJson;
    };
    // Numbers are held as doubles and written with the fewest digits that give the value back.
    // 9007199254740993 is 2^53 + 1, which no double holds, so it becomes ...992. Exponents start
    // at 1e21 and at 1e-7. What is too large reads as Infinity in plain text but as null in JSON,
    // which has no infinity; what is too small becomes 0, even with an exponent longer than any
    // integer type holds.
    const Case cases[] = {
        {"0.5", "0.5", "0.5"},
        {"1.2340", "1.234", "1.234"},
        {"100", "100", "100"},
        {"1E2", "100", "100"},
        {"-0", "0", "0"},
        {"1e21", "1e+21", "1e+21"},
        {"123456789012345678901", "123456789012345680000", "123456789012345680000"},
        {"0.000001", "0.000001", "0.000001"},
        {"1e-7", "1e-7", "1e-7"},
        {"0.1e1", "1", "1"},
        {"9007199254740993", "9007199254740992", "9007199254740992"},
        {"1e400", "Infinity", "null"},
        {"-1e400", "-Infinity", "null"},
        {"1e-400", "0", "0"},
        {"-1e99999999999999999999999", "-Infinity", "null"},
        {"1.5e-99999999999999999999999", "0", "0"},
        {"2.2250738585072014e-308", "2.2250738585072014e-308", "2.2250738585072014e-308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const JsonDocument doc = Parsed(std::string("[") + c.json + "]");
        EXPECT_EQ(doc.GetText("[0]"), c.plain);
        EXPECT_EQ(doc.GetText("[0]", true), c.asJson);
    }
}

TEST(JsonDocumentText, PlainFormOfValues) {
    const JsonDocument doc = Parsed(
        R"({"s":"文字","t":true,"f":false,"n":null,"o":{"x":1},"a":[1,[2,3],null,{}],"e":[],)"
        R"("z":[[],1,[]]})");
    EXPECT_GBK_EQ(doc.GetText("s"), "文字");
    EXPECT_EQ(doc.GetText("t"), "true");
    EXPECT_EQ(doc.GetText("f"), "false");
    EXPECT_EQ(doc.GetText("n"), "");
    EXPECT_EQ(doc.GetText("o"), "[object Object]");
    EXPECT_EQ(doc.GetText(), "[object Object]");
    // The inner array is joined by its own commas, so its brackets vanish: [2,3] adds "2,3". The
    // null adds nothing between its commas, and an object adds its fixed text instead of its
    // members.
    EXPECT_EQ(doc.GetText("a"), "1,2,3,,[object Object]");
    EXPECT_EQ(doc.GetText("e"), "");
    EXPECT_EQ(doc.GetText("z"), ",1,");
    // The JSON form separates two cases that both read empty in plain text: a null member gives
    // "null", a missing one gives empty text.
    EXPECT_EQ(doc.GetText("n", true), "null");
    EXPECT_EQ(doc.GetText("missing", true), "");
}

TEST(JsonDocumentText, EscapedBackslashReadsBackOnceAndTwiceInJson) {
    const JsonDocument doc = Parsed(R"({"p":"C:\\dir\"x\""})");
    EXPECT_EQ(doc.GetText("p"), R"(C:\dir"x")");
    EXPECT_EQ(doc.GetJsonText("p"), R"("C:\\dir\"x\"")");
    EXPECT_EQ(doc.ToText(), R"({"p":"C:\\dir\"x\""})");
}

TEST(JsonDocumentText, CharactersGbkLacksLeaveAsQuestionMarks) {
    const JsonDocument doc = Parsed(R"(["\uac00\ud83d\ude00\u4e2d", "\ud800x\udc00", "\u20ac"])");
    // A character outside GBK costs one question mark, however many UTF-16 units it has: the first
    // escape gives one and the surrogate pair gives one more.
    EXPECT_GBK_EQ(doc.GetText("[0]"), "??中");
    EXPECT_EQ(doc.GetText("[1]"), "?x?");
    EXPECT_EQ(doc.GetArrayItemText(1, "", true), "\"?x?\"");
    EXPECT_EQ(doc.GetText("[2]"), "\x80");  // code page 936 has the euro sign at 0x80
}

// Below JsonDocument the strings are still UTF-16, so unpaired surrogates survive parsing, also in
// the order low then high, which makes no pair. They are lost when the text is turned into GBK.
TEST(JsonDocumentText, LoneSurrogateEscapesAreKept) {
    json_detail::JsonValue value;
    json_detail::JsonSyntaxError error;
    ASSERT_TRUE(
        json_detail::ParseJsonText(uR"(["\ud800", "\udc00\ud800", "\uD83D\uDE00"])", value, error));
    const auto& items = value.AsArray();
    EXPECT_EQ(std::u16string(items[0].AsString()), std::u16string(1, u'\xD800'));
    EXPECT_EQ(std::u16string(items[1].AsString()), (std::u16string{u'\xDC00', u'\xD800'}));
    EXPECT_EQ(std::u16string(items[2].AsString()), (std::u16string{u'\xD83D', u'\xDE00'}));
}

TEST(JsonUnicode, ConversionInPiecesCutsBetweenCharacters) {
    const Text gbk = std::string("a中b文字c") + kTrailBackslash + "d";
    const std::u16string whole = json_detail::GbkToUnicode(gbk);
    EXPECT_EQ(whole, u"a中b文字c乗d");
    // The piece sizes run from less than one two-byte character upwards, so some cuts would fall
    // inside a character if they were made blindly. Each size must give the same result as
    // converting at once, in both directions.
    for (std::size_t piece = 1; piece <= 4; ++piece) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(json_detail::GbkToUnicode(gbk, piece), whole);
        EXPECT_GBK_EQ(json_detail::UnicodeToGbk(whole, piece), gbk);
    }
    // Outside the BMP GBK has nothing: a pair is one character, so one "?".
    EXPECT_EQ(json_detail::UnicodeToGbk(u"a\U0001F600b\xD800"), "a?b?");
    // With pieces of one unit these two are still separate characters, as low before high is no
    // pair.
    EXPECT_EQ(json_detail::UnicodeToGbk(u"\xDC00\xD800", 1), "??");
}

// Every BMP character but the surrogates, each through the JSON text form: the short
// escapes, \u with lower-case digits for the characters of the table, all else unchanged.
TEST(JsonDocumentText, EscapeTableCharacterByCharacter) {
    const auto inTable = [](unsigned c) {
        // Both ends of a range belong to it, and a single character is written as a range from
        // itself to itself.
        const unsigned ranges[][2] = {{0x00, 0x1F},     {0x7F, 0x9F},     {0xAD, 0xAD},
                                      {0x600, 0x604},   {0x70F, 0x70F},   {0x17B4, 0x17B5},
                                      {0x200C, 0x200F}, {0x2028, 0x202F}, {0x2060, 0x206F},
                                      {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFFF}};
        for (const auto& r : ranges) {
            if (c >= r[0] && c <= r[1]) return true;
        }
        return false;
    };
    std::string text = "[";
    std::string want = "[";
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        // Surrogates are left out since one alone has no character to compare; other tests cover
        // them.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char escape[16];
        std::snprintf(escape, sizeof escape, "\"\\u%04X\"", c);
        if (c != 0) text += ',', want += ',';
        text += escape;
        // The short escapes: the character, then the letter after its backslash.
        constexpr std::string_view kShort = "\"\\\b\t\n\f\r";
        constexpr std::string_view kShortLetter = "\"\\btnfr";
        // The limit of 0x80 must come before the cast: U+0122 cut to one byte would be 0x22, the
        // quote. The short escapes are also tried before the table, because \b, \t, \n, \f and \r
        // lie within its first range.
        if (const std::size_t k = c < 0x80 ? kShort.find(static_cast<char>(c)) : kShort.npos;
            k != kShort.npos) {
            want += std::string("\"\\") + kShortLetter[k] + '"';
        } else if (inTable(c)) {
            std::snprintf(escape, sizeof escape, "\"\\u%04x\"", c);
            want += escape;
        } else if (c == 0x2400) {
            want += R"("\")";  // the backslash marker, even from a parsed text
        } else {
            const WCHAR unit = static_cast<WCHAR>(c);
            char gbk[4] = {};
            // The expected bytes come straight from the platform's conversion, one or two for each
            // character, with its default character where GBK has none.
            const int n = WideCharToMultiByte(CP_GBK, 0, &unit, 1, gbk, 4, nullptr, nullptr);
            want += '"' + std::string(gbk, static_cast<std::size_t>(n)) + '"';
        }
    }
    text += ']';
    want += ']';
    const Text got = Parsed(text, true).ToText();
    // This has to stop the test when the sizes differ, because the mismatch call below takes no
    // end for want and would read past it if it were shorter.
    ASSERT_EQ(got.size(), want.size());
    const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin());
    // The whole text is far too long to print, so a failure shows 24 bytes beginning 12 before the
    // difference, or at the start if the difference comes earlier. The cut is by bytes and may
    // split a character.
    EXPECT_TRUE(mismatch.first == got.end())
        << "first difference near: "
        << got.substr(
               static_cast<std::size_t>(std::max<long>(0, mismatch.first - got.begin() - 12)), 24);
}

TEST(JsonDocumentPaths, ResolveToAbsoluteForm) {
    const JsonDocument doc = Parsed(R"({"code":["998"],"x":null,"da":{"y":1},"data":2})");
    struct Case {
        const char* path;
        const char* absolute;
        bool found;
    };
    // A path that begins with da is first tried from the root. If that gives nothing, da is taken
    // as a member name and the root is put in front: the root has no y, so da.y becomes da.da.y
    // and is found. A null counts as not found, as x shows. The path is rewritten even when the
    // search fails.
    const Case cases[] = {
        {"", "da", true},
        {"da", "da", true},
        {"code[0]", "da.code[0]", true},
        {"da.code[0]", "da.code[0]", true},
        {"[0]", "da[0]", false},
        {"x", "da.x", false},
        {"da.x", "da.da.x", false},
        {"da.y", "da.da.y", true},
        {"data", "da.data", true},
        {"da.data", "da.data", true},
        {"dax", "da.dax", false},
        {".code", "da..code", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Text path = c.path;
        EXPECT_EQ(doc.ResolvePath(&path), c.found);
        EXPECT_EQ(path, c.absolute);
        EXPECT_EQ(doc.Exists(c.path), c.found);
    }
    EXPECT_TRUE(doc.ResolvePath());
}

TEST(JsonDocumentPaths, RootMemberNamedDaIsOnlyReachedAsDaDa) {
    const JsonDocument doc = Parsed(R"({"da":{"v":"inner"},"data":"d","v":"outer"})");
    EXPECT_EQ(doc.GetText("da"), "[object Object]");
    // The root reading wins when both are possible: the root has its own v, so da.v gives "outer",
    // and the member da needs its name spelled out after the root's.
    EXPECT_EQ(doc.GetText("da.v"), "outer");
    EXPECT_EQ(doc.GetText("da.da.v"), "inner");
    EXPECT_EQ(doc.GetText("data"), "d");
}

TEST(JsonDocumentPaths, StepsOfEveryKind) {
    const JsonDocument doc =
        Parsed(R"({"a":{"b.c":[10,{"d":"x"}],"0":"zero","":"empty"},"arr":[[5,6]],"k]":1})");
    struct Case {
        const char* path;
        const char* want;
    };
    // A number in brackets is an index for an array but a member name for an object, so a[0] finds
    // "0". A dot followed by a digit does not index an array, and an empty name is reached by ['']
    // but not by a final dot. Leading zeros are ignored, a huge index does not wrap round to a
    // small one, and a closing bracket with no opening one is part of the name.
    const Case cases[] = {
        {"a['b.c'][0]", "10"},
        {"a[\"b.c\"][1].d", "x"},
        {"a[0]", "zero"},
        {"a['']", "empty"},
        {"arr[0][1]", "6"},
        {"[\"arr\"][0][0]", "5"},
        {"arr[0][2]", ""},
        {"arr[00]", "5,6"},
        {"arr[99999999999999999999]", ""},
        {"arr.0", ""},
        {"a.b.c", ""},
        {"a[b]", ""},
        {"a[", ""},
        {"a['b.c'", ""},
        {"a.", ""},
        {"a..b", ""},
        {"k]", "1"},
        {"arr[0].x", ""},
        {"a['b.c'][0].x", ""},
        {"arr[-1]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(doc.GetText(c.path), c.want);
    }
}

TEST(JsonDocumentPaths, GbkNamesWhoseTrailBytesLookLikeBrackets) {
    const std::string name1 = std::string("a") + kTrailBracket;
    const std::string name2 = std::string(kTrailCloseBracket) + kTrailBackslash;
    // The second name ends in the byte 0x5C right before the closing quote. A parser working on
    // single bytes would read that as an escaped quote and run on past the end of the name; the
    // path reader faces the same bytes below.
    const JsonDocument doc = Parsed("{\"" + name1 + "\":[1,2],\"" + name2 + "\":{\"x\":3}}");
    EXPECT_EQ(doc.GetText(name1 + "[1]"), "2");
    EXPECT_EQ(doc.GetText(name2 + ".x"), "3");
    EXPECT_EQ(doc.GetText("['" + name2 + "'].x"), "3");
    std::vector<Text> names;
    ASSERT_EQ(doc.GetMemberNames(names), 2);
    EXPECT_GBK_EQ(names[0], name1);
    EXPECT_GBK_EQ(names[1], name2);
}

TEST(JsonDocumentReading, TypesOfNodes) {
    const JsonDocument doc = Parsed(R"({"n":null,"b":true,"x":1,"o":{},"a":[],"s":""})");
    EXPECT_EQ(doc.GetType("n"), JsonValueType::kNull);
    // A missing node has the same type as a null one, so the type alone does not tell whether a
    // member is there.
    EXPECT_EQ(doc.GetType("missing"), JsonValueType::kNull);
    EXPECT_EQ(doc.GetType("b"), JsonValueType::kBoolean);
    EXPECT_EQ(doc.GetType("x"), JsonValueType::kNumber);
    EXPECT_EQ(doc.GetType("o"), JsonValueType::kObject);
    EXPECT_EQ(doc.GetType("a"), JsonValueType::kArray);
    EXPECT_EQ(doc.GetType("s"), JsonValueType::kString);
    // This fixes the number behind the name, so reordering the enumeration fails here even though
    // the comparisons by name still pass.
    EXPECT_EQ(static_cast<int>(doc.GetType("a")), 5);
}

TEST(JsonDocumentReading, GetNumberOfEachKind) {
    const JsonDocument doc = Parsed(
        R"({"x":-2.5,"t":true,"f":false,"s":"12.5","e":"1e3","big":"1e99999999999999999999","sp":" 12",)"
        R"("w":"12abc","h":"0x10","n":null,"o":{},"a":[1]})");
    EXPECT_EQ(doc.GetNumber("x"), -2.5);
    EXPECT_EQ(doc.GetNumber("t"), 1);
    EXPECT_EQ(doc.GetNumber("f"), 0);
    EXPECT_EQ(doc.GetNumber("s"), 12.5);
    EXPECT_EQ(doc.GetNumber("e"), 1000);
    EXPECT_EQ(doc.GetNumber("big"), std::numeric_limits<double>::infinity());
    // A string must be a decimal number from its first to its last character: a leading space,
    // trailing letters or a hex form give 0. An array of one number gives 0 too, although its text
    // would be "1". Since false and a missing node also read as 0, the value can't show whether a
    // number was there.
    for (const char* path : {"sp", "w", "h", "n", "o", "a", "missing"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(doc.GetNumber(path), 0);
    }
}

TEST(JsonDocumentReading, ArrayItemText) {
    const JsonDocument doc = Parsed(R"({"a":[5,"five",null,[1]]})");
    // Without the JSON form this call gives text for string items and empty text for the number
    // here, unlike GetText, which writes a number found by its index.
    EXPECT_EQ(doc.GetArrayItemText(0, "a"), "");
    EXPECT_EQ(doc.GetArrayItemText(0, "a", true), "5");
    EXPECT_EQ(doc.GetArrayItemText(1, "a"), "five");
    EXPECT_EQ(doc.GetArrayItemText(1, "a", true), "\"five\"");
    EXPECT_EQ(doc.GetArrayItemText(2, "a", true), "null");
    EXPECT_EQ(doc.GetArrayItemText(3, "a", true), "[1]");
    EXPECT_EQ(doc.GetArrayItemText(4, "a", true), "");
    EXPECT_EQ(doc.GetArrayItemText(-1, "a", true), "");
    EXPECT_EQ(doc.GetArrayItemText(0, "missing", true), "");
    EXPECT_EQ(doc.GetArrayLength("a"), 4);
    // The path leads to the string "five", whose length as an array is 0, not 4.
    EXPECT_EQ(doc.GetArrayLength("a[1]"), 0);
    EXPECT_EQ(doc.GetArrayLength("missing"), 0);
}

TEST(JsonDocumentReading, MemberNames) {
    const JsonDocument doc =
        Parsed(R"({"obj":{"b":1,"a":2,"中":3},"arr":[1],"s":"x","e":{},"blank":{"":1},)"
               R"("crlf":{"p\r\nq":1}})");
    // The list is filled beforehand because the call has to replace its contents, also when it
    // finds nothing.
    std::vector<Text> names = {"stale"};
    EXPECT_EQ(doc.GetMemberNames(names, "obj"), 3);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "b");
    EXPECT_EQ(names[1], "a");
    EXPECT_GBK_EQ(names[2], "中");
    // The last path has a member, but its name is empty, and such an object gives no names at all.
    for (const char* path : {"arr", "s", "e", "missing", "blank"}) {
        SCOPED_TRACE(path);
        names = {"stale"};
        EXPECT_EQ(doc.GetMemberNames(names, path), 0);
        EXPECT_TRUE(names.empty());
    }
    // A line break inside a name splits it, so this single member counts as two names.
    EXPECT_EQ(doc.GetMemberNames(names, "crlf"), 2);
}

TEST(JsonDocumentReading, ScalarValues) {
    const JsonDocument doc = Parsed(R"({"a":"x","b":{"c":2,"d":[false]},"n":null,"d":true})");
    std::vector<Text> values = {"stale"};
    // Without the deep option the values directly under the node are taken; the object b and the
    // null are passed over.
    EXPECT_EQ(doc.GetScalarValues(values), 2);
    EXPECT_EQ(values, (std::vector<Text>{"x", "true"}));
    // The deep option goes down where a container stands, so the values of b come between x and
    // true, in the order of the text.
    EXPECT_EQ(doc.GetScalarValues(values, "", true), 4);
    EXPECT_EQ(values, (std::vector<Text>{"x", "2", "false", "true"}));
    EXPECT_EQ(doc.GetScalarValues(values, "b.d"), 1);
    EXPECT_EQ(values, (std::vector<Text>{"false"}));
    // A scalar has no values below it and does not count as its own, so the path to "x" gives an
    // empty list.
    for (const char* path : {"a", "n", "missing"}) {
        SCOPED_TRACE(path);
        values = {"stale"};
        EXPECT_EQ(doc.GetScalarValues(values, path), 0);
        EXPECT_TRUE(values.empty());
    }
    // The values are joined by the separator and cut there again.
    const JsonDocument edges = Parsed(R"(["a","","b",""])");
    // Cutting drops an empty piece at the end but keeps one in the middle, so four items come back
    // as three.
    EXPECT_EQ(edges.GetScalarValues(values), 3);
    EXPECT_EQ(values, (std::vector<Text>{"a", "", "b"}));
    const JsonDocument holdsSeparator = Parsed(R"(["p[2020年7月20日20时0分0秒]q"])");
    // One item that contains the separator is cut at it and counts as two, so the count is not a
    // reliable number of items for such text.
    EXPECT_EQ(holdsSeparator.GetScalarValues(values), 2);
}

TEST(JsonDocumentObjects, GetObjectMakesASeparateDocument) {
    JsonDocument doc = Parsed(R"({"o":{"x":[1,2]},"s":"[3]","bad":"nope","n":5})");
    JsonDocument part = doc.GetObject("o");
    EXPECT_EQ(part.ToText(), R"({"x":[1,2]})");
    // The part has its own engine, so writing 9 into it must leave the 1 in the source document.
    // This is the difference from copying a document, which shares the engine.
    EXPECT_TRUE(part.SetNumber("x[0]", 9));
    EXPECT_EQ(doc.GetText("o.x"), "1,2");
    EXPECT_NE(part.GetEngine(), doc.GetEngine());

    EXPECT_EQ(doc.GetObject("s").ToText(), "[3]");  // a string's content read as JSON
    EXPECT_EQ(doc.GetObject("bad").ToText(), "null");
    EXPECT_EQ(doc.GetObject("missing").ToText(), "null");
    EXPECT_EQ(doc.GetObject("n").ToText(), "5");
    EXPECT_EQ(doc.GetObject().ToText(), doc.ToText());
    EXPECT_EQ(doc.GetArrayItemObject(1, "o.x").ToText(), "2");
    EXPECT_EQ(doc.GetArrayItemObject(2, "o.x").ToText(), "null");
    // Without arguments the node is the root, here an object and not an array, so there is no item
    // to take and the result is a null document.
    EXPECT_EQ(doc.GetArrayItemObject().ToText(), "null");
}

TEST(JsonDocumentCopies, ShareTheEngineUntilParse) {
    JsonDocument first = Parsed(R"({"a":1})");
    JsonDocument second = first;
    EXPECT_EQ(first.GetEngine(), second.GetEngine());
    // A copy is a second handle on the same data: a write through one is seen through the other,
    // with no copy made on writing.
    EXPECT_TRUE(second.SetNumber("a", 2));
    EXPECT_EQ(first.GetText("a"), "2");

    // Parse moves this document to an engine of its own instead of changing the shared one, so the
    // first still reads 2.
    EXPECT_TRUE(second.Parse(R"({"a":3})"));
    EXPECT_EQ(first.GetText("a"), "2");
    EXPECT_EQ(second.GetText("a"), "3");

    JsonDocument third;
    third = first;
    EXPECT_EQ(third.GetText("a"), "2");
    // InitEngine detaches in the same way: the third document starts over as an empty object and
    // the engine it shared stays as it was.
    third.InitEngine();
    EXPECT_EQ(third.ToText(), "{}");
    EXPECT_EQ(first.GetText("a"), "2");
}

TEST(JsonDocumentCopies, EngineLivesWhileAReferenceIsHeld) {
    // The strong reference is declared outside the block so that it outlives the document, while
    // the weak one observes the engine without keeping it alive.
    std::shared_ptr<JsonEngine> engine;
    std::weak_ptr<JsonEngine> watch;
    {
        JsonDocument doc = Parsed("[1]");
        engine = doc.GetEngine();
        watch = engine;
        EXPECT_TRUE(doc.Parse("[2]"));  // the document moves on; the reference keeps the old
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_FALSE(watch.expired());
    // This is the last reference to the first engine. If the engine held itself alive through a
    // cycle, or another owner remained, the check below would find it still there.
    engine.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
