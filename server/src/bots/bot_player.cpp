#include "bots/bot_player.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "bots/answer_model.h"
#include "duels/duel_service.h"
#include "rules/duel.h"
#include "storage/storage.h"

namespace zanfolino::server {

namespace {

using rules::DuelPhase;

// What the bot has to do in the duel as it is now, by the rules: time applied.
struct Turn {
    enum class Kind { None, Challenge, Round } kind = Kind::None;
    std::size_t round = 0;
    bool opens = false;  // it chooses the round's category
};

Turn turnOf(Tx& tx, std::int64_t duelId, rules::PlayerId bot, rules::Millis now,
            const rules::Settings& settings) {
    const auto record = tx.duels().byId(duelId);
    if (!record) {
        return {};
    }
    rules::DuelState state = record->state;
    if (rules::lapse(state, now, settings) != rules::Lapse::None) {
        return {};
    }
    if (state.phase == DuelPhase::Challenged && state.players[1] == bot) {
        return {Turn::Kind::Challenge, 0, false};
    }
    const auto round = rules::roundOnTurn(state);
    if (!round || rules::activePlayer(state) != bot) {
        return {};
    }
    return {Turn::Kind::Round, *round, state.rounds[*round].category == 0};
}

}  // namespace

BotPlayer::BotPlayer(Storage& storage, DuelService& duels, const Clock& clock)
    : storage_(storage), duels_(duels), clock_(clock) {}

BotMoveResult BotPlayer::move(const Bot& bot, std::int64_t duelId, std::mt19937_64& random,
                              int* roundPlayed) {
    const rules::PlayerId id = bot.row.accountId;
    const Turn turn = storage_.read(
        [&](Tx& tx) { return turnOf(tx, duelId, id, clock_.nowMs(), duels_.settings()); });
    switch (turn.kind) {
        case Turn::Kind::None:
            return BotMoveResult::Nothing;
        case Turn::Kind::Challenge: {
            // Turned down only when it has its hands full, as a person would.
            const bool busy =
                storage_.read([&](Tx& tx) { return tx.bots().openDuels(id); }) > kBusyDuels;
            duels_.answerChallenge(
                id, {{"game_id", std::to_string(duelId)}, {"accept", busy ? "false" : "true"}});
            return busy ? BotMoveResult::Declined : BotMoveResult::Accepted;
        }
        case Turn::Kind::Round:
            break;
    }
    if (roundPlayed != nullptr) {
        *roundPlayed = static_cast<int>(turn.round) + 1;
    }
    FormFields start{{"game_id", std::to_string(duelId)}};
    if (turn.opens) {
        // Of the four the app would offer, one at random.
        const nlohmann::json offered = duels_.randomCategories(id);
        std::uniform_int_distribution<std::size_t> pick(0, offered.size() - 1);
        start["categorie_id"] =
            std::to_string(offered.at(pick(random)).at("categorie_id").get<std::int64_t>());
    }
    const nlohmann::json round = duels_.startRound(id, start);
    FormFields answers{{"game_id", std::to_string(duelId)},
                       {"round_id", std::to_string(round.at("round_id").get<std::int64_t>())}};
    const nlohmann::json& questions = round.at("questions");
    // How people answered each question: the tallies the fair-play checks keep.
    const std::vector<AnswerRecord> records = storage_.read([&](Tx& tx) {
        std::vector<AnswerRecord> read;
        for (const auto& question : questions) {
            const rules::QuestionRecord r =
                tx.fairPlay().questionRecord(question.at("id").get<std::int64_t>());
            read.push_back({r.answered, r.correct});
        }
        return read;
    });
    for (std::size_t q = 0; q < questions.size(); ++q) {
        const int correct = questions[q].at("correct_answer").get<int>();
        const int answer = AnswerModel::answer(
            AnswerModel::rightChance(records[q], bot.row.skillPerMille), correct, random);
        answers["question" + std::to_string(q + 1) + "_answer"] = std::to_string(answer);
    }
    duels_.answerRound(id, answers);
    return BotMoveResult::Played;
}

}  // namespace zanfolino::server
