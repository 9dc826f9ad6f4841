#pragma once

#include <QObject>

namespace zanfolino {

// What the player sees of the service's error answers and of a request that timed out: the
// alert with the service's message or a text of the app's own, the question to register a
// Facebook user the service does not know, the way back to the start screen.
class ServiceErrorDialogs : public QObject {
    Q_OBJECT

public:
    static ServiceErrorDialogs& instance();
    ServiceErrorDialogs();

private:
    void show(qint64 code, const QString& message);
    void timedOut();
};

}  // namespace zanfolino
