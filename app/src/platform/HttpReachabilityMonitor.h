#pragma once

#include "platform/HttpClient.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/Scheduler.h"

#include <QUrl>

namespace zanfolino {

// Probes one URL with HEAD: when started, whenever the platform reports a change of the
// device's network, and when the app's requests find the service unreachable (recheck). The
// platform's reports are a hint at most on desktops (without a network daemon they never come),
// so while the last probe failed it probes again every `offlineRetryMs` to notice the service
// coming up; while it succeeds nothing but a failed request tells that the service went away.
class HttpReachabilityMonitor final : public ReachabilityMonitor {
    Q_OBJECT
public:
    HttpReachabilityMonitor(QUrl url, HttpClient& http, Scheduler& scheduler,
                            qint64 offlineRetryMs = 5000, QObject* parent = nullptr);
    ~HttpReachabilityMonitor() override;

    void start() override;
    bool available() const override { return _available; }
    // A probe already on its way is not restarted: its answer is as fresh.
    void recheck() override;
    const QUrl& url() const { return _url; }
    // Checks now (also called on the platform's network-change reports).
    void probe();

private:
    void report(bool available);

    QUrl _url;
    HttpClient& _http;
    Scheduler& _scheduler;
    qint64 _offlineRetryMs;
    bool _available = false;
    HttpClient::RequestId _inFlight = 0;
    Scheduler::TimerId _retry = Scheduler::NoTimer;
};

}  // namespace zanfolino
