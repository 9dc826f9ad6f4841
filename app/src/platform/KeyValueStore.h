#pragma once

#include <QString>
#include <QVariant>

namespace zanfolino {

// A small persistent key-value store.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
};

}  // namespace zanfolino
