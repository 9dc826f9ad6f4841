#pragma once

#include "duel/Duel.h"
#include "duel/DuelCollection.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace zanfolino {

// The player's duels as the service reports them: three published lists for the start screen
// (the player's move, the opponent's move and the player's own open challenges, finished),
// the active duel (the one the player has opened) with its rounds and points, and the duel
// settings of the service.
//
// Every load of the lists makes new duels; the active duel moves to the new duel of the same
// game, and stays the old one when the lists no longer hold its game.
class DuelManager : public QObject {
    Q_OBJECT
    // Seconds allowed per question.
    Q_PROPERTY(quint32 roundTime READ roundTime WRITE setRoundTime NOTIFY roundTimeChanged)
    // Rounds per duel. Announces nothing.
    Q_PROPERTY(quint32 maxRounds READ maxRounds WRITE setMaxRounds)
    Q_PROPERTY(
        zanfolino::Duel* activeDuel READ activeDuel WRITE setActiveDuel NOTIFY activeDuelChanged)
    Q_PROPERTY(zanfolino::DuelCollection* waitfor READ waitfor NOTIFY waitforChanged)
    Q_PROPERTY(zanfolino::DuelCollection* waiton READ waiton NOTIFY waitonChanged)
    Q_PROPERTY(
        zanfolino::DuelCollection* finishedDuels READ finishedDuels NOTIFY finishedDuelsChanged)

public:
    static inline const QString RANDOM_OPPONENT = QStringLiteral("Suche Zufallsgegner...");
    // The rounds of a duel when neither the duel nor the settings name them.
    static constexpr quint32 DEFAULT_ROUNDS = 6;

    static DuelManager& instance();

    quint32 roundTime() const { return _roundTime; }
    void setRoundTime(quint32 seconds);
    quint32 maxRounds() const { return _maxRounds; }
    void setMaxRounds(quint32 rounds) { _maxRounds = rounds; }

    Duel* activeDuel() const { return _activeDuel; }
    // Never set to none; remembers the duel's game id, so that the next load makes its new
    // duel of that game the active one.
    void setActiveDuel(Duel* duel);
    // The active duel's game id; empty while none is active.
    QString activeGameId() const;

    // The published lists; none until the first load.
    DuelCollection* waitfor() const { return _waitfor; }
    DuelCollection* waiton() const { return _waiton; }
    DuelCollection* finishedDuels() const { return _finishedDuels; }

    // One entry of the running or finished games of the duel lists: a new stub into the
    // collecting list it belongs to.
    void addOverviewDuel(const QJsonObject& entry);
    // One of the player's own open challenges: a placeholder into the collecting list of
    // waiton.
    void addChallenge(const QJsonObject& entry);
    // The answer of a game's status, filled into the active duel.
    void addDuelDetails(const QJsonObject& status);
    // Empties the collecting lists and publishes them empty.
    void flush();
    // Publishes the collecting lists, each sorted by the time of the last change, undated
    // entries last.
    void refreshCollections();
    // The answer to the surrender question: sends the surrender of the active duel.
    Q_INVOKABLE void surrenderActiveDuel(bool confirmed);

    // The id of the signed-in player.
    static quint32 signedInId();
    // A duel's number of rounds from its status or list entry: its `round_count`, else
    // maxRounds (DEFAULT_ROUNDS while unknown) or `counted` (the rounds the status lists),
    // whichever is more.
    quint32 roundCountOf(const QJsonObject& entry, quint32 counted = 0) const;

signals:
    void roundTimeChanged();
    void activeDuelChanged();
    void waitforChanged();
    void waitonChanged();
    void finishedDuelsChanged();

private:
    bool isCollected(const Duel* duel) const;
    void publish(QPointer<DuelCollection>& published, QList<Duel*>& collecting,
                 void (DuelManager::*announce)());
    // Lets a duel go that no list holds and that is not active.
    void release(Duel* duel);

    quint32 _roundTime = 0;
    quint32 _maxRounds = 0;
    QPointer<Duel> _activeDuel;
    QString _tmpID;
    QList<Duel*> _collectingWaitfor;
    QList<Duel*> _collectingWaiton;
    QList<Duel*> _collectingFinished;
    QPointer<DuelCollection> _waitfor;
    QPointer<DuelCollection> _waiton;
    QPointer<DuelCollection> _finishedDuels;
};

}  // namespace zanfolino
