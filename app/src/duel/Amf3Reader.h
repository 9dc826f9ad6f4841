#pragma once

#include "duel/Amf3Value.h"

#include <QByteArrayView>
#include <QList>
#include <optional>
#include <vector>

namespace zanfolino {

// Reads AMF3 values: undefined, null, false, true, integer (29-bit), double, string and array,
// with string and object references. Other markers (objects, dates, XML, byte arrays, vectors,
// dictionaries) are not read.
//
// The input may be hostile: nesting is limited, every length is checked against the bytes left
// before anything is allocated, a reference must name an array that is complete (no cycles),
// and the values reachable through references are counted, so that a small input cannot
// stand for an unbounded tree.
class Amf3Reader {
public:
    struct Limits {
        int maxDepth = 32;
        // Values in the tree as a reader of it sees them, references expanded.
        qsizetype maxValues = qsizetype{1} << 20;
    };

    explicit Amf3Reader(QByteArrayView bytes) : Amf3Reader(bytes, Limits{}) {}
    Amf3Reader(QByteArrayView bytes, Limits limits);

    // The next value; none when the bytes are not a value this reader takes (the reader then
    // stays at the fault).
    std::optional<Amf3Value> read();
    bool atEnd() const { return _position >= _bytes.size(); }
    qsizetype position() const { return _position; }

private:
    struct ObjectEntry {
        std::shared_ptr<const Amf3Array> array;
        bool complete = false;
        qsizetype values = 0;  // values of the complete array, itself included
    };

    bool readValue(Amf3Value& value, int depth);
    bool readU29(quint32& value);
    bool readDouble(double& value);
    bool readString(QString& text);
    bool readArray(Amf3Value& value, int depth);
    bool count(qsizetype values);
    qsizetype remaining() const { return _bytes.size() - _position; }

    QByteArrayView _bytes;
    Limits _limits;
    qsizetype _position = 0;
    qsizetype _values = 0;
    QList<QString> _strings;
    std::vector<ObjectEntry> _objects;
};

}  // namespace zanfolino
