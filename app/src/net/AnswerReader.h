#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantList>
#include <optional>
#include <stdexcept>

#include "protocol/fields.h"

namespace zanfolino {

// Thrown when an answer lacks a field its handler needs; ends the handling there.
class AnswerFieldMissing : public std::runtime_error {
public:
    explicit AnswerFieldMissing(const QString& field) : std::runtime_error(field.toStdString()) {}
};

class AnswerReader;

// One value of an answer of the service, read by the rules its answers follow. The service
// writes numbers as JSON numbers or as texts, so every number reader takes both; the rule is
// the reader's name:
//
//   integer()        a number (truncated) or a text that is one integer as a whole ("401",
//                    " -3 "); none for anything else. The status and error codes.
//   leadingInteger() the leading-digits rule: a text counts by its leading decimal digits
//                    after an optional sign ("20s" is 20), a number by its value if it is
//                    whole and fits an int; 0 for anything else ("abc", "", 15.5). The
//                    settings.
//   id()             a number from 0 to 4294967295 (truncated), or a text's leading decimal
//                    digits without sign if they fit; 0 for anything else. Player ids.
//   storedNumber()   a number, a text that is one number as a whole ("12.5", "1e3") or a
//                    Boolean (1 or 0), truncated, if it lies from 0 to 4294967295; 0 for
//                    anything else. The numbers of the app's own files.
//   number()         a number, or a text that is one number as a whole; none for anything
//                    else (an empty text too).
//   uint32(),        a number or a text of one, fractions cut, wrapping at 32 bits (-1 is
//   int32()          4294967295); 0 for anything else. The duels' ids, points and answers.
//   text()           a text as it is, a number in its shortest decimal form ("7", "0.5"), a
//                    Boolean as "true" or "false"; empty for anything else. Ids as texts.
//   flag()           true for true and for the text "true".
//   numberFlag()     true for true, the text "true" and a number other than 0 (also as a
//                    text). The flags of the answer lists.
//   dateTime()       the time of a change: an ISO 8601 date text ("2024-05-01T12:30:00Z",
//                    offsets and milliseconds allowed, a space for the "T" too; without an
//                    offset it is UTC), or milliseconds since 1970-01-01 00:00 UTC as a number
//                    or a text of digits; anything else is no time (an invalid QDateTime).
class AnswerField {
public:
    explicit AnswerField(QJsonValue value = {}, QString name = {});

    // Absent or null.
    bool isMissing() const;
    // Missing, or an empty text.
    bool isEmpty() const;
    const QJsonValue& value() const { return _value; }

    std::optional<qint64> integer() const;
    int leadingInteger() const;
    quint32 id() const;
    quint32 storedNumber() const;
    std::optional<double> number() const;
    quint32 uint32() const;
    qint32 int32() const;
    QString text() const;
    bool flag() const;
    bool numberFlag() const;
    QDateTime dateTime() const;
    // An array as it is; an empty one for anything else.
    QJsonArray list() const;
    // A nested object to read fields from; AnswerFieldMissing when the value is none.
    AnswerReader object() const;

private:
    QJsonValue _value;
    QString _name;
};

// An answer of the service, or an object inside one: its fields, required or optional.
class AnswerReader {
public:
    explicit AnswerReader(QJsonValue answer);

    const QJsonValue& value() const { return _answer; }
    bool isObject() const { return _answer.isObject(); }
    // The answer as an object to read fields from; AnswerFieldMissing when it is none.
    const AnswerReader& object() const;
    // The answer as JSON, for data classes that read their own entries; AnswerFieldMissing
    // when it is no object, or no list.
    QJsonObject jsonObject() const;
    QJsonArray jsonList() const;

    // A field the handler cannot do without: AnswerFieldMissing when it is absent or null,
    // or when the answer is no object.
    AnswerField required(const QString& key) const;
    AnswerField required(const char* key) const;
    // A field that may be absent (then isMissing()); an answer that is no object has none.
    AnswerField optional(const QString& key) const;
    // The same by a Latin-1 name, such as those of protocol/fields.h.
    AnswerField optional(const char* key) const;
    // The entries of a list answer that are objects, as maps; none when it is no list.
    QVariantList records() const;

private:
    QJsonValue _answer;
};

}  // namespace zanfolino
