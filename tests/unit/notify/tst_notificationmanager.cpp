#include "TestPlatform.h"
#include "core/ViewHandler.h"
#include "notify/NotificationManager.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class NotificationManagerTest : public QObject {
    Q_OBJECT
private slots:
    void aNotificationRepeatsTheTextAfterASecond() {
        TestPlatform platform;
        platform.random.setValues({0.999, 0.0, 0.42});
        auto& manager = NotificationManager::instance();
        manager.notify("Hans hat dich herausgefordert!", 3);
        manager.notify();
        manager.notify("x");
        const auto& posted = platform.localNotifications.posted;
        QCOMPARE(posted.size(), 3);
        const LocalNotification& first = posted.first();
        QCOMPARE(first.id, 99);
        QCOMPARE(first.title, QStringLiteral("Hans hat dich herausgefordert!"));
        QCOMPARE(first.body, first.title);
        QCOMPARE(first.count, 3);
        QVERIFY(first.vibrate);
        QCOMPARE(first.delayMs, 1000);
        QCOMPARE(first.smallIcon, QStringLiteral("ic_zanfolino_notification"));
        QCOMPARE(first.colour, QStringLiteral("#000000"));
        QCOMPARE(first.largeIcon, QStringLiteral("assets/512.png"));
        QCOMPARE(posted[1].id, 0);
        QCOMPARE(posted[1].title, QString());
        QCOMPARE(posted[1].count, 1);
        QCOMPARE(posted[2].id, 42);
    }

    void initRegistersOnceWhereSupported() {
        TestPlatform platform;
        TestPlatform::standIns({"StartView", "SettingsView"});
        platform.localNotifications.isSupported = false;
        NotificationManager::instance().init();
        QCOMPARE(platform.localNotifications.setUps, 0);
        ViewHandler::instance().navigator()->pushView("StartView");
        ViewHandler::instance().navigator()->pushView("SettingsView");
        platform.localNotifications.select(5);  // not listened to
        QCOMPARE(ViewHandler::instance().navigator()->length(), 2);

        platform.localNotifications.isSupported = true;
        NotificationManager::instance().init();
        NotificationManager::instance().init();
        QCOMPARE(platform.localNotifications.setUps, 1);
    }

    void selectingOneReturnsToTheStartScreen_data() {
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("start screen") << QStringList{"StartView"};
        QTest::newRow("settings") << QStringList{"StartView", "SettingsView"};
        QTest::newRow("in a round")
            << QStringList{"StartView", "GameSummaryView", "CategoryView", "QuestionView"};
    }
    void selectingOneReturnsToTheStartScreen() {
        QFETCH(QStringList, stack);
        TestPlatform platform;
        TestPlatform::standIns(
            {"StartView", "SettingsView", "GameSummaryView", "CategoryView", "QuestionView"});
        auto* navigator = ViewHandler::instance().navigator();
        for (const auto& name : stack) {
            navigator->pushView(name);
        }
        NotificationManager::instance().init();
        platform.localNotifications.select(7);
        QCOMPARE(navigator->length(), 1);
        QCOMPARE(navigator->activeViewName(), QStringLiteral("StartView"));
    }
};

QTEST_GUILESS_MAIN(NotificationManagerTest)
#include "tst_notificationmanager.moc"
