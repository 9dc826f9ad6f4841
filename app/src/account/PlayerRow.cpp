#include "account/PlayerRow.h"

#include "account/Player.h"
#include "net/AnswerReader.h"

#include <QJsonValue>

namespace zanfolino {

namespace {
AnswerField fieldOf(const QVariantMap& record, const char* name) {
    return AnswerField(QJsonValue::fromVariant(record.value(QString::fromLatin1(name))));
}
}  // namespace

QList<QByteArray> PlayerRow::roles() {
    return {QByteArrayLiteral("shownName"), QByteArrayLiteral("avatar")};
}

QVariant PlayerRow::role(int index) const {
    return index == 0 ? shownName() : avatar();
}

QString PlayerRow::shownName() const {
    return Player::shownName(fieldOf(record, "username").text(), isBot());
}

QString PlayerRow::avatar() const {
    return fieldOf(record, "avatar_id").text();
}

bool PlayerRow::isBot() const {
    const AnswerField bot = fieldOf(record, "bot");
    return bot.value().isBool() ? bot.value().toBool() : bot.number() == 1.0;
}

}  // namespace zanfolino
