#include "net/NetworkManager.h"

#include "core/Configuration.h"
#include "net/WebserviceConnector.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

#include <QUrl>

namespace zanfolino {

NetworkManager& NetworkManager::instance() {
    return SingleInstance<NetworkManager>::get();
}

NetworkManager::NetworkManager() = default;

NetworkManager::~NetworkManager() = default;

void NetworkManager::init() {
    if (_monitor) {
        return;
    }
    // The first use of the configuration, which sets up the data folder; `download` holds the
    // online-status page until the settings arrive.
    _monitor =
        Platform::current().makeReachabilityMonitor(QUrl(Configuration::instance().download()));
    connect(_monitor.get(), &ReachabilityMonitor::statusReported, this, &NetworkManager::onStatus);
    // Online, the monitor does not look by itself: a request that found no way tells it to.
    connect(&WebserviceConnector::instance(), &WebserviceConnector::serviceUnreachable,
            _monitor.get(), &ReachabilityMonitor::recheck);
    _monitor->start();
}

void NetworkManager::onStatus(bool available) {
    WebserviceConnector::instance().setIsOnline(available);
    if (!_initDone) {
        _initDone = true;
        emit firstReport();
    }
}

}  // namespace zanfolino
