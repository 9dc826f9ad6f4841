#pragma once

#include "core/View.h"
#include "duel/Duel.h"
#include "duel/DuelHold.h"
#include "duel/RoundOverview.h"
#include "platform/ListModel.h"

#include <QtQml/qqml.h>
#include <QList>
#include <QPointer>

namespace zanfolino {

class Player;

// The screen of one duel, the active duel of DuelManager when the screen opens, which it keeps
// until it closes: both players with their points and, while the duel runs, one overview per
// round; once it is over the result (announced once per opening of the screen), the revenge
// and the close of the duel.
class GameSummaryView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    // "playing", "won", "lost" or "draw".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(zanfolino::Duel* duel READ duel NOTIFY duelChanged)
    // The signed-in player.
    Q_PROPERTY(zanfolino::Player* player READ player CONSTANT)
    // The duel's points, the player's and the opponent's; a round result that is hidden from
    // the player is left out.
    Q_PROPERTY(int playerPoints READ playerPoints NOTIFY pointsChanged)
    Q_PROPERTY(int opponentPoints READ opponentPoints NOTIFY pointsChanged)
    // One RoundOverview per round of the duel (its roundCount), in round order.
    Q_PROPERTY(zanfolino::ListModelBase* rounds READ rounds CONSTANT)
    // The end block's result line.
    Q_PROPERTY(QString resultText READ resultText NOTIFY stateChanged)
    // How the duel ended when not by the points: who gave up or let the time run out.
    Q_PROPERTY(QString endingText READ endingText NOTIFY stateChanged)
    // Whose move it is, while the duel runs.
    Q_PROPERTY(QString turnText READ turnText NOTIFY turnTextChanged)
    // The add-friend picture shows while the opponent is not a friend.
    Q_PROPERTY(bool canAddFriend READ canAddFriend NOTIFY canAddFriendChanged)

public:
    static inline const QString PLAYING = QStringLiteral("playing");
    static inline const QString WON = QStringLiteral("won");
    static inline const QString LOST = QStringLiteral("lost");
    static inline const QString DRAW = QStringLiteral("draw");

    GameSummaryView();

    void shown() override;
    // The status of the duel it shows (the duel lists stay as they are).
    Reloaded reload() override;
    // What showing the screen does, again: for a new status of the duel.
    Q_INVOKABLE void refresh();

    QString state() const { return _state; }
    Duel* duel() const { return _duel.get(); }
    Player* player() const;
    int playerPoints() const { return _playerPoints; }
    int opponentPoints() const { return _opponentPoints; }
    ListModelBase* rounds() { return &_rounds; }
    RoundOverview* overview(int i) const { return _rounds.at(i); }
    QString resultText() const;
    QString endingText() const { return _endingText; }
    bool canAddFriend() const { return _canAddFriend; }
    QString turnText() const { return _turnText; }
    bool endMessageShown() const { return _endMessageShown; }

    // The end block's buttons: a new duel against the same opponent, and the close of this
    // one.
    Q_INVOKABLE void replay();
    Q_INVOKABLE void close();
    // The add-friend picture.
    Q_INVOKABLE void addFriend();

signals:
    void stateChanged();
    void duelChanged();
    void canAddFriendChanged();
    void turnTextChanged();
    void pointsChanged();

private:
    void setDuel(Duel* duel);
    void finish(const Duel& duel);
    Player* opponent() const;
    void updateCanAddFriend();
    void updateTurnText();
    void updatePoints();
    // As many overviews as the duel has rounds.
    void fitRounds(quint32 count);

    QString _state = PLAYING;
    QString _endingText;
    bool _endMessageShown = false;
    DuelHold _duel;
    ListModel<RoundOverview*> _rounds;
    int _playerPoints = 0;
    int _opponentPoints = 0;
    bool _canAddFriend = false;
    QString _turnText;
};

}  // namespace zanfolino
