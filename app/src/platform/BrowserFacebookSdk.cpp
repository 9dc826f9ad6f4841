#include "platform/BrowserFacebookSdk.h"

#include "platform/UrlLauncher.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace zanfolino {

namespace {

// Unguessable text for the state and the code verifier: base64url of random bytes from the
// system's cryptographic source.
QString randomToken(int words) {
    QList<quint32> bits(words);
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    const QByteArray bytes(reinterpret_cast<const char*>(bits.constData()),
                           static_cast<qsizetype>(bits.size() * sizeof(quint32)));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString codeChallenge(const QString& verifier) {
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl urlWith(const QString& base, const QList<QPair<QString, QString>>& query) {
    QByteArray url = base.toUtf8();
    char separator = '?';
    for (const auto& [key, value] : query) {
        url += separator + QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        separator = '&';
    }
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QByteArray page(int status, const QByteArray& reason, const QString& text) {
    const QByteArray body =
        "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\">"
        "<title>zanfolino</title></head><body><p>" +
        text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Connection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

// One interactive opening: the loopback address the browser comes back to, and what proves
// that an answer there belongs to it.
struct BrowserFacebookSdk::Opening {
    QTcpServer server;
    QString state;
    QString verifier;
    QString redirectUri;
    Scheduler::TimerId timeout = Scheduler::NoTimer;
    HttpClient::RequestId exchange = 0;
    bool exchanging = false;
};

BrowserFacebookSdk::BrowserFacebookSdk(QString appId, UrlLauncher& browser, HttpClient& http,
                                       Scheduler& scheduler)
    : _appId(std::move(appId)), _browser(browser), _http(http), _scheduler(scheduler) {}

BrowserFacebookSdk::~BrowserFacebookSdk() {
    closeSession();
}

bool BrowserFacebookSdk::start() {
    _started = !_appId.trimmed().isEmpty();
    return _started;
}

void BrowserFacebookSdk::closeSession() {
    endOpening();
}

void BrowserFacebookSdk::endOpening() {
    if (!_opening) {
        return;
    }
    _scheduler.cancel(_opening->timeout);
    if (_opening->exchanging) {
        _http.abort(_opening->exchange);
    }
    _opening.reset();
}

void BrowserFacebookSdk::openSession(const QStringList& readPermissions) {
    closeSession();
    if (!_started) {
        emit sessionEvent({SessionEvent::OpenError, {}, QStringLiteral("not started")});
        return;
    }
    _opening = std::make_unique<Opening>();
    // The IP literal, not "localhost", which may resolve elsewhere (RFC 8252, 7.3 and 8.3).
    if (!_opening->server.listen(QHostAddress::LocalHost, 0)) {
        const QString reason = _opening->server.errorString();
        _opening.reset();
        emit sessionEvent({SessionEvent::OpenError, {}, reason});
        return;
    }
    connect(&_opening->server, &QTcpServer::newConnection, this, &BrowserFacebookSdk::onConnection);
    _opening->state = randomToken(8);
    _opening->verifier = randomToken(16);  // 86 characters, within PKCE's 43 to 128
    _opening->redirectUri =
        QStringLiteral("http://127.0.0.1:%1/").arg(_opening->server.serverPort());
    _opening->timeout = _scheduler.schedule(LOGIN_TIMEOUT_MS, [this] {
        _opening->timeout = Scheduler::NoTimer;
        finish({SessionEvent::OpenCancelled, {}, QStringLiteral("no answer from the browser")});
    });

    const QUrl dialog = urlWith(
        DIALOG_URL, {
                        {QStringLiteral("client_id"), _appId},
                        {QStringLiteral("redirect_uri"), _opening->redirectUri},
                        {QStringLiteral("state"), _opening->state},
                        {QStringLiteral("response_type"), QStringLiteral("code")},
                        {QStringLiteral("scope"), readPermissions.join(QLatin1Char(','))},
                        {QStringLiteral("code_challenge"), codeChallenge(_opening->verifier)},
                        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                    });
    if (!_browser.open(dialog)) {
        finish({SessionEvent::OpenError, {}, QStringLiteral("no browser")});
    }
}

void BrowserFacebookSdk::onConnection() {
    while (_opening && _opening->server.hasPendingConnections()) {
        QTcpSocket* socket = _opening->server.nextPendingConnection();
        // The socket belongs to the server and goes with it.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void BrowserFacebookSdk::onReadable(QTcpSocket* socket) {
    if (!_opening) {
        return;
    }
    const qsizetype end = socket->peek(MAX_REQUEST_BYTES).indexOf("\r\n\r\n");
    if (end < 0) {
        if (socket->bytesAvailable() >= MAX_REQUEST_BYTES) {
            socket->write(
                page(431, "Request Header Fields Too Large", QStringLiteral("zanfolino")));
            socket->disconnectFromHost();
        }
        return;
    }
    const Answer answer = readRedirect(socket->read(end + 4));
    if (answer.kind == Answer::Foreign) {
        socket->write(page(404, "Not Found", QStringLiteral("zanfolino")));
        socket->disconnectFromHost();
        return;
    }
    // The browser's page outlives the loopback address, which takes one answer only.
    socket->disconnect(this);
    socket->setParent(this);
    socket->write(page(200, "OK",
                       answer.kind == Answer::Code
                           ? QStringLiteral("Die Anmeldung bei Facebook ist abgeschlossen. Du "
                                            "kannst dieses Fenster schließen und zu zanfolino "
                                            "zurückkehren.")
                           : QStringLiteral("Die Anmeldung bei Facebook wurde nicht "
                                            "abgeschlossen. Du kannst dieses Fenster schließen.")));
    socket->disconnectFromHost();
    _opening->server.close();
    switch (answer.kind) {
        case Answer::Code:
            exchange(answer.value);
            break;
        case Answer::Cancelled:
            finish({SessionEvent::OpenCancelled, {}, answer.value});
            break;
        default:
            finish({SessionEvent::OpenError, {}, answer.value});
            break;
    }
}

BrowserFacebookSdk::Answer BrowserFacebookSdk::readRedirect(const QByteArray& head) const {
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "GET" || !requestLine[1].startsWith('/')) {
        return {};
    }
    const QUrl url = QUrl::fromEncoded("http://127.0.0.1" + requestLine[1]);
    if (!url.isValid() || url.path() != QLatin1String("/")) {
        return {};
    }
    const QUrlQuery query(url);
    const auto value = [&query](const char* key) {
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    // Only the browser that this opening sent knows the state.
    if (value("state") != _opening->state) {
        return {};
    }
    if (!value("code").isEmpty()) {
        return {Answer::Code, value("code")};
    }
    if (value("error") == QLatin1String("access_denied") ||
        value("error_reason") == QLatin1String("user_denied")) {
        return {Answer::Cancelled, value("error_description")};
    }
    if (query.hasQueryItem(QStringLiteral("error"))) {
        return {Answer::Error, value("error") + QLatin1Char(' ') + value("error_description")};
    }
    return {};
}

// The code counts only together with the verifier, which never left the app.
void BrowserFacebookSdk::exchange(const QString& code) {
    HttpRequest request;
    request.url = urlWith(TOKEN_URL, {
                                         {QStringLiteral("client_id"), _appId},
                                         {QStringLiteral("redirect_uri"), _opening->redirectUri},
                                         {QStringLiteral("code_verifier"), _opening->verifier},
                                         {QStringLiteral("code"), code},
                                     });
    request.stallTimeoutMs = 30000;
    _opening->exchanging = true;
    _opening->exchange = _http.send(request, [this](const HttpResult& result) {
        _opening->exchanging = false;
        const QJsonObject answer = QJsonDocument::fromJson(result.body).object();
        const QString token = answer.value(QLatin1String("access_token")).toString();
        if (result.ok && !token.isEmpty()) {
            finish({SessionEvent::Opened, token, {}});
            return;
        }
        const QString message = answer.value(QLatin1String("error"))
                                    .toObject()
                                    .value(QLatin1String("message"))
                                    .toString();
        finish({SessionEvent::OpenError, {}, message.isEmpty() ? result.error : message});
    });
}

void BrowserFacebookSdk::finish(const SessionEvent& event) {
    endOpening();
    emit sessionEvent(event);
}

bool BrowserFacebookSdk::canShowLinkContent() const {
    return _started;
}

void BrowserFacebookSdk::showShareDialog(const LinkContent& content) {
    if (!_started) {
        return;
    }
    // The share page takes the link alone; Facebook shows the page's own title and text.
    _browser.open(urlWith(SHARE_URL, {{QStringLiteral("u"), content.link.toString()}}));
}

void BrowserFacebookSdk::showMessageDialog(const LinkContent& content) {
    if (!_started) {
        return;
    }
    const QString link = content.link.toString();
    _browser.open(urlWith(SEND_URL, {
                                        {QStringLiteral("app_id"), _appId},
                                        {QStringLiteral("link"), link},
                                        {QStringLiteral("redirect_uri"), link},
                                    }));
}

}  // namespace zanfolino
