#pragma once

#include <QList>
#include <QString>

namespace zanfolino {

// A highscore answer of the service as the app reads it.
struct HighscoreAnswer {
    struct Entry {
        double rank = 0;  // compared as a number
        qint32 score = 0;
        QString username;
        quint32 playerId = 0;
        QString avatarId;
    };
    quint32 totalPlayers = 0;
    quint32 ownRank = 0;
    QList<Entry> top50;
};

}  // namespace zanfolino
