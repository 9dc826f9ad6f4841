#include "duel/DuelManager.h"

#include "account/User.h"
#include "duel/CheatBuster.h"
#include "duel/DuelRequests.h"
#include "media/AvatarProvider.h"
#include "net/AnswerReader.h"
#include "platform/PropertyChange.h"
#include "platform/SingleInstance.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

#include <QJsonArray>
#include <algorithm>
#include <map>

namespace zanfolino {

namespace field = protocol::field;

namespace {
// Rounds a game status may name; a higher number is ignored, so that a wild one cannot make
// the duel grow without bound.
constexpr quint32 kMostRounds = 64;

QList<bool> flagsOf(const QJsonValue& value) {
    QList<bool> flags;
    const QJsonArray list = value.toArray();
    for (const QJsonValue& item : list) {
        flags.append(AnswerField(item).numberFlag());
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
    const AnswerReader read(entry);
    round.setId(read.optional(field::kRoundId).uint32());
    const AnswerField category = read.optional(field::kCategoryId);
    round.setCategory(category.isMissing() ? -1 : category.int32());
    round.setActivePlayerID(read.optional("status").uint32());
    const AnswerField points = read.optional("points");
    round.setPoints(points.isMissing() ? -1 : points.int32());
    const AnswerField opponents = read.optional("points_opponent");
    round.setOpponentPoints(opponents.isMissing() ? -1 : opponents.int32());
    const AnswerField player = read.optional("answersPlayer");
    const bool results = !player.isMissing();
    round.setGivenAnswersPlayer(results ? flagsOf(player.value()) : QList<bool>{});
    round.setGivenAnswersOpponent(results ? flagsOf(read.optional("answersOpponent").value())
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
    const auto sent = AnswerReader(entry).optional("round_count").number();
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
    return _activeDuel ? _activeDuel->gameId() : QString();
}

Duel* DuelManager::duelOf(const QString& gameId) const {
    return gameId.isEmpty() ? nullptr : _games.value(gameId).data();
}

Duel* DuelManager::makeDuel(const QString& gameId) {
    auto* duel = new Duel(this);
    duel->setGameId(gameId);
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
    if (_games.value(duel->gameId()) == duel) {
        _games.remove(duel->gameId());
    }
    // A page may still show it until it has seen the change: deleted later, not now.
    duel->deleteLater();
}

void DuelManager::addOverviewDuel(const QJsonObject& entry) {
    const AnswerReader read(entry);
    const QString gameId = read.optional(field::kGameId).text();
    Duel* duel = duelOf(gameId);
    if (duel == nullptr) {
        duel = makeDuel(gameId);
    }
    // A game listed twice shows once, where its last entry puts it.
    for (QList<Duel*>* list : {&_collectingWaitfor, &_collectingWaiton, &_collectingFinished}) {
        list->removeAll(duel);
    }
    duel->setIsOverviewStub(true);
    Player* opponent = opponentOf(*duel, read.optional(field::kOpponentId).uint32());
    opponent->setName(read.optional(field::kUsername).text());
    opponent->setAvatar(read.optional(field::kAvatarId).text());
    // Absent from older services: a person.
    opponent->setBot(read.optional(field::kBot).numberFlag());

    const quint32 active = read.optional("active_player").uint32();
    const bool opponentsMove = active != 0 && active == read.optional("opponent_player").uint32();
    duel->setActivePlayer(opponentsMove ? opponent->id() : signedInId());
    duel->setUpdated(read.optional("updated").dateTime());
    duel->setOverviewRoundNbr(read.optional("active_round").uint32());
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
    CheatBuster::instance().addGame(duel->gameId());
}

void DuelManager::addChallenge(const QJsonObject& entry) {
    const AnswerReader read(entry);
    Duel* duel = makeDuel();
    duel->setIsChallange(true);
    auto* opponent = new Player();
    const QString name = read.optional(field::kUsername).text();
    opponent->setName(name.isEmpty() ? RANDOM_OPPONENT : name);
    if (!read.optional(field::kOpponentId).isMissing()) {
        opponent->setId(read.optional(field::kOpponentId).uint32());
    }
    const QString avatar = read.optional(field::kAvatarId).text();
    opponent->setAvatar(avatar.isEmpty() ? AvatarProvider::instance().randomAvatarId() : avatar);
    opponent->setBot(read.optional(field::kBot).numberFlag());
    duel->setOpponent(opponent);
    _collectingWaiton.append(duel);
}

Duel* DuelManager::duelForStatus(const QString& gameId) {
    if (_activeDuel && !gameId.isEmpty() && _activeDuel->gameId() == gameId) {
        return _activeDuel;
    }
    if (Duel* known = duelOf(gameId)) {
        return known;
    }
    // A status without a game id, or an active duel without one yet: the active duel.
    if (_activeDuel && (gameId.isEmpty() || _activeDuel->gameId().isEmpty())) {
        return _activeDuel;
    }
    // A game not seen yet (a notification's status) gets a duel of its own.
    return makeDuel(gameId);
}

void DuelManager::addDuelDetails(const QJsonObject& status) {
    const AnswerReader read(status);
    const QString gameId = read.optional(field::kGameId).text();
    Duel* duel = duelForStatus(gameId);
    setActiveDuel(duel);
    if (!gameId.isEmpty() && duel->gameId() != gameId) {
        duel->setGameId(gameId);
        _games.insert(gameId, duel);
    }
    Player* opponent = opponentOf(*duel, read.optional(field::kOpponentId).uint32());
    opponent->setName(read.optional("opponent_username").text());
    opponent->setAvatar(read.optional("opponent_avatar_id").text());
    opponent->setBot(read.optional("opponent_bot").numberFlag());
    opponent->setFriend(User::instance().isFriend(read.optional(field::kOpponentId).text()));
    duel->setActivePlayer(read.optional("active_player").uint32());
    duel->setUpdated(read.optional("updated").dateTime());
    duel->setOutcome(DuelOutcome::read(status), signedInId());

    const AnswerField activeRound = read.optional("active_round");
    const QJsonValue rounds = read.optional("rounds").value();
    const auto activeNumber = activeRound.number();
    if (!activeNumber || !(rounds.isObject() || rounds.isArray())) {
        return;
    }
    const auto entries = roundEntriesOf(rounds);
    const quint32 activeKey = activeRound.uint32();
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
    duel->setActiveRoundIndex(static_cast<quint32>(activeRound.int32() - 1));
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
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_SURRENDER);
    DuelRequests::instance().surrenderGame(_activeDuel->gameId());
}

}  // namespace zanfolino
