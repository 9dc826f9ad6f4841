#include <algorithm>
#include <stdexcept>

#include "rules/points.h"
#include "storage/duel_rows.h"
#include "storage/sql_stores.h"

namespace zanfolino::server {

namespace {

using namespace duel_rows;

using rules::DuelPhase;
using rules::DuelState;
using rules::FinishReason;
using rules::RoundPlay;
using rules::RoundState;

DuelRecord duelFrom(const SqlRows& r) {
    DuelRecord record;
    record.id = r.integer(0);
    DuelState& duel = record.state;
    duel.phase = phaseOf(r.integer(1));
    duel.players = {r.integer(2), r.integerOr0(3)};
    duel.createdMs = r.integer(4);
    duel.updatedMs = r.integer(5);
    const std::int64_t roundCount = r.integer(6);
    if (roundCount < 0 || roundCount > 1000) {
        throw std::runtime_error("duel " + std::to_string(record.id) + " has " +
                                 std::to_string(roundCount) + " rounds");
    }
    duel.rounds.resize(static_cast<std::size_t>(roundCount));
    duel.finishReason = reasonOf(r.integer(7));
    duel.gaveUp = r.integer(8);
    record.dismissed = {r.integer(9) != 0, r.integer(10) != 0};
    duel.resultCounts = r.integer(11) != 0;
    return record;
}

RoundState& roundAt(DuelRecord& record, std::int64_t roundNo) {
    if (roundNo < 1 || roundNo > static_cast<std::int64_t>(record.state.rounds.size())) {
        throw std::runtime_error("duel " + std::to_string(record.id) + " has a row for round " +
                                 std::to_string(roundNo));
    }
    return record.state.rounds[static_cast<std::size_t>(roundNo - 1)];
}

SqlValues& addPlayer(SqlValues& values, rules::PlayerId player) {
    return player == 0 ? values.addNull() : values.add(player);
}

// Where writers run side by side, writes the players' tally rows unchanged. Two transactions
// that begin or pair duels of a player then write the same row, and the later one runs again,
// seeing the other's duel: the start rules (one search per player, no second challenge between
// two players) hold as if the transactions had run one after the other. Sorted, so that two of
// them lock in the same order. Where writers run one at a time, that holds already.
void touchPlayers(SqlDb& db, const DuelState& duel) {
    if (!db.concurrentWriters()) {
        return;
    }
    std::array<rules::PlayerId, 2> players = duel.players;
    std::sort(players.begin(), players.end());
    db.run("UPDATE player_scores SET player_id = player_id WHERE player_id IN ($1, $2)",
           SqlValues().add(players[0]).add(players[1]));
}

// The duels of a list, with the other player's name, avatar and kind.
constexpr const char* kListColumns =
    "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, d.active_player, "
    "d.active_round, d.round_count, d.finish_reason, d.winner, a.username, a.avatar_id, "
    "COALESCE(a.computer, 0) FROM duels d ";

std::string duelsWhere(const char* where) {
    return std::string("SELECT ") + kDuelColumns + " FROM duels " + where;
}

}  // namespace

SqlDuelStore::SqlDuelStore(SqlDb& db)
    : db_(db),
      byId_(duelsWhere("WHERE id = $1")),
      openOf_(duelsWhere("WHERE player0 = $1 AND dismissed0 = 0 AND phase < 3 UNION ALL ") +
              duelsWhere("WHERE player1 = $1 AND dismissed1 = 0 AND phase BETWEEN 1 AND 2")),
      waitingSearches_(duelsWhere(
          "WHERE phase = 0 AND created_ms > $2 AND player0 <> $1 ORDER BY created_ms LIMIT $3")) {}

void SqlDuelStore::loadRounds(DuelRecord& record) {
    SqlRows rounds = db_.query(
        "SELECT round_no, category_id, question1, correct1, question2, correct2, question3, "
        "correct3 FROM duel_rounds WHERE duel_id = $1",
        SqlValues().add(record.id));
    while (rounds.next()) {
        RoundState& round = roundAt(record, rounds.integer(0));
        round.category = rounds.integer(1);
        for (std::size_t q = 0; q < round.questions.size(); ++q) {
            const int column = 2 + 2 * static_cast<int>(q);
            round.questions[q] = {rounds.integer(column),
                                  static_cast<int>(rounds.integer(column + 1))};
        }
    }
    SqlRows plays = db_.query(
        "SELECT round_no, side, served_ms, played, played_ms, late, answer1, answer2, answer3, "
        "resumed_ms FROM duel_plays WHERE duel_id = $1",
        SqlValues().add(record.id));
    while (plays.next()) {
        RoundState& round = roundAt(record, plays.integer(0));
        const std::int64_t side = plays.integer(1);
        if (side < 0 || side > 1) {
            throw std::runtime_error("duel " + std::to_string(record.id) + " has a side " +
                                     std::to_string(side));
        }
        RoundPlay& play = round.plays[static_cast<std::size_t>(side)];
        play.servedMs = plays.optionalInteger(2);
        play.played = plays.integer(3) != 0;
        play.playedMs = plays.integer(4);
        play.late = plays.integer(5) != 0;
        for (std::size_t q = 0; q < play.sent.size(); ++q) {
            play.sent[q] = static_cast<int>(plays.integer(6 + static_cast<int>(q)));
        }
        play.resumedMs = plays.optionalInteger(9);
    }
}

std::vector<DuelRecord> SqlDuelStore::records(SqlRows rows) {
    std::vector<DuelRecord> records;
    while (rows.next()) {
        records.push_back(duelFrom(rows));
    }
    for (DuelRecord& record : records) {
        loadRounds(record);
    }
    return records;
}

std::int64_t SqlDuelStore::insert(const DuelState& duel) {
    SqlValues values;
    values.add(phaseCode(duel.phase)).add(duel.players[0]);
    addPlayer(values, duel.players[1]).add(duel.createdMs).add(duel.updatedMs);
    const std::int64_t id = db_.insertId(
                                   "INSERT INTO duels (phase, player0, player1, created_ms, "
                                   "updated_ms) VALUES ($1, $2, $3, $4, $5)",
                                   values)
                                .value();
    touchPlayers(db_, duel);
    update(id, DuelState{}, duel);  // the derived columns and any rounds
    return id;
}

std::optional<DuelRecord> SqlDuelStore::byId(std::int64_t id) {
    std::vector<DuelRecord> found = records(db_.query(byId_, SqlValues().add(id)));
    if (found.empty()) {
        return std::nullopt;
    }
    return std::move(found.front());
}

void SqlDuelStore::update(std::int64_t id, const DuelState& loaded, const DuelState& now) {
    SqlValues duel;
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
    const std::int64_t updated = db_.run(
        "UPDATE duels SET phase = $2, player0 = $3, player1 = $4, created_ms = $5, "
        "updated_ms = $6, round_count = $7, finish_reason = $8, gave_up = $9, "
        "active_player = $10, active_round = $11, result_counts = $12, winner = $13 WHERE id = $1",
        duel);
    if (updated != 1) {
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
            SqlValues values;
            values.add(id).add(roundNo).add(round.category);
            for (const auto& question : round.questions) {
                values.add(question.id).add(std::int64_t{question.correctAnswer});
            }
            db_.run(
                "INSERT INTO duel_rounds (duel_id, round_no, category_id, question1, correct1, "
                "question2, correct2, question3, correct3) VALUES ($1, $2, $3, $4, $5, $6, $7, "
                "$8, $9) ON CONFLICT (duel_id, round_no) DO UPDATE SET category_id = $3, "
                "question1 = $4, correct1 = $5, question2 = $6, correct2 = $7, question3 = $8, "
                "correct3 = $9",
                values);
        }
        for (std::size_t side = 0; side < round.plays.size(); ++side) {
            const RoundPlay& play = round.plays[side];
            if (play == before.plays[side]) {
                continue;
            }
            SqlValues values;
            values.add(id).add(roundNo).add(static_cast<std::int64_t>(side));
            values.addOptional(play.servedMs)
                .add(std::int64_t{play.played})
                .add(play.playedMs)
                .add(std::int64_t{play.late});
            for (const int sent : play.sent) {
                values.add(std::int64_t{sent});
            }
            values.addOptional(play.resumedMs);
            db_.run(
                "INSERT INTO duel_plays (duel_id, round_no, side, served_ms, played, played_ms, "
                "late, answer1, answer2, answer3, resumed_ms) VALUES ($1, $2, $3, $4, $5, $6, "
                "$7, $8, $9, $10, $11) ON CONFLICT (duel_id, round_no, side) DO UPDATE SET "
                "served_ms = $4, played = $5, played_ms = $6, late = $7, answer1 = $8, "
                "answer2 = $9, answer3 = $10, resumed_ms = $11",
                values);
        }
    }
}

void SqlDuelStore::remove(std::int64_t id) {
    db_.run("DELETE FROM duels WHERE id = $1", SqlValues().add(id));
}

void SqlDuelStore::dismiss(std::int64_t id, std::size_t side) {
    db_.run(side == 0 ? "UPDATE duels SET dismissed0 = 1 WHERE id = $1"
                      : "UPDATE duels SET dismissed1 = 1 WHERE id = $1",
            SqlValues().add(id));
}

std::vector<DuelRecord> SqlDuelStore::openOf(rules::PlayerId player) {
    return records(db_.query(openOf_, SqlValues().add(player)));
}

std::vector<DuelRecord> SqlDuelStore::waitingSearches(rules::PlayerId except,
                                                      rules::Millis createdAfterMs,
                                                      std::size_t limit) {
    return records(db_.query(
        waitingSearches_,
        SqlValues().add(except).add(createdAfterMs).add(static_cast<std::int64_t>(limit))));
}

std::vector<std::int64_t> SqlDuelStore::lapsed(rules::Millis movedBeforeMs,
                                               rules::Millis createdBeforeMs, std::size_t limit) {
    SqlRows r = db_.query(
        "SELECT id FROM duels WHERE phase = 2 AND updated_ms <= $1 UNION ALL SELECT id "
        "FROM duels WHERE phase = 1 AND created_ms <= $2 UNION ALL SELECT id FROM duels "
        "WHERE phase = 0 AND created_ms <= $2 LIMIT $3",
        SqlValues().add(movedBeforeMs).add(createdBeforeMs).add(static_cast<std::int64_t>(limit)));
    std::vector<std::int64_t> ids;
    while (r.next()) {
        ids.push_back(r.integer(0));
    }
    return ids;
}

std::vector<DuelListRow> SqlDuelStore::listOf(rules::PlayerId player, std::size_t finishedLimit,
                                              std::size_t challengesLimit) {
    // One query per side the player may be on, each served by its index in the order wanted
    // (SQLite would sort a compound ORDER BY in a temporary table, and build one for an IN list
    // of phases on every run: ranges instead); the other player's name comes from the side the
    // player is not on.
    static const std::string kOpen =
        std::string(kListColumns) +
        "LEFT JOIN accounts a ON a.id = d.player1 WHERE d.player0 = $1 AND d.dismissed0 = 0 AND "
        "d.phase < 3 UNION ALL " +
        kListColumns +
        "JOIN accounts a ON a.id = d.player0 WHERE d.player1 = $1 AND d.dismissed1 = 0 AND "
        "d.phase = 2";
    // A challenge is never changed until answered, so its last move is when it was sent.
    static const std::string kChallengesToHim =
        std::string(kListColumns) +
        "JOIN accounts a ON a.id = d.player0 WHERE d.player1 = $1 AND d.dismissed1 = 0 AND "
        "d.phase = 1 ORDER BY d.updated_ms DESC LIMIT $2";
    static const std::string kFinishedAsPlayer0 =
        std::string(kListColumns) +
        "JOIN accounts a ON a.id = d.player1 WHERE d.player0 = $1 AND d.dismissed0 = 0 AND "
        "d.phase = 3 ORDER BY d.updated_ms DESC LIMIT $2";
    static const std::string kFinishedAsPlayer1 =
        std::string(kListColumns) +
        "JOIN accounts a ON a.id = d.player0 WHERE d.player1 = $1 AND d.dismissed1 = 0 AND "
        "d.phase = 3 ORDER BY d.updated_ms DESC LIMIT $2";

    std::vector<DuelListRow> rows;
    rows.reserve(32);
    const auto collect = [&](SqlRows r) {
        while (r.next()) {
            DuelListRow item;
            item.id = r.integer(0);
            item.phase = phaseOf(r.integer(1));
            item.players = {r.integer(2), r.integerOr0(3)};
            item.createdMs = r.integer(4);
            item.updatedMs = r.integer(5);
            item.activePlayer = r.integer(6);
            item.activeRound = static_cast<int>(r.integer(7));
            item.roundCount = static_cast<int>(r.integer(8));
            item.finishReason = reasonOf(r.integer(9));
            item.winner = r.integer(10);
            item.opponentName = r.text(11);
            item.opponentAvatarId = r.integerOr0(12);
            item.opponentComputer = r.integer(13) != 0;
            rows.push_back(std::move(item));
        }
    };
    const auto limit = static_cast<std::int64_t>(finishedLimit);
    collect(db_.query(kOpen, SqlValues().add(player)));
    collect(db_.query(kChallengesToHim,
                      SqlValues().add(player).add(static_cast<std::int64_t>(challengesLimit))));
    const std::size_t open = rows.size();
    collect(db_.query(kFinishedAsPlayer0, SqlValues().add(player).add(limit)));
    collect(db_.query(kFinishedAsPlayer1, SqlValues().add(player).add(limit)));
    keepLatestFinished(rows, open, finishedLimit);
    return rows;
}

std::vector<rules::QuestionId> SqlDuelStore::recentQuestions(rules::PlayerId player,
                                                             std::size_t duels) {
    SqlRows r = db_.query(
        "SELECT r.question1, r.question2, r.question3 FROM duel_rounds r WHERE r.duel_id "
        "IN (SELECT id FROM (SELECT id FROM duels WHERE player0 = $1 UNION ALL SELECT id "
        "FROM duels WHERE player1 = $1) AS his ORDER BY id DESC LIMIT $2)",
        SqlValues().add(player).add(static_cast<std::int64_t>(duels)));
    std::vector<rules::QuestionId> questions;
    while (r.next()) {
        for (int q = 0; q < 3; ++q) {
            questions.push_back(r.integer(q));
        }
    }
    return questions;
}

SentChallenges SqlDuelStore::challengesSentSince(rules::PlayerId player, rules::Millis sinceMs) {
    SqlRows r = db_.query(
        "SELECT COUNT(*), COALESCE(MIN(sent_ms), 0) FROM challenges_sent WHERE player_id = $1 "
        "AND sent_ms >= $2",
        SqlValues().add(player).add(sinceMs));
    r.next();
    return {r.integer(0), r.integer(1)};
}

void SqlDuelStore::noteChallengeSent(rules::PlayerId player, rules::Millis nowMs,
                                     rules::Millis forgetBeforeMs) {
    // Two challenges of one player at once both write his tally row (the duel's insert), so
    // the count each of them read stays true until it commits.
    db_.run("DELETE FROM challenges_sent WHERE player_id = $1 AND sent_ms < $2",
            SqlValues().add(player).add(forgetBeforeMs));
    db_.run("INSERT INTO challenges_sent (player_id, sent_ms) VALUES ($1, $2)",
            SqlValues().add(player).add(nowMs));
}

void SqlDuelStore::addToTally(rules::PlayerId player, const rules::ScoreTally& change) {
    db_.run(
        "INSERT INTO player_scores (player_id, score, correct_answers, won, drawn, lost) "
        "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (player_id) DO UPDATE SET "
        "score = player_scores.score + $2, "
        "correct_answers = player_scores.correct_answers + $3, "
        "won = player_scores.won + $4, drawn = player_scores.drawn + $5, "
        "lost = player_scores.lost + $6",
        SqlValues()
            .add(player)
            .add(rules::scoreOf(change))
            .add(change.correctAnswers)
            .add(change.won)
            .add(change.drawn)
            .add(change.lost));
}

rules::ScoreTally SqlDuelStore::tallyOf(rules::PlayerId player) {
    SqlRows r = db_.query(
        "SELECT correct_answers, won, drawn, lost FROM player_scores WHERE player_id = $1",
        SqlValues().add(player));
    if (!r.next()) {
        return {};
    }
    return {r.integer(0), r.integer(1), r.integer(2), r.integer(3)};
}

std::int64_t SqlDuelStore::scoreOf(rules::PlayerId player) {
    SqlRows r = db_.query(
        "SELECT CASE WHEN held = 0 THEN score ELSE 0 END FROM player_scores WHERE "
        "player_id = $1",
        SqlValues().add(player));
    return r.next() ? r.integer(0) : 0;
}

std::int64_t SqlDuelStore::rankedPlayers() {
    SqlRows r = db_.query(
        "SELECT COUNT(*) FROM player_scores WHERE held = 0 AND "
        "player_id NOT IN (SELECT id FROM accounts WHERE computer = 1 OR deleted_ms IS NOT NULL)");
    r.next();
    return r.integer(0);
}

std::int64_t SqlDuelStore::playersAbove(std::int64_t score) {
    SqlRows r = db_.query(
        "SELECT COUNT(*) FROM player_scores WHERE held = 0 AND score > $1 AND "
        "player_id NOT IN (SELECT id FROM accounts WHERE computer = 1 OR deleted_ms IS NOT NULL)",
        SqlValues().add(score));
    r.next();
    return r.integer(0);
}

std::vector<ScoreRow> SqlDuelStore::top(std::size_t limit) {
    SqlRows r = db_.query(
        "SELECT s.player_id, a.username, a.avatar_id, s.score FROM player_scores s JOIN "
        "accounts a ON a.id = s.player_id WHERE s.held = 0 AND a.computer = 0 AND "
        "a.deleted_ms IS NULL ORDER BY s.score DESC, s.player_id LIMIT $1",
        SqlValues().add(static_cast<std::int64_t>(limit)));
    std::vector<ScoreRow> rows;
    while (r.next()) {
        rows.push_back({r.integer(0), r.text(1), r.integer(2), r.integer(3)});
    }
    return rows;
}

}  // namespace zanfolino::server
