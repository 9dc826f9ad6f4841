#include <string>

#include "storage/sqlite_stores.h"

namespace zanfolino::server {

namespace {

constexpr const char* kAccountColumns =
    "SELECT id, username, email, avatar_id, password_hash, COALESCE(facebook_id, ''), created_ms, "
    "computer FROM accounts ";

Account readAccount(const Statement& s) {
    Account a;
    a.id = s.columnInt(0);
    a.username = s.columnText(1);
    a.email = s.columnText(2);
    a.avatarId = s.columnInt(3);
    a.passwordHash = s.columnText(4);
    a.facebookId = s.columnText(5);
    a.createdMs = s.columnInt(6);
    a.computer = s.columnInt(7) != 0;
    return a;
}

// Absent optional values are stored as NULL so that UNIQUE lets many accounts lack them.
void bindOptional(Statement& s, int index, const std::string& value) {
    if (value.empty()) {
        s.bindNull(index);
    } else {
        s.bind(index, value);
    }
}

}  // namespace

std::optional<Account> SqliteAccountStore::accountWhere(const char* where, std::string_view text,
                                                        std::int64_t id) {
    const std::string sql = std::string(kAccountColumns) + where;
    Statement s(db_, sql.c_str());
    if (text.data() != nullptr) {
        s.bind(1, text);
    } else {
        s.bind(1, id);
    }
    if (!s.step()) {
        return std::nullopt;
    }
    return readAccount(s);
}

std::optional<Account> SqliteAccountStore::byId(std::int64_t id) {
    return accountWhere("WHERE id = ?1", {}, id);
}

std::optional<Account> SqliteAccountStore::byUsernameKey(const std::string& key) {
    return accountWhere("WHERE username_key = ?1", key, 0);
}

std::optional<Account> SqliteAccountStore::byEmailKey(const std::string& key) {
    return accountWhere("WHERE email_key = ?1", key, 0);
}

std::optional<Account> SqliteAccountStore::byFacebookId(const std::string& facebookId) {
    return accountWhere("WHERE facebook_id = ?1", facebookId, 0);
}

Conflict SqliteAccountStore::conflictOf(const NewAccount& account) {
    Statement s(db_,
                "SELECT username_key = ?1, email_key IS ?2, facebook_id IS ?3 FROM accounts "
                "WHERE username_key = ?1 OR email_key IS ?2 OR facebook_id IS ?3 LIMIT 1");
    s.bind(1, account.usernameKey);
    bindOptional(s, 2, account.emailKey);
    bindOptional(s, 3, account.facebookId);
    // NULL IS NULL is true, so only compare the optional keys that are present.
    while (s.step()) {
        if (s.columnInt(0) != 0) {
            return Conflict::Username;
        }
        if (!account.emailKey.empty() && s.columnInt(1) != 0) {
            return Conflict::Email;
        }
        if (!account.facebookId.empty() && s.columnInt(2) != 0) {
            return Conflict::Facebook;
        }
    }
    return Conflict::None;
}

Conflict SqliteAccountStore::create(const NewAccount& account, std::int64_t& newId) {
    Statement insert(db_,
                     "INSERT INTO accounts (username, username_key, email, email_key, avatar_id, "
                     "password_hash, facebook_id, created_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                     "?8)");
    insert.bind(1, account.username).bind(2, account.usernameKey).bind(3, account.email);
    bindOptional(insert, 4, account.emailKey);
    insert.bind(5, account.avatarId).bind(6, account.passwordHash);
    bindOptional(insert, 7, account.facebookId);
    insert.bind(8, account.createdMs);
    if (!insert.run()) {
        return conflictOf(account);
    }
    newId = db_.lastInsertId();
    return Conflict::None;
}

void SqliteAccountStore::setPasswordHash(std::int64_t accountId, const std::string& passwordHash) {
    Statement update(db_, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    update.bind(1, accountId).bind(2, passwordHash).run();
}

void SqliteAccountStore::setAvatar(std::int64_t accountId, std::int64_t avatarId) {
    Statement s(db_, "UPDATE accounts SET avatar_id = ?2 WHERE id = ?1");
    s.bind(1, accountId).bind(2, avatarId).run();
}

Conflict SqliteAccountStore::setEmail(std::int64_t accountId, const std::string& email,
                                      const std::string& emailKey) {
    Statement s(db_, "UPDATE accounts SET email = ?2, email_key = ?3 WHERE id = ?1");
    s.bind(1, accountId).bind(2, email);
    bindOptional(s, 3, emailKey);
    return s.run() ? Conflict::None : Conflict::Email;
}

void SqliteAccountStore::addPasswordReset(std::int64_t accountId, const std::string& linkHash,
                                          std::int64_t createdMs, std::int64_t expiresMs) {
    Statement s(db_,
                "INSERT INTO password_resets (link_hash, account_id, created_ms, expires_ms) "
                "VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, linkHash).bind(2, accountId).bind(3, createdMs).bind(4, expiresMs);
    if (!s.run()) {
        throw std::runtime_error("reset link collision");
    }
}

bool SqliteAccountStore::passwordResetUsable(const std::string& linkHash, std::int64_t nowMs) {
    Statement find(db_,
                   "SELECT 1 FROM password_resets WHERE link_hash = ?1 AND used_ms IS NULL AND "
                   "expires_ms > ?2");
    find.bind(1, linkHash).bind(2, nowMs);
    return find.step();
}

std::optional<std::int64_t> SqliteAccountStore::usePasswordReset(const std::string& linkHash,
                                                                 std::int64_t nowMs) {
    Statement find(db_,
                   "SELECT account_id FROM password_resets WHERE link_hash = ?1 AND used_ms IS "
                   "NULL AND expires_ms > ?2");
    find.bind(1, linkHash).bind(2, nowMs);
    if (!find.step()) {
        return std::nullopt;
    }
    const std::int64_t accountId = find.columnInt(0);
    Statement use(db_, "UPDATE password_resets SET used_ms = ?2 WHERE link_hash = ?1");
    use.bind(1, linkHash).bind(2, nowMs).run();
    return accountId;
}

}  // namespace zanfolino::server
