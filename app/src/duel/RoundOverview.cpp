#include "duel/RoundOverview.h"

#include "account/User.h"
#include "core/DialogManager.h"
#include "duel/DuelRoad.h"
#include "net/WebserviceConnector.h"

namespace zanfolino {

namespace {
void mark(const QList<PointIndicator*>& marks, const QList<bool>& given, bool hidden) {
    for (qsizetype i = 0; i < marks.size() && i < given.size(); ++i) {
        marks.at(i)->setState(hidden        ? PointIndicator::HIDDEN
                              : given.at(i) ? PointIndicator::CORRECT
                                            : PointIndicator::WRONG);
    }
}
}  // namespace

RoundOverview::RoundOverview(int position, QObject* parent)
    : QObject(parent), _title(TITLE + QString::number(position + 1)) {
    _playerStatus.setOwn(true);
    for (int i = 0; i < MARKS; ++i) {
        _playerMarks.append(new PointIndicator());
        _opponentMarks.append(new PointIndicator());
    }
}

void RoundOverview::setRound(DuelRound* round) {
    if (_round != round) {
        _round = round;
        emit roundChanged();
    }
    showMarks(false, false);
    if (round == nullptr) {
        return;
    }
    const Player* opponent = _duel != nullptr ? _duel->opponent() : nullptr;
    _oppStatus.setPoints(round->opponentPoints());
    _oppStatus.setActive(opponent != nullptr && round->activePlayerID() == opponent->id());
    _playerStatus.setPoints(round->points());
    _playerStatus.setActive(round->activePlayerID() == User::instance().id());
    const bool hidden = hidesOpponent(*round);
    if (hidden) {
        _oppStatus.hidePoints();
    }
    for (const auto* marks : {&_playerMarks, &_opponentMarks}) {
        for (PointIndicator* indicator : marks->rows()) {
            indicator->setState(PointIndicator::BLANK);
        }
    }
    // A side that has not played the round has no marks to show, whatever the service
    // lists for it.
    const bool playerPlayed = !round->givenAnswersPlayer().isEmpty() && round->points() != -1;
    const bool opponentPlayed =
        !round->givenAnswersOpponent().isEmpty() && round->opponentPoints() != -1;
    if (playerPlayed) {
        mark(_playerMarks.rows(), round->givenAnswersPlayer(), false);
    }
    if (opponentPlayed) {
        mark(_opponentMarks.rows(), round->givenAnswersOpponent(), hidden);
    }
    showMarks(playerPlayed, opponentPlayed);
}

bool RoundOverview::hidesOpponent(const DuelRound& round) {
    // The opponent's result waits until the player has played the round too.
    return round.activePlayerID() == User::instance().id() && round.opponentPoints() != -1;
}

void RoundOverview::showMarks(bool player, bool opponent) {
    if (_playerPointsShown == player && _opPointsShown == opponent) {
        return;
    }
    _playerPointsShown = player;
    _opPointsShown = opponent;
    emit marksShownChanged();
}

void RoundOverview::tap() {
    if (!_playerStatus.active() || _round == nullptr) {
        return;
    }
    if (!WebserviceConnector::instance().isOnline()) {
        DialogManager::instance().alertConnection();
        return;
    }
    DuelRoad::instance().openRound(_duel, _round);
}

}  // namespace zanfolino
