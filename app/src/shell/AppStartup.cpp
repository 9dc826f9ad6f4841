#include "shell/AppStartup.h"

#include "account/AccountRequests.h"
#include "account/ServiceErrorDialogs.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "core/ZanfolinoTransitionFactory.h"
#include "duel/CheatBuster.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "duel/SentChallenges.h"
#include "learn/LearnRequests.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/MediaRequests.h"
#include "media/SoundManager.h"
#include "media/SponsorProvider.h"
#include "media/SponsorsView.h"
#include "net/NetworkManager.h"
#include "net/WebserviceConnector.h"
#include "platform/SingleInstance.h"
#include "shell/StartView.h"
#include "social/DuelStarter.h"
#include "social/SocialRequests.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

namespace {
// Seconds a busy period may last when the settings give no usable time-out.
constexpr int kDefaultRequestTimeout = 20;

// Lenient: the app cannot start without the image list that follows, so what the answer
// lacks, or gives in a form of no use, keeps its default.
ServiceSettings readSettings(const AnswerReader& answer) {
    const AnswerReader settings(answer.optional(QStringLiteral("settings")).value());
    const auto integer = [&settings](const char* key) -> std::optional<int> {
        const AnswerField field = settings.optional(QString::fromLatin1(key));
        return field.isMissing() ? std::nullopt : std::optional(field.leadingInteger());
    };
    ServiceSettings read;
    read.questionTime = integer("question_time");
    read.rounds = integer("rounds");
    read.sponsorsPerSite = integer("sponsors_site");
    const AnswerField link = settings.optional(QStringLiteral("app_link"));
    if (link.value().isString()) {
        read.appLink = link.text();
    }
    // Missing, empty, not a number or below one second: a time-out of 0 would end every
    // busy period at once.
    const int timeout = integer("request_timeout").value_or(0);
    read.requestTimeout = timeout >= 1 ? timeout : kDefaultRequestTimeout;
    return read;
}
}  // namespace

AppStartup& AppStartup::instance() {
    return SingleInstance<AppStartup>::get();
}

AppStartup::AppStartup() : _retry(new StartupRetry(this)) {
    // The features' requests and what the player sees of their errors.
    AccountRequests::instance();
    ServiceErrorDialogs::instance();
    MediaRequests::instance();
    DuelRequests::instance();
    SocialRequests::instance();
    LearnRequests::instance();
    // The social screens start their duels through the duels' own requests.
    DuelStarter::instance().provide(
        [](const QString& playerId, const QString& name) {
            SentChallenges::instance().challenge(playerId, name);
        },
        [] { DuelRequests::instance().startGame({}); });
    WebserviceConnector::instance().registerHandler(
        ENDPOINT_SETTINGS, this,
        [](const AnswerReader& answer) { applySettings(readSettings(answer)); });
    connect(&NetworkManager::instance(), &NetworkManager::firstReport, this,
            &AppStartup::initSubsystems);
    // The screens of the start-up: the launch screen until the image caches are done, then
    // the sponsor splash, then the start screen.
    auto* navigator = ViewHandler::instance().navigator();
    connect(&Configuration::instance(), &Configuration::imageCachesDone, this,
            [navigator] { navigator->replace<SponsorsView>(ZanfolinoTransitionFactory::NONE); });
    connect(navigator, &ViewNavigator::viewAdded, this, [navigator](View* view) {
        if (auto* sponsors = qobject_cast<SponsorsView*>(view)) {
            connect(sponsors, &SponsorsView::finished, navigator,
                    [navigator] { navigator->replace<StartView>(); });
        }
    });
}

void AppStartup::initSubsystems() {
    // Order matters: the caches create their folders before the settings answer can hand them
    // their lists, the answer journal is read before any round can open, and the tracker comes
    // last.
    SponsorProvider::instance().init();
    AvatarProvider::instance().init();
    BannerProvider::instance().init();
    CategoryProvider::instance().init();
    CorporateProvider::instance().init();
    SoundManager::instance().init();
    fetchSettings();
    instance().retry().start();
    CheatBuster::instance();  // reads the journal
    PiwikTracker::instance().init();
}

void AppStartup::fetchSettings() {
    WebserviceConnector::instance().send(ENDPOINT_SETTINGS);
}

void AppStartup::applySettings(const ServiceSettings& settings) {
    auto& duels = DuelManager::instance();
    auto& configuration = Configuration::instance();
    if (settings.questionTime) {
        duels.setRoundTime(static_cast<quint32>(*settings.questionTime));
    }
    if (settings.rounds) {
        duels.setMaxRounds(static_cast<quint32>(*settings.rounds));
    }
    if (settings.sponsorsPerSite) {
        configuration.setSponsorsPerSite(*settings.sponsorsPerSite);
    }
    if (settings.appLink) {
        configuration.setDownload(*settings.appLink);
    }
    configuration.setRequestTimeout(settings.requestTimeout);
    MediaRequests::instance().fetchImages();
}

}  // namespace zanfolino
