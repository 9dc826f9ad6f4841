#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "common/config.h"
#include "fake_clock.h"
#include "temp_dir.h"

namespace zanfolino::server {
namespace {

using testing::kTestSecret;
using testing::TempDir;

void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

TEST(Config, FileThenFlagsAndTheSecretFromItsFile) {
    TempDir dir;
    write(dir / "secret.conf", std::string("app_secret=") + kTestSecret + "\n");
    write(dir / "server.conf",
          "# local\nport = 9000\nlisten=0.0.0.0\nbase_url=https://quiz.example/zanfolino/\n"
          "rounds=8\nsecret-file=" +
              (dir / "secret.conf").string() + "\n");
    const auto c = parseConfig(
        {"--config", (dir / "server.conf").string(), "--port=9100", "--fresh", "--db", "x.db"});
    EXPECT_EQ(c.port, 9100);
    EXPECT_EQ(c.listen, "0.0.0.0");
    EXPECT_EQ(c.appSecret, kTestSecret);
    EXPECT_EQ(c.game.rounds, 8);
    EXPECT_TRUE(c.fresh);
    EXPECT_EQ(c.database, "x.db");
    EXPECT_EQ(c.basePath(), "/zanfolino/");
    EXPECT_FALSE(c.useTls());
}

TEST(Config, TheLocalConfigurationFileGivesTheSecretDirectly) {
    TempDir dir;
    write(dir / "local.conf", std::string("app_secret=") + kTestSecret + "\n");
    const auto c = parseConfig({"--config", (dir / "local.conf").string()});
    EXPECT_EQ(c.appSecret, kTestSecret);
    EXPECT_EQ(c.port, 8443);
    EXPECT_EQ(c.basePath(), "/");
}

TEST(Config, LimitsHaveDefaultsAndTakeFlagsAndFileKeys) {
    TempDir dir;
    write(dir / "server.conf", "max_connections=800\nanalytics_rows=1000\n");
    const std::string secret = std::string("--app-secret=") + kTestSecret;
    const auto defaults = parseConfig({secret});
    EXPECT_EQ(defaults.limits.maxConnections, 5000);
    EXPECT_EQ(defaults.limits.maxConnectionsPerAddress, 256);
    EXPECT_EQ(defaults.limits.queueWaitSeconds, 15);
    EXPECT_EQ(defaults.limits.drainSeconds, 10);
    const auto c = parseConfig({secret,
                                "--config",
                                (dir / "server.conf").string(),
                                "--login-failures-per-account",
                                "0",
                                "--reset-mails-per-address",
                                "5",
                                "--max-connections-per-address=32",
                                "--idle-timeout",
                                "30",
                                "--queue-limit",
                                "50",
                                "--queue-wait",
                                "8",
                                "--drain-seconds",
                                "3",
                                "--page-views-per-address",
                                "10",
                                "--analytics-days",
                                "7"});
    EXPECT_EQ(c.limits.maxConnections, 800);
    EXPECT_EQ(c.limits.analyticsRows, 1000);
    EXPECT_EQ(c.limits.loginFailuresPerAccount, 0);
    EXPECT_EQ(c.limits.resetMailsPerAddress, 5);
    EXPECT_EQ(c.limits.maxConnectionsPerAddress, 32);
    EXPECT_EQ(c.limits.idleTimeoutSeconds, 30);
    EXPECT_EQ(c.limits.queueLimit, 50);
    EXPECT_EQ(c.limits.queueWaitSeconds, 8);
    EXPECT_EQ(c.limits.drainSeconds, 3);
    EXPECT_EQ(c.limits.pageViewsPerAddress, 10);
    EXPECT_EQ(c.limits.analyticsDays, 7);
}

TEST(Config, DuelTimesDefaultToTheRulesOfTheGameAndCanBeSet) {
    const std::string secret = std::string("--app-secret=") + kTestSecret;
    const auto defaults = parseConfig({secret});
    EXPECT_EQ(defaults.game.questionTime, 20);
    EXPECT_EQ(defaults.game.answerGraceS, 30);
    EXPECT_EQ(defaults.game.moveTimeoutDays, 7);
    EXPECT_EQ(defaults.game.challengeExpiryDays, 7);

    TempDir dir;
    write(dir / "server.conf", "answer_grace=45\nchallenge_expiry_days=2\n");
    const auto set = parseConfig({secret, "--config", (dir / "server.conf").string(),
                                  "--move-timeout-days=3", "--question-time", "15"});
    EXPECT_EQ(set.game.questionTime, 15);
    EXPECT_EQ(set.game.answerGraceS, 45);
    EXPECT_EQ(set.game.moveTimeoutDays, 3);
    EXPECT_EQ(set.game.challengeExpiryDays, 2);
}

TEST(Config, FacebookThroughTheGraphApiOrDevelopmentTokensOnLoopback) {
    const std::string secret = std::string("--app-secret=") + kTestSecret;
    const auto off = parseConfig({secret});
    EXPECT_TRUE(off.facebookAppId.empty());
    EXPECT_FALSE(off.facebookDevTokens);
    EXPECT_EQ(off.facebookGraphUrl, "https://graph.facebook.com/");
    EXPECT_EQ(off.facebookTimeoutMs, 5000);

    TempDir dir;
    write(dir / "server.conf", "facebook_app_id=4711\nfacebook_app_secret=geheim\n");
    const auto graph = parseConfig(
        {secret, "--config", (dir / "server.conf").string(), "--facebook-timeout-ms=800"});
    EXPECT_EQ(graph.facebookAppId, "4711");
    EXPECT_EQ(graph.facebookAppSecret, "geheim");
    EXPECT_EQ(graph.facebookTimeoutMs, 800);

    EXPECT_TRUE(parseConfig({secret, "--facebook-dev-tokens"}).facebookDevTokens);
}

TEST(Config, ComputerPlayersHaveDefaultsAndTakeFlags) {
    const std::string secret = std::string("--app-secret=") + kTestSecret;
    const auto defaults = parseConfig({secret});
    EXPECT_EQ(defaults.bots.count, 8);
    EXPECT_EQ(defaults.bots.pairingSeconds, 15);
    EXPECT_EQ(defaults.bots.moveMinMs, 3'000);
    EXPECT_EQ(defaults.bots.moveMaxMs, 40'000);
    struct Case {
        const char* range;
        std::int64_t minMs;
        std::int64_t maxMs;
    };
    for (const Case& c : {Case{"0-0", 0, 0}, Case{"2-2", 2000, 2000}, Case{"0-0.05", 0, 50},
                          Case{"1.5-60", 1500, 60'000}, Case{"0.125-0.25", 125, 250}}) {
        const auto set = parseConfig({secret, "--bots", "0", "--bot-pairing-seconds=3",
                                      std::string("--bot-move-seconds=") + c.range});
        EXPECT_EQ(set.bots.count, 0);
        EXPECT_EQ(set.bots.pairingSeconds, 3);
        EXPECT_EQ(set.bots.moveMinMs, c.minMs) << c.range;
        EXPECT_EQ(set.bots.moveMaxMs, c.maxMs) << c.range;
    }
}

TEST(Config, ABadLineOfTheFileStopsTheStartNamingFileLineAndFault) {
    const std::string secret = std::string("--app-secret=") + kTestSecret;
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"port = 9000\ncolour = red\n", 2, "unknown setting --colour"},
        {"# a comment\n\nport = lots\n", 3, "--port needs a whole number"},
        {"rounds 8\n", 1, "expected key=value"},
        {" = 8\n", 1, "a key is missing"},
        {"port = 9000\nrounds = 4\nport=9001\n", 3, "port is set again (first at "},
        {"storage = oracle\n", 1, "--storage takes sqlite or postgresql"},
        {"log_requests = perhaps\n", 1, "--log-requests takes true or false"},
        {"bot-move-seconds = 40-3\n", 1, "--bot-move-seconds needs MIN-MAX"},
        {"config = other.conf\n", 1, "cannot name another"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir / "server.conf";
        write(file, c.text);
        try {
            parseConfig({secret, "--config", file.string()});
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            const std::string message = e.what();
            const std::string where = file.string() + ":" + std::to_string(c.line) + ": ";
            EXPECT_EQ(message.rfind(where, 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
    // A bad flag names no file.
    try {
        parseConfig({secret, "--port", "lots"});
        ADD_FAILURE() << "accepted --port lots";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()).rfind("--port needs", 0), 0u) << e.what();
    }
}

// The file the package installs as /etc/zanfolino/server.conf.
std::filesystem::path shippedConfig() {
    return std::filesystem::path(ZANFOLINO_SERVER_SOURCE_CONTENT).parent_path() / "packaging" /
           "server.conf";
}

TEST(Config, TheShippedFileDocumentsEveryKeyWithItsDefault) {
    std::ifstream in(shippedConfig());
    ASSERT_TRUE(in) << shippedConfig();
    std::stringstream text;
    text << in.rdbuf();
    const std::string shipped = text.str();
    for (const std::string& key : settingKeys()) {
        if (key == "config") {
            continue;  // a flag only: the file is what it names
        }
        const std::regex line("(^|\n)(# )?" + key + " =");
        EXPECT_TRUE(std::regex_search(shipped, line)) << key << " is not in " << shippedConfig();
    }
    // Every default shown ("# key = value") is the one the service uses without the line.
    TempDir dir;
    write(dir / "as-shipped.conf", shipped);
    write(dir / "defaults-set.conf",
          std::regex_replace(shipped, std::regex("(^|\n)# ([a-z0-9-]+ = [^\n]+)"), "$1$2"));
    const std::string secret = std::string("--app-secret=") + kTestSecret;
    const auto asShipped = parseConfig({secret, "--config", (dir / "as-shipped.conf").string()});
    const auto defaultsSet =
        parseConfig({secret, "--config", (dir / "defaults-set.conf").string()});
    EXPECT_TRUE(asShipped == defaultsSet);
    EXPECT_EQ(asShipped.database, "/var/lib/zanfolino-server/zanfolino-server.db");
    EXPECT_EQ(asShipped.contentDir, "/usr/share/zanfolino-server");
    // The shipped file changes no default of the service beyond its paths.
    ServerConfig pathsOnly = parseConfig({secret});
    pathsOnly.database = asShipped.database;
    pathsOnly.contentDir = asShipped.contentDir;
    pathsOnly.outboxDir = asShipped.outboxDir;
    EXPECT_TRUE(asShipped == pathsOnly);
}

TEST(Config, RefusesWhatItCannotUse) {
    const std::string secret = std::string("--app-secret=") + kTestSecret;
    const std::vector<std::vector<std::string>> bad = {
        {},                         // no secret
        {"--app-secret", "short"},  // not 60 characters
        {"--app-secret", std::string(59, 'a') + "!"},
        {secret, "--port", "70000"},
        {secret, "--port"},
        {secret, "--cert", "c.pem"},                  // without --key
        {secret, "--base-url", "https://x.example"},  // no trailing slash
        {secret, "--colour", "red"},
        {secret, "stray"},
        {secret, "--config", "/nonexistent/file"},
        {secret, "--max-connections", "0"},
        {secret, "--queue-wait", "-1"},
        {secret, "--page-view-max-bytes", "10"},
        {secret, "--answer-grace", "-1"},
        {secret, "--move-timeout-days", "0"},
        {secret, "--challenge-expiry-days", "x"},
        {secret, "--facebook-app-id", "4711"},  // without its secret
        {secret, "--facebook-app-secret", "s"},
        {secret, "--facebook-app-id", "4711", "--facebook-app-secret", "s", "--facebook-graph-url",
         "graph.facebook.com"},
        {secret, "--facebook-timeout-ms", "10"},
        {secret, "--facebook-dev-tokens", "--facebook-app-id", "4711", "--facebook-app-secret",
         "s"},
        {secret, "--facebook-dev-tokens", "--listen", "0.0.0.0"},  // reachable by anyone
        {secret, "--bots", "25"},                                  // more than there are names for
        {secret, "--bots", "-1"},
        {secret, "--bot-pairing-seconds", "x"},
        {secret, "--bot-move-seconds", "40-3"},  // the lower first
        {secret, "--bot-move-seconds", "5"},
        {secret, "--bot-move-seconds", "-1-3"},
        {secret, "--bot-move-seconds", "1.2345-3"},  // milliseconds at most
        {secret, "--bot-move-seconds", "1.-3"},
        {secret, "--bot-move-seconds", "a-b"},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(parseConfig(args), std::invalid_argument) << ::testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace zanfolino::server
