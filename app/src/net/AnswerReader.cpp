#include "net/AnswerReader.h"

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

QString AnswerField::text() const {
    // Numbers in their shortest decimal form, Booleans as "true" or "false", others empty.
    return _value.isString() ? _value.toString() : _value.toVariant().toString();
}

bool AnswerField::flag() const {
    return _value.isBool() ? _value.toBool() : _value.toString() == QLatin1String("true");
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
