#pragma once

#include "platform/Backoff.h"
#include "platform/PushService.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

class QWebSocket;

namespace zanfolino {

class Clock;
class CredentialStore;
class Random;

// The desktop's push service: the game service's own push channel, a WebSocket at
// <base>push/channel. Registering opens the channel; the service hands out the device token,
// which is kept in the credential store like a phone keeps its platform's token, so that a new
// start reaches the same device binding. A lost channel is reopened with the same token after
// about 1 s, 2 s, 4 s, 8 s, then every 10 s at most, each wait drawn between half and all of
// its step so that the apps of a service that comes back do not all knock at the same instant;
// a channel that sends anything but its few messages, or more than 20 pushes within a second,
// is closed and reopened after the longest wait.
class ChannelPushService final : public PushService {
    Q_OBJECT
public:
    static constexpr qint64 FIRST_RETRY_MS = 1000;
    // A player waits seconds, not minutes, for the channel after the service is back.
    static constexpr qint64 LONGEST_RETRY_MS = 10000;
    static constexpr int FLOOD_PUSHES = 20;  // more than this within FLOOD_WINDOW_MS is a flood
    static constexpr qint64 FLOOD_WINDOW_MS = 1000;
    // A channel that is not registered this long after opening is given up and opened again.
    static constexpr qint64 OPEN_TIMEOUT_MS = 15000;
    // A ping goes out this often; a channel whose last ping got no answer is dead.
    static constexpr qint64 PING_INTERVAL_MS = 30000;
    static inline const QString TOKEN_KEY = QStringLiteral("pushDeviceToken");

    // The channel of the service at `baseUrl` (https → wss); `caFile` is an extra CA to trust.
    static QUrl channelUrl(const QString& baseUrl);

    // Without `random` every wait is its whole step.
    ChannelPushService(QUrl url, Scheduler& scheduler, Clock& clock, CredentialStore* tokens,
                       const QString& caFile = {}, Random* random = nullptr,
                       QObject* parent = nullptr);
    ~ChannelPushService() override;

    bool supported() const override;
    void setUp(const QString& senderId, bool showWhileActive) override;
    Authorization authorization() const override { return Authorization::Authorized; }
    void requestAuthorization() override;
    void registerDevice() override;
    void reconnectNow() override;

    // Whether a channel is open (or opening), and whether it is registered.
    bool isOpen() const { return !_socket.isNull(); }
    bool isRegistered() const { return _registered; }
    QString deviceToken() const { return _token; }

private:
    void open();
    void onConnected();
    void onText(const QString& text);
    void onClosed();
    void onPush(const QJsonValue& payload);
    // Closes the channel and opens it again after `delayMs`.
    void drop(qint64 delayMs);
    void discardSocket();
    // A registered channel is gone (not replaced by another start of the app).
    void noteLoss();
    void retryLater(qint64 delayMs);
    void ping();
    void keepToken(const QString& token);

    QUrl _url;
    Scheduler& _scheduler;
    Clock& _clock;
    CredentialStore* _tokens;
    Backoff _backoff;
    QSslConfiguration _ssl;
    QPointer<QWebSocket> _socket;
    QString _token;
    bool _wanted = false;  // registerDevice was called: keep the channel open
    bool _registered = false;
    bool _pongAwaited = false;
    bool _lost = false;  // registered once, lost since
    Scheduler::TimerId _retry = Scheduler::NoTimer;
    Scheduler::TimerId _openTimeout = Scheduler::NoTimer;
    Scheduler::TimerId _ping = Scheduler::NoTimer;
    QList<qint64> _recentPushes;  // times of the pushes within the flood window
};

}  // namespace zanfolino
