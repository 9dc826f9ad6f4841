#include "friends/friend_service.h"

#include "api/api_error.h"
#include "api/form_reader.h"
#include "protocol/fields.h"

namespace zanfolino::server {

namespace field = protocol::field;

namespace {

ApiError unknownPlayer() {
    return {404, ErrorCode::PlayerUnknown, "Diesen Spieler gibt es nicht."};
}

// The id of the other player; anything but a positive integer cannot name an account.
std::int64_t requirePlayerId(const FormFields& fields) {
    return FormReader(fields).id(field::kPlayerId, unknownPlayer());
}

nlohmann::json friendAnswer(std::int64_t playerId, bool isFriend) {
    return {{field::kPlayerId, playerId}, {field::kFriend, isFriend}};
}

}  // namespace

FriendService::FriendService(Storage& storage, const Clock& clock)
    : storage_(storage), clock_(clock) {}

nlohmann::json FriendService::friends(std::int64_t accountId) {
    nlohmann::json list = nlohmann::json::array();
    const auto friends = storage_.read([&](Tx& tx) { return tx.friends().of(accountId); });
    for (const PlayerSummary& player : friends) {
        list.push_back({{field::kPlayerId, player.id},
                        {field::kUsername, player.username},
                        {field::kAvatarId, player.avatarId},
                        {field::kScore, player.score},
                        {field::kBot, player.computer ? 1 : 0}});
    }
    return list;
}

nlohmann::json FriendService::addFriend(std::int64_t accountId, const FormFields& fields) {
    const std::int64_t playerId = requirePlayerId(fields);
    if (playerId == accountId) {
        throw ApiError(422, ErrorCode::FriendIsSelf,
                       "Du kannst dich nicht selbst als Freund hinzufügen.");
    }
    const std::int64_t now = clock_.nowMs();
    storage_.transact([&](Tx& tx) {
        const auto player = tx.accounts().byId(playerId);
        if (!player || player->deletedMs != 0) {
            throw unknownPlayer();
        }
        tx.friends().add(accountId, playerId, now);
    });
    return friendAnswer(playerId, true);
}

nlohmann::json FriendService::removeFriend(std::int64_t accountId, const FormFields& fields) {
    const std::int64_t playerId = requirePlayerId(fields);
    storage_.transact([&](Tx& tx) { tx.friends().remove(accountId, playerId); });
    return friendAnswer(playerId, false);
}

}  // namespace zanfolino::server
