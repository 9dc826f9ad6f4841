#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "metrics/metrics.h"

namespace zanfolino::server {

class HttpServer;

// The operator's plain-HTTP listener beside the service, on an address of its own (off unless
// configured): GET /metrics in the Prometheus text format, GET /health "ready" (200) only while
// the storage answers, else "not ready" (503). Its own requests are not counted.
class MetricsServer {
public:
    struct Sources {
        std::function<Metrics::Now()> now;
        std::function<bool()> storageAnswers;
    };

    MetricsServer(std::string listen, std::uint16_t port, const Metrics& metrics, Sources sources);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Binds and serves; the bound port. Throws std::runtime_error when it cannot bind.
    std::uint16_t start();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zanfolino::server
