#include "platform/HttpReachabilityMonitor.h"

#include <QNetworkInformation>

namespace zanfolino {

HttpReachabilityMonitor::HttpReachabilityMonitor(QUrl url, HttpClient& http, Scheduler& scheduler,
                                                 qint64 offlineRetryMs, QObject* parent)
    : ReachabilityMonitor(parent),
      _url(std::move(url)),
      _http(http),
      _scheduler(scheduler),
      _offlineRetryMs(offlineRetryMs) {}

HttpReachabilityMonitor::~HttpReachabilityMonitor() {
    _scheduler.cancel(_retry);
    if (_inFlight != 0) {
        _http.abort(_inFlight);
    }
}

void HttpReachabilityMonitor::start() {
    if (QNetworkInformation::loadDefaultBackend()) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &HttpReachabilityMonitor::probe, Qt::UniqueConnection);
    }
    probe();
}

void HttpReachabilityMonitor::probe() {
    _scheduler.cancel(_retry);
    _retry = Scheduler::NoTimer;
    if (_inFlight != 0) {
        _http.abort(_inFlight);
    }
    HttpRequest request;
    request.method = "HEAD";
    request.url = _url;
    request.stallTimeoutMs = 10000;  // a probe that hangs counts as unreachable
    _inFlight = _http.send(request, [this](const HttpResult& result) {
        _inFlight = 0;
        report(result.ok);
    });
}

void HttpReachabilityMonitor::recheck() {
    if (_inFlight == 0) {
        probe();
    }
}

void HttpReachabilityMonitor::report(bool available) {
    _available = available;
    if (!available && _offlineRetryMs > 0) {
        _retry = _scheduler.schedule(_offlineRetryMs, [this]() {
            _retry = Scheduler::NoTimer;
            probe();
        });
    }
    emit statusReported(available);
}

}  // namespace zanfolino
