#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace zanfolino::test {

// With ZANFOLINO_JOURNAL_CORPUS set to a folder, keeps every journal file a test wrote or
// read there, named by its hash: the seeds of the journal reader's fuzz target.
inline void keepForCorpus(const QByteArray& bytes) {
    const QString folder = qEnvironmentVariable("ZANFOLINO_JOURNAL_CORPUS");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16))));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

}  // namespace zanfolino::test
