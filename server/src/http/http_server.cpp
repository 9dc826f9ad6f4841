#include "http/http_server.h"

#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "common/log_line.h"
#include "http/connection_registry.h"
#include "http/router.h"
#include "http/websocket_session.h"
#include "http/work_queue.h"

namespace zanfolino::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kHeaderLimit = std::size_t{16} * 1024;
constexpr std::chrono::seconds kHandshakeTimeout{15};
constexpr std::chrono::seconds kWriteTimeout{30};
constexpr std::chrono::seconds kCloseTimeout{5};
// After refusing a request whose body is still coming, how long the rest is read and dropped,
// and how long the client may pause in between.
constexpr std::chrono::seconds kLingerTime{10};
constexpr std::chrono::seconds kLingerGap{2};
// How often idle connections are looked over (under pressure) and the heap trimmed.
constexpr std::chrono::seconds kSweepInterval{1};
// When this many connections have closed since the last trim, freed memory goes back to the
// system: glibc keeps what is freed in the middle of its heaps, and a wave of connections
// leaves exactly that behind.
constexpr std::size_t kTrimAfterClosed = 500;
// After the drain bound, the answers refused at it are still written within this.
constexpr std::chrono::seconds kDrainGrace{5};

struct Shared {
    const Router& router;
    WorkQueue& workers;
    WorkQueue& hashers;
    ConnectionRegistry& registry;
    const HttpServerOptions& options;
    // Stopping: no new requests are read; what is in flight is answered, then closed.
    std::atomic<bool>& draining;
    // options.logRequests, switchable while serving.
    std::atomic<bool>& logRequests;
};

// True when the peer has closed or reset the connection (also with unread bytes before the
// end). Safe from any thread while the connection object lives.
bool peerHasGone(int fd) {
    if (fd < 0) {
        return true;
    }
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

std::string addressText(const net::ip::address& address) {
    // A v4 client of a v6 socket counts as its v4 address, like one of a v4 socket.
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

// One connection: reads a request, answers it, and reads the next while the client keeps the
// connection alive. Derived supplies the stream (plain TCP or TLS) through stream(), and its
// own start and close. The registry knows the connection as idle (closable to make room) while
// it waits for a request and as busy from a complete request until its answer is written.
template <class Derived>
class Session {
public:
    Session(const Shared& shared, std::string address, bool loopback)
        : shared_(shared), remoteAddress_(std::move(address)), remoteIsLoopback_(loopback) {}
    ~Session() { shared_.registry.remove(id_); }

    void admitted(ConnectionRegistry::Id id) { id_ = id; }
    // Hands the connection's place in the registry to whoever takes the connection over.
    ConnectionLease handOver() {
        const ConnectionLease lease{&shared_.registry, id_};
        id_ = 0;
        return lease;
    }

    // Closes at once, whatever the connection is doing; on its strand.
    void abort() {
        beast::error_code ec;
        socket().close(ec);
    }

protected:
    Derived& self() { return static_cast<Derived&>(*this); }
    tcp::socket& socket() { return beast::get_lowest_layer(self().stream()).socket(); }
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(self().stream()); }

    // How long a connection may wait for its next request or its handshake: less when the
    // connections fill more than three quarters of the cap.
    std::chrono::steady_clock::duration waitLimit(std::chrono::steady_clock::duration normal) {
        return shared_.registry.underPressure()
                   ? std::min<std::chrono::steady_clock::duration>(
                         normal, shared_.options.idleTimeoutUnderPressure)
                   : normal;
    }

    void readRequest() {
        if (shared_.draining) {
            abort();  // the last answer is written; a new request would not be answered
            return;
        }
        shared_.registry.idle(id_, std::chrono::steady_clock::now());
        if (buffer_.size() == 0) {
            buffer_.shrink_to_fit();  // an idle connection keeps no buffer of its last request
        }
        parser_.emplace();
        parser_->body_limit(shared_.options.bodyLimit);
        parser_->header_limit(kHeaderLimit);
        lowest().expires_after(waitLimit(shared_.options.idleTimeout));
        http::async_read(self().stream(), buffer_, *parser_,
                         [self = self().shared_from_this()](beast::error_code ec, std::size_t) {
                             self->onRead(ec);
                         });
    }

private:
    void onRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream) {
            self().close();
            return;
        }
        if (ec == http::error::body_limit || ec == http::error::header_limit ||
            ec == http::error::buffer_overflow) {
            refuseUnread({Refusal::Reason::TooLarge});
            return;
        }
        if (ec.category() == http::make_error_code(http::error::bad_target).category()) {
            refuseUnread({Refusal::Reason::Malformed});
            return;
        }
        if (ec) {
            return;  // timeout, closed to make room, or a broken connection: drop it quietly
        }
        shared_.registry.busy(id_);
        auto request = parser_->release();
        parser_.reset();
        dispatch(std::move(request));
    }

    // Answers a request the parser refused. Its body may still be on the way: closing with
    // unread data would reset the connection and could destroy the answer before the client
    // read it, so the rest is read and dropped for a while after the answer.
    void refuseUnread(const Refusal& refusal) {
        shared_.registry.busy(id_);
        if (shared_.logRequests.load(std::memory_order_relaxed)) {
            started_ = std::chrono::steady_clock::now();
            std::string_view method = "-";
            std::string_view path = "-";  // no header to name
            if (parser_->is_header_done()) {
                const auto& header = parser_->get();
                method = header.method_string();
                path = header.target().substr(0, header.target().find('?'));
            }
            startLog(method, path);
        }
        parser_.reset();
        lingerAfterWrite_ = true;
        write(shared_.router.refuse(refusal), false, false);
    }

    void lingerClose() {
        shared_.registry.idle(id_, std::chrono::steady_clock::now());
        beast::error_code ec;
        socket().shutdown(tcp::socket::shutdown_send, ec);
        lingerUntil_ = std::chrono::steady_clock::now() + kLingerTime;
        discard_.resize(16 * 1024);
        discardMore();
    }

    void discardMore() {
        const auto now = std::chrono::steady_clock::now();
        if (now >= lingerUntil_) {
            abort();
            return;
        }
        lowest().expires_after(
            std::min<std::chrono::steady_clock::duration>(kLingerGap, lingerUntil_ - now));
        // Below TLS: what comes now is only read to be dropped.
        lowest().async_read_some(net::buffer(discard_), [self = self().shared_from_this()](
                                                            beast::error_code ec, std::size_t) {
            if (ec) {
                self->abort();  // the client is done, or silent
                return;
            }
            self->discardMore();
        });
    }

    void dispatch(http::request<http::string_body> request) {
        answerStart_ = std::chrono::steady_clock::now();
        endpoint_ = "other";
        HttpRequest req;
        const bool head = request.method() == http::verb::head;
        req.method = head ? "GET" : std::string(request.method_string());
        const std::string_view target = request.target();
        const auto q = target.find('?');
        const std::string_view path = target.substr(0, q);
        if (q != std::string_view::npos) {
            req.query = std::string(target.substr(q + 1));
        }
        req.contentType = std::string(request[http::field::content_type]);
        req.body = std::move(request.body());
        req.remoteAddress = remoteAddress_;
        req.remoteIsLoopback = remoteIsLoopback_;
        if (shared_.logRequests.load(std::memory_order_relaxed)) {
            started_ = std::chrono::steady_clock::now();
            startLog(request.method_string(), path);
        }
        const bool keepAlive = request.keep_alive();
        // HTTP/1.1 requires Host; a request without it is not one a real client sends.
        if (request.version() >= 11 && request.find(http::field::host) == request.end()) {
            write(shared_.router.refuse({Refusal::Reason::Malformed}), false, head);
            return;
        }
        const std::string& base = shared_.options.basePath;
        if (path.size() < base.size() || path.compare(0, base.size(), base) != 0) {
            write(shared_.router.refuse({Refusal::Reason::UnknownPath}), keepAlive, head);
            return;
        }
        req.path = std::string(path.substr(base.size()));
        if (shared_.router.has(req.path)) {
            endpoint_ = req.path;
        }
        if (beast::websocket::is_upgrade(request)) {
            if (const WebSocketRoute* webSocket = shared_.router.findWebSocket(req.path)) {
                if (log_) {
                    log_->add("status", 101).print();
                    log_.reset();
                }
                endpoint_.clear();
                self().upgrade(std::move(request), *webSocket, req);
                return;
            }
        }
        const Route& route = shared_.router.find(req.path);
        if (route.execution == Execution::Inline) {
            write(run(shared_.router, route, req), keepAlive, head);
            return;
        }
        auto& queue = route.execution == Execution::Hashing ? shared_.hashers : shared_.workers;
        const int fd = socket().native_handle();
        req.clientGone = [fd, weak = std::weak_ptr(self().shared_from_this())] {
            const auto alive = weak.lock();
            return !alive || peerHasGone(fd);
        };
        auto session = self().shared_from_this();
        WorkQueue::Job job;
        const char* pool = route.execution == Execution::Hashing ? "hashing" : "storage";
        job.run = [self = session, &router = shared_.router, &route, req = std::move(req),
                   keepAlive, head, pool, options = &shared_.options,
                   queued = std::chrono::steady_clock::now()]() mutable {
            if (options->started) {
                options->started(pool, std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - queued));
            }
            HttpResponse response = run(router, route, req);
            auto executor = self->stream().get_executor();
            net::post(executor,
                      [self = std::move(self), response = std::move(response), keepAlive,
                       head]() mutable { self->write(std::move(response), keepAlive, head); });
        };
        job.refuse = [self = session, keepAlive, head,
                      &router = shared_.router](const Refusal& refusal) {
            net::post(self->stream().get_executor(),
                      [self, response = router.refuse(refusal), keepAlive, head]() mutable {
                          self->write(std::move(response), keepAlive, head);
                      });
        };
        job.gone = [fd] { return peerHasGone(fd); };
        if (auto refusal = queue.submit(std::move(job))) {
            write(shared_.router.refuse(*refusal), keepAlive, head);
        }
    }

    // The path only, never the query or the body: they carry access tokens and passwords.
    void startLog(std::string_view method, std::string_view path) {
        log_.emplace("request");
        log_->add("id", nextRequestId())
            .add("addr", remoteAddress_)
            .add("method", method)
            .add("path", path);
    }

    static HttpResponse run(const Router& router, const Route& route, const HttpRequest& request) {
        try {
            return route.handler(request);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error in %s: %s\n", request.path.c_str(), e.what());
            return router.refuse({Refusal::Reason::Failed});
        }
    }

    void write(HttpResponse response, bool keepAlive, bool head) {
        if (!endpoint_.empty() && shared_.options.answered) {
            shared_.options.answered(endpoint_, response.status,
                                     std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - answerStart_));
            endpoint_.clear();
        }
        if (log_) {
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - started_;
            log_->add("status", response.status).addMs("ms", took.count()).print();
            log_.reset();
        }
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(11);
        res->result(static_cast<http::status>(response.status));
        res->set(http::field::server, "zanfolino");
        res->set(http::field::content_type, response.contentType);
        for (const auto& [name, value] : response.headers) {
            res->set(name, value);
        }
        keepAlive = keepAlive && !shared_.draining;
        res->keep_alive(keepAlive);
        const std::size_t size = response.body.size();
        if (!head) {
            res->body() = std::move(response.body);
        }
        res->prepare_payload();
        if (head) {
            res->content_length(size);
        }
        lowest().expires_after(kWriteTimeout);
        http::async_write(
            self().stream(), *res,
            [self = self().shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
                if (ec) {
                    return;
                }
                if (keepAlive) {
                    self->readRequest();
                } else if (self->lingerAfterWrite_) {
                    self->lingerClose();
                } else {
                    self->close();
                }
            });
    }

protected:
    const Shared& shared_;
    ConnectionRegistry::Id id_ = 0;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remoteAddress_;
    bool remoteIsLoopback_ = false;
    // The request's log line while it is in flight (with --log-requests).
    std::optional<LogLine> log_;
    // The request's route for the metrics, and when it was complete; empty once answered.
    std::string endpoint_;
    std::chrono::steady_clock::time_point answerStart_;
    std::chrono::steady_clock::time_point started_;
    bool lingerAfterWrite_ = false;
    std::chrono::steady_clock::time_point lingerUntil_;
    std::vector<char> discard_;
};

class PlainSession : public Session<PlainSession>,
                     public std::enable_shared_from_this<PlainSession> {
public:
    PlainSession(tcp::socket&& socket, const Shared& shared, std::string address, bool loopback)
        : Session(shared, std::move(address), loopback), stream_(std::move(socket)) {}

    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readRequest(); });
    }

    beast::tcp_stream& stream() { return stream_; }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    void upgrade(http::request<http::string_body> request, const WebSocketRoute& route,
                 const HttpRequest& info) {
        acceptWebSocket(std::move(stream_), std::move(request), route, info, shared_.workers,
                        handOver());
    }

private:
    beast::tcp_stream stream_;
};

class TlsSession : public Session<TlsSession>, public std::enable_shared_from_this<TlsSession> {
public:
    TlsSession(tcp::socket&& socket, ssl::context& context, const Shared& shared,
               std::string address, bool loopback)
        : Session(shared, std::move(address), loopback), stream_(std::move(socket), context) {}

    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (self->shared_.draining) {
                self->abort();
                return;
            }
            self->lowest().expires_after(self->waitLimit(kHandshakeTimeout));
            self->stream_.async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
                if (!ec) {
                    self->readRequest();
                }
            });
        });
    }

    beast::ssl_stream<beast::tcp_stream>& stream() { return stream_; }

    void close() {
        // Sends close_notify without waiting for the peer's: the answer is complete, and a
        // client that never answers would hold the connection for the whole time-out.
        SSL_set_shutdown(stream_.native_handle(), SSL_RECEIVED_SHUTDOWN);
        lowest().expires_after(kCloseTimeout);
        stream_.async_shutdown([self = shared_from_this()](beast::error_code) {});
    }

    void upgrade(http::request<http::string_body> request, const WebSocketRoute& route,
                 const HttpRequest& info) {
        acceptWebSocket(std::move(stream_), std::move(request), route, info, shared_.workers,
                        handOver());
    }

private:
    beast::ssl_stream<beast::tcp_stream> stream_;
};

// Asks a session to close from any thread: on its own strand, if it still exists.
template <class S>
ConnectionRegistry::Closer closerFor(const std::shared_ptr<S>& session) {
    return [weak = std::weak_ptr<S>(session), executor = session->stream().get_executor()] {
        net::post(executor, [weak] {
            if (const auto s = weak.lock()) {
                s->abort();
            }
        });
    };
}

// Every connection holds a descriptor; the database, its journal, the outbox and the acceptor
// need some too. A cap above what the limit allows would end in failed accepts instead of
// room made.
HttpServerOptions withinDescriptorLimit(HttpServerOptions options) {
    constexpr std::size_t kReserved = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::size_t room = limit.rlim_cur > kReserved ? limit.rlim_cur - kReserved : 1;
        if (options.maxConnections > room) {
            std::fprintf(stderr,
                         "zanfolino-server: the descriptor limit (%zu) allows %zu connections, "
                         "not %zu\n",
                         static_cast<std::size_t>(limit.rlim_cur), room, options.maxConnections);
            options.maxConnections = room;
        }
    }
    return options;
}

}  // namespace

struct HttpServer::Impl {
    Impl(HttpServerOptions o, const Router& r)
        : options(withinDescriptorLimit(std::move(o))),
          router(r),
          workers(std::max(1, options.workerThreads), {options.queueLimit, options.queueWait}),
          hashers(std::max(1, options.hashingThreads), {options.queueLimit, options.queueWait}),
          registry({options.maxConnections, options.maxConnectionsPerAddress}),
          shared{router, workers, hashers, registry, options, draining, logRequests} {
        hashers.expectJobTime(options.expectedHashTime);
    }

    void accept() {
        acceptor.async_accept(net::make_strand(ioc),
                              [this](beast::error_code ec, tcp::socket socket) {
                                  if (ec == net::error::operation_aborted) {
                                      return;
                                  }
                                  if (ec) {
                                      // Out of descriptors or similar: try again shortly instead of
                                      // spinning.
                                      retry.expires_after(std::chrono::milliseconds(50));
                                      retry.async_wait([this](beast::error_code waitError) {
                                          if (!waitError) {
                                              accept();
                                          }
                                      });
                                      return;
                                  }
                                  admit(std::move(socket));
                                  accept();
                              });
    }

    void admit(tcp::socket socket) {
        beast::error_code ec;
        const auto peer = socket.remote_endpoint(ec);
        if (ec) {
            return;  // gone already
        }
        socket.set_option(tcp::no_delay(true), ec);
        const std::string address = addressText(peer.address());
        const bool loopback = peer.address().is_loopback();
        const auto now = std::chrono::steady_clock::now();
        // Refused (every connection of the address or of all is busy): the socket closes here.
        if (tls) {
            auto s =
                std::make_shared<TlsSession>(std::move(socket), *tls, shared, address, loopback);
            if (const auto id = registry.admit(address, closerFor(s), now)) {
                s->admitted(id);
                s->start();
            }
        } else {
            auto s = std::make_shared<PlainSession>(std::move(socket), shared, address, loopback);
            if (const auto id = registry.admit(address, closerFor(s), now)) {
                s->admitted(id);
                s->start();
            }
        }
    }

    // Under pressure, closes connections idle longer than the short limit; after a wave of
    // connections, gives the freed memory back.
    void sweep() {
        sweepTimer.expires_after(kSweepInterval);
        sweepTimer.async_wait([this](beast::error_code ec) {
            if (ec) {
                return;
            }
            if (draining) {
                registry.closeIdle();  // those that finished their answer since the last look
            } else if (registry.underPressure()) {
                registry.relievePressure(std::chrono::steady_clock::now() -
                                         options.idleTimeoutUnderPressure);
            }
            const std::size_t open = registry.size();
            if (open + kTrimAfterClosed <= mostSinceTrim) {
                malloc_trim(0);
                mostSinceTrim = open;
            }
            mostSinceTrim = std::max(mostSinceTrim, open);
            sweep();
        });
    }

    HttpServerOptions options;
    const Router& router;
    net::io_context ioc;
    // The acceptor and its retry run on a strand of their own: the accept loop continues on
    // whichever network thread completed the last accept, and the stop closes the acceptor from
    // another.
    net::strand<net::io_context::executor_type> acceptStrand{net::make_strand(ioc)};
    tcp::acceptor acceptor{acceptStrand};
    net::steady_timer retry{acceptStrand};
    net::steady_timer sweepTimer{ioc};
    std::size_t mostSinceTrim = 0;
    std::optional<ssl::context> tls;
    WorkQueue workers;
    WorkQueue hashers;
    ConnectionRegistry registry;
    std::atomic<bool> draining{false};
    std::atomic<bool> logRequests{options.logRequests};
    Shared shared;
    std::vector<std::thread> threads;
    bool stopped = false;
};

HttpServer::HttpServer(HttpServerOptions options, const Router& router)
    : impl_(std::make_unique<Impl>(std::move(options), router)) {}

HttpServer::~HttpServer() {
    stop();
}

bool HttpServer::usesTls() const {
    return !impl_->options.certFile.empty();
}

std::size_t HttpServer::waitingRequests() const {
    return impl_->workers.waiting() + impl_->hashers.waiting();
}

std::size_t HttpServer::openConnections() const {
    return impl_->registry.size();
}

void HttpServer::setLogRequests(bool on) {
    impl_->logRequests.store(on, std::memory_order_relaxed);
}

std::uint16_t HttpServer::start() {
    Impl& m = *impl_;
    if (usesTls()) {
        m.tls.emplace(ssl::context::tls_server);
        m.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                           ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                           ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
        // OpenSSL's read and write buffers of an idle connection are freed until it is used.
        SSL_CTX_set_mode(m.tls->native_handle(), SSL_MODE_RELEASE_BUFFERS);
        try {
            m.tls->use_certificate_chain_file(m.options.certFile.string());
            m.tls->use_private_key_file(m.options.keyFile.string(), ssl::context::pem);
        } catch (const boost::system::system_error& e) {
            throw std::runtime_error("cannot load the TLS certificate or key: " +
                                     std::string(e.what()));
        }
    }
    beast::error_code ec;
    const auto address = net::ip::make_address(m.options.listen, ec);
    if (ec) {
        throw std::runtime_error("not an IP address: " + m.options.listen);
    }
    const tcp::endpoint endpoint(address, m.options.port);
    m.acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        m.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    }
    if (!ec && m.options.reusePort) {
        // Service processes on one port: the kernel spreads the connections among them.
        const int on = 1;
        if (::setsockopt(m.acceptor.native_handle(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on)) {
            ec.assign(errno, boost::system::system_category());
        }
    }
    if (!ec) {
        m.acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        m.acceptor.listen(net::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        throw std::runtime_error("cannot listen on " + m.options.listen + ":" +
                                 std::to_string(m.options.port) + ": " + ec.message());
    }
    const std::uint16_t port = m.acceptor.local_endpoint().port();
    m.accept();
    m.sweep();
    for (int i = 0; i < std::max(1, m.options.networkThreads); ++i) {
        m.threads.emplace_back([&m] { m.ioc.run(); });
    }
    return port;
}

void HttpServer::stop() {
    Impl& m = *impl_;
    if (m.stopped) {
        return;
    }
    m.stopped = true;
    if (m.options.stopping) {
        m.options.stopping();
    }
    if (!m.threads.empty()) {
        // Stop accepting, close what waits for a request, let the requests in flight finish
        // and be answered until the drain bound, answer what has not started by then, and wait
        // until their answers are written (or a little longer than the bound).
        const auto deadline = std::chrono::steady_clock::now() + m.options.drainTimeout;
        m.workers.refuseFrom(deadline);
        m.hashers.refuseFrom(deadline);
        m.draining = true;
        net::post(m.acceptStrand, [&m] {
            beast::error_code ec;
            m.acceptor.close(ec);
            m.registry.closeIdle();
        });
        m.registry.waitUntilEmpty(deadline + kDrainGrace);
        m.ioc.stop();
        for (auto& t : m.threads) {
            t.join();
        }
    }
    m.workers.stop();
    m.hashers.stop();
}

void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace zanfolino::server
