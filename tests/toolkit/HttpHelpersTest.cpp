/*
 * Checks the text helpers for header blocks and URLs: normalising names, cutting text between
 * markers and splitting a URL into host, port and path. The helpers must step through GBK text
 * character by character, since a trail byte can equal an ASCII letter, bracket or backslash.
 * Several cases therefore place such a character where a plain byte search would give a different
 * answer. A missing marker gives an empty text, not an error.
 */
#include "toolkit/HttpHelpers.h"

#include <gtest/gtest.h>

#include "tests/support/GbkAssert.h"

namespace {

// Characters whose trail byte looks like ASCII: 癨 B0 5C ('\'), 癧 B0 5B ('['),
// 癆 B0 41 ('A'), 癮 B0 61 ('a').

TEST(NormalizeHeaderNames, FixesOnlyFirstLettersOfNamePieces) {
    struct Case {
        const char* name;
        const char* in;
        const char* want;
    };
    // A name is split at its dashes and only the first letter of each piece is raised; the other
    // letters keep their case. Lines without a colon disappear and the rest are joined by CR LF,
    // so a trailing line end is lost as well. Raising the trail byte 61 of 癮 would turn it into 癆.
    const Case cases[] = {
        {"dashed name", "user-agent: Foo", "User-Agent: Foo"},
        {"only first letters", "content-TYPE: a/b", "Content-TYPE: a/b"},
        {"already upper", "X-FORWARDED-FOR: 1", "X-FORWARDED-FOR: 1"},
        {"value untouched", "accept:  text/html; q=x", "Accept:  text/html; q=x"},
        {"line without colon dropped", "a: 1\r\nnocolon\r\nb: 2", "A: 1\r\nB: 2"},
        {"empty pieces kept", "-a--b: 1", "-A--B: 1"},
        {"no colon anywhere", "abc\r\ndef", ""},
        {"empty block", "", ""},
        {"trailing line end", "a: 1\r\n", "A: 1"},
        {"colon in value", "referer: http://x/", "Referer: http://x/"},
        {"chinese name unchanged", "癮a-癆b: v", "癮a-癆b: v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GBK_EQ(NormalizeHeaderNames(c.in), c.want);
    }
}

TEST(CapitalizeFirst, UpperCasesAnAsciiFirstLetterOnly) {
    EXPECT_GBK_EQ(CapitalizeFirst("agent"), "Agent");
    EXPECT_GBK_EQ(CapitalizeFirst("1a"), "1a");
    EXPECT_GBK_EQ(CapitalizeFirst(""), "");
    EXPECT_GBK_EQ(CapitalizeFirst("癮x"), "癮x");
}

// The right marker is searched only behind the left one, and the comparison is exact in case.
TEST(TextBetween, FirstLeftThenNextRight) {
    struct Case {
        const char* name;
        const char* text;
        const char* left;
        const char* right;
        const char* want;
    };
    // The marker text #引号 stands for a double quote. In "癧x]y[z]" the trail byte 5B of 癧 equals
    // '[', so a byte search would return x instead of z.
    const Case cases[] = {
        {"brackets", "a【x】b", "【", "】", "x"},
        {"first left, next right", "【做多】【y】", "【", "】", "做多"},
        {"missing right", "a【x", "【", "】", ""},
        {"missing left", "a x】", "【", "】", ""},
        {"empty between", "【】", "【", "】", ""},
        {"quote marker", "k=\"v\"", "#引号", "#引号", "v"},
        {"header value", "User-Agent: Foo\r\n", "User-Agent:", "\r\n", " Foo"},
        {"case-sensitive", "user-agent: Foo\r\n", "User-Agent:", "\r\n", ""},
        {"trail byte is no marker", "癧x]y[z]", "[", "]", "z"},
        {"trail byte is no right marker", "[a癨b\\c", "[", "\\", "a癨b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GBK_EQ(TextBetween(c.text, c.left, c.right), c.want);
    }
}

// Only the first colon divides; later ones belong to the value. No colon and nothing behind it
// both give an empty text.
TEST(TextAfterFirstColon, TrimmedRestAfterTheFirstColon) {
    EXPECT_GBK_EQ(TextAfterFirstColon("user-agent:  Foo Bar  "), "Foo Bar");
    EXPECT_GBK_EQ(TextAfterFirstColon("a: b: c"), "b: c");
    EXPECT_GBK_EQ(TextAfterFirstColon("no colon"), "");
    EXPECT_GBK_EQ(TextAfterFirstColon(":"), "");
}

TEST(UrlParts, HostPortAndPath) {
    struct Case {
        const char* url;
        const char* host;
        const char* hostWithPort;
        int port;
        const char* path;
    };
    // Without a port the scheme decides: 443 for https, 80 for http or no scheme. A port that is
    // no number gives 0, yet its text stays in the host with port. A missing path becomes "/", and
    // query and fragment count as part of the path.
    const Case cases[] = {
        {"example.com/a?b=1", "example.com", "example.com", 80, "/a?b=1"},
        {"https://EXAMPLE.com:8443", "example.com", "example.com:8443", 8443, "/"},
        {"http://Host.Example/x/Y?Q=Z#f", "host.example", "host.example", 80, "/x/Y?Q=Z#f"},
        {"https://127.0.0.1/getQuote.php?exchName=WH", "127.0.0.1", "127.0.0.1", 443,
         "/getQuote.php?exchName=WH"},
        {"http://127.0.0.1:18081/v1/api/whjy?Y2hvb3NlPTg=", "127.0.0.1", "127.0.0.1:18081", 18081,
         "/v1/api/whjy?Y2hvb3NlPTg="},
        {"HTTPS://a.b", "a.b", "a.b", 443, "/"},
        {"http://h:abc/", "h", "h:abc", 0, "/"},
        // Hosts that also occur inside the scheme, and a scheme inside the query.
        {"http://tp/x", "tp", "tp", 80, "/x"},
        {"https://s:9/q", "s", "s:9", 9, "/q"},
        {"host.cn/?next=http://other.cn/", "host.cn", "host.cn", 80, "/?next=http://other.cn/"},
        {"http://x/癮A", "x", "x", 80, "/癮A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_GBK_EQ(UrlGetHost(c.url), c.host);
        EXPECT_GBK_EQ(UrlGetHost(c.url, true), c.hostWithPort);
        EXPECT_EQ(UrlGetPort(c.url), c.port);
        EXPECT_GBK_EQ(UrlGetPath(c.url), c.path);
    }
}

// 癆 is B0 41; lower-casing its trail byte as if it were 'A' would make it 癮.
TEST(UrlGetHost, LowerCasingLeavesChineseCharactersAlone) {
    EXPECT_GBK_EQ(UrlGetHost("http://癆B.cn/"), "癆b.cn");
}

// The whole delimiter must match, so "Set-Cookie:a=1" has no ": ". An empty result can mean either
// no delimiter or one right at the start.
TEST(TextLeftOfDelimiter, TextBeforeTheFirstDelimiter) {
    EXPECT_GBK_EQ(TextLeftOfDelimiter("Set-Cookie: a=1", ": "), "Set-Cookie");
    EXPECT_GBK_EQ(TextLeftOfDelimiter("Set-Cookie:a=1", ": "), "");
    EXPECT_GBK_EQ(TextLeftOfDelimiter(": a", ": "), "");
    EXPECT_GBK_EQ(TextLeftOfDelimiter("a=b=c", "="), "a");
    EXPECT_GBK_EQ(TextLeftOfDelimiter("癆=1", "A"), "");
    EXPECT_GBK_EQ(TextLeftOfDelimiter("x癨\\y", "\\"), "x癨");
}

}  // namespace
