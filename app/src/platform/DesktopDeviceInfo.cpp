#include "platform/DesktopDeviceInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace zanfolino {

QString DesktopDeviceInfo::osDescription() const {
    return QSysInfo::prettyProductName();
}

QString DesktopDeviceInfo::manufacturer() const {
    return QStringLiteral("Desktop ") + QSysInfo::currentCpuArchitecture();
}

QSize DesktopDeviceInfo::screenResolution() const {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const auto* screen = app->primaryScreen()) {
            return screen->size() * screen->devicePixelRatio();
        }
    }
    return {};
}

QString DesktopDeviceInfo::appVersion() const {
    return QCoreApplication::applicationVersion();
}

}  // namespace zanfolino
