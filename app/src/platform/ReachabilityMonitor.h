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

signals:
    // Every check reports, whether or not the availability changed.
    void statusReported(bool available);
};

}  // namespace zanfolino
