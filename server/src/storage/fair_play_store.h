#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/plausibility.h"
#include "rules/types.h"

namespace zanfolino::server {

// Why a player was flagged.
enum class FlagKind : std::int64_t {
    FastRound = 1,   // three right answers faster than a human reads them
    RightShare = 2,  // far more right answers than the players reach on the same questions
};

// A flag on a player's play: while one is open, his score does not count for the highscore.
struct PlayFlag {
    std::int64_t id = 0;
    rules::PlayerId player = 0;
    std::string username;  // filled in by openFlags
    FlagKind kind = FlagKind::FastRound;
    std::int64_t duelId = 0;  // the round that raised it (fast rounds)
    std::int64_t roundNo = 0;
    std::string detail;  // what the check saw, for the operator
    rules::Millis createdMs = 0;
};

// What keeps the game fair beyond the rules of one duel: the categories offered to a player,
// the count of results between two players, and the plausibility records with their flags.
// Used inside a storage transaction.
class FairPlayStore {
public:
    virtual ~FairPlayStore() = default;

    // The categories offered to the player for his next choice; empty: none.
    virtual std::vector<rules::CategoryId> offerOf(rules::PlayerId player) = 0;
    virtual void setOffer(rules::PlayerId player, const std::vector<rules::CategoryId>& offer,
                          rules::Millis now) = 0;
    virtual void clearOffer(rules::PlayerId player) = 0;

    // The finished duels of the two players whose result counts, ended in [fromMs, toMs).
    virtual int countedResults(rules::PlayerId a, rules::PlayerId b, rules::Millis fromMs,
                               rules::Millis toMs) = 0;

    virtual rules::QuestionRecord questionRecord(rules::QuestionId question) = 0;
    // Adds one answer to the question's record; answers the record as it was before it.
    virtual rules::QuestionRecord addToQuestionRecord(rules::QuestionId question, bool right) = 0;
    virtual rules::ShareCheck shareCheckOf(rules::PlayerId player) = 0;
    virtual void saveShareCheck(rules::PlayerId player, const rules::ShareCheck& check) = 0;

    // A new open flag; the player's score is held back from the highscore.
    virtual void addFlag(const PlayFlag& flag) = 0;
    // The open flags, oldest first.
    virtual std::vector<PlayFlag> openFlags() = 0;
    // Clears the player's open flags and lets his score count again; how many there were.
    virtual int clearFlags(rules::PlayerId player, rules::Millis now) = 0;
};

}  // namespace zanfolino::server
