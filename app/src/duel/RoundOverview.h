#pragma once

#include "duel/Duel.h"
#include "duel/DuelRound.h"
#include "duel/PointIndicator.h"
#include "duel/StatusIndicator.h"
#include "platform/ListModel.h"

#include <QtQml/qqml.h>
#include <QList>
#include <QObject>
#include <QPointer>

namespace zanfolino {

// One round of the game summary: both players' state and marks in it, and the tap that
// starts or resumes the round when it is the player's turn.
class RoundOverview : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RoundOverviewModel)
    QML_UNCREATABLE("owned by its screen")
    // "Spielrunde " and the overview's place among the summary's rounds, from 1.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(zanfolino::DuelRound* round READ round WRITE setRound NOTIFY roundChanged)
    Q_PROPERTY(zanfolino::StatusIndicator* playerStatus READ playerStatus CONSTANT)
    Q_PROPERTY(zanfolino::StatusIndicator* oppStatus READ oppStatus CONSTANT)
    // Three PointIndicator each: the player's and the opponent's marks in this round.
    Q_PROPERTY(zanfolino::ListModelBase* playerPoints READ playerPoints CONSTANT)
    Q_PROPERTY(zanfolino::ListModelBase* opPoints READ opPoints CONSTANT)
    Q_PROPERTY(bool playerPointsShown READ playerPointsShown NOTIFY marksShownChanged)
    Q_PROPERTY(bool opPointsShown READ opPointsShown NOTIFY marksShownChanged)

public:
    static constexpr int MARKS = 3;
    static inline const QString TITLE = QStringLiteral("Spielrunde ");

    // `position` counts from 0.
    explicit RoundOverview(int position, QObject* parent = nullptr);

    QString title() const { return _title; }
    DuelRound* round() const { return _round; }
    // The duel the round belongs to (the summary's); it says who the opponent is.
    void setDuel(Duel* duel) { _duel = duel; }
    // Shows the round, none shows nothing more. The opponent's result stays hidden while it is
    // the player's turn in the round.
    void setRound(DuelRound* round);
    StatusIndicator* playerStatus() { return &_playerStatus; }
    StatusIndicator* oppStatus() { return &_oppStatus; }
    ListModelBase* playerPoints() { return &_playerMarks; }
    ListModelBase* opPoints() { return &_opponentMarks; }
    PointIndicator* playerMark(int i) const { return _playerMarks.at(i); }
    PointIndicator* opponentMark(int i) const { return _opponentMarks.at(i); }
    bool playerPointsShown() const { return _playerPointsShown; }
    bool opPointsShown() const { return _opPointsShown; }

    // The opponent's result in this round is hidden from the player.
    static bool hidesOpponent(const DuelRound& round);

    // Acts only in the player's turn: the connection alert while offline, else the round's
    // questions (with a category) or the random categories to choose from, for this round of
    // this duel.
    Q_INVOKABLE void tap();

signals:
    void titleChanged();
    void roundChanged();
    void marksShownChanged();

private:
    void showMarks(bool player, bool opponent);

    QString _title;
    QPointer<Duel> _duel;
    QPointer<DuelRound> _round;
    StatusIndicator _playerStatus;
    StatusIndicator _oppStatus;
    ListModel<PointIndicator*> _playerMarks;
    ListModel<PointIndicator*> _opponentMarks;
    bool _playerPointsShown = false;
    bool _opPointsShown = false;
};

}  // namespace zanfolino
