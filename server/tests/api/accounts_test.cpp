// The account endpoints end to end, over HTTPS against a running service.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

FormFields with(FormFields fields, const FormFields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
}

class AccountsTest : public ::testing::Test {
protected:
    AccountsTest() : api(service) {}

    ClientResponse registerUser(const std::string& name, const std::string& email,
                                const std::string& password = "geheim1", const char* avatar = "5") {
        return api.post("players/do/register", with(deviceFields(), {{"avatar_id", avatar},
                                                                     {"username", name},
                                                                     {"email", email},
                                                                     {"password", password}}));
    }

    ClientResponse login(const std::string& name, const std::string& password) {
        return api.post("players/do/login",
                        with(deviceFields(), {{"username", name}, {"password", password}}));
    }

    bool valid(const std::string& endpoint, const std::string& field, const std::string& value) {
        const auto r = api.get(endpoint, {{"app_id", "2"}, {field, value}});
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json().value("valid", false);
    }

    std::vector<std::string> mails() const {
        std::vector<std::string> out;
        if (!std::filesystem::exists(service.outbox())) {
            return out;
        }
        for (const auto& e : std::filesystem::directory_iterator(service.outbox())) {
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            out.push_back(text.str());
        }
        return out;
    }

    TestService service;
    ApiClient api;
};

TEST_F(AccountsTest, RegisterCheckAndLogin) {
    EXPECT_TRUE(valid("players/do/checkusername", "username", "Hänsel"));
    EXPECT_TRUE(valid("players/do/checkemail", "email", "haensel@example.de"));

    const auto reg = registerUser("Hänsel", "haensel@example.de");
    ASSERT_EQ(reg.status, 200) << reg.body;
    const auto answer = reg.json();
    EXPECT_GT(answer["player_id"].get<int>(), 0);
    EXPECT_EQ(answer["avatar_id"], 5);
    EXPECT_EQ(answer["username"], "Hänsel");
    EXPECT_EQ(answer["email"], "haensel@example.de");
    EXPECT_TRUE(
        std::regex_match(answer["access_token"].get<std::string>(), std::regex("[0-9a-f]{64}")));

    // Taken, in any letter case, umlauts included.
    EXPECT_FALSE(valid("players/do/checkusername", "username", "HÄNSEL"));
    EXPECT_FALSE(valid("players/do/checkemail", "email", "Haensel@Example.DE"));
    const auto again = registerUser("hänsel", "other@example.de");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json()["code"], 21);
    EXPECT_EQ(registerUser("Gretel", "HAENSEL@example.de").json()["code"], 23);

    const auto ok = login("HÄNSEL", "geheim1");
    ASSERT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(ok.json()["player_id"], answer["player_id"]);
    EXPECT_NE(ok.json()["access_token"], answer["access_token"]);  // a session per login

    for (const auto& [name, password] : std::vector<std::pair<std::string, std::string>>{
             {"Hänsel", "falsch"}, {"Niemand", "geheim1"}}) {
        const auto refused = login(name, password);
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(refused.json()["code"], 25);  // never 0 or 1: the app must not sign out
        EXPECT_FALSE(refused.json()["message"].get<std::string>().empty());
    }
}

TEST_F(AccountsTest, InvalidNamesAndAddressesAreRefusedWithAMessage) {
    for (const auto& [endpoint, field, value, code] :
         std::vector<std::tuple<std::string, std::string, std::string, int>>{
             {"players/do/checkusername", "username", "", 20},
             {"players/do/checkusername", "username", "a b", 20},
             {"players/do/checkemail", "email", "kein-at", 22}}) {
        const auto r = api.get(endpoint, {{"app_id", "2"}, {field, value}});
        EXPECT_EQ(r.status, 422) << value;
        EXPECT_EQ(r.json()["code"], code) << value;
    }
    EXPECT_EQ(registerUser("Kurz", "k@example.de", "abc").json()["code"], 24);
    EXPECT_EQ(registerUser("Avatar", "a@example.de", "abcd", "999").json()["code"], 27);
}

TEST_F(AccountsTest, SqlMetacharactersAndUmlautsAreStoredVerbatim) {
    const std::string name = "Jörg--*[x]_%<ß>";  // "%" is not allowed; see the next line
    const std::string allowed = "Jörg--*[x]_{ß}.";
    EXPECT_EQ(registerUser(name, "x@example.de").json()["code"], 20);
    const std::string email = "o'neil+x@ex-ample.de";
    EXPECT_EQ(registerUser(allowed, email).json()["code"], 22);  // no quote in addresses
    const auto reg = registerUser(allowed, "o.neil+x_y%z@ex-ample.de");
    ASSERT_EQ(reg.status, 200) << reg.body;
    const auto ok = login(allowed, "geheim1");
    ASSERT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(ok.json()["username"], allowed);
    EXPECT_EQ(ok.json()["email"], "o.neil+x_y%z@ex-ample.de");
    // "_" would be a wildcard in a LIKE pattern: a name differing there is still free.
    EXPECT_TRUE(valid("players/do/checkusername", "username", "Jörg--*[x]a{ß}."));
    // A password full of SQL still works as a password, byte for byte.
    const std::string password = "x' OR '1'='1'; DROP TABLE accounts; --";
    ASSERT_EQ(registerUser("Mallory", "m@example.de", password).status, 200);
    EXPECT_EQ(login("Mallory", password).status, 200);
    EXPECT_EQ(login("Mallory", "x' OR '1'='1").status, 403);
}

TEST_F(AccountsTest, LogoutEndsTheSession) {
    const std::string token = registerUser("Hans", "hans@example.de").json()["access_token"];
    const std::string other = login("Hans", "geheim1").json()["access_token"];
    const auto out = api.post("players/do/logout", {}, token, false);
    EXPECT_EQ(out.status, 200) << out.body;
    const auto refused = api.post("players/set/avatar", {{"newAvatarId", "3"}}, token);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.json()["code"], 1);
    EXPECT_EQ(api.post("players/set/avatar", {{"newAvatarId", "3"}}, other).status, 200);
}

TEST_F(AccountsTest, ChangePasswordReplacesTheToken) {
    const std::string token = registerUser("Hans", "hans@example.de").json()["access_token"];
    const auto changed =
        api.post("players/do/changepassword",
                 {{"oldPassword", "geheim1"}, {"newPassword", "neu-geheim"}}, token);
    ASSERT_EQ(changed.status, 200) << changed.body;
    const std::string fresh = changed.json()["access_token"];
    EXPECT_NE(fresh, token);
    EXPECT_EQ(api.post("players/set/avatar", {{"newAvatarId", "3"}}, token).json()["code"], 1);
    EXPECT_EQ(api.post("players/set/avatar", {{"newAvatarId", "3"}}, fresh).status, 200);
    EXPECT_EQ(login("Hans", "geheim1").status, 403);
    EXPECT_EQ(login("Hans", "neu-geheim").status, 200);

    const auto wrongOld = api.post("players/do/changepassword",
                                   {{"oldPassword", "geheim1"}, {"newPassword", "x1234"}}, fresh);
    EXPECT_EQ(wrongOld.status, 403);
    EXPECT_EQ(wrongOld.json()["code"], 26);
    EXPECT_EQ(login("Hans", "neu-geheim").status, 200);
}

TEST_F(AccountsTest, AvatarAndEmailChangesPersist) {
    const std::string token = registerUser("Hans", "hans@example.de").json()["access_token"];
    registerUser("Grete", "grete@example.de");
    EXPECT_EQ(api.post("players/set/avatar", {{"newAvatarId", "17"}}, token).json()["avatar_id"],
              17);
    EXPECT_EQ(api.post("players/set/avatar", {{"newAvatarId", "77"}}, token).json()["code"], 27);
    EXPECT_EQ(api.post("players/set/email", {{"newEmail", "neu@example.de"}}, token).status, 200);
    const auto taken = api.post("players/set/email", {{"newEmail", "GRETE@example.de"}}, token);
    EXPECT_EQ(taken.json()["code"], 23);
    EXPECT_EQ(api.post("players/set/email", {{"newEmail", "kaputt"}}, token).json()["code"], 22);

    const auto after = login("Hans", "geheim1").json();
    EXPECT_EQ(after["avatar_id"], 17);
    EXPECT_EQ(after["email"], "neu@example.de");
    EXPECT_TRUE(valid("players/do/checkemail", "email", "hans@example.de"));  // released
}

TEST_F(AccountsTest, ForgottenPasswordMailsAOneTimeLink) {
    registerUser("Hans", "hans@example.de");
    const auto r = api.post("players/do/forgetpassword", {{"email", "hans@example.de"}});
    ASSERT_EQ(r.status, 200) << r.body;
    const auto all = mails();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0].find("To: hans@example.de"), std::string::npos);
    EXPECT_EQ(all[0].find("geheim1"), std::string::npos);
    std::smatch match;
    ASSERT_TRUE(
        std::regex_search(all[0], match, std::regex("/site/resetpassword\\?token=([0-9a-f]{64})")));
    const std::string link = match[1];

    const auto form = api.raw("GET", "/site/resetpassword?token=" + link);
    EXPECT_EQ(form.status, 200);
    EXPECT_NE(form.body.find("name=\"password\""), std::string::npos);
    const auto mismatch =
        api.raw("POST", "/site/resetpassword", "token=" + link + "&password=abcd1&password2=abcd2");
    EXPECT_EQ(mismatch.status, 422);
    const auto done = api.raw("POST", "/site/resetpassword",
                              "token=" + link + "&password=per+Mail&password2=per+Mail");
    EXPECT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(login("Hans", "per Mail").status, 200);
    const auto reused = api.raw("POST", "/site/resetpassword",
                                "token=" + link + "&password=zweites&password2=zweites");
    EXPECT_EQ(reused.status, 404);
    EXPECT_EQ(login("Hans", "per Mail").status, 200);

    const auto unknown = api.post("players/do/forgetpassword", {{"email", "wer@example.de"}});
    EXPECT_EQ(unknown.json()["code"], 28);
    EXPECT_EQ(mails().size(), 1u);
}

TEST_F(AccountsTest, TwoPlayersMaySendTheSameSignedValuesInTheSameMillisecond) {
    const std::string hans = registerUser("Hans", "hans@example.de").json()["access_token"];
    const std::string grete = registerUser("Grete", "grete@example.de").json()["access_token"];
    const std::string body = encodeForm(ApiClient::sign({{"newAvatarId", "9"}}));
    for (const auto& token : {hans, grete}) {
        const auto r = api.raw("POST", "/apiv2/players/set/avatar?access-token=" + token, body);
        EXPECT_EQ(r.status, 200) << r.body;
    }
    const auto again = api.raw("POST", "/apiv2/players/set/avatar?access-token=" + hans, body);
    EXPECT_EQ(again.json()["code"], 10);
}

TEST(AccountLimits, ARefusalSaysWhenToTryAgain) {
    TestService service(true, [](ServerConfig& c) { c.limits.loginFailuresPerAccount = 2; });
    ApiClient api(service);
    const auto login = [&](const char* password) {
        return api.post("players/do/login",
                        with(deviceFields(), {{"username", "Hans"}, {"password", password}}));
    };
    EXPECT_EQ(login("falsch1").json()["code"], 25);
    EXPECT_EQ(login("falsch2").json()["code"], 25);
    const auto refused = login("falsch3");
    EXPECT_EQ(refused.status, 429);
    const auto body = refused.json();
    EXPECT_EQ(body["code"], 13);
    EXPECT_EQ(body["retry_after"], 450);  // 15 minutes for two: one more each 7.5 minutes
    EXPECT_EQ(refused.header("Retry-After"), "450");
    EXPECT_EQ(body["message"],
              "Zu viele falsche Anmeldeversuche. Bitte versuche es in 8 Minuten noch einmal.");
}

TEST_F(AccountsTest, FacebookUsersUnknownUntilRegistered) {
    const auto unknown =
        api.post("players/do/login", with(deviceFields(), {{"facebook_token", "dev-77"}}));
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.json()["code"], 47);
    const auto reg = api.post(
        "players/do/register",
        with(deviceFields(),
             {{"facebook_token", "dev-77"}, {"avatar_id", "4"}, {"username", "Facebooker"}}));
    ASSERT_EQ(reg.status, 200) << reg.body;
    const auto ok =
        api.post("players/do/login", with(deviceFields(), {{"facebook_token", "dev-77"}}));
    ASSERT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(ok.json()["username"], "Facebooker");
}

}  // namespace
}  // namespace zanfolino::server::testing
