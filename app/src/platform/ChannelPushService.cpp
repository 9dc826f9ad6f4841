#include "platform/ChannelPushService.h"

#include "platform/Clock.h"
#include "platform/CredentialStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QWebSocket>
#include <utility>

namespace zanfolino {

namespace {

// Close codes of the game service's channel.
constexpr int UNKNOWN_DEVICE = 4401;
constexpr int REPLACED = 4409;

bool looksLikeToken(const QString& token) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{16,256}$"));
    return form.match(token).hasMatch();
}

QByteArray hello(const QString& token) {
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("register")}};
    if (!token.isEmpty()) {
        message = {{QStringLiteral("type"), QStringLiteral("resume")},
                   {QStringLiteral("token"), token}};
    }
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

}  // namespace

QUrl ChannelPushService::channelUrl(const QString& baseUrl) {
    QUrl url(baseUrl);
    if (url.scheme() == QLatin1String("https")) {
        url.setScheme(QStringLiteral("wss"));
    } else if (url.scheme() == QLatin1String("http")) {
        url.setScheme(QStringLiteral("ws"));
    } else {
        return {};
    }
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    url.setPath(path + QStringLiteral("push/channel"));
    return url;
}

ChannelPushService::ChannelPushService(QUrl url, Scheduler& scheduler, Clock& clock,
                                       CredentialStore* tokens, const QString& caFile,
                                       Random* random, QObject* parent)
    : PushService(parent),
      _url(std::move(url)),
      _scheduler(scheduler),
      _clock(clock),
      _tokens(tokens),
      _backoff(FIRST_RETRY_MS, LONGEST_RETRY_MS, random),
      _ssl(QSslConfiguration::defaultConfiguration()) {
    if (!caFile.isEmpty()) {
        _ssl.addCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
    }
}

ChannelPushService::~ChannelPushService() {
    _scheduler.cancel(_retry);
    _scheduler.cancel(_openTimeout);
    _scheduler.cancel(_ping);
    discardSocket();
}

bool ChannelPushService::supported() const {
    return _url.isValid() &&
           (_url.scheme() == QLatin1String("wss") || _url.scheme() == QLatin1String("ws"));
}

void ChannelPushService::setUp(const QString& senderId, bool showWhileActive) {
    // The channel is the game service's own: no sender to name, and the system never shows a
    // push by itself, so there is nothing to switch off.
    Q_UNUSED(senderId);
    Q_UNUSED(showWhileActive);
}

void ChannelPushService::requestAuthorization() {
    // A desktop needs no permission to receive pushes.
    emit authorizationChanged(Authorization::Authorized);
}

void ChannelPushService::registerDevice() {
    if (!supported()) {
        emit registrationFailed(QStringLiteral("no push channel"));
        return;
    }
    _wanted = true;
    emit registering();
    if (_registered) {
        emit registered(_token);
        return;
    }
    if (_socket || _retry != Scheduler::NoTimer) {
        return;  // on its way
    }
    if (_token.isEmpty() && _tokens) {
        const auto kept = _tokens->read(TOKEN_KEY);
        if (kept && looksLikeToken(*kept)) {
            _token = *kept;
        }
    }
    open();
}

void ChannelPushService::reconnectNow() {
    if (!_wanted || _retry == Scheduler::NoTimer) {
        return;  // open, on its way, or not wanted
    }
    _scheduler.cancel(_retry);
    open();
}

void ChannelPushService::open() {
    _retry = Scheduler::NoTimer;
    discardSocket();
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    _socket = socket;
    socket->setSslConfiguration(_ssl);
    socket->setMaxAllowedIncomingMessageSize(64 * 1024);
    connect(socket, &QWebSocket::connected, this, &ChannelPushService::onConnected);
    connect(socket, &QWebSocket::textMessageReceived, this, &ChannelPushService::onText);
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this] { drop(LONGEST_RETRY_MS); });
    connect(socket, &QWebSocket::pong, this, [this] { _pongAwaited = false; });
    // A refused or broken connection reports an error, a disconnection, or both.
    const auto closed = [this, socket] {
        if (socket == _socket) {
            onClosed();
        }
    };
    connect(socket, &QWebSocket::disconnected, this, closed);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, closed);
    _openTimeout = _scheduler.schedule(OPEN_TIMEOUT_MS, [this] {
        _openTimeout = Scheduler::NoTimer;
        drop(_backoff.stepMs());
    });
    socket->open(_url);
}

void ChannelPushService::onConnected() {
    _socket->sendTextMessage(QString::fromUtf8(hello(_token)));
}

void ChannelPushService::onText(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject message = document.object();
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("push")) {
        onPush(message.value(QStringLiteral("payload")));
        return;
    }
    const QString token = message.value(QStringLiteral("token")).toString();
    if (type != QLatin1String("registered") || !looksLikeToken(token) || _registered) {
        drop(LONGEST_RETRY_MS);  // not what the channel says: a broken or foreign service
        return;
    }
    _scheduler.cancel(_openTimeout);
    _openTimeout = Scheduler::NoTimer;
    _registered = true;
    _backoff.reset();
    _pongAwaited = false;
    _ping = _scheduler.schedule(PING_INTERVAL_MS, [this] { ping(); });
    keepToken(token);
    const bool restored = std::exchange(_lost, false);
    emit registered(_token);
    if (restored) {
        emit channelRestored();
    }
}

void ChannelPushService::onPush(const QJsonValue& payload) {
    if (!payload.isObject()) {
        drop(LONGEST_RETRY_MS);
        return;
    }
    const qint64 now = _clock.sinceStartMs();
    while (!_recentPushes.isEmpty() && now - _recentPushes.first() >= FLOOD_WINDOW_MS) {
        _recentPushes.removeFirst();
    }
    _recentPushes.append(now);
    if (_recentPushes.size() > FLOOD_PUSHES) {
        _recentPushes.clear();
        drop(LONGEST_RETRY_MS);
        return;
    }
    emit pushReceived(
        QString::fromUtf8(QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact)), false);
}

void ChannelPushService::ping() {
    _ping = Scheduler::NoTimer;
    if (!_socket || !_registered) {
        return;
    }
    if (_pongAwaited) {
        drop(_backoff.stepMs());  // the last ping went unanswered: the channel is dead
        return;
    }
    _pongAwaited = true;
    _socket->ping();
    _ping = _scheduler.schedule(PING_INTERVAL_MS, [this] { ping(); });
}

void ChannelPushService::onClosed() {
    const int code = _socket ? static_cast<int>(_socket->closeCode()) : 0;
    if (code == REPLACED) {
        // A newer channel of this device is open (another start of the app): leave it be.
        discardSocket();
        _wanted = false;
        return;
    }
    noteLoss();
    discardSocket();
    if (code == UNKNOWN_DEVICE) {
        // The service forgot the device: the next channel registers a new one.
        keepToken({});
    }
    retryLater(_backoff.stepMs());
    _backoff.grow();
}

void ChannelPushService::drop(qint64 delayMs) {
    noteLoss();
    discardSocket();
    retryLater(delayMs);
    _backoff.growFrom(delayMs);
}

void ChannelPushService::noteLoss() {
    if (_registered && !_lost) {
        _lost = true;
        emit channelLost();
    }
}

void ChannelPushService::discardSocket() {
    _scheduler.cancel(_openTimeout);
    _openTimeout = Scheduler::NoTimer;
    _scheduler.cancel(_ping);
    _ping = Scheduler::NoTimer;
    _registered = false;
    if (_socket) {
        QWebSocket* socket = _socket;
        _socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void ChannelPushService::retryLater(qint64 delayMs) {
    if (!_wanted || _retry != Scheduler::NoTimer) {
        return;
    }
    _retry = _scheduler.schedule(_backoff.waitFor(delayMs), [this] { open(); });
}

void ChannelPushService::keepToken(const QString& token) {
    if (token == _token && !token.isEmpty()) {
        return;
    }
    _token = token;
    if (!_tokens) {
        return;
    }
    if (token.isEmpty()) {
        _tokens->remove(TOKEN_KEY);
    } else {
        _tokens->write(TOKEN_KEY, token);
    }
}

}  // namespace zanfolino
