#pragma once

// The WinINet calls the toolkit makes, with WinINet's contract, carried out over libcurl.
//
// Handles form a tree: a session (InternetOpenA) holds connections (InternetConnectA), a
// connection holds requests (HttpOpenRequestA). Close them in reverse order, request first.
// Closing a handle also closes the handles beneath it; a closed or unknown handle makes every
// call fail (FALSE or no handle), never crash.
//
// Like WinINet, only HttpSendRequestA contacts the server: it sends the request, follows
// redirects (unless INTERNET_FLAG_NO_AUTO_REDIRECT), and receives the whole final response,
// which InternetReadFile then hands out and HttpQueryInfoA describes. Beneath the handles
// live, for the whole process: a connection cache with TLS session reuse, and an in-memory
// cookie store that every request without INTERNET_FLAG_NO_COOKIES reads and fills.
//
// Always HTTP/1.1 (or HTTP/1.0 when asked). Server certificates are verified against the
// system's CA store (/etc/ssl/certs) plus the CA file that kExtraCaFileSetting names; a
// certificate that does not verify makes the send fail. Response bodies are handed out as
// received (no content decoding); chunked transfer coding is removed.
//
// Settings, read from the environment at each send:
//   QA_EXTRA_CA_FILE               a PEM file of further trusted CAs (the tests' own CA)
//   QA_WININET_CONNECT_TIMEOUT_MS  connect time-out, default 60000 (TCP, proxy and TLS)
//   QA_WININET_RECEIVE_TIMEOUT_MS  longest wait without data once connected, default 30000
// The time-outs are meant to be shortened by tests only.

#include <cstdint>

using HINTERNET = void*;
using DWORD = std::uint32_t;
using BOOL = int;
using INTERNET_PORT = std::uint16_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using DWORD_PTR = std::uintptr_t;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

inline constexpr const char* kExtraCaFileSetting = "QA_EXTRA_CA_FILE";
inline constexpr const char* kConnectTimeoutSetting = "QA_WININET_CONNECT_TIMEOUT_MS";
inline constexpr const char* kReceiveTimeoutSetting = "QA_WININET_RECEIVE_TIMEOUT_MS";
inline constexpr DWORD kDefaultConnectTimeoutMs = 60000;
inline constexpr DWORD kDefaultReceiveTimeoutMs = 30000;
// Redirects followed by one send at most; one more fails the send, as a loop would.
inline constexpr int kMaxRedirects = 30;

// InternetOpenA access types.
inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;  // treated as direct: no system proxy
inline constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
inline constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;

// InternetConnectA.
inline constexpr DWORD INTERNET_SERVICE_HTTP = 3;
inline constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;  // 80, or 443 with _SECURE
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

// HttpOpenRequestA flags.
inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;  // always so: there is no cache
inline constexpr DWORD INTERNET_FLAG_NEED_FILE = 0x10;     // accepted; there is no cache file
inline constexpr DWORD INTERNET_FLAG_NO_COOKIES = 0x80000;
inline constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x200000;
inline constexpr DWORD INTERNET_FLAG_SECURE = 0x800000;
inline constexpr DWORD INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS = 0x4000;
inline constexpr DWORD INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP = 0x8000;

// InternetSetOptionA options.
inline constexpr DWORD INTERNET_OPTION_SECURITY_FLAGS = 31;
// With a null handle: empties the process's cookie store (a new browser session).
inline constexpr DWORD INTERNET_OPTION_END_BROWSER_SESSION = 42;
// Security flags that allow a redirect from HTTP to HTTPS, and from HTTPS to HTTP. Without
// them (or the matching INTERNET_FLAG_IGNORE_REDIRECT_TO_*), such a redirect is not
// followed: the send fails and the redirect response stays readable.
inline constexpr DWORD SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTPS = 0x4000;
inline constexpr DWORD SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTP = 0x8000;

// HttpQueryInfoA info levels.
inline constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;

// Opens a session. `agent` is sent as User-Agent unless a request's headers carry their own.
// With INTERNET_OPEN_TYPE_PROXY, `proxy` lists entries separated by spaces or ';':
// "host:port" (an HTTP proxy for every request), "http=host:port" or "https=host:port" (an
// HTTP proxy for that scheme only; other schemes go direct unless another entry covers them)
// and "SOCKS=host:port" (a SOCKS 4 proxy for every scheme without its own entry). `bypass`
// lists host names that go direct ("" or null: none). Returns null when the access type is
// unknown, or when a proxy is asked for and `proxy` holds no usable entry.
[[nodiscard]] HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy,
                                      LPCSTR bypass, DWORD flags);

// Opens a connection to `serverName` (host name or IPv4 address) at `serverPort`
// (INTERNET_INVALID_PORT_NUMBER: the scheme's default). Contacts nobody. Returns null when
// `session` is not a session handle, the server name is null or empty, or the service is not
// INTERNET_SERVICE_HTTP. User name, password, flags and context are ignored.
[[nodiscard]] HINTERNET InternetConnectA(HINTERNET session, LPCSTR serverName,
                                         INTERNET_PORT serverPort, LPCSTR userName,
                                         LPCSTR password, DWORD service, DWORD flags,
                                         DWORD_PTR context);

// Opens a request on a connection: `verb` (null: "GET"), `objectName` (the path and query
// sent as given, null: "/"), `version` ("HTTP/1.0" asks for 1.0, anything else is 1.1) and
// the INTERNET_FLAG_* above; HTTPS when INTERNET_FLAG_SECURE is set. Referrer and accept
// types are ignored. Returns null when `connection` is not a connection handle.
[[nodiscard]] HINTERNET HttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR objectName,
                                         LPCSTR version, LPCSTR referrer,
                                         LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);

// Sets an option. INTERNET_OPTION_SECURITY_FLAGS on a request takes a 4-byte DWORD of
// SECURITY_FLAG_* values (others are kept but mean nothing here);
// INTERNET_OPTION_END_BROWSER_SESSION takes a null handle and no buffer. Returns FALSE for any
// other option, a wrong handle or a wrong buffer length.
[[nodiscard]] BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer,
                                      DWORD bufferLength);

// Sends the request and receives the response. `headers` holds header lines separated by
// CR LF (headersLength bytes, or up to a zero byte when headersLength is 0xFFFFFFFF); each
// non-empty line is sent as given, lines without a colon are left out. `optional` is the
// body (optionalLength bytes), sent with a Content-Length; POST and PUT always carry one.
// Returns TRUE when a final response arrived, even an error status, and even when its body
// broke off (InternetReadFile then ends with FALSE); FALSE when none did: unknown host,
// refused or timed-out connection, a certificate that does not verify, a redirect that is not
// allowed (its response stays readable), or more than kMaxRedirects redirects. A later send
// on the same request handle sends it again.
[[nodiscard]] BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength,
                                    LPVOID optional, DWORD optionalLength);

// Copies the next at most `bytesToRead` bytes of the response body into `buffer` and sets
// *bytesRead. At the end of the body: TRUE with 0 bytes. After a failed send, or at the end
// of a body that broke off: FALSE with 0 bytes.
[[nodiscard]] BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead,
                                    LPDWORD bytesRead);

// HTTP_QUERY_RAW_HEADERS_CRLF: the final response's header block as received: the status line
// and each header line ended by CR LF, then an empty line (CR LF), then a zero byte. When it
// fits into *bufferLength bytes with the zero: writes it, sets *bufferLength to its length
// without the zero and returns TRUE. When it does not fit (or `buffer` is null): writes
// nothing, sets *bufferLength to the size needed with the zero, returns FALSE. No response
// (failed send), another info level or an index other than null or 0: FALSE, nothing written.
[[nodiscard]] BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer,
                                  LPDWORD bufferLength, LPDWORD index);

// Closes a handle and every handle opened beneath it. FALSE for a null, unknown or already
// closed handle.
BOOL InternetCloseHandle(HINTERNET handle);
