/*
 * Runs a second, small HttpServer with two routes of its own, one rendering the Metrics and one
 * asking whether the storage answers. The constructor builds router and server, start() binds, and
 * stop() ends it. The Metrics and whatever the source functions refer to belong to the caller and
 * have to outlive it.
 */
#include "metrics/metrics_server.h"

#include "http/http_server.h"
#include "http/router.h"

namespace zanfolino::server {

namespace {

HttpResponse text(int status, std::string body, const char* type) {
    HttpResponse r;
    r.status = status;
    r.contentType = type;
    r.body = std::move(body);
    return r;
}

// Kept small, as a few scrapers and health checks are the expected clients.
HttpServerOptions options(std::string listen, std::uint16_t port) {
    HttpServerOptions o;
    o.listen = std::move(listen);
    o.port = port;
    o.networkThreads = 1;
    o.workerThreads = 1;  // the health check asks the storage
    o.hashingThreads = 1;
    o.maxConnections = 64;
    o.maxConnectionsPerAddress = 16;
    o.queueLimit = 16;
    o.drainTimeout = std::chrono::seconds(1);
    return o;
}

}  // namespace

// The routes capture this, so an Impl must keep its address; the unique_ptr in MetricsServer sees
// to that.
struct MetricsServer::Impl {
    Impl(std::string listen, std::uint16_t port, const Metrics& metrics, Sources s)
        : sources(std::move(s)) {
        router.add(
            "metrics",
            [&metrics, this](const HttpRequest&) {
                // sources.now() is evaluated before render() takes the metrics' mutex, so
                // gathering the figures does not hold up threads recording requests.
                return text(200, metrics.render(sources.now()),
                            "text/plain; version=0.0.4; charset=utf-8");
            },
            Execution::Inline);
        // Marked Blocking because the storage may take its time to answer, unlike the route above.
        router.add(
            "health",
            [this](const HttpRequest&) {
                return sources.storageAnswers() ? text(200, "ready\n", "text/plain")
                                                : text(503, "not ready\n", "text/plain");
            },
            Execution::Blocking);
        // Built last, when the router holds both routes.
        server = std::make_unique<HttpServer>(options(std::move(listen), port), router);
    }

    // Members are destroyed in reverse order: the server goes first, while the router and sources
    // its handlers use still exist.
    Sources sources;
    Router router;
    std::unique_ptr<HttpServer> server;
};

MetricsServer::MetricsServer(std::string listen, std::uint16_t port, const Metrics& metrics,
                             Sources sources)
    : impl_(std::make_unique<Impl>(std::move(listen), port, metrics, std::move(sources))) {}

// Defined here, where Impl is complete; the header only declares it, and the unique_ptr could not
// delete it there.
MetricsServer::~MetricsServer() = default;

std::uint16_t MetricsServer::start() {
    return impl_->server->start();
}

void MetricsServer::stop() {
    impl_->server->stop();
}

}  // namespace zanfolino::server
