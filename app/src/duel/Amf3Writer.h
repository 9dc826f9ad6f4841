#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

namespace zanfolino {

// Writes AMF3 values as a conforming encoder does: integers in the 29-bit form (doubles
// outside its range), strings once and then by reference, arrays as a header, the
// associative pairs ending with the empty name, and then the dense values.
class Amf3Writer {
public:
    static constexpr qint64 INTEGER_MIN = -(qint64{1} << 28);
    static constexpr qint64 INTEGER_MAX = (qint64{1} << 28) - 1;

    void writeNull();
    void writeBool(bool value);
    void writeInteger(qint64 value);
    void writeDouble(double value);
    void writeString(QStringView text);

    // An array with `denseCount` dense values: then the pairs (writeKey and a value each),
    // endAssociative, and the dense values. Answers the array's place in the object table.
    int beginArray(qsizetype denseCount);
    void writeKey(QStringView name);
    void endAssociative();
    // An array written before, by its place in the object table.
    void writeArrayReference(int index);

    const QByteArray& bytes() const { return _out; }

private:
    void writeU29(quint32 value);
    void writeStringBody(QStringView text);

    QByteArray _out;
    QHash<QString, int> _strings;
    int _objects = 0;
};

}  // namespace zanfolino
