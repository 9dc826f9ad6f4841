#include "duel/Amf3Writer.h"

#include <QtEndian>
#include <cstring>

namespace zanfolino {

void Amf3Writer::writeU29(quint32 value) {
    value &= 0x1FFFFFFFu;
    if (value < 0x80u) {
        _out += static_cast<char>(value);
    } else if (value < 0x4000u) {
        _out += static_cast<char>(0x80u | (value >> 7));
        _out += static_cast<char>(value & 0x7Fu);
    } else if (value < 0x200000u) {
        _out += static_cast<char>(0x80u | (value >> 14));
        _out += static_cast<char>(0x80u | ((value >> 7) & 0x7Fu));
        _out += static_cast<char>(value & 0x7Fu);
    } else {
        _out += static_cast<char>(0x80u | (value >> 22));
        _out += static_cast<char>(0x80u | ((value >> 15) & 0x7Fu));
        _out += static_cast<char>(0x80u | ((value >> 8) & 0x7Fu));
        _out += static_cast<char>(value & 0xFFu);
    }
}

void Amf3Writer::writeNull() {
    _out += '\x01';
}

void Amf3Writer::writeBool(bool value) {
    _out += value ? '\x03' : '\x02';
}

void Amf3Writer::writeInteger(qint64 value) {
    if (value < INTEGER_MIN || value > INTEGER_MAX) {
        writeDouble(static_cast<double>(value));
        return;
    }
    _out += '\x04';
    writeU29(static_cast<quint32>(value));  // two's complement, cut to 29 bits
}

void Amf3Writer::writeDouble(double value) {
    _out += '\x05';
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char big[8];
    qToBigEndian(bits, big);
    _out.append(big, 8);
}

void Amf3Writer::writeStringBody(QStringView text) {
    if (text.isEmpty()) {
        _out += '\x01';
        return;
    }
    const QString key = text.toString();
    const auto known = _strings.constFind(key);
    if (known != _strings.constEnd()) {
        writeU29(static_cast<quint32>(*known) << 1);
        return;
    }
    const QByteArray utf8 = key.toUtf8();
    _strings.insert(key, static_cast<int>(_strings.size()));
    writeU29((static_cast<quint32>(utf8.size()) << 1) | 1u);
    _out += utf8;
}

void Amf3Writer::writeString(QStringView text) {
    _out += '\x06';
    writeStringBody(text);
}

int Amf3Writer::beginArray(qsizetype denseCount) {
    _out += '\x09';
    writeU29((static_cast<quint32>(denseCount) << 1) | 1u);
    return _objects++;
}

void Amf3Writer::writeKey(QStringView name) {
    writeStringBody(name);
}

void Amf3Writer::endAssociative() {
    _out += '\x01';
}

void Amf3Writer::writeArrayReference(int index) {
    _out += '\x09';
    writeU29(static_cast<quint32>(index) << 1);
}

}  // namespace zanfolino
