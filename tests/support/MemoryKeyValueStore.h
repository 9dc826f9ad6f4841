#pragma once

#include "platform/KeyValueStore.h"

#include <QMap>

namespace zanfolino::test {

class MemoryKeyValueStore final : public KeyValueStore {
public:
    // Stores sharing one map behave like the same store reopened.
    explicit MemoryKeyValueStore(QMap<QString, QVariant>* shared = nullptr)
        : _values(shared != nullptr ? shared : &_own) {}
    QVariant value(const QString& key) const override { return _values->value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        _values->insert(key, value);
    }
    void remove(const QString& key) override { _values->remove(key); }

private:
    QMap<QString, QVariant> _own;
    QMap<QString, QVariant>* _values;
};

}  // namespace zanfolino::test
