#include "platform/KeychainCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace zanfolino {

KeychainCredentialStore::KeychainCredentialStore(QString service) : _service(std::move(service)) {}

KeychainCredentialStore::~KeychainCredentialStore() {
    flush();
    for (qsizetype i = 0; i < _queue.size(); ++i) {
        _queue[i]->disconnect();
        if (i == 0) {
            _queue[i]->setAutoDelete(true);  // still running: it deletes itself when it ends
        } else {
            delete _queue[i];
        }
    }
}

void KeychainCredentialStore::enqueue(QKeychain::Job* job) {
    job->setAutoDelete(false);
    QObject::connect(job, &QKeychain::Job::finished, [this, job] { finished(job); });
    _queue.append(job);
    if (_queue.size() == 1) {
        startNext();
    }
}

void KeychainCredentialStore::startNext() {
    if (!_queue.isEmpty()) {
        _queue.first()->start();
    }
}

void KeychainCredentialStore::finished(QKeychain::Job* job) {
    if (_queue.isEmpty() || _queue.first() != job) {
        return;
    }
    _queue.removeFirst();
    const QKeychain::Error error = job->error();
    const bool removal = qobject_cast<QKeychain::DeletePasswordJob*>(job) != nullptr;
    if (error != QKeychain::NoError && !(removal && error == QKeychain::EntryNotFound)) {
        _persistent = false;
        // The store failed: what is still queued would fail too, and memory holds the values.
        for (auto* rest : std::as_const(_queue)) {
            rest->deleteLater();
        }
        _queue.clear();
    }
    job->deleteLater();
    startNext();
}

void KeychainCredentialStore::flush() {
    if (_queue.isEmpty()) {
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(JOB_TIMEOUT_MS);
    while (!_queue.isEmpty() && timer.isActive()) {
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!_queue.isEmpty()) {
        _persistent = false;
    }
}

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
    const bool missing = error == QKeychain::EntryNotFound;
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
    job->setKey(key);
    job->setTextData(value);
    enqueue(job);
}

void KeychainCredentialStore::remove(const QString& key) {
    _known.insert(key, std::nullopt);
    if (!_persistent) {
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(_service);
    job->setKey(key);
    enqueue(job);
}

}  // namespace zanfolino
