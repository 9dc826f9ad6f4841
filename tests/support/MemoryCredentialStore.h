#pragma once

#include "platform/CredentialStore.h"

#include <QMap>

namespace zanfolino::test {

// The device's credential store in memory. `entries` is what the device keeps across
// restarts of the app. setAvailable(false) plays a device without a secure store: entries
// then live for the run only (restart() forgets them), as the real store does.
class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<QString> read(const QString& key) override {
        const auto& from = _available ? entries : _run;
        const auto it = from.constFind(key);
        return it != from.constEnd() ? std::optional<QString>(*it) : std::nullopt;
    }
    void write(const QString& key, const QString& value) override {
        (_available ? entries : _run).insert(key, value);
        ++writes;
    }
    void remove(const QString& key) override { (_available ? entries : _run).remove(key); }
    bool persistent() const override { return _available; }

    void setAvailable(bool available) { _available = available; }
    // A new start of the app: what lived only in memory is gone.
    void restart() { _run.clear(); }

    QMap<QString, QString> entries;
    int writes = 0;

private:
    QMap<QString, QString> _run;
    bool _available = true;
};

}  // namespace zanfolino::test
