#pragma once

#include "platform/ReachabilityMonitor.h"

#include <QUrl>

namespace zanfolino::test {

class FakeReachabilityMonitor final : public ReachabilityMonitor {
    Q_OBJECT
public:
    explicit FakeReachabilityMonitor(QUrl url) : _url(std::move(url)) {}
    void start() override { _started = true; }
    bool available() const override { return _available; }
    void recheck() override { ++_rechecks; }

    void report(bool available) {
        _available = available;
        emit statusReported(available);
    }
    bool started() const { return _started; }
    // How often the app asked for a check beyond the first.
    int rechecks() const { return _rechecks; }
    const QUrl& url() const { return _url; }

private:
    QUrl _url;
    bool _started = false;
    bool _available = false;
    int _rechecks = 0;
};

}  // namespace zanfolino::test
