#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zanfolino::server {

class Router;

struct HttpServerOptions {
    std::string listen = "127.0.0.1";
    std::uint16_t port = 8443;       // 0: any free port
    std::filesystem::path certFile;  // with keyFile: HTTPS, else plain HTTP
    std::filesystem::path keyFile;
    std::string basePath = "/";  // requests outside it get a 404
    int networkThreads = 1;
    int workerThreads = 2;
    int hashingThreads = 2;  // password hashing; more than a few gain nothing (see README)
    std::chrono::seconds idleTimeout{120};  // a keep-alive connection may idle this long
    // Open connections, in total and from one network address; beyond them a newcomer takes
    // the place of the oldest idle connection, or is refused when none is idle.
    std::size_t maxConnections = 5'000;
    std::size_t maxConnectionsPerAddress = 256;
    // The idle and handshake limit while more than three quarters of maxConnections are open.
    std::chrono::seconds idleTimeoutUnderPressure{5};
    std::size_t bodyLimit = std::size_t{64} * 1024;
    // Per pool: requests that may wait, and how long; see WorkQueue.
    std::size_t queueLimit = 1000;
    std::chrono::milliseconds queueWait{15'000};
    // What one password hash takes, measured at start: judges the first burst of logins right.
    std::chrono::microseconds expectedHashTime{0};
    // On stop, how long requests in flight may take to finish before the rest are refused.
    std::chrono::seconds drainTimeout{10};
    bool reusePort = false;    // SO_REUSEPORT: other processes may listen on the same port
    bool logRequests = false;  // one line per request on stdout: address, method, path, status
    // Called once per answered request (not for a WebSocket upgrade), on a network thread: the
    // route's path ("other" for a path no route has, so that the names stay few), the status
    // and the time from the complete request to its answer. For the metrics.
    std::function<void(const std::string& endpoint, int status, std::chrono::microseconds took)>
        answered;
    // Called when a worker starts a queued request: the pool ("storage", "hashing") and the time
    // it waited.
    std::function<void(const char* pool, std::chrono::microseconds waited)> started;
    // Called first on stop: whatever reaches the connections from threads of its own stops
    // before the connections go.
    std::function<void()> stopping;
};

// The event-driven HTTP(S) front: asio network threads read and write, blocking handlers run on
// a separate worker pool, so thousands of idle keep-alive connections and slow requests (password
// hashing, later long polls) never hold up anyone else.
class HttpServer {
public:
    HttpServer(HttpServerOptions options, const Router& router);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts serving on background threads; returns the bound port. Throws
    // std::runtime_error when the address cannot be bound or the TLS files cannot be read.
    std::uint16_t start();
    // Stops accepting, closes idle connections, finishes and answers the requests in flight
    // (those not started within drainTimeout are answered with code 14), then joins every
    // thread. Idempotent.
    void stop();

    bool usesTls() const;
    // Requests waiting for a worker, over both pools.
    std::size_t waitingRequests() const;
    // Open connections now.
    std::size_t openConnections() const;
    // Switches the line per request on or off while serving (a reload of the configuration).
    void setLogRequests(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Lifts the soft limit of open files to the hard limit: every connection holds a descriptor.
void raiseOpenFileLimit();

}  // namespace zanfolino::server
