#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include "protocol/endpoints.h"

namespace zanfolino {

// Signs request fields: adds timestamp and app_id, then hash, the HMAC-SHA256 of the values
// of all other fields, sorted by field name in character-code order and joined by spaces.
class RequestSigner {
public:
    static inline const QString APP_ID = QString::fromLatin1(protocol::kAppId);

    // A field's value as it is signed and sent: numbers in decimal, Booleans as "true" or
    // "false", texts unchanged.
    static QString valueText(const QVariant& value);
    // A number as a JavaScript client writes it (Number.prototype.toString): the fewest digits
    // that read back to the same number; exponent form from 1e21 up and below 1e-6.
    static QString numberText(double value);
    // The text the hash covers.
    static QString signedText(const QVariantMap& fields);
    static QString hash(const QString& text, const QByteArray& secret);
    static void sign(QVariantMap& fields, qint64 timestampMs, const QByteArray& secret);
};

// Form encoding (application/x-www-form-urlencoded) of fields; every key and value is
// percent-encoded as UTF-8, "+" included, so that no server reads it as a space.
QByteArray formEncode(const QVariantMap& fields);

}  // namespace zanfolino
