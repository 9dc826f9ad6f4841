#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace zanfolino {

struct Amf3Array;

// One decoded AMF3 value of the kinds the answer journal is made of.
struct Amf3Value {
    enum class Type { Undefined, Null, False, True, Integer, Double, String, Array };

    Type type = Type::Undefined;
    qint32 integer = 0;  // Integer
    double number = 0;   // Double
    QString text;        // String
    // Array. Shared, because an object reference names the very array read before it.
    std::shared_ptr<const Amf3Array> array;

    bool isNull() const { return type == Type::Null || type == Type::Undefined; }
    bool isNumber() const { return type == Type::Integer || type == Type::Double; }
    bool isArray() const { return type == Type::Array && array != nullptr; }
};

// An AMF3 array: the associative part (name–value pairs in the order written) and the dense
// part (positions 0, 1, …).
struct Amf3Array {
    QList<QPair<QString, Amf3Value>> associative;
    QList<Amf3Value> dense;
};

}  // namespace zanfolino
