#include "social/PlayerRecords.h"

#include "net/AnswerReader.h"
#include "social/DuelStarter.h"

#include <QJsonValue>

namespace zanfolino {

QString PlayerRecords::playerId(const QVariantMap& record) {
    return AnswerField(QJsonValue::fromVariant(record.value(QStringLiteral("player_id")))).text();
}

QString PlayerRecords::username(const QVariantMap& record) {
    return AnswerField(QJsonValue::fromVariant(record.value(QStringLiteral("username")))).text();
}

bool PlayerRecords::challenge(const QVariantMap& record) {
    const QString id = playerId(record);
    if (id.isEmpty()) {
        return false;
    }
    DuelStarter::instance().challenge(id, username(record));
    return true;
}

}  // namespace zanfolino
