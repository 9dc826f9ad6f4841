#include "ManualScheduler.h"
#include "platform/FreedesktopNotifications.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <vector>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

// A notification service as desktops run one, on its own connection to the test's bus.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString& appName, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        calls.append({appName, replaces, icon, summary, body, actions, hints, timeout});
        return static_cast<uint>(1000 + calls.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

signals:
    void ActionInvoked(uint id, const QString& action);
};

LocalNotification challenge(int id) {
    LocalNotification n;
    n.id = id;
    n.title = QStringLiteral("Hans hat dich herausgefordert!");
    n.body = n.title;
    n.delayMs = 1000;
    n.largeIcon = QStringLiteral("assets/512.png");
    return n;
}

}  // namespace

class FreedesktopNotificationsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir _assets;
    FakeNotificationService _service;
    QDBusConnection _serviceBus{QString()};
    bool _ready = false;

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) {
            QSKIP("no session bus (dbus-run-session missing)");
        }
        _serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                    QStringLiteral("notification-service"));
        if (!_serviceBus.registerService(FreedesktopNotifications::SERVICE)) {
            QSKIP("the bus has a notification service already");
        }
        QVERIFY(_serviceBus.registerObject(
            FreedesktopNotifications::PATH, &_service,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QDir(_assets.path()).mkpath(QStringLiteral("assets"));
        QFile picture(_assets.filePath(QStringLiteral("assets/512.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write("png");
        _ready = true;
    }

    void init() {
        if (!_ready) {
            QSKIP("no notification service of the test");
        }
        _service.calls.clear();
    }

    void aNotificationIsHandedOverAfterItsDelay() {
        ManualClock clock;
        ManualScheduler scheduler(clock);
        FreedesktopNotifications notifications(scheduler, QDBusConnection::sessionBus(),
                                               _assets.path());
        QVERIFY(notifications.supported());
        notifications.setUp();
        notifications.post(challenge(7));
        scheduler.advance(999);
        QCOMPARE(scheduler.pending(), 1);
        scheduler.advance(1);
        QTRY_COMPARE(_service.calls.size(), 1);
        const auto& call = _service.calls.first();
        QCOMPARE(call.appName, QStringLiteral("zanfolino"));
        QCOMPARE(call.replaces, 0u);
        const QString icon =
            QUrl::fromLocalFile(_assets.filePath(QStringLiteral("assets/512.png"))).toString();
        QCOMPARE(call.icon, icon);
        QCOMPARE(call.hints.value(QStringLiteral("image-path")).toString(), icon);
        QCOMPARE(call.summary, QStringLiteral("Hans hat dich herausgefordert!"));
        QCOMPARE(call.body, call.summary);
        QCOMPARE(call.actions.first(), FreedesktopNotifications::ACTION);
        QCOMPARE(call.actions.size(), 2);
        QCOMPARE(call.timeout, -1);
    }

    void invokingItsActionSelectsIt() {
        ManualClock clock;
        ManualScheduler scheduler(clock);
        FreedesktopNotifications notifications(scheduler, QDBusConnection::sessionBus(),
                                               _assets.path());
        notifications.setUp();
        QSignalSpy selected(&notifications, &LocalNotifications::selected);
        notifications.post(challenge(7));
        notifications.post(challenge(42));
        scheduler.advance(1000);
        QTRY_COMPARE(notifications.shown(), 2);  // the service answered with its ids

        // Someone else on the bus, not the notification service, claims a selection.
        QDBusConnection impostor =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
        QDBusMessage fake = QDBusMessage::createSignal(FreedesktopNotifications::PATH,
                                                       FreedesktopNotifications::INTERFACE,
                                                       QStringLiteral("ActionInvoked"));
        fake << uint{1001} << FreedesktopNotifications::ACTION;
        QVERIFY(impostor.send(fake));
        impostor.interface()->isServiceRegistered(QStringLiteral("x"));       // the bus has it now
        emit _service.ActionInvoked(9999, FreedesktopNotifications::ACTION);  // not ours
        emit _service.ActionInvoked(1002, FreedesktopNotifications::ACTION);
        QVERIFY(selected.wait(5000));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toInt(), 42);
        emit _service.ActionInvoked(1001, FreedesktopNotifications::ACTION);
        QTRY_COMPARE(selected.count(), 2);
        QCOMPARE(selected.last().first().toInt(), 7);
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    }

    void withoutABusNothingIsPosted() {
        ManualClock clock;
        ManualScheduler scheduler(clock);
        FreedesktopNotifications notifications(scheduler, QDBusConnection(QStringLiteral("none")),
                                               _assets.path());
        QVERIFY(!notifications.supported());
        notifications.setUp();
        notifications.post(challenge(1));
        QCOMPARE(scheduler.pending(), 0);
    }

    void thePictureIsProvidedOnce() {
        // Already there: kept as it is.
        QVERIFY(FreedesktopNotifications::provideAsset(QStringLiteral("assets/512.png"),
                                                       _assets.path()));
        QFile kept(_assets.filePath(QStringLiteral("assets/512.png")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("png"));
        // Not in the package: nothing to copy.
        QVERIFY(!FreedesktopNotifications::provideAsset(QStringLiteral("assets/none.png"),
                                                        _assets.path()));
    }
};

int main(int argc, char** argv) {
    // The test brings its own session bus, so that its notification service meets no other.
    if (qEnvironmentVariable("ZANFOLINO_PRIVATE_BUS") != QLatin1String("1")) {
        qputenv("ZANFOLINO_PRIVATE_BUS", "1");
        std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i) {
            args.push_back(argv[i]);
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");  // not found: the test skips
    }
    QCoreApplication app(argc, argv);
    FreedesktopNotificationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_freedesktopnotifications.moc"
