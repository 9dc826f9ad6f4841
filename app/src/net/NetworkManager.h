#pragma once

#include "platform/ReachabilityMonitor.h"

#include <QObject>
#include <memory>

namespace zanfolino {

// Watches connectivity, gates the request pipeline by it, and on the first report starts the
// app's subsystems.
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

private:
    void onStatus(bool available);
    void initSubsystems();

    std::unique_ptr<ReachabilityMonitor> _monitor;
    bool _initDone = false;
};

}  // namespace zanfolino
