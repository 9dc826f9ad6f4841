#include <algorithm>
#include <stdexcept>

#include "rules/points.h"
#include "storage/duel_rows.h"
#include "storage/pg_stores.h"

namespace zanfolino::server {

namespace {

using namespace duel_rows;

using rules::DuelPhase;
using rules::DuelState;
using rules::FinishReason;
using rules::RoundPlay;
using rules::RoundState;

DuelRecord duelFrom(const PgResult& r, int row) {
    DuelRecord record;
    record.id = r.integer(row, 0);
    DuelState& duel = record.state;
    duel.phase = phaseOf(r.integer(row, 1));
    duel.players = {r.integer(row, 2), r.isNull(row, 3) ? 0 : r.integer(row, 3)};
    duel.createdMs = r.integer(row, 4);
    duel.updatedMs = r.integer(row, 5);
    const std::int64_t roundCount = r.integer(row, 6);
    if (roundCount < 0 || roundCount > 1000) {
        throw std::runtime_error("duel " + std::to_string(record.id) + " has " +
                                 std::to_string(roundCount) + " rounds");
    }
    duel.rounds.resize(static_cast<std::size_t>(roundCount));
    duel.finishReason = reasonOf(r.integer(row, 7));
    duel.gaveUp = r.integer(row, 8);
    record.dismissed = {r.integer(row, 9) != 0, r.integer(row, 10) != 0};
    duel.resultCounts = r.integer(row, 11) != 0;
    return record;
}

RoundState& roundAt(DuelRecord& record, std::int64_t roundNo) {
    if (roundNo < 1 || roundNo > static_cast<std::int64_t>(record.state.rounds.size())) {
        throw std::runtime_error("duel " + std::to_string(record.id) + " has a row for round " +
                                 std::to_string(roundNo));
    }
    return record.state.rounds[static_cast<std::size_t>(roundNo - 1)];
}

PgParams& addPlayer(PgParams& params, rules::PlayerId player) {
    return player == 0 ? params.addNull() : params.add(player);
}

// Writes the players' tally rows unchanged. Two transactions that begin or pair duels of a
// player then write the same row, and the later one runs again, seeing the other's duel: the
// start rules (one search per player, no second challenge between two players) hold as if the
// transactions had run one after the other. Sorted, so that two of them lock in the same order.
void touchPlayers(PgConnection& db, const DuelState& duel) {
    std::array<rules::PlayerId, 2> players = duel.players;
    std::sort(players.begin(), players.end());
    db.exec("UPDATE player_scores SET player_id = player_id WHERE player_id IN ($1, $2)",
            PgParams().add(players[0]).add(players[1]));
}

}  // namespace

void PgDuelStore::loadRounds(DuelRecord& record) {
    const PgResult rounds = db_.exec(
        "SELECT round_no, category_id, question1, correct1, question2, correct2, question3, "
        "correct3 FROM duel_rounds WHERE duel_id = $1",
        PgParams().add(record.id));
    for (int row = 0; row < rounds.rows(); ++row) {
        RoundState& round = roundAt(record, rounds.integer(row, 0));
        round.category = rounds.integer(row, 1);
        for (std::size_t q = 0; q < round.questions.size(); ++q) {
            const int column = 2 + 2 * static_cast<int>(q);
            round.questions[q] = {rounds.integer(row, column),
                                  static_cast<int>(rounds.integer(row, column + 1))};
        }
    }
    const PgResult plays = db_.exec(
        "SELECT round_no, side, served_ms, played, played_ms, late, answer1, answer2, answer3, "
        "resumed_ms FROM duel_plays WHERE duel_id = $1",
        PgParams().add(record.id));
    for (int row = 0; row < plays.rows(); ++row) {
        RoundState& round = roundAt(record, plays.integer(row, 0));
        const std::int64_t side = plays.integer(row, 1);
        if (side < 0 || side > 1) {
            throw std::runtime_error("duel " + std::to_string(record.id) + " has a side " +
                                     std::to_string(side));
        }
        RoundPlay& play = round.plays[static_cast<std::size_t>(side)];
        if (!plays.isNull(row, 2)) {
            play.servedMs = plays.integer(row, 2);
        }
        play.played = plays.integer(row, 3) != 0;
        play.playedMs = plays.integer(row, 4);
        play.late = plays.integer(row, 5) != 0;
        for (std::size_t q = 0; q < play.sent.size(); ++q) {
            play.sent[q] = static_cast<int>(plays.integer(row, 6 + static_cast<int>(q)));
        }
        if (!plays.isNull(row, 9)) {
            play.resumedMs = plays.integer(row, 9);
        }
    }
}

std::vector<DuelRecord> PgDuelStore::records(const PgResult& result) {
    std::vector<DuelRecord> records;
    for (int row = 0; row < result.rows(); ++row) {
        records.push_back(duelFrom(result, row));
    }
    for (DuelRecord& record : records) {
        loadRounds(record);
    }
    return records;
}

std::int64_t PgDuelStore::insert(const DuelState& duel) {
    PgParams params;
    params.add(phaseCode(duel.phase)).add(duel.players[0]);
    addPlayer(params, duel.players[1]).add(duel.createdMs).add(duel.updatedMs);
    const PgResult r = db_.exec(
        "INSERT INTO duels (phase, player0, player1, created_ms, updated_ms) "
        "VALUES ($1, $2, $3, $4, $5) RETURNING id",
        params);
    const std::int64_t id = r.integer(0, 0);
    touchPlayers(db_, duel);
    update(id, DuelState{}, duel);  // the derived columns and any rounds
    return id;
}

std::optional<DuelRecord> PgDuelStore::byId(std::int64_t id) {
    const PgResult r = db_.exec(std::string("SELECT ") + kDuelColumns + " FROM duels WHERE id = $1",
                                PgParams().add(id));
    if (r.rows() == 0) {
        return std::nullopt;
    }
    DuelRecord record = duelFrom(r, 0);
    loadRounds(record);
    return record;
}

void PgDuelStore::update(std::int64_t id, const DuelState& loaded, const DuelState& now) {
    PgParams duel;
    duel.add(id).add(phaseCode(now.phase)).add(now.players[0]);
    addPlayer(duel, now.players[1])
        .add(now.createdMs)
        .add(now.updatedMs)
        .add(static_cast<std::int64_t>(now.rounds.size()))
        .add(reasonCode(now.finishReason))
        .add(now.gaveUp)
        .add(rules::activePlayer(now))
        .add(activeRoundOf(now))
        .add(std::int64_t{now.resultCounts})
        .add(rules::outcomeOf(now).winner);
    const PgResult updated = db_.exec(
        "UPDATE duels SET phase = $2, player0 = $3, player1 = $4, created_ms = $5, "
        "updated_ms = $6, round_count = $7, finish_reason = $8, gave_up = $9, "
        "active_player = $10, active_round = $11, result_counts = $12, winner = $13 WHERE id = $1",
        duel);
    if (updated.affected() != 1) {
        throw std::logic_error("no duel " + std::to_string(id) + " to update");
    }
    if (now.players != loaded.players && loaded.players[0] != 0) {
        touchPlayers(db_, now);  // a search paired (insert touched the new duel already)
    }

    static const RoundState kUntouched;
    for (std::size_t r = 0; r < now.rounds.size(); ++r) {
        const RoundState& round = now.rounds[r];
        const RoundState& before = r < loaded.rounds.size() ? loaded.rounds[r] : kUntouched;
        if (round == before) {
            continue;
        }
        const auto roundNo = static_cast<std::int64_t>(r) + 1;
        if (round.category != before.category || round.questions != before.questions) {
            PgParams params;
            params.add(id).add(roundNo).add(round.category);
            for (const auto& question : round.questions) {
                params.add(question.id).add(std::int64_t{question.correctAnswer});
            }
            db_.exec(
                "INSERT INTO duel_rounds (duel_id, round_no, category_id, question1, correct1, "
                "question2, correct2, question3, correct3) VALUES ($1, $2, $3, $4, $5, $6, $7, "
                "$8, $9) ON CONFLICT (duel_id, round_no) DO UPDATE SET category_id = $3, "
                "question1 = $4, correct1 = $5, question2 = $6, correct2 = $7, question3 = $8, "
                "correct3 = $9",
                params);
        }
        for (std::size_t side = 0; side < round.plays.size(); ++side) {
            const RoundPlay& play = round.plays[side];
            if (play == before.plays[side]) {
                continue;
            }
            PgParams params;
            params.add(id).add(roundNo).add(static_cast<std::int64_t>(side));
            if (play.servedMs) {
                params.add(*play.servedMs);
            } else {
                params.addNull();
            }
            params.add(std::int64_t{play.played}).add(play.playedMs).add(std::int64_t{play.late});
            for (const int sent : play.sent) {
                params.add(std::int64_t{sent});
            }
            if (play.resumedMs) {
                params.add(*play.resumedMs);
            } else {
                params.addNull();
            }
            db_.exec(
                "INSERT INTO duel_plays (duel_id, round_no, side, served_ms, played, played_ms, "
                "late, answer1, answer2, answer3, resumed_ms) VALUES ($1, $2, $3, $4, $5, $6, "
                "$7, $8, $9, $10, $11) ON CONFLICT (duel_id, round_no, side) DO UPDATE SET "
                "served_ms = $4, played = $5, played_ms = $6, late = $7, answer1 = $8, "
                "answer2 = $9, answer3 = $10, resumed_ms = $11",
                params);
        }
    }
}

void PgDuelStore::remove(std::int64_t id) {
    db_.exec("DELETE FROM duels WHERE id = $1", PgParams().add(id));
}

void PgDuelStore::dismiss(std::int64_t id, std::size_t side) {
    db_.exec(side == 0 ? "UPDATE duels SET dismissed0 = 1 WHERE id = $1"
                       : "UPDATE duels SET dismissed1 = 1 WHERE id = $1",
             PgParams().add(id));
}

std::vector<DuelRecord> PgDuelStore::openOf(rules::PlayerId player) {
    const std::string sql = std::string("SELECT ") + kDuelColumns +
                            " FROM duels WHERE player0 = $1 AND dismissed0 = 0 AND phase < 3 "
                            "UNION ALL SELECT " +
                            kDuelColumns +
                            " FROM duels WHERE player1 = $1 AND dismissed1 = 0 AND phase BETWEEN "
                            "1 AND 2";
    return records(db_.exec(sql, PgParams().add(player)));
}

std::vector<DuelRecord> PgDuelStore::waitingSearches(rules::PlayerId except,
                                                     rules::Millis createdAfterMs,
                                                     std::size_t limit) {
    const std::string sql = std::string("SELECT ") + kDuelColumns +
                            " FROM duels WHERE phase = 0 AND created_ms > $2 AND player0 <> $1 "
                            "ORDER BY created_ms LIMIT $3";
    return records(db_.exec(
        sql, PgParams().add(except).add(createdAfterMs).add(static_cast<std::int64_t>(limit))));
}

std::vector<std::int64_t> PgDuelStore::lapsed(rules::Millis movedBeforeMs,
                                              rules::Millis createdBeforeMs, std::size_t limit) {
    const PgResult r = db_.exec(
        "SELECT id FROM duels WHERE phase = 2 AND updated_ms <= $1 UNION ALL SELECT id "
        "FROM duels WHERE phase = 1 AND created_ms <= $2 UNION ALL SELECT id FROM duels "
        "WHERE phase = 0 AND created_ms <= $2 LIMIT $3",
        PgParams().add(movedBeforeMs).add(createdBeforeMs).add(static_cast<std::int64_t>(limit)));
    std::vector<std::int64_t> ids;
    for (int row = 0; row < r.rows(); ++row) {
        ids.push_back(r.integer(row, 0));
    }
    return ids;
}

std::vector<DuelListRow> PgDuelStore::listOf(rules::PlayerId player, std::size_t finishedLimit,
                                             std::size_t challengesLimit) {
    // One query per side the player may be on, each served by its index; the other player's
    // name comes from the side the player is not on.
    static constexpr const char* kOpen =
        "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, "
        "d.active_player, d.active_round, d.round_count, d.finish_reason, d.winner, a.username, "
        "a.avatar_id, COALESCE(a.computer, 0) FROM duels d "
        "LEFT JOIN accounts a ON a.id = d.player1 WHERE d.player0 = $1 AND d.dismissed0 = 0 AND "
        "d.phase < 3 UNION ALL SELECT d.id, d.phase, d.player0, d.player1, "
        "d.created_ms, d.updated_ms, d.active_player, d.active_round, d.round_count, "
        "d.finish_reason, d.winner, a.username, a.avatar_id, COALESCE(a.computer, 0) FROM duels d "
        "JOIN accounts a ON a.id = "
        "d.player0 WHERE d.player1 = $1 AND d.dismissed1 = 0 AND d.phase = 2";
    // A challenge is never changed until answered, so its last move is when it was sent.
    static constexpr const char* kChallengesToHim =
        "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, "
        "d.active_player, d.active_round, d.round_count, d.finish_reason, d.winner, a.username, "
        "a.avatar_id, COALESCE(a.computer, 0) FROM duels d JOIN accounts a ON a.id = d.player0 "
        "WHERE d.player1 = $1 AND "
        "d.dismissed1 = 0 AND d.phase = 1 ORDER BY d.updated_ms DESC LIMIT $2";
    static constexpr const char* kFinishedAsPlayer0 =
        "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, "
        "d.active_player, d.active_round, d.round_count, d.finish_reason, d.winner, a.username, "
        "a.avatar_id, COALESCE(a.computer, 0) FROM duels d "
        "JOIN accounts a ON a.id = d.player1 WHERE d.player0 = $1 AND d.dismissed0 = 0 AND "
        "d.phase = 3 ORDER BY d.updated_ms DESC LIMIT $2";
    static constexpr const char* kFinishedAsPlayer1 =
        "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, "
        "d.active_player, d.active_round, d.round_count, d.finish_reason, d.winner, a.username, "
        "a.avatar_id, COALESCE(a.computer, 0) FROM duels d "
        "JOIN accounts a ON a.id = d.player0 WHERE d.player1 = $1 AND d.dismissed1 = 0 AND "
        "d.phase = 3 ORDER BY d.updated_ms DESC LIMIT $2";

    std::vector<DuelListRow> rows;
    rows.reserve(32);
    const auto collect = [&](const PgResult& r) {
        for (int row = 0; row < r.rows(); ++row) {
            DuelListRow item;
            item.id = r.integer(row, 0);
            item.phase = phaseOf(r.integer(row, 1));
            item.players = {r.integer(row, 2), r.isNull(row, 3) ? 0 : r.integer(row, 3)};
            item.createdMs = r.integer(row, 4);
            item.updatedMs = r.integer(row, 5);
            item.activePlayer = r.integer(row, 6);
            item.activeRound = static_cast<int>(r.integer(row, 7));
            item.roundCount = static_cast<int>(r.integer(row, 8));
            item.finishReason = reasonOf(r.integer(row, 9));
            item.winner = r.integer(row, 10);
            item.opponentName = r.isNull(row, 11) ? std::string() : r.text(row, 11);
            item.opponentAvatarId = r.isNull(row, 12) ? 0 : r.integer(row, 12);
            item.opponentComputer = r.integer(row, 13) != 0;
            rows.push_back(std::move(item));
        }
    };
    const auto limit = static_cast<std::int64_t>(finishedLimit);
    collect(db_.exec(kOpen, PgParams().add(player)));
    collect(db_.exec(kChallengesToHim,
                     PgParams().add(player).add(static_cast<std::int64_t>(challengesLimit))));
    const std::size_t open = rows.size();
    collect(db_.exec(kFinishedAsPlayer0, PgParams().add(player).add(limit)));
    collect(db_.exec(kFinishedAsPlayer1, PgParams().add(player).add(limit)));
    keepLatestFinished(rows, open, finishedLimit);
    return rows;
}

std::vector<rules::QuestionId> PgDuelStore::recentQuestions(rules::PlayerId player,
                                                            std::size_t duels) {
    const PgResult r = db_.exec(
        "SELECT r.question1, r.question2, r.question3 FROM duel_rounds r WHERE r.duel_id "
        "IN (SELECT id FROM (SELECT id FROM duels WHERE player0 = $1 UNION ALL SELECT id "
        "FROM duels WHERE player1 = $1) AS his ORDER BY id DESC LIMIT $2)",
        PgParams().add(player).add(static_cast<std::int64_t>(duels)));
    std::vector<rules::QuestionId> questions;
    for (int row = 0; row < r.rows(); ++row) {
        for (int q = 0; q < 3; ++q) {
            questions.push_back(r.integer(row, q));
        }
    }
    return questions;
}

SentChallenges PgDuelStore::challengesSentSince(rules::PlayerId player, rules::Millis sinceMs) {
    const PgResult r = db_.exec(
        "SELECT COUNT(*), COALESCE(MIN(sent_ms), 0) FROM challenges_sent WHERE player_id = $1 "
        "AND sent_ms >= $2",
        PgParams().add(player).add(sinceMs));
    return {r.integer(0, 0), r.integer(0, 1)};
}

void PgDuelStore::noteChallengeSent(rules::PlayerId player, rules::Millis nowMs,
                                    rules::Millis forgetBeforeMs) {
    // Two challenges of one player at once both write his tally row (the duel's insert), so
    // the count each of them read stays true until it commits.
    db_.exec("DELETE FROM challenges_sent WHERE player_id = $1 AND sent_ms < $2",
             PgParams().add(player).add(forgetBeforeMs));
    db_.exec("INSERT INTO challenges_sent (player_id, sent_ms) VALUES ($1, $2)",
             PgParams().add(player).add(nowMs));
}

void PgDuelStore::addToTally(rules::PlayerId player, const rules::ScoreTally& change) {
    db_.exec(
        "INSERT INTO player_scores (player_id, score, correct_answers, won, drawn, lost) "
        "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (player_id) DO UPDATE SET "
        "score = player_scores.score + $2, "
        "correct_answers = player_scores.correct_answers + $3, "
        "won = player_scores.won + $4, drawn = player_scores.drawn + $5, "
        "lost = player_scores.lost + $6",
        PgParams()
            .add(player)
            .add(rules::scoreOf(change))
            .add(change.correctAnswers)
            .add(change.won)
            .add(change.drawn)
            .add(change.lost));
}

rules::ScoreTally PgDuelStore::tallyOf(rules::PlayerId player) {
    const PgResult r =
        db_.exec("SELECT correct_answers, won, drawn, lost FROM player_scores WHERE player_id = $1",
                 PgParams().add(player));
    if (r.rows() == 0) {
        return {};
    }
    return {r.integer(0, 0), r.integer(0, 1), r.integer(0, 2), r.integer(0, 3)};
}

std::int64_t PgDuelStore::scoreOf(rules::PlayerId player) {
    const PgResult r = db_.exec(
        "SELECT CASE WHEN held = 0 THEN score ELSE 0 END FROM player_scores WHERE "
        "player_id = $1",
        PgParams().add(player));
    return r.rows() == 0 ? 0 : r.integer(0, 0);
}

std::int64_t PgDuelStore::rankedPlayers() {
    return db_
        .exec(
            "SELECT COUNT(*) FROM player_scores WHERE held = 0 AND "
            "player_id NOT IN (SELECT id FROM accounts WHERE computer = 1)")
        .integer(0, 0);
}

std::int64_t PgDuelStore::playersAbove(std::int64_t score) {
    return db_
        .exec(
            "SELECT COUNT(*) FROM player_scores WHERE held = 0 AND score > $1 AND "
            "player_id NOT IN (SELECT id FROM accounts WHERE computer = 1)",
            PgParams().add(score))
        .integer(0, 0);
}

std::vector<ScoreRow> PgDuelStore::top(std::size_t limit) {
    const PgResult r = db_.exec(
        "SELECT s.player_id, a.username, a.avatar_id, s.score FROM player_scores s JOIN "
        "accounts a ON a.id = s.player_id WHERE s.held = 0 AND a.computer = 0 ORDER BY s.score "
        "DESC, s.player_id "
        "LIMIT $1",
        PgParams().add(static_cast<std::int64_t>(limit)));
    std::vector<ScoreRow> rows;
    for (int row = 0; row < r.rows(); ++row) {
        rows.push_back({r.integer(row, 0), r.text(row, 1), r.integer(row, 2), r.integer(row, 3)});
    }
    return rows;
}

}  // namespace zanfolino::server
