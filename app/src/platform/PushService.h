#pragma once

#include <QObject>
#include <QString>

namespace zanfolino {

// The platform's push notification service: the device registers with it and gets a device
// token, which the game service needs to reach the device; pushes arrive with a JSON payload.
// Phones have their platform's service; the desktop has the game service's own push channel.
class PushService : public QObject {
    Q_OBJECT
public:
    enum class Authorization { NotDetermined, Denied, Authorized };
    Q_ENUM(Authorization)

    using QObject::QObject;

    // Whether this device can receive pushes at all.
    virtual bool supported() const = 0;
    // Makes this the app's push service: the sender ID names the app to the push service; with
    // `showWhileActive` false the system shows no notification of its own for a push that
    // arrives while the app is in front.
    virtual void setUp(const QString& senderId, bool showWhileActive) = 0;
    virtual Authorization authorization() const = 0;
    // Asks the user; the answer comes as authorizationChanged.
    virtual void requestAuthorization() = 0;
    // Registers the device; the events below tell how it went.
    virtual void registerDevice() = 0;
    // The app reaches the game service again: a channel lost meanwhile need not wait out its
    // back-off. (A phone's platform service keeps its own connection: nothing to do.)
    virtual void reconnectNow() {}

signals:
    void authorizationChanged(zanfolino::PushService::Authorization authorization);
    void registering();
    void registered(const QString& deviceToken);
    void registrationFailed(const QString& error);
    void unregistered();
    // A push: its payload (a JSON text) and whether it is the push that started the app.
    void pushReceived(const QString& payload, bool launchedApp);
    // The user selected a notification the system showed for a push.
    void notificationSelected();
    // The registered channel to the pushes went away; what is pushed until it is back never
    // arrives. (A phone's platform service keeps the pushes for the device and never says so.)
    void channelLost();
    // The channel is registered again after a loss: what was pushed meanwhile is missing.
    void channelRestored();
};

}  // namespace zanfolino
