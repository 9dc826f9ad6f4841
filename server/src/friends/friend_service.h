#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "api/form.h"
#include "common/clock.h"
#include "storage/storage.h"

namespace zanfolino::server {

// The friends endpoints' behaviour: each player keeps their own list of friends, reached only
// through the account of the request's access token. Takes the verified form fields and returns
// the JSON answer, or throws ApiError. Blocking (storage).
class FriendService {
public:
    FriendService(Storage& storage, const Clock& clock);

    // The list of the player's friends, each as the app's list rows show a player.
    nlohmann::json friends(std::int64_t accountId);
    // `player_id` joins the list; adding a friend again is harmless.
    nlohmann::json addFriend(std::int64_t accountId, const FormFields& fields);
    // `player_id` leaves the list; removing someone who is not in it is harmless.
    nlohmann::json removeFriend(std::int64_t accountId, const FormFields& fields);

private:
    Storage& storage_;
    const Clock& clock_;
};

}  // namespace zanfolino::server
