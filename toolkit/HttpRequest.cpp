#include "toolkit/HttpRequest.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/codepage/GbkText.h"
#include "platform/runtime/TextServices.h"
#include "platform/wininet/WinInet.h"
#include "toolkit/Cookies.h"
#include "toolkit/HttpHelpers.h"

namespace {

constexpr std::array<const char*, 8> kVerbs = {"GET",     "POST",   "HEAD",  "PUT",
                                               "OPTIONS", "DELETE", "TRACE", "CONNECT"};
constexpr DWORD kReadBufferBytes = 1024;

bool Contains(std::string_view text, std::string_view needle, bool ignoreCase = false) {
    return FindText(text, needle, 0, ignoreCase) != std::string_view::npos;
}

Text AgentOf(const Text& block) {
    if (!Contains(block, "User-Agent:", true)) return kDefaultUserAgent;
    Text agent = TrimSpaces(TextBetween(block + "\r\n", "User-Agent:", "\r\n"));
    return agent.empty() ? TextAfterFirstColon(block) : agent;
}

void CompleteHeaders(Text& block, const Text& url, bool post) {
    if (block.empty()) block = "Accept: */*";
    struct Line {
        const char* searched;
        Text appended;
        bool applies;
    };
    const Line lines[] = {
        {"Accept:", "Accept: */*", true},
        {"Referer:", "Referer: " + url, true},
        {"Accept-Language:", "Accept-Language: zh-cn", true},
        {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", post}};
    for (const Line& line : lines) {
        if (line.applies && !Contains(block, line.searched, true)) block += "\r\n" + line.appended;
    }
}

// The cookies of the "Set-Cookie: " lines of a response header block, joined by "; ".
Text ReceivedCookiesOf(const Text& responseHeaders) {
    Text cookies;
    if (!Contains(responseHeaders, "Set-Cookie: ")) return cookies;  // most answers set none
    for (const Text& line : SplitText(responseHeaders, "\r\n")) {
        if (TextLeftOfDelimiter(line, ": ") != "Set-Cookie") continue;
        cookies += Contains(line, ";") ? TrimSpaces(TextBetween(line, "Set-Cookie:", ";"))
                                       : TextAfterFirstColon(line);
        cookies += "; ";
    }
    if (!cookies.empty()) cookies.resize(cookies.size() - 2);
    return cookies;
}

}  // namespace

Bytes HttpRequest(const HttpRequestArgs& args) {
    const Text& url = args.url;
    const Text noText;

    // The working header block, the verb, the scheme and the agent.
    Text block = args.extraHeaders ? *args.extraHeaders : Text();
    if (args.normalizeHeaderNames) block = NormalizeHeaderNames(block);
    const int method = args.method >= 0 && args.method <= 7 ? args.method : 0;
    const std::string_view verb = kVerbs[static_cast<std::size_t>(method)];
    const bool https = EqualsIgnoreCase(LeftText(url, 8), "https://");
    const Text agent = AgentOf(block);

    // The root handle, direct or through the proxy.
    const Text& proxyAddress = args.proxyAddress ? *args.proxyAddress : noText;
    HINTERNET root = nullptr;
    if (proxyAddress.empty()) {
        root = InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    } else {
        const Text proxyText = args.socksProxy ? "SOCKS=" + proxyAddress
                               : https         ? proxyAddress
                                               : "http=" + proxyAddress;
        root = InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxyText.c_str(), "", 0);
    }
    if (!root) return {};

    // The connection. A port beyond what a TCP port can be would be cut to another
    // port by the 16-bit argument: it counts as a connection that cannot be opened.
    const int port = UrlGetPort(url);
    HINTERNET connection =
        port < 0 || port > 65535
            ? nullptr
            : InternetConnectA(root, UrlGetHost(url).c_str(), static_cast<INTERNET_PORT>(port),
                               nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection) {
        InternetCloseHandle(root);
        return {};
    }

    // The request and its flags.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE;
    if (args.sendCookies) flags |= INTERNET_FLAG_NO_COOKIES;
    if (args.noRedirect) flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
    flags |= https ? INTERNET_FLAG_SECURE : INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    HINTERNET request = HttpOpenRequestA(connection, verb.data(), UrlGetPath(url).c_str(),
                                         "HTTP/1.1", nullptr, nullptr, flags, 0);
    if (!request) {
        InternetCloseHandle(connection);
        InternetCloseHandle(root);
        return {};
    }

    // Redirects may cross between HTTP and HTTPS.
    DWORD securityFlags = SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTPS | SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTP;
    (void)InternetSetOptionA(request, INTERNET_OPTION_SECURITY_FLAGS, &securityFlags, sizeof securityFlags);

    // The completed block and the cookies to send.
    if (args.completeHeaders) CompleteHeaders(block, url, verb == "POST");
    const Text& sendCookies = args.sendCookies ? *args.sendCookies : noText;
    if (!sendCookies.empty()) {
        block += Contains(sendCookies, "Cookie:") ? "\r\n" + sendCookies : "\r\nCookie: " + sendCookies;
    }

    // Send; only a GET goes without body. Its result is not examined: a failed send
    // shows as an empty body and no header block.
    const char* headers = block.empty() ? nullptr : block.c_str();
    const auto headersLength = static_cast<DWORD>(block.size());
    if (verb == "GET") {
        (void)HttpSendRequestA(request, headers, headersLength, nullptr, 0);
    } else {
        Bytes body = args.bodyBytes ? *args.bodyBytes : Bytes();
        if (body.empty()) {
            body = TextToBytes(args.bodyText ? *args.bodyText : noText);
            if (args.bodyBytes) *args.bodyBytes = body;
        }
        (void)HttpSendRequestA(request, headers, headersLength, body.data(),
                               static_cast<DWORD>(body.size()));
    }

    // The body, piece by piece, until a read delivers nothing.
    Bytes responseBody;
    std::array<std::uint8_t, kReadBufferBytes> buffer;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, buffer.data(), kReadBufferBytes, &read)) read = 0;
        if (read == 0) break;
        responseBody.insert(responseBody.end(), buffer.begin(), buffer.begin() + read);
    }

    // The raw header block, or the spaces when it does not fit or is missing.
    Text responseHeaders(kResponseHeadersCapacity, ' ');
    DWORD capacity = kResponseHeadersCapacity;
    (void)HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, responseHeaders.data(), &capacity, nullptr);
    if (std::size_t zero = responseHeaders.find('\0'); zero != Text::npos) responseHeaders.resize(zero);
    if (args.responseHeaders) *args.responseHeaders = responseHeaders;

    // Close in reverse order.
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(root);

    // The received cookies, merged into the caller's list when asked.
    const Text receivedCookies = ReceivedCookiesOf(responseHeaders);
    if (args.receivedCookies) *args.receivedCookies = receivedCookies;
    if (args.mergeCookies && args.sendCookies) {
        Text merged = MergeCookies(*args.sendCookies, receivedCookies);
        if (args.receivedCookies) *args.receivedCookies = std::move(merged);
    }

    return responseBody;
}
