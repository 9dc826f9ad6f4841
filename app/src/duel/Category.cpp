#include "duel/Category.h"

#include "platform/PropertyChange.h"

namespace zanfolino {

Category::Category(QObject* parent) : QObject(parent) {}

void Category::setId(const QString& id) {
    assignChanged(_categoryId, id, [this] { emit idChanged(); });
}

void Category::setName(const QString& name) {
    assignChanged(_name, name, [this] { emit nameChanged(); });
}

void Category::setImage(const QImage& image) {
    // The same picture of the cache is the same image; comparing pixels is not needed.
    if (_image.cacheKey() == image.cacheKey()) {
        return;
    }
    _image = image;
    emit imageChanged();
}

void Category::setImageUrl(const QUrl& url) {
    assignChanged(_imageUrl, url, [this] { emit imageUrlChanged(); });
}

void Category::setSponsor(Sponsor* sponsor) {
    if (_sponsor == sponsor) {
        return;
    }
    _sponsor = sponsor;
    emit sponsorChanged();
}

}  // namespace zanfolino
