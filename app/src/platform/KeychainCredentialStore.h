#pragma once

#include "platform/CredentialStore.h"

#include <QHash>
#include <QString>
#include <functional>

namespace QKeychain {
class Job;
}

namespace zanfolino {

// CredentialStore over QtKeychain (Keychain on iOS, Keystore on Android, Secret Service on
// Linux), entries under one service name.
//
// QtKeychain's jobs are asynchronous; each call here waits for its job in a local event loop
// that leaves user input queued, bounded by a time-out, so the user record can keep its
// simple synchronous reads and writes. Every value read or written is also remembered for
// the run: later reads answer from memory, and when the secure store fails (no secret
// service, access denied, time-out) the store stops asking it for the rest of the run and
// keeps the entries in memory only. It never falls back to a plain file.
class KeychainCredentialStore final : public CredentialStore {
public:
    static inline const QString SERVICE = QStringLiteral("zanfolino");
    static constexpr int JOB_TIMEOUT_MS = 5000;

    explicit KeychainCredentialStore(QString service = SERVICE);

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    bool persistent() const override { return _persistent; }

private:
    enum class Outcome { Done, NoEntry, Failed };
    // Runs the job to its end and disposes of it. Failed rules the store out for the run.
    // `done` runs when the job succeeded, while the job still exists.
    Outcome run(QKeychain::Job* job, bool notFoundIsFine, const std::function<void()>& done = {});

    QString _service;
    bool _persistent = true;
    // What this run knows of each entry: a value, or none for a known absent entry.
    QHash<QString, std::optional<QString>> _known;
};

}  // namespace zanfolino
