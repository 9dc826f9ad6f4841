#pragma once

#include "platform/PushService.h"

namespace zanfolino::test {

// Plays the platform's push service: a test sets whether pushes are supported and the
// authorisation, sees what the app asked for, and raises the service's events.
class FakePushService final : public PushService {
    Q_OBJECT
public:
    bool supported() const override { return isSupported; }
    void setUp(const QString& senderId, bool showWhileActive) override {
        setUpWith = senderId;
        shownWhileActive = showWhileActive;
        ++setUps;
    }
    Authorization authorization() const override { return status; }
    void requestAuthorization() override { ++authorizationRequests; }
    void registerDevice() override { ++registrations; }
    void reconnectNow() override { ++reconnects; }

    // The user answered the platform's question.
    void authorize(Authorization answer) {
        status = answer;
        emit authorizationChanged(answer);
    }
    void completeRegistration(const QString& token) { emit registered(token); }
    void deliver(const QString& payload, bool launchedApp = false) {
        emit pushReceived(payload, launchedApp);
    }
    void selectNotification() { emit notificationSelected(); }
    // The channel went away, and came back registered.
    void loseChannel() { emit channelLost(); }
    void restoreChannel(const QString& token) {
        emit registered(token);
        emit channelRestored();
    }

    bool isSupported = true;
    Authorization status = Authorization::NotDetermined;
    QString setUpWith;
    bool shownWhileActive = true;
    int setUps = 0;
    int authorizationRequests = 0;
    int registrations = 0;
    int reconnects = 0;
};

}  // namespace zanfolino::test
