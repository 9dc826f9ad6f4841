#include "social/PlayerRecords.h"

#include "duel/SentChallenges.h"
#include "duel/ServiceValue.h"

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
    SentChallenges::instance().challenge(id, username(record));
    return true;
}

}  // namespace zanfolino
