/*
 * Loads and saves learn games with their rounds, and adds up answer figures per account and
 * category. The three lookups share gameWhere, which fills the game, the ids of its round rows and
 * a second copy of the game in `loaded`. save compares the game with that copy, writes what
 * differs and then renews the copy, so a game should be loaded, changed and saved in the same
 * StoredLearnGame.
 */
#include <stdexcept>

#include "storage/sql_stores.h"

namespace zanfolino::server {

namespace {

// gameWhere reads these columns by position, so their order must match the indexes there.
constexpr const char* kGameColumns = "id, account_id, running, started_ms, ended_ms";

int asInt(std::int64_t value) {
    return static_cast<int>(value);
}

}  // namespace

// The condition becomes part of the SQL text, so it must be fixed text with the value left to $1.
std::optional<StoredLearnGame> SqlLearnStore::gameWhere(const char* where, std::int64_t value) {
    StoredLearnGame stored;
    {
        // The inner block ends the life of this result before the rounds are queried, so the two
        // are not open together.
        SqlRows g =
            db_.query(std::string("SELECT ") + kGameColumns + " FROM learn_games WHERE " + where,
                      SqlValues().add(value));
        if (!g.next()) {
            return std::nullopt;
        }
        stored.id = g.integer(0);
        stored.game.player = g.integer(1);
        stored.game.running = g.integer(2) != 0;
        stored.game.startedMs = g.integer(3);
        stored.game.endedMs = g.integer(4);
    }

    // Ordering by number puts round i at index i in both rounds and roundIds; save depends on the
    // two lists running in step.
    SqlRows r = db_.query(
        "SELECT id, category_id, question1, correct1, question2, correct2, question3, "
        "correct3, answered, answer1, answer2, answer3 FROM learn_rounds "
        "WHERE game_id = $1 ORDER BY number",
        SqlValues().add(stored.id));
    while (r.next()) {
        rules::LearnRound round;
        round.category = r.integer(1);
        for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
            // Questions and right answers alternate from column 2 on: for q = 1 the id is in
            // column 4 and its right answer in column 5.
            round.questions[q] = {r.integer(2 + 2 * q), asInt(r.integer(3 + 2 * q))};
        }
        round.answered = r.integer(8) != 0;
        // For an unanswered round the stored answer columns are ignored and the answers keep the
        // defaults of LearnRound.
        if (round.answered) {
            for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
                round.answers[q] = asInt(r.integer(9 + q));
            }
        }
        stored.roundIds.push_back(r.integer(0));
        stored.game.rounds.push_back(round);
    }
    stored.loaded = stored.game;
    return stored;
}

std::optional<StoredLearnGame> SqlLearnStore::running(std::int64_t accountId) {
    return gameWhere("account_id = $1 AND running = 1", accountId);
}

std::optional<StoredLearnGame> SqlLearnStore::byId(std::int64_t gameId) {
    return gameWhere("id = $1", gameId);
}

// An unknown round makes the subquery NULL, which equals no id, so the result is empty.
std::optional<StoredLearnGame> SqlLearnStore::byRound(std::int64_t roundId) {
    return gameWhere("id = (SELECT game_id FROM learn_rounds WHERE id = $1)", roundId);
}

// An id of 0 marks a game not stored yet. The call fills in the ids of new rows, so the same
// object can be saved again and then updates those rows.
void SqlLearnStore::save(StoredLearnGame& stored) {
    const rules::LearnGame& game = stored.game;
    if (stored.id == 0) {
        // The one-running-game index refuses a second one: no row comes back.
        const auto id = db_.insertId(
            "INSERT INTO learn_games (account_id, running, started_ms, ended_ms) "
            "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
            SqlValues()
                .add(game.player)
                .add(std::int64_t{game.running})
                .add(game.startedMs)
                .add(game.endedMs));
        if (!id) {
            throw std::logic_error("a second running learn game of one player");
        }
        stored.id = *id;
        // With no round ids and no loaded rounds, the update loop has nothing to do and the insert
        // loop below writes every round from index 0.
        stored.roundIds.clear();
        stored.loaded =
            rules::LearnGame{game.player, game.running, game.startedMs, game.endedMs, {}};
    } else if (game.running != stored.loaded.running || game.endedMs != stored.loaded.endedMs) {
        // Only the running state and the end time are updated; the player and the start time are
        // written once, at the insert.
        db_.run("UPDATE learn_games SET running = $2, ended_ms = $3 WHERE id = $1",
                SqlValues().add(stored.id).add(std::int64_t{game.running}).add(game.endedMs));
    }

    // Rounds never change but for their answers.
    for (std::size_t i = 0; i < stored.roundIds.size() && i < game.rounds.size(); ++i) {
        const rules::LearnRound& round = game.rounds[i];
        if (i < stored.loaded.rounds.size() && round == stored.loaded.rounds[i]) {
            continue;
        }
        db_.run(
            "UPDATE learn_rounds SET answered = $2, answer1 = $3, answer2 = $4, answer3 = $5 "
            "WHERE id = $1",
            SqlValues()
                .add(stored.roundIds[i])
                .add(std::int64_t{round.answered})
                .add(std::int64_t{round.answers[0]})
                .add(std::int64_t{round.answers[1]})
                .add(std::int64_t{round.answers[2]}));
    }
    // Rounds beyond the known ids are new. With two ids and three rounds the loop starts at i = 2
    // and stores that round as number 2.
    for (std::size_t i = stored.roundIds.size(); i < game.rounds.size(); ++i) {
        const rules::LearnRound& round = game.rounds[i];
        SqlValues params;
        // The order of the add calls must follow the placeholders: $1 to $3 here, question and
        // right answer in pairs as $4 to $9, the answered mark as $10 and the answers as $11 to
        // $13.
        params.add(stored.id).add(static_cast<std::int64_t>(i)).add(round.category);
        for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
            params.add(round.questions[q].id).add(std::int64_t{round.questions[q].correctAnswer});
        }
        params.add(std::int64_t{round.answered});
        for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
            params.add(std::int64_t{round.answers[q]});
        }
        stored.roundIds.push_back(
            db_.insertId(
                   "INSERT INTO learn_rounds (game_id, number, category_id, question1, correct1, "
                   "question2, correct2, question3, correct3, answered, answer1, answer2, "
                   "answer3) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)",
                   params)
                .value());
    }
    // Without this the next save would compare with outdated values and write the same changes
    // again.
    stored.loaded = game;
}

rules::LearnStats SqlLearnStore::stats(std::int64_t accountId) {
    SqlRows r = db_.query(
        "SELECT category_id, number_correct, number_questions FROM learn_stats "
        "WHERE account_id = $1 ORDER BY category_id",
        SqlValues().add(accountId));
    rules::LearnStats stats;
    while (r.next()) {
        stats[r.integer(0)] = {r.integer(1), r.integer(2)};
    }
    return stats;
}

// Adds to the stored figures, so passing the same batch twice counts it twice. A stored 4 correct
// of 9 plus 2 of 3 becomes 6 of 12.
void SqlLearnStore::addToStats(std::int64_t accountId, const rules::LearnStats& more) {
    for (const auto& [category, figures] : more) {
        db_.run(
            "INSERT INTO learn_stats (account_id, category_id, number_correct, "
            "number_questions) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (account_id, category_id) DO UPDATE SET "
            "number_correct = learn_stats.number_correct + EXCLUDED.number_correct, "
            "number_questions = learn_stats.number_questions + EXCLUDED.number_questions",
            SqlValues().add(accountId).add(category).add(figures.correct).add(figures.questions));
    }
}

}  // namespace zanfolino::server
