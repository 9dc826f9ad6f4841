#include "shell/AppStartup.h"

#include "account/AccountAnswers.h"
#include "duel/CheatBuster.h"
#include "duel/DuelAnswers.h"
#include "duel/DuelManager.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/MediaAnswers.h"
#include "media/SoundManager.h"
#include "media/SponsorProvider.h"
#include "net/NetworkManager.h"
#include "net/WebserviceConnector.h"
#include "platform/SingleInstance.h"
#include "shell/Configuration.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

namespace {
ServiceSettings readSettings(const AnswerReader& answer) {
    const AnswerReader settings = answer.required(QStringLiteral("settings")).object();
    ServiceSettings read;
    read.questionTime = settings.required(QStringLiteral("question_time")).leadingInteger();
    read.rounds = settings.required(QStringLiteral("rounds")).leadingInteger();
    read.sponsorsPerSite = settings.required(QStringLiteral("sponsors_site")).leadingInteger();
    read.appLink = settings.required(QStringLiteral("app_link")).text();
    const AnswerField timeout = settings.optional(QStringLiteral("request_timeout"));
    if (!timeout.isEmpty()) {
        read.requestTimeout = timeout.leadingInteger();
    }
    return read;
}
}  // namespace

AppStartup& AppStartup::instance() {
    return SingleInstance<AppStartup>::get();
}

AppStartup::AppStartup() {
    auto& connector = WebserviceConnector::instance();
    registerAccountAnswers(connector, *this);
    registerMediaAnswers(connector, *this);
    registerDuelAnswers(connector, *this);
    connector.registerHandler(
        ENDPOINT_SETTINGS, [](const AnswerReader& answer) { applySettings(readSettings(answer)); });
    connect(&NetworkManager::instance(), &NetworkManager::firstReport, this,
            &AppStartup::initSubsystems);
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
    WebserviceConnector::instance().init();
    CheatBuster::instance().init();
    PiwikTracker::getInstance().init();
}

void AppStartup::applySettings(const ServiceSettings& settings) {
    auto& duels = DuelManager::instance();
    auto& configuration = Configuration::instance();
    duels.setRoundTime(static_cast<quint32>(settings.questionTime));
    duels.setMaxRounds(static_cast<quint32>(settings.rounds));
    configuration.setSponsorsPerSite(settings.sponsorsPerSite);
    configuration.setDownload(settings.appLink);
    configuration.setRequestTimeout(settings.requestTimeout);
    WebserviceConnector::instance().fetchImages();
}

}  // namespace zanfolino
