#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zanfolino {

// The app's private storage folder. Paths are relative to it unless they are absolute.
// Every write is whole-file and atomic: a crash leaves the old file or the new one.
class FileStore {
public:
    virtual ~FileStore() = default;
    virtual QString root() const = 0;
    virtual bool makeFolder(const QString& path) = 0;
    // File names in a folder, sorted by name; empty when the folder is missing.
    virtual QStringList list(const QString& folder) const = 0;
    virtual bool exists(const QString& path) const = 0;
    virtual std::optional<QByteArray> read(const QString& path) const = 0;
    virtual bool write(const QString& path, const QByteArray& data) = 0;
    virtual bool remove(const QString& path) = 0;
    virtual void excludeFromBackup(const QString& path) = 0;
};

}  // namespace zanfolino
