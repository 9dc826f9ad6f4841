#include "notify/PushPayload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

#include "protocol/fields.h"

namespace zanfolino {

namespace {

// An integer given as a number, or as a text that starts with one ("23", "23 ").
std::optional<int> integerOf(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) &&
            std::abs(number) <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
        return std::nullopt;
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString().trimmed();
    qsizetype end = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128) {
        ++end;
    }
    bool ok = false;
    const int number = text.left(end).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

std::optional<PushPayload> PushPayload::read(const QString& payload, bool android) {
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    PushPayload push;
    if (android) {
        const QJsonValue message = root.value(QLatin1StringView(protocol::field::kPushMessage));
        if (!message.isString()) {
            return std::nullopt;
        }
        push.text = message.toString();
    } else {
        const QJsonValue aps = root.value(QLatin1StringView(protocol::field::kPushAps));
        const QJsonValue alert =
            aps.toObject().value(QLatin1StringView(protocol::field::kPushAlert));
        if (!alert.isString()) {
            return std::nullopt;
        }
        push.text = alert.toString();
        if (const auto badge =
                integerOf(aps.toObject().value(QLatin1StringView(protocol::field::kPushBadge)))) {
            push.count = *badge;
        }
    }
    push.code = integerOf(root.value(QLatin1StringView(protocol::field::kPushCode)));
    return push;
}

}  // namespace zanfolino
