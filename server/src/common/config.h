#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zanfolino::server {

struct GameSettings {
    int questionTime = 20;  // seconds per question
    int rounds = 6;
    int sponsorsPerPage = 4;
    int requestTimeout = 20;  // seconds
    std::string appLink;      // empty: base URL + "site/store?id=2"
    // Added to a round's 3 × questionTime before its answers count as late.
    int answerGraceS = 30;
    // A running duel whose active player has not moved for this long is lost by him.
    int moveTimeoutDays = 7;
    // A challenge or a search for a random opponent unanswered for this long vanishes.
    int challengeExpiryDays = 7;

    bool operator==(const GameSettings&) const = default;
};

// The computer players: how many there are, when one joins a lone search, how long one takes
// for a move.
struct BotSettings {
    int count = 8;                   // 0: none
    int pairingSeconds = 15;         // a random search that no player joins this long gets a bot
    std::int64_t moveMinMs = 3'000;  // a bot moves this long after it became due, at random
    std::int64_t moveMaxMs = 40'000;
    int tickMs = 250;  // how often they look for work (not a flag; tests shorten it)

    bool operator==(const BotSettings&) const = default;
};

// Where the service keeps its state: one SQLite file (the default, for one process) or a
// PostgreSQL database that several service processes share.
enum class StorageKind { Sqlite, Postgresql };

// Limits against abuse and overload. A limit of attempts that is 0 is switched off.
struct ServiceLimits {
    int loginFailuresPerAccount = 10;    // wrong passwords for one name per 15 minutes
    int loginFailuresPerAddress = 100;   // wrong passwords and reset links per address, 15 minutes
    int resetMailsPerAccount = 3;        // reset mails to one account per hour
    int resetMailsPerAddress = 20;       // reset requests from one address per hour
    int queueLimit = 1000;               // requests waiting for a worker, per pool
    int queueWaitSeconds = 15;           // longest wait for a worker; below the app's time-out
    int maxConnections = 5'000;          // open connections in total
    int maxConnectionsPerAddress = 256;  // open connections from one network address
    int idleTimeoutSeconds = 120;        // a keep-alive connection's wait for its next request
    int pageViewMaxBytes = 4096;         // one analytics page view, query and body
    int pageViewsPerAddress = 120;       // analytics page views per address and minute
    int analyticsDays = 30;              // the capture keeps this many days of page views
    int analyticsRows = 50'000;          // and at most this many
    int drainSeconds = 10;               // on stop: time for the requests in flight to finish
    int openChallenges = 30;             // challenges of one player waiting for an answer
    int challengesPerHour = 60;          // challenges one player may send per hour
    int pushRegistrationsPerAddress = 20;  // new push devices per address and hour, while unbound

    bool operator==(const ServiceLimits&) const = default;
};

struct ServerConfig {
    std::string listen = "127.0.0.1";
    std::uint16_t port = 8443;
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    std::string appSecret;
    std::filesystem::path database = "zanfolino-server.db";
    StorageKind storage = StorageKind::Sqlite;
    std::string pgUrl;       // libpq connection string; empty: libpq's defaults (PGHOST, …)
    int pgConnections = 8;   // the PostgreSQL connection pool
    bool reusePort = false;  // several service processes listen on the same port
    std::string baseUrl = "https://localhost:8443/";
    std::filesystem::path contentDir;   // empty: the shipped content
    std::filesystem::path picturesDir;  // empty: <content>/pictures
    std::filesystem::path outboxDir;    // empty: "outbox" next to the database
    bool fresh = false;
    bool facebookDevTokens = false;
    // Facebook sign-in through the Graph API: the Facebook app's id and secret (never logged).
    std::string facebookAppId;
    std::string facebookAppSecret;
    std::string facebookGraphUrl = "https://graph.facebook.com/";
    int facebookTimeoutMs = 5000;
    bool logRequests = false;
    int networkThreads = 0;            // 0: one per core, at most 8
    int workerThreads = 0;             // 0: one per core, at least 2
    int hashingThreads = 0;            // 0: two (one on a single core)
    unsigned long long argon2Ops = 0;  // 0: libsodium's interactive limits
    std::size_t argon2MemKiB = 0;
    int sessionDays = 90;
    int pushChannelsPerPlayer = 5;  // open push channels of one player's devices
    int pushChannels = 10000;       // open push channels of the whole service
    // The metrics and health listener (plain HTTP, for the operator's network only); an empty
    // address: off.
    std::string metricsListen;
    std::uint16_t metricsPort = 0;
    GameSettings game;
    ServiceLimits limits;
    // Operator commands: instead of serving, list the open flags on players' plays, or clear
    // those of one player (his score counts for the highscore again), then exit.
    bool listFlags = false;
    std::int64_t clearFlagsOf = 0;
    BotSettings bots;

    bool isOperatorCommand() const { return listFlags || clearFlagsOf != 0; }
    bool useTls() const { return !certFile.empty(); }
    // The path part of the base URL ("/" or "/zanfolino/"), which requests must start with.
    std::string basePath() const;

    bool operator==(const ServerConfig&) const = default;
};

// Reads flags and, with --config FILE, a file of key=value lines (# comments; the keys are the
// flag names without "--", "_" and "-" alike). Flags override the file. Throws
// std::invalid_argument with a message for the user on any unknown or malformed setting.
// An operator command (backup, restore, ...) reads the settings for the storage only: the
// checks that concern serving (the application secret, the base URL) do not apply.
enum class ConfigUse { Serve, Operate };
ServerConfig parseConfig(const std::vector<std::string>& args, ConfigUse use = ConfigUse::Serve);

// Every setting's name, as a flag without "--" and as a key of the config file.
const std::vector<std::string>& settingKeys();

// The help text listing every flag.
std::string usage();

// Reads the application secret from a file holding a line "app_secret=...".
std::string readSecretFile(const std::filesystem::path& file);

}  // namespace zanfolino::server
