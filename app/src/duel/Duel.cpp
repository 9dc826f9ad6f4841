#include "duel/Duel.h"

#include "platform/PropertyChange.h"

namespace zanfolino {

Duel::Duel(QObject* parent) : QObject(parent) {}

void Duel::setGameId(const QString& id) {
    assignChanged(_gameId, id, [this] { emit gameIdChanged(); });
}

void Duel::setOpponent(Player* opponent) {
    if (_opponent == opponent) {
        return;
    }
    Player* old = _opponent;
    const DuelResult before = result();
    _opponent = opponent;
    if (opponent != nullptr && opponent->parent() == nullptr) {
        opponent->setParent(this);
    }
    emit opponentChanged();
    if (result() != before) {
        emit outcomeChanged();  // the result names the winner by his id
    }
    if (old != nullptr && old->parent() == this) {
        old->deleteLater();
    }
}

QList<QObject*> Duel::roundObjects() const {
    return {_rounds.cbegin(), _rounds.cend()};
}

void Duel::setRounds(const QList<DuelRound*>& rounds) {
    if (_rounds == rounds) {
        return;
    }
    const QList<DuelRound*> old = _rounds;
    _rounds = rounds;
    for (DuelRound* round : _rounds) {
        round->setParent(this);
    }
    emit roundsChanged();
    // Without this the active round would stay one of the rounds just replaced when the
    // index does not change.
    selectActiveRound();
    for (DuelRound* round : old) {
        if (!_rounds.contains(round) && round->parent() == this) {
            _retiredRounds.append(round);
        }
    }
    if (!isHeld()) {
        dropRetiredRounds();
    }
}

void Duel::dropRetiredRounds() {
    for (DuelRound* round : std::as_const(_retiredRounds)) {
        if (!_rounds.contains(round)) {
            round->deleteLater();
        }
    }
    _retiredRounds.clear();
}

void Duel::hold() {
    ++_holds;
}

void Duel::unhold() {
    if (_holds == 0 || --_holds > 0) {
        return;
    }
    dropRetiredRounds();
    emit holdsEnded();
}

void Duel::setActiveRoundIndex(quint32 index) {
    if (assignChanged(_activeRoundIndex, index, [this] { emit activeRoundIndexChanged(); })) {
        selectActiveRound();
    }
}

void Duel::selectActiveRound() {
    DuelRound* round = _activeRoundIndex < static_cast<quint64>(_rounds.size())
                           ? _rounds.at(_activeRoundIndex)
                           : nullptr;
    if (_activeRound != round) {
        _activeRound = round;
        emit activeRoundChanged();
    }
}

void Duel::setActivePlayer(quint32 id) {
    assignChanged(_activePlayer, id, [this] { emit activePlayerChanged(); });
}

void Duel::setPlayerPoints(quint32 points) {
    assignChanged(_playerPoints, points, [this] { emit playerPointsChanged(); });
}

void Duel::setOpponentPoints(quint32 points) {
    assignChanged(_opponentPoints, points, [this] { emit opponentPointsChanged(); });
}

void Duel::setUpdated(const QDateTime& updated) {
    // Two invalid times are the same "none".
    if (_updated == updated && _updated.isValid() == updated.isValid()) {
        return;
    }
    _updated = updated;
    emit updatedChanged();
}

quint32 Duel::roundsLength() const {
    return _isOverviewStub ? _overviewRoundNbr : static_cast<quint32>(_rounds.size());
}

void Duel::setRoundCount(quint32 rounds) {
    assignChanged(_roundCount, rounds, [this] { emit roundCountChanged(); });
}

void Duel::setOutcome(const DuelOutcome& outcome, quint32 self) {
    if (_outcome == outcome && _self == self) {
        return;
    }
    const DuelResult before = result();
    const QString line = outcomeText();
    _outcome = outcome;
    _self = self;
    if (result() != before || outcomeText() != line) {
        emit outcomeChanged();
    }
}

DuelResult Duel::result() const {
    return resultOf(_outcome, _self, _opponent != nullptr ? _opponent->id() : 0);
}

QString Duel::endingText() const {
    return zanfolino::endingText(_outcome, result(),
                                 _opponent != nullptr ? _opponent->name() : QString());
}

}  // namespace zanfolino
