#pragma once

#include "platform/ReachabilityMonitor.h"

#include <QObject>
#include <memory>

namespace zanfolino {

// Watches connectivity, gates the request pipeline by it, and on the first report has the
// app's subsystems started (firstReport, which the start-up listens to).
class NetworkManager : public QObject {
    Q_OBJECT
public:
    static NetworkManager& instance();
    NetworkManager();
    ~NetworkManager() override;

    // Called before the UI is built: creates the monitor on the service's online-status page
    // and starts it.
    void init();
    ReachabilityMonitor* monitor() const { return _monitor.get(); }
    bool initDone() const { return _initDone; }

signals:
    // The monitor's first report, online or offline: time to start the subsystems.
    void firstReport();

private:
    void onStatus(bool available);

    std::unique_ptr<ReachabilityMonitor> _monitor;
    bool _initDone = false;
};

}  // namespace zanfolino
