#pragma once

#include <QObject>
#include <QString>

namespace zanfolino {

// One notification the app posts itself.
struct LocalNotification {
    int id = 0;
    QString title;
    QString body;
    int count = 1;  // the number the platform shows with it (a badge), where it shows one
    bool vibrate = true;
    qint64 delayMs = 0;  // shown this long after it was posted
    QString smallIcon;   // a resource of the app's package
    QString colour;      // "#rrggbb"
    QString largeIcon;   // an image packaged with the app, by its path ("assets/512.png")
};

// The platform's local notifications.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool supported() const = 0;
    // Makes this the app's notification service and registers the app with it; the platform
    // asks the user where it must.
    virtual void setUp() = 0;
    // Shows the notification after its delay.
    virtual void post(const LocalNotification& notification) = 0;

signals:
    // The user selected a notification the app posted.
    void selected(int id);
};

}  // namespace zanfolino
