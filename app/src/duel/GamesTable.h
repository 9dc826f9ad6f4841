#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace zanfolino {

// The answer journal's table in memory: per game (by game id, in the order the games were
// added) its rounds (by round id, in the order added) and each round's answer numbers in
// question order. A removed game keeps its place as a null entry and counts as absent.
class GamesTable {
public:
    struct Round {
        quint32 id = 0;
        QList<qint32> answers;
        bool operator==(const Round&) const = default;
    };
    struct Game {
        QString id;
        bool removed = false;  // the null entry of a surrendered or dismissed game
        QList<Round> rounds;
        bool operator==(const Game&) const = default;
    };

    // False when the game already has a round table. An empty id is never journaled: in the
    // file it would end the table.
    bool addGame(const QString& gameId);
    // False when the round is already there; adds the game first when it is absent.
    bool addRound(const QString& gameId, quint32 roundId);
    // The round's answers; empty when the round is not there.
    QList<qint32> round(const QString& gameId, quint32 roundId) const;
    // Appends to the round's answers, adding the game and the round when they are absent.
    // False for an empty game id.
    bool appendAnswer(const QString& gameId, quint32 roundId, qint32 answer);
    void removeGame(const QString& gameId);
    bool hasGame(const QString& gameId) const;

    // Taken over from a decoded file, in its order; a later entry of the same id wins.
    void appendGame(Game game);

    const QList<Game>& games() const { return _games; }
    bool isEmpty() const { return _games.isEmpty(); }
    bool operator==(const GamesTable& other) const { return _games == other._games; }

private:
    Game* find(const QString& gameId);
    const Game* find(const QString& gameId) const;
    Round* findRound(Game& game, quint32 roundId);

    QList<Game> _games;
    QHash<QString, qsizetype> _index;
};

}  // namespace zanfolino
