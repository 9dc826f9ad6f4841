#include "media/PictureImageProvider.h"

#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SponsorProvider.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

namespace zanfolino {

PictureImageProvider::PictureImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

const ImageProvider* PictureImageProvider::byKind(const QString& kind) {
    if (kind == QLatin1String("avatars")) {
        return &AvatarProvider::instance();
    }
    if (kind == QLatin1String("sponsors")) {
        return &SponsorProvider::instance();
    }
    if (kind == QLatin1String("categories")) {
        return &CategoryProvider::instance();
    }
    if (kind == QLatin1String("corporate")) {
        return &CorporateProvider::instance();
    }
    if (kind == QLatin1String("banners")) {
        return &BannerProvider::instance();
    }
    return nullptr;
}

QImage PictureImageProvider::lookup(const QString& address) {
    // "<kind>/<name>", optionally "?at=<position>" for an entry of a cache's list of pictures
    const QString id = address.section(QLatin1Char('?'), 0, 0);
    const QString kind = id.section(QLatin1Char('/'), 0, 0);
    const QString name = QUrl::fromPercentEncoding(id.section(QLatin1Char('/'), 1).toUtf8());
    const QString query = address.section(QLatin1Char('?'), 1);
    if (query.startsWith(QLatin1String("at="))) {
        bool ok = false;
        const qsizetype position = query.mid(3).toLongLong(&ok);
        const ImageProvider* cache = byKind(kind);
        if (ok && cache != nullptr && position < cache->names().size() &&
            cache->names().at(position) == name) {
            return cache->imageAt(position);
        }
    }
    if (kind == QLatin1String("banner")) {
        return BannerProvider::instance().banner();
    }
    if (kind == QLatin1String("sponsors")) {
        return SponsorProvider::instance().sponsorById(name);
    }
    if (kind == QLatin1String("avatars")) {
        return AvatarProvider::instance().avatarById(name);
    }
    if (kind == QLatin1String("categories")) {
        return CategoryProvider::instance().categoryById(name);
    }
    if (kind == QLatin1String("corporate")) {
        return CorporateProvider::instance().imageByName(name);
    }
    if (kind == QLatin1String("banners")) {
        return BannerProvider::instance().imageByName(name);
    }
    return {};
}

QImage PictureImageProvider::requestImage(const QString& id, QSize* size,
                                          const QSize& requestedSize) {
    QImage image;
    // The caches live on the UI thread; an asynchronous Image asks from a loader thread.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        image = lookup(id);
    } else {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&image, &id] { image = lookup(id); },
            Qt::BlockingQueuedConnection);
    }
    if (size != nullptr) {
        *size = image.size();
    }
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty() &&
        requestedSize != image.size()) {
        return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

}  // namespace zanfolino
