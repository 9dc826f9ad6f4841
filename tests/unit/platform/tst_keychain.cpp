// The credential store against the device's real secret service (gnome-keyring in CI).
#include "platform/KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QtTest>

using namespace zanfolino;

// Whether an entry really reached the secret service shows only through a second store object of
// the same service name, so the tests write with one object and read with another.
class KeychainTest : public QObject {
    Q_OBJECT

    // Entries of this run only, apart from the app's own.
    const QString _service =
        QStringLiteral("zanfolino-test-%1").arg(QCoreApplication::applicationPid());

private slots:
    // Runs before each test, so a missing service skips or fails them one by one.
    void init() {
        KeychainCredentialStore probe(_service);
        probe.write("probe", "1");
        // persistent() is asked only after the flush, so that its answer covers the probe's write.
        probe.flush();
        if (!probe.persistent()) {
            // The project's test command runs a secret service: there this is a failure.
            if (qEnvironmentVariableIsSet("ZANFOLINO_REQUIRE_KEYRING")) {
                QFAIL("the secret service does not answer");
            }
            QSKIP("no secret service answers");
        }
        probe.remove("probe");
    }

    void entriesOutliveTheStoreObject() {
        {
            // The store is destroyed at the end of this block without a flush, and its entries
            // must still be there for the next one.
            KeychainCredentialStore store(_service);
            store.write("accessToken", QString::fromUtf8("tök-42 / ü"));
            // An empty text is an entry of its own: it must read back as an empty string, not as
            // nullopt.
            store.write("password", "");
            QVERIFY(store.persistent());
        }
        KeychainCredentialStore again(_service);
        QCOMPARE(again.read("accessToken"),
                 std::optional<QString>(QString::fromUtf8("tök-42 / ü")));
        QCOMPARE(again.read("password"), std::optional<QString>(QString()));
        again.remove("accessToken");
        again.remove("password");

        KeychainCredentialStore third(_service);
        QCOMPARE(third.read("accessToken"), std::nullopt);
        QCOMPARE(third.read("password"), std::nullopt);
        QVERIFY(third.persistent());
    }

    void removingAMissingEntryIsFine() {
        KeychainCredentialStore store(_service);
        store.remove("never-written");
        QVERIFY(store.persistent());
        QCOMPARE(store.read("never-written"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(KeychainTest)
#include "tst_keychain.moc"
