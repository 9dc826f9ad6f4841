#pragma once

#include <QObject>
#include <QString>

namespace zanfolino {

// The duel lists and the active duel, and the duel settings of the service.
class DuelManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(int roundTime READ roundTime WRITE setRoundTime NOTIFY roundTimeChanged)
    Q_PROPERTY(int maxRounds READ maxRounds WRITE setMaxRounds NOTIFY maxRoundsChanged)

public:
    static DuelManager& instance();

    // Seconds allowed per question.
    int roundTime() const { return _roundTime; }
    void setRoundTime(int seconds);
    // Rounds per duel.
    int maxRounds() const { return _maxRounds; }
    void setMaxRounds(int rounds);

    // The game ID of the active duel; empty while no duel is active.
    QString activeGameId() const { return _activeGameId; }
    void setActiveGameId(const QString& gameId) { _activeGameId = gameId; }

    // Empties the three duel lists at once.
    void flush();

signals:
    void roundTimeChanged();
    void maxRoundsChanged();

private:
    int _roundTime = 0;
    int _maxRounds = 0;
    QString _activeGameId;
};

}  // namespace zanfolino
