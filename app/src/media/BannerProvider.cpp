#include "media/BannerProvider.h"

#include "core/ScreenChrome.h"
#include "platform/SingleInstance.h"

#include <QJsonObject>

namespace zanfolino {

BannerProvider& BannerProvider::instance() {
    return SingleInstance<BannerProvider>::get();
}

BannerProvider::BannerProvider() : ImageProvider(QStringLiteral("banners")) {
    connect(&ScreenChrome::instance(), &ScreenChrome::bannerPositionChanged, this,
            &BannerProvider::updateBanner);
}

QImage BannerProvider::blank() {
    static const QImage image = [] {
        QImage line(1200, 1, QImage::Format_RGB32);
        line.fill(Qt::white);
        return line;
    }();
    return image;
}

QUrl BannerProvider::bannerUrl() const {
    return QUrl(QStringLiteral("image://%1/banner/%2").arg(IMAGE_PROVIDER_ID).arg(_serial));
}

void BannerProvider::namesLoaded() {
    _positions.clear();
    const QStringList all = names();
    for (const QJsonValue& entry : checkedList()) {
        const QJsonObject object = entry.toObject();
        const QString position = object.value(QLatin1String("position")).toString();
        // Ids may come as numbers or text.
        const QJsonValue id = object.value(QLatin1String("banner_id"));
        const QString name = id.isDouble() ? QString::number(id.toInteger()) : id.toString();
        _positions.insert(position, static_cast<int>(all.indexOf(name)));
    }
}

void BannerProvider::updateBanner() {
    auto& chrome = ScreenChrome::instance();
    const QString position = chrome.bannerPosition();
    const int index = position.isEmpty() ? -1 : _positions.value(position, -1);
    const QList<QImage> decoded = images();
    if (index >= 0 && index < decoded.size()) {
        setBanner(decoded[index]);
        chrome.setBannerAvailable(true);
        return;
    }
    setBanner(blank());
    chrome.setBannerAvailable(false);
}

void BannerProvider::complete() {
    ImageProvider::complete();
    updateBanner();
}

void BannerProvider::setBanner(const QImage& image) {
    if (image.cacheKey() == _banner.cacheKey()) {
        return;
    }
    _banner = image;
    ++_serial;
    emit bannerChanged();
}

}  // namespace zanfolino
