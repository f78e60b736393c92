#include "platform/wininet/WinInet.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Debian's ca-certificates keeps the system's CAs here as hashed links; OpenSSL looks a CA up
// in it only when a chain needs one, so no connection parses the whole bundle.
constexpr const char* kSystemCaDirectory = "/etc/ssl/certs";

// ---------------------------------------------------------------------------------------
// Process-wide libcurl state: one share (connections, TLS sessions, DNS, cookies) and a pool
// of transfer handles, so that requests on fresh WinINet handles reuse connections.

// An easy handle with the multi handle that drives it. Handles that ever used the cookie
// store are kept apart from those that never did: a handle's cookie engine, once on, stays
// on, and a request with INTERNET_FLAG_NO_COOKIES must neither send nor store cookies.
struct Transfer {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    bool cookieEngineOn = false;
};

// Sets the options that are the same for every request of a handle (defined below).
void SetFixedOptions(CURL* easy);

class CurlProcess {
public:
    static CurlProcess& Get() {
        static CurlProcess process;
        return process;
    }

    // An idle transfer handle of the kind, or a new one attached to the share; `easy` is null
    // when libcurl could not make one.
    Transfer Take(bool cookies) {
        {
            std::lock_guard lock(poolMutex_);
            std::vector<Transfer>& idle = idle_[cookies ? 1 : 0];
            if (!idle.empty()) {
                Transfer transfer = idle.back();
                idle.pop_back();
                return transfer;
            }
        }
        Transfer transfer{curl_easy_init(), curl_multi_init(), false};
        if (!transfer.easy || !transfer.multi) {
            Free(transfer);
            return {};
        }
        curl_easy_setopt(transfer.easy, CURLOPT_SHARE, share_);
        SetFixedOptions(transfer.easy);
        return transfer;
    }

    void Give(Transfer transfer, bool cookies) {
        std::lock_guard lock(poolMutex_);
        idle_[cookies ? 1 : 0].push_back(transfer);
    }

    void ClearCookies() {
        Transfer transfer = Take(true);
        if (!transfer.easy) return;
        curl_easy_setopt(transfer.easy, CURLOPT_COOKIELIST, "ALL");
        Give(transfer, true);
    }

private:
    CurlProcess() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        for (curl_lock_data data : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS,
                                    CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT}) {
            curl_share_setopt(share_, CURLSHOPT_SHARE, data);
        }
    }

    ~CurlProcess() {
        for (std::vector<Transfer>& idle : idle_) {
            for (Transfer& transfer : idle) Free(transfer);
        }
        curl_share_cleanup(share_);
        curl_global_cleanup();
    }

    static void Free(Transfer& transfer) {
        if (transfer.easy) curl_easy_cleanup(transfer.easy);
        if (transfer.multi) curl_multi_cleanup(transfer.multi);
        transfer = {};
    }

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<CurlProcess*>(self)->locks_[data].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<CurlProcess*>(self)->locks_[data].unlock();
    }

    CURLSH* share_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
    std::mutex poolMutex_;
    std::array<std::vector<Transfer>, 2> idle_;
};

// ---------------------------------------------------------------------------------------
// Settings.

struct Settings {
    long connectTimeoutMs = kDefaultConnectTimeoutMs;
    long receiveTimeoutMs = kDefaultReceiveTimeoutMs;
    std::string extraCaFile;
};

long MillisecondsSetting(const char* name, long fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    char* end = nullptr;
    long ms = std::strtol(value, &end, 10);
    return (*end == '\0' && ms > 0) ? ms : fallback;
}

Settings ReadSettings() {
    Settings settings;
    settings.connectTimeoutMs = MillisecondsSetting(kConnectTimeoutSetting, settings.connectTimeoutMs);
    settings.receiveTimeoutMs = MillisecondsSetting(kReceiveTimeoutSetting, settings.receiveTimeoutMs);
    if (const char* file = std::getenv(kExtraCaFileSetting)) settings.extraCaFile = file;
    return settings;
}

// ---------------------------------------------------------------------------------------
// Small text helpers (ASCII only: header names, schemes and proxy texts).

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    }
    return true;
}

std::vector<std::string_view> SplitAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// ---------------------------------------------------------------------------------------
// Proxies as InternetOpenA takes them.

struct ProxyChoice {
    std::string all;    // "http://host:port" for every scheme, or ""
    std::string http;   // for http only
    std::string https;  // for https only
    std::string socks;  // "socks4://host:port" for every scheme without its own entry

    bool Empty() const { return all.empty() && http.empty() && https.empty() && socks.empty(); }

    // The proxy URL for a request of the scheme, "" for a direct connection.
    const std::string& For(bool https) const {
        const std::string& own = https ? this->https : http;
        if (!own.empty()) return own;
        if (!all.empty()) return all;
        return socks;
    }
};

ProxyChoice ParseProxyText(std::string_view text) {
    ProxyChoice choice;
    for (std::string_view entry : SplitAny(text, " ;\t")) {
        std::string scheme;
        std::string_view address = entry;
        if (std::size_t equals = entry.find('='); equals != std::string_view::npos) {
            scheme = LowerAscii(entry.substr(0, equals));
            address = entry.substr(equals + 1);
        }
        if (std::size_t slashes = address.find("://"); slashes != std::string_view::npos) {
            address = address.substr(slashes + 3);
        }
        if (address.empty()) continue;
        if (scheme.empty()) {
            choice.all = "http://" + std::string(address);
        } else if (scheme == "http") {
            choice.http = "http://" + std::string(address);
        } else if (scheme == "https") {
            choice.https = "http://" + std::string(address);
        } else if (scheme == "socks") {
            // WinINet speaks SOCKS 4, resolving the host name itself.
            choice.socks = "socks4://" + std::string(address);
        }
    }
    return choice;
}

std::string ParseBypassList(std::string_view text) {
    std::string hosts;
    for (std::string_view host : SplitAny(text, " ;,\t")) {
        if (host == "<local>") continue;  // names without a dot: libcurl has no such rule
        if (!hosts.empty()) hosts += ',';
        hosts += host;
    }
    return hosts;
}

// ---------------------------------------------------------------------------------------
// Handles.

struct Handle {
    virtual ~Handle() = default;
    std::uintptr_t parent = 0;
    std::vector<std::uintptr_t> children;
};

struct Session : Handle {
    std::string agent;
    ProxyChoice proxy;
    std::string bypass;
};

struct Connection : Handle {
    std::shared_ptr<const Session> session;
    std::string host;
    INTERNET_PORT port = 0;
};

// The final response of a send, as HttpSendRequestA received it.
struct Response {
    bool received = false;   // a complete header block arrived
    bool brokeOff = false;   // the body ended early (dropped connection, time-out)
    std::string headers;     // raw block, lines ended by CR LF, empty line at the end
    std::string body;
    std::size_t readOffset = 0;
};

struct Request : Handle {
    std::shared_ptr<const Connection> connection;
    std::string verb;
    std::string path;
    bool http10 = false;
    DWORD flags = 0;
    DWORD securityFlags = 0;
    Response response;
};

class HandleTable {
public:
    static HandleTable& Get() {
        static HandleTable table;
        return table;
    }

    HINTERNET Add(std::shared_ptr<Handle> handle, HINTERNET parent) {
        std::lock_guard lock(mutex_);
        std::uintptr_t id = nextId_;
        nextId_ += 4;
        auto parentIt = handles_.find(reinterpret_cast<std::uintptr_t>(parent));
        if (parentIt != handles_.end()) {
            handle->parent = parentIt->first;
            parentIt->second->children.push_back(id);
        }
        handles_.emplace(id, std::move(handle));
        return reinterpret_cast<HINTERNET>(id);
    }

    template <typename T>
    std::shared_ptr<T> Find(HINTERNET handle) {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == handles_.end()) return nullptr;
        return std::dynamic_pointer_cast<T>(it->second);
    }

    bool Close(HINTERNET handle) {
        std::vector<std::shared_ptr<Handle>> closed;  // released after the lock
        std::lock_guard lock(mutex_);
        auto it = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == handles_.end()) return false;
        if (auto parentIt = handles_.find(it->second->parent); parentIt != handles_.end()) {
            std::erase(parentIt->second->children, it->first);
        }
        std::vector<std::uintptr_t> pending{it->first};
        while (!pending.empty()) {
            auto node = handles_.find(pending.back());
            pending.pop_back();
            if (node == handles_.end()) continue;
            pending.insert(pending.end(), node->second->children.begin(),
                           node->second->children.end());
            closed.push_back(std::move(node->second));
            handles_.erase(node);
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::uintptr_t nextId_ = 0x1000;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Handle>> handles_;
};

// ---------------------------------------------------------------------------------------
// One send.

// Where one leg of a send goes; a redirect makes the next leg.
struct Leg {
    bool https = false;
    std::string host;
    long port = 0;
    std::string path;  // path and query as sent
    std::string verb;
    bool withBody = false;
};

// What the callbacks of one transfer fill in.
struct Exchange {
    Response* response = nullptr;
    bool connected = false;
    Clock::time_point lastData;
};

// libcurl refuses control bytes and spaces in a URL; WinINet sends them escaped.
std::string EscapeForUrl(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(path.size());
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string LegUrl(const Leg& leg) {
    std::string host = leg.host.find(':') != std::string::npos ? "[" + leg.host + "]" : leg.host;
    std::string path = leg.path.empty() || leg.path[0] != '/' ? "/" + leg.path : leg.path;
    return (leg.https ? "https://" : "http://") + host + ":" + std::to_string(leg.port) +
           EscapeForUrl(path);
}

// True when a header line of this name (any case) is among the lines, as libcurl sees it.
bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        if (StartsWithNoCase(line, name) && line.size() > name.size() &&
            (line[name.size()] == ':' || line[name.size()] == ';')) {
            return true;
        }
    }
    return false;
}

// The caller's header lines: split at CR LF (a lone LF also ends a line, a lone CR stays
// in it), empty lines and lines without a colon left out.
std::vector<std::string> HeaderLines(LPCSTR headers, DWORD length) {
    std::vector<std::string> lines;
    if (!headers) return lines;
    std::string_view block = length == 0xFFFFFFFF ? std::string_view(headers)
                                                   : std::string_view(headers, length);
    while (!block.empty()) {
        std::size_t end = std::min(block.find('\n'), block.size());
        std::string_view line = block.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find(':') != std::string_view::npos) lines.emplace_back(line);
        block.remove_prefix(std::min(end + 1, block.size()));
    }
    return lines;
}

using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The list libcurl sends: the caller's lines as given, and removals of the lines libcurl
// would add of its own that WinINet does not send.
CurlList CurlHeaders(const std::vector<std::string>& lines, bool withBody) {
    CurlList list{nullptr, &curl_slist_free_all};
    auto append = [&list](const std::string& line) {
        if (curl_slist* grown = curl_slist_append(list.get(), line.c_str())) {
            list.release();
            list.reset(grown);
        }
    };
    for (const std::string& line : lines) {
        std::size_t colon = line.find(':');
        bool noValue = line.find_first_not_of(" \t", colon + 1) == std::string::npos;
        // libcurl reads "Name:" as "drop my own Name line"; "Name;" sends "Name:".
        append(noValue ? line.substr(0, colon) + ";" : line);
    }
    if (!HasHeader(lines, "Accept")) append("Accept:");
    if (withBody && !HasHeader(lines, "Expect")) append("Expect:");
    if (withBody && !HasHeader(lines, "Content-Type")) append("Content-Type:");
    return list;
}

size_t OnHeader(char* data, size_t size, size_t count, void* userdata) {
    auto* exchange = static_cast<Exchange*>(userdata);
    std::string_view line(data, size * count);
    exchange->lastData = Clock::now();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    Response& response = *exchange->response;
    std::string& block = response.headers;
    if (line.starts_with("HTTP/")) {
        block.clear();
        response.received = false;
    } else if (response.received) {
        return size * count;  // a trailer after a chunked body: not part of the block
    }
    block.append(line);
    block.append("\r\n");
    if (line.empty()) {
        // An interim 1xx response is followed by the real one.
        bool interim = block.size() > 9 && block[9] == '1';
        response.received = !interim;
        if (interim) block.clear();
    }
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* userdata) {
    auto* exchange = static_cast<Exchange*>(userdata);
    exchange->lastData = Clock::now();
    exchange->response->body.append(data, size * count);
    return size * count;
}

// Called once the connection (new or reused) is ready and before the request goes out: from
// here on the receive time-out counts.
int OnConnected(void* userdata, char*, char*, int, int) {
    auto* exchange = static_cast<Exchange*>(userdata);
    exchange->connected = true;
    exchange->lastData = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// Runs the configured transfer to its end, aborting it when the connection stays silent for
// longer than the receive time-out.
CURLcode Perform(const Transfer& transfer, Exchange& exchange, long receiveTimeoutMs) {
    if (curl_multi_add_handle(transfer.multi, transfer.easy) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    bool done = false;
    const auto receiveTimeout = std::chrono::milliseconds(receiveTimeoutMs);
    while (!done) {
        int running = 0;
        if (curl_multi_perform(transfer.multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(transfer.multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        if (done || running == 0) break;
        int waitMs = 1000;
        if (exchange.connected) {
            auto silent = Clock::now() - exchange.lastData;
            if (silent >= receiveTimeout) {
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            auto left = std::chrono::ceil<std::chrono::milliseconds>(receiveTimeout - silent);
            waitMs = static_cast<int>(std::min<long long>(waitMs, left.count()));
        }
        curl_multi_poll(transfer.multi, nullptr, 0, waitMs, nullptr);
    }
    curl_multi_remove_handle(transfer.multi, transfer.easy);
    return result;
}

void SetFixedOptions(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_CAPATH, kSystemCaDirectory);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnConnected);
}

void Configure(Transfer& transfer, const Leg& leg, const Request& request, const Settings& settings,
               const curl_slist* headers, LPVOID optional, DWORD optionalLength, Exchange& exchange) {
    const Session& session = *request.connection->session;
    CURL* easy = transfer.easy;
    // Every option that varies is set on every leg, so nothing of the last request or leg
    // remains. No curl_easy_reset: in this libcurl it leaks the list of cookie files.
    if (!(request.flags & INTERNET_FLAG_NO_COOKIES) && !transfer.cookieEngineOn) {
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the engine, once on, stays on
        transfer.cookieEngineOn = true;
    }
    std::string url = LegUrl(leg);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());  // libcurl copies every string option
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_CAINFO,
                     settings.extraCaFile.empty() ? nullptr : settings.extraCaFile.c_str());
    // Set even when empty, so that no proxy variable of the environment steps in.
    curl_easy_setopt(easy, CURLOPT_PROXY, session.proxy.For(leg.https).c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, session.bypass.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, session.agent.empty() ? nullptr : session.agent.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &exchange);

    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);  // GET, with a body expected
    if (leg.verb == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (leg.withBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(optionalLength));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, optional ? optional : "");
    }
    // libcurl names the verb after its mode (POST with a body, else HEAD or GET).
    const char* modeVerb = leg.withBody ? "POST" : leg.verb == "HEAD" ? "HEAD" : "GET";
    if (leg.verb != modeVerb) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, leg.verb.c_str());
}

// The leg a redirect leads to, from libcurl's resolved Location. False when the target is
// not an http or https URL.
bool RedirectLeg(const char* location, Leg& next) {
    using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
    CurlUrl url{curl_url(), &curl_url_cleanup};
    if (!url || curl_url_set(url.get(), CURLUPART_URL, location, 0) != CURLUE_OK) return false;
    auto part = [&url](CURLUPart which, unsigned flags) {
        char* text = nullptr;
        std::string value;
        if (curl_url_get(url.get(), which, &text, flags) == CURLUE_OK && text) value = text;
        curl_free(text);
        return value;
    };
    std::string scheme = LowerAscii(part(CURLUPART_SCHEME, 0));
    if (scheme != "http" && scheme != "https") return false;
    next.https = scheme == "https";
    next.host = part(CURLUPART_HOST, 0);
    if (next.host.size() > 2 && next.host.front() == '[') next.host = next.host.substr(1, next.host.size() - 2);
    next.port = std::strtol(part(CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str(), nullptr, 10);
    next.path = part(CURLUPART_PATH, 0);
    std::string query = part(CURLUPART_QUERY, 0);
    if (!query.empty()) next.path += "?" + query;
    return true;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Sends the request and fills its response. True when a final response arrived.
bool Send(Request& request, LPCSTR headers, DWORD headersLength, LPVOID optional,
          DWORD optionalLength) {
    const Connection& connection = *request.connection;
    Settings settings = ReadSettings();
    std::vector<std::string> lines = HeaderLines(headers, headersLength);

    Leg leg;
    leg.https = (request.flags & INTERNET_FLAG_SECURE) != 0;
    leg.host = connection.host;
    leg.port = connection.port != INTERNET_INVALID_PORT_NUMBER
                   ? connection.port
                   : (leg.https ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
    leg.path = request.path;
    leg.verb = request.verb;
    leg.withBody = optionalLength > 0 || leg.verb == "POST" || leg.verb == "PUT";

    const bool cookies = !(request.flags & INTERNET_FLAG_NO_COOKIES);
    CurlProcess& process = CurlProcess::Get();
    Transfer transfer = process.Take(cookies);
    if (!transfer.easy) return false;

    bool ok = false;
    for (int redirects = 0;; ++redirects) {
        request.response = Response{};
        Exchange exchange{&request.response, false, Clock::now()};
        CurlList curlHeaders = CurlHeaders(lines, leg.withBody);
        Configure(transfer, leg, request, settings, curlHeaders.get(), optional,
                  optionalLength, exchange);
        CURLcode result = Perform(transfer, exchange, settings.receiveTimeoutMs);
        Response& response = request.response;
        response.brokeOff = response.received && result != CURLE_OK;
        if (!response.received) break;
        ok = true;

        long status = 0;
        char* location = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
        Leg next = leg;
        if ((request.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) || !IsRedirect(status) ||
            !location || !RedirectLeg(location, next)) {
            break;
        }
        bool toHttps = !leg.https && next.https;
        bool toHttp = leg.https && !next.https;
        if ((toHttps && !(request.flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS) &&
             !(request.securityFlags & SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTPS)) ||
            (toHttp && !(request.flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP) &&
             !(request.securityFlags & SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTP)) ||
            redirects == kMaxRedirects) {
            ok = false;
            break;
        }
        // As browsers do: 303 turns every method but HEAD into GET, 301 and 302 turn POST
        // into GET; 307 and 308 repeat the request with its body.
        if ((status == 303 && next.verb != "HEAD") || (status <= 302 && next.verb == "POST")) {
            next.verb = "GET";
            next.withBody = false;
            optional = nullptr;
            optionalLength = 0;
            std::erase_if(lines, [](const std::string& line) {
                return StartsWithNoCase(line, "Content-Length:");
            });
        }
        leg = next;
    }
    process.Give(transfer, cookies);
    return ok;
}

}  // namespace

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR bypass, DWORD) {
    auto session = std::make_shared<Session>();
    if (agent) session->agent = agent;
    switch (accessType) {
        case INTERNET_OPEN_TYPE_PRECONFIG:
        case INTERNET_OPEN_TYPE_DIRECT:
            break;
        case INTERNET_OPEN_TYPE_PROXY:
            session->proxy = ParseProxyText(proxy ? proxy : "");
            if (session->proxy.Empty()) return nullptr;
            session->bypass = ParseBypassList(bypass ? bypass : "");
            break;
        default:
            return nullptr;
    }
    CurlProcess::Get();  // libcurl's global set-up, before any thread could race for it
    return HandleTable::Get().Add(std::move(session), nullptr);
}

HINTERNET InternetConnectA(HINTERNET session, LPCSTR serverName, INTERNET_PORT serverPort,
                           LPCSTR, LPCSTR, DWORD service, DWORD, DWORD_PTR) {
    HandleTable& table = HandleTable::Get();
    auto owner = table.Find<Session>(session);
    if (!owner || !serverName || !*serverName || service != INTERNET_SERVICE_HTTP) return nullptr;
    auto connection = std::make_shared<Connection>();
    connection->session = std::move(owner);
    connection->host = serverName;
    connection->port = serverPort;
    return table.Add(std::move(connection), session);
}

HINTERNET HttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                           LPCSTR, LPCSTR*, DWORD flags, DWORD_PTR) {
    HandleTable& table = HandleTable::Get();
    auto owner = table.Find<Connection>(connection);
    if (!owner) return nullptr;
    auto request = std::make_shared<Request>();
    request->connection = std::move(owner);
    request->verb = verb && *verb ? verb : "GET";
    request->path = objectName && *objectName ? objectName : "/";
    request->http10 = version && std::string_view(version) == "HTTP/1.0";
    request->flags = flags;
    return table.Add(std::move(request), connection);
}

BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength) {
    if (option == INTERNET_OPTION_END_BROWSER_SESSION) {
        if (handle) return FALSE;
        CurlProcess::Get().ClearCookies();
        return TRUE;
    }
    if (option != INTERNET_OPTION_SECURITY_FLAGS || !buffer || bufferLength != sizeof(DWORD)) {
        return FALSE;
    }
    auto request = HandleTable::Get().Find<Request>(handle);
    if (!request) return FALSE;
    std::memcpy(&request->securityFlags, buffer, sizeof(DWORD));
    return TRUE;
}

BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength) {
    auto target = HandleTable::Get().Find<Request>(request);
    if (!target) return FALSE;
    return Send(*target, headers, headersLength, optional, optionalLength) ? TRUE : FALSE;
}

BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
    if (bytesRead) *bytesRead = 0;
    auto target = HandleTable::Get().Find<Request>(request);
    if (!target || !bytesRead || (!buffer && bytesToRead > 0)) return FALSE;
    Response& response = target->response;
    if (!response.received) return FALSE;
    std::size_t left = response.body.size() - response.readOffset;
    std::size_t count = std::min<std::size_t>(left, bytesToRead);
    if (count == 0) return response.brokeOff ? FALSE : TRUE;
    std::memcpy(buffer, response.body.data() + response.readOffset, count);
    response.readOffset += count;
    *bytesRead = static_cast<DWORD>(count);
    return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                    LPDWORD index) {
    auto target = HandleTable::Get().Find<Request>(request);
    if (!target || infoLevel != HTTP_QUERY_RAW_HEADERS_CRLF || !bufferLength ||
        (index && *index != 0) || !target->response.received) {
        return FALSE;
    }
    const std::string& headers = target->response.headers;
    if (!buffer || *bufferLength < headers.size() + 1) {
        *bufferLength = static_cast<DWORD>(headers.size() + 1);
        return FALSE;
    }
    std::memcpy(buffer, headers.c_str(), headers.size() + 1);
    *bufferLength = static_cast<DWORD>(headers.size());
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
    return HandleTable::Get().Close(handle) ? TRUE : FALSE;
}
