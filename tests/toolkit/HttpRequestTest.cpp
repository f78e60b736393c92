/*
 * Runs HttpRequest against real servers on the loopback address and compares what went over the
 * wire byte for byte with what the caller got back. A test starts a server, calls HttpRequest with
 * a few named arguments, then reads the recorded requests and the output variables. The groups
 * follow a call's path: request line and headers, body, cookies, response, failures, proxies. The
 * cookie store and the environment settings belong to the process, so the fixture sets the
 * time-outs once and ends the cookie session before each test. Header order matters in nearly
 * every comparison.
 */
#include "toolkit/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/TextServices.h"
#include "platform/wininet/WinInet.h"
#include "tests/support/GbkAssert.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NetworkSettings.h"

namespace {

using Transport = LoopbackServer::Transport;

const std::string kDefaultAgentLine = std::string("User-Agent: ") + kDefaultUserAgent;
// What the response header variable holds when no header block could be delivered: spaces over the
// full capacity, not an empty text.
const Text kNoHeaders(kResponseHeadersCapacity, ' ');

// The request as it must reach the server: request line, Host, then `lines` (each ended by
// CR LF here), the empty line and the body.
std::string OnTheWire(const LoopbackServer& server, const std::string& requestLine,
                      const std::vector<std::string>& lines, const std::string& body = "",
                      const std::string& host = "") {
    std::string wire = requestLine + "\r\nHost: " + (host.empty() ? server.Address() : host) + "\r\n";
    for (const std::string& line : lines) wire += line + "\r\n";
    return wire + "\r\n" + body;
}

// The handler owns a copy of the response, as it runs on the server's threads after this function
// has returned. Each request gets the same bytes.
Handler Answer(std::string raw) {
    return [raw](const ReceivedRequest&, Reply& reply) { reply.Send(raw); };
}

// Keeps tests independent of one another although WinINet state outlives each of them: a cookie
// stored by one test would otherwise appear as an extra line in the next one's request.
class HttpRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseTestNetworkSettings(); }
    void SetUp() override {
        // WinINet's cookie store lives as long as the process: start each test without one.
        ASSERT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_END_BROWSER_SESSION, nullptr, 0));
    }

    // The one request the server has received.
    static std::string OnlyRequest(const LoopbackServer& server) {
        std::vector<ReceivedRequest> requests = server.Requests();
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        // The test goes on after a failure, so the empty list needs its own check below.
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? "" : requests.back().raw;
    }
};

// ---- the request that goes out

TEST_F(HttpRequestTest, DefaultsSendTheCompletedBlockWithTheDefaultAgent) {
    LoopbackServer server;
    const Text url = server.Url("/status?x=1");
    Text responseHeaders;
    EXPECT_BYTES_EQ(HttpRequest({.url = url, .responseHeaders = &responseHeaders}), ToBytes("ok"));
    // The Referer is the requested URL itself, and the agent line comes before the completed ones.
    EXPECT_EQ(OnlyRequest(server),
              OnTheWire(server, "GET /status?x=1 HTTP/1.1",
                        {kDefaultAgentLine, "Accept: */*", "Referer: " + url, "Accept-Language: zh-cn"}));
    // The text ends with the block's empty line: no padding from the buffer is left behind it.
    EXPECT_GBK_EQ(responseHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
}

TEST_F(HttpRequestTest, MethodIndexChoosesTheVerbAndUnknownOnesSendGet) {
    struct Case {
        int method;
        const char* verb;
    };
    // The last two rows lie just outside the table of verbs on either side and fall back to GET.
    const Case cases[] = {{0, "GET"},    {1, "POST"},     {2, "HEAD"},  {3, "PUT"},
                          {4, "OPTIONS"}, {5, "DELETE"}, {6, "TRACE"}, {7, "CONNECT"},
                          {8, "GET"},     {-1, "GET"}};
    LoopbackServer server;
    const Text url = server.Url("/m");
    // The calls share one server, so the newest record is the one to look at. Only the verb
    // matters here; the answers are ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        (void)HttpRequest({.url = url, .method = c.method});
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Requests().back().method, c.verb);
    }
}

// The missing scheme is not filled in for the Referer: that line repeats the URL as the caller
// wrote it, while the request line and Host come from its parts.
TEST_F(HttpRequestTest, UrlWithoutSchemeIsPlainHttpToItsHostAndPath) {
    LoopbackServer server;
    const Text url = "localhost:" + std::to_string(server.Port()) + "/a?b=1";
    EXPECT_BYTES_EQ(HttpRequest({.url = url}), ToBytes("ok"));
    EXPECT_EQ(OnlyRequest(server),
              OnTheWire(server, "GET /a?b=1 HTTP/1.1",
                        {kDefaultAgentLine, "Accept: */*", "Referer: " + url, "Accept-Language: zh-cn"},
                        "", "localhost:" + std::to_string(server.Port())));
}

// The host is lower-cased for the Host line but keeps its capitals in the Referer, and the absent
// path is requested as "/". The call can succeed because the server certificate also names
// localhost.
TEST_F(HttpRequestTest, HttpsUrlWithCapitalHostAndPortAndNoPath) {
    LoopbackServer server(Transport::kHttps);
    const Text url = "HTTPS://LOCALHOST:" + std::to_string(server.Port());
    EXPECT_BYTES_EQ(HttpRequest({.url = url}), ToBytes("ok"));
    EXPECT_EQ(OnlyRequest(server),
              OnTheWire(server, "GET / HTTP/1.1",
                        {kDefaultAgentLine, "Accept: */*", "Referer: " + url, "Accept-Language: zh-cn"},
                        "", "localhost:" + std::to_string(server.Port())));
}

TEST_F(HttpRequestTest, AgentComesFromTheBlocksUserAgentLine) {
    struct Case {
        const char* name;
        Text block;
        bool normalize;
        std::vector<std::string> wantLines;  // after Host
    };
    // When the block has a line named User-Agent in either spelling, that line goes out in place
    // and no second one is added. When the words only end a longer name, the agent is still taken
    // from there and trimmed, and goes out as a separate line in front. In the last row the exact
    // "User-Agent:" does not occur, so the text after the block's first colon, "Foo", serves as
    // the agent.
    const Case cases[] = {
        {"normalised", "user-agent: Foo", true, {"User-Agent: Foo", "Accept: */*"}},
        {"as given", "user-agent: Foo", false, {"user-agent: Foo", "Accept: */*"}},
        // Inside another name the line is found, so the agent is sent as User-Agent:
        {"inside a name", "X-User-Agent: Foo ", true, {"User-Agent: Foo", "X-User-Agent: Foo ", "Accept: */*"}},
        {"inside a name, fallback of the whole block", "x-user-agent:  Foo", false,
         {"User-Agent: Foo", "x-user-agent:  Foo", "Accept: */*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, since OnlyRequest expects exactly one recorded request.
        LoopbackServer server;
        const Text url = server.Url("/");
        std::vector<std::string> lines = c.wantLines;
        lines.insert(lines.end(), {"Referer: " + url, "Accept-Language: zh-cn"});
        (void)HttpRequest({.url = url, .extraHeaders = &c.block, .normalizeHeaderNames = c.normalize});
        EXPECT_EQ(OnlyRequest(server), OnTheWire(server, "GET / HTTP/1.1", lines));
    }
}

TEST_F(HttpRequestTest, CompletionSearchesTheWholeBlockIgnoringCase) {
    struct Case {
        const char* name;
        Text block;
        std::vector<std::string> added;  // appended behind the block's own lines
    };
    // The search is for the name with its colon, anywhere in the block. "Accept-Encoding:" does
    // not contain "Accept:", so Accept is still added; "Referer:" inside the X-Note value is a
    // hit, so no Referer is added.
    const Case cases[] = {
        {"Accept-Encoding is no Accept", "Accept-Encoding: gzip",
         {"Accept: */*", "Referer: @", "Accept-Language: zh-cn"}},
        {"Referer: inside a value counts", "X-Note: see Referer: here", {"Accept: */*", "Accept-Language: zh-cn"}},
        {"case is ignored", "accept: text/html\r\naccept-language: en", {"Referer: @"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        const Text url = server.Url("/");
        std::vector<std::string> lines{kDefaultAgentLine};
        // The caller's lines keep their order and stand between the agent line and the completed
        // ones.
        for (const Text& line : SplitText(c.block, "\r\n")) lines.push_back(line);
        for (std::string line : c.added) {
            // The table's @ is replaced here because the port, and so the URL, is known only once
            // the case's server is running.
            if (line == "Referer: @") line = "Referer: " + url;
            lines.push_back(line);
        }
        (void)HttpRequest({.url = url, .extraHeaders = &c.block, .normalizeHeaderNames = false});
        EXPECT_EQ(OnlyRequest(server), OnTheWire(server, "GET / HTTP/1.1", lines));
    }
}

// Normalising works on a copy: the line without a colon is missing on the wire but still in the
// caller's text. Switching completion off removes Accept, Referer and Accept-Language, but not the
// agent line or the length of the empty POST body.
TEST_F(HttpRequestTest, CallersHeaderBlockIsSentAfterNormalisingAndStaysUnchanged) {
    LoopbackServer server;
    const Text url = server.Url("/");
    const Text block = "content-TYPE: text/plain\r\nno colon\r\nx-forwarded-for: 1.2.3.4";
    (void)HttpRequest({.url = url, .method = 1, .extraHeaders = &block, .completeHeaders = false});
    EXPECT_EQ(block, "content-TYPE: text/plain\r\nno colon\r\nx-forwarded-for: 1.2.3.4");
    EXPECT_EQ(OnlyRequest(server), OnTheWire(server, "POST / HTTP/1.1",
                                             {kDefaultAgentLine, "Content-TYPE: text/plain",
                                              "X-Forwarded-For: 1.2.3.4", "Content-Length: 0"}));
}

// The byte variable is also an output: given empty, it is filled from the text, and the caller can
// read afterwards what was sent. Completion adds the form Content-Type for this POST.
TEST_F(HttpRequestTest, PostFillsTheCallersBodyBytesFromTheBodyText) {
    LoopbackServer server;
    const Text url = server.Url("/form");
    const Text bodyText = "a=1&b=2";
    Bytes bodyBytes;
    (void)HttpRequest({.url = url, .method = 1, .bodyText = &bodyText, .bodyBytes = &bodyBytes});
    EXPECT_BYTES_EQ(bodyBytes, ToBytes("a=1&b=2"));
    EXPECT_EQ(OnlyRequest(server),
              OnTheWire(server, "POST /form HTTP/1.1",
                        {kDefaultAgentLine, "Accept: */*", "Referer: " + url, "Accept-Language: zh-cn",
                         "Content-Type: application/x-www-form-urlencoded", "Content-Length: 7"},
                        "a=1&b=2"));
}

// Bytes that are not empty win over the text and are not changed. With GET neither is sent, and no
// Content-Type or Content-Length line appears.
TEST_F(HttpRequestTest, BodyBytesGoAsGivenAndGetSendsNoBody) {
    LoopbackServer server;
    const Text url = server.Url("/");
    const Text bodyText = "ignored";
    // The length of 3 keeps the leading zero byte, and the split literal stops b from joining the
    // hex escape.
    Bytes bodyBytes = ToBytes(std::string("\x00\xFF" "b", 3));
    (void)HttpRequest({.url = url, .method = 3, .bodyText = &bodyText, .bodyBytes = &bodyBytes});
    EXPECT_EQ(server.Requests().back().body, std::string("\x00\xFF" "b", 3));
    EXPECT_BYTES_EQ(bodyBytes, ToBytes(std::string("\x00\xFF" "b", 3)));

    Bytes getBytes = ToBytes("x=1");
    (void)HttpRequest({.url = url, .bodyText = &bodyText, .bodyBytes = &getBytes});
    EXPECT_EQ(server.Requests().back().raw,
              OnTheWire(server, "GET / HTTP/1.1",
                        {kDefaultAgentLine, "Accept: */*", "Referer: " + url, "Accept-Language: zh-cn"}));
    EXPECT_BYTES_EQ(getBytes, ToBytes("x=1"));
}

// ---- cookies

TEST_F(HttpRequestTest, SendCookiesGoAsACookieLineOrAsTheCallersWholeLine) {
    struct Case {
        const char* name;
        Text cookies;
        std::vector<std::string> lines;
    };
    // A text that already starts with "Cookie:" is not given a second prefix. An empty list
    // produces no line at all, not a Cookie line without a value.
    const Case cases[] = {
        {"a list", "a=1; b=2", {"Cookie: a=1; b=2"}},
        {"a whole line", "Cookie: a=1", {"Cookie: a=1"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        // A merge may write into the list, so the call gets a copy and the table stays constant.
        Text cookies = c.cookies;
        (void)HttpRequest({.url = server.Url("/"), .sendCookies = &cookies, .completeHeaders = false});
        std::vector<std::string> lines{kDefaultAgentLine};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(OnlyRequest(server), OnTheWire(server, "GET / HTTP/1.1", lines));
    }
}

TEST_F(HttpRequestTest, WinInetsCookieStoreServesOnlyCallsWithoutSendCookies) {
    // Any path but /login sends the received Cookie line back as the body, so a response body
    // shows directly which cookies the request carried.
    LoopbackServer server(Transport::kHttp, [](const ReceivedRequest& request, Reply& reply) {
        if (request.target == "/login") {
            reply.Respond("200 OK", {"Set-Cookie: sid=7f; Path=/"}, "");
        } else {
            reply.Respond("200 OK", {}, request.Header("Cookie"));
        }
    });
    // An empty list is not the same as none: passing one turns the store off for the call in both
    // directions. The cookie from this login is therefore not kept, and the next call has nothing
    // to send.
    Text empty;
    (void)HttpRequest({.url = server.Url("/login"), .sendCookies = &empty});
    EXPECT_BYTES_EQ(HttpRequest({.url = server.Url("/who")}), ToBytes("")) << "not stored";

    (void)HttpRequest({.url = server.Url("/login")});
    // Both calls leave sendCookies out, so the login's cookie is stored and sent again. The two
    // calls that follow show the stored cookie staying out as soon as a list is passed, whether
    // filled or empty.
    EXPECT_BYTES_EQ(HttpRequest({.url = server.Url("/who")}), ToBytes("sid=7f"));
    Text mine = "a=1";
    EXPECT_BYTES_EQ(HttpRequest({.url = server.Url("/who"), .sendCookies = &mine}), ToBytes("a=1"));
    Text none;
    EXPECT_BYTES_EQ(HttpRequest({.url = server.Url("/who"), .sendCookies = &none}), ToBytes(""));
}

TEST_F(HttpRequestTest, ReceivedCookiesTakeOnlyExactSetCookieLines) {
    struct Case {
        const char* name;
        std::string headerLines;
        Text want;
    };
    // Only lines that begin exactly with "Set-Cookie: " count, unlike the header completion, which
    // ignores case. Each value is cut at its first semicolon and trimmed, and the results are
    // joined by "; ". With no match the variable is emptied, so "old" never survives.
    const Case cases[] = {
        {"none", "X-A: 1\r\n", ""},
        {"other case", "set-cookie: a=1\r\n", ""},
        {"no space", "Set-Cookie:a=1\r\n", ""},
        {"cut at ;", "Set-Cookie: sid=7f; path=/; HttpOnly\r\n", "sid=7f"},
        {"no ;, trimmed", "Set-Cookie:  lang=en  \r\n", "lang=en"},
        {"several", "Set-Cookie: sid=7f; path=/\r\nX-B: 2\r\nSet-Cookie: lang=en\r\n", "sid=7f; lang=en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(Transport::kHttp,
                              Answer("HTTP/1.1 200 OK\r\n" + c.headerLines + "Content-Length: 0\r\n\r\n"));
        Text received = "old";
        (void)HttpRequest({.url = server.Url("/"), .receivedCookies = &received});
        EXPECT_GBK_EQ(received, c.want);
    }
}

// Merging is on by default and needs a send list. The response brings b=3 and c=4, which replace
// b=2 and stand before the remaining a=1; both variables then hold the same text.
TEST_F(HttpRequestTest, MergeCookiesWritesTheMergedListIntoBothWhenAsked) {
    LoopbackServer server(Transport::kHttp,
                          Answer("HTTP/1.1 200 OK\r\nSet-Cookie: b=3\r\nSet-Cookie: c=4\r\nContent-Length: 0\r\n\r\n"));
    Text cookies = "a=1; b=2";
    Text received;
    (void)HttpRequest({.url = server.Url("/"), .sendCookies = &cookies, .receivedCookies = &received});
    EXPECT_GBK_EQ(cookies, "b=3; c=4; a=1");
    EXPECT_GBK_EQ(received, "b=3; c=4; a=1");

    cookies = "a=1; b=2";
    (void)HttpRequest({.url = server.Url("/"), .sendCookies = &cookies, .receivedCookies = &received,
                       .mergeCookies = false});
    // With merging off the send list is only read, and the received list holds just this
    // response's cookies.
    EXPECT_GBK_EQ(cookies, "a=1; b=2");
    EXPECT_GBK_EQ(received, "b=3; c=4");

    Text empty;
    (void)HttpRequest({.url = server.Url("/"), .sendCookies = &empty, .receivedCookies = &received});
    EXPECT_GBK_EQ(empty, "b=3; c=4") << "an empty list given still merges";

    // Shows that the earlier content is replaced rather than merged when there is no send list.
    received = "kept";
    (void)HttpRequest({.url = server.Url("/"), .receivedCookies = &received});
    EXPECT_GBK_EQ(received, "b=3; c=4") << "no merge without sendCookies";
}

// ---- the response

TEST_F(HttpRequestTest, HeaderBlockMustFitWithItsZeroIntoTheCapacity) {
    // A block of `size` bytes: status line, one filler header, the Set-Cookie line, empty line.
    auto blockOf = [](std::size_t size) {
        const std::string fixed = "HTTP/1.1 200 OK\r\nX-Fill: \r\nSet-Cookie: a=1\r\nContent-Length: 4\r\n\r\n";
        std::string block = fixed;
        // The filler goes to the end of the X-Fill value and makes up the difference, so the block
        // is exactly `size` bytes long. `size` must not be below the fixed part, or the unsigned
        // subtraction would wrap.
        block.insert(fixed.find("\r\nSet-Cookie"), std::string(size - fixed.size(), 'f'));
        return block;
    };
    for (std::size_t size : {4999u, 5000u, 6000u}) {
        SCOPED_TRACE(size);
        const std::string block = blockOf(size);
        ASSERT_EQ(block.size(), size);
        LoopbackServer server(Transport::kHttp, Answer(block + "body"));
        Text responseHeaders;
        Text received = "old";
        EXPECT_BYTES_EQ(HttpRequest({.url = server.Url("/"), .receivedCookies = &received,
                                     .responseHeaders = &responseHeaders}),
                        ToBytes("body"));
        // Strictly less, because the terminating zero needs a place too: a block of exactly the
        // capacity no longer fits.
        const bool fits = size < static_cast<std::size_t>(kResponseHeadersCapacity);
        EXPECT_EQ(responseHeaders, fits ? block : kNoHeaders);
        // The cookies are read from the delivered header block, so one that does not fit yields no
        // cookies either. The body is not affected and arrives whole in each case.
        EXPECT_GBK_EQ(received, fits ? "a=1" : "");
    }
}

TEST_F(HttpRequestTest, BodiesComeWholeWhateverTheirForm) {
    std::string big(5 * 1024 * 1024, 'b');
    // A zero byte inside the body shows that its length is not found by searching for a
    // terminator.
    big[12345] = '\0';
    struct Case {
        const char* name;
        std::string raw;
        std::string want;
    };
    // The status does not matter: the body of a 500 is returned like that of a 200. In the chunked
    // case the sizes and line ends vanish and 4 + 3 = 7 bytes remain.
    const Case cases[] = {
        {"error status", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", "oops"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n3\r\nefg\r\n0\r\n\r\n", "abcdefg"},
        {"5 MB", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big, big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(Transport::kHttp, Answer(c.raw));
        Bytes body = HttpRequest({.url = server.Url("/")});
        // Compared as a plain condition so that a failure prints only the size and not megabytes
        // of content.
        EXPECT_TRUE(body == ToBytes(c.want)) << body.size() << " bytes";
    }
}

TEST_F(HttpRequestTest, RedirectsAreFollowedIntoHttpsUnlessNoRedirect) {
    // Declared before the redirecting server, whose handler holds a reference to it: locals are
    // destroyed in reverse order, so the reference stays valid while that handler can run.
    LoopbackServer secure(Transport::kHttps, Answer("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure"));
    LoopbackServer plain(Transport::kHttp, [&secure](const ReceivedRequest&, Reply& reply) {
        reply.Respond("302 Found", {"Location: " + secure.Url("/")}, "moved");
    });
    Text responseHeaders;
    EXPECT_BYTES_EQ(HttpRequest({.url = plain.Url("/"), .responseHeaders = &responseHeaders}), ToBytes("secure"));
    // After a redirect the header block is that of the final response; nothing of the 302 remains
    // in it.
    EXPECT_GBK_EQ(responseHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n");

    EXPECT_BYTES_EQ(HttpRequest({.url = plain.Url("/"), .responseHeaders = &responseHeaders, .noRedirect = true}),
                    ToBytes("moved"));
    // The status line with its CR LF is exactly 20 bytes.
    EXPECT_EQ(responseHeaders.substr(0, 20), "HTTP/1.1 302 Found\r\n");
    // Still the one request from the first call, so the second did not go on to the target.
    EXPECT_EQ(secure.Requests().size(), 1u);
}

// ---- failures

TEST_F(HttpRequestTest, ServersThatCannotBeReachedGiveNoBodyAndSpaces) {
    int refusedPort;
    {
        // The server lives only long enough to obtain a port number; once its scope ends nothing
        // listens there and a connection is refused.
        LoopbackServer gone;
        refusedPort = gone.Port();
    }
    UnansweredPort unanswered;
    LoopbackServer silent(Transport::kHttp, [](const ReceivedRequest&, Reply& reply) { reply.Hang(); });
    LoopbackServer untrusted(Transport::kHttpsUntrusted);
    struct Case {
        const char* name;
        Text url;
    };
    // The four rows fail at different stages: connecting is refused, connecting times out, waiting
    // for a response times out, and the TLS handshake is rejected. The two time-outs are the ones
    // the fixture sets, about a second each.
    const Case cases[] = {
        {"refused port", "http://127.0.0.1:" + std::to_string(refusedPort) + "/"},
        {"host that does not answer", "http://127.0.0.1:" + std::to_string(unanswered.Port()) + "/"},
        {"server that does not answer", silent.Url("/")},
        {"untrusted certificate", untrusted.Url("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text responseHeaders = "old";
        Text received = "old";
        Text cookies = "a=1";
        // The old texts show which outputs are written on failure: the headers become spaces, and
        // the merge of no new cookies with a=1 puts a=1 into the received list.
        EXPECT_BYTES_EQ(HttpRequest({.url = c.url, .sendCookies = &cookies, .receivedCookies = &received,
                                     .responseHeaders = &responseHeaders}),
                        Bytes());
        EXPECT_EQ(responseHeaders, kNoHeaders);
        EXPECT_GBK_EQ(received, "a=1") << "the merge still runs";
        EXPECT_GBK_EQ(cookies, "a=1");
    }
    // The certificate is refused during the handshake, before any HTTP request is sent.
    EXPECT_TRUE(untrusted.Requests().empty());
}

// The response promises 3000 bytes and the connection ends after 1500. The caller gets those 1500
// bytes and the intact header block; only the gap to Content-Length reveals that the body is
// incomplete.
TEST_F(HttpRequestTest, DroppedConnectionGivesThePartReadSoFar) {
    LoopbackServer server(Transport::kHttp, [](const ReceivedRequest&, Reply& reply) {
        reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + std::string(1500, 'p'));
        reply.Drop();
    });
    Text responseHeaders;
    EXPECT_BYTES_EQ(HttpRequest({.url = server.Url("/"), .responseHeaders = &responseHeaders}),
                    ToBytes(std::string(1500, 'p')));
    EXPECT_GBK_EQ(responseHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n");
}

TEST_F(HttpRequestTest, HandlesThatCannotBeOpenedLeaveEveryOutputAlone) {
    const Text blankProxy = " ";  // "http= " names no proxy: the root handle fails
    struct Case {
        const char* name;
        Text url;
        const Text* proxy;
    };
    // These calls end before a request exists, unlike a failed transfer, which fills the headers
    // with spaces and runs the merge. Port 70000 is beyond 65535, the highest TCP port.
    const Case cases[] = {
        {"no root handle", "http://127.0.0.1:1/", &blankProxy},
        {"no connection: empty host", "http:///path", nullptr},
        {"no connection: port out of range", "http://127.0.0.1:70000/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text cookies = "a=1";
        Text received = "r";
        Text responseHeaders = "h";
        const Text bodyText = "t";
        Bytes bodyBytes;
        EXPECT_BYTES_EQ(HttpRequest({.url = c.url, .method = 1, .bodyText = &bodyText, .sendCookies = &cookies,
                                     .receivedCookies = &received, .responseHeaders = &responseHeaders,
                                     .bodyBytes = &bodyBytes, .proxyAddress = c.proxy}),
                        Bytes());
        EXPECT_EQ(cookies, "a=1");
        EXPECT_EQ(received, "r");
        EXPECT_EQ(responseHeaders, "h");
        // Not even the body bytes are filled from the text, although this is a POST with an empty
        // byte variable.
        EXPECT_TRUE(bodyBytes.empty());
    }
}

// ---- proxies

TEST_F(HttpRequestTest, ProxyAddressReachesTheProxyForEachKind) {
    LoopbackServer plain;
    LoopbackServer secure(Transport::kHttps);
    HttpProxy proxy;
    SocksProxy socks;
    // The addresses are kept in variables because the call takes a pointer to the text.
    const Text proxyAddress = proxy.Address();
    const Text socksAddress = socks.Address();

    EXPECT_BYTES_EQ(HttpRequest({.url = plain.Url("/p"), .proxyAddress = &proxyAddress}), ToBytes("ok"));
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0].target, plain.Url("/p")) << "http=: a plain request in absolute form";

    EXPECT_BYTES_EQ(HttpRequest({.url = secure.Url("/s"), .proxyAddress = &proxyAddress}), ToBytes("ok"));
    ASSERT_EQ(proxy.Requests().size(), 2u);
    // For HTTPS the proxy sees only the CONNECT with host and port; the path /s travels encrypted
    // inside the tunnel.
    EXPECT_EQ(proxy.Requests()[1].method + " " + proxy.Requests()[1].target, "CONNECT " + secure.Address())
        << "HTTPS tunnels through the same proxy";

    EXPECT_BYTES_EQ(HttpRequest({.url = secure.Url("/t"), .proxyAddress = &socksAddress, .socksProxy = true}),
                    ToBytes("ok"));
    // The same kind of address goes through SOCKS once the flag is set. The SOCKS proxy records
    // the tunnel, the HTTP proxy's count stays at 2, and the origin receives /t.
    EXPECT_EQ(socks.Destinations(), std::vector<std::string>{secure.Address()});
    EXPECT_EQ(proxy.Requests().size(), 2u);
    EXPECT_EQ(secure.Requests().back().target, "/t");
}

}  // namespace
