#include <stdexcept>
#include <string>

#include "storage/sql_stores.h"

namespace zanfolino::server {

namespace {

constexpr const char* kAccountColumns =
    "SELECT id, username, email, avatar_id, password_hash, COALESCE(facebook_id, ''), created_ms, "
    "computer, COALESCE(blocked_ms, 0), COALESCE(deleted_ms, 0) FROM accounts ";

Account readAccount(const SqlRows& r) {
    Account a;
    a.id = r.integer(0);
    a.username = r.text(1);
    a.email = r.text(2);
    a.avatarId = r.integer(3);
    a.passwordHash = r.text(4);
    a.facebookId = r.text(5);
    a.createdMs = r.integer(6);
    a.computer = r.integer(7) != 0;
    a.blockedMs = r.integer(8);
    a.deletedMs = r.integer(9);
    return a;
}

}  // namespace

std::optional<Account> SqlAccountStore::accountWhere(const char* where, const SqlValues& values) {
    SqlRows r = db_.query(std::string(kAccountColumns) + where, values);
    if (!r.next()) {
        return std::nullopt;
    }
    return readAccount(r);
}

std::optional<Account> SqlAccountStore::byId(std::int64_t id) {
    return accountWhere("WHERE id = $1", SqlValues().add(id));
}

std::optional<Account> SqlAccountStore::byUsernameKey(const std::string& key) {
    return accountWhere("WHERE username_key = $1", SqlValues().add(key));
}

std::optional<Account> SqlAccountStore::byEmailKey(const std::string& key) {
    return accountWhere("WHERE email_key = $1", SqlValues().add(key));
}

std::optional<Account> SqlAccountStore::byFacebookId(const std::string& facebookId) {
    return accountWhere("WHERE facebook_id = $1", SqlValues().add(facebookId));
}

std::vector<Account> SqlAccountStore::byNamePart(const std::string& nameKey, std::size_t limit) {
    // The position function compares plain text: `%` or `_` in the part are just characters.
    SqlRows r = db_.query(std::string(kAccountColumns) + "WHERE " + db_.position() +
                              "(username_key, $1) > 0 ORDER BY id LIMIT $2",
                          SqlValues().add(nameKey).add(static_cast<std::int64_t>(limit)));
    std::vector<Account> accounts;
    while (r.next()) {
        accounts.push_back(readAccount(r));
    }
    return accounts;
}

Conflict SqlAccountStore::conflictOf(const NewAccount& account) {
    // An absent key is NULL, which equals nothing.
    SqlRows r = db_.query(
        "SELECT username_key = $1, COALESCE(email_key = $2, false), "
        "COALESCE(facebook_id = $3, false) FROM accounts "
        "WHERE username_key = $1 OR email_key = $2 OR facebook_id = $3",
        SqlValues()
            .add(account.usernameKey)
            .addOptional(account.emailKey)
            .addOptional(account.facebookId));
    // At most one row per key: the rows are few.
    bool any = false;
    bool email = false;
    while (r.next()) {
        if (r.flag(0)) {
            return Conflict::Username;
        }
        email = email || r.flag(1);
        any = true;
    }
    if (email) {
        return Conflict::Email;
    }
    return any ? Conflict::Facebook : Conflict::None;
}

Conflict SqlAccountStore::create(const NewAccount& account, std::int64_t& newId) {
    // A unique key taken writes nothing and answers no row; the transaction goes on.
    const auto id = db_.insertId(
        "INSERT INTO accounts (username, username_key, email, email_key, avatar_id, "
        "password_hash, facebook_id, created_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
        "ON CONFLICT DO NOTHING",
        SqlValues()
            .add(account.username)
            .add(account.usernameKey)
            .add(account.email)
            .addOptional(account.emailKey)
            .add(account.avatarId)
            .add(account.passwordHash)
            .addOptional(account.facebookId)
            .add(account.createdMs));
    if (!id) {
        const Conflict conflict = conflictOf(account);
        if (conflict == Conflict::None) {
            throw std::runtime_error("an account insert was refused without a conflicting account");
        }
        return conflict;
    }
    newId = *id;
    return Conflict::None;
}

void SqlAccountStore::setPasswordHash(std::int64_t accountId, const std::string& passwordHash) {
    db_.run("UPDATE accounts SET password_hash = $2 WHERE id = $1",
            SqlValues().add(accountId).add(passwordHash));
}

bool SqlAccountStore::setBlocked(std::int64_t accountId, std::int64_t sinceMs) {
    return db_.run("UPDATE accounts SET blocked_ms = $2 WHERE id = $1",
                   SqlValues().add(accountId).addOptional(
                       sinceMs == 0 ? std::optional<std::int64_t>() : sinceMs)) > 0;
}

bool SqlAccountStore::erase(std::int64_t accountId, std::int64_t nowMs) {
    const auto account = byId(accountId);
    if (!account || account->deletedMs != 0) {
        return false;
    }
    const SqlValues id = SqlValues().add(accountId);
    // Children before parents: the statements do not count on ON DELETE CASCADE.
    constexpr const char* kRows[] = {
        "DELETE FROM push_devices WHERE session_hash IN "
        "(SELECT token_hash FROM sessions WHERE account_id = $1)",
        "DELETE FROM signed_requests WHERE token_hash IN "
        "(SELECT token_hash FROM sessions WHERE account_id = $1)",
        "DELETE FROM sessions WHERE account_id = $1",
        "DELETE FROM password_resets WHERE account_id = $1",
        "DELETE FROM friends WHERE account_id = $1 OR friend_id = $1",
        // His open search and the challenges not yet accepted: no game was played in them (an
        // app that still shows one hears that the game is gone).
        "DELETE FROM bot_moves WHERE bot_id = $1 OR duel_id IN "
        "(SELECT id FROM duels WHERE (player0 = $1 OR player1 = $1) AND phase <= 1)",
        "DELETE FROM duel_plays WHERE duel_id IN "
        "(SELECT id FROM duels WHERE (player0 = $1 OR player1 = $1) AND phase <= 1)",
        "DELETE FROM duel_rounds WHERE duel_id IN "
        "(SELECT id FROM duels WHERE (player0 = $1 OR player1 = $1) AND phase <= 1)",
        "DELETE FROM duels WHERE (player0 = $1 OR player1 = $1) AND phase <= 1",
        "DELETE FROM learn_rounds WHERE game_id IN "
        "(SELECT id FROM learn_games WHERE account_id = $1)",
        "DELETE FROM learn_games WHERE account_id = $1",
        "DELETE FROM learn_stats WHERE account_id = $1",
        "DELETE FROM category_offers WHERE player_id = $1",
        "DELETE FROM share_checks WHERE player_id = $1",
        "DELETE FROM play_flags WHERE player_id = $1",
        "DELETE FROM challenges_sent WHERE player_id = $1",
        "DELETE FROM player_scores WHERE player_id = $1",
    };
    for (const char* sql : kRows) {
        db_.run(sql, id);
    }
    // The name key cannot be a player's (no name holds a space), so the name is free again.
    db_.run(
        "UPDATE accounts SET username = $2, username_key = $3, email = '', email_key = NULL, "
        "password_hash = '', facebook_id = NULL, blocked_ms = NULL, deleted_ms = $4 "
        "WHERE id = $1",
        SqlValues()
            .add(accountId)
            .add(std::string(kDeletedName))
            .add(" deleted " + std::to_string(accountId))
            .add(nowMs));
    return true;
}

void SqlAccountStore::setAvatar(std::int64_t accountId, std::int64_t avatarId) {
    db_.run("UPDATE accounts SET avatar_id = $2 WHERE id = $1",
            SqlValues().add(accountId).add(avatarId));
}

Conflict SqlAccountStore::setEmail(std::int64_t accountId, const std::string& email,
                                   const std::string& emailKey) {
    const auto updated =
        db_.runUnlessUnique("UPDATE accounts SET email = $2, email_key = $3 WHERE id = $1",
                            SqlValues().add(accountId).add(email).addOptional(emailKey));
    return updated ? Conflict::None : Conflict::Email;
}

void SqlAccountStore::addPasswordReset(std::int64_t accountId, const std::string& linkHash,
                                       std::int64_t createdMs, std::int64_t expiresMs) {
    const std::int64_t added = db_.run(
        "INSERT INTO password_resets (link_hash, account_id, created_ms, expires_ms) "
        "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
        SqlValues().add(linkHash).add(accountId).add(createdMs).add(expiresMs));
    if (added == 0) {
        throw std::runtime_error("reset link collision");
    }
}

bool SqlAccountStore::passwordResetUsable(const std::string& linkHash, std::int64_t nowMs) {
    return db_
        .query(
            "SELECT 1 FROM password_resets WHERE link_hash = $1 AND used_ms IS NULL AND "
            "expires_ms > $2",
            SqlValues().add(linkHash).add(nowMs))
        .next();
}

std::optional<std::int64_t> SqlAccountStore::usePasswordReset(const std::string& linkHash,
                                                              std::int64_t nowMs) {
    SqlRows r = db_.query(
        "UPDATE password_resets SET used_ms = $2 "
        "WHERE link_hash = $1 AND used_ms IS NULL AND expires_ms > $2 RETURNING account_id",
        SqlValues().add(linkHash).add(nowMs));
    if (!r.next()) {
        return std::nullopt;
    }
    return r.integer(0);
}

}  // namespace zanfolino::server
