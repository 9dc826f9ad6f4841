#pragma once

#include "platform/FileStore.h"

#include <QMap>
#include <QSet>

namespace zanfolino::test {

// The private folder in memory. Paths are normalised to "folder/name".
class MemoryFileStore final : public FileStore {
public:
    QString root() const override { return QStringLiteral("/memory"); }
    bool makeFolder(const QString& path) override {
        _folders.insert(clean(path));
        return true;
    }
    QStringList list(const QString& folder) const override {
        const QString prefix = clean(folder) + '/';
        QStringList names;
        for (auto it = _files.begin(); it != _files.end(); ++it) {
            if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains('/')) {
                names.append(it.key().mid(prefix.size()));
            }
        }
        return names;  // QMap keeps them sorted
    }
    bool exists(const QString& path) const override {
        return _files.contains(clean(path)) || _folders.contains(clean(path));
    }
    std::optional<QByteArray> read(const QString& path) const override {
        const auto it = _files.constFind(clean(path));
        if (it == _files.constEnd()) {
            return std::nullopt;
        }
        return *it;
    }
    bool write(const QString& path, const QByteArray& data) override {
        if (_failWrites) {
            return false;
        }
        _files.insert(clean(path), data);
        ++_writes;
        return true;
    }
    bool remove(const QString& path) override { return _files.remove(clean(path)) > 0; }
    void excludeFromBackup(const QString& path) override { _excluded.insert(clean(path)); }

    bool excluded(const QString& path) const { return _excluded.contains(clean(path)); }
    int writes() const { return _writes; }
    void setFailWrites(bool fail) { _failWrites = fail; }

private:
    QString clean(QString path) const {
        if (path.startsWith(root())) {
            path = path.mid(root().size());
        }
        while (path.startsWith('/')) {
            path.remove(0, 1);
        }
        while (path.endsWith('/')) {
            path.chop(1);
        }
        return path;
    }

    QMap<QString, QByteArray> _files;
    QSet<QString> _folders;
    QSet<QString> _excluded;
    int _writes = 0;
    bool _failWrites = false;
};

}  // namespace zanfolino::test
