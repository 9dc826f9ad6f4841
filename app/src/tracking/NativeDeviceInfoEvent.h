#pragma once

#include <QString>

namespace zanfolino {

// Announces that the device information has parsed the build properties. It goes straight to
// the listeners of the one NativeDeviceInfo: it does not bubble and cannot be cancelled.
class NativeDeviceInfoEvent {
public:
    static inline const QString PROPERTIES_PARSED =
        QStringLiteral("NativeDeviceInfoEvent.PROPERTIES_PARSED");

    explicit NativeDeviceInfoEvent(QString type) : _type(std::move(type)) {}

    const QString& type() const { return _type; }

private:
    QString _type;
};

}  // namespace zanfolino
