#include "shell/Configuration.h"

#include "platform/DeviceInfo.h"
#include "platform/FileStore.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"
#include "shell/AppSettings.h"
#include "shell/DialogManager.h"
#include "shell/ViewHandler.h"
#include "shell/ZanfolinoTransitionFactory.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

#include <QDir>
#include <QQuickItem>

namespace zanfolino {

namespace {
// Stores the value and announces it when it really changed.
template <typename T, typename Signal>
void assign(Configuration* self, T& field, const T& value, Signal changed) {
    if (field == value) {
        return;
    }
    field = value;
    (self->*changed)();
}
}  // namespace

QString Configuration::GCM_SENDER_ID() {
    return AppSettings::current().gcmSenderId;
}

Configuration& Configuration::instance() {
    return SingleInstance<Configuration>::get();
}

Configuration::Configuration() {
    const Platform& platform = Platform::current();
    if (platform.files != nullptr) {
        _baseFolder = QDir(platform.files->root()).filePath(QStringLiteral("zanfolinodata"));
        platform.files->excludeFromBackup(_baseFolder);
    }
    if (platform.device != nullptr) {
        _isAndroid = !platform.device->osDescription().toLower().contains(QLatin1String("iphone"));
    }
    _download = AppSettings::current().baseUrl + QStringLiteral("online-status.html");
}

void Configuration::setHasNavigation(bool value) {
    assign(this, _hasNavigation, value, &Configuration::hasNavigationChanged);
}

void Configuration::setHasBack(bool value) {
    if (_hasBack == value) {
        return;
    }
    _hasBack = value;
    emit propertyChange(QStringLiteral("hasBack"));
}

void Configuration::setHasSettings(bool value) {
    assign(this, _hasSettings, value, &Configuration::hasSettingsChanged);
}

void Configuration::setHasSurrender(bool value) {
    assign(this, _hasSurrender, value, &Configuration::hasSurrenderChanged);
}

void Configuration::setHasInfo(bool value) {
    assign(this, _hasInfo, value, &Configuration::hasInfoChanged);
}

void Configuration::setHasFriendDelete(bool value) {
    if (_hasFriendDelete == value) {
        return;
    }
    _hasFriendDelete = value;
    emit hasFriendDeleteChanged();
    if (value) {
        PiwikTracker::getInstance().trackPageView(PiwikConstants::FRIEND_EDIT);
    }
}

void Configuration::setHasBanner(bool value) {
    assign(this, _hasBanner, value, &Configuration::hasBannerChanged);
}

void Configuration::setIsScrolling(bool value) {
    assign(this, _isScrolling, value, &Configuration::isScrollingChanged);
}

void Configuration::setWidth(qreal value) {
    assign(this, _width, value, &Configuration::widthChanged);
}

void Configuration::setHeight(qreal value) {
    assign(this, _height, value, &Configuration::heightChanged);
}

void Configuration::setSplash(QObject* splash) {
    if (_splash == splash) {
        return;
    }
    _splash = splash;
    emit splashChanged();
}

void Configuration::removeSplash() {
    QObject* splash = _splash;
    if (splash == nullptr) {
        return;
    }
    if (auto* item = qobject_cast<QQuickItem*>(splash)) {
        item->setVisible(false);
        item->setParentItem(nullptr);
    }
    setSplash(nullptr);
}

void Configuration::setSearchResults(const QVariantList& value) {
    assign(this, _searchResults, value, &Configuration::searchResultsChanged);
}

void Configuration::setDownload(const QString& value) {
    assign(this, _download, value, &Configuration::downloadChanged);
}

void Configuration::setSponsorsPerSite(int value) {
    assign(this, _sponsorsPerSite, value, &Configuration::sponsorsPerSiteChanged);
}

void Configuration::setRequestTimeout(int seconds) {
    assign(this, _requestTimeout, seconds, &Configuration::requestTimeoutChanged);
}

QString Configuration::version() const {
    const auto* device = Platform::current().device;
    return device != nullptr ? device->appVersion() : QString();
}

void Configuration::registerWaiter() {
    ++_waiters;
}

void Configuration::clearWaiter() {
    if (_waiters == 0) {
        return;  // a cache that finished twice must not end the splash early or wrap around
    }
    if (--_waiters == 0) {
        ViewHandler::instance().navigator()->replaceView(QStringLiteral("SponsorsView"), {},
                                                         ZanfolinoTransitionFactory::NONE);
        DialogManager::instance().loading(false);
    }
}

}  // namespace zanfolino
