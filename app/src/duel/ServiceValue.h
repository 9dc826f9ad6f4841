#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace zanfolino {

// Values of the service's duel answers as the duel data stores them. The service writes
// numbers as JSON numbers or as texts of digits; ids are texts or numbers alike.
class ServiceValue {
public:
    // Neither absent nor null.
    static bool isPresent(const QJsonValue& value);
    // A number, or a text holding one; none otherwise (an empty text too).
    static std::optional<double> number(const QJsonValue& value);
    // The value as an unsigned or signed 32-bit number: fractions are cut, values out of
    // range wrap at 32 bits (-1 is 4294967295); no number is 0.
    static quint32 toUint32(const QJsonValue& value);
    static qint32 toInt32(const QJsonValue& value);
    // An id as text: a number in decimal digits (12, not "12.0"), a text as it is; "" for
    // none.
    static QString text(const QJsonValue& value);
    // A flag of an answer list: true, a non-zero number, or a text of one.
    static bool flag(const QJsonValue& value);
    // The time of a change: an ISO 8601 date text ("2024-05-01T12:30:00Z", offsets and
    // milliseconds allowed, a space for the "T" too; without an offset it is UTC), or
    // milliseconds since 1970-01-01 00:00 UTC as a number or a text of digits. Anything else
    // is no time (an invalid QDateTime).
    static QDateTime dateTime(const QJsonValue& value);
};

}  // namespace zanfolino
