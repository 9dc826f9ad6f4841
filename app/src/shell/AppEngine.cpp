#include "shell/AppEngine.h"

#include "media/ImageProvider.h"
#include "media/PictureImageProvider.h"

#include <QQmlEngine>

namespace zanfolino {

void setUpEngine(QQmlEngine& engine) {
    // Qt 6.4 does not look in the resources' root by itself: qrc:/Zanfolino/<Layer>/qmldir.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(ImageProvider::IMAGE_PROVIDER_ID, new PictureImageProvider());
}

}  // namespace zanfolino
