#pragma once

// One synchronous HTTP or HTTPS request over WinINet (platform/wininet). Texts are GBK and
// every length counts bytes.

#include "platform/codepage/TextTypes.h"

// The request's arguments, named: HttpRequest({.url = u, .extraHeaders = &headers}). Every
// argument but `url` may be left out. A left-out pointer (null) is told apart from one that
// points at an empty value; what the request would write to a left-out output goes nowhere.
struct HttpRequestArgs {
    // "http://" or "https://" URL, or one without scheme (then HTTP).
    const Text& url;
    // 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE, 7 CONNECT; any other is GET.
    int method = 0;
    // The request body as text, used when `bodyBytes` is empty (never with GET).
    const Text* bodyText = nullptr;
    // The cookie list to send ("a=1; b=2", or a whole "Cookie: ..." line). Given at all, even
    // empty, it keeps WinINet's own cookie store out of the request, and receives the merged
    // list when `mergeCookies` is true.
    Text* sendCookies = nullptr;
    // Receives the cookies the response set ("sid=7f; lang=en"), or the merged list.
    Text* receivedCookies = nullptr;
    // The caller's header block: lines joined by CR LF. Never changed.
    const Text* extraHeaders = nullptr;
    // Receives the raw response header block (status line, CR LF lines, empty line), or
    // kResponseHeadersCapacity spaces when there was none or it needs more room.
    Text* responseHeaders = nullptr;
    // Do not follow redirects.
    bool noRedirect = false;
    // The request body as bytes. With any method but GET, an empty one is filled from
    // `bodyText`, and the caller's variable receives the filled value.
    Bytes* bodyBytes = nullptr;
    // The proxy as "host:port"; empty or left out for a direct connection.
    const Text* proxyAddress = nullptr;
    // Merge the received cookies into `sendCookies` (only when that is given).
    bool mergeCookies = true;
    // Add "Accept: */*", "Referer: " + url, "Accept-Language: zh-cn" and, for POST,
    // "Content-Type: application/x-www-form-urlencoded" when the block lacks them.
    bool completeHeaders = true;
    // Fix the capitals of the block's header names first (NormalizeHeaderNames).
    bool normalizeHeaderNames = true;
    // The proxy is a SOCKS proxy.
    bool socksProxy = false;
};

// The room for the response header block, its zero byte included: a block of this many bytes
// or more is not returned.
inline constexpr int kResponseHeadersCapacity = 5000;

// The agent sent when the header block names none.
inline constexpr const char* kDefaultUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// Sends the request and returns the response body whole, whatever the status (an error
// status's body too). Returns an empty byte set, touching no output, when the WinINet
// session, connection or request cannot be opened. A failed send, read or header query is
// not reported: the body then holds what was read, `responseHeaders` the capacity's spaces
// and `receivedCookies` nothing. Blocks until the last byte is read; WinINet's time-outs
// bound the wait.
[[nodiscard]] Bytes HttpRequest(const HttpRequestArgs& args);
