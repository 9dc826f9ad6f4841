#include "shell/StartupRetry.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "media/MediaRequests.h"
#include "net/WebserviceConnector.h"
#include "platform/Platform.h"
#include "platform/QmlInstance.h"
#include "shell/AppStartup.h"

#include <utility>

namespace zanfolino {

StartupRetry* StartupRetry::create(QQmlEngine*, QJSEngine*) {
    return qmlInstance(AppStartup::instance().retry());
}

namespace {
constexpr qint64 kSecondMs = 1000;
}  // namespace

QString StartupRetry::waitingText(qint64 seconds) {
    return QStringLiteral("Keine Verbindung – neuer Versuch in %1 s").arg(seconds);
}

StartupRetry::StartupRetry(QObject* parent) : QObject(parent) {
    connect(&WebserviceConnector::instance(), &WebserviceConnector::requestFailed, this,
            &StartupRetry::failed);
    connect(&Configuration::instance(), &Configuration::imageCachesDone, this,
            &StartupRetry::finish);
}

StartupRetry::~StartupRetry() {
    cancelTimers();
}

Scheduler& StartupRetry::scheduler() const {
    return *Platform::current().scheduler;
}

void StartupRetry::cancelTimers() {
    for (Scheduler::TimerId* timer : {&_quiet, &_retry, &_tick}) {
        scheduler().cancel(*timer);
        *timer = Scheduler::NoTimer;
    }
}

void StartupRetry::start() {
    if (_done || _started) {
        return;
    }
    _started = true;
    _quiet = scheduler().schedule(QUIET_MS, [this] {
        _quiet = Scheduler::NoTimer;
        _quietOver = true;
        emit statusChanged();
    });
}

void StartupRetry::failed(const Endpoint& endpoint) {
    if (!_started || _done || (endpoint != ENDPOINT_SETTINGS && endpoint != ENDPOINT_IMAGES)) {
        return;
    }
    (endpoint == ENDPOINT_SETTINGS ? _settingsFailed : _imagesFailed) = true;
    if (_retry != Scheduler::NoTimer) {
        return;  // one retry on its way takes both
    }
    const qint64 delay = _backoff.waitFor(_backoff.stepMs());
    _backoff.grow();
    _secondsLeft = delay / kSecondMs;
    _retry = scheduler().schedule(delay, [this] {
        _retry = Scheduler::NoTimer;
        retry();
    });
    _tick = scheduler().schedule(kSecondMs, [this] { tick(); });
    show(waitingText(_secondsLeft));
}

void StartupRetry::tick() {
    _tick = Scheduler::NoTimer;
    if (--_secondsLeft <= 0) {
        return;
    }
    show(waitingText(_secondsLeft));
    _tick = scheduler().schedule(kSecondMs, [this] { tick(); });
}

void StartupRetry::retry() {
    scheduler().cancel(_tick);
    _tick = Scheduler::NoTimer;
    show(CONNECTING);
    // The alerts of the failed tries said what the launch image says now.
    DialogManager::instance().clear();
    if (std::exchange(_settingsFailed, false)) {
        AppStartup::fetchSettings();  // its answer asks for the pictures
        _imagesFailed = false;
    } else if (std::exchange(_imagesFailed, false)) {
        MediaRequests::instance().fetchImages();
    }
}

void StartupRetry::finish() {
    if (_done) {
        return;
    }
    const QString before = status();
    _done = true;
    cancelTimers();
    if (!before.isEmpty()) {
        emit statusChanged();
    }
}

void StartupRetry::show(const QString& status) {
    if (status == _status) {
        return;
    }
    const QString before = this->status();
    _status = status;
    if (this->status() != before) {
        emit statusChanged();
    }
}

}  // namespace zanfolino
