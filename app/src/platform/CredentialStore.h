#pragma once

#include <QString>
#include <optional>

namespace zanfolino {

// The device's secure credential store (keychain, keystore, secret service) for the few
// secrets of the app. Calls are synchronous and run on the UI thread.
//
// When the device offers no secure store, entries written during this run are kept in memory
// and answered from there until the app ends; nothing is ever written anywhere else.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The entry's value; none when there is no such entry.
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    // Removing an entry that does not exist is not an error.
    virtual void remove(const QString& key) = 0;
    // False once the device's store has failed; entries then live for this run only.
    virtual bool persistent() const = 0;
};

}  // namespace zanfolino
