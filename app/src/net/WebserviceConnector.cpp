#include "net/WebserviceConnector.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "net/RequestSigner.h"
#include "net/ServiceErrors.h"
#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

#include "protocol/fields.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>
#include <utility>

namespace zanfolino {

namespace {

// What an error answer does to the pipeline, beyond ending its request.
struct ErrorRule {
    qint64 code;
    // The service ended the session: the waiting requests with its token can only fail
    // again, each with its own report.
    bool endsSession = false;
    // The next request starts before the error is reported (the report asks a question).
    bool sendNextFirst = false;
    // Refused as a repeat after a resend: the first copy was done, nothing to report.
    bool takenWhenResent = false;
};

constexpr std::array kErrorRules{
    ErrorRule{ServiceError::SESSION_ENDED, true},
    ErrorRule{ServiceError::INVALID_TOKEN, true},
    ErrorRule{ServiceError::REPLAYED, false, false, true},
    ErrorRule{ServiceError::FACEBOOK_UNKNOWN, false, true},
};

ErrorRule ruleOf(qint64 code) {
    for (const ErrorRule& rule : kErrorRules) {
        if (rule.code == code) {
            return rule;
        }
    }
    return ErrorRule{code};
}

std::optional<QJsonValue> parseJson(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        return std::nullopt;
    }
    if (document.isObject()) {
        return QJsonValue(document.object());
    }
    return QJsonValue(document.array());
}

}  // namespace

WebserviceConnector& WebserviceConnector::instance() {
    return SingleInstance<WebserviceConnector>::get();
}

WebserviceConnector::WebserviceConnector()
    : _apiBase(AppSettings::current().baseUrl + QStringLiteral("apiv2/")),
      _secret(AppSettings::current().appSecret.toUtf8()),
      _queue([this] { return _isOnline; }, [] { DialogManager::instance().alertConnection(); }),
      _loader(*Platform::current().http) {
    connect(&_loader, &ZanfolinoLoader::complete, this, &WebserviceConnector::onAnswer);
    connect(&_loader, &ZanfolinoLoader::ioError, this, [this](const QByteArray& body, int status) {
        // Status 0: no HTTP answer came at all.
        if (status == 0) {
            onConnectionLost();
        } else {
            onError(body);
        }
    });
    auto& dialogs = DialogManager::instance();
    connect(&dialogs, &DialogManager::connectionWarningShowing, this, [this] { setBusy(false); });
    connect(&dialogs, &DialogManager::connectionWarningClosed, this,
            &WebserviceConnector::checkVital);
}

WebserviceConnector::~WebserviceConnector() {
    scheduler().cancel(_timeout);
}

Scheduler& WebserviceConnector::scheduler() const {
    return *Platform::current().scheduler;
}

qint64 WebserviceConnector::timestamp() const {
    return Platform::current().clock->nowMs();
}

QString WebserviceConnector::endpointUrl(const Endpoint& endpoint) const {
    return _apiBase + endpoint.path;
}

void WebserviceConnector::registerHandler(const Endpoint& endpoint, const QObject* owner,
                                          const AnswerHandler& handler) {
    _handlers.at(endpoint.index) = Registration{owner, handler};
}

void WebserviceConnector::setSession(std::unique_ptr<ServiceSession> session) {
    _session = std::move(session);
}

QString WebserviceConnector::accessToken() const {
    return _session ? _session->accessToken() : QString();
}

void WebserviceConnector::setIsOnline(bool online) {
    if (_isOnline == online) {
        return;
    }
    _isOnline = online;
    if (online) {
        emit cameOnline();
        if (!_loader.isLoading()) {
            checkSendQueue();
        }
    }
    emit isOnlineChanged();
}

void WebserviceConnector::setBusy(bool busy) {
    if (_busy == busy) {
        return;
    }
    _busy = busy;
    DialogManager::instance().loading(busy);
    scheduler().cancel(_timeout);
    _timeout = Scheduler::NoTimer;
    if (busy) {
        const qint64 ms = qint64{Configuration::instance().requestTimeout()} * 1000;
        _timeout = scheduler().schedule(ms, [this] {
            _timeout = Scheduler::NoTimer;
            cancelRequests();
        });
    }
    emit busyChanged();
}

void WebserviceConnector::checkVital() {
    _queue.checkVital();
}

void WebserviceConnector::cancelRequests() {
    const bool waitedForAnswer = _loader.isLoading();
    _loader.close();
    failCurrent();
    if (waitedForAnswer) {
        emit serviceUnreachable();
    }
    setBusy(false);
    emit timedOut();
}

QVariantMap WebserviceConnector::applicationData(QVariantMap fields) const {
    const auto* device = Platform::current().device;
    const QString os = device != nullptr ? device->osDescription().toLower() : QString();
    fields.insert(QStringLiteral("device_type"), os.contains(QLatin1String("iphone"))
                                                     ? QStringLiteral("ios")
                                                     : QStringLiteral("android"));
    // The push service's device token; empty until the device has registered for pushes.
    fields.insert(QStringLiteral("device_key"), _deviceKey);
    fields.insert(QStringLiteral("app_version"), Configuration::instance().version());
    return fields;
}

QVariantMap WebserviceConnector::internalData(QVariantMap fields) const {
    RequestSigner::sign(fields, timestamp(), _secret);
    return fields;
}

void WebserviceConnector::enqueue(const SendRequest& request) {
    if (!_isOnline) {
        DialogManager::instance().alertConnection();
    }
    _queue.push(request);
    if (!_busy) {
        checkSendQueue();
    }
}

void WebserviceConnector::send(const Endpoint& endpoint, QVariantMap fields, Token token) {
    if (endpoint.appId) {
        fields.insert(QString::fromLatin1(protocol::field::kAppId), RequestSigner::APP_ID);
    }
    if (endpoint.device) {
        fields = applicationData(std::move(fields));
    }
    if (endpoint.isSigned) {
        fields = internalData(std::move(fields));
    }
    SendRequest request{endpoint, std::move(fields)};
    if (token == Token::WhenQueued) {
        request.accessToken = accessToken();
    }
    enqueue(request);
}

void WebserviceConnector::checkSendQueue() {
    if (!_isOnline) {
        return;
    }
    // One request in flight at most: the connection warning clears the busy flag without
    // touching the request in flight, whose answer starts the next one.
    if (_loader.isLoading()) {
        return;
    }
    if (_queue.length() == 0) {
        setBusy(false);
        return;
    }
    const SendRequest request = _queue.shift();
    const Endpoint& endpoint = request.endpoint;
    HttpRequest http;
    http.method = endpoint.method();
    http.headers.append({QByteArrayLiteral("accept"), QByteArrayLiteral("application/json")});
    QVariantMap fields = request.data;
    const QString token = endpoint.token ? request.accessToken.value_or(accessToken()) : QString();
    if (!endpoint.post) {
        if (endpoint.token) {
            fields.insert(QStringLiteral("access-token"), token);
        }
        const QByteArray query = formEncode(fields);
        http.url = QUrl::fromEncoded(endpointUrl(endpoint).toUtf8() +
                                     (query.isEmpty() ? QByteArray() : '?' + query));
    } else {
        QString url = endpointUrl(endpoint);
        if (endpoint.token) {
            url += QStringLiteral("?access-token=") + token;
        }
        http.url = QUrl(url);
        http.body = formEncode(fields);
        http.headers.append({QByteArrayLiteral("content-type"),
                             QByteArrayLiteral("application/x-www-form-urlencoded")});
    }
    _current = request;
    setBusy(true);
    _loader.load(http, endpoint);
}

void WebserviceConnector::onAnswer(const QByteArray& body) {
    if (body.isEmpty()) {
        _current.reset();
        checkSendQueue();
        return;
    }
    const auto answer = parseJson(body);
    if (!answer) {
        return;  // not JSON: the busy period ends by the time-out
    }
    if (AnswerReader(*answer).optional(QStringLiteral("status")).integer() == 401) {
        onError(body);
        return;
    }
    if (!guarded([&] { dispatch(*answer); })) {
        return;  // ends by the time-out
    }
    _current.reset();
    checkSendQueue();
}

const QVariantMap& WebserviceConnector::sentFields() const {
    static const QVariantMap none;
    return _current ? _current->data : none;
}

void WebserviceConnector::dispatch(const QJsonValue& answer) {
    const Registration& registration = _handlers.at(_loader.endpoint().index);
    if (registration.owner && registration.handler) {
        registration.handler(AnswerReader(answer));
    }
}

bool WebserviceConnector::guarded(const std::function<void()>& step) const {
    try {
        step();
        return true;
    } catch (const AnswerFieldMissing&) {
        // The service left out a field the handler needs: nothing to report.
    } catch (const std::exception& error) {
        qWarning("zanfolino: the handling of an answer of %s failed: %s",
                 _loader.endpoint().path.data(), error.what());
    } catch (...) {
        qWarning("zanfolino: the handling of an answer of %s failed",
                 _loader.endpoint().path.data());
    }
    return false;
}

void WebserviceConnector::failCurrent() {
    if (const auto failed = std::exchange(_current, std::nullopt)) {
        emit requestFailed(failed->endpoint);
    }
}

void WebserviceConnector::onConnectionLost() {
    std::optional<SendRequest> lost = std::exchange(_current, std::nullopt);
    // Offline until the monitor has looked again: the queue holds, and the request waits in
    // it as every request sent while offline does. A request lost twice is given up, so that a
    // service the probe reaches but requests do not cannot keep it going round.
    setIsOnline(false);
    if (lost && !lost->resent) {
        lost->resent = true;
        _queue.putBack(*lost);
    } else if (lost) {
        emit requestFailed(lost->endpoint);
    }
    DialogManager::instance().alertConnection();
    setBusy(false);  // also when the warning was open already
    emit serviceUnreachable();
}

void WebserviceConnector::onError(const QByteArray& body) {
    const bool resent = _current && _current->resent;
    failCurrent();
    const auto parsed = parseJson(body);
    if (!parsed) {
        checkSendQueue();
        return;
    }
    bool sendNext = false;
    if (guarded([&] { sendNext = handleError(AnswerReader(*parsed), resent); }) && sendNext) {
        checkSendQueue();
    }
}

bool WebserviceConnector::handleError(const AnswerReader& error, bool resent) {
    DialogManager::instance().loading(false);
    const QString message = error.optional(QStringLiteral("message")).text();
    const qint64 code =
        error.optional(QStringLiteral("code")).integer().value_or(ServiceError::NONE);
    const ErrorRule rule = ruleOf(code);
    if (rule.takenWhenResent && resent) {
        emit repeatTaken(_loader.endpoint());
        return true;
    }
    if (rule.endsSession) {
        _queue.dropAuthorised();
        emit sessionEnded();
    }
    if (rule.sendNextFirst) {
        checkSendQueue();
    }
    emit errorReply(code, message);
    return !rule.sendNextFirst;
}

}  // namespace zanfolino
