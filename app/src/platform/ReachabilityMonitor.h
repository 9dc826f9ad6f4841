#pragma once

#include <QObject>

namespace zanfolino {

// Watches whether the web service can be reached.
class ReachabilityMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual bool available() const = 0;
    // Checks again now: the app's own traffic found the service unreachable (refused, reset,
    // no answer in time), which the last check may not have seen.
    virtual void recheck() = 0;

signals:
    // Every check reports, whether or not the availability changed.
    void statusReported(bool available);
};

}  // namespace zanfolino
