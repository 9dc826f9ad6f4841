#include "platform/KeychainCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace zanfolino {

KeychainCredentialStore::KeychainCredentialStore(QString service) : _service(std::move(service)) {}

KeychainCredentialStore::Outcome KeychainCredentialStore::run(QKeychain::Job* job,
                                                              bool notFoundIsFine,
                                                              const std::function<void()>& done) {
    QEventLoop loop;
    bool finished = false;
    const auto connection = QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(JOB_TIMEOUT_MS, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) {
        // Touches wait until the store has answered; timers and the network go on.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QObject::disconnect(connection);
    if (!finished) {
        // It deletes itself whenever it ends.
        job->setAutoDelete(true);
        return Outcome::Failed;
    }
    const QKeychain::Error error = job->error();
    const bool missing =
        error == QKeychain::EntryNotFound || error == QKeychain::CouldNotDeleteEntry;
    Outcome outcome = Outcome::Failed;
    if (error == QKeychain::NoError) {
        outcome = Outcome::Done;
        if (done) {
            done();
        }
    } else if (missing && notFoundIsFine) {
        outcome = Outcome::NoEntry;
    }
    delete job;
    return outcome;
}

std::optional<QString> KeychainCredentialStore::read(const QString& key) {
    if (const auto known = _known.constFind(key); known != _known.constEnd()) {
        return *known;
    }
    std::optional<QString> value;
    if (_persistent) {
        auto* job = new QKeychain::ReadPasswordJob(_service);
        job->setAutoDelete(false);
        job->setKey(key);
        const Outcome outcome = run(job, true, [&] { value = job->textData(); });
        if (outcome == Outcome::Failed) {
            _persistent = false;
        }
    }
    _known.insert(key, value);
    return value;
}

void KeychainCredentialStore::write(const QString& key, const QString& value) {
    // The record saves both entries at every save (a sound switch, say): unchanged values
    // need no round trip to the secret service.
    const auto known = _known.constFind(key);
    const bool unchanged = known != _known.constEnd() && *known == value;
    _known.insert(key, value);
    if (!_persistent || unchanged) {
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setAutoDelete(false);
    job->setKey(key);
    job->setTextData(value);
    if (run(job, false) == Outcome::Failed) {
        _persistent = false;
    }
}

void KeychainCredentialStore::remove(const QString& key) {
    _known.insert(key, std::nullopt);
    if (!_persistent) {
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(_service);
    job->setAutoDelete(false);
    job->setKey(key);
    if (run(job, true) == Outcome::Failed) {
        _persistent = false;
    }
}

}  // namespace zanfolino
