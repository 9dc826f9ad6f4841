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
#include <optional>

namespace zanfolino {

namespace {
// Seconds a busy period may last when the settings give no usable time-out.
constexpr int kDefaultRequestTimeout = 20;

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

void WebserviceConnector::fetchSettings() {
    send(ENDPOINT_SETTINGS, {{QStringLiteral("app_id"), RequestSigner::APP_ID}});
}

void WebserviceConnector::fetchImages() {
    send(ENDPOINT_IMAGES, {{QStringLiteral("app_id"), RequestSigner::APP_ID}});
}

void WebserviceConnector::installMediaHandlers() {
    registerHandler(ENDPOINT_SETTINGS, [this](const QJsonValue& answer) {
        // The app cannot start without the image list: what the answer lacks keeps its
        // default, and the handling always goes on to the images.
        const QJsonObject settings = answer.toObject().value(QLatin1String("settings")).toObject();
        const auto given = [&settings](const char* key) {
            const QJsonValue value = settings.value(QLatin1String(key));
            return value.isUndefined() || value.isNull() ? std::nullopt
                                                         : std::optional<QJsonValue>(value);
        };
        auto& duels = DuelManager::instance();
        auto& configuration = Configuration::instance();
        if (const auto value = given("question_time")) {
            duels.setRoundTime(leadingInteger(*value));
        }
        if (const auto value = given("rounds")) {
            duels.setMaxRounds(leadingInteger(*value));
        }
        if (const auto value = given("sponsors_site")) {
            configuration.setSponsorsPerSite(leadingInteger(*value));
        }
        if (const auto value = given("app_link"); value && value->isString()) {
            configuration.setDownload(value->toString());
        }
        // Missing, empty, not a number or below one second: a time-out of 0 would end every
        // busy period at once.
        const auto timeout = given("request_timeout");
        const int seconds = timeout ? leadingInteger(*timeout) : 0;
        configuration.setRequestTimeout(seconds >= 1 ? seconds : kDefaultRequestTimeout);
        fetchImages();
    });
    registerHandler(ENDPOINT_IMAGES, [](const QJsonValue& answer) {
        DialogManager::instance().loading(true);
        const QJsonObject lists = requiredObject(answer);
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
