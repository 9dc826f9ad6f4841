#pragma once

#include "media/ImageProvider.h"

#include <QHash>
#include <QUrl>

namespace zanfolino {

// Sponsor banners and which of them each banner position shows. `banner` is the picture of
// the main window's banner area for the screen on top.
class BannerProvider : public zanfolino::ImageProvider {
    Q_OBJECT
    // The image URL of `banner`; a new URL for every new picture, so QML reloads it.
    Q_PROPERTY(QUrl banner READ bannerUrl NOTIFY bannerChanged)

public:
    static inline const QString MAINMENU = QStringLiteral("mainmenu");
    static inline const QString GAMEFINISH = QStringLiteral("gamefinish");

    static BannerProvider& instance();
    BannerProvider();

    QImage banner() const { return _banner; }
    QUrl bannerUrl() const;
    // Position → position in `names`, −1 when its banner is not cached.
    QHash<QString, int> positions() const { return _positions; }

    // Chooses `banner` for the screen on top of the navigator; the blank banner (and the
    // banner area off) when that screen has none.
    void updateBanner();
    // An opaque white 1200 × 1 picture.
    static QImage blank();

signals:
    void bannerChanged();

protected:
    void complete() override;
    void namesLoaded() override;

private:
    void setBanner(const QImage& image);

    QHash<QString, int> _positions;
    QImage _banner = blank();
    quint64 _serial = 0;
};

}  // namespace zanfolino
