/*
 * Stores what the fair play rules need between requests: the categories offered to a player,
 * answer counts per question, running totals per player and the flags raised. Flags reach beyond
 * their own table: addFlag puts the player's score on hold and clearFlags lifts the hold, through
 * the same `held` column that the duel store's score and ranking queries read.
 */
#include "storage/fair_play_rows.h"
#include "storage/sqlite_stores.h"

namespace zanfolino::server {

using namespace fair_play_rows;

std::vector<rules::CategoryId> SqliteFairPlayStore::offerOf(rules::PlayerId player) {
    Statement s(db_, "SELECT categories FROM category_offers WHERE player_id = ?1");
    s.bind(1, player);
    // The qualifier picks the parsing function from the namespace, which this method's own name
    // would otherwise hide. No stored offer gives an empty list.
    return s.step() ? fair_play_rows::offerOf(s.columnText(0)) : std::vector<rules::CategoryId>{};
}

// A player has one offer at most: a new one replaces the old categories and their time.
void SqliteFairPlayStore::setOffer(rules::PlayerId player,
                                   const std::vector<rules::CategoryId>& offer, rules::Millis now) {
    Statement s(db_,
                "INSERT INTO category_offers (player_id, categories, offered_ms) VALUES (?1, ?2, "
                "?3) ON CONFLICT (player_id) DO UPDATE SET categories = ?2, offered_ms = ?3");
    s.bind(1, player).bind(2, offerText(offer)).bind(3, now).run();
}

void SqliteFairPlayStore::clearOffer(rules::PlayerId player) {
    Statement s(db_, "DELETE FROM category_offers WHERE player_id = ?1");
    s.bind(1, player).run();
}

// Counts finished duels between the two players, whoever held which seat. The window includes
// fromMs and leaves out toMs, so windows laid end to end count no duel twice: one updated at 2000
// belongs to 2000-3000 and not to 1000-2000.
int SqliteFairPlayStore::countedResults(rules::PlayerId a, rules::PlayerId b, rules::Millis fromMs,
                                        rules::Millis toMs) {
    Statement s(db_,
                "SELECT COUNT(*) FROM duels WHERE phase = 3 AND result_counts = 1 AND updated_ms "
                ">= ?3 AND updated_ms < ?4 AND ((player0 = ?1 AND player1 = ?2) OR (player0 = ?2 "
                "AND player1 = ?1))");
    s.bind(1, a).bind(2, b).bind(3, fromMs).bind(4, toMs);
    s.step();
    return static_cast<int>(s.columnInt(0));
}

rules::QuestionRecord SqliteFairPlayStore::questionRecord(rules::QuestionId question) {
    Statement s(db_, "SELECT answered, correct FROM question_records WHERE question_id = ?1");
    s.bind(1, question);
    if (!s.step()) {
        return {};
    }
    return {s.columnInt(0), s.columnInt(1)};
}

// `right` is bound as 1 or 0, so one statement serves both cases: from 10 answered and 6 correct,
// a wrong answer gives 11 and 6.
void SqliteFairPlayStore::addToQuestionRecord(rules::QuestionId question, bool right) {
    Statement s(db_,
                "INSERT INTO question_records (question_id, answered, correct) VALUES (?1, 1, ?2) "
                "ON CONFLICT (question_id) DO UPDATE SET answered = answered + 1, correct = "
                "correct + ?2");
    s.bind(1, question).bind(2, std::int64_t{right}).run();
}

rules::ShareCheck SqliteFairPlayStore::shareCheckOf(rules::PlayerId player) {
    Statement s(db_,
                "SELECT answers, correct, expected_micro, variance_micro FROM share_checks WHERE "
                "player_id = ?1");
    s.bind(1, player);
    if (!s.step()) {
        return {};
    }
    // Expected and variance are kept in the table in the form micro() gives them, so reading must
    // go through fromMicro and saving through micro.
    return {s.columnInt(0), s.columnInt(1), fromMicro(s.columnInt(2)), fromMicro(s.columnInt(3))};
}

// Overwrites the stored totals, unlike addToQuestionRecord, which adds to them. The caller
// therefore passes the complete new totals.
void SqliteFairPlayStore::saveShareCheck(rules::PlayerId player, const rules::ShareCheck& check) {
    Statement s(db_,
                "INSERT INTO share_checks (player_id, answers, correct, expected_micro, "
                "variance_micro) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (player_id) DO UPDATE "
                "SET answers = ?2, correct = ?3, expected_micro = ?4, variance_micro = ?5");
    s.bind(1, player)
        .bind(2, check.answers)
        .bind(3, check.correct)
        .bind(4, micro(check.expected))
        .bind(5, micro(check.variance))
        .run();
}

void SqliteFairPlayStore::addFlag(const PlayFlag& flag) {
    Statement s(db_,
                "INSERT INTO play_flags (player_id, kind, duel_id, round_no, detail, created_ms) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, flag.player)
        .bind(2, static_cast<std::int64_t>(flag.kind))
        .bind(3, flag.duelId)
        .bind(4, flag.roundNo)
        .bind(5, flag.detail)
        .bind(6, flag.createdMs)
        .run();
    // From here on the duel store's scoreOf gives 0 for this player and the rankings leave the
    // player out, until clearFlags.
    Statement hold(db_, "UPDATE player_scores SET held = 1 WHERE player_id = ?1");
    hold.bind(1, flag.player).run();
}

// Lists the flags not yet cleared in the order they were added, with the username that addFlag
// does not store.
std::vector<PlayFlag> SqliteFairPlayStore::openFlags() {
    Statement s(db_,
                "SELECT f.id, f.player_id, a.username, f.kind, f.duel_id, f.round_no, f.detail, "
                "f.created_ms FROM play_flags f JOIN accounts a ON a.id = f.player_id WHERE "
                "f.cleared_ms IS NULL ORDER BY f.id");
    std::vector<PlayFlag> flags;
    while (s.step()) {
        // Only 2 is told apart; any other stored number is read as FastRound.
        const std::int64_t kind = s.columnInt(3);
        flags.push_back({s.columnInt(0), s.columnInt(1), s.columnText(2),
                         kind == 2 ? FlagKind::RightShare : FlagKind::FastRound, s.columnInt(4),
                         s.columnInt(5), s.columnText(6), s.columnInt(7)});
    }
    return flags;
}

// Flags are stamped as cleared and not deleted, so they remain in the table but drop out of
// openFlags.
int SqliteFairPlayStore::clearFlags(rules::PlayerId player, rules::Millis now) {
    Statement s(db_,
                "UPDATE play_flags SET cleared_ms = ?2 WHERE player_id = ?1 AND cleared_ms IS "
                "NULL");
    s.bind(1, player).bind(2, now).run();
    // Must be read before the next UPDATE, which would replace the count of cleared flags with its
    // own.
    const int cleared = db_.changes();
    Statement release(db_, "UPDATE player_scores SET held = 0 WHERE player_id = ?1");
    release.bind(1, player).run();
    return cleared;
}

}  // namespace zanfolino::server
