#pragma once

#include "tracking/NativeDeviceInfoEvent.h"

#include <QObject>
#include <QString>

namespace zanfolino {

// Reads the system's build properties file (lines of key=value) into the shared
// NativeDeviceProperties. Systems without the file (iOS, desktops) fail at once.
class NativeDeviceInfo : public QObject {
    Q_OBJECT
public:
    static inline const QString PROP_FILE_ON_DEVICE = QStringLiteral("/system/build.prop");

    explicit NativeDeviceInfo(QString path = PROP_FILE_ON_DEVICE, bool debug = false,
                              QObject* parent = nullptr);

    // Reads the file, fills the properties and announces propertiesParsed, all before it
    // returns. False when the file cannot be read: then nothing changes and nothing is announced.
    bool parse();

    const QString& path() const { return _path; }

signals:
    // Its event's type is NativeDeviceInfoEvent::PROPERTIES_PARSED.
    void propertiesParsed(const zanfolino::NativeDeviceInfoEvent& event);

private:
    QString _path;
    bool _debug = false;
};

}  // namespace zanfolino
