#include "social/PlayerRecords.h"

#include "core/DialogManager.h"
#include "duel/ServiceValue.h"
#include "net/WebserviceConnector.h"

#include <QJsonValue>

namespace zanfolino {

QString PlayerRecords::playerId(const QVariantMap& record) {
    return ServiceValue::text(QJsonValue::fromVariant(record.value(QStringLiteral("player_id"))));
}

QString PlayerRecords::username(const QVariantMap& record) {
    return ServiceValue::text(QJsonValue::fromVariant(record.value(QStringLiteral("username"))));
}

bool PlayerRecords::challenge(const QVariantMap& record) {
    const QString id = playerId(record);
    if (id.isEmpty()) {
        return false;
    }
    WebserviceConnector::instance().startGame(id);
    DialogManager::instance().toast(username(record) + CHALLENGED);
    return true;
}

}  // namespace zanfolino
