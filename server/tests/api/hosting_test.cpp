// The built executable as systemd runs it: readiness and state on the notify socket, and a
// reload on SIGHUP that takes over the changed log setting and limits.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "fake_clock.h"
#include "fake_notify_socket.h"
#include "pg_test_server.h"
#include "service_process.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

class Hosting : public ::testing::Test {
protected:
    Hosting() {
        std::ofstream(dir.path() / "secret.conf") << "app_secret=" << kTestSecret << "\n";
        const auto& certs = TestCertificates::get();
        flags = " --secret-file " + (dir.path() / "secret.conf").string() + " --cert " +
                certs.cert.string() + " --key " + certs.key.string() + " --outbox " +
                (dir.path() / "out").string() + " --db " + (dir.path() / "s.db").string() +
                " --argon2-ops 1 --argon2-mem-kib 64 --port 0 --bots 0";
    }

    void writeConfig(const std::string& text) const {
        std::ofstream(dir.path() / "server.conf") << text;
    }
    std::string config() const { return " --config " + (dir.path() / "server.conf").string(); }

    TempDir dir;
    std::string flags;
};

// The process's output reaches the test on a thread of its own, after what it sent systemd.
bool printed(const ServiceProcess& process, const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (process.count(text) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return process.count(text) > 0;
}

TEST_F(Hosting, ReadyOnTheNotifySocketAndSighupReloadsLogSettingAndLimits) {
    if (testStorage() == StorageKind::Postgresql) {
        GTEST_SKIP() << "the reload does not touch the storage";
    }
    const FakeNotifySocket systemd(dir.path() / "notify");
    ASSERT_EQ(::setenv("NOTIFY_SOCKET", systemd.path().c_str(), 1), 0);
    writeConfig("log-requests = false\nlogin-failures-per-account = 0\n");
    ServiceProcess service(flags + config());
    ::unsetenv("NOTIFY_SOCKET");
    const std::uint16_t port = service.port();
    ASSERT_NE(port, 0);
    EXPECT_EQ(systemd.next(), "READY=1\nSTATUS=serving");

    const auto login = [&] {
        FormFields fields = deviceFields();
        fields.insert({{"username", "Hans"}, {"password", "falsch1"}});
        return HttpsClient(port, TestCertificates::get().ca)
            .request("POST", "/apiv2/players/do/login", encodeForm(ApiClient::sign(fields)));
    };
    EXPECT_EQ(login().json()["code"], 25);
    EXPECT_EQ(login().json()["code"], 25) << "no limit on failures yet";
    EXPECT_EQ(service.count("method=POST path=/apiv2/players/do/login status="), 0);

    writeConfig("log-requests = true\nlogin-failures-per-account = 1\n");
    service.signal(SIGHUP);
    EXPECT_EQ(systemd.next(), "RELOADING=1");
    EXPECT_EQ(systemd.next(), "READY=1\nSTATUS=reloaded");
    EXPECT_TRUE(printed(service, "event=reload result=done log-requests=true"));
    // Without a limit nothing was counted; from now on one failure per 15 minutes.
    EXPECT_EQ(login().json()["code"], 25);
    EXPECT_EQ(login().json()["code"], 13);
    EXPECT_TRUE(printed(service, "method=POST path=/apiv2/players/do/login status=429"));
    EXPECT_EQ(service.count("method=POST path=/apiv2/players/do/login status="), 2);

    // A file that no longer reads keeps the running configuration.
    writeConfig("log-requests = true\nlogin-failures-per-account = many\n");
    service.signal(SIGHUP);
    EXPECT_EQ(systemd.next(), "RELOADING=1");
    EXPECT_EQ(systemd.next().rfind("READY=1\nSTATUS=reload refused: ", 0), 0u);
    EXPECT_TRUE(printed(service, "event=reload result=refused error=\""));
    EXPECT_EQ(service.count("server.conf:2: --login-failures-per-account needs a whole number"), 1);
    EXPECT_EQ(login().json()["code"], 13);

    service.signal(SIGTERM);
    EXPECT_EQ(systemd.next(), "STOPPING=1");
    EXPECT_EQ(service.exitStatus(), 0);
}

// Every request of a run logged, one key=value line each with its id, and no password, token or
// secret anywhere in the whole output.
TEST_F(Hosting, TheLogHasALinePerRequestAndNoSecret) {
    if (testStorage() == StorageKind::Postgresql) {
        GTEST_SKIP() << "what is logged does not depend on the storage";
    }
    ServiceProcess service(flags + " --log-requests");
    const std::uint16_t port = service.port();
    ASSERT_NE(port, 0);
    const auto call = [&](const std::string& method, const std::string& endpoint, FormFields fields,
                          const std::string& token = {}) {
        const std::string target =
            "/apiv2/" + endpoint + (token.empty() ? "" : "?access-token=" + token);
        HttpsClient client(port, TestCertificates::get().ca);
        return method == "GET"
                   ? client.get(target + (token.empty() ? "?" : "&") + encodeForm(fields))
                   : client.request("POST", target, encodeForm(ApiClient::sign(fields)));
    };
    const std::string password = "Kennwort7Geheim";
    FormFields signUp = registration("Hans");
    signUp["password"] = password;
    const auto joined = call("POST", "players/do/register", signUp);
    ASSERT_EQ(joined.status, 200) << joined.body;
    FormFields signIn = deviceFields();
    signIn.insert({{"username", "Hans"}, {"password", password}});
    const auto login = call("POST", "players/do/login", signIn);
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string token = login.json()["access_token"];
    ASSERT_FALSE(token.empty());
    FormFields wrong = deviceFields();
    wrong.insert({{"username", "Hans"}, {"password", "Falsch" + password}});
    EXPECT_EQ(call("POST", "players/do/login", wrong).json()["code"], 25);
    EXPECT_EQ(call("GET", "games/get/activegames", {}, token).status, 200);
    EXPECT_EQ(call("POST", "games/do/startgame", {{"opponent_id", ""}}, token).status, 200);
    EXPECT_EQ(call("GET", "games/get/activegames", {}, token).status, 200);
    EXPECT_EQ(service.stop(), 0);
    EXPECT_TRUE(printed(service, "stopped"));  // the whole output read

    int requests = 0;
    std::string all;
    for (const std::string& line : service.lines()) {
        all += line;
        requests += line.rfind("event=request id=", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(requests, 6) << all;
    for (const std::string& secret :
         {password, token, std::string(kTestSecret), std::string("access-token")}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in:\n" << all;
    }
}

}  // namespace
}  // namespace zanfolino::server::testing
