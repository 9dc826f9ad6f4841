#pragma once

#include "account/Player.h"
#include "duel/DuelOutcome.h"
#include "duel/DuelRound.h"

#include <QtQml/qqml.h>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

namespace zanfolino {

// One duel between the signed-in player and one opponent: as an entry of the duel lists (a
// stub without rounds, or the placeholder of a challenge that has no game yet), or filled
// with its rounds and points once the player opens it. One object per game for as long as the
// app knows the game: a reload fills it in place, and a screen that shows it holds it
// (DuelHold), so that it is not let go under the screen.
class Duel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made from the service's answers")
    Q_PROPERTY(QString gameId READ gameId WRITE setGameId NOTIFY gameIdChanged)
    Q_PROPERTY(zanfolino::Player* opponent READ opponent WRITE setOpponent NOTIFY opponentChanged)
    Q_PROPERTY(QList<QObject*> rounds READ roundObjects NOTIFY roundsChanged)
    // Index into rounds of the round to be played now; 999: nothing selected.
    Q_PROPERTY(quint32 activeRoundIndex READ activeRoundIndex WRITE setActiveRoundIndex NOTIFY
                   activeRoundIndexChanged)
    Q_PROPERTY(zanfolino::DuelRound* activeRound READ activeRound NOTIFY activeRoundChanged)
    // Whose move it is; 0 in a duel filled with details: over; 4294967295 in a finished entry
    // of the lists.
    Q_PROPERTY(
        quint32 activePlayer READ activePlayer WRITE setActivePlayer NOTIFY activePlayerChanged)
    Q_PROPERTY(
        quint32 playerPoints READ playerPoints WRITE setPlayerPoints NOTIFY playerPointsChanged)
    Q_PROPERTY(quint32 opponentPoints READ opponentPoints WRITE setOpponentPoints NOTIFY
                   opponentPointsChanged)
    Q_PROPERTY(QDateTime updated READ updated WRITE setUpdated NOTIFY updatedChanged)
    // Announce nothing.
    Q_PROPERTY(bool isOverviewStub READ isOverviewStub WRITE setIsOverviewStub)
    Q_PROPERTY(bool isChallange READ isChallange WRITE setIsChallange)
    // The list's round number for a stub, else the number of rounds.
    Q_PROPERTY(quint32 roundsLength READ roundsLength NOTIFY roundsChanged)
    // How many rounds the duel has: as the service sends it, else as the settings say. An int:
    // the QML tooling of Qt 6.4 knows no unsigned type.
    Q_PROPERTY(int roundCount READ roundCountForQml NOTIFY roundCountChanged)
    // The finished list's line: the result as the service decided it and how it ended;
    // "Duell beendet" while the service has not said it.
    Q_PROPERTY(QString outcomeText READ outcomeText NOTIFY outcomeChanged)

public:
    static constexpr quint32 NO_ROUND = 999;
    // The active player of a finished entry of the lists: -1 stored unsigned.
    static constexpr quint32 FINISHED = 4294967295u;

    explicit Duel(QObject* parent = nullptr);

    QString gameId() const { return _gameId; }
    void setGameId(const QString& id);
    Player* opponent() const { return _opponent; }
    // The duel takes a parentless player over.
    void setOpponent(Player* opponent);

    const QList<DuelRound*>& rounds() const { return _rounds; }
    QList<QObject*> roundObjects() const;
    // The duel takes the rounds over as their parent. The active round follows the index
    // into the new rounds.
    void setRounds(const QList<DuelRound*>& rounds);
    quint32 activeRoundIndex() const { return _activeRoundIndex; }
    // Also selects the round at the index; none when the index lies outside the rounds.
    void setActiveRoundIndex(quint32 index);
    DuelRound* activeRound() const { return _activeRound; }

    quint32 activePlayer() const { return _activePlayer; }
    void setActivePlayer(quint32 id);
    quint32 playerPoints() const { return _playerPoints; }
    void setPlayerPoints(quint32 points);
    quint32 opponentPoints() const { return _opponentPoints; }
    void setOpponentPoints(quint32 points);
    QDateTime updated() const { return _updated; }
    void setUpdated(const QDateTime& updated);

    bool isOverviewStub() const { return _isOverviewStub; }
    void setIsOverviewStub(bool stub) { _isOverviewStub = stub; }
    // Read through roundsLength.
    void setOverviewRoundNbr(quint32 round) { _overviewRoundNbr = round; }
    bool isChallange() const { return _isChallange; }
    void setIsChallange(bool challenge) { _isChallange = challenge; }
    quint32 roundsLength() const;
    quint32 roundCount() const { return _roundCount; }
    int roundCountForQml() const { return static_cast<int>(_roundCount); }
    void setRoundCount(quint32 rounds);

    // The result as the service decided it, for the signed-in player `self`.
    const DuelOutcome& outcome() const { return _outcome; }
    void setOutcome(const DuelOutcome& outcome, quint32 self);
    // From the signed-in player's side; unknown while the service has not said it.
    DuelResult result() const;
    QString outcomeText() const { return outcomeLine(_outcome, result()); }
    // The summary's result: the service's where it told one (who gives up loses whatever the
    // points), else the points'.
    DuelResult summaryResult() const {
        return orByPoints(result(), playerPoints(), opponentPoints());
    }
    // The summary's line on how it ended (empty when played to the end or not told).
    QString endingText() const;

    // A screen (or a request on its way) holds the duel.
    bool isHeld() const { return _holds > 0; }

signals:
    void gameIdChanged();
    void opponentChanged();
    void roundsChanged();
    void activeRoundIndexChanged();
    void activeRoundChanged();
    void activePlayerChanged();
    void playerPointsChanged();
    void opponentPointsChanged();
    void updatedChanged();
    void roundCountChanged();
    void outcomeChanged();
    // The last hold ended: the owner may let the duel go.
    void holdsEnded();

private:
    friend class DuelHold;
    void hold();
    void unhold();
    void selectActiveRound();
    void dropRetiredRounds();

    QString _gameId;
    QPointer<Player> _opponent;
    QList<DuelRound*> _rounds;
    quint32 _activeRoundIndex = NO_ROUND;
    QPointer<DuelRound> _activeRound;
    quint32 _activePlayer = 0;
    quint32 _playerPoints = 0;
    quint32 _opponentPoints = 0;
    QDateTime _updated;
    bool _isOverviewStub = false;
    quint32 _overviewRoundNbr = 0;
    bool _isChallange = false;
    quint32 _roundCount = 0;
    DuelOutcome _outcome;
    quint32 _self = 0;
    int _holds = 0;
    // Rounds a new list of rounds left out while the duel was held: a screen may still play
    // one of them.
    QList<DuelRound*> _retiredRounds;
};

}  // namespace zanfolino
