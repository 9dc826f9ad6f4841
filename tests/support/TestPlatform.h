#pragma once

#include "FakeDeviceInfo.h"
#include "FakeDialogs.h"
#include "FakeFacebookSdk.h"
#include "FakeHttpClient.h"
#include "FakeLocalNotifications.h"
#include "FakeMessageComposer.h"
#include "FakePushService.h"
#include "FakeReachabilityMonitor.h"
#include "FakeUrlLauncher.h"
#include "ManualClock.h"
#include "ManualScheduler.h"
#include "MemoryCredentialStore.h"
#include "MemoryFileStore.h"
#include "MemoryKeyValueStore.h"
#include "SequenceRandom.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"

#include <QMap>
#include <QPointer>

namespace zanfolino::test {

// Installs test doubles for every platform service; on destruction destroys every single
// instance the test created and uninstalls the doubles. Make one per test function.
class TestPlatform {
public:
    TestPlatform();
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    static inline const QString BASE_URL = QStringLiteral("https://zanfolino.test/");
    // The analytics settings differ from the build's: a consumer that read the generated build
    // settings instead of AppSettings would be seen.
    static inline const QString PIWIK_URL = QStringLiteral("https://analytics.zanfolino.test/");
    static inline const QString APP_URL_BASE = QStringLiteral("http://app.zanfolino.test/");
    static constexpr int PIWIK_SITE_ID = 17;
    static inline const QString SECRET =
        QStringLiteral("TestSecret0123456789TestSecret0123456789TestSecret0123456789");

    // Platform::current() with these doubles; a test may replace entries before using the app.
    Platform& platform();
    // Makes plain screens known under these names, for screens a test does not need as they
    // are (or that do not exist yet). The navigator forgets them with the test's instances.
    // "StartView", "GameSummaryView" and "QuestionView" reload and wait as those screens do.
    static void standIns(const QStringList& names);

    ManualClock clock;
    ManualScheduler scheduler{clock};
    SequenceRandom random;
    FakeHttpClient http;
    FakeDialogs dialogs;
    MemoryFileStore files;
    MemoryCredentialStore credentials;
    FakeDeviceInfo device;
    // Not supported unless a test says so before the app first uses Facebook, as on a
    // desktop without a Facebook app id.
    FakeFacebookSdk facebook;
    FakeUrlLauncher urls;
    FakeMessageComposer messages;
    FakePushService push;
    FakeLocalNotifications localNotifications;
    // Contents of the key-value stores by name; they survive reopening within one test.
    QMap<QString, QMap<QString, QVariant>> keyValueStores;
    // The last reachability monitor the app created.
    QPointer<FakeReachabilityMonitor> monitor;
};

}  // namespace zanfolino::test
