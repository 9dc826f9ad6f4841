#include "duel/DuelManager.h"

#include "account/User.h"
#include "duel/CheatBuster.h"
#include "duel/ServiceValue.h"
#include "media/AvatarProvider.h"
#include "net/WebserviceConnector.h"
#include "platform/PropertyChange.h"
#include "platform/SingleInstance.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

#include <QJsonArray>
#include <algorithm>
#include <map>

namespace zanfolino {

namespace {
// Rounds a game status may name; a higher number is ignored, so that a wild one cannot make
// the duel grow without bound.
constexpr quint32 kMostRounds = 64;

QJsonValue field(const QJsonObject& entry, const char* name) {
    return entry.value(QLatin1String(name));
}

QList<bool> flagsOf(const QJsonValue& value) {
    QList<bool> flags;
    const QJsonArray list = value.toArray();
    for (const QJsonValue& item : list) {
        flags.append(ServiceValue::flag(item));
    }
    return flags;
}

// A round number of the rounds map: "1" upward.
std::optional<quint32> roundNumberOf(const QString& key) {
    bool ok = false;
    const uint number = key.toUInt(&ok);
    if (!ok || number == 0 || number > kMostRounds || key != QString::number(number)) {
        return std::nullopt;
    }
    return number;
}

// The round entries by round number. The map may also come as a list (round 1 first).
std::map<quint32, QJsonObject> roundEntriesOf(const QJsonValue& rounds) {
    std::map<quint32, QJsonObject> entries;
    if (rounds.isObject()) {
        const QJsonObject map = rounds.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // A round that is no object keeps its place, as a round nobody has played.
            if (const auto number = roundNumberOf(it.key())) {
                entries.emplace(*number, it.value().toObject());
            }
        }
    } else if (rounds.isArray()) {
        const QJsonArray list = rounds.toArray();
        for (qsizetype i = 0; i < list.size() && i < kMostRounds; ++i) {
            entries.emplace(static_cast<quint32>(i + 1), list.at(i).toObject());
        }
    }
    return entries;
}

bool earlier(const Duel* a, const Duel* b) {
    const bool aDated = a->updated().isValid();
    const bool bDated = b->updated().isValid();
    if (aDated != bDated) {
        return aDated;
    }
    return aDated && a->updated() < b->updated();
}
}  // namespace

DuelManager& DuelManager::instance() {
    return SingleInstance<DuelManager>::get();
}

quint32 DuelManager::signedInId() {
    const User& user = User::instance();
    return user.player() != nullptr ? user.player()->id() : user.id();
}

void DuelManager::setRoundTime(quint32 seconds) {
    assignChanged(_roundTime, seconds, [this] { emit roundTimeChanged(); });
}

void DuelManager::setActiveDuel(Duel* duel) {
    if (duel == nullptr || duel == _activeDuel) {
        return;
    }
    Duel* old = _activeDuel;
    _activeDuel = duel;
    _tmpID = duel->gameID();
    emit activeDuelChanged();
    release(old);
}

QString DuelManager::activeGameId() const {
    return _activeDuel ? _activeDuel->gameID() : QString();
}

bool DuelManager::isCollected(const Duel* duel) const {
    const auto holds = [duel](const QList<Duel*>& list) {
        return std::find(list.cbegin(), list.cend(), duel) != list.cend();
    };
    return holds(_collectingWaitfor) || holds(_collectingWaiton) || holds(_collectingFinished);
}

void DuelManager::release(Duel* duel) {
    // A page may still show it until it has seen the change: deleted later, not now.
    if (duel != nullptr && duel != _activeDuel && duel->parent() == this && !isCollected(duel)) {
        duel->deleteLater();
    }
}

void DuelManager::addOverviewDuel(const QJsonObject& entry) {
    auto* duel = new Duel(this);
    duel->setIsOverviewStub(true);
    auto* opponent = new Player();
    opponent->setName(ServiceValue::text(field(entry, "username")));
    opponent->setId(ServiceValue::toUint32(field(entry, "opponent_id")));
    opponent->setAvatar(ServiceValue::text(field(entry, "avatar_id")));
    // Absent from older services: a person.
    opponent->setBot(ServiceValue::flag(field(entry, "bot")));
    duel->setOpponent(opponent);
    duel->setGameID(ServiceValue::text(field(entry, "game_id")));

    const quint32 active = ServiceValue::toUint32(field(entry, "active_player"));
    const bool opponentsMove =
        active != 0 && active == ServiceValue::toUint32(field(entry, "opponent_player"));
    duel->setActivePlayer(opponentsMove ? opponent->id() : signedInId());
    duel->setUpdated(ServiceValue::dateTime(field(entry, "updated")));
    duel->setOverviewRoundNbr(ServiceValue::toUint32(field(entry, "active_round")));

    if (active != 0) {
        (duel->activePlayer() == signedInId() ? _collectingWaitfor : _collectingWaiton)
            .append(duel);
    } else {
        duel->setOverviewRoundNbr(FINISHED_ROUND);
        duel->setActivePlayer(Duel::FINISHED);
        _collectingFinished.append(duel);
    }
    if (!_tmpID.isEmpty() && _tmpID == duel->gameID()) {
        setActiveDuel(duel);
    }
    CheatBuster::instance().addGame(duel->gameID());
}

void DuelManager::addChallenge(const QJsonObject& entry) {
    auto* duel = new Duel(this);
    duel->setIsChallange(true);
    auto* opponent = new Player();
    const QString name = ServiceValue::text(field(entry, "username"));
    opponent->setName(name.isEmpty() ? RANDOM_OPPONENT : name);
    if (ServiceValue::isPresent(field(entry, "opponent_id"))) {
        opponent->setId(ServiceValue::toUint32(field(entry, "opponent_id")));
    }
    const QString avatar = ServiceValue::text(field(entry, "avatar_id"));
    opponent->setAvatar(avatar.isEmpty() ? AvatarProvider::instance().getRandomAvatarID() : avatar);
    opponent->setBot(ServiceValue::flag(field(entry, "bot")));
    duel->setOpponent(opponent);
    _collectingWaiton.append(duel);
}

void DuelManager::addDuelDetails(const QJsonObject& status) {
    if (!_activeDuel) {
        // A status that arrives before any duel was opened (a notification's) gets a duel
        // of its own.
        setActiveDuel(new Duel(this));
    }
    Duel* duel = _activeDuel;
    auto* opponent = new Player();
    opponent->setName(ServiceValue::text(field(status, "opponent_username")));
    opponent->setId(ServiceValue::toUint32(field(status, "opponent_id")));
    opponent->setAvatar(ServiceValue::text(field(status, "opponent_avatar_id")));
    opponent->setBot(ServiceValue::flag(field(status, "opponent_bot")));
    opponent->setFriend(
        User::instance().isFriend(ServiceValue::text(field(status, "opponent_id"))));
    duel->setOpponent(opponent);
    const QString gameId = ServiceValue::text(field(status, "game_id"));
    duel->setGameID(gameId);
    _tmpID = gameId;
    duel->setActivePlayer(ServiceValue::toUint32(field(status, "active_player")));
    duel->setUpdated(ServiceValue::dateTime(field(status, "updated")));

    const QJsonValue activeRound = field(status, "active_round");
    const QJsonValue rounds = field(status, "rounds");
    const auto activeNumber = ServiceValue::number(activeRound);
    if (!activeNumber || !(rounds.isObject() || rounds.isArray())) {
        return;
    }
    const auto entries = roundEntriesOf(rounds);
    const quint32 activeKey = ServiceValue::toUint32(activeRound);
    const quint32 highest = entries.empty() ? 0 : entries.rbegin()->first;
    QList<DuelRound*> list;
    quint32 playerPoints = 0;
    quint32 opponentPoints = 0;
    // A round missing from the map keeps its place as a round nobody has played, so that
    // positions stay round numbers - 1.
    for (quint32 number = 1; number <= highest; ++number) {
        auto* round = new DuelRound();
        const auto found = entries.find(number);
        if (found != entries.end()) {
            const QJsonObject& entry = found->second;
            round->setId(ServiceValue::toUint32(field(entry, "round_id")));
            if (ServiceValue::isPresent(field(entry, "categorie_id"))) {
                round->setCategory(ServiceValue::toInt32(field(entry, "categorie_id")));
            }
            round->setActivePlayerID(ServiceValue::toUint32(field(entry, "status")));
            if (ServiceValue::isPresent(field(entry, "points"))) {
                round->setPoints(ServiceValue::toInt32(field(entry, "points")));
            }
            if (ServiceValue::isPresent(field(entry, "points_opponent"))) {
                round->setOpponentPoints(ServiceValue::toInt32(field(entry, "points_opponent")));
            }
            if (ServiceValue::isPresent(field(entry, "answersPlayer"))) {
                round->setGivenAnswersPlayer(flagsOf(field(entry, "answersPlayer")));
                round->setGivenAnswersOpponent(flagsOf(field(entry, "answersOpponent")));
                playerPoints += static_cast<quint32>(std::max(0, round->points()));
                opponentPoints += static_cast<quint32>(std::max(0, round->opponentPoints()));
            }
        }
        round->setActive(number == activeKey);
        list.append(round);
    }
    duel->setRounds(list);
    duel->setPlayerPoints(playerPoints);
    duel->setOpponentPoints(opponentPoints);
    duel->setActiveRoundIndex(static_cast<quint32>(ServiceValue::toInt32(activeRound) - 1));
    CheatBuster::instance().addGame(gameId);
}

void DuelManager::flush() {
    QList<Duel*> old = _collectingWaitfor + _collectingWaiton + _collectingFinished;
    _collectingWaitfor = {};
    _collectingWaiton = {};
    _collectingFinished = {};
    refreshCollections();
    for (Duel* duel : old) {
        release(duel);
    }
}

void DuelManager::publish(QPointer<DuelCollection>& published, QList<Duel*>& collecting,
                          void (DuelManager::*announce)()) {
    std::stable_sort(collecting.begin(), collecting.end(), earlier);
    DuelCollection* old = published;
    published = new DuelCollection(collecting, this);
    emit(this->*announce)();
    if (old != nullptr) {
        old->deleteLater();
    }
}

void DuelManager::refreshCollections() {
    publish(_waitfor, _collectingWaitfor, &DuelManager::waitforChanged);
    publish(_waiton, _collectingWaiton, &DuelManager::waitonChanged);
    publish(_finishedDuels, _collectingFinished, &DuelManager::finishedDuelsChanged);
}

void DuelManager::surrenderActiveDuel(bool confirmed) {
    if (!confirmed || !_activeDuel) {
        return;
    }
    PiwikTracker::getInstance().trackPageView(PiwikConstants::DUEL_SURRENDER);
    WebserviceConnector::instance().surrenderGame(_activeDuel->gameID());
}

}  // namespace zanfolino
