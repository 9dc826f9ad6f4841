#include "shell/Main.h"
#include "account/FacebookManager.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/ScreenChrome.h"
#include "core/ViewHandler.h"
#include "duel/CategoryManager.h"
#include "duel/ChallengeManager.h"
#include "duel/DuelManager.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SoundManager.h"
#include "media/SponsorManager.h"
#include "media/SponsorProvider.h"
#include "net/WebserviceConnector.h"
#include "notify/NotificationManager.h"
#include "platform/AppSettings.h"
#include "platform/BrowserFacebookSdk.h"
#include "platform/ChannelPushService.h"
#include "platform/DataFolderInstance.h"
#include "platform/DesktopDeviceInfo.h"
#include "platform/DesktopMessageComposer.h"
#include "platform/DesktopUrlLauncher.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/HttpReachabilityMonitor.h"
#include "platform/KeychainCredentialStore.h"
#include "platform/LocalFileStore.h"
#include "platform/Platform.h"
#include "platform/QmlDialogs.h"
#include "platform/QtAudioPlayer.h"
#include "platform/QtClock.h"
#include "platform/QtHttpClient.h"
#include "platform/QtRandom.h"
#include "platform/QtScheduler.h"
#include "platform/SettingsKeyValueStore.h"
#include "platform/SingleInstance.h"
#include "shell/AppEngine.h"
#include "shell/MainNavigation.h"
#include "shell/Screens.h"
#ifdef ZANFOLINO_TEST_PROBE
#include "shell/TestProbe.h"
#endif

#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QWindow>
#include <cstdio>

using namespace zanfolino;

namespace {

// The desktop build may point at another service and trust a local CA, from the command
// line or the environment (the command line wins).
AppSettings resolveSettings(const QCommandLineParser& args) {
    AppSettings settings = AppSettings::fromBuild();
    const auto pick = [&](const QString& option, const char* env, QString& target) {
        if (args.isSet(option)) {
            target = args.value(option);
        } else if (qEnvironmentVariableIsSet(env)) {
            target = qEnvironmentVariable(env);
        }
    };
    pick(QStringLiteral("base-url"), "ZANFOLINO_BASE_URL", settings.baseUrl);
    pick(QStringLiteral("ca-file"), "ZANFOLINO_CA_FILE", settings.caFile);
    pick(QStringLiteral("analytics-url"), "ZANFOLINO_PIWIK_URL", settings.piwikUrl);
    // The end-to-end runs take the duel lists' reload guard away; what is no count of
    // milliseconds leaves the shipped one.
    bool guardRead = false;
    const qint64 guardMs =
        qEnvironmentVariable("ZANFOLINO_LISTS_RELOAD_GUARD_MS").toLongLong(&guardRead);
    if (guardRead && guardMs >= 0) {
        settings.listsReloadGuardMs = guardMs;
    }
    // Both are bases that paths are appended to.
    for (QString* base : {&settings.baseUrl, &settings.piwikUrl}) {
        if (!base->endsWith(QLatin1Char('/'))) {
            *base += QLatin1Char('/');
        }
    }
    return settings;
}

// The single instances QML sees, made at once and in the order the app has always made them,
// as the rest of the start-up expects, not when a page first reads one.
void makeSingleInstances() {
    Configuration::instance();
    ViewHandler::instance();
    ScreenChrome::instance();  // follows the navigator from its first screen
    WebserviceConnector::instance();
    User::instance();
    DuelManager::instance();
    ChallengeManager::instance();
    CategoryManager::instance();
    Main::instance();
    MainNavigation::instance();
    FacebookManager::instance();
    AvatarProvider::instance();
    SponsorProvider::instance();
    CategoryProvider::instance();
    CorporateProvider::instance();
    BannerProvider::instance();
    SponsorManager::instance();
    SoundManager::instance();
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("zanfolino"));
    QGuiApplication::setApplicationName(QStringLiteral("zanfolino"));
    QGuiApplication::setApplicationVersion(AppSettings::fromBuild().version);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("zanfolino"));
    args.addHelpOption();
    args.addVersionOption();
    args.addOption({QStringLiteral("base-url"), QStringLiteral("Web service base URL."),
                    QStringLiteral("url")});
    args.addOption({QStringLiteral("ca-file"),
                    QStringLiteral("Extra CA certificate (PEM) to trust."),
                    QStringLiteral("file")});
    args.addOption({QStringLiteral("analytics-url"), QStringLiteral("Analytics base URL."),
                    QStringLiteral("url")});
    args.addOption({QStringLiteral("data-dir"), QStringLiteral("The app's private folder."),
                    QStringLiteral("dir")});
    args.process(app);

    const AppSettings settings = resolveSettings(args);
    AppSettings::install(settings);

    QString dataDir = args.value(QStringLiteral("data-dir"));
    if (dataDir.isEmpty()) {
        dataDir =
            qEnvironmentVariable("ZANFOLINO_DATA_DIR",
                                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }

    // Before anything reads or writes the folder: a second app on it would write the same
    // user file and answer journal.
    DataFolderInstance instance(dataDir);
    if (!instance.claim()) {
        const bool raised = instance.activateRunning();
        std::fprintf(stderr, "zanfolino läuft schon mit dem Datenordner %s%s\n",
                     qPrintable(instance.folder()), raised ? " und ist jetzt vorn." : ".");
        return 0;
    }

    QtClock clock;
    QtScheduler scheduler;
    QtRandom random;
    QtHttpClient http(settings.caFile);
    QmlDialogs dialogs;
    LocalFileStore files(dataDir);
    DesktopDeviceInfo device;
    KeychainCredentialStore credentials;
    QtAudioPlayer audio(QUrl(QStringLiteral("qrc:/Zanfolino/assets/")));
    DesktopUrlLauncher urls;
    DesktopMessageComposer messages(urls);
    BrowserFacebookSdk facebook(settings.facebookAppId, urls, http, scheduler);
    ChannelPushService push(ChannelPushService::channelUrl(settings.baseUrl), scheduler, clock,
                            &credentials, settings.caFile, &random);
    // The notification service reads the app's picture from a file of its own.
    const QString assets =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/notify");
    FreedesktopNotifications::provideAsset(NotificationManager::LARGE_ICON, assets);
    FreedesktopNotifications notifications(scheduler, QDBusConnection::sessionBus(), assets);

    Platform platform;
    platform.clock = &clock;
    platform.scheduler = &scheduler;
    platform.random = &random;
    platform.http = &http;
    platform.dialogs = &dialogs;
    platform.files = &files;
    platform.device = &device;
    platform.credentials = &credentials;
    platform.audio = &audio;
    platform.urlLauncher = &urls;
    platform.messageComposer = &messages;
    platform.facebook = &facebook;
    platform.push = &push;
    platform.localNotifications = &notifications;
    platform.openKeyValueStore = [](const QString& name) -> std::unique_ptr<KeyValueStore> {
        return std::make_unique<SettingsKeyValueStore>(name);
    };
    platform.makeReachabilityMonitor =
        [&](const QUrl& url) -> std::unique_ptr<ReachabilityMonitor> {
        return std::make_unique<HttpReachabilityMonitor>(url, http, scheduler);
    };
    Platform::install(platform);
    registerScreens(*ViewHandler::instance().navigator());

    // The network manager is the first to use the configuration (its data folder, the page
    // the reachability monitor watches); QML meets the single instances after it.
    Main& shell = Main::instance();
    shell.preinitialize();
    makeSingleInstances();
    QmlDialogs::setInstance(&dialogs);  // the dialogs the main window's dialog host draws

    int code = 0;
    {
        QQmlApplicationEngine engine;
        // Invoked: started, or brought back from the background (not a mere change of focus
        // between windows, which desktops report as inactive and active again).
        QObject::connect(
            &app, &QGuiApplication::applicationStateChanged, &shell,
            [&shell, background = true](Qt::ApplicationState state) mutable {
                if (state == Qt::ApplicationActive && background) {
                    background = false;
                    shell.invoked();
                } else if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
                    background = true;
                }
            });
        setUpEngine(engine);
        engine.load(MAIN_WINDOW);
        if (engine.rootObjects().isEmpty()) {
            return 1;
        }
        auto* window = qobject_cast<QWindow*>(engine.rootObjects().constFirst());
        QObject::connect(&instance, &DataFolderInstance::activationRequested, window, [window] {
            window->show();
            window->raise();
            window->requestActivate();
        });
#ifdef ZANFOLINO_TEST_PROBE
        const auto probe = TestProbe::fromEnvironment(engine);  // end-to-end runs only
#endif
        code = QGuiApplication::exec();
    }
    InstanceRegistry::destroyAll();
    return code;
}
