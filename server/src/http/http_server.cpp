#include "http/http_server.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "api/api_error.h"
#include "http/router.h"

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

struct Shared {
    const Router& router;
    net::thread_pool& workers;
    net::thread_pool& hashers;
    const HttpServerOptions& options;
};

// One connection: reads a request, answers it, and reads the next while the client keeps the
// connection alive. Derived supplies the stream (plain TCP or TLS) through stream().
template <class Derived>
class Session {
public:
    Session(const Shared& shared, beast::flat_buffer buffer)
        : shared_(shared), buffer_(std::move(buffer)) {}

protected:
    Derived& self() { return static_cast<Derived&>(*this); }

    void readRequest() {
        parser_.emplace();
        parser_->body_limit(shared_.options.bodyLimit);
        parser_->header_limit(kHeaderLimit);
        beast::get_lowest_layer(self().stream()).expires_after(shared_.options.idleTimeout);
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
            sendError(errors::tooLarge());
            return;
        }
        if (ec.category() == http::make_error_code(http::error::bad_target).category()) {
            sendError(errors::malformed());
            return;
        }
        if (ec) {
            return;  // timeout or a broken connection: drop it quietly
        }
        dispatch(parser_->release());
    }

    void sendError(const ApiError& e) {
        HttpResponse r = HttpResponse::json(e.httpStatus(), e.toJson());
        write(std::move(r), false, false);
    }

    void dispatch(http::request<http::string_body> request) {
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
        if (shared_.options.logRequests) {
            // The path only: queries and bodies carry access tokens and passwords.
            started_ = std::chrono::steady_clock::now();
            logLine_ = std::string(request.method_string()) + " " + std::string(path);
        }
        const bool keepAlive = request.keep_alive();
        const std::string& base = shared_.options.basePath;
        if (path.size() < base.size() || path.compare(0, base.size(), base) != 0) {
            const auto e = errors::unknownEndpoint();
            write(HttpResponse::json(e.httpStatus(), e.toJson()), keepAlive, head);
            return;
        }
        req.path = std::string(path.substr(base.size()));
        const Route& route = shared_.router.find(req.path);
        if (route.execution == Execution::Inline) {
            write(run(route, req), keepAlive, head);
            return;
        }
        auto& pool = route.execution == Execution::Hashing ? shared_.hashers : shared_.workers;
        net::post(pool, [self = self().shared_from_this(), &route, req = std::move(req), keepAlive,
                         head]() mutable {
            HttpResponse response = run(route, req);
            auto executor = self->stream().get_executor();
            net::post(executor,
                      [self = std::move(self), response = std::move(response), keepAlive,
                       head]() mutable { self->write(std::move(response), keepAlive, head); });
        });
    }

    static HttpResponse run(const Route& route, const HttpRequest& request) {
        try {
            return route.handler(request);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error in %s: %s\n", request.path.c_str(), e.what());
            const auto error = errors::internal();
            return HttpResponse::json(error.httpStatus(), error.toJson());
        }
    }

    void write(HttpResponse response, bool keepAlive, bool head) {
        if (shared_.options.logRequests && !logLine_.empty()) {
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - started_;
            std::printf("%s %s %d %.1f ms\n", remoteAddress_.c_str(), logLine_.c_str(),
                        response.status, took.count());
            logLine_.clear();
        }
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(11);
        res->result(static_cast<http::status>(response.status));
        res->set(http::field::server, "zanfolino");
        res->set(http::field::content_type, response.contentType);
        for (const auto& [name, value] : response.headers) {
            res->set(name, value);
        }
        res->keep_alive(keepAlive);
        const std::size_t size = response.body.size();
        if (!head) {
            res->body() = std::move(response.body);
        }
        res->prepare_payload();
        if (head) {
            res->content_length(size);
        }
        beast::get_lowest_layer(self().stream()).expires_after(kWriteTimeout);
        http::async_write(
            self().stream(), *res,
            [self = self().shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
                if (ec) {
                    return;
                }
                if (keepAlive) {
                    self->readRequest();
                } else {
                    self->close();
                }
            });
    }

protected:
    const Shared& shared_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remoteAddress_;
    bool remoteIsLoopback_ = false;
    std::string logLine_;
    std::chrono::steady_clock::time_point started_;

    void noteRemote(const tcp::socket& socket) {
        beast::error_code ec;
        const auto endpoint = socket.remote_endpoint(ec);
        if (!ec) {
            remoteAddress_ = endpoint.address().to_string();
            remoteIsLoopback_ = endpoint.address().is_loopback();
        }
    }
};

class PlainSession : public Session<PlainSession>,
                     public std::enable_shared_from_this<PlainSession> {
public:
    PlainSession(tcp::socket&& socket, const Shared& shared)
        : Session(shared, beast::flat_buffer()), stream_(std::move(socket)) {
        noteRemote(stream_.socket());
    }

    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readRequest(); });
    }

    beast::tcp_stream& stream() { return stream_; }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

private:
    beast::tcp_stream stream_;
};

class TlsSession : public Session<TlsSession>, public std::enable_shared_from_this<TlsSession> {
public:
    TlsSession(tcp::socket&& socket, ssl::context& context, const Shared& shared)
        : Session(shared, beast::flat_buffer()), stream_(std::move(socket), context) {
        noteRemote(beast::get_lowest_layer(stream_).socket());
    }

    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            beast::get_lowest_layer(self->stream_).expires_after(kHandshakeTimeout);
            self->stream_.async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
                if (!ec) {
                    self->readRequest();
                }
            });
        });
    }

    beast::ssl_stream<beast::tcp_stream>& stream() { return stream_; }

    void close() {
        beast::get_lowest_layer(stream_).expires_after(kHandshakeTimeout);
        stream_.async_shutdown([self = shared_from_this()](beast::error_code) {});
    }

private:
    beast::ssl_stream<beast::tcp_stream> stream_;
};

}  // namespace

struct HttpServer::Impl {
    Impl(HttpServerOptions o, const Router& r)
        : options(std::move(o)),
          router(r),
          workers(static_cast<std::size_t>(std::max(1, options.workerThreads))),
          hashers(static_cast<std::size_t>(std::max(1, options.hashingThreads))),
          shared{router, workers, hashers, options} {}

    void accept() {
        acceptor.async_accept(
            net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
                if (ec == net::error::operation_aborted) {
                    return;
                }
                if (ec) {
                    // Out of descriptors or similar: try again shortly instead of spinning.
                    retry.expires_after(std::chrono::milliseconds(50));
                    retry.async_wait([this](beast::error_code waitError) {
                        if (!waitError) {
                            accept();
                        }
                    });
                    return;
                }
                beast::error_code noDelayError;
                socket.set_option(tcp::no_delay(true), noDelayError);
                if (tls) {
                    std::make_shared<TlsSession>(std::move(socket), *tls, shared)->start();
                } else {
                    std::make_shared<PlainSession>(std::move(socket), shared)->start();
                }
                accept();
            });
    }

    HttpServerOptions options;
    const Router& router;
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};
    net::steady_timer retry{ioc};
    std::optional<ssl::context> tls;
    net::thread_pool workers;
    net::thread_pool hashers;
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

std::uint16_t HttpServer::start() {
    Impl& m = *impl_;
    if (usesTls()) {
        m.tls.emplace(ssl::context::tls_server);
        m.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                           ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                           ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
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
    net::post(m.ioc, [&m] {
        beast::error_code ec;
        m.acceptor.close(ec);
    });
    m.ioc.stop();
    for (auto& t : m.threads) {
        t.join();
    }
    for (auto* pool : {&m.workers, &m.hashers}) {
        pool->stop();
        pool->join();
    }
}

void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace zanfolino::server
