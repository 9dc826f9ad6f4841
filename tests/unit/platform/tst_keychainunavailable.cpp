// The credential store on a device without any secret service.
#include "platform/KeychainCredentialStore.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace zanfolino;

class KeychainUnavailableTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Before the first job: no session bus, hence no secret service.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zanfolino-bus");
        // Without a display, D-Bus cannot look for a session bus through X11 either.
        qunsetenv("DISPLAY");
    }

    void entriesLiveInMemoryForTheRun() {
        QElapsedTimer elapsed;
        elapsed.start();
        KeychainCredentialStore store(QStringLiteral("zanfolino-test"));
        QCOMPARE(store.read("accessToken"), std::nullopt);
        // Asked after the first read, the job that finds no service behind the store.
        QVERIFY(!store.persistent());
        store.write("accessToken", "t1");
        store.write("password", "geheim");
        QCOMPARE(store.read("accessToken"), std::optional<QString>("t1"));
        QCOMPARE(store.read("password"), std::optional<QString>("geheim"));
        store.remove("accessToken");
        QCOMPARE(store.read("accessToken"), std::nullopt);
        // The whole run of calls has to stay below the time-out of a single job, in real time: a
        // missing service must fail at once instead of being waited for.
        QVERIFY(elapsed.elapsed() < KeychainCredentialStore::JOB_TIMEOUT_MS);

        // A new object under the same name starts empty, as the fallback entries belong to the
        // store object that took them.
        KeychainCredentialStore nextRun(QStringLiteral("zanfolino-test"));
        QCOMPARE(nextRun.read("password"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(KeychainUnavailableTest)
#include "tst_keychainunavailable.moc"
