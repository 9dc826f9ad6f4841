#pragma once

#include "duel/DuelHold.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace zanfolino {

// The duel game's road through the answers of the duel endpoints: feeds the duel lists and
// the active duel, resumes a round from the answer journal and opens its questions, and after
// a round's answers leads through the reloaded lists and the duel's status back to the game
// summary.
//
// The round a screen opens is the one its answer fills and the question screen plays, whatever
// reloads come in between; an answer that leaves nothing to play ends as a request's time-out
// does (the alert, back to the start screen), never on a screen that waits for nothing.
class DuelRoad {
public:
    static constexpr int QUESTIONS_PER_ROUND = 3;
    static constexpr int ANSWERS_PER_QUESTION = 4;
    static inline const QString SURRENDERED = QStringLiteral("Spiel aufgegeben");

    // A round and the duel it belongs to.
    struct RoundInPlay {
        Duel* duel = nullptr;
        DuelRound* round = nullptr;
    };

    static DuelRoad& instance();

    // The round on turn tapped: its questions when it has a category, else the categories to
    // choose from.
    void openRound(Duel* duel, DuelRound* round);
    // The round started in the chosen category.
    void chooseCategory(Duel* duel, DuelRound* round, const QString& categoryId);
    // The round opened last while its duel is the active one, else the active duel's active
    // round.
    RoundInPlay inPlay() const;

    // The duel lists.
    void activeGames(const QJsonObject& answer);
    // The active duel's status: the summary shows it, unless a round is being opened or
    // played.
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

    // A round that cannot be played ends as a request's time-out does: the alert and the
    // start screen; the round opened is let go.
    void abandonRound();

private:
    // Back to the start screen and the game summary on top of it.
    void showSummaryFromStart();
    void remember(Duel* duel, DuelRound* round);
    void forget();

    bool _refreshAfterRound = false;
    // Held from the tap until the round is over: the answer has a round to fill even when no
    // screen holds the duel.
    DuelHold _opened;
    QPointer<DuelRound> _openedRound;
};

}  // namespace zanfolino
