#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

namespace zanfolino {

// One app on a data folder at a time, since two would write one user file and one answer
// journal over each other. The first start on a folder holds the lock file in it and listens on
// a local socket named after the folder's canonical path; a later start on the same folder
// (by whatever path) finds the lock held, asks the first app to come to the front over that
// socket, and ends. A lock left by an app that no longer runs is taken over.
class DataFolderInstance : public QObject {
    Q_OBJECT
public:
    static inline const QString LOCK_FILE = QStringLiteral("zanfolino.lock");

    // Makes the folder when it is missing.
    explicit DataFolderInstance(const QString& folder, QObject* parent = nullptr);
    ~DataFolderInstance() override;

    // The folder's canonical path, which names its socket.
    const QString& folder() const { return _folder; }
    // Takes the folder: true for the only app on it, which then listens for later starts;
    // false while another app holds it.
    bool claim();
    // A later start's call: asks the app that holds the folder to come to the front; false
    // when none answered.
    bool activateRunning() const;

    // The local socket's name for a folder's canonical path.
    static QString serverName(const QString& canonicalFolder);

signals:
    // A later start on the same folder asks this app to come to the front.
    void activationRequested();

private:
    QString _folder;
    QLockFile _lock;
    QLocalServer* _server = nullptr;
};

}  // namespace zanfolino
