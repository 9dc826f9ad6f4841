#pragma once

#include <QString>
#include <optional>

namespace zanfolino {

// One build property the device information looks for: the key searched in the file, the
// property's name for debug output, and the value found (none until a line has matched).
class NativeDevicePropertiesData {
public:
    NativeDevicePropertiesData(QString configKey, QString label)
        : _configKey(std::move(configKey)), _label(std::move(label)) {}
    // Each property exists once; copies would silently miss the parsed value.
    NativeDevicePropertiesData(const NativeDevicePropertiesData&) = delete;
    NativeDevicePropertiesData& operator=(const NativeDevicePropertiesData&) = delete;

    const QString& configKey() const { return _configKey; }
    const QString& label() const { return _label; }
    const std::optional<QString>& value() const { return _value; }
    void setValue(std::optional<QString> value) { _value = std::move(value); }

private:
    QString _configKey;
    QString _label;
    std::optional<QString> _value;
};

}  // namespace zanfolino
