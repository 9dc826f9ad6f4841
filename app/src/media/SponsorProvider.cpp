#include "media/SponsorProvider.h"

#include "platform/SingleInstance.h"

namespace zanfolino {

SponsorProvider& SponsorProvider::instance() {
    return SingleInstance<SponsorProvider>::get();
}

SponsorProvider::SponsorProvider() : ImageProvider(QStringLiteral("sponsors")) {}

QImage SponsorProvider::sponsorById(const QString& id) const {
    const QImage logo = imageByName(id);
    return logo.isNull() ? transparent() : logo;
}

QImage SponsorProvider::transparent() {
    static const QImage image = [] {
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(Qt::transparent);
        return pixel;
    }();
    return image;
}

}  // namespace zanfolino
