#pragma once

#include "platform/SingleInstance.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

namespace zanfolino {

class KeyValueStore;

// Reports page views to the analytics server through its HTTP tracking interface. Each page
// view goes out at once on its own and is forgotten: no queue, no retry, no offline store, and
// nothing waits for the answer.
class PiwikTracker {
public:
    using Variables = QList<QPair<QString, QString>>;

    static constexpr int MAX_VISIT_VARIABLES = 5;
    static inline const QString TOO_MANY_VISIT_VARIABLES =
        QStringLiteral("Too much vars for visit");

    static PiwikTracker& instance() { return SingleInstance<PiwikTracker>::get(); }
    ~PiwikTracker();
    PiwikTracker(const PiwikTracker&) = delete;
    PiwikTracker& operator=(const PiwikTracker&) = delete;

    // Sets the visit variables from the device (app version, OS, manufacturer); on a device
    // with build properties they are replaced by those before this returns. Once per start.
    void init();
    // Sends one page view; `pageName` is a PiwikConstants text, possibly with a suffix.
    void trackPageView(const QString& pageName);
    // Replaces the visit variables. More than MAX_VISIT_VARIABLES fail with
    // TOO_MANY_VISIT_VARIABLES in `error` and leave the variables as they were.
    bool setCustomVariableVisit(const Variables& variables, QString* error = nullptr);

    // 1 at creation, one more after every request sent.
    int visitCount() const { return _visitCount; }
    const QString& visitorId() const { return _visitorId; }
    // The visit variables as sent in _cvar, or none before init().
    const std::optional<QString>& visitCVar() const { return _visitCVar; }

private:
    friend class SingleInstance<PiwikTracker>;
    PiwikTracker();

    QString loadVisitorId();
    void setRequestVar(const QString& name, const QString& value);
    void applyDeviceProperties();

    QString _trackingUrl;
    QString _siteBase;
    std::unique_ptr<KeyValueStore> _store;
    QString _visitorId;
    // One set of parameters, reused and updated for every request.
    QList<QPair<QString, QString>> _requestVars;
    int _visitCount = 1;
    std::optional<QString> _visitCVar;
};

}  // namespace zanfolino
