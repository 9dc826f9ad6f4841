#include "PipelineFixture.h"
#include "account/AccountRequests.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "net/NetworkManager.h"
#include "net/RequestSigner.h"
#include "net/ServiceErrors.h"
#include "platform/AppSettings.h"
#include "shell/AppStartup.h"
#include "social/SocialRequests.h"

#include <QSignalSpy>
#include <memory>

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
// A screen whose lifecycle handler fails.
class FailingView : public View {
public:
    void shown() override { throw std::runtime_error("cannot show"); }
};

QVariantMap search(const QString& text) {
    return {{QStringLiteral("search"), text}};
}
// The monitor's first report, online, and what it starts answered.
FakeReachabilityMonitor* startMonitor(PipelineFixture& f) {
    TestPlatform::standIns({"SponsorsView"});
    NetworkManager::instance().init();
    f.platform->monitor->report(true);
    for (int i = 0; i < 20 && f.http().openCount() > 0; ++i) {
        f.http().answer("{}");
    }
    f.http().clear();
    return f.platform->monitor;
}

// JSON written with single quotes, for readable tables.
QByteArray json(const char* text) {
    return QByteArray(text).replace('\'', '"');
}
}  // namespace

class PipelineTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondWaitingRequestToAUniqueEndpointIsDropped() {
        PipelineFixture f;
        DuelRequests::instance().getGameStatus("1");  // in flight
        f.connector.send(ENDPOINT_SEARCH, search("anna"));
        f.connector.send(ENDPOINT_SEARCH, search("bert"));
        DuelRequests::instance().getGameStatus("2");
        DuelRequests::instance().getGameStatus("2");  // not unique: queued again
        QCOMPARE(f.http().sent().size(), 1);
        QCOMPARE(f.connector.queue().length(), 3);
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(f.http().last().field("search"), QStringLiteral("anna"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(f.http().answer("{}"));
        }
        QCOMPARE(f.http().sent().size(), 4);
        QCOMPARE(f.http().openCount(), 0);
        QVERIFY(!f.connector.busy());
    }

    void oneRequestInFlightAndTheTokenIsReadWhenSending() {
        PipelineFixture f;
        f.connector.send(ENDPOINT_GETFRIENDS);
        f.connector.send(ENDPOINT_AVATAR, {{"newAvatarId", 7}});
        QCOMPARE(f.http().openCount(), 1);
        User::instance().setAccessToken("token-2");
        QVERIFY(f.http().answer("{}"));

        const auto& get = f.http().sent().at(0);
        QCOMPARE(get.request.method, QByteArray("GET"));
        QCOMPARE(get.path(), QStringLiteral("/apiv2/friends/get/friends"));
        QCOMPARE(get.field("access-token"), QStringLiteral("token-1"));
        const auto& post = f.http().sent().at(1);
        QCOMPARE(post.request.method, QByteArray("POST"));
        QCOMPARE(post.request.url.toString(),
                 f.url(ENDPOINT_AVATAR) + QStringLiteral("?access-token=token-2"));
        QCOMPARE(post.field("newAvatarId"), QStringLiteral("7"));
        QVERIFY(!post.fields().hasQueryItem("access-token"));
        QVERIFY(post.fields().hasQueryItem("hash"));
        for (const auto& sent : f.http().sent()) {
            QVERIFY(sent.request.headers.contains(
                qMakePair(QByteArray("accept"), QByteArray("application/json"))));
        }
    }

    void deviceFieldsGoWithLoginAndAreSigned() {
        PipelineFixture f;
        f.platform->device.os = "iPhone OS 8.1 iPhone7,2";
        f.connector.send(ENDPOINT_LOGIN, {{"username", "anna"}, {"password", "geheim"}});
        const auto& login = f.http().last();
        QCOMPARE(login.field("device_type"), QStringLiteral("ios"));
        QCOMPARE(login.field("device_key"), QString());
        QCOMPARE(login.field("app_version"), f.platform->device.version);
        QVariantMap fields;
        for (const auto& [key, value] : login.fields().queryItems(QUrl::FullyDecoded)) {
            fields.insert(key, value);
        }
        const QString hash = fields.take("hash").toString();
        QCOMPARE(
            RequestSigner::hash(RequestSigner::signedText(fields), TestPlatform::SECRET.toUtf8()),
            hash);
        QCOMPARE(fields.value("timestamp").toString(), QString::number(f.platform->clock.nowMs()));
    }

    // The pipeline names the app ("app_id") where the endpoint table says so, and in every
    // signed request; no other request carries it.
    void theAppIdGoesWhereTheEndpointTableSaysIt() {
        for (const Endpoint* endpoint : ALL_ENDPOINTS) {
            PipelineFixture f;
            f.connector.send(*endpoint, {});
            const auto& sent = f.http().last();
            const QString path = QString(endpoint->path);
            QVERIFY2(sent.path().endsWith(path), qPrintable(path));
            const bool named = endpoint->appId || endpoint->isSigned;
            QVERIFY2(sent.fields().hasQueryItem("app_id") == named, qPrintable(path));
            if (named) {
                QCOMPARE(sent.field("app_id"), QStringLiteral("2"));
            }
        }
    }

    void offlineRequestsWaitAndVitalOnesBringTheWarningBack() {
        PipelineFixture f;
        f.connector.setIsOnline(false);
        DuelRequests::instance().getGameStatus("5");
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 1);
        QVERIFY(f.dialogs().press("OK"));  // no vital request waits: no new warning
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 0);

        AppStartup::fetchSettings();
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 1);
        QVERIFY(f.dialogs().press("OK"));
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 1);
        QCOMPARE(f.http().sent().size(), 0);

        f.connector.setIsOnline(true);
        QCOMPARE(f.http().sent().size(), 1);
        QVERIFY(f.dialogs().press("OK"));
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 0);
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/apps/get/settings"));
    }

    void theWarningClearsBusyButNeverStartsASecondRequest() {
        PipelineFixture f;
        DuelRequests::instance().getGameStatus("1");
        QVERIFY(f.connector.busy());
        DialogManager::instance().alertConnection();
        QVERIFY(!f.connector.busy());
        DuelRequests::instance().getGameStatus("2");
        QCOMPARE(f.http().openCount(), 1);
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(f.http().sent().size(), 2);
    }

    void theTimeOutBoundsTheWholeBusyPeriod() {
        PipelineFixture f;
        for (const char* game : {"1", "2", "3"}) {
            DuelRequests::instance().getGameStatus(game);
        }
        f.scheduler().advance(4000);
        QVERIFY(f.http().answer("{}"));
        f.scheduler().advance(4000);
        QVERIFY(f.http().answer("{}"));
        QVERIFY(f.dialogs().topAlert() == nullptr);
        f.scheduler().advance(2000);  // 10 s into the busy period, during the third request

        QVERIFY(!f.connector.busy());
        QVERIFY(f.http().sent().at(2).aborted);
        QCOMPARE(f.navigator().length(), 1);
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        QCOMPARE(f.topAlertMessage(),
                 QStringLiteral("Ups, da ist etwas schief gelaufen. Bitte versuche es später "
                                "noch einmal."));
        f.scheduler().advance(DialogManager::LOADING_DISMISS_DELAY_MS);
        QVERIFY(!f.dialogs().isOpen(DialogManager::DIALOG_LOADING));
    }

    void theBusyIndicatorFollowsTheBusyPeriod() {
        PipelineFixture f;
        DuelRequests::instance().getGameStatus("1");
        QVERIFY(f.dialogs().isOpen(DialogManager::DIALOG_LOADING));
        QVERIFY(f.http().answer("{}"));
        f.scheduler().advance(499);
        DuelRequests::instance().getGameStatus("2");  // back to back: the indicator stays
        f.scheduler().advance(1000);
        QVERIFY(f.dialogs().isOpen(DialogManager::DIALOG_LOADING));
        QVERIFY(f.http().answer("{}"));
        f.scheduler().advance(500);
        QVERIFY(!f.dialogs().isOpen(DialogManager::DIALOG_LOADING));
        QCOMPARE(f.dialogs().history().size(), 1);
    }

    void errorAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("asStatus");  // delivered as a success with status 401
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QString>("alert");  // expected alert message, empty for none
        QTest::addColumn<int>("stack");

        const QString communication = QStringLiteral(
            "Bei der Kommunikation ist ein Fehler aufgetreten. Bitte versuchen Sie es später "
            "erneut.");
        QTest::newRow("0") << json("{'code':0,'message':'x'}") << false << true << communication
                           << 1;
        QTest::newRow("401 with code 0")
            << json("{'status':401,'code':0}") << true << true << communication << 1;
        QTest::newRow("401 as text")
            << json("{'status':'401','code':'1','message':'Weg'}") << true << true << "Weg" << 1;
        QTest::newRow("1") << json("{'code':1,'message':'Sitzung abgelaufen'}") << false << true
                           << "Sitzung abgelaufen" << 1;
        QTest::newRow("59") << json("{'code':59,'message':'weg'}") << false << false << QString()
                            << 1;
        QTest::newRow("other") << json("{'code':12,'message':'Falsches Passwort'}") << false
                               << false << "Falsches Passwort" << 2;
        QTest::newRow("no code") << json("{'message':'Kaputt'}") << false << false << "Kaputt" << 2;
        QTest::newRow("not json") << QByteArray("<html>502</html>") << false << false << QString()
                                  << 2;
    }
    void errorAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(bool, asStatus);
        QFETCH(bool, signedOut);
        QFETCH(QString, alert);
        QFETCH(int, stack);
        PipelineFixture f;
        DuelRequests::instance().getGameStatus("1");
        DuelRequests::instance().getGameStatus("2");
        AccountRequests::instance().checkUsername("frei");  // sends no token
        QVERIFY(asStatus ? f.http().answer(body) : f.http().fail(body, 400));

        QCOMPARE(User::instance().loginStatus() == User::LOGGEDOUT, signedOut);
        QCOMPARE(User::instance().accessToken().isEmpty(), signedOut);
        QCOMPARE(f.topAlertMessage(), alert);
        if (!alert.isEmpty()) {
            QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        } else {
            QVERIFY(f.dialogs().topAlert() == nullptr);
        }
        QCOMPARE(f.navigator().length(), stack);
        // The next request went out; once the session has ended, the next that sends no token.
        QCOMPARE(f.http().sent().size(), 2);
        QCOMPARE(f.http().last().path(), signedOut
                                             ? QStringLiteral("/apiv2/players/do/checkusername")
                                             : QStringLiteral("/apiv2/games/get/status"));
    }

    void code47AsksAboutRegistration() {
        PipelineFixture f;
        f.connector.send(ENDPOINT_LOGIN, {{"facebook_token", "fb"}});
        DuelRequests::instance().getGameStatus("2");
        QVERIFY(f.http().fail(json("{'code':47,'message':'unbekannt'}"), 404));
        QCOMPARE(f.http().sent().size(), 2);
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Facebook-Benutzer unbekannt"));
        QVERIFY(f.dialogs().press("Nein"));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "HighscoreView"}));

        QVERIFY(f.http().answer("{}"));
        f.connector.send(ENDPOINT_LOGIN, {{"facebook_token", "fb"}});
        QVERIFY(f.http().fail(json("{'code':47}"), 404));
        QVERIFY(f.dialogs().press("Ja"));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "RegistrationAvatarView"}));
        QCOMPARE(User::instance().loginStatus(), User::LOGGEDIN);
    }

    void emptyAnswerStartsTheNextRequest() {
        PipelineFixture f;
        DuelRequests::instance().getGameStatus("1");
        DuelRequests::instance().getGameStatus("2");
        QVERIFY(f.http().answer(""));
        QCOMPARE(f.http().sent().size(), 2);
    }

    void anAnswerLackingANeededFieldEndsByTheTimeOut_data() {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("settings, not json") << true << QByteArray("{nope");
        QTest::newRow("password change without its token") << false << json("{'other':1}");
    }
    void anAnswerLackingANeededFieldEndsByTheTimeOut() {
        QFETCH(bool, settings);
        QFETCH(QByteArray, body);
        PipelineFixture f;
        if (settings) {
            AppStartup::fetchSettings();
        } else {
            AccountRequests::instance().changePassword("neu");
        }
        DuelRequests::instance().getGameStatus("2");
        QVERIFY(f.http().answer(body));
        QCOMPARE(f.http().sent().size(), 1);
        QVERIFY(f.connector.busy());
        f.scheduler().advance(10000);
        QVERIFY(!f.connector.busy());
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        QCOMPARE(f.connector.queue().length(), 1);  // waits for the next sendData
    }

    // Whatever a handler throws, the handling ends as for a missing field: the next request
    // waits, the busy period ends by the time-out, and the navigator still works.
    void aHandlerThatThrowsEndsTheHandlingByTheTimeOut_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("reported");  // a fault of the app, not of the answer: a warning
        QTest::newRow("missing field") << 0 << false;
        QTest::newRow("other exception") << 1 << true;
        QTest::newRow("a screen that fails") << 2 << true;
    }
    void aHandlerThatThrowsEndsTheHandlingByTheTimeOut() {
        QFETCH(int, failure);
        QFETCH(bool, reported);
        PipelineFixture f;
        f.navigator().registerView("FailingView", [] { return new FailingView(); });
        f.connector.registerHandler(ENDPOINT_GAMESTATUS, &f.connector,
                                    [&](const AnswerReader& answer) {
                                        if (failure == 0) {
                                            answer.required("game");
                                        } else if (failure == 1) {
                                            throw std::logic_error("broken");
                                        } else {
                                            f.navigator().pushView("FailingView");
                                        }
                                    });
        DuelRequests::instance().getGameStatus("1");
        DuelRequests::instance().getGameStatus("2");
        if (reported) {
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression("games/get/status failed: (broken|cannot show)"));
        }
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(f.http().sent().size(), 1);
        QVERIFY(f.connector.busy());
        f.scheduler().advance(10000);
        QVERIFY(!f.connector.busy());
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.connector.queue().length(), 1);
    }

    void answersReachTheirHandlerWhateverTheBaseUrlsSpelling() {
        TestPlatform p;
        AppSettings settings = AppSettings::current();
        settings.baseUrl = "https://Zanfolino.TEST/quiz app/";
        AppSettings::install(settings);
        AppStartup::instance();
        auto& connector = WebserviceConnector::instance();
        connector.setIsOnline(true);
        AppStartup::fetchSettings();
        QVERIFY(
            p.http.answer(json("{'settings':{'question_time':'25','rounds':'6',"
                               "'sponsors_site':4,'app_link':'x'}}")));
        QCOMPARE(DuelManager::instance().roundTime(), 25u);
        QCOMPARE(p.http.last().path(), QStringLiteral("/quiz app/apiv2/photos/get/list"));
    }

    // The duel lists empty whenever the guard lets a load through, signed in or not.
    void loadingTheActiveGamesAnnouncesItselfPastTheGuard() {
        PipelineFixture f;
        f.scheduler().advance(2000);
        QSignalSpy loading(&DuelRequests::instance(), &DuelRequests::activeGamesLoading);
        DuelRequests::instance().loadActiveGames();
        f.scheduler().advance(1000);
        DuelRequests::instance().loadActiveGames();  // within 1500 ms: nothing at all
        QCOMPARE(loading.count(), 1);
        QCOMPARE(f.http().servicePaths(), QStringList{"games/get/activegames"});
        QVERIFY(f.http().answer("{}"));

        User::instance().setLoginStatus(User::LOGGEDOUT);
        f.scheduler().advance(2000);
        DuelRequests::instance().loadActiveGames();
        QCOMPARE(loading.count(), 2);
        QCOMPARE(f.http().sent().size(), 1);
    }

    // The guard is the duel requests' own value, which the app takes from its settings (the
    // end-to-end runs set 0): a load within that time of the previous one is not made.
    void theReloadGuardIsTheOneTheDuelRequestsWereGiven_data() {
        QTest::addColumn<qint64>("guardMs");
        QTest::addColumn<qint64>("pauseMs");
        QTest::addColumn<int>("loads");
        QTest::newRow("none, back to back") << qint64{0} << qint64{0} << 2;
        QTest::newRow("300 ms, within") << qint64{300} << qint64{200} << 1;
        QTest::newRow("300 ms, past") << qint64{300} << qint64{300} << 2;
        QTest::newRow("the shipped 1500 ms, within") << qint64{1500} << qint64{1000} << 1;
    }
    void theReloadGuardIsTheOneTheDuelRequestsWereGiven() {
        QFETCH(qint64, guardMs);
        QFETCH(qint64, pauseMs);
        QFETCH(int, loads);
        PipelineFixture f;
        QCOMPARE(AppSettings::fromBuild().listsReloadGuardMs, qint64{1500});
        f.scheduler().advance(2000);
        DuelRequests requests(guardMs);
        QSignalSpy loading(&requests, &DuelRequests::activeGamesLoading);
        requests.loadActiveGames();
        QVERIFY(f.http().answer("{}"));
        f.scheduler().advance(pauseMs);
        requests.loadActiveGames();
        QCOMPARE(loading.count(), loads);
        QCOMPARE(f.http().servicePaths().count(QStringLiteral("games/get/activegames")), loads);
    }

    // A handler lasts as long as its owner: once the owner is gone the answers of its endpoint
    // are taken as they come, and the next request still starts.
    void aHandlerGoesWithItsOwner() {
        PipelineFixture f;
        int handled = 0;
        auto owner = std::make_unique<QObject>();
        f.connector.registerHandler(ENDPOINT_GAMESTATUS, owner.get(),
                                    [&handled](const AnswerReader&) { ++handled; });
        DuelRequests::instance().getGameStatus("1");
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(handled, 1);
        owner.reset();
        DuelRequests::instance().getGameStatus("2");
        SocialRequests::instance().getHighscore();
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(handled, 1);
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/players/get/highscore"));
    }

    // The pipeline reports an error answer with its code and message once it has done its
    // part (the session ended before the report); a resent request refused as a repeat is no
    // error to report.
    void errorsAreReportedWithTheirCode_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("code");  // -2: no report
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sessionEnded");
        QTest::newRow("0") << json("{'code':0}") << qint64{0} << QString() << true;
        QTest::newRow("1") << json("{'code':1,'message':'Weg'}") << qint64{1} << "Weg" << true;
        QTest::newRow("10, not resent")
            << json("{'code':10,'message':'Schon da'}") << qint64{10} << "Schon da" << false;
        QTest::newRow("47") << json("{'code':47}") << qint64{47} << QString() << false;
        QTest::newRow("no code") << json("{'message':'Kaputt'}") << ServiceError::NONE << "Kaputt"
                                 << false;
        QTest::newRow("not json") << QByteArray("<html>502</html>") << qint64{-2} << QString()
                                  << false;
    }
    void errorsAreReportedWithTheirCode() {
        QFETCH(QByteArray, body);
        QFETCH(qint64, code);
        QFETCH(QString, message);
        QFETCH(bool, sessionEnded);
        PipelineFixture f;
        QStringList events;
        QObject context;
        connect(&f.connector, &WebserviceConnector::sessionEnded, &context,
                [&events] { events.append(QStringLiteral("session ended")); });
        connect(&f.connector, &WebserviceConnector::errorReply, &context,
                [&events](qint64 reported, const QString& text) {
                    events.append(QStringLiteral("%1 %2").arg(reported).arg(text));
                });
        DuelRequests::instance().getGameStatus("1");
        QVERIFY(f.http().fail(body, 400));
        QStringList expected;
        if (sessionEnded) {
            expected.append(QStringLiteral("session ended"));
        }
        if (code != -2) {
            expected.append(QStringLiteral("%1 %2").arg(code).arg(message));
        }
        QCOMPARE(events, expected);
    }

    void comingOnlineLoadsTheDuelListsThenSends() {
        PipelineFixture f;
        f.connector.setIsOnline(false);
        DuelRequests::instance().getGameStatus("3");
        QVERIFY(f.dialogs().press("OK"));
        f.scheduler().advance(2000);  // past the duel lists' guard
        QSignalSpy online(&f.connector, &WebserviceConnector::isOnlineChanged);
        f.connector.setIsOnline(true);
        f.connector.setIsOnline(true);
        QCOMPARE(online.count(), 1);
        QCOMPARE(f.http().sent().size(), 1);
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/games/get/status"));
        QVERIFY(f.http().answer("{}"));
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/games/get/activegames"));
    }

    // Online, nothing but a request tells that the service went away: a request that got no
    // answer at all makes the monitor look again at once and shows the warning, and waits in
    // the queue as one sent offline does. An error status is an answer: no such thing.
    void aLostConnectionRechecksWarnsAndWaits_data() {
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << QStringLiteral("Connection refused");
        QTest::newRow("reset") << QStringLiteral("Connection closed");
        QTest::newRow("TLS failure") << QStringLiteral("SSL handshake failed");
        QTest::newRow("transfer time-out") << QStringLiteral("Operation canceled");
    }
    void aLostConnectionRechecksWarnsAndWaits() {
        QFETCH(QString, error);
        PipelineFixture f;
        FakeReachabilityMonitor* monitor = startMonitor(f);
        QSignalSpy failed(&f.connector, &WebserviceConnector::requestFailed);

        SocialRequests::instance().getHighscore();
        QVERIFY(f.http().fail({}, 0, error));
        QCOMPARE(monitor->rechecks(), 1);
        QVERIFY(!f.connector.isOnline());
        QVERIFY(!f.connector.busy());
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 1);
        QCOMPARE(f.connector.queue().length(), 1);
        QCOMPARE(failed.count(), 0);
        f.scheduler().advance(60000);  // no time-out alert over the warning
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT), 0);

        monitor->report(true);  // the check finds the service: the request goes out again
        QCOMPARE(f.http().servicePaths(),
                 QStringList({"players/get/highscore", "players/get/highscore"}));
        QVERIFY(f.http().fail({}, 0, error));  // lost a second time: given up
        QCOMPARE(failed.count(), 1);
        QVERIFY(std::none_of(
            f.connector.queue().requests().cbegin(), f.connector.queue().requests().cend(),
            [](const SendRequest& r) { return r.endpoint == ENDPOINT_HIGHSCORE; }));
        QCOMPARE(monitor->rechecks(), 2);
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 1);

        monitor->report(true);
        QVERIFY(f.dialogs().press("OK"));
        QCOMPARE(f.http().openCount(), 1);  // the duel lists, reloaded on coming back
        QVERIFY(f.http().fail("<html>Bad Gateway</html>", 502));
        QCOMPARE(monitor->rechecks(), 2);
        QVERIFY(f.connector.isOnline());
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 0);
    }

    // A signed move whose connection broke after the service had done it: the copy sent again
    // is refused as a repeat (code 10). Nothing failed for the player: no alert, and the duel
    // lists load to show what the move did. A first copy refused so still shows its error.
    void aResentMoveRefusedAsARepeatCountsAsDone() {
        PipelineFixture f;
        FakeReachabilityMonitor* monitor = startMonitor(f);
        const QByteArray repeated =
            json("{'code': 10, 'message': 'Diese Anfrage wurde bereits bearbeitet.'}");
        // Answers what is sent before the move, until the move is the oldest open request.
        const auto upToTheMove = [&] {
            while (f.http().firstOpen() != nullptr &&
                   !f.http().firstOpen()->path().endsWith(QLatin1String("games/do/startgame"))) {
                f.http().answer("{}");
            }
            return f.http().firstOpen() != nullptr;
        };
        DuelRequests::instance().startGame(QStringLiteral("7"));
        QVERIFY(f.http().fail({}, 0, QStringLiteral("Connection closed")));
        monitor->report(true);  // the duel lists first, then the move again
        QVERIFY(upToTheMove());
        f.dialogs().press("OK");      // the connection warning of the loss, if still open
        f.scheduler().advance(2000);  // past the duel lists' guard
        const auto lists = [&] {
            return f.http().servicePaths().count(QStringLiteral("games/get/activegames"));
        };
        const qsizetype before = lists();
        QVERIFY(f.http().fail(repeated, 403));
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT), 0);
        QCOMPARE(lists(), before + 1);

        DuelRequests::instance().startGame(QStringLiteral("8"));
        QVERIFY(upToTheMove());
        QVERIFY(f.http().fail(repeated, 403));
        QCOMPARE(f.dialogs().topAlert()->message,
                 QStringLiteral("Diese Anfrage wurde bereits bearbeitet."));
    }

    void noAnswerInTimeRechecksToo() {
        PipelineFixture f;
        startMonitor(f);
        SocialRequests::instance().getHighscore();
        f.scheduler().advance(qint64{Configuration::instance().requestTimeout()} * 1000);
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        QCOMPARE(f.platform->monitor->rechecks(), 1);
    }

    void theWarningComesBackOnlyWhileOffline() {
        PipelineFixture f;
        DuelRequests::instance().getGameStatus("1");  // in flight
        f.connector.setIsOnline(false);
        AppStartup::fetchSettings();  // vital, waits
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 1);
        f.connector.setIsOnline(true);
        QVERIFY(f.dialogs().press("OK"));
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 0);
    }

    void endpointTable_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>(
            "flags");  // method, then s(igned) d(evice) t(oken) u(nique) v(ital)
        const QList<QPair<const Endpoint*, const char*>> rows{
            {&ENDPOINT_SETTINGS, "GET uv"},
            {&ENDPOINT_IMAGES, "GET "},
            {&ENDPOINT_REGISTER, "POST sdu"},
            {&ENDPOINT_CHECKUSERNAME, "GET u"},
            {&ENDPOINT_CHECKEMAIL, "GET u"},
            {&ENDPOINT_LOGIN, "POST sdu"},
            {&ENDPOINT_LOGOUT, "POST tu"},
            {&ENDPOINT_CHANGEPASSWORD, "POST st"},
            {&ENDPOINT_AVATAR, "POST st"},
            {&ENDPOINT_CHANGEEMAIL, "POST st"},
            {&ENDPOINT_RESTORE, "POST su"},
            {&ENDPOINT_STARTGAME, "POST st"},
            {&ENDPOINT_RESPONDCHALLENGE, "POST st"},
            {&ENDPOINT_CANCELRANDOM, "POST stu"},
            {&ENDPOINT_ACTIVE, "GET tuv"},
            {&ENDPOINT_GAMESTATUS, "GET t"},
            {&ENDPOINT_DISMISSGAME, "GET t"},
            {&ENDPOINT_SURRENDER, "GET t"},
            {&ENDPOINT_CATEGORIES, "GET tu"},
            {&ENDPOINT_STARTROUND, "POST st"},
            {&ENDPOINT_ANSWERROUND, "POST st"},
            {&ENDPOINT_ROUNDSTATUS, "GET t"},
            {&ENDPOINT_ADDFRIEND, "POST st"},
            {&ENDPOINT_REMOVEFRIEND, "POST st"},
            {&ENDPOINT_GETFRIENDS, "GET tu"},
            {&ENDPOINT_SEARCH, "GET tu"},
            {&ENDPOINT_HIGHSCORE, "GET tu"},
            {&ENDPOINT_LEARN_STATUS, "GET t"},
            {&ENDPOINT_LEARN_START, "GET tuv"},
            {&ENDPOINT_LEARN_CONTINUE, "POST st"},
            {&ENDPOINT_LEARN_ANSWERROUND, "POST st"},
            {&ENDPOINT_LEARN_END, "POST stu"},
        };
        QCOMPARE(rows.size(), qsizetype(ALL_ENDPOINTS.size()));
        for (const auto& [endpoint, flags] : rows) {
            QTest::newRow(endpoint->path.data()) << QString(endpoint->path) << QString(flags);
        }
    }
    void endpointTable() {
        QFETCH(QString, path);
        QFETCH(QString, flags);
        const auto* endpoint = *std::find_if(ALL_ENDPOINTS.begin(), ALL_ENDPOINTS.end(),
                                             [&](const Endpoint* e) { return e->path == path; });
        const QString actual = QString(endpoint->method()) + " " + (endpoint->isSigned ? "s" : "") +
                               (endpoint->device ? "d" : "") + (endpoint->token ? "t" : "") +
                               (endpoint->unique ? "u" : "") + (endpoint->vital ? "v" : "");
        QCOMPARE(actual, flags);
        QCOMPARE(ALL_ENDPOINTS.at(endpoint->index), endpoint);

        // The queue follows the table: offline, a vital request brings the warning; a unique
        // one is not queued twice.
        int warnings = 0;
        SendQueue queue([] { return false; }, [&warnings] { ++warnings; });
        queue.push({*endpoint, {}});
        QCOMPARE(warnings, endpoint->vital ? 1 : 0);
        queue.push({*endpoint, {}});
        QCOMPARE(queue.length(), endpoint->unique ? 1 : 2);
    }

    void queueMaintenance() {
        PipelineFixture f;
        auto& queue = f.connector.queue();
        DuelRequests::instance().getGameStatus("0");  // in flight
        const auto answers = [&](const char* game, int round) {
            f.connector.send(ENDPOINT_ANSWERROUND, {{"game_id", game}, {"round_id", round}});
        };
        answers("7", 1);
        DuelRequests::instance().getGameStatus("1");
        answers("7", 2);
        answers("8", 1);
        DuelRequests::instance().getGameStatus("2");
        answers("7", 3);
        queue.clearDuplicateAnswers("7", 2);
        queue.flushGameStati();
        QStringList left;
        for (const auto& request : queue.requests()) {
            left.append(request.data.value("game_id").toString() + "/" +
                        request.data.value("round_id").toString());
        }
        QCOMPARE(left, (QStringList{"8/1", "7/3"}));
    }
};

QTEST_GUILESS_MAIN(PipelineTest)
#include "tst_pipeline.moc"
