#include "TestPlatform.h"

#include "core/ViewHandler.h"
#include "platform/SingleInstance.h"

namespace zanfolino::test {

TestPlatform::TestPlatform() {
    InstanceRegistry::destroyAll();
    Platform p;
    p.clock = &clock;
    p.scheduler = &scheduler;
    p.random = &random;
    p.http = &http;
    p.dialogs = &dialogs;
    p.files = &files;
    p.credentials = &credentials;
    p.device = &device;
    p.facebook = &facebook;
    p.urlLauncher = &urls;
    p.messageComposer = &messages;
    p.push = &push;
    p.localNotifications = &localNotifications;
    p.openKeyValueStore = [this](const QString& name) -> std::unique_ptr<KeyValueStore> {
        return std::make_unique<MemoryKeyValueStore>(&keyValueStores[name]);
    };
    p.makeReachabilityMonitor = [this](const QUrl& url) -> std::unique_ptr<ReachabilityMonitor> {
        auto created = std::make_unique<FakeReachabilityMonitor>(url);
        monitor = created.get();
        return created;
    };
    Platform::install(p);
    AppSettings settings = AppSettings::fromBuild();
    settings.baseUrl = BASE_URL;
    settings.appSecret = SECRET;
    settings.piwikUrl = PIWIK_URL;
    settings.appUrlBase = APP_URL_BASE;
    settings.piwikSiteId = PIWIK_SITE_ID;
    settings.caFile.clear();
    AppSettings::install(settings);
}

TestPlatform::~TestPlatform() {
    InstanceRegistry::destroyAll();
    Platform::install(Platform{});
    AppSettings::install(AppSettings::fromBuild());
}

Platform& TestPlatform::platform() {
    return Platform::current();
}

void TestPlatform::standIns(const QStringList& names) {
    for (const QString& name : names) {
        ViewHandler::instance().navigator()->registerView(name, [] { return new View(); });
    }
}

}  // namespace zanfolino::test
