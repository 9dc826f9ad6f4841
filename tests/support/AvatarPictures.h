#pragma once

#include "media/AvatarProvider.h"
#include "platform/FileStore.h"
#include "platform/Platform.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QStringList>

namespace zanfolino::test {

// Puts one picture per name into the avatar folder of the current platform and loads the
// cache's names.
inline void putAvatarPictures(const QStringList& names) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    auto& avatars = AvatarProvider::instance();
    avatars.init();
    for (const QString& name : names) {
        Platform::current().files->write(QDir(avatars.folder()).filePath(name + ".png"), png);
    }
    avatars.loadFiles();
}

}  // namespace zanfolino::test
