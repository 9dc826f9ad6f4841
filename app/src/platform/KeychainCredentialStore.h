#pragma once

#include "platform/CredentialStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace QKeychain {
class Job;
}

namespace zanfolino {

// CredentialStore over QtKeychain (Keychain on iOS, Keystore on Android, Secret Service on
// Linux), entries under one service name.
//
// Every value read or written is remembered for the run, so reads answer from memory. Writes
// and removals go to the secure store in the background, one job after another in the order
// they were made: a save in the middle of an answer handler must not run the event loop
// (timers, network answers) inside the handler. Only the first read of an entry waits for its
// job, in a local event loop that leaves user input queued, bounded by a time-out. When the
// secure store fails (no secret service, access denied, time-out) the store stops asking it
// for the rest of the run and keeps the entries in memory only. It never falls back to a
// plain file. The destructor waits (bounded) for the jobs still queued.
class KeychainCredentialStore final : public CredentialStore {
public:
    static inline const QString SERVICE = QStringLiteral("zanfolino");
    static constexpr int JOB_TIMEOUT_MS = 5000;

    explicit KeychainCredentialStore(QString service = SERVICE);
    ~KeychainCredentialStore() override;
    KeychainCredentialStore(const KeychainCredentialStore&) = delete;
    KeychainCredentialStore& operator=(const KeychainCredentialStore&) = delete;

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    bool persistent() const override { return _persistent; }
    // Waits until the queued writes and removals have reached the secure store.
    void flush();

private:
    enum class Outcome { Done, NoEntry, Failed };
    // Runs the job to its end and disposes of it. Failed rules the store out for the run.
    // `done` runs when the job succeeded, while the job still exists.
    Outcome run(QKeychain::Job* job, bool notFoundIsFine, const std::function<void()>& done = {});
    // Queues a write or removal job; it starts when the ones before it have ended.
    void enqueue(QKeychain::Job* job);
    void startNext();
    void finished(QKeychain::Job* job);

    QString _service;
    bool _persistent = true;
    // What this run knows of each entry: a value, or none for a known absent entry.
    QHash<QString, std::optional<QString>> _known;
    QList<QKeychain::Job*> _queue;  // the first one is running
};

}  // namespace zanfolino
