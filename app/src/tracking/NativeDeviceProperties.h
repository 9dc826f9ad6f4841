#pragma once

#include "platform/SingleInstance.h"
#include "tracking/NativeDevicePropertiesData.h"

#include <array>

namespace zanfolino {

// The build properties the device information looks for. The entries exist once for the whole
// app: values found by one parse stay for the app's life and a later parse overwrites them.
class NativeDeviceProperties {
public:
    static NativeDeviceProperties& instance() {
        return SingleInstance<NativeDeviceProperties>::get();
    }

    NativeDevicePropertiesData OS_NAME{QStringLiteral("net.bt.name"), QStringLiteral("OS_NAME")};
    NativeDevicePropertiesData OS_VERSION{QStringLiteral("ro.build.version.release"),
                                          QStringLiteral("OS_VERSION")};
    NativeDevicePropertiesData OS_BUILD{QStringLiteral("ro.build.display.id"),
                                        QStringLiteral("OS_BUILD")};
    NativeDevicePropertiesData OS_SDK_VERSION{QStringLiteral("ro.build.version.sdk"),
                                              QStringLiteral("OS_SDK_VERSION")};
    NativeDevicePropertiesData OS_SDK_DESCRIPTION{QStringLiteral("ro.build.description"),
                                                  QStringLiteral("OS_SDK_DESCRIPTION")};
    NativeDevicePropertiesData PRODUCT_MODEL{QStringLiteral("ro.product.model"),
                                             QStringLiteral("PRODUCT_MODEL")};
    NativeDevicePropertiesData PRODUCT_BRAND{QStringLiteral("ro.product.brand"),
                                             QStringLiteral("PRODUCT_BRAND")};
    NativeDevicePropertiesData PRODUCT_NAME{QStringLiteral("ro.product.name"),
                                            QStringLiteral("PRODUCT_NAME")};
    NativeDevicePropertiesData PRODUCT_VERSION{QStringLiteral("ro.product.version"),
                                               QStringLiteral("PRODUCT_VERSION")};
    NativeDevicePropertiesData PRODUCT_BOARD{QStringLiteral("ro.product.board"),
                                             QStringLiteral("PRODUCT_BOARD")};
    NativeDevicePropertiesData PRODUCT_CPU{QStringLiteral("ro.product.cpu.abi"),
                                           QStringLiteral("PRODUCT_CPU")};
    NativeDevicePropertiesData PRODUCT_MANUFACTURER{QStringLiteral("ro.product.manufacturer"),
                                                    QStringLiteral("PRODUCT_MANUFACTURER")};
    NativeDevicePropertiesData OPENGLES_VERSION{QStringLiteral("ro.opengles.version"),
                                                QStringLiteral("OPENGLES_VERSION")};
    NativeDevicePropertiesData LCD_DENSITY{QStringLiteral("ro.sf.lcd_density"),
                                           QStringLiteral("LCD_DENSITY")};
    NativeDevicePropertiesData DALVIK_HEAPSIZE{QStringLiteral("dalvik.vm.heapsize"),
                                               QStringLiteral("DALVIK_HEAPSIZE")};

    // All entries in the order in which a line is matched against them: the first key found in
    // a line takes it.
    const std::array<NativeDevicePropertiesData*, 15> DEVICE_PROPERTIES{
        &OS_NAME,          &OS_VERSION,         &OS_BUILD,
        &OS_SDK_VERSION,   &OS_SDK_DESCRIPTION, &PRODUCT_MODEL,
        &PRODUCT_BRAND,    &PRODUCT_NAME,       &PRODUCT_VERSION,
        &PRODUCT_BOARD,    &PRODUCT_CPU,        &PRODUCT_MANUFACTURER,
        &OPENGLES_VERSION, &LCD_DENSITY,        &DALVIK_HEAPSIZE};

private:
    friend class SingleInstance<NativeDeviceProperties>;
    NativeDeviceProperties() = default;
};

}  // namespace zanfolino
