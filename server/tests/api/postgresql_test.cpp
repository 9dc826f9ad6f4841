// Several service processes on one PostgreSQL database, as the built executable runs them: one
// port shared with SO_REUSEPORT, the state shared through the database, the connection string
// printed without its password.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "api/signature.h"
#include "fake_clock.h"
#include "pg_test_server.h"
#include "service_process.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

// The port of a "listening on https://host:port/" line; 0 for any other line.
std::uint16_t listeningPort(const std::string& line) {
    std::smatch match;
    if (!std::regex_search(line, match, std::regex("^listening on https://[^/]*:([0-9]+)/"))) {
        return 0;
    }
    return static_cast<std::uint16_t>(std::stoi(match[1].str()));
}

class SeveralProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        if (testStorage() != StorageKind::Postgresql) {
            GTEST_SKIP() << "runs with the tests on PostgreSQL (server.api.pg.*)";
        }
        std::ofstream(dir / "secret.conf") << "app_secret=" << kTestSecret << "\n";
        // Trust authentication ignores the password; it is there to be kept out of the output.
        url = PgTestServer::get().database() + " password=geheim123";
        const auto& certs = TestCertificates::get();
        flags = " --secret-file " + (dir / "secret.conf").string() + " --cert " +
                certs.cert.string() + " --key " + certs.key.string() + " --outbox " +
                (dir / "out").string() + " --argon2-ops 1 --argon2-mem-kib 64" +
                " --storage postgresql --pg-connections 2 --pg-url '" + url + "'";
    }

    TempDir dir;
    std::string url;
    std::string flags;
};

TEST_F(SeveralProcesses, ShareOnePortAndOneDatabase) {
    // The first picks a free port itself (a port found free beforehand may be taken by a test
    // running beside this one before the service binds it); the second joins it.
    ServiceProcess first(flags + " --reuse-port --port 0");
    const std::string firstListening = first.line();
    const std::uint16_t port = listeningPort(firstListening);
    ASSERT_NE(port, 0) << firstListening;
    ServiceProcess second(flags + " --reuse-port --port " + std::to_string(port));
    const std::string secondListening = second.line();
    ASSERT_EQ(listeningPort(secondListening), port) << secondListening;
    for (ServiceProcess* p : {&first, &second}) {
        const std::string storage = p->line();
        EXPECT_EQ(storage.rfind("storage: PostgreSQL, host=", 0), 0u) << storage;
        EXPECT_EQ(storage.find("geheim123"), std::string::npos) << storage;
    }
    {
        // Without SO_REUSEPORT the port is taken.
        ServiceProcess third(flags + " --port " + std::to_string(port));
        const std::string refusal = third.line();
        EXPECT_NE(refusal.find("cannot listen"), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("geheim123"), std::string::npos) << refusal;
        EXPECT_EQ(third.exitStatus(), 1);
    }

    // Each request on a connection of its own, so the kernel deals them out to both processes:
    // what one wrote, the other reads.
    const auto& ca = TestCertificates::get().ca;
    const auto signedBody = [](FormFields fields) {
        return encodeForm(ApiClient::sign(std::move(fields)));
    };
    for (int i = 0; i < 12; ++i) {
        const std::string name = "Spieler" + std::to_string(i);
        FormFields account = deviceFields();
        account.insert({{"avatar_id", "1"},
                        {"username", name},
                        {"email", name + "@example.de"},
                        {"password", "geheim1"}});
        const auto registered = HttpsClient(port, ca).request("POST", "/apiv2/players/do/register",
                                                              signedBody(account));
        ASSERT_EQ(registered.status, 200) << registered.body;
        const std::string token = registered.json()["access_token"];
        account.erase("avatar_id");
        account.erase("email");
        const auto login =
            HttpsClient(port, ca).request("POST", "/apiv2/players/do/login", signedBody(account));
        EXPECT_EQ(login.status, 200) << login.body;
        const auto friends =
            HttpsClient(port, ca).get("/apiv2/friends/get/friends?access-token=" + token);
        EXPECT_EQ(friends.status, 200) << friends.body;
    }
    EXPECT_EQ(first.stop(), 0);
    EXPECT_EQ(second.stop(), 0);
}

// The replay guard lives in the database: a signed request replayed to another process is
// refused there too.
TEST_F(SeveralProcesses, ASignedRequestIsAcceptedOnceWhicheverProcessItReaches) {
    ServiceProcess a(flags + " --port 0");
    const std::string listeningA = a.line();
    const std::uint16_t portA = listeningPort(listeningA);
    ASSERT_NE(portA, 0) << listeningA;
    ServiceProcess b(flags + " --port 0");
    const std::string listeningB = b.line();
    const std::uint16_t portB = listeningPort(listeningB);
    ASSERT_NE(portB, 0) << listeningB;

    const auto& ca = TestCertificates::get().ca;
    FormFields account = deviceFields();
    account.insert({{"avatar_id", "1"},
                    {"username", "Grete"},
                    {"email", "grete@example.de"},
                    {"password", "geheim1"}});
    const std::string once = encodeForm(ApiClient::sign(account));
    const auto first = HttpsClient(portA, ca).request("POST", "/apiv2/players/do/register", once);
    ASSERT_EQ(first.status, 200) << first.body;
    const auto again = HttpsClient(portB, ca).request("POST", "/apiv2/players/do/register", once);
    EXPECT_EQ(again.status, 403) << again.body;
    EXPECT_EQ(again.json().value("code", 0), 10) << again.body;
}

TEST_F(SeveralProcesses, AnUnreachableDatabaseStopsTheStartNamingItWithoutThePassword) {
    ServiceProcess process(" --secret-file " + (dir / "secret.conf").string() +
                           " --port 0 --storage postgresql --pg-url "
                           "'host=/nonexistent dbname=zanfolino user=quiz password=geheim123'");
    const std::string message = process.line();
    EXPECT_NE(message.find("cannot connect to PostgreSQL (host=/nonexistent dbname=zanfolino "
                           "user=quiz)"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find("geheim123"), std::string::npos) << message;
    EXPECT_EQ(process.exitStatus(), 1);
}

}  // namespace
}  // namespace zanfolino::server::testing
