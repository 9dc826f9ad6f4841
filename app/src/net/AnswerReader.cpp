#include "net/AnswerReader.h"

#include <QTimeZone>
#include <QVariant>
#include <cmath>
#include <limits>

namespace zanfolino {

namespace {

// Where the leading decimal digits of a text end (after a sign, if one is allowed).
qsizetype leadingDigitsEnd(const QString& text, bool sign) {
    qsizetype end = 0;
    if (sign && end < text.size() && (text[end] == u'-' || text[end] == u'+')) {
        ++end;
    }
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) {
        ++end;
    }
    return end;
}

constexpr double kUnsignedMax = std::numeric_limits<quint32>::max();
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

AnswerField::AnswerField(QJsonValue value, QString name)
    : _value(std::move(value)), _name(std::move(name)) {}

bool AnswerField::isMissing() const {
    return _value.isUndefined() || _value.isNull();
}

bool AnswerField::isEmpty() const {
    return isMissing() || (_value.isString() && _value.toString().isEmpty());
}

std::optional<qint64> AnswerField::integer() const {
    if (_value.isDouble()) {
        const double number = _value.toDouble();
        // 2^63 is the first double past qint64's range.
        if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    if (_value.isString()) {
        bool ok = false;
        const qint64 number = _value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

int AnswerField::leadingInteger() const {
    if (_value.isDouble()) {
        return _value.toInt();  // a whole number in int's range, else 0
    }
    const QString text = _value.toString().trimmed();
    bool ok = false;
    const int number = text.left(leadingDigitsEnd(text, true)).toInt(&ok);
    return ok ? number : 0;
}

quint32 AnswerField::id() const {
    if (_value.isDouble()) {
        const double number = _value.toDouble();
        return number >= 0 && number <= kUnsignedMax ? static_cast<quint32>(number) : 0;
    }
    const QString text = _value.toString().trimmed();
    bool ok = false;
    const quint32 id = text.left(leadingDigitsEnd(text, false)).toUInt(&ok);
    return ok ? id : 0;
}

quint32 AnswerField::storedNumber() const {
    double number = 0;
    if (_value.isDouble()) {
        number = _value.toDouble();
    } else if (_value.isString()) {
        bool ok = false;
        number = _value.toString().trimmed().toDouble(&ok);
        if (!ok) {
            number = 0;
        }
    } else if (_value.isBool()) {
        number = _value.toBool() ? 1 : 0;
    }
    if (!std::isfinite(number) || number < 0 || number > kUnsignedMax) {
        return 0;
    }
    return static_cast<quint32>(number);
}

std::optional<double> AnswerField::number() const {
    if (_value.isDouble()) {
        return _value.toDouble();
    }
    if (_value.isString()) {
        bool ok = false;
        const double number = _value.toString().trimmed().toDouble(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

quint32 AnswerField::uint32() const {
    const auto read = number();
    if (!read || !std::isfinite(*read)) {
        return 0;
    }
    double wrapped = std::fmod(std::trunc(*read), kTwoTo32);
    if (wrapped < 0) {
        wrapped += kTwoTo32;
    }
    return static_cast<quint32>(wrapped);
}

qint32 AnswerField::int32() const {
    return static_cast<qint32>(uint32());
}

QString AnswerField::text() const {
    // Numbers in their shortest decimal form, Booleans as "true" or "false", others empty.
    return _value.isString() ? _value.toString() : _value.toVariant().toString();
}

bool AnswerField::flag() const {
    return _value.isBool() ? _value.toBool() : _value.toString() == QLatin1String("true");
}

bool AnswerField::numberFlag() const {
    if (_value.isBool()) {
        return _value.toBool();
    }
    if (_value.isString() && _value.toString().trimmed() == QLatin1String("true")) {
        return true;
    }
    const auto read = number();
    return read && *read != 0 && !std::isnan(*read);
}

QDateTime AnswerField::dateTime() const {
    if (_value.isDouble()) {
        return fromMs(_value.toDouble());
    }
    if (!_value.isString()) {
        return {};
    }
    QString text = _value.toString().trimmed();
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

QJsonArray AnswerField::list() const {
    return _value.toArray();
}

AnswerReader AnswerField::object() const {
    if (!_value.isObject()) {
        throw AnswerFieldMissing(_name);
    }
    return AnswerReader(_value);
}

AnswerReader::AnswerReader(QJsonValue answer) : _answer(std::move(answer)) {}

const AnswerReader& AnswerReader::object() const {
    if (!_answer.isObject()) {
        throw AnswerFieldMissing(QStringLiteral("(object)"));
    }
    return *this;
}

QJsonObject AnswerReader::jsonObject() const {
    return object().value().toObject();
}

QJsonArray AnswerReader::jsonList() const {
    if (!_answer.isArray()) {
        throw AnswerFieldMissing(QStringLiteral("(list)"));
    }
    return _answer.toArray();
}

AnswerField AnswerReader::required(const QString& key) const {
    AnswerField field = optional(key);
    if (field.isMissing()) {
        throw AnswerFieldMissing(key);
    }
    return field;
}

AnswerField AnswerReader::optional(const QString& key) const {
    return AnswerField(_answer.toObject().value(key), key);
}

AnswerField AnswerReader::required(const char* key) const {
    return required(QString::fromLatin1(key));
}

AnswerField AnswerReader::optional(const char* key) const {
    return optional(QString::fromLatin1(key));
}

QVariantList AnswerReader::records() const {
    QVariantList records;
    for (const QJsonValue& entry : _answer.toArray()) {
        if (entry.isObject()) {
            records.append(entry.toObject().toVariantMap());
        }
    }
    return records;
}

}  // namespace zanfolino
