#include <algorithm>
#include <optional>
#include <stdexcept>

#include "rules/points.h"
#include "storage/duel_rows.h"
#include "storage/sqlite_stores.h"

namespace zanfolino::server {

namespace {

using namespace duel_rows;

using rules::DuelPhase;
using rules::DuelState;
using rules::FinishReason;
using rules::RoundPlay;
using rules::RoundState;

DuelRecord duelFrom(const Statement& s) {
    DuelRecord record;
    record.id = s.columnInt(0);
    DuelState& duel = record.state;
    duel.phase = phaseOf(s.columnInt(1));
    duel.players = {s.columnInt(2), s.columnIsNull(3) ? 0 : s.columnInt(3)};
    duel.createdMs = s.columnInt(4);
    duel.updatedMs = s.columnInt(5);
    const std::int64_t roundCount = s.columnInt(6);
    if (roundCount < 0 || roundCount > 1000) {
        throw std::runtime_error("duel " + std::to_string(record.id) + " has " +
                                 std::to_string(roundCount) + " rounds");
    }
    duel.rounds.resize(static_cast<std::size_t>(roundCount));
    duel.finishReason = reasonOf(s.columnInt(7));
    duel.gaveUp = s.columnInt(8);
    record.dismissed = {s.columnInt(9) != 0, s.columnInt(10) != 0};
    duel.resultCounts = s.columnInt(11) != 0;
    return record;
}

RoundState& roundAt(DuelRecord& record, std::int64_t roundNo) {
    if (roundNo < 1 || roundNo > static_cast<std::int64_t>(record.state.rounds.size())) {
        throw std::runtime_error("duel " + std::to_string(record.id) + " has a row for round " +
                                 std::to_string(roundNo));
    }
    return record.state.rounds[static_cast<std::size_t>(roundNo - 1)];
}

}  // namespace

void SqliteDuelStore::loadRounds(DuelRecord& record) {
    Statement rounds(db_,
                     "SELECT round_no, category_id, question1, correct1, question2, correct2, "
                     "question3, correct3 FROM duel_rounds WHERE duel_id = ?1");
    rounds.bind(1, record.id);
    while (rounds.step()) {
        RoundState& round = roundAt(record, rounds.columnInt(0));
        round.category = rounds.columnInt(1);
        for (std::size_t q = 0; q < round.questions.size(); ++q) {
            const int column = 2 + 2 * static_cast<int>(q);
            round.questions[q] = {rounds.columnInt(column),
                                  static_cast<int>(rounds.columnInt(column + 1))};
        }
    }
    Statement plays(db_,
                    "SELECT round_no, side, served_ms, played, played_ms, late, answer1, answer2, "
                    "answer3, resumed_ms FROM duel_plays WHERE duel_id = ?1");
    plays.bind(1, record.id);
    while (plays.step()) {
        RoundState& round = roundAt(record, plays.columnInt(0));
        const std::int64_t side = plays.columnInt(1);
        RoundPlay& play = round.plays.at(static_cast<std::size_t>(side));
        if (!plays.columnIsNull(2)) {
            play.servedMs = plays.columnInt(2);
        }
        play.played = plays.columnInt(3) != 0;
        play.playedMs = plays.columnInt(4);
        play.late = plays.columnInt(5) != 0;
        for (std::size_t q = 0; q < play.sent.size(); ++q) {
            play.sent[q] = static_cast<int>(plays.columnInt(6 + static_cast<int>(q)));
        }
        if (!plays.columnIsNull(9)) {
            play.resumedMs = plays.columnInt(9);
        }
    }
}

std::vector<DuelRecord> SqliteDuelStore::records(Statement& query) {
    std::vector<DuelRecord> records;
    while (query.step()) {
        records.push_back(duelFrom(query));
    }
    for (DuelRecord& record : records) {
        loadRounds(record);
    }
    return records;
}

std::int64_t SqliteDuelStore::insert(const DuelState& duel) {
    Statement s(db_,
                "INSERT INTO duels (phase, player0, player1, created_ms, updated_ms) VALUES (?1, "
                "?2, ?3, ?4, ?5)");
    s.bind(1, phaseCode(duel.phase)).bind(2, duel.players[0]);
    if (duel.players[1] == 0) {
        s.bindNull(3);
    } else {
        s.bind(3, duel.players[1]);
    }
    s.bind(4, duel.createdMs).bind(5, duel.updatedMs).run();
    const std::int64_t id = db_.lastInsertId();
    update(id, DuelState{}, duel);  // the derived columns and any rounds
    return id;
}

std::optional<DuelRecord> SqliteDuelStore::byId(std::int64_t id) {
    const std::string sql = std::string("SELECT ") + kDuelColumns + " FROM duels WHERE id = ?1";
    std::optional<DuelRecord> record;
    {
        Statement s(db_, sql.c_str());
        s.bind(1, id);
        if (s.step()) {
            record = duelFrom(s);
        }
    }
    if (record) {
        loadRounds(*record);
    }
    return record;
}

void SqliteDuelStore::update(std::int64_t id, const DuelState& loaded, const DuelState& now) {
    Statement duel(db_,
                   "UPDATE duels SET phase = ?2, player0 = ?3, player1 = ?4, created_ms = ?5, "
                   "updated_ms = ?6, round_count = ?7, finish_reason = ?8, gave_up = ?9, "
                   "active_player = ?10, active_round = ?11, result_counts = ?12, "
                   "winner = ?13 WHERE id = ?1");
    duel.bind(1, id)
        .bind(2, phaseCode(now.phase))
        .bind(3, now.players[0])
        .bind(5, now.createdMs)
        .bind(6, now.updatedMs)
        .bind(7, static_cast<std::int64_t>(now.rounds.size()))
        .bind(8, reasonCode(now.finishReason))
        .bind(9, now.gaveUp)
        .bind(10, rules::activePlayer(now))
        .bind(11, activeRoundOf(now))
        .bind(12, std::int64_t{now.resultCounts})
        .bind(13, rules::outcomeOf(now).winner);
    if (now.players[1] == 0) {
        duel.bindNull(4);
    } else {
        duel.bind(4, now.players[1]);
    }
    duel.run();
    if (db_.changes() != 1) {
        throw std::logic_error("no duel " + std::to_string(id) + " to update");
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
            Statement s(db_,
                        "INSERT INTO duel_rounds (duel_id, round_no, category_id, question1, "
                        "correct1, question2, correct2, question3, correct3) VALUES (?1, ?2, ?3, "
                        "?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT (duel_id, round_no) DO UPDATE SET "
                        "category_id = ?3, question1 = ?4, correct1 = ?5, question2 = ?6, "
                        "correct2 = ?7, question3 = ?8, correct3 = ?9");
            s.bind(1, id).bind(2, roundNo).bind(3, round.category);
            for (std::size_t q = 0; q < round.questions.size(); ++q) {
                const int param = 4 + 2 * static_cast<int>(q);
                s.bind(param, round.questions[q].id)
                    .bind(param + 1, std::int64_t{round.questions[q].correctAnswer});
            }
            s.run();
        }
        for (std::size_t side = 0; side < round.plays.size(); ++side) {
            const RoundPlay& play = round.plays[side];
            if (play == before.plays[side]) {
                continue;
            }
            Statement s(db_,
                        "INSERT INTO duel_plays (duel_id, round_no, side, served_ms, played, "
                        "played_ms, late, answer1, answer2, answer3, resumed_ms) VALUES (?1, ?2, "
                        "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT (duel_id, round_no, "
                        "side) DO UPDATE SET served_ms = ?4, played = ?5, played_ms = ?6, late = "
                        "?7, answer1 = ?8, answer2 = ?9, answer3 = ?10, resumed_ms = ?11");
            s.bind(1, id).bind(2, roundNo).bind(3, static_cast<std::int64_t>(side));
            if (play.servedMs) {
                s.bind(4, *play.servedMs);
            } else {
                s.bindNull(4);
            }
            s.bind(5, std::int64_t{play.played})
                .bind(6, play.playedMs)
                .bind(7, std::int64_t{play.late});
            for (std::size_t q = 0; q < play.sent.size(); ++q) {
                s.bind(8 + static_cast<int>(q), std::int64_t{play.sent[q]});
            }
            if (play.resumedMs) {
                s.bind(11, *play.resumedMs);
            } else {
                s.bindNull(11);
            }
            s.run();
        }
    }
}

void SqliteDuelStore::remove(std::int64_t id) {
    Statement s(db_, "DELETE FROM duels WHERE id = ?1");
    s.bind(1, id).run();
}

void SqliteDuelStore::dismiss(std::int64_t id, std::size_t side) {
    Statement s(db_, side == 0 ? "UPDATE duels SET dismissed0 = 1 WHERE id = ?1"
                               : "UPDATE duels SET dismissed1 = 1 WHERE id = ?1");
    s.bind(1, id).run();
}

std::vector<DuelRecord> SqliteDuelStore::openOf(rules::PlayerId player) {
    const std::string sql = std::string("SELECT ") + kDuelColumns +
                            " FROM duels WHERE player0 = ?1 AND dismissed0 = 0 AND phase < 3 "
                            "UNION ALL SELECT " +
                            kDuelColumns +
                            " FROM duels WHERE player1 = ?1 AND dismissed1 = 0 AND phase BETWEEN "
                            "1 AND 2";
    Statement s(db_, sql.c_str());
    s.bind(1, player);
    return records(s);
}

std::vector<DuelRecord> SqliteDuelStore::waitingSearches(rules::PlayerId except,
                                                         rules::Millis createdAfterMs,
                                                         std::size_t limit) {
    const std::string sql = std::string("SELECT ") + kDuelColumns +
                            " FROM duels WHERE phase = 0 AND created_ms > ?2 AND player0 <> ?1 "
                            "ORDER BY created_ms LIMIT ?3";
    Statement s(db_, sql.c_str());
    s.bind(1, except).bind(2, createdAfterMs).bind(3, static_cast<std::int64_t>(limit));
    return records(s);
}

std::vector<std::int64_t> SqliteDuelStore::lapsed(rules::Millis movedBeforeMs,
                                                  rules::Millis createdBeforeMs,
                                                  std::size_t limit) {
    Statement s(db_,
                "SELECT id FROM duels WHERE phase = 2 AND updated_ms <= ?1 UNION ALL SELECT id "
                "FROM duels WHERE phase = 1 AND created_ms <= ?2 UNION ALL SELECT id FROM duels "
                "WHERE phase = 0 AND created_ms <= ?2 LIMIT ?3");
    s.bind(1, movedBeforeMs).bind(2, createdBeforeMs).bind(3, static_cast<std::int64_t>(limit));
    std::vector<std::int64_t> ids;
    while (s.step()) {
        ids.push_back(s.columnInt(0));
    }
    return ids;
}

std::vector<DuelListRow> SqliteDuelStore::listOf(rules::PlayerId player, std::size_t finishedLimit,
                                                 std::size_t challengesLimit) {
    // One query per side the player may be on, each served by its index in the order wanted
    // (a compound ORDER BY would sort in a temporary table, and an IN list of phases builds
    // one for every run: ranges instead); the other player's name comes from the side the
    // player is not on.
    static constexpr const char* kOpen =
        "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, "
        "d.active_player, d.active_round, d.round_count, d.finish_reason, d.winner, a.username, "
        "a.avatar_id, COALESCE(a.computer, 0) FROM duels d "
        "LEFT JOIN accounts a ON a.id = d.player1 WHERE d.player0 = ?1 AND d.dismissed0 = 0 AND "
        "d.phase < 3 UNION ALL SELECT d.id, d.phase, d.player0, d.player1, "
        "d.created_ms, d.updated_ms, d.active_player, d.active_round, d.round_count, "
        "d.finish_reason, d.winner, a.username, a.avatar_id, COALESCE(a.computer, 0) FROM duels d "
        "JOIN accounts a ON a.id = "
        "d.player0 WHERE d.player1 = ?1 AND d.dismissed1 = 0 AND d.phase = 2";
    // A challenge is never changed until answered, so its last move is when it was sent.
    static constexpr const char* kChallengesToHim =
        "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, "
        "d.active_player, d.active_round, d.round_count, d.finish_reason, d.winner, a.username, "
        "a.avatar_id, COALESCE(a.computer, 0) FROM duels d JOIN accounts a ON a.id = d.player0 "
        "WHERE d.player1 = ?1 AND "
        "d.dismissed1 = 0 AND d.phase = 1 ORDER BY d.updated_ms DESC LIMIT ?2";
    static constexpr const char* kFinishedAsPlayer0 =
        "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, "
        "d.active_player, d.active_round, d.round_count, d.finish_reason, d.winner, a.username, "
        "a.avatar_id, COALESCE(a.computer, 0) FROM duels d "
        "JOIN accounts a ON a.id = d.player1 WHERE d.player0 = ?1 AND d.dismissed0 = 0 AND "
        "d.phase = 3 ORDER BY d.updated_ms DESC LIMIT ?2";
    static constexpr const char* kFinishedAsPlayer1 =
        "SELECT d.id, d.phase, d.player0, d.player1, d.created_ms, d.updated_ms, "
        "d.active_player, d.active_round, d.round_count, d.finish_reason, d.winner, a.username, "
        "a.avatar_id, COALESCE(a.computer, 0) FROM duels d "
        "JOIN accounts a ON a.id = d.player0 WHERE d.player1 = ?1 AND d.dismissed1 = 0 AND "
        "d.phase = 3 ORDER BY d.updated_ms DESC LIMIT ?2";

    std::vector<DuelListRow> rows;
    rows.reserve(32);
    const auto collect = [&](const char* sql, std::optional<std::size_t> limit) {
        Statement s(db_, sql);
        s.bind(1, player);
        if (limit) {
            s.bind(2, static_cast<std::int64_t>(*limit));
        }
        while (s.step()) {
            DuelListRow row;
            row.id = s.columnInt(0);
            row.phase = phaseOf(s.columnInt(1));
            row.players = {s.columnInt(2), s.columnIsNull(3) ? 0 : s.columnInt(3)};
            row.createdMs = s.columnInt(4);
            row.updatedMs = s.columnInt(5);
            row.activePlayer = s.columnInt(6);
            row.activeRound = static_cast<int>(s.columnInt(7));
            row.roundCount = static_cast<int>(s.columnInt(8));
            row.finishReason = reasonOf(s.columnInt(9));
            row.winner = s.columnInt(10);
            row.opponentName = s.columnText(11);
            row.opponentAvatarId = s.columnIsNull(12) ? 0 : s.columnInt(12);
            row.opponentComputer = s.columnInt(13) != 0;
            rows.push_back(std::move(row));
        }
    };
    collect(kOpen, std::nullopt);
    collect(kChallengesToHim, challengesLimit);
    const std::size_t open = rows.size();
    collect(kFinishedAsPlayer0, finishedLimit);
    collect(kFinishedAsPlayer1, finishedLimit);
    keepLatestFinished(rows, open, finishedLimit);
    return rows;
}

std::vector<rules::QuestionId> SqliteDuelStore::recentQuestions(rules::PlayerId player,
                                                                std::size_t duels) {
    Statement s(db_,
                "SELECT r.question1, r.question2, r.question3 FROM duel_rounds r WHERE r.duel_id "
                "IN (SELECT id FROM (SELECT id FROM duels WHERE player0 = ?1 UNION ALL SELECT id "
                "FROM duels WHERE player1 = ?1) ORDER BY id DESC LIMIT ?2)");
    s.bind(1, player).bind(2, static_cast<std::int64_t>(duels));
    std::vector<rules::QuestionId> questions;
    while (s.step()) {
        for (int q = 0; q < 3; ++q) {
            questions.push_back(s.columnInt(q));
        }
    }
    return questions;
}

SentChallenges SqliteDuelStore::challengesSentSince(rules::PlayerId player, rules::Millis sinceMs) {
    Statement s(db_,
                "SELECT COUNT(*), COALESCE(MIN(sent_ms), 0) FROM challenges_sent WHERE player_id "
                "= ?1 AND sent_ms >= ?2");
    s.bind(1, player).bind(2, sinceMs);
    s.step();
    return {s.columnInt(0), s.columnInt(1)};
}

void SqliteDuelStore::noteChallengeSent(rules::PlayerId player, rules::Millis nowMs,
                                        rules::Millis forgetBeforeMs) {
    Statement forget(db_, "DELETE FROM challenges_sent WHERE player_id = ?1 AND sent_ms < ?2");
    forget.bind(1, player).bind(2, forgetBeforeMs).run();
    Statement note(db_, "INSERT INTO challenges_sent (player_id, sent_ms) VALUES (?1, ?2)");
    note.bind(1, player).bind(2, nowMs).run();
}

void SqliteDuelStore::addToTally(rules::PlayerId player, const rules::ScoreTally& change) {
    Statement s(db_,
                "INSERT INTO player_scores (player_id, score, correct_answers, won, drawn, lost) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (player_id) DO UPDATE SET score = "
                "score + ?2, correct_answers = correct_answers + ?3, won = won + ?4, drawn = "
                "drawn + ?5, lost = lost + ?6");
    s.bind(1, player)
        .bind(2, rules::scoreOf(change))
        .bind(3, change.correctAnswers)
        .bind(4, change.won)
        .bind(5, change.drawn)
        .bind(6, change.lost)
        .run();
}

rules::ScoreTally SqliteDuelStore::tallyOf(rules::PlayerId player) {
    Statement s(db_,
                "SELECT correct_answers, won, drawn, lost FROM player_scores WHERE player_id = "
                "?1");
    s.bind(1, player);
    if (!s.step()) {
        return {};
    }
    return {s.columnInt(0), s.columnInt(1), s.columnInt(2), s.columnInt(3)};
}

std::int64_t SqliteDuelStore::scoreOf(rules::PlayerId player) {
    Statement s(db_,
                "SELECT CASE WHEN held = 0 THEN score ELSE 0 END FROM player_scores WHERE "
                "player_id = ?1");
    s.bind(1, player);
    return s.step() ? s.columnInt(0) : 0;
}

std::int64_t SqliteDuelStore::rankedPlayers() {
    Statement s(db_,
                "SELECT COUNT(*) FROM player_scores WHERE held = 0 AND "
                "player_id NOT IN (SELECT id FROM accounts WHERE computer = 1)");
    s.step();
    return s.columnInt(0);
}

std::int64_t SqliteDuelStore::playersAbove(std::int64_t score) {
    Statement s(db_,
                "SELECT COUNT(*) FROM player_scores WHERE held = 0 AND score > ?1 AND "
                "player_id NOT IN (SELECT id FROM accounts WHERE computer = 1)");
    s.bind(1, score);
    s.step();
    return s.columnInt(0);
}

std::vector<ScoreRow> SqliteDuelStore::top(std::size_t limit) {
    Statement s(db_,
                "SELECT s.player_id, a.username, a.avatar_id, s.score FROM player_scores s JOIN "
                "accounts a ON a.id = s.player_id WHERE s.held = 0 AND a.computer = 0 ORDER BY "
                "s.score DESC, s.player_id "
                "LIMIT ?1");
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<ScoreRow> rows;
    while (s.step()) {
        rows.push_back({s.columnInt(0), s.columnText(1), s.columnInt(2), s.columnInt(3)});
    }
    return rows;
}

}  // namespace zanfolino::server
