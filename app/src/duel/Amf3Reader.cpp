#include "duel/Amf3Reader.h"

#include <QtEndian>
#include <cstring>

namespace zanfolino {

namespace {
enum Marker : quint8 {
    UNDEFINED = 0x00,
    NULL_MARKER = 0x01,
    FALSE_MARKER = 0x02,
    TRUE_MARKER = 0x03,
    INTEGER = 0x04,
    DOUBLE = 0x05,
    STRING = 0x06,
    ARRAY = 0x09,
};
}  // namespace

Amf3Reader::Amf3Reader(QByteArrayView bytes, Limits limits) : _bytes(bytes), _limits(limits) {}

std::optional<Amf3Value> Amf3Reader::read() {
    Amf3Value value;
    if (!readValue(value, 0)) {
        return std::nullopt;
    }
    return value;
}

bool Amf3Reader::count(qsizetype values) {
    _values += values;
    return _values <= _limits.maxValues;
}

bool Amf3Reader::readU29(quint32& value) {
    // 1 to 4 bytes, big-endian: 7 bits from each of the first three while their top bit is
    // set, all 8 bits of a fourth.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (atEnd()) {
            return false;
        }
        const auto byte = static_cast<quint8>(_bytes[_position++]);
        if (i == 3) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0) {
            return true;
        }
    }
    return true;
}

bool Amf3Reader::readDouble(double& value) {
    if (remaining() < 8) {
        return false;
    }
    const auto bits = qFromBigEndian<quint64>(_bytes.data() + _position);
    _position += 8;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool Amf3Reader::readString(QString& text) {
    quint32 header = 0;
    if (!readU29(header)) {
        return false;
    }
    const qsizetype index = header >> 1;
    if ((header & 1u) == 0) {
        if (index >= _strings.size()) {
            return false;
        }
        text = _strings.at(index);
        return true;
    }
    const qsizetype length = index;
    if (length > remaining()) {
        return false;
    }
    text = QString::fromUtf8(_bytes.data() + _position, length);
    _position += length;
    if (length > 0) {  // the empty string is never sent by reference
        _strings.append(text);
    }
    return true;
}

bool Amf3Reader::readArray(Amf3Value& value, int depth) {
    quint32 header = 0;
    if (!readU29(header)) {
        return false;
    }
    const qsizetype index = header >> 1;
    value.type = Amf3Value::Type::Array;
    if ((header & 1u) == 0) {
        if (index >= static_cast<qsizetype>(_objects.size()) || !_objects[index].complete) {
            return false;  // unknown, or an array still being read: a cycle
        }
        value.array = _objects[index].array;
        return count(_objects[index].values);
    }
    if (depth >= _limits.maxDepth) {
        return false;
    }
    const qsizetype denseCount = index;
    if (denseCount > remaining()) {  // every value takes at least one byte
        return false;
    }
    const qsizetype before = _values;
    if (!count(1)) {
        return false;
    }
    auto array = std::make_shared<Amf3Array>();
    const std::size_t slot = _objects.size();
    _objects.push_back({array, false, 0});
    for (;;) {
        QString key;
        if (!readString(key)) {
            return false;
        }
        if (key.isEmpty()) {
            break;
        }
        Amf3Value item;
        if (!readValue(item, depth + 1)) {
            return false;
        }
        array->associative.append({key, std::move(item)});
    }
    array->dense.reserve(denseCount);
    for (qsizetype i = 0; i < denseCount; ++i) {
        Amf3Value item;
        if (!readValue(item, depth + 1)) {
            return false;
        }
        array->dense.append(std::move(item));
    }
    _objects[slot].complete = true;
    _objects[slot].values = _values - before;
    value.array = std::move(array);
    return true;
}

bool Amf3Reader::readValue(Amf3Value& value, int depth) {
    if (atEnd()) {
        return false;
    }
    const auto marker = static_cast<quint8>(_bytes[_position++]);
    switch (marker) {
        case UNDEFINED:
            value.type = Amf3Value::Type::Undefined;
            return count(1);
        case NULL_MARKER:
            value.type = Amf3Value::Type::Null;
            return count(1);
        case FALSE_MARKER:
            value.type = Amf3Value::Type::False;
            return count(1);
        case TRUE_MARKER:
            value.type = Amf3Value::Type::True;
            return count(1);
        case INTEGER: {
            quint32 bits = 0;
            if (!readU29(bits)) {
                return false;
            }
            value.type = Amf3Value::Type::Integer;
            // 29-bit two's complement.
            value.integer = (bits & 0x10000000u) != 0
                                ? static_cast<qint32>(bits) - static_cast<qint32>(0x20000000)
                                : static_cast<qint32>(bits);
            return count(1);
        }
        case DOUBLE:
            value.type = Amf3Value::Type::Double;
            return readDouble(value.number) && count(1);
        case STRING:
            value.type = Amf3Value::Type::String;
            return readString(value.text) && count(1);
        case ARRAY:
            return readArray(value, depth);
        default:
            return false;
    }
}

}  // namespace zanfolino
