#include "duels/duel_answers.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "common/text.h"
#include "duels/rules/duel.h"
#include "duels/rules/points.h"
#include "questions/catalog.h"
#include "questions/question_bank.h"
#include "storage/account_store.h"

namespace zanfolino::server {

namespace {

using nlohmann::json;
using rules::DuelPhase;
using rules::DuelState;

// The app takes picture ids as numbers; the catalog keeps them as the pictures' names.
json pictureId(const std::string& id) {
    if (id.empty()) {
        return 0;
    }
    if (const auto number = parseInteger(id); number && *number >= 0) {
        return *number;
    }
    return id;
}

// The round on turn from 1; the last round once the duel is over.
std::size_t activeRoundNumber(const DuelState& duel) {
    if (const auto round = rules::roundOnTurn(duel)) {
        return *round + 1;
    }
    return duel.rounds.size();
}

json flags(const std::array<bool, rules::kQuestionsPerRound>& values) {
    json list = json::array();
    for (const bool value : values) {
        list.push_back(value);
    }
    return list;
}

}  // namespace

std::string isoUtc(rules::Millis ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

DuelAnswers::DuelAnswers(const Catalog& catalog, const QuestionBank& questions)
    : questions_(questions) {
    for (const Category& category : catalog.categories()) {
        const Sponsor* sponsor = catalog.sponsor(category.sponsorPhotoId);
        categories_[category.id] = CategoryView{
            category.name, pictureId(category.photoId), sponsor ? sponsor->name : std::string(),
            pictureId(sponsor ? category.sponsorPhotoId : std::string())};
        if (questions.questions(category.id).size() >= rules::kQuestionsPerRound) {
            playable_.push_back(category.id);
        }
    }
}

bool DuelAnswers::isPlayable(rules::CategoryId category) const {
    return std::find(playable_.begin(), playable_.end(), category) != playable_.end();
}

const DuelAnswers::CategoryView& DuelAnswers::viewOf(rules::CategoryId category) const {
    const auto it = categories_.find(category);
    if (it == categories_.end()) {
        // A duel keeps its categories; one that left the catalog is a fault of the content.
        throw std::runtime_error("category " + std::to_string(category) +
                                 " of a duel is not in the catalog");
    }
    return it->second;
}

json DuelAnswers::category(rules::CategoryId category) const {
    const CategoryView& view = viewOf(category);
    return {{"categorie_id", category},
            {"name", view.name},
            {"photo_id", view.photoId},
            {"sponsorname", view.sponsorName},
            {"sponsorphoto_id", view.sponsorPhotoId}};
}

json DuelAnswers::round(const DuelState& duel, std::size_t round, std::size_t side) const {
    const rules::RoundState& state = duel.rounds.at(round);
    const CategoryView& view = viewOf(state.category);
    const rules::RoundPlay& other = state.plays[1 - side];
    const rules::Answers otherAnswers = rules::countedAnswers(other);
    json questions = json::array();
    for (std::size_t q = 0; q < state.questions.size(); ++q) {
        const rules::RoundQuestion& asked = state.questions[q];
        const Question* question = questions_.byNumber(asked.id);
        if (question == nullptr) {
            // Question ids are never reused or removed once shipped (content/questions).
            throw std::runtime_error("question " + std::to_string(asked.id) +
                                     " of a duel is not in the question bank");
        }
        questions.push_back({{"id", question->id},
                             {"question_text", question->text},
                             {"answer_text", question->explanation},
                             {"opponent_answer", other.played ? otherAnswers[q] : 0},
                             {"answers", question->answers},
                             {"correct_answer", asked.correctAnswer}});
    }
    return {{"round_id", round + 1},           {"categorie_id", state.category},
            {"categorie_name", view.name},     {"categorie_photo_id", view.photoId},
            {"sponsorname", view.sponsorName}, {"sponsorphoto_id", view.sponsorPhotoId},
            {"questions", questions}};
}

json DuelAnswers::gameStatus(std::int64_t gameId, const DuelState& duel, rules::PlayerId player,
                             const Account& opponent) const {
    const std::size_t side = rules::sideOf(duel, player).value();
    json rounds = json::object();
    for (std::size_t r = 0; r < duel.rounds.size(); ++r) {
        const rules::RoundState& round = duel.rounds[r];
        json entry = {{"round_id", r + 1},
                      {"categorie_id", round.category},
                      {"status", rules::roundStatus(duel, r)},
                      {"points", rules::roundPoints(round, side)},
                      {"points_opponent", rules::roundPoints(round, 1 - side)}};
        // The app counts a round's points only when it carries the answers.
        if (round.plays[0].played || round.plays[1].played) {
            entry["answersPlayer"] = flags(rules::correctness(round, side));
            entry["answersOpponent"] = flags(rules::correctness(round, 1 - side));
        }
        rounds[std::to_string(r + 1)] = std::move(entry);
    }
    return {{"game_id", gameId},
            {"opponent_username", opponent.username},
            {"opponent_id", opponent.id},
            {"opponent_avatar_id", opponent.avatarId},
            {"active_player", rules::activePlayer(duel)},
            {"updated", isoUtc(duel.updatedMs)},
            {"active_round", activeRoundNumber(duel)},
            {"rounds", rounds}};
}

json DuelAnswers::activeGames(const std::vector<DuelListRow>& rows, rules::PlayerId player,
                              rules::Millis now, const rules::Settings& settings) const {
    json challenged = json::array();
    json games = json::array();
    json finished = json::array();
    json challenges = json::array();
    for (const DuelListRow& row : rows) {
        // What time did since the last save, by the rules' own clock.
        DuelState timed;
        timed.phase = row.phase;
        timed.players = row.players;
        timed.createdMs = row.createdMs;
        timed.updatedMs = row.updatedMs;
        if (rules::lapse(timed, now, settings) == rules::Lapse::Expired) {
            continue;
        }
        const std::size_t side = row.players[0] == player ? 0 : 1;
        const rules::PlayerId opponent = row.players[1 - side];
        switch (timed.phase) {
            case DuelPhase::Seeking:
                challenged.push_back(json::object());  // no opponent yet: no name
                break;
            case DuelPhase::Challenged:
                if (side == 0) {
                    challenged.push_back({{"username", row.opponentName},
                                          {"opponent_id", opponent},
                                          {"avatar_id", row.opponentAvatarId}});
                } else {
                    // "opponend_id" is the field's name in the app.
                    challenges.push_back({{"game_id", row.id},
                                          {"username", row.opponentName},
                                          {"opponend_id", opponent}});
                }
                break;
            case DuelPhase::Running:
            case DuelPhase::Finished: {
                const bool running = timed.phase == DuelPhase::Running;
                json entry = {{"game_id", row.id},
                              {"username", row.opponentName},
                              {"opponent_id", opponent},
                              {"avatar_id", row.opponentAvatarId},
                              {"active_player", running ? row.activePlayer : 0},
                              {"opponent_player", opponent},
                              {"updated", isoUtc(timed.updatedMs)},
                              {"active_round", running ? row.activeRound : row.roundCount}};
                (running ? games : finished).push_back(std::move(entry));
                break;
            }
        }
    }
    return {{"challenged", challenged},
            {"games", games},
            {"finished", finished},
            {"challenges", challenges}};
}

}  // namespace zanfolino::server
