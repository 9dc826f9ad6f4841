#include "friends/player_search.h"

#include "accounts/validation.h"
#include "api/form_reader.h"
#include "common/text.h"
#include "protocol/fields.h"

namespace zanfolino::server {

namespace field = protocol::field;

nlohmann::json PlayerSearch::search(std::int64_t accountId, const FormFields& fields) {
    const std::string& text = FormReader(fields).text(field::kUsername);
    nlohmann::json list = nlohmann::json::array();
    // A text longer than any name cannot be part of one; an empty one would match everybody.
    if (text.empty() || utf8Length(text) > kUsernameMaxLength) {
        return list;
    }
    const std::string key = foldCase(text);
    const auto found = storage_.read(
        [&](Tx& tx) { return tx.players().searchByName(key, accountId, kMaxResults); });
    for (const PlayerSummary& player : found) {
        list.push_back({{field::kPlayerId, player.id},
                        {field::kUsername, player.username},
                        {field::kAvatarId, player.avatarId},
                        {field::kBot, player.computer ? 1 : 0}});
    }
    return list;
}

}  // namespace zanfolino::server
