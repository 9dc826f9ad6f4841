#include "media/Sponsor.h"

#include "media/SponsorProvider.h"
#include "platform/PropertyChange.h"

namespace zanfolino {

Sponsor::Sponsor(QObject* parent) : QObject(parent) {}

void Sponsor::setId(const QString& id) {
    assignChanged(_id, id, [this] { emit idChanged(); });
}

void Sponsor::setName(const QString& name) {
    assignChanged(_name, name, [this] { emit nameChanged(); });
}

void Sponsor::setImage(const QImage& image) {
    if (_image.cacheKey() == image.cacheKey()) {
        return;
    }
    _image = image;
    emit imageChanged();
}

QUrl Sponsor::imageUrl() const {
    return QUrl(SponsorProvider::instance().urlFor(_id));
}

}  // namespace zanfolino
