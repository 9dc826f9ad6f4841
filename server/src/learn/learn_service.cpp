#include "learn/learn_service.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "api/api_error.h"
#include "api/form_reader.h"
#include "questions/catalog.h"
#include "questions/live_question_bank.h"
#include "rules/draw.h"
#include "rules/random.h"

namespace zanfolino::server {

namespace {

ApiError learnGameGone() {
    return {404, ErrorCode::LearnGameGone, "Dieses Lernspiel läuft nicht mehr."};
}

ApiError learnRoundUnknown() {
    return {404, ErrorCode::LearnRoundUnknown, "Diese Lernrunde gibt es nicht."};
}

ApiError answerInvalid() {
    return {422, ErrorCode::LearnAnswerInvalid, "Eine Antwort ist ungültig."};
}

ApiError answersDiffer() {
    return {409, ErrorCode::LearnAnswersDiffer,
            "Diese Runde wurde schon mit anderen Antworten gespielt."};
}

// A rule's refusal as the answer the app gets. Foreign games and rounds are answered like
// unknown ones, so that an id tells nothing about other players.
[[noreturn]] void refuse(rules::Error error) {
    switch (error) {
        case rules::Error::NotAPlayer:
        case rules::Error::LearnGameEnded:
            throw learnGameGone();
        case rules::Error::NoSuchRound:
            throw learnRoundUnknown();
        case rules::Error::InvalidAnswer:
            throw answerInvalid();
        case rules::Error::AnswersDiffer:
            throw answersDiffer();
        default:
            // Drawing cannot fail with a complete question bank, and a round is never added
            // while one is open: anything else is a fault of the service.
            throw std::logic_error("learn mode: " + std::string(rules::errorName(error)));
    }
}

template <typename T>
T valueOr(rules::Result<T> result) {
    if (!result) {
        refuse(result.error());
    }
    return std::move(result.value());
}

rules::Answers readAnswers(const FormReader& form) {
    rules::Answers answers{};
    for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
        const std::string name = "question" + std::to_string(q + 1) + "_answer";
        const std::int64_t answer = form.integer(name, answerInvalid());
        // Checked here already, before the narrowing: the rules see ints.
        if (answer != rules::kNoAnswer && (answer < 1 || answer > rules::kAnswersPerQuestion)) {
            throw answerInvalid();
        }
        answers[q] = static_cast<int>(answer);
    }
    return answers;
}

// The player's game `learngame_id`; another player's counts as unknown.
StoredLearnGame requireGame(Tx& tx, std::int64_t accountId, std::int64_t gameId) {
    auto game = tx.learn().byId(gameId);
    if (!game || game->game.player != accountId) {
        throw learnGameGone();
    }
    return std::move(*game);
}

}  // namespace

LearnService::LearnService(Storage& storage, const LiveQuestionBank& questions,
                           const Catalog& catalog, const Clock& clock)
    : storage_(storage), questions_(questions), catalog_(catalog), clock_(clock) {}

const Category* LearnService::category(std::int64_t id) const {
    for (const Category& c : catalog_.categories()) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

LearnService::HandedOut LearnService::handOutRound(Tx& tx, StoredLearnGame& stored) {
    rules::LearnGame& game = stored.game;
    std::size_t index = 0;
    if (const auto open = rules::openLearnRound(game)) {
        index = *open;  // not answered yet: the same questions again
    } else {
        rules::SeededRandom random(std::random_device{}());
        const QuestionBank& bank = questions_.current();  // one bank for the whole draw
        const std::vector<std::int64_t> playable = bank.categoryIds();
        const rules::CategoryId drawn = valueOr(rules::drawCategories(playable, 1, random)).front();
        std::vector<rules::QuestionId> candidates;
        for (const Question& q : bank.questions(drawn)) {
            candidates.push_back(q.number);
        }
        // The game's own questions come again only once the category has run out of others.
        const auto ids =
            valueOr(rules::drawQuestions(candidates, {}, rules::questionsOf(game), random));
        rules::RoundQuestions round{};
        for (std::size_t q = 0; q < ids.size(); ++q) {
            round[q] = {ids[q], bank.byNumber(ids[q])->correct};
        }
        index = valueOr(rules::addLearnRound(game, game.player, drawn, round));
    }
    tx.learn().save(stored);
    return {stored.roundIds[index], game.rounds[index]};
}

nlohmann::json LearnService::roundAnswer(const HandedOut& handedOut) const {
    const rules::LearnRound& round = handedOut.round;
    const Category* cat = category(round.category);
    const Sponsor* sponsor = cat ? catalog_.sponsor(cat->sponsorPhotoId) : nullptr;
    nlohmann::json questions = nlohmann::json::array();
    for (const rules::RoundQuestion& q : round.questions) {
        const Question* question = questions_.current().byNumber(q.id);
        if (!question) {
            // Question ids are never reused or removed once shipped.
            throw std::logic_error("learn round with unknown question " + std::to_string(q.id));
        }
        questions.push_back({{"id", question->number},
                             {"question_text", question->text},
                             {"answer_text", question->explanation},
                             {"answers", question->answers},
                             {"correct_answer", q.correctAnswer}});
    }
    return {{"learnround_id", handedOut.roundId},
            {"categorie_id", round.category},
            {"categorie_name", cat ? cat->name : ""},
            {"categorie_photo_id", cat ? cat->photoId : ""},
            {"sponsorname", sponsor ? sponsor->name : ""},
            {"sponsorphoto_id", sponsor ? sponsor->photoId : ""},
            {"questions", std::move(questions)}};
}

nlohmann::json LearnService::statsAnswer(const rules::LearnStats& stats) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, figures] : stats) {
        const Category* cat = category(id);
        if (!cat) {
            continue;  // no longer offered: nothing to show it by
        }
        list.push_back({{"categorie_id", id},
                        {"categorie_name", cat->name},
                        {"name", cat->name},
                        {"categorie_photo_id", cat->photoId},
                        {"number_correct", figures.correct},
                        {"number_questions", figures.questions}});
    }
    return list;
}

nlohmann::json LearnService::status(std::int64_t accountId) {
    const auto [running, stats] = storage_.read([&](Tx& tx) {
        const auto game = tx.learn().running(accountId);
        return std::pair(game ? game->id : 0, tx.learn().stats(accountId));
    });
    nlohmann::json answer = {{"categories", statsAnswer(stats)}};
    if (running != 0) {
        answer["active_game"] = running;
    }
    return answer;
}

nlohmann::json LearnService::start(std::int64_t accountId) {
    const std::int64_t now = clock_.nowMs();
    return roundAnswer(storage_.transact([&](Tx& tx) {
        auto game = tx.learn().running(accountId);
        if (!game) {
            game.emplace();
            game->game = valueOr(rules::startLearnGame(accountId, false, now));
        }
        return handOutRound(tx, *game);
    }));
}

nlohmann::json LearnService::continueGame(std::int64_t accountId, const FormFields& fields) {
    const std::int64_t gameId = FormReader(fields).id("learngame_id", learnGameGone());
    return roundAnswer(storage_.transact([&](Tx& tx) {
        StoredLearnGame game = requireGame(tx, accountId, gameId);
        if (!game.game.running) {
            throw learnGameGone();
        }
        return handOutRound(tx, game);
    }));
}

nlohmann::json LearnService::answer(std::int64_t accountId, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t roundId = form.id("learnround_id", learnRoundUnknown());
    const rules::Answers answers = readAnswers(form);
    const int correct = storage_.transact([&](Tx& tx) {
        auto found = tx.learn().byRound(roundId);
        if (!found || found->game.player != accountId) {
            throw learnRoundUnknown();
        }
        const auto& ids = found->roundIds;
        const auto index =
            static_cast<std::size_t>(std::find(ids.begin(), ids.end(), roundId) - ids.begin());
        rules::LearnGame& game = found->game;
        if (valueOr(rules::answerLearnRound(game, accountId, index, answers)) ==
            rules::Change::Applied) {
            rules::LearnStats more;
            rules::addToStats(more, game.rounds[index]);
            tx.learn().addToStats(accountId, more);
            tx.learn().save(*found);
        }
        return rules::learnRoundPoints(game.rounds[index]);
    });
    return {{"learnround_id", roundId}, {"number_correct", correct}};
}

nlohmann::json LearnService::end(std::int64_t accountId, const FormFields& fields) {
    const std::int64_t gameId = FormReader(fields).id("learngame_id", learnGameGone());
    const std::int64_t now = clock_.nowMs();
    const auto stats = storage_.transact([&](Tx& tx) {
        StoredLearnGame game = requireGame(tx, accountId, gameId);
        if (valueOr(rules::endLearnGame(game.game, accountId, now)) == rules::Change::Applied) {
            tx.learn().save(game);
        }
        return tx.learn().stats(accountId);
    });
    return {{"learngame_id", gameId}, {"categories", statsAnswer(stats)}};
}

}  // namespace zanfolino::server
