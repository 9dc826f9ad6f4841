#pragma once

#include "duel/GamesTable.h"

#include <QList>
#include <QString>

namespace zanfolino {

// The answer journal: every answer the player gives in a duel round, per game and round, kept
// in memory and in the file "cheat.buster" of the data folder from the moment it is given, so
// that a round opened again after the app was closed or killed skips the questions already
// answered, and a round answered in full is sent at once.
//
// The file is written whole through a temporary file that replaces the old one, so it holds
// the old table or the new one at every instant. A file that cannot be read as a journal is
// moved aside to "cheat.buster.bad" (one is kept) and the journal starts empty; a save that
// fails keeps the answers in memory and the old file, and the next save writes them all.
class CheatBuster {
public:
    static inline const QString FILE_NAME = QStringLiteral("cheat.buster");
    static inline const QString BAD_FILE_NAME = QStringLiteral("cheat.buster.bad");

    static CheatBuster& instance();
    // Loads the file.
    CheatBuster();

    // Adds an empty round table when the game has none (or was removed): true; else false.
    // Not saved until the next answer.
    bool addGame(const QString& gameId);
    // Adds an empty answer list when the round has none: true; else false. Not saved.
    bool addRound(const QString& gameId, quint32 roundId);
    // A copy of the round's journaled answers.
    QList<qint32> round(const QString& gameId, quint32 roundId) const;
    // Appends the answer and saves.
    void addAnswer(const QString& gameId, quint32 roundId, qint32 answer);
    // Leaves a null entry for the game and saves.
    void removeGame(const QString& gameId);

    const GamesTable& table() const { return _table; }
    // False while the table holds changes that the last save could not write.
    bool isSaved() const { return !_unsaved; }
    QString filePath() const;
    QString badFilePath() const;

private:
    void load();
    bool keepAside(const QByteArray& bytes);
    void save();

    GamesTable _table;
    bool _unsaved = false;
};

}  // namespace zanfolino
