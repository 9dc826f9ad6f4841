#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zanfolino::server {

// A player as other players' lists show them.
struct PlayerSummary {
    std::int64_t id = 0;
    std::string username;
    std::int64_t avatarId = 0;
    std::int64_t score = 0;  // highscore points
    bool computer = false;   // a computer player of the service
};

// A player's friends are their own list: adding someone changes nothing in that player's list.
// Used inside a storage transaction.
class FriendStore {
public:
    virtual ~FriendStore() = default;

    // Adding a friend again keeps the first entry. `friendId` must name an account.
    virtual void add(std::int64_t accountId, std::int64_t friendId, std::int64_t addedMs) = 0;
    // Removes `friendId` from the list of `accountId` only; a player not in it is no error.
    virtual void remove(std::int64_t accountId, std::int64_t friendId) = 0;
    // Ordered by name regardless of letter case.
    virtual std::vector<PlayerSummary> of(std::int64_t accountId) = 0;
};

}  // namespace zanfolino::server
