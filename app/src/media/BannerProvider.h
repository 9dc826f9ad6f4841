#pragma once

#include "core/Chrome.h"
#include "media/ImageProvider.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QHash>
#include <QUrl>

namespace zanfolino {

// Sponsor banners and which of them each banner position shows. `banner` is the picture of
// the main window's banner area for the banner position of the screen on top (ScreenChrome).
class BannerProvider : public zanfolino::ImageProvider {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The image URL of `banner`; a new URL for every new picture, so QML reloads it.
    Q_PROPERTY(QUrl banner READ bannerUrl NOTIFY bannerChanged)

public:
    // QML shares the app's one instance.
    static BannerProvider* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static inline const QString MAINMENU = BannerPosition::MAINMENU;
    static inline const QString GAMEFINISH = BannerPosition::GAMEFINISH;

    static BannerProvider& instance();

    QImage banner() const { return _banner; }
    QUrl bannerUrl() const;
    // Position → position in `names`, −1 when its banner is not cached.
    QHash<QString, int> positions() const { return _positions; }

    // Chooses `banner` for the banner position of the screen on top; the blank banner (and
    // the banner area off) when it has none or its picture is not cached.
    void updateBanner();
    // An opaque white 1200 × 1 picture.
    static QImage blank();

signals:
    void bannerChanged();

protected:
    void complete() override;
    void namesLoaded() override;

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<BannerProvider>;
    BannerProvider();
    void setBanner(const QImage& image);

    QHash<QString, int> _positions;
    QImage _banner = blank();
    quint64 _serial = 0;
};

}  // namespace zanfolino
