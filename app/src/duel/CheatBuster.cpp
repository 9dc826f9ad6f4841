#include "duel/CheatBuster.h"

#include "core/Configuration.h"
#include "duel/GamesTableCodec.h"
#include "platform/FileStore.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

#include <QDir>

namespace zanfolino {

namespace {
FileStore* files() {
    return Platform::current().files;
}
}  // namespace

CheatBuster& CheatBuster::instance() {
    return SingleInstance<CheatBuster>::get();
}

CheatBuster::CheatBuster() {
    load();
}

QString CheatBuster::filePath() const {
    return QDir(Configuration::instance().baseFolder()).filePath(FILE_NAME);
}

QString CheatBuster::badFilePath() const {
    return QDir(Configuration::instance().baseFolder()).filePath(BAD_FILE_NAME);
}

void CheatBuster::load() {
    FileStore* store = files();
    if (store == nullptr || !store->exists(filePath())) {
        return;
    }
    const auto bytes = store->read(filePath());
    if (!bytes) {
        // Exists but cannot be read now: left alone. The first save replaces it.
        return;
    }
    auto decoded = GamesTableCodec::decode(*bytes);
    if (!decoded) {
        if (keepAside(*bytes)) {
            store->remove(filePath());
        }
        return;
    }
    _table = std::move(decoded->table);
    if (!decoded->complete) {
        // What could be read is used; the file as found is kept for whoever looks into it.
        keepAside(*bytes);
    }
}

bool CheatBuster::keepAside(const QByteArray& bytes) {
    return files()->write(badFilePath(), bytes);
}

void CheatBuster::save() {
    FileStore* store = files();
    _unsaved = store == nullptr || !store->write(filePath(), GamesTableCodec::encode(_table));
}

bool CheatBuster::addGame(const QString& gameId) {
    return _table.addGame(gameId);
}

bool CheatBuster::addRound(const QString& gameId, quint32 roundId) {
    return _table.addRound(gameId, roundId);
}

QList<qint32> CheatBuster::round(const QString& gameId, quint32 roundId) const {
    return _table.round(gameId, roundId);
}

void CheatBuster::addAnswer(const QString& gameId, quint32 roundId, qint32 answer) {
    if (!_table.appendAnswer(gameId, roundId, answer)) {
        return;
    }
    save();
}

void CheatBuster::removeGame(const QString& gameId) {
    _table.removeGame(gameId);
    save();
}

}  // namespace zanfolino
