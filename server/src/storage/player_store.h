#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/friend_store.h"

namespace zanfolino::server {

// Players as others find them by name. Used inside a storage transaction.
class PlayerStore {
public:
    virtual ~PlayerStore() = default;

    // Players whose name key (foldCase of the name) contains `nameKey`, without `excludedId`,
    // at most `limit`: those whose key equals it first, then those it starts with, then the
    // rest, each group by name key. `nameKey` is matched as plain text: no character in it has
    // a special meaning.
    virtual std::vector<PlayerSummary> searchByName(const std::string& nameKey,
                                                    std::int64_t excludedId, std::size_t limit) = 0;
};

}  // namespace zanfolino::server
