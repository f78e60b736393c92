/*
 * Drives the WinINet-style calls against local servers and checks both the bytes sent and the
 * results returned. Most tests describe a request in a Call, pass it to Exchange, and compare the
 * Outcome with what the LoopbackServer recorded. Exchange runs the complete sequence from opening
 * a session to closing it, even when sending fails, so the failure tests can look at the later
 * calls too. Tests about handles and buffer sizes make the calls directly. The cookie store
 * outlives sessions, so it is cleared before each test.
 */
#include "platform/wininet/WinInet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/NetworkSettings.h"

namespace {

using Transport = LoopbackServer::Transport;

// One request through the calls, as a client of WinINet makes it.
struct Call {
    // Tests fill these fields with designated initializers, which must follow the declaration
    // order; reordering the fields breaks the callers.
    std::string host = "127.0.0.1";
    int port = 0;
    std::string verb = "GET";
    std::string path = "/";
    // A test that names its own flags replaces this default rather than adding to it.
    DWORD flags = INTERNET_FLAG_RELOAD;
    std::string headers{};
    std::string body{};
    // Zero means that the option is not set at all, leaving the request with its initial security
    // flags.
    DWORD securityFlags = 0;
    std::string proxy{};  // INTERNET_OPEN_TYPE_PROXY when not empty
    // Both the size of the read buffer and the number of bytes asked for in each read.
    DWORD readSize = 1024;
};

// What the calls gave back.
struct Outcome {
    BOOL sent = FALSE;
    std::string body;
    BOOL lastRead = FALSE;  // the read that delivered 0 bytes
    // Stays true only while no read reports more bytes than were asked for.
    bool piecesFitBuffer = true;
    BOOL queried = FALSE;
    std::string headers;
};

constexpr const char* kAgent = "TestAgent/1.0";

// Performs one request from session to close and collects the results without judging them:
// success of sending, reading and querying is left to the caller. Only opening, setting options
// and closing are checked here, with EXPECT, because ASSERT cannot be used in a function that
// returns a value.
Outcome Exchange(const Call& call) {
    Outcome outcome;
    HINTERNET session =
        call.proxy.empty() ? InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)
                           : InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PROXY, call.proxy.c_str(), "", 0);
    EXPECT_NE(session, nullptr);
    HINTERNET connection =
        InternetConnectA(session, call.host.c_str(), static_cast<INTERNET_PORT>(call.port), nullptr,
                         nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    EXPECT_NE(connection, nullptr);
    HINTERNET request = HttpOpenRequestA(connection, call.verb.c_str(), call.path.c_str(),
                                         "HTTP/1.1", nullptr, nullptr, call.flags, 0);
    EXPECT_NE(request, nullptr);
    // The option belongs to the request handle and has to be set before sending, since redirects
    // are followed during the send.
    if (call.securityFlags != 0) {
        DWORD flags = call.securityFlags;
        EXPECT_TRUE(InternetSetOptionA(request, INTERNET_OPTION_SECURITY_FLAGS, &flags, sizeof flags));
    }
    // A copy, because the call takes the body through a non-const pointer.
    std::string body = call.body;
    // Empty headers and an empty body go in as null with length 0, the way a caller without them
    // would pass them.
    outcome.sent = HttpSendRequestA(request, call.headers.empty() ? nullptr : call.headers.c_str(),
                                    static_cast<DWORD>(call.headers.size()),
                                    body.empty() ? nullptr : body.data(),
                                    static_cast<DWORD>(body.size()));
    std::vector<char> buffer(call.readSize);
    for (;;) {
        // Starts at a nonzero value so that the loop ends only when the call itself writes 0,
        // which it must do on failure as well.
        DWORD read = 12345;
        BOOL ok = InternetReadFile(request, buffer.data(), call.readSize, &read);
        // Zero bytes end the loop whatever the return value. TRUE with 0 bytes is the regular end
        // of the body; FALSE with 0 bytes means that it broke off or that there was no response.
        if (read == 0) {
            outcome.lastRead = ok;
            break;
        }
        outcome.piecesFitBuffer = outcome.piecesFitBuffer && read <= call.readSize;
        outcome.body.append(buffer.data(), read);
    }
    std::string headers(20000, ' ');
    // Goes in as the size of the buffer and comes back as the length of the block without its
    // terminating zero, which is why headers[length] must be that zero.
    DWORD length = static_cast<DWORD>(headers.size());
    outcome.queried = HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &length, nullptr);
    if (outcome.queried) {
        EXPECT_EQ(headers[length], '\0');
        outcome.headers = headers.substr(0, length);
    }
    // Closed from the innermost handle outwards: closing the session first would already close the
    // other two, and their own closes would then fail.
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_TRUE(InternetCloseHandle(session));
    return outcome;
}

// Makes a handler that sends the same raw bytes for each request. The string is captured by value
// because the handler outlives this call.
Handler Answer(std::string raw) {
    return [raw](const ReceivedRequest&, Reply& reply) { reply.Send(raw); };
}

// The Host line a request to this server must carry. It includes the port, which differs from
// server to server.
std::string Host(const LoopbackServer& server) { return "Host: " + server.Address() + "\r\n"; }

class WinInetTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite opens a session.
    static void SetUpTestSuite() { UseTestNetworkSettings(); }
    void SetUp() override {
        // A null handle addresses the state shared by all sessions. Cookies are not kept apart by
        // port, so without this a cookie set by one test's server could reach another server on
        // 127.0.0.1.
        ASSERT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_END_BROWSER_SESSION, nullptr, 0));
    }
};

// ---- handles

TEST_F(WinInetTest, HandlesCloseInReverseOrderAndClosedHandlesFail) {
    HINTERNET session = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", 80, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(connection, nullptr);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);

    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_FALSE(InternetCloseHandle(request));
    // Preset to 7 to show that a failing read still sets the count to 0.
    DWORD read = 7;
    char byte;
    EXPECT_FALSE(InternetReadFile(request, &byte, 1, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(HttpOpenRequestA(request, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0), nullptr)
        << "a request is no connection";
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_TRUE(InternetCloseHandle(session));
    EXPECT_FALSE(InternetCloseHandle(nullptr));
}

TEST_F(WinInetTest, ClosingASessionClosesTheHandlesBeneathIt) {
    HINTERNET session = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", 80, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0);
    EXPECT_TRUE(InternetCloseHandle(session));
    // Neither child handle was closed by itself, so these failures come from closing the session
    // alone.
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(InternetCloseHandle(request));
    EXPECT_FALSE(InternetCloseHandle(connection));
}

TEST_F(WinInetTest, OpeningFailsForUnusableArguments) {
    EXPECT_EQ(InternetOpenA(kAgent, 2, nullptr, nullptr, 0), nullptr) << "unknown access type";
    EXPECT_EQ(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PROXY, "", "", 0), nullptr);
    EXPECT_EQ(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PROXY, nullptr, "", 0), nullptr);
    // A well-formed list, but it names a proxy for FTP only, which leaves nothing usable for HTTP
    // or HTTPS.
    EXPECT_EQ(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PROXY, "ftp=127.0.0.1:21", "", 0), nullptr);

    // A valid session, so that the refusals below come from the host, the service or the option
    // and not from the handle.
    HINTERNET session = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    EXPECT_EQ(InternetConnectA(session, "", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    EXPECT_EQ(InternetConnectA(session, nullptr, 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    EXPECT_EQ(InternetConnectA(session, "127.0.0.1", 21, nullptr, nullptr, 1, 0, 0), nullptr)
        << "FTP is no service here";
    EXPECT_EQ(InternetConnectA(nullptr, "127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    DWORD flags = 0;
    EXPECT_FALSE(InternetSetOptionA(session, INTERNET_OPTION_SECURITY_FLAGS, &flags, sizeof flags))
        << "security flags belong to a request";
    EXPECT_TRUE(InternetCloseHandle(session));
}

// ---- what goes on the wire

TEST_F(WinInetTest, SendsHeaderLinesAsGivenWithTheAgent) {
    LoopbackServer server;
    Outcome outcome = Exchange({.port = server.Port(),
                           .path = "/quote?a=1&b=%20",
                           .headers = "X-One: 1\r\n\r\nX-Empty:\r\nno colon here\r\nx-lower:  spaced  \r\n"});
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.body, "ok");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The whole request is compared, so this also fixes the order: Host, then the agent, then the
    // caller's lines. The path goes out with its escapes untouched.
    EXPECT_EQ(server.Requests()[0].raw,
              "GET /quote?a=1&b=%20 HTTP/1.1\r\n" + Host(server) +
                  "User-Agent: TestAgent/1.0\r\n"
                  "X-One: 1\r\n"
                  "X-Empty:\r\n"
                  "x-lower:  spaced  \r\n"
                  "\r\n");
}

TEST_F(WinInetTest, TheBlocksOwnUserAgentReplacesTheAgent) {
    LoopbackServer server;
    ASSERT_TRUE(Exchange({.port = server.Port(), .headers = "user-agent: Mine\r\nAccept: */*"}).sent);
    // The name is matched without regard to case, and the caller's line keeps its place and
    // spelling. The last line came without a line end and gets one.
    EXPECT_EQ(server.Requests()[0].raw,
              "GET / HTTP/1.1\r\n" + Host(server) + "user-agent: Mine\r\nAccept: */*\r\n\r\n");
}

TEST_F(WinInetTest, SendsEachVerbWithItsBody) {
    struct Case {
        const char* name;
        std::string verb, body, want;  // want: request line .. headers after Host and agent
    };
    // The '|' marks where the Host and agent lines go, since the port is not known when the table
    // is built. An empty POST still announces Content-Length: 0, while DELETE and OPTIONS without
    // a body send no length.
    const Case cases[] = {
        {"POST with body", "POST", "a=1&b=2", "POST / HTTP/1.1\r\n|Content-Length: 7\r\n\r\na=1&b=2"},
        {"POST without body", "POST", "", "POST / HTTP/1.1\r\n|Content-Length: 0\r\n\r\n"},
        {"PUT with body", "PUT", "x", "PUT / HTTP/1.1\r\n|Content-Length: 1\r\n\r\nx"},
        {"DELETE", "DELETE", "", "DELETE / HTTP/1.1\r\n|\r\n"},
        {"OPTIONS", "OPTIONS", "", "OPTIONS / HTTP/1.1\r\n|\r\n"},
        {"GET with body", "GET", "q", "GET / HTTP/1.1\r\n|Content-Length: 1\r\n\r\nq"},
    };
    LoopbackServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by the cases, so each one counts from the number of requests
        // already recorded.
        std::size_t before = server.Requests().size();
        EXPECT_TRUE(Exchange({.port = server.Port(), .verb = c.verb, .body = c.body}).sent);
        // Fatal on purpose: without a new request, back() below would show the previous case's
        // request or none at all.
        ASSERT_EQ(server.Requests().size(), before + 1);
        std::string want = c.want;
        want.replace(want.find('|'), 1, Host(server) + "User-Agent: TestAgent/1.0\r\n");
        EXPECT_EQ(server.Requests().back().raw, want);
    }
}

TEST_F(WinInetTest, HeadGetsTheHeadersAndNoBody) {
    // The 500 describes what a GET would return. The reader must not wait for those bytes after a
    // HEAD.
    LoopbackServer server(Transport::kHttp, Answer("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n"));
    Outcome outcome = Exchange({.port = server.Port(), .verb = "HEAD"});
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.body, "");
    EXPECT_EQ(outcome.headers, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n");
}

// ---- what comes back

TEST_F(WinInetTest, RawHeaderBlockIsTheResponsesAsSent) {
    // The block mixes name cases, a missing space after a colon, extra spaces and a repeated name.
    // None of it may be tidied or merged, since callers get the raw text.
    const std::string head =
        "HTTP/1.1 404 Not Found\r\nset-cookie: a=1\r\nSet-Cookie:b=2\r\nX-Odd:   spaced \r\n"
        "Content-Length: 9\r\n\r\n";
    LoopbackServer server(Transport::kHttp, Answer(head + "not found"));
    Outcome outcome = Exchange({.port = server.Port()});
    EXPECT_TRUE(outcome.sent);
    EXPECT_TRUE(outcome.lastRead);
    EXPECT_EQ(outcome.body, "not found") << "an error status has its body";
    EXPECT_TRUE(outcome.queried);
    EXPECT_EQ(outcome.headers, head);
}

TEST_F(WinInetTest, BareLineFeedsInTheResponseBecomeCrLf) {
    LoopbackServer server(Transport::kHttp, Answer("HTTP/1.1 200 OK\nContent-Length: 2\n\nhi"));
    Outcome outcome = Exchange({.port = server.Port()});
    EXPECT_EQ(outcome.body, "hi");
    EXPECT_EQ(outcome.headers, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
}

TEST_F(WinInetTest, InterimResponsesAndTrailersStayOutOfTheHeaderBlock) {
    LoopbackServer server(Transport::kHttp,
                          Answer("HTTP/1.1 100 Continue\r\n\r\n"
                                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "3\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: t\r\n\r\n"));
    Outcome outcome = Exchange({.port = server.Port()});
    EXPECT_EQ(outcome.body, "abcde");
    EXPECT_EQ(outcome.headers, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
}

TEST_F(WinInetTest, ReadsDeliverAtMostTheSizeAskedAndTheWholeBody) {
    std::string body;
    // The letters repeat every 26 bytes, so a lost or doubled byte shifts the rest of the pattern
    // and shows up in the comparison.
    for (int i = 0; i < 5 * 1024 * 1024; ++i) body += static_cast<char>('a' + i % 26);
    // The body is captured by reference, which holds because it is declared before the server and
    // therefore destroyed after it.
    LoopbackServer server(Transport::kHttp, [&body](const ReceivedRequest&, Reply& reply) {
        reply.Respond("200 OK", {}, body);
    });
    for (DWORD size : {1u, 7u, 1024u, 1u << 20}) {
        SCOPED_TRACE(size);
        Outcome outcome = Exchange({.port = server.Port(), .readSize = size});
        EXPECT_TRUE(outcome.piecesFitBuffer);
        // Compared inside EXPECT_TRUE so that a failure prints the size received and not two texts
        // of 5 MB.
        EXPECT_TRUE(outcome.body == body) << "got " << outcome.body.size() << " bytes";
        EXPECT_TRUE(outcome.lastRead);
        if (size == 1) break;  // a 5 MB body byte by byte once is enough
    }
}

TEST_F(WinInetTest, QueryNeedsRoomForTheBlockAndItsZero) {
    LoopbackServer server(Transport::kHttp, Answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    const std::string block = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    HINTERNET session = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()),
                                            nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0);
    DWORD length = 100;
    std::string buffer(100, ' ');
    // The buffer of 100 bytes is large enough, so this refusal comes from the missing response and
    // not from the size.
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr))
        << "nothing sent yet";
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));

    length = static_cast<DWORD>(block.size());  // one byte short: the zero does not fit
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr));
    // The refused call reports the room needed, counting the zero: the block is 38 bytes long, so
    // length becomes 39.
    EXPECT_EQ(length, block.size() + 1);
    EXPECT_EQ(buffer, std::string(100, ' ')) << "nothing written";

    // Works without touching length again, because it still holds the 39 reported by the refused
    // call. On success it becomes 38, the text without the zero.
    EXPECT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr));
    EXPECT_EQ(length, block.size());
    EXPECT_EQ(buffer.substr(0, block.size() + 1), block + '\0');
    EXPECT_FALSE(HttpQueryInfoA(request, 19, buffer.data(), &length, nullptr)) << "another info level";
    // Closes the connection and the request along with the session.
    InternetCloseHandle(session);
}

// ---- redirects

TEST_F(WinInetTest, RedirectsAreFollowedAcrossHttpAndHttps) {
    // Each server needs the other's address for its redirect. This one therefore starts with a
    // fixed answer and gets its real handler once the plain server exists.
    LoopbackServer secure(Transport::kHttps, Answer("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure"));
    LoopbackServer plain(Transport::kHttp, [&secure](const ReceivedRequest& request, Reply& reply) {
        if (request.target == "/start") {
            reply.Respond("302 Found", {"Location: " + secure.Url("/there")}, "moved");
        } else {
            reply.Respond("200 OK", {}, "plain");
        }
    });
    secure.Answer([&plain](const ReceivedRequest&, Reply& reply) {
        reply.Respond("301 Moved Permanently", {"Location: " + plain.Url("/back")}, "");
    });
    // Both permissions are needed, as the chain crosses in both directions: /start over HTTP,
    // /there over HTTPS, then /back over HTTP.
    const DWORD both = SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTPS | SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTP;
    Outcome outcome = Exchange({.port = plain.Port(), .path = "/start", .securityFlags = both});
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.body, "plain");
    EXPECT_EQ(outcome.headers, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n") << "the final response's";
    // Fatal, because the next line indexes the first request.
    ASSERT_EQ(secure.Requests().size(), 1u);
    EXPECT_EQ(secure.Requests()[0].target, "/there");
    ASSERT_EQ(plain.Requests().size(), 2u);
    EXPECT_EQ(plain.Requests()[1].target, "/back");
}

TEST_F(WinInetTest, RedirectsThatAreNotAllowedOrAskedForStayUnfollowed) {
    LoopbackServer secure(Transport::kHttps);
    LoopbackServer plain(Transport::kHttp, [&secure](const ReceivedRequest&, Reply& reply) {
        reply.Respond("302 Found", {"Location: " + secure.Url("/")}, "moved");
    });
    struct Case {
        const char* name;
        DWORD flags, securityFlags;
        BOOL sent;
        // The total since the start of the test, not per case, because the server is shared. The
        // third case expects 1 since it adds nothing to the request of the second.
        std::size_t secureRequests;
    };
    const Case cases[] = {
        {"no flag for crossing to HTTPS", INTERNET_FLAG_RELOAD, 0, FALSE, 0},
        {"the request flag allows it", INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS, 0, TRUE, 1},
        {"no automatic redirect", INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS,
         SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTPS, TRUE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = Exchange({.port = plain.Port(), .flags = c.flags, .securityFlags = c.securityFlags});
        EXPECT_EQ(outcome.sent, c.sent);
        EXPECT_EQ(secure.Requests().size(), c.secureRequests);
        if (c.secureRequests == 0 || (c.flags & INTERNET_FLAG_NO_AUTO_REDIRECT)) {
            EXPECT_EQ(outcome.body, "moved") << "the redirect response stays readable";
            // Compares the status line with its line end, 20 characters, and the first two letters
            // of Location. The rest contains a port that changes between runs.
            EXPECT_EQ(outcome.headers.substr(0, 22), "HTTP/1.1 302 Found\r\nLo");
        } else {
            EXPECT_EQ(outcome.body, "ok");
        }
    }
}

TEST_F(WinInetTest, SeeOtherTurnsAPostIntoAGetAndTemporaryRedirectKeepsIt) {
    LoopbackServer server(Transport::kHttp, [](const ReceivedRequest& request, Reply& reply) {
        if (request.target == "/303") {
            reply.Respond("303 See Other", {"Location: /done"}, "");
        } else if (request.target == "/307") {
            reply.Respond("307 Temporary Redirect", {"Location: /done"}, "");
        } else {
            // Echoes the method and body of the request that finally arrives, so the caller can
            // read from the response what the redirect did to them.
            reply.Respond("200 OK", {}, request.method + " " + request.body);
        }
    });
    // Nothing follows the space because the body is dropped together with the POST. After a 307,
    // method and body are both sent again.
    EXPECT_EQ(Exchange({.port = server.Port(), .verb = "POST", .path = "/303", .body = "a=1"}).body, "GET ");
    EXPECT_EQ(Exchange({.port = server.Port(), .verb = "POST", .path = "/307", .body = "a=1"}).body, "POST a=1");
}

// ---- cookies

TEST_F(WinInetTest, TheCookieStoreServesLaterRequestsUnlessCookiesAreOff) {
    LoopbackServer server(Transport::kHttp, [](const ReceivedRequest& request, Reply& reply) {
        if (request.target == "/set") {
            // Neither cookie has an expiry, so both last until the browser session ends. The
            // second has no Path, and its default, taken from /set, is "/", which covers /get as
            // well.
            reply.Respond("200 OK", {"Set-Cookie: sid=7f; Path=/", "Set-Cookie: lang=en"}, "");
        } else {
            // Returns the Cookie header as the body, so the tests below see in the response what
            // was sent.
            reply.Respond("200 OK", {}, request.Header("Cookie"));
        }
    });
    EXPECT_TRUE(Exchange({.port = server.Port(), .path = "/set", .flags = INTERNET_FLAG_NO_COOKIES}).sent);
    // Sent with cookies enabled, so an empty answer proves that the /set before it stored nothing.
    EXPECT_EQ(Exchange({.port = server.Port(), .path = "/get"}).body, "") << "not stored when off";

    EXPECT_TRUE(Exchange({.port = server.Port(), .path = "/set"}).sent);
    std::string sent = Exchange({.port = server.Port(), .path = "/get"}).body;
    // Each cookie is looked up separately, which leaves their order in the header open.
    EXPECT_NE(sent.find("sid=7f"), std::string::npos) << sent;
    EXPECT_NE(sent.find("lang=en"), std::string::npos) << sent;
    // The store holds both cookies at this point, so the flag alone keeps them from being sent.
    EXPECT_EQ(Exchange({.port = server.Port(), .path = "/get", .flags = INTERNET_FLAG_NO_COOKIES}).body, "")
        << "not sent when off";
    EXPECT_EQ(server.Requests().back().Header("Cookie"), "");

    ASSERT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_END_BROWSER_SESSION, nullptr, 0));
    // Exchange opens a new session for each request, and the cookies survived that above; it takes
    // the explicit option to drop them.
    EXPECT_EQ(Exchange({.port = server.Port(), .path = "/get"}).body, "") << "a new session forgets";
}

// ---- TLS

TEST_F(WinInetTest, HttpsTrustsTheExtraCaAndRefusesAnUntrustedCertificate) {
    LoopbackServer trusted(Transport::kHttps);
    // INTERNET_FLAG_SECURE is what selects TLS; the port alone does not.
    Outcome good = Exchange({.host = "localhost", .port = trusted.Port(), .flags = INTERNET_FLAG_SECURE});
    EXPECT_TRUE(good.sent);
    EXPECT_EQ(good.body, "ok");
    EXPECT_EQ(trusted.Requests()[0].Header("Host"), "localhost:" + std::to_string(trusted.Port()));

    LoopbackServer untrusted(Transport::kHttpsUntrusted);
    Outcome bad = Exchange({.port = untrusted.Port(), .flags = INTERNET_FLAG_SECURE});
    // The certificate is refused during the handshake, so the send fails and no request, with its
    // headers or body, reaches the server.
    EXPECT_FALSE(bad.sent);
    EXPECT_EQ(bad.body, "");
    EXPECT_FALSE(bad.lastRead);
    EXPECT_FALSE(bad.queried);
    EXPECT_TRUE(untrusted.Requests().empty());
}

TEST_F(WinInetTest, ConnectionsAreReusedAcrossHandles) {
    for (Transport transport : {Transport::kHttp, Transport::kHttps}) {
        LoopbackServer server(transport);
        DWORD flags = transport == Transport::kHttps ? INTERNET_FLAG_SECURE : 0;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Exchange({.port = server.Port(), .flags = flags}).body, "ok");
        // Exchange closes all of its handles after each request, so a single connection for three
        // requests means that connections are kept beyond the life of a session.
        EXPECT_EQ(server.ConnectionCount(), 1);
    }
}

// ---- failures

TEST_F(WinInetTest, FailedConnectionsGiveNoResponse) {
    // The server lives only inside the inner block. Once it is gone nothing listens on its port,
    // and a connection there is refused.
    int refusedPort;
    {
        LoopbackServer gone;
        refusedPort = gone.Port();
    }
    UnansweredPort unanswered;
    // Accepts the request but sends nothing, so the client has to give up by itself.
    LoopbackServer silent(Transport::kHttp, [](const ReceivedRequest&, Reply& reply) { reply.Hang(); });
    struct Case {
        const char* name;
        int port;
    };
    for (const Case& c : {Case{"refused", refusedPort}, Case{"never accepted", unanswered.Port()},
                          Case{"no answer", silent.Port()}}) {
        SCOPED_TRACE(c.name);
        Outcome outcome = Exchange({.port = c.port});
        EXPECT_FALSE(outcome.sent);
        // The four checks are the same for each kind of failure: without a response there is no
        // body, the read fails instead of reporting a regular end, and there are no headers to
        // query.
        EXPECT_EQ(outcome.body, "");
        EXPECT_FALSE(outcome.lastRead);
        EXPECT_FALSE(outcome.queried);
    }
}

TEST_F(WinInetTest, ABodyThatBreaksOffGivesThePartReadSoFar) {
    LoopbackServer server(Transport::kHttp, [](const ReceivedRequest&, Reply& reply) {
        // Announces 1000 bytes but delivers 400 before the connection is dropped. The send still
        // succeeds, since the headers arrived complete.
        reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(400, 'x'));
        reply.Drop();
    });
    Outcome outcome = Exchange({.port = server.Port()});
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.body, std::string(400, 'x'));
    EXPECT_FALSE(outcome.lastRead) << "the end of a broken body is a failed read";
    EXPECT_EQ(outcome.headers, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
}

TEST_F(WinInetTest, ABodyThatStallsEndsAtTheReceiveTimeout) {
    LoopbackServer server(Transport::kHttp, [](const ReceivedRequest&, Reply& reply) {
        // Three of the ten announced bytes arrive and the connection then stays open, so only the
        // timeout can end the read. The caller sees the same result as with a dropped connection:
        // the partial body, then a failed read.
        reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
        reply.Hang();
    });
    Outcome outcome = Exchange({.port = server.Port()});
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.body, "abc");
    EXPECT_FALSE(outcome.lastRead);
}

// ---- proxies

TEST_F(WinInetTest, ProxyTextsChooseTheProxyPerScheme) {
    LoopbackServer plain(Transport::kHttp);
    LoopbackServer secure(Transport::kHttps);
    HttpProxy proxy;
    SocksProxy socks;
    struct Case {
        const char* name;
        std::string proxyText;
        bool https;
        std::string wantProxyRequestLine;  // "" when the HTTP proxy must see nothing
        std::size_t wantSocksTunnels;
    };
    const Case cases[] = {
        {"host:port, HTTP", proxy.Address(), false, "GET " + plain.Url("/p") + " HTTP/1.1", 0},
        {"host:port, HTTPS", proxy.Address(), true, "CONNECT " + secure.Address() + " HTTP/1.1", 0},
        {"http=, HTTP", "http=" + proxy.Address(), false, "GET " + plain.Url("/p") + " HTTP/1.1", 0},
        {"http=, HTTPS goes direct", "http=" + proxy.Address(), true, "", 0},
        {"SOCKS=, HTTP", "SOCKS=" + socks.Address(), false, "", 1},
        {"SOCKS=, HTTPS", "SOCKS=" + socks.Address(), true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both proxies record requests across all cases, so each case compares against the counts
        // taken before it runs.
        std::size_t proxied = proxy.Requests().size();
        std::size_t tunnels = socks.Destinations().size();
        const LoopbackServer& server = c.https ? secure : plain;
        Outcome outcome = Exchange({.port = server.Port(), .path = "/p",
                               .flags = c.https ? INTERNET_FLAG_SECURE : 0u, .proxy = c.proxyText});
        EXPECT_TRUE(outcome.sent);
        EXPECT_EQ(outcome.body, "ok");
        // Whatever the route, the server itself must receive the plain path and not the full URL
        // that the proxy was given.
        EXPECT_EQ(server.Requests().back().target, "/p");
        std::vector<ReceivedRequest> seen = proxy.Requests();
        if (c.wantProxyRequestLine.empty()) {
            EXPECT_EQ(seen.size(), proxied);
        } else {
            ASSERT_EQ(seen.size(), proxied + 1);
            // The rest of the head is not compared, just the request line up to its first line
            // end.
            EXPECT_EQ(seen.back().head.substr(0, seen.back().head.find("\r\n")), c.wantProxyRequestLine);
        }
        // Fatal, so that back() below is not called on an empty list.
        ASSERT_EQ(socks.Destinations().size(), tunnels + c.wantSocksTunnels);
        if (c.wantSocksTunnels) {
            EXPECT_EQ(socks.Destinations().back(), server.Address());
        }
    }
}

}  // namespace
