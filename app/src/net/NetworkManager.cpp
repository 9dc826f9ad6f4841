#include "net/NetworkManager.h"

#include "duel/CheatBuster.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SoundManager.h"
#include "media/SponsorProvider.h"
#include "net/WebserviceConnector.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"
#include "shell/Configuration.h"
#include "tracking/PiwikTracker.h"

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
    _monitor->start();
}

void NetworkManager::onStatus(bool available) {
    WebserviceConnector::instance().setIsOnline(available);
    if (!_initDone) {
        _initDone = true;
        initSubsystems();
    }
}

void NetworkManager::initSubsystems() {
    // Order matters: the caches create their folders before the settings answer can hand them
    // their lists, the answer journal is read before any round can open, and the tracker comes
    // last.
    SponsorProvider::instance().init();
    AvatarProvider::instance().init();
    BannerProvider::instance().init();
    CategoryProvider::instance().init();
    CorporateProvider::instance().init();
    SoundManager::instance().init();
    WebserviceConnector::instance().init();
    CheatBuster::instance().init();
    PiwikTracker::getInstance().init();
}

}  // namespace zanfolino
