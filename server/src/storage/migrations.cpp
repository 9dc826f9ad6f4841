#include "storage/migrations.h"

#include <array>
#include <stdexcept>
#include <string>

#include "storage/sqlite_db.h"

namespace zanfolino::server {

namespace {

// Append-only: a released database is brought forward by the steps it has not seen yet.
constexpr std::array kMigrations = {
    // 1: accounts, sessions, password-reset links, analytics page views
    R"sql(
CREATE TABLE accounts (
    id            INTEGER PRIMARY KEY,
    username      TEXT    NOT NULL,
    username_key  TEXT    NOT NULL UNIQUE,
    email         TEXT    NOT NULL DEFAULT '',
    email_key     TEXT    UNIQUE,
    avatar_id     INTEGER NOT NULL,
    password_hash TEXT    NOT NULL DEFAULT '',
    facebook_id   TEXT    UNIQUE,
    created_ms    INTEGER NOT NULL
);
CREATE TABLE sessions (
    token_hash  TEXT    PRIMARY KEY,
    account_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    created_ms  INTEGER NOT NULL,
    expires_ms  INTEGER NOT NULL,
    device_type TEXT    NOT NULL DEFAULT '',
    device_key  TEXT    NOT NULL DEFAULT '',
    app_version TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX sessions_by_account ON sessions(account_id);
CREATE TABLE password_resets (
    link_hash  TEXT    PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    created_ms INTEGER NOT NULL,
    expires_ms INTEGER NOT NULL,
    used_ms    INTEGER
);
CREATE TABLE page_views (
    id               INTEGER PRIMARY KEY,
    received_ms      INTEGER NOT NULL,
    visitor_id       TEXT    NOT NULL,
    action_name      TEXT    NOT NULL,
    custom_variables TEXT    NOT NULL,
    parameters       TEXT    NOT NULL,
    remote_address   TEXT    NOT NULL
);
)sql",
    // 2: friends lists
    R"sql(
CREATE TABLE friends (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    friend_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    added_ms   INTEGER NOT NULL,
    PRIMARY KEY (account_id, friend_id),
    CHECK (account_id <> friend_id)
) WITHOUT ROWID;
CREATE INDEX friends_by_friend ON friends(friend_id);
)sql",
    // 3: learn games, their rounds, and each player's learn statistics per category
    R"sql(
CREATE TABLE learn_games (
    id         INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    running    INTEGER NOT NULL CHECK (running IN (0, 1)),
    started_ms INTEGER NOT NULL,
    ended_ms   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX learn_games_by_account ON learn_games(account_id);
CREATE UNIQUE INDEX learn_games_one_running ON learn_games(account_id) WHERE running = 1;
CREATE TABLE learn_rounds (
    id          INTEGER PRIMARY KEY,
    game_id     INTEGER NOT NULL REFERENCES learn_games(id) ON DELETE CASCADE,
    number      INTEGER NOT NULL,
    category_id INTEGER NOT NULL,
    question1   INTEGER NOT NULL,
    correct1    INTEGER NOT NULL,
    question2   INTEGER NOT NULL,
    correct2    INTEGER NOT NULL,
    question3   INTEGER NOT NULL,
    correct3    INTEGER NOT NULL,
    answered    INTEGER NOT NULL CHECK (answered IN (0, 1)),
    answer1     INTEGER NOT NULL,
    answer2     INTEGER NOT NULL,
    answer3     INTEGER NOT NULL,
    UNIQUE (game_id, number)
);
CREATE TABLE learn_stats (
    account_id       INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    category_id      INTEGER NOT NULL,
    number_correct   INTEGER NOT NULL,
    number_questions INTEGER NOT NULL,
    PRIMARY KEY (account_id, category_id)
) WITHOUT ROWID;
)sql",
    // 4: the replay guard: signed requests accepted while their timestamp is valid
    R"sql(
CREATE TABLE signed_requests (
    path         TEXT    NOT NULL,
    token_hash   TEXT    NOT NULL,
    hash         TEXT    NOT NULL,
    timestamp_ms INTEGER NOT NULL,
    expires_ms   INTEGER NOT NULL,
    PRIMARY KEY (path, token_hash, hash, timestamp_ms)
) WITHOUT ROWID;
CREATE INDEX signed_requests_by_expiry ON signed_requests(expires_ms);
)sql",
    // 5: duels with their rounds and answers, and every player's highscore tally
    R"sql(
CREATE TABLE duels (
    id            INTEGER PRIMARY KEY AUTOINCREMENT, -- never reused: the app keeps game ids
    phase         INTEGER NOT NULL CHECK (phase BETWEEN 0 AND 3),
    player0       INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    player1       INTEGER REFERENCES accounts(id) ON DELETE CASCADE,
    created_ms    INTEGER NOT NULL,
    updated_ms    INTEGER NOT NULL,
    round_count   INTEGER NOT NULL DEFAULT 0,
    finish_reason INTEGER NOT NULL DEFAULT 0,
    gave_up       INTEGER NOT NULL DEFAULT 0,
    active_player INTEGER NOT NULL DEFAULT 0,
    active_round  INTEGER NOT NULL DEFAULT 0,
    dismissed0    INTEGER NOT NULL DEFAULT 0,
    dismissed1    INTEGER NOT NULL DEFAULT 0,
    CHECK (player0 <> player1)
);
CREATE INDEX duels_of_player0 ON duels(player0, dismissed0, phase, updated_ms);
CREATE INDEX duels_of_player1 ON duels(player1, dismissed1, phase, updated_ms);
CREATE INDEX duels_by_move ON duels(phase, updated_ms);
CREATE INDEX duels_by_start ON duels(phase, created_ms);
CREATE TABLE duel_rounds (
    duel_id     INTEGER NOT NULL REFERENCES duels(id) ON DELETE CASCADE,
    round_no    INTEGER NOT NULL CHECK (round_no >= 1),
    category_id INTEGER NOT NULL,
    question1   INTEGER NOT NULL,
    correct1    INTEGER NOT NULL,
    question2   INTEGER NOT NULL,
    correct2    INTEGER NOT NULL,
    question3   INTEGER NOT NULL,
    correct3    INTEGER NOT NULL,
    PRIMARY KEY (duel_id, round_no)
) WITHOUT ROWID;
CREATE TABLE duel_plays (
    duel_id   INTEGER NOT NULL,
    round_no  INTEGER NOT NULL,
    side      INTEGER NOT NULL CHECK (side IN (0, 1)),
    served_ms INTEGER,
    played    INTEGER NOT NULL DEFAULT 0,
    played_ms INTEGER NOT NULL DEFAULT 0,
    late      INTEGER NOT NULL DEFAULT 0,
    answer1   INTEGER NOT NULL DEFAULT 0,
    answer2   INTEGER NOT NULL DEFAULT 0,
    answer3   INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (duel_id, round_no, side),
    FOREIGN KEY (duel_id, round_no) REFERENCES duel_rounds(duel_id, round_no) ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE player_scores (
    player_id       INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    score           INTEGER NOT NULL DEFAULT 0,
    correct_answers INTEGER NOT NULL DEFAULT 0,
    won             INTEGER NOT NULL DEFAULT 0,
    drawn           INTEGER NOT NULL DEFAULT 0,
    lost            INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX player_scores_by_score ON player_scores(score DESC, player_id);
INSERT INTO player_scores (player_id) SELECT id FROM accounts;
CREATE TRIGGER accounts_are_ranked AFTER INSERT ON accounts BEGIN
    INSERT INTO player_scores (player_id) VALUES (NEW.id);
END;
)sql",
    // 6: devices with a push channel, bound to the session that brought their token
    R"sql(
CREATE TABLE push_devices (
    token_hash   TEXT    PRIMARY KEY,
    session_hash TEXT    REFERENCES sessions(token_hash) ON DELETE SET NULL,
    created_ms   INTEGER NOT NULL,
    seen_ms      INTEGER NOT NULL
);
CREATE INDEX push_devices_by_session ON push_devices(session_hash);
)sql",
    // 7: fair play: the categories offered to each player for his next choice, the one resume
    // of a round, whether a duel's result counts (the cap per pair and day), the plausibility
    // records of the questions and players, and the flags that hold a player's score back
    R"sql(
ALTER TABLE duel_plays ADD COLUMN resumed_ms INTEGER;
ALTER TABLE duels ADD COLUMN result_counts INTEGER NOT NULL DEFAULT 1;
CREATE TABLE category_offers (
    player_id  INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    categories TEXT    NOT NULL,
    offered_ms INTEGER NOT NULL
);
CREATE TABLE question_records (
    question_id INTEGER PRIMARY KEY,
    answered    INTEGER NOT NULL DEFAULT 0,
    correct     INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE share_checks (
    player_id      INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    answers        INTEGER NOT NULL,
    correct        INTEGER NOT NULL,
    expected_micro INTEGER NOT NULL,
    variance_micro INTEGER NOT NULL
);
CREATE TABLE play_flags (
    id         INTEGER PRIMARY KEY,
    player_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind       INTEGER NOT NULL CHECK (kind IN (1, 2)),
    duel_id    INTEGER NOT NULL DEFAULT 0,
    round_no   INTEGER NOT NULL DEFAULT 0,
    detail     TEXT    NOT NULL,
    created_ms INTEGER NOT NULL,
    cleared_ms INTEGER
);
CREATE INDEX play_flags_open ON play_flags(player_id) WHERE cleared_ms IS NULL;
ALTER TABLE player_scores ADD COLUMN held INTEGER NOT NULL DEFAULT 0;
DROP INDEX player_scores_by_score;
CREATE INDEX player_scores_shown ON player_scores(held, score DESC, player_id);
)sql",
    // 8: the challenges each player sent within the last hour (his rate), and the address a push
    // device registered from (the unbound registrations of an address)
    R"sql(
CREATE TABLE challenges_sent (
    player_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    sent_ms   INTEGER NOT NULL
);
CREATE INDEX challenges_sent_by_player ON challenges_sent(player_id, sent_ms);
ALTER TABLE push_devices ADD COLUMN registered_from TEXT NOT NULL DEFAULT '';
CREATE INDEX push_devices_by_address ON push_devices(registered_from, created_ms)
    WHERE session_hash IS NULL;
)sql",
    // 9: computer players: the mark on their accounts, their roster, their planned moves
    R"sql(
ALTER TABLE accounts ADD COLUMN computer INTEGER NOT NULL DEFAULT 0 CHECK (computer IN (0, 1));
CREATE INDEX accounts_computers ON accounts(id) WHERE computer = 1;
CREATE TABLE bots (
    slot       INTEGER PRIMARY KEY CHECK (slot >= 1),
    account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id) ON DELETE CASCADE,
    skill      INTEGER NOT NULL CHECK (skill BETWEEN 0 AND 1000)
);
CREATE TABLE bot_moves (
    duel_id       INTEGER PRIMARY KEY REFERENCES duels(id) ON DELETE CASCADE,
    bot_id        INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    due_ms        INTEGER NOT NULL,
    attempts      INTEGER NOT NULL DEFAULT 0,
    claim         INTEGER NOT NULL DEFAULT 0,
    claimed_until INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX bot_moves_by_due ON bot_moves(due_ms);
CREATE INDEX duels_by_active_player ON duels(active_player, phase);
)sql",
    // 10: the winner of every finished duel (0 for a draw), so that the lists show the result
    // without loading rounds; the duels that ended before are given theirs by the same rule:
    // who gave up loses, else the more points (answers in time that were right) win.
    R"sql(
ALTER TABLE duels ADD COLUMN winner INTEGER NOT NULL DEFAULT 0;
UPDATE duels SET winner = CASE WHEN gave_up = player0 THEN player1 ELSE player0 END
WHERE phase = 3 AND finish_reason IN (2, 3);
UPDATE duels SET winner = CASE WHEN m.margin > 0 THEN duels.player0
                               WHEN m.margin < 0 THEN duels.player1 ELSE 0 END
FROM (SELECT p.duel_id AS duel_id,
             SUM((CASE WHEN p.side = 0 THEN 1 ELSE -1 END) *
                 ((CASE WHEN p.answer1 = r.correct1 THEN 1 ELSE 0 END) +
                  (CASE WHEN p.answer2 = r.correct2 THEN 1 ELSE 0 END) +
                  (CASE WHEN p.answer3 = r.correct3 THEN 1 ELSE 0 END))) AS margin
      FROM duel_plays p JOIN duel_rounds r ON r.duel_id = p.duel_id AND r.round_no = p.round_no
      WHERE p.played = 1 AND p.late = 0 GROUP BY p.duel_id) AS m
WHERE m.duel_id = duels.id AND duels.phase = 3 AND duels.finish_reason = 1;
)sql",
    // 11: the operator's marks on an account: blocked since (refused sign-in, no session), and
    // deleted at (the row stays, emptied, for the opponents' duels that name it)
    R"sql(
ALTER TABLE accounts ADD COLUMN blocked_ms INTEGER;
ALTER TABLE accounts ADD COLUMN deleted_ms INTEGER;
)sql",
};

}  // namespace

int latestSchemaVersion() {
    return static_cast<int>(kMigrations.size());
}

int schemaVersionOf(SqliteDb& db) {
    Statement version(db, "PRAGMA user_version");
    version.step();
    return static_cast<int>(version.columnInt(0));
}

void migrate(SqliteDb& db) {
    for (;;) {
        Transaction tx(db);
        const int current = schemaVersionOf(db);
        if (current > latestSchemaVersion()) {
            // Written by a newer service: this one does not know its schema and must not touch it.
            throw std::runtime_error("the database has schema version " + std::to_string(current) +
                                     ", newer than this service's " +
                                     std::to_string(latestSchemaVersion()));
        }
        if (current == latestSchemaVersion()) {
            tx.commit();
            return;
        }
        db.execute(kMigrations[static_cast<std::size_t>(current)]);
        // user_version takes no bound parameter; the value is our own loop counter.
        const std::string bump = "PRAGMA user_version=" + std::to_string(current + 1);
        db.execute(bump.c_str());
        tx.commit();
    }
}

}  // namespace zanfolino::server
