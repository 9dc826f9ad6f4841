#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/clock.h"
#include "storage/storage.h"

namespace zanfolino::server {

// The operator's work on the players' accounts: listing and finding them by id or name part,
// blocking, unblocking and deleting them.
class PlayerAdmin {
public:
    PlayerAdmin(Storage& storage, const Clock& clock) : storage_(storage), clock_(clock) {}

    // Every account, by id, at most `limit`.
    std::vector<Account> list(std::size_t limit);
    // The account whose id `text` is (when it is a number) first, then those whose name contains
    // `text` (case folded, as the player search compares), at most `limit` in all.
    std::vector<Account> find(const std::string& text, std::size_t limit);

    // Blocks the player: he can no longer sign in, and his sessions end (his next request is
    // refused as signed out, the sign-in then with the account's blocked code). Throws
    // std::invalid_argument for an id without a player. The account as it is now.
    Account block(std::int64_t id);
    // Lifts the block; he signs in again. Throws as block().
    Account unblock(std::int64_t id);

    // Deletes the player with his data in one transaction (AccountStore::erase); the account row
    // stays as kDeletedName for his opponents' duels. Throws std::invalid_argument for an id
    // without a player, a deleted one or a computer player (the roster's own).
    Account erase(std::int64_t id);

private:
    Account setBlocked(std::int64_t id, bool blocked);

    Storage& storage_;
    const Clock& clock_;
};

// A short table of the accounts for the terminal: id, name, e-mail, since, kind, state; one line
// a player under a line of headings, and "no players" for none.
// "blocked since 2027-01-04", "deleted 2027-01-04" or empty.
std::string stateOf(const Account& account);

std::string playerTable(const std::vector<Account>& accounts);

}  // namespace zanfolino::server
