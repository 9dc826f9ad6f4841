#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/storage.h"

namespace zanfolino::server {

// The operator's look at the players' accounts: listing and finding them by id or name part.
class PlayerAdmin {
public:
    explicit PlayerAdmin(Storage& storage) : storage_(storage) {}

    // Every account, by id, at most `limit`.
    std::vector<Account> list(std::size_t limit);
    // The account whose id `text` is (when it is a number) first, then those whose name contains
    // `text` (case folded, as the player search compares), at most `limit` in all.
    std::vector<Account> find(const std::string& text, std::size_t limit);

private:
    Storage& storage_;
};

// A short table of the accounts for the terminal: id, name, e-mail, since, kind, state; one line
// a player under a line of headings, and "no players" for none.
std::string playerTable(const std::vector<Account>& accounts);

}  // namespace zanfolino::server
