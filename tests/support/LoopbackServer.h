#pragma once

// Servers on 127.0.0.1 (port 0, read back) for the network tests: an HTTP and HTTPS server
// that records every request and answers as its handler says, a forwarding HTTP proxy, a
// SOCKS 4 proxy, and a port whose connection attempts are never answered. Each runs on its
// own threads from construction to destruction; the destructor cuts every open connection.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One request as a server received it.
struct ReceivedRequest {
    std::string raw;     // every byte: request line, header lines, empty line, body
    std::string head;    // request line and header lines up to and including the empty line
    std::string body;    // as many bytes as Content-Length said
    std::string method;  // "GET"
    std::string target;  // "/a?b=1"; absolute ("http://127.0.0.1:8080/a") at a proxy

    // The value of the first header line of that name (case ignored), trimmed; "" if none.
    [[nodiscard]] std::string Header(std::string_view name) const;
};

// How a handler answers one request. Writes go out at once, in order.
class Reply {
public:
    // Writes the bytes exactly as given: a whole raw response, or a part of one.
    void Send(std::string_view bytes);
    // Writes "HTTP/1.1 " + status, each header line as given ended by CR LF, a
    // Content-Length line unless a Content-Length or Transfer-Encoding line is among them,
    // the empty line and the body.
    void Respond(std::string_view status, const std::vector<std::string>& headerLines,
                 std::string_view body);
    // Closes the connection once the handler returns: a body cut off in the middle, or the
    // end of a response that has no length.
    void Drop();
    // Answers nothing further and holds the connection open until the client gives up or
    // the server stops.
    void Hang();

    // For the server: what the handler asked for.
    struct Stream;
    explicit Reply(Stream& stream) : stream_(stream) {}
    [[nodiscard]] bool dropped() const { return dropped_; }
    [[nodiscard]] bool hung() const { return hung_; }
    bool announceClose = false;  // Respond adds "Connection: close"

private:
    Stream& stream_;
    bool dropped_ = false;
    bool hung_ = false;
};

using Handler = std::function<void(const ReceivedRequest&, Reply&)>;

// The test certificates, made once per process into a temporary folder with the openssl
// command: a test CA, a server certificate it signed and an untrusted self-signed one, both
// for "localhost" and 127.0.0.1.
struct TestCertificates {
    std::string caFile;          // PEM of the test CA: what clients must trust
    std::string serverCertFile;  // signed by the test CA
    std::string serverKeyFile;
    std::string untrustedCertFile;  // self-signed: no client trusts it
    std::string untrustedKeyFile;
};
[[nodiscard]] const TestCertificates& TestCertificateFiles();

class LoopbackListener;

// An HTTP/1.1 server. It reads each request whole (head and Content-Length body), records it,
// then calls the handler, which answers through the Reply. Connections are kept open for
// further requests unless the handler drops them, the request says "Connection: close", or
// the server closes every connection (then Respond also adds "Connection: close").
class LoopbackServer {
public:
    enum class Transport { kHttp, kHttps, kHttpsUntrusted };
    enum class Connections { kKeepAlive, kCloseEach };

    // Without a handler every request gets "200 OK" with the body "ok". Port 0 picks a free
    // port (tests); the demo services pass fixed ones.
    explicit LoopbackServer(Transport transport = Transport::kHttp, Handler handler = nullptr,
                            Connections connections = Connections::kKeepAlive, int port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Replaces the handler for the requests that arrive from now on.
    void Answer(Handler handler);

    [[nodiscard]] int Port() const;
    // "http://127.0.0.1:<port>" (or https).
    [[nodiscard]] std::string Origin() const;
    // Origin() + path.
    [[nodiscard]] std::string Url(std::string_view path = "/") const;
    // "127.0.0.1:<port>".
    [[nodiscard]] std::string Address() const;

    // Every request received so far, in arrival order.
    [[nodiscard]] std::vector<ReceivedRequest> Requests() const;
    // The connections accepted so far.
    [[nodiscard]] int ConnectionCount() const;

private:
    void Serve(int fd);

    Transport transport_;
    Connections connections_;
    mutable std::mutex mutex_;
    Handler handler_;
    std::vector<ReceivedRequest> requests_;
    std::atomic<int> connectionCount_{0};
    struct Tls;
    std::unique_ptr<Tls> tls_;
    std::unique_ptr<LoopbackListener> listener_;  // last: its threads stop before the rest goes
};

// A forward HTTP proxy: plain requests (absolute URL) are passed on to the origin one per
// connection, CONNECT opens a tunnel. It reaches 127.0.0.1 and localhost only.
class HttpProxy {
public:
    HttpProxy();
    ~HttpProxy();
    [[nodiscard]] int Port() const;
    [[nodiscard]] std::string Address() const;  // "127.0.0.1:<port>"
    // Every request received from clients, as received ("CONNECT 127.0.0.1:443 HTTP/1.1" or
    // "GET http://127.0.0.1:80/a HTTP/1.1" with its headers).
    [[nodiscard]] std::vector<ReceivedRequest> Requests() const;

private:
    void Serve(int fd);
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
    std::unique_ptr<LoopbackListener> listener_;
};

// A SOCKS 4 proxy (with 4a host names) that tunnels to 127.0.0.1 and localhost only.
class SocksProxy {
public:
    SocksProxy();
    ~SocksProxy();
    [[nodiscard]] int Port() const;
    [[nodiscard]] std::string Address() const;  // "127.0.0.1:<port>"
    // The destination of every tunnel opened, as "127.0.0.1:<port>".
    [[nodiscard]] std::vector<std::string> Destinations() const;

private:
    void Serve(int fd);
    mutable std::mutex mutex_;
    std::vector<std::string> destinations_;
    std::unique_ptr<LoopbackListener> listener_;
};

// A port on 127.0.0.1 whose listening queue is full: a connection attempt is never answered,
// so a client waits until its connect time-out.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    [[nodiscard]] int Port() const { return port_; }

private:
    int listenFd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};
