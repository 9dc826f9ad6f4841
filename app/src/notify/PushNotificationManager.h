#pragma once

#include "core/View.h"
#include "platform/PushService.h"

#include <QObject>
#include <QString>

namespace zanfolino {

// Registers the device with the platform's push service, keeps the device token that login and
// registration send to the game service (`device_key`), and handles the pushes that arrive
// while the app runs: the screen's data is reloaded and the push's text repeated as a local
// notification (and, for a challenge, as an alert, with the duel lists loaded so that the
// challenge question follows on whatever screen it arrived). When a lost push channel is back,
// the duel lists are reloaded once, for what was pushed in between. A question on its clock is
// left alone: what it would have loaded is loaded once the question screen is left
// (ViewNavigator::deferWhileUndisturbed).
class PushNotificationManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString deviceToken READ deviceToken WRITE setDeviceToken NOTIFY deviceTokenChanged)

public:
    static PushNotificationManager& instance();

    // Once the app is on the stage, before the local notifications.
    void init();

    QString deviceToken() const { return _deviceToken; }
    void setDeviceToken(const QString& token);

signals:
    void deviceTokenChanged();

private:
    void authorizationChanged(PushService::Authorization authorization);
    void registered(const QString& token);
    void pushReceived(const QString& payload, bool launchedApp);
    void notificationSelected();
    // The screen reloads what it shows; one that shows nothing of the service's gets the duel
    // lists loaded. Nothing on a screen that must not be disturbed.
    View::Reloaded refreshScreen();
    void channelLost();
    void channelRestored();
    // Loads the duel lists (on the summary after its duel's status), or, on the question
    // screen, once it is left.
    void loadLists();

    PushService* _push = nullptr;
    QString _deviceToken;
    bool _channelDown = false;
};

}  // namespace zanfolino
