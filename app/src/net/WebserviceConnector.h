#pragma once

#include "net/AnswerReader.h"
#include "net/Endpoints.h"
#include "net/SendQueue.h"
#include "net/ServiceSession.h"
#include "net/ZanfolinoLoader.h"
#include "platform/QmlInstance.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/SingleInstance.h"

#include <QJsonValue>
#include <QObject>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>

namespace zanfolino {

// The app's only client of the web service: signs, queues and sends one request at a time,
// and hands each answer to its endpoint's handler.
//
// The connector knows no feature. Each feature registers, at start-up, the handlers of its
// endpoints' answers (registerHandler) and listens to the signals below; the account feature
// also provides the session (setSession).
class WebserviceConnector : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isOnline READ isOnline WRITE setIsOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(
        bool manualRefresh READ manualRefresh WRITE setManualRefresh NOTIFY manualRefreshChanged)
    Q_PROPERTY(bool facebookRegistration READ facebookRegistration WRITE setFacebookRegistration
                   NOTIFY facebookRegistrationChanged)

public:
    // QML shares the app's one instance.
    static WebserviceConnector* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    // Reads an answer and hands what it read to its feature. A handler that throws ends the
    // handling there: the next request is not started and the busy period ends by the
    // time-out.
    using AnswerHandler = std::function<void(const AnswerReader& answer)>;

    static WebserviceConnector& instance();
    ~WebserviceConnector() override;

    // First connectivity report: fetches the settings.
    void init();

    bool isOnline() const { return _isOnline; }
    void setIsOnline(bool online);
    bool busy() const { return _busy; }
    void setBusy(bool busy);
    bool manualRefresh() const { return _manualRefresh; }
    void setManualRefresh(bool value);
    bool facebookRegistration() const { return _facebookRegistration; }
    void setFacebookRegistration(bool value);

    // Milliseconds since 1970-01-01 00:00 UTC.
    qint64 timestamp() const;
    void checkVital();
    // The busy period outlasted the time-out.
    void cancelRequests();

    // While set, coming back online does not reload the duel lists: a push channel that went
    // down reloads them once it is open again (what was pushed meanwhile never arrived), so that
    // one return of the service reloads them once.
    void setOnlineReloadDeferred(bool deferred) { _onlineReloadDeferred = deferred; }

    // The push service's device token, sent as `device_key` with login and registration.
    void setDeviceKey(const QString& key) { _deviceKey = key; }

    // Request building, in the order an operation uses them.
    QVariantMap applicationData(QVariantMap fields) const;
    QVariantMap internalData(QVariantMap fields) const;
    // Queues fields that are ready to go (device fields and signature added as the endpoint
    // needs); the endpoint gives the method and whether the token goes with them.
    void sendData(const QVariantMap& fields, const Endpoint& endpoint);
    // Builds and queues a request to `endpoint` as its table entry says (device fields,
    // signature, method, token).
    void send(const Endpoint& endpoint, QVariantMap fields = {});
    void checkSendQueue();

    // The endpoint's full URL: base URL + "apiv2/" + path.
    QString endpointUrl(const Endpoint& endpoint) const;
    // The handler of an endpoint's answers; later registrations replace earlier ones. An
    // endpoint without a handler takes its answers as they come and does nothing with them.
    void registerHandler(const Endpoint& endpoint, const AnswerHandler& handler);
    // The player's session: the token, whether one is signed in, the kept password.
    void setSession(std::unique_ptr<ServiceSession> session);

    // A random display order of a question's answers.
    template <typename T>
    void shuffleAnswers(QList<T>& answers) const {
        random().shuffle(answers);
    }

    // The fields of the request sent last: while an answer is handled, those it answers.
    const QVariantMap& sentFields() const;

    SendQueue& queue() { return _queue; }
    ZanfolinoLoader& loader() { return _loader; }

    // Settings and media.
    Q_INVOKABLE void fetchSettings();
    Q_INVOKABLE void fetchImages();

    // Account.
    Q_INVOKABLE void checkUsername(const QString& username);
    Q_INVOKABLE void checkEmail(const QString& email);
    // Fields from the caller: username, password.
    void loginUser(const QVariantMap& fields);
    // Fields from the caller: avatar_id, username, email, password.
    void registerUser(const QVariantMap& fields);
    // A Facebook access token: a registration with the avatar id and the name while
    // facebookRegistration is set (which it then clears), else a login.
    void loginFacebook(const QString& facebookToken, quint32 avatarId, const QString& username);
    Q_INVOKABLE void logoutUser();
    // Sends the kept password as the old one and keeps the new one from then on.
    Q_INVOKABLE void changePassword(const QString& newPassword);
    Q_INVOKABLE void changeAvatar(int avatarId);
    Q_INVOKABLE void changeEmail(const QString& email);
    // An empty address shows an alert and sends nothing.
    Q_INVOKABLE void restorePassword(const QString& email);
    Q_INVOKABLE void forceRegistration(bool answer);

    // Duels.
    // An empty opponent id asks for a random opponent.
    Q_INVOKABLE void startGame(const QString& opponentId = {});
    Q_INVOKABLE void respondChallenge(const QString& gameId, bool accept);
    // Drops the player's waiting search for a random opponent.
    Q_INVOKABLE void cancelRandomSearch();
    // Nothing within 1500 ms of the previous load; empties the lists and asks for them
    // while signed in.
    Q_INVOKABLE void loadActiveGames();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void getGameStatus(const QString& gameId);
    Q_INVOKABLE void dismissGame(const QString& gameId);
    Q_INVOKABLE void surrenderGame(const QString& gameId);
    Q_INVOKABLE void getRandomCategories();
    // Starts the active round of that duel (the active one); an empty category lets the
    // service choose.
    Q_INVOKABLE void startRound(const QString& gameId, const QString& categoryId = {});
    Q_INVOKABLE void getRoundStatus(const QString& gameId, quint32 roundId);
    // The round's answers in question order; drops the answers of that game for this round
    // and earlier ones that still wait to be sent.
    Q_INVOKABLE void sendAnswers(const QString& gameId, quint32 roundId,
                                 const QList<qint32>& answers);

    // Friends and player search.
    Q_INVOKABLE void addFriend(const QString& playerId);
    Q_INVOKABLE void removeFriend(const QString& playerId);
    Q_INVOKABLE void getFriends();
    // Also an empty name: the service answers it with an empty list.
    Q_INVOKABLE void searchForPlayer(const QString& username);

    // Highscore.
    Q_INVOKABLE void getHighscore();

    // Learn mode. The learn game is named by the id the last learn status gave.
    Q_INVOKABLE void getLearnStatus();
    Q_INVOKABLE void startLearnMode();
    Q_INVOKABLE void continueLearnMode(const QString& learnGameId);
    // The learn round's answers in question order. Never journaled: nobody waits for a
    // learn round, and it is handed out again while unanswered.
    Q_INVOKABLE void sendLearnAnswers(quint32 learnRoundId, const QList<qint32>& answers);
    Q_INVOKABLE void endLearnMode(const QString& learnGameId);

signals:
    void isOnlineChanged();
    void busyChanged();
    void manualRefreshChanged();
    void facebookRegistrationChanged();
    // The service ended the session (error codes 0 and 1), before the alert is shown.
    void sessionEnded();
    // "Ja" to the registration offered for a Facebook user the service does not know.
    void registrationChosen();
    // loadActiveGames passed its guard and is about to ask for the duel lists.
    void activeGamesLoading();
    // sendAnswers queued a round's answers while offline: they wait in the queue.
    void roundAnswersWaiting();
    // sendLearnAnswers queued a learn round's answers while offline: they wait in the queue.
    void learnAnswersWaiting();
    // A request found no way to the service (refused, reset, TLS failure, transfer time-out)
    // or got no answer within the time-out: the connectivity is worth checking again now.
    void serviceUnreachable();
    // A request was given up without its answer handled: an error answer, the time-out, or
    // its second loss on the way. (One lost once goes back into the queue instead.)
    void requestFailed(const zanfolino::Endpoint& endpoint);

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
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
    bool handleError(const AnswerReader& error);
    void dispatch(const QJsonValue& answer);
    // Runs one step of the answer handling; false when it threw, which ends the handling.
    bool guarded(const std::function<void()>& step) const;
    // The service ended the session (error codes 0 and 1).
    void endSession();
    QString deviceKey() const;
    QString accessToken() const;
    bool isSignedIn() const;
    Random& random() const;
    Scheduler& scheduler() const;

    QString _apiBase;
    QByteArray _secret;
    QString _deviceKey;
    bool _isOnline = false;
    bool _busy = false;
    bool _manualRefresh = false;
    bool _facebookRegistration = false;
    bool _onlineReloadDeferred = false;
    Scheduler::TimerId _timeout = Scheduler::NoTimer;
    SendQueue _queue;
    ZanfolinoLoader _loader;
    // The request sent last, until its answer has been handled or it has failed.
    std::optional<SendRequest> _current;
    std::array<AnswerHandler, ENDPOINT_COUNT> _handlers;
    std::unique_ptr<ServiceSession> _session;
    qint64 _lastActiveGameLoad = 0;
};

}  // namespace zanfolino
