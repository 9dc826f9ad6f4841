#pragma once

#include <QJsonArray>
#include <QJsonObject>

namespace zanfolino {

// The duel game's road through the answers of the duel endpoints: feeds the duel lists and
// the active duel, resumes a round from the answer journal and opens its questions, and after
// a round's answers leads through the reloaded lists and the duel's status back to the game
// summary.
class DuelRoad {
public:
    static constexpr int QUESTIONS_PER_ROUND = 3;
    static constexpr int ANSWERS_PER_QUESTION = 4;
    static inline const QString SURRENDERED = QStringLiteral("Spiel aufgegeben");

    static DuelRoad& instance();

    // The duel lists.
    void activeGames(const QJsonObject& answer);
    // The active duel's status.
    void gameStatus(const QJsonObject& answer);
    // A duel the player has started.
    void gameStarted(const QJsonObject& answer);
    // A surrendered or dismissed duel.
    void gameSurrendered(const QJsonObject& answer);
    void gameDismissed(const QJsonObject& answer);
    // The questions of the active duel's active round (answer of the round's start or
    // status).
    void round(const QJsonObject& answer);
    // The service took the round's answers.
    void roundAnswers(const QJsonObject& answer);
    // The round's answers wait in the queue while the device is offline.
    void answersWaiting();

    // Set when a round's answers were taken: the next duel lists fetch the active duel's
    // status, and that status returns to the game summary.
    bool refreshAfterRound() const { return _refreshAfterRound; }

private:
    // Back to the start screen and the game summary on top of it.
    void showSummaryFromStart();

    bool _refreshAfterRound = false;
};

}  // namespace zanfolino
