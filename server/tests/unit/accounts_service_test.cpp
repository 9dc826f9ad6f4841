#include <gtest/gtest.h>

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

class AccountServiceTest : public ::testing::Test {
protected:
    AccountServiceTest()
        : storage((initCrypto(), ":memory:")),
          hasher(Argon2Cost::cheapForTests()),
          outbox(dir / "outbox"),
          accounts(storage, hasher, facebook, outbox, {"1", "2", "3", "10"}, clock, policy()) {}

    static AccountPolicy policy() {
        AccountPolicy p;
        p.sessionLifetimeMs = 30 * kDay;
        p.baseUrl = "https://quiz.example/";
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
    PasswordHasher hasher;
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
