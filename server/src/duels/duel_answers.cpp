#include "duels/duel_answers.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "common/json_writer.h"
#include "common/text.h"
#include "questions/catalog.h"
#include "questions/live_question_bank.h"
#include "rules/duel.h"
#include "rules/points.h"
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

// How a finished duel ended, as the answers name it.
const char* finishReasonName(rules::FinishReason reason) {
    switch (reason) {
        case rules::FinishReason::Played:
            return "points";
        case rules::FinishReason::Surrendered:
            return "surrender";
        case rules::FinishReason::TimedOut:
            return "timeout";
        case rules::FinishReason::None:
            break;
    }
    return "";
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
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm): gmtime_r would take
    // the C library's time-zone lock for every date of every list.
    const rules::Millis seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    rules::Millis days = seconds / 86400;
    rules::Millis secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    days += 719468;
    const rules::Millis era = (days >= 0 ? days : days - 146096) / 146097;
    const rules::Millis dayOfEra = days - era * 146097;
    const rules::Millis yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const rules::Millis dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const rules::Millis monthIndex = (5 * dayOfYear + 2) / 153;
    const rules::Millis day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const rules::Millis month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const rules::Millis year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(secondOfDay / 3600),
                  static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return text;
}

DuelAnswers::DuelAnswers(const Catalog& catalog, const LiveQuestionBank& questions)
    : questions_(questions) {
    for (const Category& category : catalog.categories()) {
        const Sponsor* sponsor = catalog.sponsor(category.sponsorPhotoId);
        categories_[category.id] = CategoryView{
            category.name, pictureId(category.photoId), sponsor ? sponsor->name : std::string(),
            pictureId(sponsor ? category.sponsorPhotoId : std::string())};
        // A reloaded bank keeps every question of this one: what is playable now stays so.
        if (questions.current().questions(category.id).size() >= rules::kQuestionsPerRound) {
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
        const Question* question = questions_.current().byNumber(asked.id);
        if (question == nullptr) {
            // Question ids are never reused or removed once shipped (content/questions).
            throw std::runtime_error("question " + std::to_string(asked.id) +
                                     " of a duel is not in the question bank");
        }
        questions.push_back({{"id", question->number},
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
        // The opponent's result of a round the player has still to play is his to find out by
        // playing it: until then the round looks as if nobody had played it.
        const bool withheld = rules::opponentResultWithheld(duel, r, side);
        json entry = {{"round_id", r + 1},
                      {"categorie_id", round.category},
                      {"status", rules::roundStatus(duel, r)},
                      {"points", rules::roundPoints(round, side)},
                      {"points_opponent",
                       withheld ? rules::kNotPlayed : rules::roundPoints(round, 1 - side)}};
        // The app counts a round's points only when it carries the answers.
        if (!withheld && (round.plays[0].played || round.plays[1].played)) {
            entry["answersPlayer"] = flags(rules::correctness(round, side));
            entry["answersOpponent"] = flags(rules::correctness(round, 1 - side));
        }
        rounds[std::to_string(r + 1)] = std::move(entry);
    }
    json status = {{"game_id", gameId},
                   {"opponent_username", opponent.username},
                   {"opponent_id", opponent.id},
                   {"opponent_avatar_id", opponent.avatarId},
                   {"opponent_bot", opponent.computer ? 1 : 0},
                   {"active_player", rules::activePlayer(duel)},
                   {"updated", isoUtc(duel.updatedMs)},
                   {"active_round", activeRoundNumber(duel)},
                   {"round_count", duel.rounds.size()},
                   {"rounds", rounds}};
    // The result is the rules' (who gave up loses whatever the points), not the points' sum.
    if (const rules::Outcome outcome = rules::outcomeOf(duel); outcome.finished) {
        status["winner_id"] = outcome.winner;
        status["finish_reason"] = finishReasonName(outcome.reason);
    }
    return status;
}

std::string DuelAnswers::activeGames(const std::vector<DuelListRow>& rows, rules::PlayerId player,
                                     rules::Millis now, const rules::Settings& settings) const {
    // By list, in the order of the answer.
    std::vector<const DuelListRow*> challenged;
    std::vector<const DuelListRow*> games;
    std::vector<const DuelListRow*> finished;
    std::vector<const DuelListRow*> challenges;
    std::vector<rules::Millis> updated(rows.size());
    struct Ending {
        rules::FinishReason reason = rules::FinishReason::None;
        rules::PlayerId winner = 0;
    };
    std::vector<Ending> endings(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DuelListRow& row = rows[i];
        // What time did since the last save, by the rules' own clock.
        DuelState timed;
        timed.phase = row.phase;
        timed.players = row.players;
        timed.createdMs = row.createdMs;
        timed.updatedMs = row.updatedMs;
        const rules::Lapse lapsed = rules::lapse(timed, now, settings);
        if (lapsed == rules::Lapse::Expired) {
            continue;
        }
        updated[i] = timed.updatedMs;
        // A duel that timed out since its last save is lost by the player who was on turn.
        endings[i] =
            lapsed == rules::Lapse::TimedOut
                ? Ending{rules::FinishReason::TimedOut,
                         row.players[0] == row.activePlayer ? row.players[1] : row.players[0]}
                : Ending{row.finishReason, row.winner};
        const bool mine = row.players[0] == player;
        switch (timed.phase) {
            case DuelPhase::Seeking:
                challenged.push_back(&row);
                break;
            case DuelPhase::Challenged:
                (mine ? challenged : challenges).push_back(&row);
                break;
            case DuelPhase::Running:
                games.push_back(&row);
                break;
            case DuelPhase::Finished:
                finished.push_back(&row);
                break;
        }
    }
    const auto opponentOf = [&](const DuelListRow& row) {
        return row.players[0] == player ? row.players[1] : row.players[0];
    };
    const auto game = [&](JsonWriter& out, const DuelListRow& row, bool running) {
        const std::size_t index = static_cast<std::size_t>(&row - rows.data());
        out.beginObject()
            .member("game_id", row.id)
            .member("username", row.opponentName)
            .member("opponent_id", opponentOf(row))
            .member("avatar_id", row.opponentAvatarId)
            .member("bot", std::int64_t{row.opponentComputer ? 1 : 0})
            .member("active_player", running ? row.activePlayer : 0)
            .member("opponent_player", opponentOf(row))
            .member("updated", isoUtc(updated[index]))
            .member("active_round", std::int64_t{running ? row.activeRound : row.roundCount})
            .member("round_count", std::int64_t{row.roundCount});
        if (!running) {
            out.member("winner_id", endings[index].winner)
                .member("finish_reason", finishReasonName(endings[index].reason));
        }
        out.endObject();
    };

    JsonWriter out(256 + 256 * rows.size());
    out.beginObject();
    out.key("challenged").beginArray();
    for (const DuelListRow* row : challenged) {
        out.beginObject();
        if (row->phase == DuelPhase::Challenged) {
            out.member("username", row->opponentName)
                .member("opponent_id", opponentOf(*row))
                .member("avatar_id", row->opponentAvatarId)
                .member("bot", std::int64_t{row->opponentComputer ? 1 : 0});
        }  // a search has no opponent yet: no name
        out.endObject();
    }
    out.endArray();
    out.key("games").beginArray();
    for (const DuelListRow* row : games) {
        game(out, *row, true);
    }
    out.endArray();
    out.key("finished").beginArray();
    for (const DuelListRow* row : finished) {
        game(out, *row, false);
    }
    out.endArray();
    out.key("challenges").beginArray();
    for (const DuelListRow* row : challenges) {
        // "opponend_id" is the field's name in the app.
        out.beginObject()
            .member("game_id", row->id)
            .member("username", row->opponentName)
            .member("opponend_id", opponentOf(*row))
            .endObject();
    }
    out.endArray();
    out.endObject();
    return out.take();
}

}  // namespace zanfolino::server
