#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "bots/bot_roster.h"

namespace zanfolino::server {

class Clock;
class DuelService;
class Storage;

// What one move of a computer player did.
enum class BotMoveResult {
    Nothing,   // nothing was its to do (the duel moved on, ended or went)
    Accepted,  // it took up a challenge
    Declined,  // it turned a challenge down
    Played,    // it played the round on turn (choosing its category first when it opens it)
};

// Makes one move of a computer player in one duel, through the duel service as the app does:
// the answer to a challenge, or the round on turn: the four categories offered and then
// startround with one of them when it opens the round, then its answers (AnswerModel, from
// how players answered these questions before). A move that is not its to make does nothing,
// so a move done twice is done once.
class BotPlayer {
public:
    // A computer player with this many running duels and open challenges turns new ones down.
    static constexpr std::int64_t kBusyDuels = 20;

    BotPlayer(Storage& storage, DuelService& duels, const Clock& clock);

    // Throws what the service throws for a move that failed (the caller tries again later).
    // `roundPlayed`, when given, is set to the round (from 1) a Played move played.
    BotMoveResult move(const Bot& bot, std::int64_t duelId, std::mt19937_64& random,
                       int* roundPlayed = nullptr);

private:
    Storage& storage_;
    DuelService& duels_;
    const Clock& clock_;
};

}  // namespace zanfolino::server
