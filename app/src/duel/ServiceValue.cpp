#include "duel/ServiceValue.h"

#include <QTimeZone>
#include <cmath>

namespace zanfolino {

namespace {
constexpr double kTwoTo32 = 4294967296.0;
// The range of times a script date can hold: ±100,000,000 days around 1970.
constexpr double kMostMs = 8.64e15;

QDateTime fromMs(double ms) {
    if (!std::isfinite(ms) || std::fabs(ms) > kMostMs) {
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::trunc(ms)), QTimeZone::utc());
}

bool isDigits(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool ServiceValue::isPresent(const QJsonValue& value) {
    return !value.isUndefined() && !value.isNull();
}

std::optional<double> ServiceValue::number(const QJsonValue& value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

quint32 ServiceValue::toUint32(const QJsonValue& value) {
    const auto read = number(value);
    if (!read || !std::isfinite(*read)) {
        return 0;
    }
    double wrapped = std::fmod(std::trunc(*read), kTwoTo32);
    if (wrapped < 0) {
        wrapped += kTwoTo32;
    }
    return static_cast<quint32>(wrapped);
}

qint32 ServiceValue::toInt32(const QJsonValue& value) {
    return static_cast<qint32>(toUint32(value));
}

QString ServiceValue::text(const QJsonValue& value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

bool ServiceValue::flag(const QJsonValue& value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isString() && value.toString().trimmed() == QLatin1String("true")) {
        return true;
    }
    const auto read = number(value);
    return read && *read != 0 && !std::isnan(*read);
}

QDateTime ServiceValue::dateTime(const QJsonValue& value) {
    if (value.isDouble()) {
        return fromMs(value.toDouble());
    }
    if (!value.isString()) {
        return {};
    }
    QString text = value.toString().trimmed();
    if (isDigits(text)) {
        bool ok = false;
        const double ms = text.toDouble(&ok);
        return ok ? fromMs(ms) : QDateTime();
    }
    // The form "2024-05-01 12:30:00" of SQL databases.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' ')) {
        text[10] = QLatin1Char('T');
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        return {};
    }
    if (time.timeSpec() == Qt::LocalTime) {
        // No offset given: the service's times are UTC.
        time = QDateTime(time.date(), time.time(), QTimeZone::utc());
    }
    return time;
}

}  // namespace zanfolino
