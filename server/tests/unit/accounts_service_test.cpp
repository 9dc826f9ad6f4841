#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "accounts/account_service.h"
#include "accounts/facebook_verifier.h"
#include "accounts/outbox.h"
#include "accounts/password_hasher.h"
#include "api/api_error.h"
#include "common/crypto.h"
#include "fake_clock.h"
#include "storage/sqlite_storage.h"
#include "temp_dir.h"

namespace zanfolino::server {
namespace {

using testing::FakeClock;
using testing::TempDir;

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

const FormFields kDevice{{"device_type", "android"}, {"device_key", ""}, {"app_version", "1.0"}};

FormFields with(FormFields fields, const FormFields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
}

// Counts the hashing work, which is what an anonymous caller must not be able to cause at will.
class CountingHasher final : public PasswordHasher {
public:
    CountingHasher() : PasswordHasher(Argon2Cost::cheapForTests()) {}
    std::string hash(const std::string& password) const override {
        ++hashes;
        return PasswordHasher::hash(password);
    }
    bool verify(const std::string& password, const std::string& storedHash) const override {
        ++verifications;
        return PasswordHasher::verify(password, storedHash);
    }
    int work() const { return hashes + verifications; }

    mutable std::atomic<int> hashes{0};
    mutable std::atomic<int> verifications{0};
};

class AccountServiceTest : public ::testing::Test {
protected:
    AccountServiceTest()
        : storage((initCrypto(), (dir / "accounts.db").string())),
          outbox(dir / "outbox"),
          accounts(storage, hasher, facebook, outbox, {"1", "2", "3", "10"}, clock, policy()) {}

    static AccountPolicy policy() {
        AccountPolicy p;
        p.sessionLifetimeMs = 30 * kDay;
        p.baseUrl = "https://quiz.example/";
        p.limits.loginFailuresPerAccount = 3;  // then one each 5 minutes
        p.limits.loginFailuresPerAddress = 5;  // then one each 3 minutes
        p.limits.resetMailsPerAccount = 2;     // then one each 30 minutes
        p.limits.resetMailsPerAddress = 3;     // then one each 20 minutes
        return p;
    }

    nlohmann::json registerHans() {
        return accounts.registerAccount(with(kDevice, {{"avatar_id", "2"},
                                                       {"username", "Hans"},
                                                       {"email", "hans@example.de"},
                                                       {"password", "geheim"}}));
    }

    static ErrorCode codeOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const ApiError& e) {
            return e.code();
        }
        return ErrorCode::Internal;  // stands for "no error" here
    }

    // The seconds to wait that a refusal names; 0 for any other outcome.
    static std::int64_t retryAfterOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const ApiError& e) {
            return e.code() == ErrorCode::TooManyAttempts ? e.retryAfterSeconds().value_or(-1) : 0;
        }
        return 0;
    }

    std::function<void()> loginFrom(const std::string& address, const std::string& name,
                                    const std::string& password) {
        return [=, this] {
            accounts.login(with(kDevice, {{"username", name}, {"password", password}}),
                           {address, {}});
        };
    }

    std::string onlyMail() {
        std::vector<std::filesystem::path> mails;
        for (const auto& e : std::filesystem::directory_iterator(dir / "outbox")) {
            mails.push_back(e.path());
        }
        EXPECT_EQ(mails.size(), 1u);
        std::ifstream in(mails.at(0));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir dir;
    FakeClock clock;
    SqliteStorage storage;
    CountingHasher hasher;
    DevFacebookVerifier facebook;
    Outbox outbox;
    AccountService accounts;
};

TEST_F(AccountServiceTest, TokensExpireAfterTheirLifetime) {
    const std::string token = registerHans()["access_token"];
    EXPECT_EQ(token.size(), 64u);  // 256 bits as hex
    clock.advance(30 * kDay - 1);
    EXPECT_GT(accounts.authenticate(token), 0);
    clock.advance(1);
    EXPECT_EQ(codeOf([&] { accounts.authenticate(token); }), ErrorCode::InvalidToken);
}

TEST_F(AccountServiceTest, TokensAreStoredOnlyAsHashes) {
    const std::string token = registerHans()["access_token"];
    const auto accountFor = [&](const std::string& hash) {
        return storage.read([&](Tx& tx) { return tx.sessions().accountFor(hash, clock.nowMs()); });
    };
    EXPECT_FALSE(accountFor(token));
    EXPECT_TRUE(accountFor(sha256Hex(token)));
}

TEST_F(AccountServiceTest, RegistrationPicksTheFirstAvatarForZeroAndRefusesUnknownOnes) {
    auto answer = accounts.registerAccount(with(
        kDevice,
        {{"avatar_id", "0"}, {"username", "Erste"}, {"email", "e@x.de"}, {"password", "abcd"}}));
    EXPECT_EQ(answer["avatar_id"], 1);
    EXPECT_EQ(codeOf([&] {
                  accounts.registerAccount(with(kDevice, {{"avatar_id", "99"},
                                                          {"username", "Zweite"},
                                                          {"email", "z@x.de"},
                                                          {"password", "abcd"}}));
              }),
              ErrorCode::AvatarUnknown);
    EXPECT_FALSE(storage.read([](Tx& tx) { return tx.accounts().byUsernameKey("zweite"); }));
}

TEST_F(AccountServiceTest, ABlockedAccountCannotSignInAndAWrongPasswordSaysNothingOfTheBlock) {
    const std::int64_t id = registerHans()["player_id"];
    const auto setBlocked = [&](std::int64_t since) {
        storage.transact([&](Tx& tx) { tx.accounts().setBlocked(id, since); });
    };
    setBlocked(clock.nowMs());
    EXPECT_EQ(codeOf(loginFrom("192.0.2.1", "Hans", "geheim")), ErrorCode::AccountBlocked);
    EXPECT_EQ(codeOf(loginFrom("192.0.2.1", "Hans", "falsch")), ErrorCode::LoginFailed);
    setBlocked(0);
    EXPECT_EQ(codeOf(loginFrom("192.0.2.1", "Hans", "geheim")), ErrorCode::Internal);  // signed in
}

TEST_F(AccountServiceTest, WrongOldPasswordChangesNothing) {
    const auto answer = registerHans();
    const std::int64_t id = answer["player_id"];
    const std::string token = answer["access_token"];
    const auto passwordHash = [&] {
        return storage.read([&](Tx& tx) { return tx.accounts().byId(id)->passwordHash; });
    };
    const std::string before = passwordHash();
    EXPECT_EQ(codeOf([&] {
                  accounts.changePassword(id, {{"oldPassword", "falsch"}, {"newPassword", "neu1"}});
              }),
              ErrorCode::OldPasswordWrong);
    EXPECT_EQ(passwordHash(), before);
    EXPECT_EQ(accounts.authenticate(token), id);
}

TEST_F(AccountServiceTest, AResetLinkIsMailedAndWorksOnceWithinAnHour) {
    registerHans();
    const auto mailedLink = [&] {
        const std::string mail = onlyMail();
        std::filesystem::remove_all(dir / "outbox");
        const auto at = mail.find("https://quiz.example/site/resetpassword?token=");
        EXPECT_NE(at, std::string::npos);
        return at == std::string::npos ? std::string() : mail.substr(at + 46, 64);
    };
    accounts.forgetPassword({{"email", "HANS@example.de"}});
    {
        const std::string mail = onlyMail();
        EXPECT_NE(mail.find("To: hans@example.de"), std::string::npos);
        EXPECT_EQ(mail.find("geheim"), std::string::npos);  // never the password
    }
    const std::string link = mailedLink();
    clock.advance(59 * 60 * 1000);
    accounts.resetPassword(link, "neuesPasswort");
    EXPECT_EQ(codeOf([&] { accounts.resetPassword(link, "nochmal1"); }),
              ErrorCode::ResetLinkInvalid);
    EXPECT_NO_THROW(
        accounts.login(with(kDevice, {{"username", "hans"}, {"password", "neuesPasswort"}})));

    accounts.forgetPassword({{"email", "hans@example.de"}});
    const std::string late = mailedLink();
    clock.advance(60 * 60 * 1000);
    EXPECT_EQ(codeOf([&] { accounts.resetPassword(late, "x1234"); }), ErrorCode::ResetLinkInvalid);
    EXPECT_EQ(codeOf([&] {
                  accounts.forgetPassword({{"email", "nobody@example.de"}});
              }),
              ErrorCode::EmailUnknown);
}

TEST_F(AccountServiceTest, RequestsThatCannotSucceedCostNoHashing) {
    registerHans();
    accounts.forgetPassword({{"email", "hans@example.de"}});
    const std::string mail = onlyMail();
    const std::string link = mail.substr(mail.find("token=") + 6, 64);
    accounts.resetPassword(link, "neuesPasswort");
    const struct {
        const char* what;
        std::function<void()> call;
        ErrorCode code;
    } cases[] = {
        {"made-up link", [&] { accounts.resetPassword(std::string(64, 'a'), "gutesPw1"); },
         ErrorCode::ResetLinkInvalid},
        {"link of the wrong form", [&] { accounts.resetPassword("xyz", "gutesPw1"); },
         ErrorCode::ResetLinkInvalid},
        {"upper-case link", [&] { accounts.resetPassword(std::string(64, 'A'), "gutesPw1"); },
         ErrorCode::ResetLinkInvalid},
        {"used link", [&] { accounts.resetPassword(link, "gutesPw1"); },
         ErrorCode::ResetLinkInvalid},
        {"bad new password", [&] { accounts.resetPassword(link, "x"); },
         ErrorCode::PasswordInvalid},
        {"taken name",
         [&] {
             accounts.registerAccount(with(kDevice, {{"avatar_id", "1"},
                                                     {"username", "HANS"},
                                                     {"email", "neu@example.de"},
                                                     {"password", "geheim"}}));
         },
         ErrorCode::UsernameTaken},
        {"taken address",
         [&] {
             accounts.registerAccount(with(kDevice, {{"avatar_id", "1"},
                                                     {"username", "Neu"},
                                                     {"email", "Hans@Example.de"},
                                                     {"password", "geheim"}}));
         },
         ErrorCode::EmailTaken},
    };
    for (const auto& c : cases) {
        const int before = hasher.work();
        EXPECT_EQ(codeOf(c.call), c.code) << c.what;
        EXPECT_EQ(hasher.work(), before) << c.what;
    }
}

TEST_F(AccountServiceTest, UnknownNamesCostAsMuchHashingAsWrongPasswords) {
    registerHans();
    accounts.registerAccount(
        with(kDevice, {{"facebook_token", "dev-1"}, {"avatar_id", "3"}, {"username", "Fritz"}}));
    for (const auto& [name, password] : std::vector<std::pair<std::string, std::string>>{
             {"Hans", "falsch"}, {"Niemand", "geheim"}, {"Fritz", ""}, {"Fritz", "egal"}}) {
        const int before = hasher.verifications;
        EXPECT_EQ(codeOf([&] {
                      accounts.login(with(kDevice, {{"username", name}, {"password", password}}));
                  }),
                  ErrorCode::LoginFailed)
            << name;
        EXPECT_EQ(hasher.verifications - before, 1) << name;
    }
}

TEST_F(AccountServiceTest, LoginFailuresSlowDownTheNameAndTheAddress) {
    registerHans();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(codeOf(loginFrom("192.0.2.1", "Hans", "falsch")), ErrorCode::LoginFailed);
    }
    // The name has had its three: even the right password waits, from any address, and
    // without costing a hash.
    const int hashing = hasher.work();
    EXPECT_EQ(retryAfterOf(loginFrom("198.51.100.7", "hans", "geheim")), 5 * 60);
    EXPECT_EQ(hasher.work(), hashing);
    // Names without an account count alike, so the limit does not tell which names exist.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(codeOf(loginFrom("192.0.2.1", "Niemand", "x1234")), ErrorCode::LoginFailed);
    }
    // The address has had its five: Grete, who never failed, waits there too, but not elsewhere.
    EXPECT_EQ(retryAfterOf(loginFrom("192.0.2.1", "Grete", "x1234")), 3 * 60);
    EXPECT_EQ(codeOf(loginFrom("198.51.100.7", "Grete", "x1234")), ErrorCode::LoginFailed);

    clock.advance(5 * 60 * 1000);
    EXPECT_EQ(codeOf(loginFrom("198.51.100.7", "Hans", "geheim")), ErrorCode::Internal);
    // A successful login starts the name afresh.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(codeOf(loginFrom("203.0.113.9", "Hans", "falsch")), ErrorCode::LoginFailed);
    }
}

TEST_F(AccountServiceTest, ResetMailsAreLimitedPerAccountAndPerAddress) {
    registerHans();
    const auto forget = [&](const std::string& address, const std::string& email) {
        return [=, this] { accounts.forgetPassword({{"email", email}}, {address, {}}); };
    };
    EXPECT_EQ(codeOf(forget("192.0.2.1", "hans@example.de")), ErrorCode::Internal);
    EXPECT_EQ(codeOf(forget("192.0.2.2", "HANS@example.de")), ErrorCode::Internal);
    EXPECT_EQ(retryAfterOf(forget("192.0.2.3", "hans@example.de")), 30 * 60);
    // 192.0.2.1 asks for two more (one unknown address among them): its third request is its
    // last for now.
    EXPECT_EQ(codeOf(forget("192.0.2.1", "nobody@example.de")), ErrorCode::EmailUnknown);
    EXPECT_EQ(codeOf(forget("192.0.2.1", "nobody2@example.de")), ErrorCode::EmailUnknown);
    EXPECT_EQ(retryAfterOf(forget("192.0.2.1", "nobody3@example.de")), 20 * 60);
    std::size_t mails = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "outbox")) {
        ++mails;
    }
    EXPECT_EQ(mails, 2u);
}

TEST_F(AccountServiceTest, UnknownResetLinksCountAsFailuresOfTheAddress) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(codeOf([&] {
                      accounts.resetPassword(randomHex(32), "gutesPw1", {"192.0.2.1", {}});
                  }),
                  ErrorCode::ResetLinkInvalid);
    }
    EXPECT_EQ(retryAfterOf([&] {
                  accounts.resetPassword(randomHex(32), "gutesPw1", {"192.0.2.1", {}});
              }),
              3 * 60);
}

TEST_F(AccountServiceTest, AClientThatHasGoneGetsNoAccountAndNoSession) {
    registerHans();
    const Caller gone{"192.0.2.1", [] { return true; }};
    const auto sessions = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir / "accounts.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sessions", -1, &count, nullptr);
        sqlite3_step(count);
        const int n = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        sqlite3_close(db);
        return n;
    };
    ASSERT_EQ(sessions(), 1);
    EXPECT_EQ(
        codeOf([&] {
            accounts.login(with(kDevice, {{"username", "Hans"}, {"password", "geheim"}}), gone);
        }),
        ErrorCode::Busy);
    EXPECT_EQ(codeOf([&] {
                  accounts.registerAccount(with(kDevice, {{"avatar_id", "1"},
                                                          {"username", "Weg"},
                                                          {"email", "weg@example.de"},
                                                          {"password", "geheim"}}),
                                           gone);
              }),
              ErrorCode::Busy);
    EXPECT_FALSE(storage.read([](Tx& tx) { return tx.accounts().byUsernameKey("weg"); }));
    EXPECT_EQ(sessions(), 1);
}

TEST_F(AccountServiceTest, ADamagedStoredHashIsAStorageErrorNotAWrongPassword) {
    const std::int64_t id = registerHans()["player_id"];
    storage.transact([&](Tx& tx) { tx.accounts().setPasswordHash(id, "$argon2id$v=19$kaputt"); });
    EXPECT_THROW(
        {
            try {
                accounts.login(with(kDevice, {{"username", "Hans"}, {"password", "geheim"}}));
            } catch (const ApiError&) {
                FAIL() << "answered as if the password were wrong";
            }
        },
        std::runtime_error);
}

TEST_F(AccountServiceTest, AResetRequestThatCannotBeMailedStoresNoLink) {
    registerHans();
    std::ofstream(dir / "a-file") << "not a folder";
    Outbox broken(dir / "a-file" / "outbox");
    EXPECT_THROW(broken.check(), std::runtime_error);
    AccountService withBrokenOutbox(storage, hasher, facebook, broken, {"1", "2"}, clock, policy());
    EXPECT_THROW(withBrokenOutbox.forgetPassword({{"email", "hans@example.de"}}),
                 std::runtime_error);
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / "accounts.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM password_resets", -1, &count, nullptr);
    sqlite3_step(count);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST_F(AccountServiceTest, FacebookSignInRegistersAndFindsItsUser) {
    const FormFields login = with(kDevice, {{"facebook_token", "dev-4711"}});
    EXPECT_EQ(codeOf([&] { accounts.login(login); }), ErrorCode::FacebookUnknown);
    const auto registered = accounts.registerAccount(
        with(kDevice, {{"facebook_token", "dev-4711"}, {"avatar_id", "3"}, {"username", "Fritz"}}));
    EXPECT_EQ(registered["email"], "");
    const auto answer = accounts.login(login);
    EXPECT_EQ(answer["player_id"], registered["player_id"]);
    EXPECT_EQ(answer["username"], "Fritz");
    EXPECT_EQ(codeOf([&] {
                  accounts.registerAccount(with(kDevice, {{"facebook_token", "dev-4711"},
                                                          {"avatar_id", "3"},
                                                          {"username", "Fritz2"}}));
              }),
              ErrorCode::FacebookAlreadyRegistered);
    // Without a password it cannot sign in by name, but may set a first password.
    EXPECT_EQ(codeOf([&] {
                  accounts.login(with(kDevice, {{"username", "Fritz"}, {"password", ""}}));
              }),
              ErrorCode::LoginFailed);
    const std::int64_t id = answer["player_id"];
    accounts.changePassword(id, {{"oldPassword", ""}, {"newPassword", "erstesPw"}});
    EXPECT_NO_THROW(
        accounts.login(with(kDevice, {{"username", "fritz"}, {"password", "erstesPw"}})));
}

TEST(AccountServiceFacebook, SwitchedOffByDefault) {
    initCrypto();
    TempDir dir;
    FakeClock clock;
    SqliteStorage storage(":memory:");
    PasswordHasher hasher(Argon2Cost::cheapForTests());
    DisabledFacebookVerifier facebook;
    Outbox outbox(dir / "outbox");
    AccountService accounts(storage, hasher, facebook, outbox, {"1"}, clock, {});
    try {
        accounts.login(with(kDevice, {{"facebook_token", "dev-1"}}));
        FAIL() << "accepted";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.code(), ErrorCode::FacebookUnavailable);
    }
}

}  // namespace
}  // namespace zanfolino::server
