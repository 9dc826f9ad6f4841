#include "account/Player.h"

#include "platform/PropertyChange.h"

#include <algorithm>

namespace zanfolino {

Player::Player(QObject* parent) : QObject(parent) {}

void Player::setName(const QString& name) {
    assignChanged(_name, name, [this] {
        emit nameChanged();
        emit shownNameChanged();
    });
}

void Player::setAvatar(const QString& avatar) {
    assignChanged(_avatar, avatar, [this] { emit avatarChanged(); });
}

void Player::setId(quint32 id) {
    assignChanged(_playerId, id, [this] { emit idChanged(); });
}

void Player::setScore(qint32 score) {
    assignChanged(_score, std::min(score, MAX_SCORE), [this] { emit scoreChanged(); });
}

void Player::setRank(qint32 rank) {
    assignChanged(_rank, rank, [this] { emit rankChanged(); });
}

void Player::setFriend(bool isFriend) {
    assignChanged(_friend, isFriend, [this] { emit friendChanged(); });
}

void Player::setBot(bool bot) {
    assignChanged(_bot, bot, [this] {
        emit botChanged();
        emit shownNameChanged();
    });
}

}  // namespace zanfolino
