#pragma once

#include <QQuickImageProvider>

namespace zanfolino {

class ImageProvider;

// Shows the cached pictures in QML by name:
//   image://zanfolino/avatars/<id>, …/categories/<id>, …/sponsors/<id> (transparent 1 × 1
//   when missing), …/corporate/<name>, …/banners/<id>, and …/banner/<n> for the banner now
//   chosen (BannerProvider::banner; n changes with every new picture). A cache's list of
//   pictures (ImageProvider::urls) adds "?at=<position>", so that two files of one name
//   show their own pictures.
class PictureImageProvider : public QQuickImageProvider {
public:
    PictureImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The picture for an image id (the URL part after "image://zanfolino/").
    static QImage lookup(const QString& id);

private:
    static const ImageProvider* byKind(const QString& kind);
};

}  // namespace zanfolino
