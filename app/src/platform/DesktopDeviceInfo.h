#pragma once

#include "platform/DeviceInfo.h"

namespace zanfolino {

class DesktopDeviceInfo final : public DeviceInfo {
public:
    QString osDescription() const override;
    QString manufacturer() const override;
    QSize screenResolution() const override;
    QString appVersion() const override;
};

}  // namespace zanfolino
