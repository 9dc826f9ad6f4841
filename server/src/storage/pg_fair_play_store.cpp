#include "storage/fair_play_rows.h"
#include "storage/pg_stores.h"

namespace zanfolino::server {

using namespace fair_play_rows;

std::vector<rules::CategoryId> PgFairPlayStore::offerOf(rules::PlayerId player) {
    const PgResult r = db_.exec("SELECT categories FROM category_offers WHERE player_id = $1",
                                PgParams().add(player));
    return r.rows() == 0 ? std::vector<rules::CategoryId>{} : fair_play_rows::offerOf(r.text(0, 0));
}

void PgFairPlayStore::setOffer(rules::PlayerId player, const std::vector<rules::CategoryId>& offer,
                               rules::Millis now) {
    db_.exec(
        "INSERT INTO category_offers (player_id, categories, offered_ms) VALUES ($1, $2, $3) "
        "ON CONFLICT (player_id) DO UPDATE SET categories = $2, offered_ms = $3",
        PgParams().add(player).add(offerText(offer)).add(now));
}

void PgFairPlayStore::clearOffer(rules::PlayerId player) {
    db_.exec("DELETE FROM category_offers WHERE player_id = $1", PgParams().add(player));
}

int PgFairPlayStore::countedResults(rules::PlayerId a, rules::PlayerId b, rules::Millis fromMs,
                                    rules::Millis toMs) {
    const PgResult r = db_.exec(
        "SELECT COUNT(*) FROM duels WHERE phase = 3 AND result_counts = 1 AND updated_ms >= $3 "
        "AND updated_ms < $4 AND ((player0 = $1 AND player1 = $2) OR (player0 = $2 AND "
        "player1 = $1))",
        PgParams().add(a).add(b).add(fromMs).add(toMs));
    return static_cast<int>(r.integer(0, 0));
}

rules::QuestionRecord PgFairPlayStore::questionRecord(rules::QuestionId question) {
    const PgResult r =
        db_.exec("SELECT answered, correct FROM question_records WHERE question_id = $1",
                 PgParams().add(question));
    if (r.rows() == 0) {
        return {};
    }
    return {r.integer(0, 0), r.integer(0, 1)};
}

void PgFairPlayStore::addToQuestionRecord(rules::QuestionId question, bool right) {
    db_.exec(
        "INSERT INTO question_records (question_id, answered, correct) VALUES ($1, 1, $2) "
        "ON CONFLICT (question_id) DO UPDATE SET answered = question_records.answered + 1, "
        "correct = question_records.correct + $2",
        PgParams().add(question).add(std::int64_t{right}));
}

rules::ShareCheck PgFairPlayStore::shareCheckOf(rules::PlayerId player) {
    const PgResult r = db_.exec(
        "SELECT answers, correct, expected_micro, variance_micro FROM share_checks WHERE "
        "player_id = $1",
        PgParams().add(player));
    if (r.rows() == 0) {
        return {};
    }
    return {r.integer(0, 0), r.integer(0, 1), fromMicro(r.integer(0, 2)),
            fromMicro(r.integer(0, 3))};
}

void PgFairPlayStore::saveShareCheck(rules::PlayerId player, const rules::ShareCheck& check) {
    db_.exec(
        "INSERT INTO share_checks (player_id, answers, correct, expected_micro, variance_micro) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (player_id) DO UPDATE SET answers = $2, "
        "correct = $3, expected_micro = $4, variance_micro = $5",
        PgParams()
            .add(player)
            .add(check.answers)
            .add(check.correct)
            .add(micro(check.expected))
            .add(micro(check.variance)));
}

void PgFairPlayStore::addFlag(const PlayFlag& flag) {
    db_.exec(
        "INSERT INTO play_flags (player_id, kind, duel_id, round_no, detail, created_ms) "
        "VALUES ($1, $2, $3, $4, $5, $6)",
        PgParams()
            .add(flag.player)
            .add(static_cast<std::int64_t>(flag.kind))
            .add(flag.duelId)
            .add(flag.roundNo)
            .add(flag.detail)
            .add(flag.createdMs));
    db_.exec("UPDATE player_scores SET held = 1 WHERE player_id = $1", PgParams().add(flag.player));
}

std::vector<PlayFlag> PgFairPlayStore::openFlags() {
    const PgResult r = db_.exec(
        "SELECT f.id, f.player_id, a.username, f.kind, f.duel_id, f.round_no, f.detail, "
        "f.created_ms FROM play_flags f JOIN accounts a ON a.id = f.player_id WHERE "
        "f.cleared_ms IS NULL ORDER BY f.id");
    std::vector<PlayFlag> flags;
    for (int row = 0; row < r.rows(); ++row) {
        const std::int64_t kind = r.integer(row, 3);
        flags.push_back({r.integer(row, 0), r.integer(row, 1), r.text(row, 2),
                         kind == 2 ? FlagKind::RightShare : FlagKind::FastRound, r.integer(row, 4),
                         r.integer(row, 5), r.text(row, 6), r.integer(row, 7)});
    }
    return flags;
}

int PgFairPlayStore::clearFlags(rules::PlayerId player, rules::Millis now) {
    const PgResult cleared = db_.exec(
        "UPDATE play_flags SET cleared_ms = $2 WHERE player_id = $1 AND cleared_ms IS NULL",
        PgParams().add(player).add(now));
    db_.exec("UPDATE player_scores SET held = 0 WHERE player_id = $1", PgParams().add(player));
    return static_cast<int>(cleared.affected());
}

}  // namespace zanfolino::server
