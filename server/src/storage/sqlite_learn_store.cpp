#include <stdexcept>

#include "storage/sqlite_stores.h"

namespace zanfolino::server {

namespace {

constexpr const char* kGameColumns = "id, account_id, running, started_ms, ended_ms";

StoredLearnGame gameOf(const Statement& row) {
    StoredLearnGame stored;
    stored.id = row.columnInt(0);
    stored.game.player = row.columnInt(1);
    stored.game.running = row.columnInt(2) != 0;
    stored.game.startedMs = row.columnInt(3);
    stored.game.endedMs = row.columnInt(4);
    return stored;
}

int asInt(std::int64_t value) {
    return static_cast<int>(value);
}

}  // namespace

std::optional<StoredLearnGame> SqliteLearnStore::gameWhere(const char* where, std::int64_t value) {
    const std::string sql =
        std::string("SELECT ") + kGameColumns + " FROM learn_games WHERE " + where;
    Statement s(db_, sql.c_str());
    s.bind(1, value);
    if (!s.step()) {
        return std::nullopt;
    }
    StoredLearnGame stored = gameOf(s);
    Statement rounds(db_,
                     "SELECT id, category_id, question1, correct1, question2, correct2, question3, "
                     "correct3, answered, answer1, answer2, answer3 FROM learn_rounds "
                     "WHERE game_id = ?1 ORDER BY number");
    rounds.bind(1, stored.id);
    while (rounds.step()) {
        rules::LearnRound round;
        round.category = rounds.columnInt(1);
        for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
            round.questions[q] = {rounds.columnInt(2 + 2 * q), asInt(rounds.columnInt(3 + 2 * q))};
        }
        round.answered = rounds.columnInt(8) != 0;
        if (round.answered) {
            for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
                round.answers[q] = asInt(rounds.columnInt(9 + q));
            }
        }
        stored.roundIds.push_back(rounds.columnInt(0));
        stored.game.rounds.push_back(round);
    }
    stored.loaded = stored.game;
    return stored;
}

std::optional<StoredLearnGame> SqliteLearnStore::running(std::int64_t accountId) {
    return gameWhere("account_id = ?1 AND running = 1", accountId);
}

std::optional<StoredLearnGame> SqliteLearnStore::byId(std::int64_t gameId) {
    return gameWhere("id = ?1", gameId);
}

std::optional<StoredLearnGame> SqliteLearnStore::byRound(std::int64_t roundId) {
    return gameWhere("id = (SELECT game_id FROM learn_rounds WHERE id = ?1)", roundId);
}

void SqliteLearnStore::save(StoredLearnGame& stored) {
    const rules::LearnGame& game = stored.game;
    if (stored.id == 0) {
        Statement insert(db_,
                         "INSERT INTO learn_games (account_id, running, started_ms, ended_ms) "
                         "VALUES (?1, ?2, ?3, ?4)");
        insert.bind(1, game.player)
            .bind(2, std::int64_t{game.running})
            .bind(3, game.startedMs)
            .bind(4, game.endedMs);
        if (!insert.run()) {
            throw std::logic_error("a second running learn game of one player");
        }
        stored.id = db_.lastInsertId();
        stored.roundIds.clear();
        stored.loaded =
            rules::LearnGame{game.player, game.running, game.startedMs, game.endedMs, {}};
    } else if (game.running != stored.loaded.running || game.endedMs != stored.loaded.endedMs) {
        Statement update(db_, "UPDATE learn_games SET running = ?2, ended_ms = ?3 WHERE id = ?1");
        update.bind(1, stored.id).bind(2, std::int64_t{game.running}).bind(3, game.endedMs).run();
    }

    // Rounds never change but for their answers.
    for (std::size_t i = 0; i < stored.roundIds.size() && i < game.rounds.size(); ++i) {
        const rules::LearnRound& round = game.rounds[i];
        if (i < stored.loaded.rounds.size() && round == stored.loaded.rounds[i]) {
            continue;
        }
        Statement update(db_,
                         "UPDATE learn_rounds SET answered = ?2, answer1 = ?3, answer2 = ?4, "
                         "answer3 = ?5 WHERE id = ?1");
        update.bind(1, stored.roundIds[i])
            .bind(2, std::int64_t{round.answered})
            .bind(3, std::int64_t{round.answers[0]})
            .bind(4, std::int64_t{round.answers[1]})
            .bind(5, std::int64_t{round.answers[2]})
            .run();
    }
    for (std::size_t i = stored.roundIds.size(); i < game.rounds.size(); ++i) {
        const rules::LearnRound& round = game.rounds[i];
        Statement insert(db_,
                         "INSERT INTO learn_rounds (game_id, number, category_id, question1, "
                         "correct1, question2, correct2, question3, correct3, answered, answer1, "
                         "answer2, answer3) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        insert.bind(1, stored.id).bind(2, static_cast<std::int64_t>(i)).bind(3, round.category);
        for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
            insert.bind(4 + 2 * q, round.questions[q].id)
                .bind(5 + 2 * q, std::int64_t{round.questions[q].correctAnswer});
        }
        insert.bind(10, std::int64_t{round.answered});
        for (int q = 0; q < rules::kQuestionsPerRound; ++q) {
            insert.bind(11 + q, std::int64_t{round.answers[q]});
        }
        insert.run();
        stored.roundIds.push_back(db_.lastInsertId());
    }
    stored.loaded = game;
}

rules::LearnStats SqliteLearnStore::stats(std::int64_t accountId) {
    Statement s(db_,
                "SELECT category_id, number_correct, number_questions FROM learn_stats "
                "WHERE account_id = ?1 ORDER BY category_id");
    s.bind(1, accountId);
    rules::LearnStats stats;
    while (s.step()) {
        stats[s.columnInt(0)] = {s.columnInt(1), s.columnInt(2)};
    }
    return stats;
}

void SqliteLearnStore::addToStats(std::int64_t accountId, const rules::LearnStats& more) {
    for (const auto& [category, figures] : more) {
        Statement upsert(db_,
                         "INSERT INTO learn_stats (account_id, category_id, number_correct, "
                         "number_questions) VALUES (?1, ?2, ?3, ?4) "
                         "ON CONFLICT (account_id, category_id) DO UPDATE SET "
                         "number_correct = number_correct + excluded.number_correct, "
                         "number_questions = number_questions + excluded.number_questions");
        upsert.bind(1, accountId)
            .bind(2, category)
            .bind(3, figures.correct)
            .bind(4, figures.questions)
            .run();
    }
}

}  // namespace zanfolino::server
