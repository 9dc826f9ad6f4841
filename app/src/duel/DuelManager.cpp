#include "duel/DuelManager.h"

#include "account/User.h"
#include "duel/CheatBuster.h"
#include "duel/DuelRequests.h"
#include "duel/ServiceValue.h"
#include "media/AvatarProvider.h"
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

// The duel's opponent when he is player `id`, else a new player of that id given to the duel.
Player* opponentOf(Duel& duel, quint32 id) {
    Player* opponent = duel.opponent();
    if (opponent == nullptr || opponent->id() != id) {
        opponent = new Player();
        opponent->setId(id);
        duel.setOpponent(opponent);
    }
    return opponent;
}

// Fills the round from its entry of a game status; what the entry leaves out goes back to
// "not yet". True when the entry carries the round's results.
bool fillRound(DuelRound& round, const QJsonObject& entry) {
    round.setId(ServiceValue::toUint32(field(entry, "round_id")));
    const QJsonValue category = field(entry, "categorie_id");
    round.setCategory(ServiceValue::isPresent(category) ? ServiceValue::toInt32(category) : -1);
    round.setActivePlayerID(ServiceValue::toUint32(field(entry, "status")));
    const QJsonValue points = field(entry, "points");
    round.setPoints(ServiceValue::isPresent(points) ? ServiceValue::toInt32(points) : -1);
    const QJsonValue opponents = field(entry, "points_opponent");
    round.setOpponentPoints(ServiceValue::isPresent(opponents) ? ServiceValue::toInt32(opponents)
                                                               : -1);
    const bool results = ServiceValue::isPresent(field(entry, "answersPlayer"));
    round.setGivenAnswersPlayer(results ? flagsOf(field(entry, "answersPlayer")) : QList<bool>{});
    round.setGivenAnswersOpponent(results ? flagsOf(field(entry, "answersOpponent"))
                                          : QList<bool>{});
    return results;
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

quint32 DuelManager::roundCountOf(const QJsonObject& entry, quint32 counted) const {
    const auto sent = ServiceValue::number(field(entry, "round_count"));
    if (sent && *sent >= 1 && *sent <= kMostRounds) {
        return static_cast<quint32>(*sent);
    }
    // A status may list fewer rounds than the duel has, never more.
    const quint32 configured =
        _maxRounds > 0 && _maxRounds <= kMostRounds ? _maxRounds : DEFAULT_ROUNDS;
    return std::max(configured, std::min(counted, kMostRounds));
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
    emit activeDuelChanged();
    release(old);
}

QString DuelManager::activeGameId() const {
    return _activeDuel ? _activeDuel->gameID() : QString();
}

Duel* DuelManager::duelOf(const QString& gameId) const {
    return gameId.isEmpty() ? nullptr : _games.value(gameId).data();
}

Duel* DuelManager::makeDuel(const QString& gameId) {
    auto* duel = new Duel(this);
    duel->setGameID(gameId);
    if (!gameId.isEmpty()) {
        _games.insert(gameId, duel);
    }
    connect(duel, &Duel::holdsEnded, this, [this, duel] { release(duel); });
    return duel;
}

bool DuelManager::isCollected(const Duel* duel) const {
    const auto holds = [duel](const QList<Duel*>& list) {
        return std::find(list.cbegin(), list.cend(), duel) != list.cend();
    };
    return holds(_collectingWaitfor) || holds(_collectingWaiton) || holds(_collectingFinished);
}

void DuelManager::release(Duel* duel) {
    if (duel == nullptr || duel == _activeDuel || duel->parent() != this || duel->isHeld() ||
        isCollected(duel)) {
        return;
    }
    if (_games.value(duel->gameID()) == duel) {
        _games.remove(duel->gameID());
    }
    // A page may still show it until it has seen the change: deleted later, not now.
    duel->deleteLater();
}

void DuelManager::addOverviewDuel(const QJsonObject& entry) {
    const QString gameId = ServiceValue::text(field(entry, "game_id"));
    Duel* duel = duelOf(gameId);
    if (duel == nullptr) {
        duel = makeDuel(gameId);
    }
    // A game listed twice shows once, where its last entry puts it.
    for (QList<Duel*>* list : {&_collectingWaitfor, &_collectingWaiton, &_collectingFinished}) {
        list->removeAll(duel);
    }
    duel->setIsOverviewStub(true);
    Player* opponent = opponentOf(*duel, ServiceValue::toUint32(field(entry, "opponent_id")));
    opponent->setName(ServiceValue::text(field(entry, "username")));
    opponent->setAvatar(ServiceValue::text(field(entry, "avatar_id")));
    // Absent from older services: a person.
    opponent->setBot(ServiceValue::flag(field(entry, "bot")));

    const quint32 active = ServiceValue::toUint32(field(entry, "active_player"));
    const bool opponentsMove =
        active != 0 && active == ServiceValue::toUint32(field(entry, "opponent_player"));
    duel->setActivePlayer(opponentsMove ? opponent->id() : signedInId());
    duel->setUpdated(ServiceValue::dateTime(field(entry, "updated")));
    duel->setOverviewRoundNbr(ServiceValue::toUint32(field(entry, "active_round")));
    duel->setRoundCount(roundCountOf(entry));
    duel->setOutcome(DuelOutcome::read(entry), signedInId());

    if (active != 0) {
        (duel->activePlayer() == signedInId() ? _collectingWaitfor : _collectingWaiton)
            .append(duel);
    } else {
        duel->setOverviewRoundNbr(duel->roundCount());
        duel->setActivePlayer(Duel::FINISHED);
        _collectingFinished.append(duel);
    }
    CheatBuster::instance().addGame(duel->gameID());
}

void DuelManager::addChallenge(const QJsonObject& entry) {
    Duel* duel = makeDuel();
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

Duel* DuelManager::duelForStatus(const QString& gameId) {
    if (_activeDuel && !gameId.isEmpty() && _activeDuel->gameID() == gameId) {
        return _activeDuel;
    }
    if (Duel* known = duelOf(gameId)) {
        return known;
    }
    // A status without a game id, or an active duel without one yet: the active duel.
    if (_activeDuel && (gameId.isEmpty() || _activeDuel->gameID().isEmpty())) {
        return _activeDuel;
    }
    // A game not seen yet (a notification's status) gets a duel of its own.
    return makeDuel(gameId);
}

void DuelManager::addDuelDetails(const QJsonObject& status) {
    const QString gameId = ServiceValue::text(field(status, "game_id"));
    Duel* duel = duelForStatus(gameId);
    setActiveDuel(duel);
    if (!gameId.isEmpty() && duel->gameID() != gameId) {
        duel->setGameID(gameId);
        _games.insert(gameId, duel);
    }
    Player* opponent = opponentOf(*duel, ServiceValue::toUint32(field(status, "opponent_id")));
    opponent->setName(ServiceValue::text(field(status, "opponent_username")));
    opponent->setAvatar(ServiceValue::text(field(status, "opponent_avatar_id")));
    opponent->setBot(ServiceValue::flag(field(status, "opponent_bot")));
    opponent->setFriend(
        User::instance().isFriend(ServiceValue::text(field(status, "opponent_id"))));
    duel->setActivePlayer(ServiceValue::toUint32(field(status, "active_player")));
    duel->setUpdated(ServiceValue::dateTime(field(status, "updated")));
    duel->setOutcome(DuelOutcome::read(status), signedInId());

    const QJsonValue activeRound = field(status, "active_round");
    const QJsonValue rounds = field(status, "rounds");
    const auto activeNumber = ServiceValue::number(activeRound);
    if (!activeNumber || !(rounds.isObject() || rounds.isArray())) {
        return;
    }
    const auto entries = roundEntriesOf(rounds);
    const quint32 activeKey = ServiceValue::toUint32(activeRound);
    const quint32 highest = entries.empty() ? 0 : entries.rbegin()->first;
    const QList<DuelRound*>& held = duel->rounds();
    QList<DuelRound*> list;
    quint32 playerPoints = 0;
    quint32 opponentPoints = 0;
    // A round missing from the map keeps its place as a round nobody has played, so that
    // positions stay round numbers - 1. The round of a number the duel has already is updated
    // in place: a screen may be playing it.
    for (quint32 number = 1; number <= highest; ++number) {
        DuelRound* round =
            number <= static_cast<quint64>(held.size()) ? held.at(number - 1) : new DuelRound();
        const auto found = entries.find(number);
        if (fillRound(*round, found != entries.end() ? found->second : QJsonObject())) {
            playerPoints += static_cast<quint32>(std::max(0, round->points()));
            opponentPoints += static_cast<quint32>(std::max(0, round->opponentPoints()));
        }
        round->setActive(number == activeKey);
        list.append(round);
    }
    duel->setRounds(list);
    duel->setRoundCount(roundCountOf(status, highest));
    duel->setPlayerPoints(playerPoints);
    duel->setOpponentPoints(opponentPoints);
    duel->setActiveRoundIndex(static_cast<quint32>(ServiceValue::toInt32(activeRound) - 1));
    CheatBuster::instance().addGame(gameId);
}

void DuelManager::flush() {
    _collectingWaitfor = {};
    _collectingWaiton = {};
    _collectingFinished = {};
    publishCollections();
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

void DuelManager::publishCollections() {
    publish(_waitfor, _collectingWaitfor, &DuelManager::waitforChanged);
    publish(_waiton, _collectingWaiton, &DuelManager::waitonChanged);
    publish(_finishedDuels, _collectingFinished, &DuelManager::finishedDuelsChanged);
}

void DuelManager::refreshCollections() {
    publishCollections();
    const QList<Duel*> duels = findChildren<Duel*>(Qt::FindDirectChildrenOnly);
    for (Duel* duel : duels) {
        release(duel);
    }
}

void DuelManager::surrenderActiveDuel(bool confirmed) {
    if (!confirmed || !_activeDuel) {
        return;
    }
    PiwikTracker::getInstance().trackPageView(PiwikConstants::DUEL_SURRENDER);
    DuelRequests::instance().surrenderGame(_activeDuel->gameID());
}

}  // namespace zanfolino
