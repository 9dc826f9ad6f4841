#include "storage/sqlite_storage.h"

#include <array>
#include <stdexcept>
#include <string>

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
};

constexpr const char* kAccountColumns =
    "SELECT id, username, email, avatar_id, password_hash, COALESCE(facebook_id, ''), created_ms "
    "FROM accounts ";

Account readAccount(const Statement& s) {
    Account a;
    a.id = s.columnInt(0);
    a.username = s.columnText(1);
    a.email = s.columnText(2);
    a.avatarId = s.columnInt(3);
    a.passwordHash = s.columnText(4);
    a.facebookId = s.columnText(5);
    a.createdMs = s.columnInt(6);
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

SqliteStorage::SqliteStorage(const std::string& path) : db_(path) {
    db_.execute("PRAGMA journal_mode=WAL");
    db_.execute("PRAGMA synchronous=FULL");
    db_.execute("PRAGMA foreign_keys=ON");
    migrate();
}

int SqliteStorage::latestVersion() {
    return static_cast<int>(kMigrations.size());
}

int SqliteStorage::schemaVersion() {
    const std::lock_guard lock(mutex_);
    Statement s(db_, "PRAGMA user_version");
    s.step();
    return static_cast<int>(s.columnInt(0));
}

void SqliteStorage::migrate() {
    const std::lock_guard lock(mutex_);
    for (;;) {
        Transaction tx(db_);
        Statement version(db_, "PRAGMA user_version");
        version.step();
        const auto current = version.columnInt(0);
        if (current > latestVersion()) {
            // Written by a newer service: this one does not know its schema and must not touch it.
            throw std::runtime_error("the database has schema version " + std::to_string(current) +
                                     ", newer than this service's " +
                                     std::to_string(latestVersion()));
        }
        if (current == latestVersion()) {
            tx.commit();
            return;
        }
        db_.execute(kMigrations[static_cast<std::size_t>(current)]);
        // user_version takes no bound parameter; the value is our own loop counter.
        const std::string bump = "PRAGMA user_version=" + std::to_string(current + 1);
        db_.execute(bump.c_str());
        tx.commit();
    }
}

std::optional<Account> SqliteStorage::accountWhere(const char* where, std::string_view text,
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

std::optional<Account> SqliteStorage::accountById(std::int64_t id) {
    const std::lock_guard lock(mutex_);
    return accountWhere("WHERE id = ?1", {}, id);
}

std::optional<Account> SqliteStorage::accountByUsernameKey(const std::string& key) {
    const std::lock_guard lock(mutex_);
    return accountWhere("WHERE username_key = ?1", key, 0);
}

std::optional<Account> SqliteStorage::accountByEmailKey(const std::string& key) {
    const std::lock_guard lock(mutex_);
    return accountWhere("WHERE email_key = ?1", key, 0);
}

std::optional<Account> SqliteStorage::accountByFacebookId(const std::string& facebookId) {
    const std::lock_guard lock(mutex_);
    return accountWhere("WHERE facebook_id = ?1", facebookId, 0);
}

Conflict SqliteStorage::conflictOf(const NewAccount& account) {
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

Conflict SqliteStorage::createAccount(const NewAccount& account, const SessionToken& session,
                                      std::int64_t& newId) {
    const std::lock_guard lock(mutex_);
    Transaction tx(db_);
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
    insertSession(newId, session);
    tx.commit();
    return Conflict::None;
}

void SqliteStorage::insertSession(std::int64_t accountId, const SessionToken& session) {
    Statement prune(db_, "DELETE FROM sessions WHERE account_id = ?1 AND expires_ms <= ?2");
    prune.bind(1, accountId).bind(2, session.createdMs).run();
    Statement s(db_,
                "INSERT INTO sessions (token_hash, account_id, created_ms, expires_ms, "
                "device_type, device_key, app_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.bind(1, session.tokenHash).bind(2, accountId).bind(3, session.createdMs);
    s.bind(4, session.expiresMs).bind(5, session.device.type).bind(6, session.device.key);
    s.bind(7, session.device.appVersion);
    if (!s.run()) {
        throw std::runtime_error("session token collision");
    }
}

void SqliteStorage::addSession(std::int64_t accountId, const SessionToken& session) {
    const std::lock_guard lock(mutex_);
    Transaction tx(db_);
    insertSession(accountId, session);
    tx.commit();
}

std::optional<std::int64_t> SqliteStorage::accountForSession(const std::string& tokenHash,
                                                             std::int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT account_id FROM sessions WHERE token_hash = ?1 AND expires_ms > ?2");
    s.bind(1, tokenHash).bind(2, nowMs);
    if (!s.step()) {
        return std::nullopt;
    }
    return s.columnInt(0);
}

void SqliteStorage::removeSession(const std::string& tokenHash) {
    const std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM sessions WHERE token_hash = ?1");
    s.bind(1, tokenHash).run();
}

void SqliteStorage::replacePassword(std::int64_t accountId, const std::string& passwordHash,
                                    const SessionToken& session) {
    const std::lock_guard lock(mutex_);
    Transaction tx(db_);
    Statement update(db_, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    update.bind(1, accountId).bind(2, passwordHash).run();
    Statement drop(db_, "DELETE FROM sessions WHERE account_id = ?1");
    drop.bind(1, accountId).run();
    insertSession(accountId, session);
    tx.commit();
}

void SqliteStorage::setAvatar(std::int64_t accountId, std::int64_t avatarId) {
    const std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET avatar_id = ?2 WHERE id = ?1");
    s.bind(1, accountId).bind(2, avatarId).run();
}

Conflict SqliteStorage::setEmail(std::int64_t accountId, const std::string& email,
                                 const std::string& emailKey) {
    const std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET email = ?2, email_key = ?3 WHERE id = ?1");
    s.bind(1, accountId).bind(2, email);
    bindOptional(s, 3, emailKey);
    return s.run() ? Conflict::None : Conflict::Email;
}

void SqliteStorage::addPasswordReset(std::int64_t accountId, const std::string& linkHash,
                                     std::int64_t createdMs, std::int64_t expiresMs) {
    const std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO password_resets (link_hash, account_id, created_ms, expires_ms) "
                "VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, linkHash).bind(2, accountId).bind(3, createdMs).bind(4, expiresMs);
    if (!s.run()) {
        throw std::runtime_error("reset link collision");
    }
}

bool SqliteStorage::redeemPasswordReset(const std::string& linkHash, std::int64_t nowMs,
                                        const std::string& passwordHash) {
    const std::lock_guard lock(mutex_);
    Transaction tx(db_);
    Statement find(db_,
                   "SELECT account_id FROM password_resets WHERE link_hash = ?1 AND used_ms IS "
                   "NULL AND expires_ms > ?2");
    find.bind(1, linkHash).bind(2, nowMs);
    if (!find.step()) {
        return false;
    }
    const std::int64_t accountId = find.columnInt(0);
    Statement use(db_, "UPDATE password_resets SET used_ms = ?2 WHERE link_hash = ?1");
    use.bind(1, linkHash).bind(2, nowMs).run();
    Statement update(db_, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    update.bind(1, accountId).bind(2, passwordHash).run();
    Statement drop(db_, "DELETE FROM sessions WHERE account_id = ?1");
    drop.bind(1, accountId).run();
    tx.commit();
    return true;
}

bool SqliteStorage::addFriend(std::int64_t accountId, std::int64_t friendId, std::int64_t addedMs) {
    const std::lock_guard lock(mutex_);
    Transaction tx(db_);
    Statement exists(db_, "SELECT 1 FROM accounts WHERE id = ?1");
    exists.bind(1, friendId);
    if (!exists.step()) {
        return false;
    }
    // Only the primary key may conflict here; any other refusal is a fault and must surface.
    Statement insert(db_,
                     "INSERT INTO friends (account_id, friend_id, added_ms) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (account_id, friend_id) DO NOTHING");
    insert.bind(1, accountId).bind(2, friendId).bind(3, addedMs).run();
    tx.commit();
    return true;
}

void SqliteStorage::removeFriend(std::int64_t accountId, std::int64_t friendId) {
    const std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM friends WHERE account_id = ?1 AND friend_id = ?2");
    s.bind(1, accountId).bind(2, friendId).run();
}

std::vector<PlayerSummary> SqliteStorage::friendsOf(std::int64_t accountId) {
    const std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT a.id, a.username, a.avatar_id FROM friends f JOIN accounts a ON a.id = "
                "f.friend_id WHERE f.account_id = ?1 ORDER BY a.username_key, a.id");
    s.bind(1, accountId);
    std::vector<PlayerSummary> players;
    while (s.step()) {
        players.push_back({s.columnInt(0), s.columnText(1), s.columnInt(2)});
    }
    return players;
}

void SqliteStorage::recordPageView(const PageView& view) {
    const std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO page_views (received_ms, visitor_id, action_name, custom_variables, "
                "parameters, remote_address) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, view.receivedMs).bind(2, view.visitorId).bind(3, view.actionName);
    s.bind(4, view.customVariables).bind(5, view.parametersJson).bind(6, view.remoteAddress);
    s.run();
}

std::vector<PageView> SqliteStorage::recentPageViews(std::size_t limit) {
    const std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT id, received_ms, visitor_id, action_name, custom_variables, parameters, "
                "remote_address FROM page_views ORDER BY id DESC LIMIT ?1");
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<PageView> views;
    while (s.step()) {
        PageView v;
        v.id = s.columnInt(0);
        v.receivedMs = s.columnInt(1);
        v.visitorId = s.columnText(2);
        v.actionName = s.columnText(3);
        v.customVariables = s.columnText(4);
        v.parametersJson = s.columnText(5);
        v.remoteAddress = s.columnText(6);
        views.push_back(std::move(v));
    }
    return views;
}

}  // namespace zanfolino::server
