// Any bytes as the system's build properties file: the parser must neither crash nor fail on a
// file it can read, and every value it keeps is a text of the file without "=" or a line break.
#include "MemoryFileStore.h"
#include "platform/Platform.h"
#include "tracking/NativeDeviceInfo.h"
#include "tracking/NativeDeviceProperties.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zanfolino;
    test::MemoryFileStore files;
    const QString path = QStringLiteral("/system/build.prop");
    files.write(path,
                QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    Platform platform;
    platform.files = &files;
    Platform::install(platform);
    for (auto* property : NativeDeviceProperties::instance().DEVICE_PROPERTIES) {
        property->setValue(std::nullopt);
    }

    NativeDeviceInfo info(path, true);
    if (!info.parse()) {
        std::abort();
    }
    for (const auto* property : NativeDeviceProperties::instance().DEVICE_PROPERTIES) {
        if (const auto& value = property->value();
            value && (value->contains(u'=') || value->contains(u'\n'))) {
            std::abort();
        }
    }
    Platform::install(Platform{});
    return 0;
}
