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

QImage PictureImageProvider::lookup(const QString& id) {
    const QString kind = id.section(QLatin1Char('/'), 0, 0);
    const QString name = QUrl::fromPercentEncoding(id.section(QLatin1Char('/'), 1).toUtf8());
    if (kind == QLatin1String("banner")) {
        return BannerProvider::instance().banner();
    }
    if (kind == QLatin1String("sponsors")) {
        return SponsorProvider::instance().getSponsorByID(name);
    }
    if (kind == QLatin1String("avatars")) {
        return AvatarProvider::instance().getAvatarByID(name);
    }
    if (kind == QLatin1String("categories")) {
        return CategoryProvider::instance().getCategoryByID(name);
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
