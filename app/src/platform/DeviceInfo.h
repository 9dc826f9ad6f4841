#pragma once

#include <QSize>
#include <QString>

namespace zanfolino {

// Facts about the device the app runs on.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // The operating-system description ("iPhone OS 8.1 iPhone7,2", "Android 13", "Debian 12").
    virtual QString osDescription() const = 0;
    virtual QString manufacturer() const = 0;
    virtual QSize screenResolution() const = 0;
    // The versionNumber of the application's package.
    virtual QString appVersion() const = 0;
};

}  // namespace zanfolino
