/*
 * Tells who takes part in a duel and whose move it is. The turn is not stored: nextPlay finds it
 * anew from the played flags, and activePlayer, roundOnTurn and, through them, roundStatus rely on
 * it. Setting a side's played flag is therefore what passes the turn on.
 */
#include "rules/state.h"

namespace zanfolino::server::rules {

namespace {

struct Play {
    std::size_t round;
    std::size_t side;
};

// The next play in the fixed order of turns; nothing once every round is played by both.
std::optional<Play> nextPlay(const DuelState& duel) {
    for (std::size_t r = 0; r < duel.rounds.size(); ++r) {
        const std::size_t opener = openingSide(r);
        for (const std::size_t side : {opener, 1 - opener}) {
            if (!duel.rounds[r].plays[side].played) {
                return Play{r, side};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

DuelLink linkOf(const DuelState& duel) {
    return DuelLink{duel.phase, duel.players};
}

std::optional<std::size_t> sideOf(const DuelState& duel, PlayerId player) {
    // While a search waits, side 1 holds 0, and without this check player 0 would be found there.
    if (player == 0) {
        return std::nullopt;
    }
    for (std::size_t side = 0; side < duel.players.size(); ++side) {
        if (duel.players[side] == player) {
            return side;
        }
    }
    return std::nullopt;
}

PlayerId opponentOf(const DuelState& duel, PlayerId player) {
    const auto side = sideOf(duel, player);
    return side ? duel.players[1 - *side] : 0;
}

std::size_t openingSide(std::size_t round) {
    return round % 2;
}

PlayerId activePlayer(const DuelState& duel) {
    // A surrendered duel can still have unplayed rounds, in which nextPlay would find a move, so
    // the phase is tested first.
    if (duel.phase != DuelPhase::Running) {
        return 0;
    }
    const auto play = nextPlay(duel);
    return play ? duel.players[play->side] : 0;
}

std::optional<std::size_t> roundOnTurn(const DuelState& duel) {
    if (duel.phase != DuelPhase::Running) {
        return std::nullopt;
    }
    const auto play = nextPlay(duel);
    return play ? std::optional<std::size_t>(play->round) : std::nullopt;
}

PlayerId roundStatus(const DuelState& duel, std::size_t round) {
    // An empty optional equals no number, so a duel that is not running gives 0 for every round.
    return roundOnTurn(duel) == round ? activePlayer(duel) : 0;
}

bool isFinished(const DuelState& duel) {
    return duel.phase == DuelPhase::Finished;
}

}  // namespace zanfolino::server::rules
