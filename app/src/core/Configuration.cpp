#include "core/Configuration.h"

#include "core/DialogManager.h"
#include "platform/AppSettings.h"
#include "platform/DeviceInfo.h"
#include "platform/FileStore.h"
#include "platform/Platform.h"
#include "platform/PropertyChange.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QQuickItem>

namespace zanfolino {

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

void Configuration::setWidth(qreal value) {
    assignChanged(_width, value, [this] { emit widthChanged(); });
}

void Configuration::setHeight(qreal value) {
    assignChanged(_height, value, [this] { emit heightChanged(); });
}

void Configuration::setSplash(QObject* splash) {
    if (_splash != splash) {
        _splash = splash;
        emit splashChanged();
    }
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

void Configuration::setDownload(const QString& value) {
    assignChanged(_download, value, [this] { emit downloadChanged(); });
}

void Configuration::setSponsorsPerSite(int value) {
    assignChanged(_sponsorsPerSite, value, [this] { emit sponsorsPerSiteChanged(); });
}

void Configuration::setRequestTimeout(int seconds) {
    assignChanged(_requestTimeout, seconds, [this] { emit requestTimeoutChanged(); });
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
        emit imageCachesDone();
        DialogManager::instance().loading(false);
    }
}

}  // namespace zanfolino
