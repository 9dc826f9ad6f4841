/*
 * Keeps the fair-play data in SQL: category offers, counts of duel results between two players,
 * answer tallies for questions, share checks and play flags. Offers, question tallies and share
 * checks are written by upsert, so the first write needs no row in place, and reading a missing
 * row gives an empty or default value. Flags work together with player_scores: addFlag marks the
 * player's score as held, openFlags lists what is still uncleared, and clearFlags closes the flags
 * and lifts the hold.
 */
#include <stdexcept>

#include "storage/fair_play_rows.h"
#include "storage/sql_stores.h"

namespace zanfolino::server {

using namespace fair_play_rows;

std::vector<rules::CategoryId> SqlFairPlayStore::offerOf(rules::PlayerId player) {
    SqlRows r = db_.query("SELECT categories FROM category_offers WHERE player_id = $1",
                          SqlValues().add(player));
    // The qualified name is needed: inside this class plain offerOf would find the member itself,
    // not the function that turns the stored text into a list.
    return r.next() ? fair_play_rows::offerOf(r.text(0)) : std::vector<rules::CategoryId>{};
}

void SqlFairPlayStore::setOffer(rules::PlayerId player, const std::vector<rules::CategoryId>& offer,
                                rules::Millis now) {
    // One row per player: a later offer replaces both the categories and the time of the earlier
    // one.
    db_.run(
        "INSERT INTO category_offers (player_id, categories, offered_ms) VALUES ($1, $2, $3) "
        "ON CONFLICT (player_id) DO UPDATE SET categories = $2, offered_ms = $3",
        SqlValues().add(player).add(offerText(offer)).add(now));
}

void SqlFairPlayStore::clearOffer(rules::PlayerId player) {
    db_.run("DELETE FROM category_offers WHERE player_id = $1", SqlValues().add(player));
}

// The window includes fromMs but not toMs, so back-to-back windows don't count a duel twice: one
// updated at 2000 belongs to 2000-3000, not to 1000-2000. The pair matches in either seat order,
// so swapping a and b gives the same count.
int SqlFairPlayStore::countedResults(rules::PlayerId a, rules::PlayerId b, rules::Millis fromMs,
                                     rules::Millis toMs) {
    SqlRows r = db_.query(
        "SELECT COUNT(*) FROM duels WHERE phase = 3 AND result_counts = 1 AND updated_ms >= $3 "
        "AND updated_ms < $4 AND ((player0 = $1 AND player1 = $2) OR (player0 = $2 AND "
        "player1 = $1))",
        SqlValues().add(a).add(b).add(fromMs).add(toMs));
    // COUNT(*) without grouping yields one row even when nothing matches, so the result of next()
    // needs no check.
    r.next();
    return static_cast<int>(r.integer(0));
}

rules::QuestionRecord SqlFairPlayStore::questionRecord(rules::QuestionId question) {
    SqlRows r = db_.query("SELECT answered, correct FROM question_records WHERE question_id = $1",
                          SqlValues().add(question));
    if (!r.next()) {
        return {};
    }
    return {r.integer(0), r.integer(1)};
}

// Counts one answer and returns the record as it stood before it. The statement returns the new
// totals, from which this answer is taken off again: a stored 10 answered and 6 correct becomes 11
// and 7 after a right answer, and {10, 6} is returned. A first answer gives {0, 0}. Adding and
// reading in one statement leaves no gap for another answer to slip in between.
rules::QuestionRecord SqlFairPlayStore::addToQuestionRecord(rules::QuestionId question,
                                                            bool right) {
    SqlRows r = db_.query(
        "INSERT INTO question_records (question_id, answered, correct) VALUES ($1, 1, $2) "
        "ON CONFLICT (question_id) DO UPDATE SET answered = question_records.answered + 1, "
        "correct = question_records.correct + $2 RETURNING answered, correct",
        SqlValues().add(question).add(std::int64_t{right}));
    // Either branch of the upsert returns its row, so a missing one is a fault and not an unknown
    // question.
    if (!r.next()) {
        throw std::runtime_error("a question's record answered no row");
    }
    return {r.integer(0) - 1, r.integer(1) - std::int64_t{right}};
}

rules::ShareCheck SqlFairPlayStore::shareCheckOf(rules::PlayerId player) {
    SqlRows r = db_.query(
        "SELECT answers, correct, expected_micro, variance_micro FROM share_checks WHERE "
        "player_id = $1",
        SqlValues().add(player));
    if (!r.next()) {
        return {};
    }
    return {r.integer(0), r.integer(1), fromMicro(r.integer(2)), fromMicro(r.integer(3))};
}

// The figures replace the stored ones instead of being added to them, so the caller must pass full
// totals. Expected and variance are stored as integers through micro(), and shareCheckOf turns
// them back with fromMicro().
void SqlFairPlayStore::saveShareCheck(rules::PlayerId player, const rules::ShareCheck& check) {
    db_.run(
        "INSERT INTO share_checks (player_id, answers, correct, expected_micro, variance_micro) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (player_id) DO UPDATE SET answers = $2, "
        "correct = $3, expected_micro = $4, variance_micro = $5",
        SqlValues()
            .add(player)
            .add(check.answers)
            .add(check.correct)
            .add(micro(check.expected))
            .add(micro(check.variance)));
}

// The flag's own id and the player's name are not written: openFlags reads the id from the row and
// the current name from accounts.
void SqlFairPlayStore::addFlag(const PlayFlag& flag) {
    db_.run(
        "INSERT INTO play_flags (player_id, kind, duel_id, round_no, detail, created_ms) "
        "VALUES ($1, $2, $3, $4, $5, $6)",
        SqlValues()
            .add(flag.player)
            .add(static_cast<std::int64_t>(flag.kind))
            .add(flag.duelId)
            .add(flag.roundNo)
            .add(flag.detail)
            .add(flag.createdMs));
    // The hold is a plain 0 or 1, not a count, so a second flag changes nothing here and one
    // clearFlags call ends it.
    db_.run("UPDATE player_scores SET held = 1 WHERE player_id = $1", SqlValues().add(flag.player));
}

std::vector<PlayFlag> SqlFairPlayStore::openFlags() {
    SqlRows r = db_.query(
        "SELECT f.id, f.player_id, a.username, f.kind, f.duel_id, f.round_no, f.detail, "
        "f.created_ms FROM play_flags f JOIN accounts a ON a.id = f.player_id WHERE "
        "f.cleared_ms IS NULL ORDER BY f.id");
    std::vector<PlayFlag> flags;
    while (r.next()) {
        const std::int64_t kind = r.integer(3);
        flags.push_back({r.integer(0), r.integer(1), r.text(2),
                         kind == 2 ? FlagKind::RightShare : FlagKind::FastRound, r.integer(4),
                         r.integer(5), r.text(6), r.integer(7)});
    }
    return flags;
}

// Returns how many flags were closed by this call. Flags cleared earlier are left out, so they
// keep their first cleared_ms.
int SqlFairPlayStore::clearFlags(rules::PlayerId player, rules::Millis now) {
    const std::int64_t cleared =
        db_.run("UPDATE play_flags SET cleared_ms = $2 WHERE player_id = $1 AND cleared_ms IS NULL",
                SqlValues().add(player).add(now));
    db_.run("UPDATE player_scores SET held = 0 WHERE player_id = $1", SqlValues().add(player));
    return static_cast<int>(cleared);
}

}  // namespace zanfolino::server
