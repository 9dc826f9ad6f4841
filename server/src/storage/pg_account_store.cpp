#include <string>

#include "storage/pg_stores.h"

namespace zanfolino::server {

namespace {

constexpr const char* kAccountColumns =
    "SELECT id, username, email, avatar_id, password_hash, COALESCE(facebook_id, ''), created_ms, "
    "computer FROM accounts ";

Account readAccount(const PgResult& r) {
    Account a;
    a.id = r.integer(0, 0);
    a.username = r.text(0, 1);
    a.email = r.text(0, 2);
    a.avatarId = r.integer(0, 3);
    a.passwordHash = r.text(0, 4);
    a.facebookId = r.text(0, 5);
    a.createdMs = r.integer(0, 6);
    a.computer = r.integer(0, 7) != 0;
    return a;
}

}  // namespace

std::optional<Account> PgAccountStore::accountWhere(const char* where, const PgParams& params) {
    const PgResult r = db_.exec(std::string(kAccountColumns) + where, params);
    if (r.rows() == 0) {
        return std::nullopt;
    }
    return readAccount(r);
}

std::optional<Account> PgAccountStore::byId(std::int64_t id) {
    return accountWhere("WHERE id = $1", PgParams().add(id));
}

std::optional<Account> PgAccountStore::byUsernameKey(const std::string& key) {
    return accountWhere("WHERE username_key = $1", PgParams().add(key));
}

std::optional<Account> PgAccountStore::byEmailKey(const std::string& key) {
    return accountWhere("WHERE email_key = $1", PgParams().add(key));
}

std::optional<Account> PgAccountStore::byFacebookId(const std::string& facebookId) {
    return accountWhere("WHERE facebook_id = $1", PgParams().add(facebookId));
}

Conflict PgAccountStore::conflictOf(const NewAccount& account) {
    // An absent key is NULL, which equals nothing.
    const PgResult r = db_.exec(
        "SELECT username_key = $1, COALESCE(email_key = $2, false), "
        "COALESCE(facebook_id = $3, false) FROM accounts "
        "WHERE username_key = $1 OR email_key = $2 OR facebook_id = $3",
        PgParams()
            .add(account.usernameKey)
            .addOptional(account.emailKey)
            .addOptional(account.facebookId));
    for (int row = 0; row < r.rows(); ++row) {
        if (r.boolean(row, 0)) {
            return Conflict::Username;
        }
    }
    for (int row = 0; row < r.rows(); ++row) {
        if (r.boolean(row, 1)) {
            return Conflict::Email;
        }
    }
    return r.rows() > 0 ? Conflict::Facebook : Conflict::None;
}

Conflict PgAccountStore::create(const NewAccount& account, std::int64_t& newId) {
    // A unique key taken writes nothing and answers no row; the transaction goes on.
    const PgResult r = db_.exec(
        "INSERT INTO accounts (username, username_key, email, email_key, avatar_id, "
        "password_hash, facebook_id, created_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
        "ON CONFLICT DO NOTHING RETURNING id",
        PgParams()
            .add(account.username)
            .add(account.usernameKey)
            .add(account.email)
            .addOptional(account.emailKey)
            .add(account.avatarId)
            .add(account.passwordHash)
            .addOptional(account.facebookId)
            .add(account.createdMs));
    if (r.rows() == 0) {
        const Conflict conflict = conflictOf(account);
        if (conflict == Conflict::None) {
            throw PgError("an account insert was refused without a conflicting account", "");
        }
        return conflict;
    }
    newId = r.integer(0, 0);
    return Conflict::None;
}

void PgAccountStore::setPasswordHash(std::int64_t accountId, const std::string& passwordHash) {
    db_.exec("UPDATE accounts SET password_hash = $2 WHERE id = $1",
             PgParams().add(accountId).add(passwordHash));
}

void PgAccountStore::setAvatar(std::int64_t accountId, std::int64_t avatarId) {
    db_.exec("UPDATE accounts SET avatar_id = $2 WHERE id = $1",
             PgParams().add(accountId).add(avatarId));
}

Conflict PgAccountStore::setEmail(std::int64_t accountId, const std::string& email,
                                  const std::string& emailKey) {
    const auto updated =
        db_.execUnlessUnique("UPDATE accounts SET email = $2, email_key = $3 WHERE id = $1",
                             PgParams().add(accountId).add(email).addOptional(emailKey));
    return updated ? Conflict::None : Conflict::Email;
}

void PgAccountStore::addPasswordReset(std::int64_t accountId, const std::string& linkHash,
                                      std::int64_t createdMs, std::int64_t expiresMs) {
    const PgResult r = db_.exec(
        "INSERT INTO password_resets (link_hash, account_id, created_ms, expires_ms) "
        "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
        PgParams().add(linkHash).add(accountId).add(createdMs).add(expiresMs));
    if (r.affected() == 0) {
        throw std::runtime_error("reset link collision");
    }
}

bool PgAccountStore::passwordResetUsable(const std::string& linkHash, std::int64_t nowMs) {
    return db_.exec(
                  "SELECT 1 FROM password_resets WHERE link_hash = $1 AND used_ms IS NULL AND "
                  "expires_ms > $2",
                  PgParams().add(linkHash).add(nowMs))
               .rows() > 0;
}

std::optional<std::int64_t> PgAccountStore::usePasswordReset(const std::string& linkHash,
                                                             std::int64_t nowMs) {
    const PgResult r = db_.exec(
        "UPDATE password_resets SET used_ms = $2 "
        "WHERE link_hash = $1 AND used_ms IS NULL AND expires_ms > $2 RETURNING account_id",
        PgParams().add(linkHash).add(nowMs));
    if (r.rows() == 0) {
        return std::nullopt;
    }
    return r.integer(0, 0);
}

}  // namespace zanfolino::server
