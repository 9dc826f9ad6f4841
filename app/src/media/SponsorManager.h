#pragma once

#include "media/Sponsor.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QHash>
#include <QObject>

namespace zanfolino {

// One Sponsor per sponsor photo id for the whole run, so that every category of a sponsor
// shares one object and one logo.
class SponsorManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // QML shares the app's one instance.
    static SponsorManager* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static SponsorManager& instance();

    // The sponsor registered for `id`; the first call creates it with `name` and its logo,
    // later calls answer the same object and ignore `name`.
    Sponsor* add(const QString& id, const QString& name);
    Sponsor* find(const QString& id) const { return _sponsors.value(id); }

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<SponsorManager>;
    SponsorManager() = default;
    QHash<QString, Sponsor*> _sponsors;
};

}  // namespace zanfolino
