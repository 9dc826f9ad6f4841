#pragma once

#include "platform/KeyValueStore.h"

#include <QSettings>

namespace zanfolino {

// A named key-value store in the platform's settings (an ini file on desktops).
class SettingsKeyValueStore final : public KeyValueStore {
public:
    explicit SettingsKeyValueStore(const QString& name);
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    mutable QSettings _settings;
};

}  // namespace zanfolino
