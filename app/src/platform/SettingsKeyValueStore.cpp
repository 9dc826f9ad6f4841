#include "platform/SettingsKeyValueStore.h"

#include <QCoreApplication>

namespace zanfolino {

SettingsKeyValueStore::SettingsKeyValueStore(const QString& name)
    : _settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                name) {}

QVariant SettingsKeyValueStore::value(const QString& key) const {
    return _settings.value(key);
}

void SettingsKeyValueStore::setValue(const QString& key, const QVariant& value) {
    _settings.setValue(key, value);
    _settings.sync();
}

void SettingsKeyValueStore::remove(const QString& key) {
    _settings.remove(key);
    _settings.sync();
}

}  // namespace zanfolino
