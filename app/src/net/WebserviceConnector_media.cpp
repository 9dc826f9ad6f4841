// Settings and picture list.
#include "duel/DuelManager.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SponsorProvider.h"
#include "net/RequestSigner.h"
#include "net/WebserviceConnector.h"
#include "shell/Configuration.h"
#include "shell/DialogManager.h"

#include <QJsonArray>

namespace zanfolino {

void WebserviceConnector::fetchSettings() {
    send(ENDPOINT_SETTINGS, {{QStringLiteral("app_id"), RequestSigner::APP_ID}});
}

void WebserviceConnector::fetchImages() {
    send(ENDPOINT_IMAGES, {{QStringLiteral("app_id"), RequestSigner::APP_ID}});
}

void WebserviceConnector::installMediaHandlers() {
    registerHandler(ENDPOINT_SETTINGS, [this](const AnswerReader& answer) {
        const AnswerReader settings = answer.required(QStringLiteral("settings")).object();
        auto& duels = DuelManager::instance();
        auto& configuration = Configuration::instance();
        duels.setRoundTime(settings.required(QStringLiteral("question_time")).leadingInteger());
        duels.setMaxRounds(settings.required(QStringLiteral("rounds")).leadingInteger());
        configuration.setSponsorsPerSite(
            settings.required(QStringLiteral("sponsors_site")).leadingInteger());
        configuration.setDownload(settings.required(QStringLiteral("app_link")).text());
        const AnswerField timeout = settings.optional(QStringLiteral("request_timeout"));
        configuration.setRequestTimeout(timeout.isEmpty() ? 20 : timeout.leadingInteger());
        fetchImages();
    });
    registerHandler(ENDPOINT_IMAGES, [](const AnswerReader& answer) {
        DialogManager::instance().loading(true);
        const AnswerReader& lists = answer.object();
        // A missing list counts as empty: that cache's folder is emptied.
        const auto list = [&lists](const char* key) {
            return lists.optional(QString::fromLatin1(key)).list();
        };
        // A cache with nothing to do completes inside checkImages; holding one waiter over
        // the hand-over keeps the count from reaching 0 before the last cache has started.
        auto& configuration = Configuration::instance();
        configuration.registerWaiter();
        AvatarProvider::instance().checkImages(list("avatars"));
        SponsorProvider::instance().checkImages(list("sponsor-logos"));
        CategoryProvider::instance().checkImages(list("categories"));
        CorporateProvider::instance().checkImages(list("corporate-logos"));
        BannerProvider::instance().checkImages(list("sponsor-banners"));
        configuration.clearWaiter();
    });
}

}  // namespace zanfolino
