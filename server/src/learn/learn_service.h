#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "api/form.h"
#include "common/clock.h"
#include "storage/storage.h"

namespace zanfolino::server {

class Catalog;
class LiveQuestionBank;
struct Category;

// Learn mode: a player answers rounds of three questions of a random category alone, one round
// at a time, in at most one running learn game, while the service keeps his statistics per
// category. Takes the verified form fields and returns the JSON answer, or throws ApiError.
// Blocking (storage).
class LearnService {
public:
    LearnService(Storage& storage, const LiveQuestionBank& questions, const Catalog& catalog,
                 const Clock& clock);

    // `active_game` (only while one runs) and `categories`, the statistics.
    nlohmann::json status(std::int64_t accountId);
    // Starts a learn game when none runs, and hands out its next round: the unanswered last
    // one again, or a new one.
    nlohmann::json start(std::int64_t accountId);
    // The next round of the running game `learngame_id`.
    nlohmann::json continueGame(std::int64_t accountId, const FormFields& fields);
    // The answers `question1_answer` … `question3_answer` of the round `learnround_id`, counted
    // once: the same answers again answer as the first time.
    nlohmann::json answer(std::int64_t accountId, const FormFields& fields);
    // Ends the game `learngame_id` and answers the statistics; ending it again is harmless.
    nlohmann::json end(std::int64_t accountId, const FormFields& fields);

private:
    struct HandedOut {
        std::int64_t roundId = 0;
        rules::LearnRound round;
    };
    // Inside the transaction: the game's next round, with the game saved.
    HandedOut handOutRound(Tx& tx, StoredLearnGame& game);
    nlohmann::json roundAnswer(const HandedOut& handedOut) const;
    nlohmann::json statsAnswer(const rules::LearnStats& stats) const;
    const Category* category(std::int64_t id) const;

    Storage& storage_;
    const LiveQuestionBank& questions_;
    const Catalog& catalog_;
    const Clock& clock_;
};

}  // namespace zanfolino::server
