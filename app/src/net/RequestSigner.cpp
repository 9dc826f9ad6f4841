#include "net/RequestSigner.h"

#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <cmath>

#include "protocol/fields.h"

namespace zanfolino {

QString RequestSigner::valueText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            return value.toString();
        case QMetaType::Double:
        case QMetaType::Float:
            return numberText(value.toDouble());
        default:
            return value.toString();
    }
}

QString RequestSigner::numberText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    if (value == 0) {
        return QStringLiteral("0");  // -0 too
    }
    // The shortest digits that read back to the value, and where the decimal point goes:
    // value = 0.digits × 10^point.
    const QString scientific =
        QString::number(std::abs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype e = scientific.indexOf(u'e');
    const QString digits = scientific.left(e).remove(u'.');
    const int point = scientific.mid(e + 1).toInt() + 1;
    const auto count = static_cast<int>(digits.size());

    QString text = value < 0 ? QStringLiteral("-") : QString();
    if (count <= point && point <= 21) {
        text += digits + QString(point - count, u'0');
    } else if (0 < point && point <= 21) {
        text += digits.left(point) + u'.' + digits.mid(point);
    } else if (-6 < point && point <= 0) {
        text += QStringLiteral("0.") + QString(-point, u'0') + digits;
    } else {
        const int exponent = point - 1;
        text += digits.left(1);
        if (count > 1) {
            text += u'.' + digits.mid(1);
        }
        text += u'e' + QString(exponent < 0 ? u'-' : u'+') + QString::number(std::abs(exponent));
    }
    return text;
}

QString RequestSigner::signedText(const QVariantMap& fields) {
    // QMap orders its keys by UTF-16 code units: capitals before "_" before small letters,
    // digits before letters.
    QStringList values;
    values.reserve(fields.size());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key() != QLatin1StringView(protocol::field::kHash)) {
            values.append(valueText(it.value()));
        }
    }
    return values.join(QLatin1Char(' '));
}

QString RequestSigner::hash(const QString& text, const QByteArray& secret) {
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text.toUtf8(), secret, QCryptographicHash::Sha256)
            .toHex());
}

void RequestSigner::sign(QVariantMap& fields, qint64 timestampMs, const QByteArray& secret) {
    const QString hashField = QString::fromLatin1(protocol::field::kHash);
    fields.remove(hashField);
    fields.insert(QString::fromLatin1(protocol::field::kTimestamp), timestampMs);
    fields.insert(QString::fromLatin1(protocol::field::kAppId), APP_ID);
    fields.insert(hashField, hash(signedText(fields), secret));
}

QByteArray formEncode(const QVariantMap& fields) {
    QByteArray body;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += QUrl::toPercentEncoding(it.key());
        body += '=';
        body += QUrl::toPercentEncoding(RequestSigner::valueText(it.value()));
    }
    return body;
}

}  // namespace zanfolino
