#include "ManualScheduler.h"
#include "MemoryCredentialStore.h"
#include "SequenceRandom.h"
#include "platform/ChannelPushService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>
#include <memory>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

QString json(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

const QString TOKEN = QStringLiteral("dGhlLWRldmljZS10b2tlbi1vZi10aGlzLXRlc3QtMDEy");

// A push channel of the game service in the test: accepts the app's channels and lets the test
// answer, push and close. Time on the app's side is virtual; the sockets are real.
struct ChannelFixture {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    MemoryCredentialStore tokens;
    QWebSocketServer server{QStringLiteral("test"), QWebSocketServer::NonSecureMode};
    std::unique_ptr<ChannelPushService> push;
    QPointer<QWebSocket> peer;
    QStringList heard;

    ChannelFixture() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            while (server.hasPendingConnections()) {
                QWebSocket* next = server.nextPendingConnection();
                next->setParent(&server);
                QObject::connect(next, &QWebSocket::textMessageReceived,
                                 [this](const QString& text) { heard.append(text); });
                peer = next;
            }
        });
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/push/channel").arg(server.serverPort()));
        push = std::make_unique<ChannelPushService>(url, scheduler, clock, &tokens);
    }

    // Waits for the app's next channel and its hello.
    QString nextHello() {
        const qsizetype before = heard.size();
        if (!QTest::qWaitFor([&] { return heard.size() > before; }, 5000)) {
            return QStringLiteral("(no hello)");
        }
        return heard.last();
    }
    void answerRegistered(const QString& token = TOKEN) {
        peer->sendTextMessage(json({{"type", "registered"}, {"token", token}}));
    }
    void closeFromService(int code) {
        QWebSocket* closing = peer;
        closing->close(static_cast<QWebSocketProtocol::CloseCode>(code), QStringLiteral("test"));
    }
    // Waits until the app's side saw its channel end and planned the next one.
    bool waitForRetry() {
        return QTest::qWaitFor([&] { return !push->isOpen() && scheduler.pending() == 1; }, 5000);
    }
    static QString registerHello() { return json({{"type", "register"}}); }
    static QString resumeHello(const QString& token = TOKEN) {
        return json({{"type", "resume"}, {"token", token}});
    }
};

}  // namespace

class ChannelPushServiceTest : public QObject {
    Q_OBJECT
private slots:
    void theServiceHandsOutTheTokenWhichIsKept() {
        ChannelFixture f;
        QVERIFY(f.push->supported());
        QCOMPARE(f.push->authorization(), PushService::Authorization::Authorized);
        QSignalSpy registered(f.push.get(), &PushService::registered);
        f.push->registerDevice();
        QCOMPARE(f.nextHello(), ChannelFixture::registerHello());
        f.answerRegistered();
        QVERIFY(registered.wait(5000));
        QCOMPARE(registered.last().first().toString(), TOKEN);
        QCOMPARE(f.tokens.read(ChannelPushService::TOKEN_KEY), std::optional<QString>(TOKEN));

        // Registering again, as after a selected notification, answers the same token.
        f.push->registerDevice();
        QCOMPARE(registered.count(), 2);
        QCOMPARE(registered.last().first().toString(), TOKEN);
    }

    void aNewStartComesBackWithTheKeptToken() {
        ChannelFixture f;
        f.tokens.write(ChannelPushService::TOKEN_KEY, TOKEN);
        f.push->registerDevice();
        QCOMPARE(f.nextHello(), ChannelFixture::resumeHello());
    }

    void pushesArriveWithTheirPayload() {
        ChannelFixture f;
        QSignalSpy pushes(f.push.get(), &PushService::pushReceived);
        f.push->registerDevice();
        f.nextHello();
        f.answerRegistered();
        const QJsonObject payload{{"message", "Hans hat dich herausgefordert!"},
                                  {"customerProperty", 23}};
        f.peer->sendTextMessage(json({{"type", "push"}, {"payload", payload}}));
        QVERIFY(pushes.wait(5000));
        QCOMPARE(QJsonDocument::fromJson(pushes.last().at(0).toString().toUtf8()).object(),
                 payload);
        QCOMPARE(pushes.last().at(1).toBool(), false);  // a desktop push never starts the app
    }

    void aLostChannelComesBackLaterAndLater() {
        ChannelFixture f;
        f.push->registerDevice();
        f.nextHello();
        f.answerRegistered();
        QTRY_VERIFY(f.push->isRegistered());
        // A service that goes away and, back, drops every channel at once.
        for (const qint64 delay : {1000, 2000, 4000, 8000, 10000, 10000}) {
            f.closeFromService(QWebSocketProtocol::CloseCodeGoingAway);
            QVERIFY(f.waitForRetry());
            QCOMPARE(f.scheduler.nextDueIn(), delay);
            f.scheduler.advance(delay);
            QCOMPARE(f.nextHello(), ChannelFixture::resumeHello());  // with the same token
        }
        // A channel that registers starts the waits from the beginning.
        f.answerRegistered();
        QTRY_VERIFY(f.push->isRegistered());
        f.closeFromService(QWebSocketProtocol::CloseCodeNormal);
        QVERIFY(f.waitForRetry());
        QCOMPARE(f.scheduler.nextDueIn(), 1000);
    }

    // Three minutes without the service: the waits never grow past the longest, drawn between
    // half and all of their step; back, the channel is open within one wait, and its loss and
    // return are told once each, whatever the number of tries in between.
    void aLongOutageNeverWaitsLongerThanTheLongestWait() {
        ChannelFixture f;
        SequenceRandom random({0.0, 0.99, 0.5});
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/push/channel").arg(f.server.serverPort()));
        f.push = std::make_unique<ChannelPushService>(url, f.scheduler, f.clock, &f.tokens,
                                                      QString(), &random);
        QSignalSpy lost(f.push.get(), &PushService::channelLost);
        QSignalSpy restored(f.push.get(), &PushService::channelRestored);
        f.push->registerDevice();
        f.nextHello();
        f.answerRegistered();
        QTRY_VERIFY(f.push->isRegistered());
        QCOMPARE(restored.count(), 0);  // the first registration restores nothing

        const quint16 port = f.server.serverPort();
        f.closeFromService(QWebSocketProtocol::CloseCodeGoingAway);
        f.server.close();  // the service is gone: every try is refused
        const qint64 outageEnd = f.scheduler.now() + 180000;
        QList<qint64> waits;
        QVERIFY(f.waitForRetry());
        while (f.scheduler.now() < outageEnd) {
            waits.append(f.scheduler.nextDueIn());
            f.scheduler.advance(f.scheduler.nextDueIn());
            QVERIFY(f.waitForRetry());
        }
        QVERIFY(waits.size() > 15);
        for (const qint64 wait : waits) {
            QVERIFY2(wait <= ChannelPushService::LONGEST_RETRY_MS,
                     qPrintable(QString::number(wait)));
        }
        QVERIFY(std::any_of(waits.cbegin(), waits.cend(), [](qint64 wait) {  // the jitter
            return wait >= ChannelPushService::LONGEST_RETRY_MS / 2 &&
                   wait < ChannelPushService::LONGEST_RETRY_MS;
        }));
        QCOMPARE(lost.count(), 1);

        QVERIFY(f.server.listen(QHostAddress::LocalHost, port));  // the service is back
        const qint64 back = f.scheduler.now();
        f.scheduler.advance(f.scheduler.nextDueIn());
        QCOMPARE(f.nextHello(), ChannelFixture::resumeHello());
        QVERIFY(f.scheduler.now() - back <= ChannelPushService::LONGEST_RETRY_MS);
        f.answerRegistered();
        QTRY_COMPARE(restored.count(), 1);
        QCOMPARE(lost.count(), 1);
    }

    // The app reached the service again: the channel does not wait out its back-off.
    void reconnectingNowSkipsTheWait() {
        ChannelFixture f;
        f.push->registerDevice();
        f.push->reconnectNow();  // on its way: nothing more
        f.nextHello();
        f.answerRegistered();
        QTRY_VERIFY(f.push->isRegistered());
        f.closeFromService(QWebSocketProtocol::CloseCodeGoingAway);
        QVERIFY(f.waitForRetry());
        f.push->reconnectNow();
        QCOMPARE(f.nextHello(), ChannelFixture::resumeHello());
    }

    void anUnknownDeviceRegistersAnew() {
        ChannelFixture f;
        f.tokens.write(ChannelPushService::TOKEN_KEY, TOKEN);
        f.push->registerDevice();
        QCOMPARE(f.nextHello(), ChannelFixture::resumeHello());
        f.closeFromService(4401);
        QVERIFY(f.waitForRetry());
        QCOMPARE(f.tokens.read(ChannelPushService::TOKEN_KEY), std::nullopt);
        f.scheduler.advance(f.scheduler.nextDueIn());
        QCOMPARE(f.nextHello(), ChannelFixture::registerHello());
    }

    void aChannelReplacedByAnotherStartStaysClosed() {
        ChannelFixture f;
        f.push->registerDevice();
        f.nextHello();
        f.answerRegistered();
        QTRY_VERIFY(f.push->isRegistered());
        f.closeFromService(4409);
        QTRY_VERIFY(!f.push->isRegistered());
        QCOMPARE(f.scheduler.pending(), 0);
    }

    void garbageAndFloodsCloseTheChannelForTheLongestWait_data() {
        QTest::addColumn<QStringList>("messages");
        const QString push = json({{"type", "push"}, {"payload", QJsonObject{{"message", "x"}}}});
        QStringList flood;
        for (int i = 0; i < 21; ++i) {
            flood.append(push);
        }
        QTest::newRow("not JSON") << QStringList{"kein JSON"};
        QTest::newRow("unknown message") << QStringList{json({{"type", "hello"}})};
        QTest::newRow("payload not an object")
            << QStringList{json({{"type", "push"}, {"payload", "x"}})};
        QTest::newRow("registered twice")
            << QStringList{json({{"type", "registered"}, {"token", TOKEN}})};
        QTest::newRow("21 pushes within a second") << flood;
    }
    void garbageAndFloodsCloseTheChannelForTheLongestWait() {
        QFETCH(QStringList, messages);
        ChannelFixture f;
        QSignalSpy pushes(f.push.get(), &PushService::pushReceived);
        f.push->registerDevice();
        f.nextHello();
        f.answerRegistered();
        QTRY_VERIFY(f.push->isRegistered());
        for (const auto& message : messages) {
            f.peer->sendTextMessage(message);
        }
        QVERIFY(f.waitForRetry());
        QCOMPARE(f.scheduler.nextDueIn(), ChannelPushService::LONGEST_RETRY_MS);
        QVERIFY(pushes.count() <= ChannelPushService::FLOOD_PUSHES);
        f.scheduler.advance(ChannelPushService::LONGEST_RETRY_MS);
        QCOMPARE(f.nextHello(), ChannelFixture::resumeHello());
    }

    void binaryMessagesAreGarbageToo() {
        ChannelFixture f;
        f.push->registerDevice();
        f.nextHello();
        f.answerRegistered();
        QTRY_VERIFY(f.push->isRegistered());
        f.peer->sendBinaryMessage("\x01\x02");
        QVERIFY(f.waitForRetry());
        QCOMPARE(f.scheduler.nextDueIn(), ChannelPushService::LONGEST_RETRY_MS);
    }

    void twentyPushesASecondAreNoFlood() {
        ChannelFixture f;
        QSignalSpy pushes(f.push.get(), &PushService::pushReceived);
        f.push->registerDevice();
        f.nextHello();
        f.answerRegistered();
        QTRY_VERIFY(f.push->isRegistered());
        const QString push = json({{"type", "push"}, {"payload", QJsonObject{{"message", "x"}}}});
        for (int second = 0; second < 3; ++second) {
            for (int i = 0; i < ChannelPushService::FLOOD_PUSHES; ++i) {
                f.peer->sendTextMessage(push);
            }
            QTRY_COMPARE(pushes.count(), (second + 1) * ChannelPushService::FLOOD_PUSHES);
            f.scheduler.advance(ChannelPushService::FLOOD_WINDOW_MS);
        }
        QVERIFY(f.push->isRegistered());
    }

    void aServiceThatNeverAnswersIsGivenUp() {
        ChannelFixture f;
        f.push->registerDevice();
        QCOMPARE(f.nextHello(), ChannelFixture::registerHello());
        QCOMPARE(f.scheduler.nextDueIn(), ChannelPushService::OPEN_TIMEOUT_MS);
        f.scheduler.advance(ChannelPushService::OPEN_TIMEOUT_MS);
        QCOMPARE(f.scheduler.pending(), 1);
        QCOMPARE(f.scheduler.nextDueIn(), ChannelPushService::FIRST_RETRY_MS);
        f.scheduler.advance(ChannelPushService::FIRST_RETRY_MS);
        QCOMPARE(f.nextHello(), ChannelFixture::registerHello());
    }

    void theChannelLivesBesideTheService() {
        QCOMPARE(ChannelPushService::channelUrl("https://localhost:8443/"),
                 QUrl("wss://localhost:8443/push/channel"));
        QCOMPARE(ChannelPushService::channelUrl("http://example.org/zanfolino/"),
                 QUrl("ws://example.org/zanfolino/push/channel"));
        QCOMPARE(ChannelPushService::channelUrl("ftp://example.org/"), QUrl());
        ManualClock clock;
        ManualScheduler scheduler(clock);
        ChannelPushService none(QUrl(), scheduler, clock, nullptr);
        QVERIFY(!none.supported());
        QSignalSpy failed(&none, &PushService::registrationFailed);
        none.registerDevice();
        QCOMPARE(failed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ChannelPushServiceTest)
#include "tst_channelpushservice.moc"
