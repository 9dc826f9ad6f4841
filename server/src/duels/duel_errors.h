#pragma once

#include <cstdint>

#include "api/api_error.h"
#include "rules/result.h"

namespace zanfolino::server::duel_errors {

// The error answer for a refusal of the rules. A duel the player takes no part in answers as
// one that does not exist (59), so that nobody learns which ids are in use. Refusals that only
// a fault of the service can cause throw std::logic_error.
ApiError of(rules::Error error);

// The game id names no duel of the player: unknown, someone else's, declined or expired.
ApiError gameGone();
// The round id names no round of the duel.
ApiError roundGone();
ApiError unknownPlayer();
// `categorie_id` names no category that can be played.
ApiError categoryUnavailable();
ApiError answerInvalid();
// A field that takes one of a few words ("true" or "false") holds another.
ApiError choiceInvalid(const char* field);
// Only a finished duel leaves the lists.
ApiError gameRunning();
// The player has `limit` challenges waiting for an answer already.
ApiError tooManyOpenChallenges(std::int64_t limit);
// The player has sent as many challenges within the hour as he may; the next in `waitMs`.
ApiError tooManyChallenges(std::int64_t waitMs);

}  // namespace zanfolino::server::duel_errors
