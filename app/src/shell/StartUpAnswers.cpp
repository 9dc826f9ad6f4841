// The answers that drive the start-up: the service's settings and the picture lists.
#include "shell/StartUpAnswers.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "duel/DuelManager.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SponsorProvider.h"
#include "net/WebserviceConnector.h"

#include <QJsonArray>

namespace zanfolino {

namespace {
// Integers may come as numbers or as text; text is read as its leading decimal digits, and
// a value that does not start with a number becomes 0.
int leadingInteger(const QJsonValue& value) {
    if (value.isDouble()) {
        return value.toInt();
    }
    const QString text = value.toString().trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) {
        ++end;
    }
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) {
        ++end;
    }
    bool ok = false;
    const int number = text.left(end).toInt(&ok);
    return ok ? number : 0;
}
}  // namespace

void installStartUpAnswers(WebserviceConnector& connector) {
    connector.registerHandler(ENDPOINT_SETTINGS, [&connector](const QJsonValue& answer) {
        const QJsonObject settings =
            WebserviceConnector::required(WebserviceConnector::requiredObject(answer),
                                          QStringLiteral("settings"))
                .toObject();
        auto& duels = DuelManager::instance();
        auto& configuration = Configuration::instance();
        duels.setRoundTime(leadingInteger(
            WebserviceConnector::required(settings, QStringLiteral("question_time"))));
        duels.setMaxRounds(
            leadingInteger(WebserviceConnector::required(settings, QStringLiteral("rounds"))));
        configuration.setSponsorsPerSite(leadingInteger(
            WebserviceConnector::required(settings, QStringLiteral("sponsors_site"))));
        configuration.setDownload(
            WebserviceConnector::required(settings, QStringLiteral("app_link")).toString());
        const QJsonValue timeout = settings.value(QLatin1String("request_timeout"));
        const bool missing = timeout.isUndefined() || timeout.isNull() ||
                             (timeout.isString() && timeout.toString().isEmpty());
        configuration.setRequestTimeout(missing ? 20 : leadingInteger(timeout));
        connector.fetchImages();
    });
    connector.registerHandler(ENDPOINT_IMAGES, [](const QJsonValue& answer) {
        DialogManager::instance().loading(true);
        const QJsonObject lists = WebserviceConnector::requiredObject(answer);
        // A missing list counts as empty: that cache's folder is emptied.
        const auto list = [&lists](const char* key) {
            return lists.value(QLatin1String(key)).toArray();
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
