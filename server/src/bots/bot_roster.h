#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "storage/bot_store.h"

namespace zanfolino::server {

class Storage;

// A computer player as the service runs it.
struct Bot {
    BotRow row;
    std::string name;
};

// The computer players: the first `count` of a fixed list of German names, each with an avatar
// and a skill of its own. Those missing are made as accounts marked as computer players; every
// process on one database makes them once (a lock on the roster, and the roster's unique slots
// and names). A name a person already holds gets a number.
class BotRoster {
public:
    // The most computer players the list has names for.
    static int capacity();

    // Makes the missing ones of the first `count` and answers every one there is, by slot: the
    // first `count`, then those an earlier start with a larger count made (which go on playing
    // the duels they have, but join no more searches).
    static std::vector<Bot> ensure(Storage& storage, int count,
                                   const std::set<std::string>& avatarIds, std::int64_t nowMs);
};

}  // namespace zanfolino::server
