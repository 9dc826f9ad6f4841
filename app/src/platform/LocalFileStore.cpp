#include "platform/LocalFileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zanfolino {

LocalFileStore::LocalFileStore(QString root) : _root(std::move(root)) {
    QDir().mkpath(_root);
}

QString LocalFileStore::absolute(const QString& path) const {
    return QDir::isAbsolutePath(path) ? path : QDir(_root).filePath(path);
}

bool LocalFileStore::makeFolder(const QString& path) {
    return QDir().mkpath(absolute(path));
}

QStringList LocalFileStore::list(const QString& folder) const {
    return QDir(absolute(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool LocalFileStore::exists(const QString& path) const {
    return QFileInfo::exists(absolute(path));
}

std::optional<QByteArray> LocalFileStore::read(const QString& path) const {
    QFile file(absolute(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

bool LocalFileStore::write(const QString& path, const QByteArray& data) {
    const QString target = absolute(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool LocalFileStore::remove(const QString& path) {
    return QFile::remove(absolute(path));
}

void LocalFileStore::excludeFromBackup(const QString& path) {
    // Desktop folders have no backup flag; phone builds mark the folder with their platform's
    // attribute (iOS: NSURLIsExcludedFromBackupKey; Android: the folder sits under
    // noBackupFilesDir).
    Q_UNUSED(path);
}

}  // namespace zanfolino
