#pragma once

#include "platform/FileStore.h"

namespace zanfolino {

// The private folder as a folder on disk; writes go through QSaveFile.
class LocalFileStore final : public FileStore {
public:
    explicit LocalFileStore(QString root);
    QString root() const override { return _root; }
    bool makeFolder(const QString& path) override;
    QStringList list(const QString& folder) const override;
    bool exists(const QString& path) const override;
    std::optional<QByteArray> read(const QString& path) const override;
    bool write(const QString& path, const QByteArray& data) override;
    bool remove(const QString& path) override;
    void excludeFromBackup(const QString& path) override;

private:
    QString absolute(const QString& path) const;
    QString _root;
};

}  // namespace zanfolino
