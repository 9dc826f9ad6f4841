#include "duel/GameSummaryView.h"

#include "account/AccountRequests.h"
#include "account/User.h"
#include "core/DialogManager.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "duel/SentChallenges.h"
#include "media/SoundManager.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

#include <algorithm>

namespace zanfolino {

namespace {
struct EndMessage {
    const char* title;
    const char* text;
};

EndMessage endMessageOf(const QString& state) {
    if (state == GameSummaryView::WON) {
        return {"Glückwunsch!", "Aber ruhe dich nicht auf deinen Lorbeeren aus!"};
    }
    if (state == GameSummaryView::LOST) {
        return {"Leider verloren!", "Aber versuchs doch noch einmal!"};
    }
    return {"Oh! Unentschieden!", "Versuch es gleich nochmal!"};
}
}  // namespace

GameSummaryView::GameSummaryView() {
    fitRounds(DuelManager::instance().roundCountOf({}));
}

void GameSummaryView::fitRounds(quint32 count) {
    while (_rounds.rows().size() < qsizetype{count}) {
        auto* overview = new RoundOverview(static_cast<int>(_rounds.rows().size()));
        overview->setDuel(_duel.get());  // a duel of more rounds than first thought
        _rounds.append(overview);
    }
    while (_rounds.rows().size() > qsizetype{count}) {
        _rounds.removeAt(_rounds.rows().size() - 1);
    }
}

void GameSummaryView::shown() {
    refresh();
}

View::Reloaded GameSummaryView::reload() {
    const QString gameId = DuelManager::instance().activeGameId();
    if (!gameId.isEmpty()) {
        DuelRequests::instance().getGameStatus(gameId);
    }
    return Reloaded::Own;
}

void GameSummaryView::refresh() {
    if (!_duel) {
        setDuel(DuelManager::instance().activeDuel());
    }
    Duel* duel = _duel.get();
    updateCanAddFriend();
    updateTurnText();
    updatePoints();
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_OVERVIEW);
    if (duel == nullptr) {
        return;  // nothing to show, nothing to surrender
    }
    if (duel->activePlayer() == 0) {
        finish(*duel);
        return;
    }
    setChrome(Chrome{}.withSurrender());
    if (_state != PLAYING) {
        return;  // a duel once over stays over on this screen
    }
    fitRounds(duel->roundCount() > 0 ? duel->roundCount()
                                     : DuelManager::instance().roundCountOf(
                                           {}, static_cast<quint32>(duel->rounds().size())));
    const QList<DuelRound*>& rounds = duel->rounds();
    for (qsizetype i = 0; i < _rounds.rows().size() && i < rounds.size(); ++i) {
        _rounds.at(i)->setRound(rounds.at(i));
    }
}

void GameSummaryView::finish(const Duel& duel) {
    const DuelResult result = duel.summaryResult();
    const QString state = result == DuelResult::Won    ? WON
                          : result == DuelResult::Lost ? LOST
                                                       : DRAW;
    const QString ending = duel.endingText();
    if (_state != state || _endingText != ending) {
        _state = state;
        _endingText = ending;
        emit stateChanged();
    }
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_END);
    if (state == WON) {
        SoundManager::instance().play(SoundManager::WON);
    } else if (state == LOST) {
        SoundManager::instance().play(SoundManager::LOST);
    }
    setChrome(Chrome{}.withBanner(BannerPosition::GAMEFINISH));
    if (!_endMessageShown) {
        _endMessageShown = true;
        const EndMessage message = endMessageOf(state);
        const QString text = QString::fromUtf8(message.text);
        DialogManager::instance().alert(QString::fromUtf8(message.title),
                                        ending.isEmpty() ? text : ending + u'\n' + text);
    }
}

void GameSummaryView::setDuel(Duel* duel) {
    if (_duel.get() == duel) {
        return;
    }
    _duel.reset(duel);
    for (RoundOverview* overview : _rounds.rows()) {
        overview->setDuel(duel);
    }
    emit duelChanged();
}

Player* GameSummaryView::player() const {
    return User::instance().player();
}

Player* GameSummaryView::opponent() const {
    return _duel ? _duel->opponent() : nullptr;
}

QString GameSummaryView::resultText() const {
    if (_state == WON) {
        return QStringLiteral("Du hast gewonnen!");
    }
    if (_state == LOST) {
        return QStringLiteral("Du hast verloren.");
    }
    if (_state == DRAW) {
        return QStringLiteral("Unentschieden!");
    }
    return {};
}

void GameSummaryView::updateCanAddFriend() {
    const Player* other = opponent();
    const bool can = other != nullptr && !other->isFriend();
    if (_canAddFriend != can) {
        _canAddFriend = can;
        emit canAddFriendChanged();
    }
}

void GameSummaryView::updatePoints() {
    const int own = _duel ? static_cast<int>(_duel->playerPoints()) : 0;
    int other = _duel ? static_cast<int>(_duel->opponentPoints()) : 0;
    if (_duel) {
        // A result the round overview hides does not show in the sum either. The duel counts
        // a round's points when the round carries the answers.
        for (const DuelRound* round : _duel->rounds()) {
            if (!round->givenAnswersPlayer().isEmpty() && RoundOverview::hidesOpponent(*round)) {
                other -= std::max(0, round->opponentPoints());
            }
        }
    }
    if (own != _playerPoints || other != _opponentPoints) {
        _playerPoints = own;
        _opponentPoints = other;
        emit pointsChanged();
    }
}

void GameSummaryView::updateTurnText() {
    QString text;
    if (_duel && _duel->activePlayer() != 0) {
        const Player* other = opponent();
        if (_duel->activePlayer() == User::instance().id()) {
            text = QStringLiteral("Du bist am Zug!");
        } else if (other != nullptr && _duel->activePlayer() == other->id()) {
            text = other->name() + QStringLiteral(" ist am Zug.");
        }
    }
    if (_turnText != text) {
        _turnText = text;
        emit turnTextChanged();
    }
}

void GameSummaryView::replay() {
    const Player* other = opponent();
    if (other == nullptr) {
        return;
    }
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_REPLAY);
    // The toast once the service has started the new duel.
    SentChallenges::instance().challenge(QString::number(other->id()), other->name());
    close();
}

void GameSummaryView::close() {
    if (!_duel) {
        return;
    }
    DuelRequests::instance().dismissGame(_duel->gameId());
}

void GameSummaryView::addFriend() {
    Player* other = opponent();
    if (other == nullptr) {
        return;
    }
    PiwikTracker::instance().trackPageView(PiwikConstants::FRIEND_ADD);
    other->setFriend(true);
    updateCanAddFriend();
    AccountRequests::instance().addFriend(QString::number(other->id()));
}

}  // namespace zanfolino
