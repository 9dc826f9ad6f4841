#pragma once

#include "net/AnswerReader.h"
#include "net/Endpoints.h"
#include "net/SendQueue.h"
#include "net/ServiceSession.h"
#include "net/ZanfolinoLoader.h"
#include "platform/Scheduler.h"
#include "platform/SingleInstance.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>

namespace zanfolino {

// The app's only client of the web service: signs, queues and sends one request at a time,
// and hands each answer to its endpoint's handler.
//
// The connector knows no feature. Each feature sends its own requests (send), registers, at
// start-up, the handlers of its endpoints' answers (registerHandler) and listens to the
// signals below; the account feature also provides the session (setSession). What an error
// answer does to the pipeline is the connector's; what it shows is up to its listeners
// (errorReply).
class WebserviceConnector : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline WRITE setIsOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)

public:
    // Reads an answer and hands what it read to its feature. A handler that throws ends the
    // handling there: the next request is not started and the busy period ends by the
    // time-out.
    using AnswerHandler = std::function<void(const AnswerReader& answer)>;

    // When a request that sends the access token reads it.
    enum class Token {
        WhenSent,    // as it goes out: a request queued before the sign-in goes with its token
        WhenQueued,  // now: the request outlives a token the record forgets right after
    };

    static WebserviceConnector& instance();
    ~WebserviceConnector() override;

    bool isOnline() const { return _isOnline; }
    void setIsOnline(bool online);
    bool busy() const { return _busy; }
    void setBusy(bool busy);

    // Milliseconds since 1970-01-01 00:00 UTC.
    qint64 timestamp() const;
    void checkVital();
    // The busy period outlasted the time-out.
    void cancelRequests();

    // The push service's device token, sent as `device_key` with login and registration.
    void setDeviceKey(const QString& key) { _deviceKey = key; }

    // Builds and queues a request to `endpoint` as its table entry says (app id, device fields,
    // signature, method, token). Its answer goes to the handler registered for the endpoint.
    void send(const Endpoint& endpoint, QVariantMap fields = {}, Token token = Token::WhenSent);
    void checkSendQueue();

    // The endpoint's full URL: base URL + "apiv2/" + path.
    QString endpointUrl(const Endpoint& endpoint) const;
    // The handler of an endpoint's answers, until `owner` is destroyed; later registrations
    // replace earlier ones. An endpoint without a handler takes its answers as they come and
    // does nothing with them.
    void registerHandler(const Endpoint& endpoint, const QObject* owner,
                         const AnswerHandler& handler);
    // The player's session, which gives the token.
    void setSession(std::unique_ptr<ServiceSession> session);

    // The fields of the request sent last: while an answer is handled, those it answers.
    const QVariantMap& sentFields() const;

    SendQueue& queue() { return _queue; }
    ZanfolinoLoader& loader() { return _loader; }

signals:
    void isOnlineChanged();
    void busyChanged();
    // The connectivity came back, before the waiting requests go out.
    void cameOnline();
    // The service ended the session (error codes 0 and 1), before the error is reported.
    void sessionEnded();
    // An error answer that is the player's to see, after the pipeline has done its part (see
    // ServiceError); code is ServiceError::NONE when the answer had none.
    void errorReply(qint64 code, const QString& message);
    // A request sent again after its connection broke was refused as a repeat: the service had
    // done the first copy, only its answer was lost. Nothing to show; what it did is for the
    // features to load.
    void repeatTaken(const zanfolino::Endpoint& endpoint);
    // The busy period outlasted the time-out and the requests were given up.
    void timedOut();
    // A request found no way to the service (refused, reset, TLS failure, transfer time-out)
    // or got no answer within the time-out: the connectivity is worth checking again now.
    void serviceUnreachable();
    // A request was given up without its answer handled: an error answer, the time-out, or
    // its second loss on the way. (One lost once goes back into the queue instead.)
    void requestFailed(const zanfolino::Endpoint& endpoint);

private:
    struct Registration {
        QPointer<const QObject> owner;
        AnswerHandler handler;
    };

    // Made once, by instance().
    friend class SingleInstance<WebserviceConnector>;
    WebserviceConnector();
    // Queues a request and sends it when nothing is in flight.
    void enqueue(const SendRequest& request);
    void onAnswer(const QByteArray& body);
    void onError(const QByteArray& body);
    // No answer at all came: the connection was refused, broke or stalled.
    void onConnectionLost();
    // The request in flight (or whose answer is being handled) ends without its answer used.
    void failCurrent();
    // The error table; false when the next request has been started already.
    bool handleError(const AnswerReader& error, bool resent);
    void dispatch(const QJsonValue& answer);
    // Runs one step of the answer handling; false when it threw, which ends the handling.
    bool guarded(const std::function<void()>& step) const;
    QVariantMap applicationData(QVariantMap fields) const;
    QVariantMap internalData(QVariantMap fields) const;
    QString accessToken() const;
    Scheduler& scheduler() const;

    QString _apiBase;
    QByteArray _secret;
    QString _deviceKey;
    bool _isOnline = false;
    bool _busy = false;
    Scheduler::TimerId _timeout = Scheduler::NoTimer;
    SendQueue _queue;
    ZanfolinoLoader _loader;
    // The request sent last, until its answer has been handled or it has failed.
    std::optional<SendRequest> _current;
    std::array<Registration, ENDPOINT_COUNT> _handlers;
    std::unique_ptr<ServiceSession> _session;
};

}  // namespace zanfolino
