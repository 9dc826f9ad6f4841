// The built executable as systemd runs it: readiness and state on the notify socket, and a
// reload on SIGHUP that takes over the changed log setting and limits.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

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
    EXPECT_EQ(service.count("POST /apiv2/players/do/login"), 0);

    writeConfig("log-requests = true\nlogin-failures-per-account = 1\n");
    service.signal(SIGHUP);
    EXPECT_EQ(systemd.next(), "RELOADING=1");
    EXPECT_EQ(systemd.next(), "READY=1\nSTATUS=reloaded");
    EXPECT_EQ(service.count("reloaded: limits and log-requests=true"), 1);
    // Without a limit nothing was counted; from now on one failure per 15 minutes.
    EXPECT_EQ(login().json()["code"], 25);
    EXPECT_EQ(login().json()["code"], 13);
    EXPECT_EQ(service.count("POST /apiv2/players/do/login"), 2);

    // A file that no longer reads keeps the running configuration.
    writeConfig("log-requests = true\nlogin-failures-per-account = many\n");
    service.signal(SIGHUP);
    EXPECT_EQ(systemd.next(), "RELOADING=1");
    EXPECT_EQ(systemd.next().rfind("READY=1\nSTATUS=reload refused: ", 0), 0u);
    EXPECT_EQ(service.count("server.conf:2: --login-failures-per-account needs a whole number"), 1);
    EXPECT_EQ(login().json()["code"], 13);

    service.signal(SIGTERM);
    EXPECT_EQ(systemd.next(), "STOPPING=1");
    EXPECT_EQ(service.exitStatus(), 0);
}

}  // namespace
}  // namespace zanfolino::server::testing
