#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rules/state.h"
#include "storage/duel_store.h"

namespace zanfolino::server {

class Catalog;
class LiveQuestionBank;
struct Account;

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, the form of every `updated`.
std::string isoUtc(rules::Millis ms);

// The JSON answers of the duel endpoints, with the fields and value types the app reads. Ids
// are numbers, as are picture ids made of digits and questions (their numbers).
class DuelAnswers {
public:
    DuelAnswers(const Catalog& catalog, const LiveQuestionBank& questions);

    // The categories whose questions can fill a round.
    const std::vector<rules::CategoryId>& playableCategories() const { return playable_; }
    bool isPlayable(rules::CategoryId category) const;

    // An entry of categories/get/random.
    nlohmann::json category(rules::CategoryId category) const;
    // The round answer (start and status of a round) for the player on `side`.
    nlohmann::json round(const rules::DuelState& duel, std::size_t round, std::size_t side) const;
    // The game-status answer for `player`, whose opponent is `opponent`.
    nlohmann::json gameStatus(std::int64_t gameId, const rules::DuelState& duel,
                              rules::PlayerId player, const Account& opponent) const;
    // The active-games answer from the player's rows, after what time did to them, as JSON
    // text: the app asks for it whenever it shows the start screen.
    std::string activeGames(const std::vector<DuelListRow>& rows, rules::PlayerId player,
                            rules::Millis now, const rules::Settings& settings) const;

private:
    struct CategoryView {
        std::string name;
        nlohmann::json photoId;
        std::string sponsorName;
        nlohmann::json sponsorPhotoId;
    };
    const CategoryView& viewOf(rules::CategoryId category) const;

    const LiveQuestionBank& questions_;
    std::map<rules::CategoryId, CategoryView> categories_;
    std::vector<rules::CategoryId> playable_;
};

}  // namespace zanfolino::server
