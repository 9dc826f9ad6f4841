#pragma once

#include "platform/DeviceInfo.h"

namespace zanfolino::test {

class FakeDeviceInfo final : public DeviceInfo {
public:
    QString osDescription() const override { return os; }
    QString manufacturer() const override { return maker; }
    QSize screenResolution() const override { return resolution; }
    QString appVersion() const override { return version; }

    QString os = QStringLiteral("Android 13");
    QString maker = QStringLiteral("Test Device");
    QSize resolution{640, 1136};
    QString version = QStringLiteral("1.0.0");
};

}  // namespace zanfolino::test
