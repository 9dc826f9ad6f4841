#include "platform/DataFolderInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace zanfolino {

namespace {
// How long a later start waits for the first app's socket: it is local, so an answer comes at
// once or not at all.
constexpr int kConnectWaitMs = 2000;

QString canonical(const QString& folder) {
    QDir().mkpath(folder);
    const QString path = QFileInfo(folder).canonicalFilePath();
    return path.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : path;
}
}  // namespace

DataFolderInstance::DataFolderInstance(const QString& folder, QObject* parent)
    : QObject(parent), _folder(canonical(folder)), _lock(QDir(_folder).filePath(LOCK_FILE)) {
    // Never stale by age: only the death of the app that holds it frees the folder.
    _lock.setStaleLockTime(0);
}

DataFolderInstance::~DataFolderInstance() = default;

QString DataFolderInstance::serverName(const QString& canonicalFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("zanfolino-") + QString::fromLatin1(hash.left(32));
}

bool DataFolderInstance::claim() {
    if (_server != nullptr) {
        return true;
    }
    if (!_lock.tryLock(0)) {
        return false;
    }
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = _server->nextPendingConnection()) {
            socket->deleteLater();
            emit activationRequested();
        }
    });
    const QString name = serverName(_folder);
    // A socket left by an app that died with the lock: the lock is ours now, so is the name.
    QLocalServer::removeServer(name);
    if (!_server->listen(name)) {
        // The folder is ours all the same; a later start then only ends.
        qWarning("zanfolino: no local socket for the data folder: %s",
                 qPrintable(_server->errorString()));
    }
    return true;
}

bool DataFolderInstance::activateRunning() const {
    QLocalSocket socket;
    socket.connectToServer(serverName(_folder));
    if (!socket.waitForConnected(kConnectWaitMs)) {
        return false;
    }
    socket.disconnectFromServer();
    return true;
}

}  // namespace zanfolino
