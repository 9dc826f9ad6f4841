#pragma once

#include "net/Endpoints.h"
#include "platform/Backoff.h"
#include "platform/Scheduler.h"

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>

namespace zanfolino {

// Keeps the requests of the start-up going until they got through: the settings and the picture
// list are asked for again after a failure (an error answer, the time-out, a lost connection)
// after 2 s, 4 s, 8 s, then every 10 s, for the app cannot leave its launch image without them.
// Once the start takes longer than a moment, `status` says on the launch image what is going on.
class StartupRetry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    // QML's singleton is the start-up's one.
    static StartupRetry* create(QQmlEngine*, QJSEngine*);
    static constexpr qint64 FIRST_RETRY_MS = 2000;
    static constexpr qint64 LONGEST_RETRY_MS = 10000;
    // A start quicker than this needs no words.
    static constexpr qint64 QUIET_MS = 3000;
    static inline const QString CONNECTING = QStringLiteral("Verbinde mit dem Server…");
    // "Keine Verbindung – neuer Versuch in <seconds> s"
    static QString waitingText(qint64 seconds);

    explicit StartupRetry(QObject* parent = nullptr);
    ~StartupRetry() override;

    // The start-up asks for the settings now: the quiet moment begins, and failures of its
    // requests are tried again from now on.
    void start();
    // Empty during the quiet moment and once the start-up is through.
    QString status() const { return _quietOver && !_done ? _status : QString(); }

signals:
    void statusChanged();

private:
    void failed(const Endpoint& endpoint);
    void retry();
    void tick();
    void finish();
    void show(const QString& status);
    void cancelTimers();
    Scheduler& scheduler() const;

    bool _started = false;
    bool _done = false;
    bool _quietOver = false;
    QString _status = CONNECTING;
    bool _settingsFailed = false;
    bool _imagesFailed = false;
    // Without jitter: the launch image counts the wait down in whole seconds.
    Backoff _backoff{FIRST_RETRY_MS, LONGEST_RETRY_MS};
    qint64 _secondsLeft = 0;
    Scheduler::TimerId _quiet = Scheduler::NoTimer;
    Scheduler::TimerId _retry = Scheduler::NoTimer;
    Scheduler::TimerId _tick = Scheduler::NoTimer;
};

}  // namespace zanfolino
