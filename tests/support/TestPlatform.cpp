#include "TestPlatform.h"

#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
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

namespace {

// Stand-ins that reload and wait as the screens of their names do, for the code that asks the
// screen on top (the shell's reload, the pushes) without the screens' own set-up.
class ListsStandIn : public View {
public:
    Reloaded reload() override {
        DuelRequests::instance().loadActiveGames();
        return Reloaded::DuelLists;
    }
};

class SummaryStandIn : public View {
public:
    Reloaded reload() override {
        const QString gameId = DuelManager::instance().activeGameId();
        if (!gameId.isEmpty()) {
            DuelRequests::instance().getGameStatus(gameId);
        }
        return Reloaded::Own;
    }
};

class QuestionStandIn : public View {
public:
    bool undisturbed() const override { return true; }
};

}  // namespace

void TestPlatform::standIns(const QStringList& names) {
    auto* navigator = ViewHandler::instance().navigator();
    for (const QString& name : names) {
        if (name == QLatin1String("StartView")) {
            navigator->registerView(name, [] { return new ListsStandIn(); });
        } else if (name == QLatin1String("GameSummaryView")) {
            navigator->registerView(name, [] { return new SummaryStandIn(); });
        } else if (name == QLatin1String("QuestionView")) {
            navigator->registerView(name, [] { return new QuestionStandIn(); });
        } else {
            navigator->registerView(name, [] { return new View(); });
        }
    }
}

}  // namespace zanfolino::test
