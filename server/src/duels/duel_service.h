#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "api/form.h"
#include "common/clock.h"
#include "common/config.h"
#include "duels/duel_answers.h"
#include "rules/types.h"
#include "storage/storage.h"

namespace zanfolino::server {

class Catalog;
class PushNotifier;
class LiveQuestionBank;

// The pushes a move causes: decided inside its transaction (which may run again, so each run
// starts them anew), sent once it has committed.
class DuelPushes {
public:
    using Send = std::function<void(PushNotifier&)>;
    void clear() { sends_.clear(); }
    void add(Send send) { sends_.push_back(std::move(send)); }
    void sendTo(PushNotifier* notifier) const;

private:
    std::vector<Send> sends_;
};

// The rules' settings from the service's.
rules::Settings duelSettings(const GameSettings& game);

// Anyone can challenge anyone, and each challenge is a push alert: how many a player may send.
struct ChallengeLimits {
    std::int64_t open = 30;     // sent and not yet answered; 0: no limit
    std::int64_t perHour = 60;  // sent within the last hour; 0: no limit
    // The challenges to a player that his lists carry, the newest.
    std::size_t listed = 50;
};
ChallengeLimits challengeLimits(const ServiceLimits& limits);

// The duel endpoints' behaviour. Each takes the player of the access token and the verified
// form fields and returns the JSON answer, or throws ApiError. Every move is one storage
// transaction: load the duel, apply what time did to it (rules::lapse), apply the move by the
// rules, save it with both players' highscore tallies; a refused move changes nothing.
// Blocking (storage).
class DuelService {
public:
    // The notifier tells the other player's devices what a move did; none: no pushes.
    DuelService(Storage& storage, const Catalog& catalog, const LiveQuestionBank& questions,
                const Clock& clock, rules::Settings settings, PushNotifier* notifier = nullptr,
                ChallengeLimits limits = {});

    // games/do/startgame: `opponent_id`, empty for a random opponent → {game_id}.
    nlohmann::json startGame(std::int64_t player, const FormFields& fields);
    // games/do/cancelrandom: drops the player's waiting search for a random opponent →
    // {cancelled, game_id}; cancelled false (no game_id) when none waits, also when another
    // seeker has joined it meanwhile (then the duel runs).
    nlohmann::json cancelRandom(std::int64_t player);
    // A waiting search that nobody has joined gets `player` (a computer player) as opponent:
    // the same pairing as a second seeker's, with its push. False, with nothing changed, when
    // the search is gone, already paired, or one the player may not join.
    bool joinSearch(std::int64_t searchId, std::int64_t player);
    // games/do/answergame: `game_id`, `accept` ("true" or "false") → {game_id}.
    nlohmann::json answerChallenge(std::int64_t player, const FormFields& fields);
    // games/get/activegames → {challenged, games, finished, challenges}, as JSON text.
    std::string activeGames(std::int64_t player);
    // games/get/status: `game_id` → the game with its rounds.
    nlohmann::json gameStatus(std::int64_t player, const FormFields& fields);
    // games/get/dismissgame: `game_id` of a finished duel → {game_id}.
    nlohmann::json dismiss(std::int64_t player, const FormFields& fields);
    // games/do/cancel: `game_id` → {game_id}.
    nlohmann::json surrender(std::int64_t player, const FormFields& fields);
    // categories/get/random → four distinct categories: the offer for the player's next choice
    // of a category, the same until a round has been started from it.
    nlohmann::json randomCategories(std::int64_t player);
    // rounds/do/startround: `game_id`, optional `categorie_id` → the round on turn.
    nlohmann::json startRound(std::int64_t player, const FormFields& fields);
    // rounds/get/status: `game_id`, `round_id` → the round.
    nlohmann::json roundStatus(std::int64_t player, const FormFields& fields);
    // rounds/do/answerround: `game_id`, `round_id`, `question1_answer` … → {won}.
    nlohmann::json answerRound(std::int64_t player, const FormFields& fields);

    // Saves what time has done to the duels since they last changed (timed-out duels lost by
    // their active player, with the tallies; expired challenges and searches removed), at most
    // `limit` of them. Moves apply time to their own duel themselves; this is for the rest. The
    // duels it ends by timeout go into `pushes` (both players hear of it).
    void sweep(Tx& tx, rules::Millis now, DuelPushes& pushes, std::size_t limit = 100);
    // Sends what the sweep of a committed transaction found.
    void send(const DuelPushes& pushes) const { pushes.sendTo(notifier_); }

    const rules::Settings& settings() const { return settings_; }

private:
    // The plausibility checks of a round the player has just played: a flag for three right
    // answers faster than a human reads, the records of the questions, and his share check;
    // none for a computer player.
    void checkPlay(Tx& tx, std::int64_t duelId, const rules::DuelState& duel, std::size_t round,
                   std::size_t side, rules::Millis now, bool computer);
    // A new offer, or the stored one while it stands.
    std::vector<rules::CategoryId> offerFor(Tx& tx, std::int64_t player, rules::Millis now);
    // An offer stands while its categories can all be played.
    bool offerStands(const std::vector<rules::CategoryId>& offer) const;

    Storage& storage_;
    const LiveQuestionBank& questions_;
    const Clock& clock_;
    const rules::Settings settings_;
    const DuelAnswers answers_;
    PushNotifier* const notifier_;
    const ChallengeLimits limits_;
};

// players/get/highscore.
class HighscoreService {
public:
    HighscoreService(Storage& storage, DuelService& duels, const Clock& clock);

    // {totalPlayers, ownRank, top50: [{rank, score, username, player_id, avatar_id}]}.
    nlohmann::json highscore(std::int64_t player);

private:
    Storage& storage_;
    DuelService& duels_;
    const Clock& clock_;
};

}  // namespace zanfolino::server
