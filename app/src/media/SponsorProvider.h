#pragma once

#include "media/ImageProvider.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

// Sponsor logos, by sponsor photo id; shown on the categories and the sponsor splash.
class SponsorProvider : public zanfolino::ImageProvider {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // QML shares the app's one instance.
    static SponsorProvider* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static SponsorProvider& instance();

    // The logo with that id; a fully transparent 1 × 1 picture when there is none.
    QImage sponsorById(const QString& id) const;
    static QImage transparent();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<SponsorProvider>;
    SponsorProvider();
};

}  // namespace zanfolino
