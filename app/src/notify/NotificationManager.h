#pragma once

#include <QObject>
#include <QString>

namespace zanfolino {

// Posts the app's local notifications and returns to the start screen when the player selects
// one.
class NotificationManager : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 DELAY_MS = 1000;
    static constexpr int IDENTIFIERS = 100;  // identifiers are drawn from 0 to 99
    static inline const QString SMALL_ICON = QStringLiteral("ic_zanfolino_notification");
    static inline const QString COLOUR = QStringLiteral("#000000");
    static inline const QString LARGE_ICON = QStringLiteral("assets/512.png");

    static NotificationManager& instance();

    // Once the app is on the stage: listens for selections and registers with the platform.
    void init();
    // Posts one notification with the text as its title and body.
    void notify(const QString& text = {}, int count = 1);

private:
    void selected();

    bool _initialised = false;
};

}  // namespace zanfolino
