#include "net/RequestSigner.h"

#include <QMessageAuthenticationCode>
#include <QUrl>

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
        case QMetaType::Float: {
            const double d = value.toDouble();
            return QString::number(d, 'g', 17);
        }
        default:
            return value.toString();
    }
}

QString RequestSigner::signedText(const QVariantMap& fields) {
    // QMap orders its keys by UTF-16 code units: capitals before "_" before small letters,
    // digits before letters.
    QStringList values;
    values.reserve(fields.size());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key() != QLatin1String("hash")) {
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
    fields.remove(QStringLiteral("hash"));
    fields.insert(QStringLiteral("timestamp"), timestampMs);
    fields.insert(QStringLiteral("app_id"), APP_ID);
    fields.insert(QStringLiteral("hash"), hash(signedText(fields), secret));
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
