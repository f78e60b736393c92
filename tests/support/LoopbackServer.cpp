/*
 * Runs loopback servers for tests: a scripted HTTP or HTTPS server, an HTTP proxy, a SOCKS4 proxy
 * and a port where connecting hangs. The first three give a LoopbackListener their Serve method,
 * which it runs on one thread per connection, closing the socket afterwards. Serve reads through a
 * Stream, whose `pending` buffer carries bytes that arrived early over to the next request or into
 * the tunnel. What was received is recorded under a mutex and handed to the test as a copy. Each
 * owner stops its listener in its destructor, while the members used by the threads still exist.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <set>
#include <thread>

// ---------------------------------------------------------------------------------------
// Sockets and threads.

namespace {

// A socket listening on 127.0.0.1 at `port` (0: a free one) with a queue of `backlog`;
// `boundPort` receives the port. Aborts when that fails: no test could run without it.
int ListenOnLoopback(int port, int backlog, int& boundPort) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    // Lets a fixed port be bound again while connections of an earlier server linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, backlog) != 0) {
        std::perror("test server: bind/listen");
        std::abort();
    }
    // With port 0 the system picks the number during bind, so it has to be read back.
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    return fd;
}

}  // namespace

// A listening socket on 127.0.0.1 and one thread per accepted connection. Stop() cuts every
// connection it knows of (accepted ones and those registered with Track) and joins every
// thread.
class LoopbackListener {
public:
    using Serve = std::function<void(int fd)>;

    explicit LoopbackListener(Serve serve, int backlog = 64, int port = 0)
        : serve_(std::move(serve)) {
        std::signal(SIGPIPE, SIG_IGN);  // a client that went away must not end the test
        listenFd_ = ListenOnLoopback(port, backlog, port_);
        // Started in the body because AcceptLoop uses the mutex and the containers, which are
        // declared after acceptThread_ and are built only by now. The socket already listens, so a
        // client may connect before the first accept.
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackListener() { Stop(); }

    [[nodiscard]] int Port() const { return port_; }

    // For sockets that a Serve callback opens itself, such as a proxy's upstream. Unless Stop can
    // cut them, a thread waiting in Tunnel could block its join. Pair each call with Release.
    void Track(int fd) {
        std::lock_guard lock(mutex_);
        // Stop may have gone through liveFds_ already, so the late socket is cut here. It is still
        // inserted, and the caller releases it as usual.
        if (stopping_) {
            shutdown(fd, SHUT_RDWR);
        }
        liveFds_.insert(fd);
    }

    // Forgets and closes the socket.
    void Release(int fd) {
        // Erasing and closing under one lock keeps the numbers in liveFds_ open while Stop walks
        // the set. A closed number could already belong to another socket.
        std::lock_guard lock(mutex_);
        liveFds_.erase(fd);
        close(fd);
    }

    // The order matters: first end the accept loop, so that no new worker can appear, then cut the
    // connections, then join their threads. A second call returns at once, which lets both an
    // owner and the destructor call it.
    void Stop() {
        std::list<Worker> workers;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
            // Wakes the thread blocked in accept4, which then fails and ends AcceptLoop. The
            // descriptor stays open until nobody uses it.
            shutdown(listenFd_, SHUT_RDWR);
        }
        acceptThread_.join();
        {
            std::lock_guard lock(mutex_);
            // Shut down, not closed: the workers still use these sockets. Their blocked reads now
            // end, and each worker closes its own through Release.
            for (int fd : liveFds_) shutdown(fd, SHUT_RDWR);
            workers.swap(workers_);
        }
        // Joined without the lock, because a finishing worker needs it in Release.
        for (Worker& worker : workers) worker.thread.join();
        close(listenFd_);
    }

private:
    // `done` is shared between the list entry and the thread, so the accept loop can see that a
    // join will not wait for a running connection.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void AcceptLoop() {
        for (;;) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                // A signal or a client that gave up before being accepted does not end the server.
                // Other errors do, including the one caused by Stop.
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            int yes = 1;
            // Sends small writes at once instead of holding them back until earlier data is
            // acknowledged.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            std::lock_guard lock(mutex_);
            // Accepted after Stop had begun: no worker is started, so the socket must be closed
            // here.
            if (stopping_) {
                close(fd);
                return;
            }
            // Join the threads of finished connections, so that a long run keeps few.
            for (auto it = workers_.begin(); it != workers_.end();) {
                if (it->done->load()) {
                    // Cannot deadlock although mutex_ is held: `done` is set after Release has
                    // returned, so this thread no longer needs the lock.
                    it->thread.join();
                    it = workers_.erase(it);
                } else {
                    ++it;
                }
            }
            // Registered before the thread starts, and the lock is held until the worker is in the
            // list, so even a very short connection reaches Release only after both entries exist.
            liveFds_.insert(fd);
            auto done = std::make_shared<std::atomic<bool>>(false);
            workers_.push_back({std::thread([this, fd, done] {
                                    serve_(fd);
                                    // serve_ has destroyed its Stream by now, so a TLS closing
                                    // message was written while the socket was still open.
                                    Release(fd);
                                    done->store(true);
                                }),
                                done});
        }
    }

    Serve serve_;
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    // Guards stopping_, liveFds_ and workers_.
    std::mutex mutex_;
    bool stopping_ = false;
    std::set<int> liveFds_;
    std::list<Worker> workers_;
};

// A connection's byte stream, plain or TLS, with the bytes read but not used yet.
struct Reply::Stream {
    // Virtual because a TlsStream is deleted through a pointer to Stream and must free its SSL
    // object.
    virtual ~Stream() = default;
    // Reads some bytes; 0 or less at the end of the stream or on an error.
    virtual long Read(char* buffer, std::size_t size) = 0;
    // Writes all the bytes, in several calls if needed. False when the connection fails on the
    // way.
    virtual bool Write(std::string_view bytes) = 0;

    // Reads until `pending` holds at least `size` bytes. False when the stream ends first.
    bool Fill(std::size_t size) {
        char buffer[16384];
        // A size already covered, such as 0 for a request without a body, returns without reading
        // and so cannot block. One read may bring more than was asked for, and the surplus stays
        // in `pending`.
        while (pending.size() < size) {
            long count = Read(buffer, sizeof buffer);
            if (count <= 0) return false;
            pending.append(buffer, static_cast<std::size_t>(count));
        }
        return true;
    }

    // Readers consume by erasing from the front. What remains belongs to whoever reads next.
    std::string pending;
};

namespace {

using Stream = Reply::Stream;

// Borrows the descriptor and does not close it, so a temporary PlainStream may wrap a socket just
// to use Write.
struct PlainStream : Stream {
    explicit PlainStream(int fd) : fd_(fd) {}
    long Read(char* buffer, std::size_t size) override {
        for (;;) {
            long count = recv(fd_, buffer, size, 0);
            if (count < 0 && errno == EINTR) continue;
            return count;
        }
    }
    bool Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            long count = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return false;
            // send may take only a part, and the rest goes out in the next round.
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    }
    int fd_;
};

// Owns the SSL object but not the socket beneath it.
struct TlsStream : Stream {
    explicit TlsStream(SSL* ssl) : ssl_(ssl) {}
    ~TlsStream() override {
        // Tells the client that the stream ended on purpose. It does not wait for the client's own
        // closing message.
        SSL_shutdown(ssl_);
        SSL_free(ssl_);
    }
    long Read(char* buffer, std::size_t size) override {
        // OpenSSL takes the length as an int, so larger sizes are capped at 1 << 30.
        return SSL_read(ssl_, buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
    }
    bool Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            int count = SSL_write(ssl_, bytes.data(),
                                  static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 30)));
            if (count <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    }
    SSL* ssl_;
};

// ASCII only and independent of the locale, which is enough for header names.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The header lines of a head, without the request line and the empty line.
std::vector<std::string_view> HeaderLinesOf(std::string_view head) {
    std::vector<std::string_view> lines;
    // Each line break found ends one line and starts the next. For "GET / HTTP/1.1", "Host: a" and
    // the empty line, the first break ends the request line, the second yields "Host: a", and the
    // third follows directly, which stops the loop. The views point into `head`, which must
    // outlive them.
    std::size_t start = head.find("\r\n");
    while (start != std::string_view::npos) {
        start += 2;
        std::size_t end = head.find("\r\n", start);
        if (end == std::string_view::npos || end == start) break;
        lines.push_back(head.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Reads one request (head and Content-Length body). False when the client closed first.
bool ReadRequest(Stream& stream, ReceivedRequest& request) {
    std::size_t end;
    while ((end = stream.pending.find("\r\n\r\n")) == std::string::npos) {
        // Asking for one byte more than is there means waiting for whatever comes next. The search
        // then runs again, so an end marker split over two reads is found.
        if (!stream.Fill(stream.pending.size() + 1)) return false;
    }
    // The 4 keeps the closing empty line in the head, so head plus body gives back the exact bytes
    // received.
    request.head = stream.pending.substr(0, end + 4);
    stream.pending.erase(0, end + 4);
    std::size_t space = request.head.find(' ');
    std::size_t space2 = request.head.find(' ', space + 1);
    // A first line without two spaces leaves method and target empty, but the request still counts
    // as read.
    if (space != std::string::npos && space2 != std::string::npos) {
        request.method = request.head.substr(0, space);
        request.target = request.head.substr(space + 1, space2 - space - 1);
    }
    // A missing header gives an empty string, which converts to 0: no body.
    std::size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
    if (!stream.Fill(length)) return false;
    request.body = stream.pending.substr(0, length);
    // Bytes behind the body are the start of the client's next request and stay for the next call.
    stream.pending.erase(0, length);
    request.raw = request.head + request.body;
    return true;
}

// Discards input until the client closes, the connection fails or Stop cuts it.
void Drain(Stream& stream) {
    char buffer[4096];
    while (stream.Read(buffer, sizeof buffer) > 0) {
    }
}

// Connects to a loopback destination; -1 for any other or on failure.
int ConnectLoopback(std::string_view host, int port) {
    in_addr ip{};
    // Names are not looked up: only "localhost" and numeric addresses work, so tests do not depend
    // on name resolution.
    if (host == "localhost") {
        ip.s_addr = htonl(INADDR_LOOPBACK);
    } else if (inet_pton(AF_INET, std::string(host).c_str(), &ip) != 1 ||
               (ntohl(ip.s_addr) >> 24) != 127) {
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = ip;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Splits "host:port"; false without a port.
bool SplitHostPort(std::string_view text, std::string& host, int& port) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    host = std::string(text.substr(0, colon));
    port = std::atoi(std::string(text.substr(colon + 1)).c_str());
    return port > 0;
}

// Relays bytes both ways until either side closes.
void Tunnel(int a, int b) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[16384];
    for (;;) {
        // Waits without a time limit, so an idle tunnel ends only when a side closes or Stop shuts
        // the sockets down.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // Hang-ups and errors are reported without being asked for. They go to recv as well,
            // which first delivers the data still queued and then ends the tunnel.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            long count = recv(fds[i].fd, buffer, sizeof buffer, 0);
            if (count <= 0) return;
            // Used for its loop that writes everything. fds[1 - i] is the opposite side: 1 for 0,
            // and 0 for 1.
            PlainStream other(fds[1 - i].fd);
            if (!other.Write(std::string_view(buffer, static_cast<std::size_t>(count)))) return;
        }
    }
}

// The folder of the test certificates, removed at exit.
struct CertificateFolder {
    CertificateFolder() {
        // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds
        // the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "qa-test-ca-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("test certificates: mkdtemp");
            std::abort();
        }
        folder = pattern;
        std::ofstream(folder / "openssl.cnf") << "[req]\n"
                                                 "distinguished_name = dn\n"
                                                 "prompt = no\n"
                                                 "[dn]\n"
                                                 "CN = Quote Advisor Test CA\n"
                                                 "[ca]\n"
                                                 "basicConstraints = critical,CA:true\n"
                                                 "keyUsage = critical,keyCertSign,cRLSign\n"
                                                 "subjectKeyIdentifier = hash\n"
                                                 "[server]\n"
                                                 "basicConstraints = CA:false\n"
                                                 "subjectAltName = DNS:localhost,IP:127.0.0.1\n";
        auto path = [this](const char* name) { return (folder / name).string(); };
        files = {path("ca.pem"), path("server.pem"), path("server.key"), path("untrusted.pem"),
                 path("untrusted.key")};
        // EC keys: quick to make and quick to handshake with.
        std::string make = "openssl req -x509 -config " + path("openssl.cnf") +
                           " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 ";
        // Makes three certificates in turn: the CA, a server certificate signed by it, and a
        // self-signed one. The last two carry the same names, so a client that trusts the CA
        // refuses the third for its issuer and not for a wrong host. `&&` stops at the first
        // failure.
        std::string commands =
            make + "-extensions ca -keyout " + path("ca.key") + " -out " + files.caFile + " && " +
            make + "-extensions server -subj /CN=localhost -CA " + files.caFile + " -CAkey " +
            path("ca.key") + " -keyout " + files.serverKeyFile + " -out " + files.serverCertFile +
            " && " + make + "-extensions server -subj /CN=localhost -keyout " +
            files.untrustedKeyFile + " -out " + files.untrustedCertFile;
        // The parentheses make the redirection cover all three commands.
        if (std::system(("(" + commands + ") >/dev/null 2>&1").c_str()) != 0) {
            std::fprintf(stderr, "test certificates: the openssl command failed in %s\n",
                         folder.c_str());
            std::abort();
        }
    }
    ~CertificateFolder() {
        std::error_code ignored;
        // The error_code form does not throw for a file system error, which would end the process
        // from a destructor.
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    TestCertificates files;
};

}  // namespace

const TestCertificates& TestCertificateFiles() {
    // Built on the first call, so runs without TLS never start openssl. C++ makes other threads
    // wait while the first one builds it.
    static CertificateFolder folder;
    return folder.files;
}

// ---------------------------------------------------------------------------------------
// ReceivedRequest and Reply.

std::string ReceivedRequest::Header(std::string_view name) const {
    for (std::string_view line : HeaderLinesOf(head)) {
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && EqualsNoCase(line.substr(0, colon), name)) {
            return std::string(Trim(line.substr(colon + 1)));
        }
    }
    return "";
}

// Sends the bytes as they are, so a handler can also produce partial or malformed responses. A
// failed write is not reported to it.
void Reply::Send(std::string_view bytes) { stream_.Write(bytes); }

// `status` holds the code and the reason, such as "404 Not Found". Header lines come without their
// line ends.
void Reply::Respond(std::string_view status, const std::vector<std::string>& headerLines,
                    std::string_view body) {
    std::string response = "HTTP/1.1 " + std::string(status) + "\r\n";
    bool hasLength = false;
    for (const std::string& line : headerLines) {
        response += line + "\r\n";
        std::string_view name = std::string_view(line).substr(0, line.find(':'));
        // A handler that gives its own length or transfer encoding keeps control of the framing.
        // Otherwise the length is computed: the body "ok" gets 2.
        hasLength = hasLength || EqualsNoCase(name, "Content-Length") ||
                    EqualsNoCase(name, "Transfer-Encoding");
    }
    if (!hasLength) response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (announceClose) response += "Connection: close\r\n";
    response += "\r\n";
    response += body;
    Send(response);
}

// Only sets a flag: Serve ends the connection once the handler returns, and bytes sent before that
// still go out.
void Reply::Drop() { dropped_ = true; }

// Also a flag. Serve then sends nothing more and keeps the connection open until the client leaves
// or the server stops.
void Reply::Hang() { hung_ = true; }

// ---------------------------------------------------------------------------------------
// LoopbackServer.

struct LoopbackServer::Tls {
    // Loads one of the two key pairs for every connection of this server. The first use anywhere
    // creates the certificate files.
    explicit Tls(bool trusted) {
        const TestCertificates& files = TestCertificateFiles();
        context = SSL_CTX_new(TLS_server_method());
        const std::string& cert = trusted ? files.serverCertFile : files.untrustedCertFile;
        const std::string& key = trusted ? files.serverKeyFile : files.untrustedKeyFile;
        if (!context || SSL_CTX_use_certificate_file(context, cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1) {
            std::fprintf(stderr, "test server: cannot load %s\n", cert.c_str());
            std::abort();
        }
    }
    ~Tls() { SSL_CTX_free(context); }

    // The TLS stream of an accepted connection, null when the handshake fails (a client
    // that refuses the certificate).
    std::unique_ptr<Stream> Accept(int fd) const {
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
            // SSL_set_fd does not pass on ownership of the socket, so freeing `ssl` leaves it open
            // for the listener to close.
            SSL_free(ssl);
            ERR_clear_error();
            return nullptr;
        }
        return std::make_unique<TlsStream>(ssl);
    }

    SSL_CTX* context = nullptr;
};

LoopbackServer::LoopbackServer(Transport transport, Handler handler, Connections connections,
                               int port)
    : transport_(transport), connections_(connections), handler_(std::move(handler)) {
    if (transport_ != Transport::kHttp) {
        // Every transport except plain HTTP uses TLS, and only kHttps presents the certificate
        // signed by the test CA.
        tls_ = std::make_unique<Tls>(transport_ == Transport::kHttps);
    }
    // Comes last: a client may connect at once, and Serve then needs tls_ and the handler in
    // place.
    listener_ = std::make_unique<LoopbackListener>([this](int fd) { Serve(fd); }, 64, port);
}

LoopbackServer::~LoopbackServer() { listener_->Stop(); }

// Takes effect with the next request, even on a connection that is already open. A handler that is
// running finishes from its own copy.
void LoopbackServer::Answer(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

int LoopbackServer::Port() const { return listener_->Port(); }

std::string LoopbackServer::Origin() const {
    return (transport_ == Transport::kHttp ? "http://" : "https://") + Address();
}

std::string LoopbackServer::Url(std::string_view path) const { return Origin() + std::string(path); }

// The numeric address is also listed in the server certificate, so https URLs built from it pass a
// host check.
std::string LoopbackServer::Address() const { return "127.0.0.1:" + std::to_string(Port()); }

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int LoopbackServer::ConnectionCount() const { return connectionCount_.load(); }

void LoopbackServer::Serve(int fd) {
    // Counted before the handshake, so clients that refuse the certificate are included.
    ++connectionCount_;
    // Runs on the connection's own thread, so a slow handshake does not hold up other clients.
    std::unique_ptr<Stream> stream = tls_ ? tls_->Accept(fd) : std::make_unique<PlainStream>(fd);
    if (!stream) return;
    const bool closeEach = connections_ == Connections::kCloseEach;
    for (;;) {
        ReceivedRequest request;
        if (!ReadRequest(*stream, request)) return;
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            // Recorded before the handler answers, so a test that has its response will find the
            // request in Requests().
            requests_.push_back(request);
            // Copied so that it runs without the lock. A slow handler then blocks neither Answer
            // nor other connections.
            handler = handler_;
        }
        Reply reply(*stream);
        reply.announceClose = closeEach;
        if (handler) {
            handler(request, reply);
        } else {
            reply.Respond("200 OK", {}, "ok");
        }
        // Checked before dropped(), so a handler that called both leaves the client waiting.
        if (reply.hung()) {
            Drain(*stream);
            return;
        }
        // Otherwise the connection is kept alive, and the loop reads the next request from the
        // same stream.
        if (reply.dropped() || closeEach || EqualsNoCase(request.Header("Connection"), "close")) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// HttpProxy.

HttpProxy::HttpProxy() : listener_(std::make_unique<LoopbackListener>([this](int fd) { Serve(fd); })) {}

HttpProxy::~HttpProxy() { listener_->Stop(); }

int HttpProxy::Port() const { return listener_->Port(); }

std::string HttpProxy::Address() const { return "127.0.0.1:" + std::to_string(Port()); }

std::vector<ReceivedRequest> HttpProxy::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpProxy::Serve(int fd) {
    PlainStream client(fd);
    ReceivedRequest request;
    if (!ReadRequest(client, request)) return;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the target is checked, so requests that are refused below are listed
        // too.
        requests_.push_back(request);
    }
    std::string host;
    int port = 0;
    std::string forward;
    if (request.method == "CONNECT") {
        // A CONNECT target is just "host:port". Without a port the connection is closed with no
        // response.
        if (!SplitHostPort(request.target, host, port)) return;
    } else {
        // Absolute form "http://host:port/path": passed on in origin form, one request per
        // connection, so the origin's end of the response is the end of the tunnel.
        constexpr std::string_view kScheme = "http://";
        std::string_view target = request.target;
        if (!target.starts_with(kScheme)) return;
        target.remove_prefix(kScheme.size());
        std::size_t slash = target.find('/');
        std::string_view authority = target.substr(0, slash);
        if (!SplitHostPort(authority, host, port)) {
            // SplitHostPort may have written a partial result, so both values are set again.
            host = std::string(authority);
            port = 80;
        }
        std::string path = slash == std::string_view::npos ? "/" : std::string(target.substr(slash));
        forward = request.method + " " + path + " HTTP/1.1\r\n";
        for (std::string_view line : HeaderLinesOf(request.head)) {
            std::string_view name = line.substr(0, line.find(':'));
            // These two concern only the client's link to the proxy. A single "Connection: close"
            // replaces them, which makes the origin end the connection after its response.
            if (EqualsNoCase(name, "Proxy-Connection") || EqualsNoCase(name, "Connection")) continue;
            forward += std::string(line) + "\r\n";
        }
        forward += "Connection: close\r\n\r\n" + request.body;
    }
    int upstream = ConnectLoopback(host, port);
    // Also the answer for a host that is not loopback, since ConnectLoopback refuses it.
    if (upstream < 0) {
        client.Write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // Lets Stop cut the upstream too. From here on, each path must reach Release.
    listener_->Track(upstream);
    PlainStream origin(upstream);
    bool ready = request.method == "CONNECT"
                     ? client.Write("HTTP/1.1 200 Connection established\r\n\r\n")
                     : origin.Write(forward);
    // A client may send data right behind its request, such as the first TLS message after
    // CONNECT. It already sits in `pending`, where Tunnel would not see it, so it goes first.
    if (ready && origin.Write(client.pending)) Tunnel(fd, upstream);
    listener_->Release(upstream);
}

// ---------------------------------------------------------------------------------------
// SocksProxy.

SocksProxy::SocksProxy() : listener_(std::make_unique<LoopbackListener>([this](int fd) { Serve(fd); })) {}

SocksProxy::~SocksProxy() { listener_->Stop(); }

int SocksProxy::Port() const { return listener_->Port(); }

std::string SocksProxy::Address() const { return "127.0.0.1:" + std::to_string(Port()); }

std::vector<std::string> SocksProxy::Destinations() const {
    std::lock_guard lock(mutex_);
    return destinations_;
}

void SocksProxy::Serve(int fd) {
    PlainStream client(fd);
    // Version 4, command, port, IPv4 address, then a user id ended by a zero byte.
    auto readZeroEnded = [&client](std::size_t from, std::string& text) {
        // Searches from `from` and reads more until a zero byte turns up. Returns the index just
        // after it, which is where the next field starts, or npos when the client closes first.
        std::size_t zero;
        while ((zero = client.pending.find('\0', from)) == std::string::npos) {
            if (!client.Fill(client.pending.size() + 1)) return std::string::npos;
        }
        text = client.pending.substr(from, zero - from);
        return zero + 1;
    };
    std::string userId;
    std::size_t next;
    // The fixed part is 8 bytes long. The user id is not used, but it has to be read to find where
    // it ends.
    if (!client.Fill(8) || (next = readZeroEnded(8, userId)) == std::string::npos) return;
    // Unsigned, or address and port bytes from 128 up would come out negative.
    auto byte = [&client](std::size_t i) { return static_cast<unsigned char>(client.pending[i]); };
    // The high byte comes first: 31 and 144 give 31 * 256 + 144 = 8080.
    int port = byte(2) << 8 | byte(3);
    std::string host = std::to_string(byte(4)) + "." + std::to_string(byte(5)) + "." +
                       std::to_string(byte(6)) + "." + std::to_string(byte(7));
    if (byte(4) == 0 && byte(5) == 0 && byte(6) == 0 && byte(7) != 0) {
        if ((next = readZeroEnded(next, host)) == std::string::npos) return;  // 4a: a name
    }
    const bool connectRequest = byte(0) == 4 && byte(1) == 1;
    // The reply has the same 8-byte layout as the request, so port and address are echoed and only
    // the first two bytes change.
    std::string reply = client.pending.substr(0, 8);
    reply[0] = 0;
    // Every field must have been read by now, because byte() looks into `pending`. What is left is
    // early data for the destination.
    client.pending.erase(0, next);
    int upstream = connectRequest ? ConnectLoopback(host, port) : -1;
    // 0x5A grants the request and 0x5B refuses it. Commands other than connect are refused as
    // well.
    reply[1] = static_cast<char>(upstream < 0 ? 0x5B : 0x5A);
    if (upstream < 0) {
        client.Write(reply);
        return;
    }
    listener_->Track(upstream);
    {
        std::lock_guard lock(mutex_);
        // Only destinations that were reached are listed. The entry is made before the reply, so a
        // client that got its answer can rely on it.
        destinations_.push_back(host + ":" + std::to_string(port));
    }
    PlainStream origin(upstream);
    if (client.Write(reply) && origin.Write(client.pending)) Tunnel(fd, upstream);
    listener_->Release(upstream);
}

// ---------------------------------------------------------------------------------------
// UnansweredPort.

UnansweredPort::UnansweredPort() {
    // A queue of length 0 holds one connection; once it is taken, Linux drops every further
    // SYN, so those connection attempts hang.
    listenFd_ = ListenOnLoopback(0, 0, port_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    for (int i = 0; i < 2; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Non-blocking, so the call returns while the handshake is under way. Its result is not
        // needed.
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Kept open until the destructor. Nothing accepts them, so the queue stays taken for the
        // life of the object.
        fillers_.push_back(fd);
    }
    usleep(20000);  // let the first filler's handshake finish and take the queue
}

UnansweredPort::~UnansweredPort() {
    for (int fd : fillers_) close(fd);
    close(listenFd_);
}
