// The push channel of the app against the real game service: the desktop's push service
// registers, the registration of a player binds the device, and a new start of the app comes
// back to the same device. Waits in real time, bounded.
#include "ServiceProcess.h"
#include "TestPlatform.h"
#include "account/SignIn.h"
#include "account/User.h"
#include "core/ViewHandler.h"
#include "net/WebserviceConnector.h"
#include "notify/PushNotificationManager.h"
#include "platform/AppSettings.h"
#include "platform/ChannelPushService.h"
#include "platform/QtClock.h"
#include "platform/QtHttpClient.h"
#include "platform/QtScheduler.h"
#include "shell/AppStartup.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class PushAgainstServiceTest : public QObject {
    Q_OBJECT

    ServiceProcess _service;
    QtClock _clock;
    QtScheduler _scheduler;
    std::unique_ptr<QtHttpClient> _http;
    std::unique_ptr<ChannelPushService> _push;
    std::unique_ptr<TestPlatform> _platform;  // after the real services: destroyed first

    User& user() { return User::instance(); }
    WebserviceConnector& connector() { return WebserviceConnector::instance(); }
    std::unique_ptr<ChannelPushService> channel() {
        return std::make_unique<ChannelPushService>(
            ChannelPushService::channelUrl(_service.baseUrl()), _scheduler, _clock,
            &_platform->credentials, ServiceProcess::localFile("ca.pem"));
    }

private slots:
    void initTestCase() {
        QVERIFY(_service.start());
        _http = std::make_unique<QtHttpClient>(ServiceProcess::localFile("ca.pem"));
        _platform = std::make_unique<TestPlatform>();
        Platform& platform = _platform->platform();
        platform.clock = &_clock;
        platform.scheduler = &_scheduler;
        platform.http = _http.get();
        _push = channel();
        platform.push = _push.get();
        AppSettings settings = AppSettings::current();
        settings.baseUrl = _service.baseUrl();
        settings.appSecret = _service.secret();
        AppSettings::install(settings);
        AppStartup::instance();
        TestPlatform::standIns({"StartView"});
        connector().setIsOnline(true);
        ViewHandler::instance().navigator()->pushView("StartView");
    }

    void cleanupTestCase() {
        _platform.reset();
        _push.reset();
        _http.reset();
        _service.stop();
    }

    void theRegistrationOfAPlayerBindsTheDevice() {
        auto& manager = PushNotificationManager::instance();
        manager.init();
        QTRY_VERIFY_WITH_TIMEOUT(!manager.deviceToken().isEmpty(), ServiceProcess::WAIT_MS);
        const QString token = manager.deviceToken();
        QVERIFY(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(token).hasMatch());
        QCOMPARE(_platform->credentials.entries.value(ChannelPushService::TOKEN_KEY), token);

        const QString name = QStringLiteral("push%1").arg(QCoreApplication::applicationPid());
        user().setAvatarId(0);
        user().setUsername(name);
        user().setEmail(name + QStringLiteral("@example.org"));
        user().setPassword(QStringLiteral("Geheim123"));
        SignIn::instance().registerUser();
        QTRY_COMPARE_WITH_TIMEOUT(user().loginStatus(), User::LOGGEDIN, ServiceProcess::WAIT_MS);
        QCOMPARE(_service.query("SELECT a.username FROM push_devices d JOIN sessions s ON "
                                "s.token_hash = d.session_hash JOIN accounts a ON a.id = "
                                "s.account_id"),
                 name);

        // A new start of the app comes back as the same device.
        _push = channel();
        _platform->platform().push = _push.get();
        QSignalSpy registered(_push.get(), &PushService::registered);
        _push->registerDevice();
        QVERIFY(registered.wait(ServiceProcess::WAIT_MS));
        QCOMPARE(registered.last().first().toString(), token);
        QCOMPARE(_service.query("SELECT COUNT(*) FROM push_devices"), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(PushAgainstServiceTest)
#include "tst_push.moc"
