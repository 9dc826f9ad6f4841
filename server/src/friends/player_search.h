#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "api/form.h"
#include "storage/storage.h"

namespace zanfolino::server {

// The player search: other players whose name contains the text `username`, regardless of
// letter case, best matches first. Blocking (storage).
class PlayerSearch {
public:
    static constexpr std::size_t kMaxResults = 50;

    explicit PlayerSearch(Storage& storage) : storage_(storage) {}

    // A JSON array of players as the friends list shows them (without the score); empty for an
    // empty text. The searcher never finds himself.
    nlohmann::json search(std::int64_t accountId, const FormFields& fields);

private:
    Storage& storage_;
};

}  // namespace zanfolino::server
