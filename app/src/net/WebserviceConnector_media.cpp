// Settings and picture list.
#include "duel/DuelManager.h"
#include "net/RequestSigner.h"
#include "net/WebserviceConnector.h"
#include "shell/Configuration.h"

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

void WebserviceConnector::fetchSettings() {
    send(ENDPOINT_SETTINGS, {{QStringLiteral("app_id"), RequestSigner::APP_ID}});
}

void WebserviceConnector::fetchImages() {
    send(ENDPOINT_IMAGES, {{QStringLiteral("app_id"), RequestSigner::APP_ID}});
}

void WebserviceConnector::installMediaHandlers() {
    registerHandler(ENDPOINT_SETTINGS, [this](const QJsonValue& answer) {
        const QJsonObject settings =
            required(requiredObject(answer), QStringLiteral("settings")).toObject();
        auto& duels = DuelManager::instance();
        auto& configuration = Configuration::instance();
        duels.setRoundTime(leadingInteger(required(settings, QStringLiteral("question_time"))));
        duels.setMaxRounds(leadingInteger(required(settings, QStringLiteral("rounds"))));
        configuration.setSponsorsPerSite(
            leadingInteger(required(settings, QStringLiteral("sponsors_site"))));
        configuration.setDownload(required(settings, QStringLiteral("app_link")).toString());
        const QJsonValue timeout = settings.value(QLatin1String("request_timeout"));
        const bool missing = timeout.isUndefined() || timeout.isNull() ||
                             (timeout.isString() && timeout.toString().isEmpty());
        configuration.setRequestTimeout(missing ? 20 : leadingInteger(timeout));
        fetchImages();
    });
}

}  // namespace zanfolino
