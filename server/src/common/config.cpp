#include "common/config.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>

#include "common/text.h"

namespace zanfolino::server {

namespace {

const char* const kBooleanKeys[] = {"fresh", "facebook-dev-tokens", "log-requests", "reuse-port",
                                    "list-flags"};

bool isBoolean(const std::string& key) {
    return std::find(std::begin(kBooleanKeys), std::end(kBooleanKeys), key) !=
           std::end(kBooleanKeys);
}

std::string normalise(std::string key) {
    std::replace(key.begin(), key.end(), '_', '-');
    return key;
}

std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// A setting's value and where it was given: "FILE:LINE" for a line of a file, empty for a flag.
struct Setting {
    std::string value;
    std::string origin;
};
using Settings = std::map<std::string, Setting>;

void readConfigFile(const std::filesystem::path& file, Settings& into) {
    std::ifstream in(file);
    if (!in) {
        throw std::invalid_argument("cannot read config file " + file.string());
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string origin = file.string() + ":" + std::to_string(number);
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            throw std::invalid_argument(origin + ": expected key=value");
        }
        const std::string key = normalise(trim(line.substr(0, eq)));
        if (key.empty()) {
            throw std::invalid_argument(origin + ": a key is missing before =");
        }
        if (key == "config") {
            throw std::invalid_argument(origin + ": a config file cannot name another one");
        }
        // Two lines for one key: which one the operator meant is unknown, so neither wins.
        if (const auto it = into.find(key); it != into.end()) {
            std::string message = origin;
            message.append(": ").append(key).append(" is set again (first at ");
            message.append(it->second.origin).append(")");
            throw std::invalid_argument(message);
        }
        into[key] = Setting{trim(line.substr(eq + 1)), origin};
    }
}

long long number(const std::string& key, const std::string& value, long long min, long long max) {
    const auto n = parseInteger(value);
    if (!n || *n < min || *n > max) {
        throw std::invalid_argument("--" + key + " needs a whole number from " +
                                    std::to_string(min) + " to " + std::to_string(max));
    }
    return *n;
}

// "MIN-MAX" in seconds, with up to three decimals: "3-40", "0-0.05".
std::pair<std::int64_t, std::int64_t> secondsRange(const std::string& key,
                                                   const std::string& value) {
    const auto millis = [&](const std::string& text) -> std::optional<std::int64_t> {
        const auto dot = text.find('.');
        const auto whole = parseInteger(text.substr(0, dot));
        if (!whole || *whole < 0 || *whole > 86'400 || text.empty() || text[0] == '-') {
            return std::nullopt;
        }
        std::int64_t ms = *whole * 1000;
        if (dot != std::string::npos) {
            const std::string fraction = text.substr(dot + 1);
            if (fraction.empty() || fraction.size() > 3 ||
                !std::all_of(fraction.begin(), fraction.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                return std::nullopt;
            }
            ms += std::stoll((fraction + "00").substr(0, 3));
        }
        return ms;
    };
    const auto dash = value.find('-');
    const auto low = dash == std::string::npos ? std::nullopt : millis(value.substr(0, dash));
    const auto high = dash == std::string::npos ? std::nullopt : millis(value.substr(dash + 1));
    if (!low || !high || *low > *high) {
        throw std::invalid_argument("--" + key +
                                    " needs MIN-MAX in seconds, the lower first, e.g. 3-40");
    }
    return {*low, *high};
}

bool flag(const std::string& key, const std::string& value) {
    if (value == "1" || value == "true" || value == "yes" || value.empty()) {
        return true;
    }
    if (value == "0" || value == "false" || value == "no") {
        return false;
    }
    throw std::invalid_argument("--" + key + " takes true or false");
}

void applySetting(const std::string& key, const std::string& value, ServerConfig& c,
                  std::string& secretFile) {
    if (key == "config") {
        return;  // read before the others
    } else if (key == "listen") {
        c.listen = value;
    } else if (key == "port") {
        c.port = static_cast<std::uint16_t>(number(key, value, 0, 65535));
    } else if (key == "cert") {
        c.certFile = value;
    } else if (key == "key") {
        c.keyFile = value;
    } else if (key == "secret-file") {
        secretFile = value;
    } else if (key == "app-secret") {
        c.appSecret = value;
    } else if (key == "db") {
        c.database = value;
    } else if (key == "storage") {
        if (value == "sqlite") {
            c.storage = StorageKind::Sqlite;
        } else if (value == "postgresql") {
            c.storage = StorageKind::Postgresql;
        } else {
            throw std::invalid_argument("--storage takes sqlite or postgresql");
        }
    } else if (key == "pg-url") {
        c.pgUrl = value;
    } else if (key == "pg-connections") {
        c.pgConnections = static_cast<int>(number(key, value, 1, 1000));
    } else if (key == "reuse-port") {
        c.reusePort = flag(key, value);
    } else if (key == "metrics-listen") {
        // ADDR:PORT, [V6ADDR]:PORT; empty: off.
        if (value.empty()) {
            c.metricsListen.clear();
            return;
        }
        const auto colon = value.rfind(':');
        std::string address = colon == std::string::npos ? "" : value.substr(0, colon);
        if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
            address = address.substr(1, address.size() - 2);
        }
        if (address.empty()) {
            throw std::invalid_argument("--metrics-listen needs ADDRESS:PORT, e.g. 127.0.0.1:9464");
        }
        c.metricsPort = static_cast<std::uint16_t>(number(key, value.substr(colon + 1), 0, 65535));
        c.metricsListen = address;
    } else if (key == "base-url") {
        c.baseUrl = value;
    } else if (key == "content") {
        c.contentDir = value;
    } else if (key == "pictures") {
        c.picturesDir = value;
    } else if (key == "outbox") {
        c.outboxDir = value;
    } else if (key == "fresh") {
        c.fresh = flag(key, value);
    } else if (key == "list-flags") {
        c.listFlags = flag(key, value);
    } else if (key == "clear-flags") {
        c.clearFlagsOf = number(key, value, 1, std::numeric_limits<std::int64_t>::max());
    } else if (key == "facebook-dev-tokens") {
        c.facebookDevTokens = flag(key, value);
    } else if (key == "facebook-app-id") {
        c.facebookAppId = value;
    } else if (key == "facebook-app-secret") {
        c.facebookAppSecret = value;
    } else if (key == "facebook-graph-url") {
        c.facebookGraphUrl = value;
    } else if (key == "facebook-timeout-ms") {
        c.facebookTimeoutMs = static_cast<int>(number(key, value, 100, 60000));
    } else if (key == "log-requests") {
        c.logRequests = flag(key, value);
    } else if (key == "threads") {
        c.networkThreads = static_cast<int>(number(key, value, 0, 256));
    } else if (key == "workers") {
        c.workerThreads = static_cast<int>(number(key, value, 0, 256));
    } else if (key == "hash-threads") {
        c.hashingThreads = static_cast<int>(number(key, value, 0, 256));
    } else if (key == "argon2-ops") {
        c.argon2Ops = static_cast<unsigned long long>(number(key, value, 1, 1000));
    } else if (key == "argon2-mem-kib") {
        c.argon2MemKiB = static_cast<std::size_t>(number(key, value, 8, 4LL * 1024 * 1024));
    } else if (key == "session-days") {
        c.sessionDays = static_cast<int>(number(key, value, 1, 3650));
    } else if (key == "push-channels-per-player") {
        c.pushChannelsPerPlayer = static_cast<int>(number(key, value, 1, 1000));
    } else if (key == "push-channels") {
        c.pushChannels = static_cast<int>(number(key, value, 1, 1000000));
    } else if (key == "question-time") {
        c.game.questionTime = static_cast<int>(number(key, value, 1, 600));
    } else if (key == "rounds") {
        c.game.rounds = static_cast<int>(number(key, value, 1, 50));
    } else if (key == "sponsors-per-page") {
        c.game.sponsorsPerPage = static_cast<int>(number(key, value, 1, 100));
    } else if (key == "request-timeout") {
        c.game.requestTimeout = static_cast<int>(number(key, value, 1, 600));
    } else if (key == "app-link") {
        c.game.appLink = value;
    } else if (key == "answer-grace") {
        c.game.answerGraceS = static_cast<int>(number(key, value, 0, 3600));
    } else if (key == "move-timeout-days") {
        c.game.moveTimeoutDays = static_cast<int>(number(key, value, 1, 365));
    } else if (key == "challenge-expiry-days") {
        c.game.challengeExpiryDays = static_cast<int>(number(key, value, 1, 365));
    } else if (key == "open-challenges") {
        c.limits.openChallenges = static_cast<int>(number(key, value, 0, 1'000'000));
    } else if (key == "challenges-per-hour") {
        c.limits.challengesPerHour = static_cast<int>(number(key, value, 0, 1'000'000));
    } else if (key == "push-registrations-per-address") {
        c.limits.pushRegistrationsPerAddress = static_cast<int>(number(key, value, 0, 1'000'000));
    } else if (key == "bots") {
        c.bots.count = static_cast<int>(number(key, value, 0, 24));
    } else if (key == "bot-pairing-seconds") {
        c.bots.pairingSeconds = static_cast<int>(number(key, value, 0, 86'400));
    } else if (key == "bot-move-seconds") {
        std::tie(c.bots.moveMinMs, c.bots.moveMaxMs) = secondsRange(key, value);
    } else if (key == "max-connections") {
        c.limits.maxConnections = static_cast<int>(number(key, value, 1, 1'000'000));
    } else if (key == "max-connections-per-address") {
        c.limits.maxConnectionsPerAddress = static_cast<int>(number(key, value, 1, 1'000'000));
    } else if (key == "idle-timeout") {
        c.limits.idleTimeoutSeconds = static_cast<int>(number(key, value, 1, 3600));
    } else if (key == "page-view-max-bytes") {
        c.limits.pageViewMaxBytes = static_cast<int>(number(key, value, 256, 65536));
    } else if (key == "page-views-per-address") {
        c.limits.pageViewsPerAddress = static_cast<int>(number(key, value, 0, 1'000'000));
    } else if (key == "analytics-days") {
        c.limits.analyticsDays = static_cast<int>(number(key, value, 1, 3650));
    } else if (key == "analytics-rows") {
        c.limits.analyticsRows = static_cast<int>(number(key, value, 1, 100'000'000));
    } else if (key == "drain-seconds") {
        c.limits.drainSeconds = static_cast<int>(number(key, value, 0, 600));
    } else if (key == "queue-limit") {
        c.limits.queueLimit = static_cast<int>(number(key, value, 1, 1'000'000));
    } else if (key == "queue-wait") {
        c.limits.queueWaitSeconds = static_cast<int>(number(key, value, 1, 600));
    } else if (key == "login-failures-per-account") {
        c.limits.loginFailuresPerAccount = static_cast<int>(number(key, value, 0, 1'000'000));
    } else if (key == "login-failures-per-address") {
        c.limits.loginFailuresPerAddress = static_cast<int>(number(key, value, 0, 1'000'000));
    } else if (key == "reset-mails-per-account") {
        c.limits.resetMailsPerAccount = static_cast<int>(number(key, value, 0, 1'000'000));
    } else if (key == "reset-mails-per-address") {
        c.limits.resetMailsPerAddress = static_cast<int>(number(key, value, 0, 1'000'000));
    } else {
        throw std::invalid_argument("unknown setting --" + key + " (see --help)");
    }
}

void applySettings(const Settings& settings, ServerConfig& c) {
    std::string secretFile;
    for (const auto& [key, setting] : settings) {
        try {
            applySetting(key, setting.value, c, secretFile);
        } catch (const std::invalid_argument& e) {
            if (setting.origin.empty()) {
                throw;
            }
            // A line of a file: name it, so that the operator finds what to change.
            throw std::invalid_argument(setting.origin + ": " + e.what());
        }
    }
    // A secret given directly wins over the file, as flags win over files.
    if (c.appSecret.empty() && !secretFile.empty()) {
        c.appSecret = readSecretFile(secretFile);
    }
}

void validate(const ServerConfig& c, ConfigUse use) {
    if (c.certFile.empty() != c.keyFile.empty()) {
        throw std::invalid_argument("--cert and --key go together");
    }
    if (c.listFlags && c.clearFlagsOf != 0) {
        throw std::invalid_argument(
            "--list-flags and --clear-flags are two commands: one at a time");
    }
    if (c.isOperatorCommand() || use == ConfigUse::Operate) {
        if (c.fresh) {
            throw std::invalid_argument("--fresh with an operator command would delete the data");
        }
        return;  // it only opens the storage
    }
    if (c.appSecret.size() != 60 ||
        !std::all_of(c.appSecret.begin(), c.appSecret.end(), [](char ch) {
            return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        })) {
        throw std::invalid_argument(
            "the application secret must be 60 letters and digits (--secret-file or "
            "--app-secret)");
    }
    if (c.storage == StorageKind::Postgresql && c.fresh) {
        throw std::invalid_argument(
            "--fresh deletes an SQLite file; a PostgreSQL database is emptied with its own tools");
    }
    const bool schemeOk = c.baseUrl.rfind("https://", 0) == 0 || c.baseUrl.rfind("http://", 0) == 0;
    if (!schemeOk || c.baseUrl.back() != '/') {
        throw std::invalid_argument("--base-url must be an http(s) URL ending in /");
    }
    if (c.facebookAppId.empty() != c.facebookAppSecret.empty()) {
        throw std::invalid_argument("--facebook-app-id and --facebook-app-secret go together");
    }
    const std::string& graph = c.facebookGraphUrl;
    if ((graph.rfind("https://", 0) != 0 && graph.rfind("http://", 0) != 0) ||
        graph.back() != '/') {
        throw std::invalid_argument("--facebook-graph-url must be an http(s) URL ending in /");
    }
    if (c.facebookDevTokens) {
        // Anyone who reaches the service could claim any Facebook account.
        if (!c.facebookAppId.empty()) {
            throw std::invalid_argument(
                "--facebook-dev-tokens and --facebook-app-id exclude each other");
        }
        if (c.listen != "127.0.0.1" && c.listen != "::1" && c.listen != "localhost") {
            throw std::invalid_argument(
                "--facebook-dev-tokens only with --listen on a loopback address");
        }
    }
}

}  // namespace

const std::vector<std::string>& settingKeys() {
    static const std::vector<std::string> keys = {
        "config",
        "listen",
        "port",
        "metrics-listen",
        "cert",
        "key",
        "secret-file",
        "app-secret",
        "db",
        "storage",
        "pg-url",
        "pg-connections",
        "reuse-port",
        "base-url",
        "content",
        "pictures",
        "outbox",
        "fresh",
        "list-flags",
        "clear-flags",
        "facebook-dev-tokens",
        "facebook-app-id",
        "facebook-app-secret",
        "facebook-graph-url",
        "facebook-timeout-ms",
        "log-requests",
        "threads",
        "workers",
        "hash-threads",
        "argon2-ops",
        "argon2-mem-kib",
        "session-days",
        "push-channels-per-player",
        "push-channels",
        "question-time",
        "rounds",
        "sponsors-per-page",
        "request-timeout",
        "app-link",
        "answer-grace",
        "move-timeout-days",
        "challenge-expiry-days",
        "open-challenges",
        "challenges-per-hour",
        "push-registrations-per-address",
        "bots",
        "bot-pairing-seconds",
        "bot-move-seconds",
        "max-connections",
        "max-connections-per-address",
        "idle-timeout",
        "page-view-max-bytes",
        "page-views-per-address",
        "analytics-days",
        "analytics-rows",
        "drain-seconds",
        "queue-limit",
        "queue-wait",
        "login-failures-per-account",
        "login-failures-per-address",
        "reset-mails-per-account",
        "reset-mails-per-address",
    };
    return keys;
}

std::string ServerConfig::basePath() const {
    const auto scheme = baseUrl.find("://");
    const auto slash = baseUrl.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? "/" : baseUrl.substr(slash);
}

std::string readSecretFile(const std::filesystem::path& file) {
    Settings settings;
    readConfigFile(file, settings);
    const auto it = settings.find("app-secret");
    if (it == settings.end()) {
        throw std::invalid_argument(file.string() + " holds no app_secret= line");
    }
    return it->second.value;
}

ServerConfig parseConfig(const std::vector<std::string>& args, ConfigUse use) {
    Settings fromFlags;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            throw std::invalid_argument("unexpected argument " + arg + " (see --help)");
        }
        std::string key = arg.substr(2);
        std::string value;
        const auto eq = key.find('=');
        if (eq != std::string::npos) {
            value = key.substr(eq + 1);
            key = key.substr(0, eq);
        } else if (!isBoolean(normalise(key))) {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument("--" + key + " needs a value");
            }
            value = args[++i];
        }
        fromFlags[normalise(key)] = Setting{value, {}};
    }
    Settings merged;
    if (const auto it = fromFlags.find("config"); it != fromFlags.end()) {
        readConfigFile(it->second.value, merged);
        // A file's secret line (as in the local configuration) counts as --app-secret.
    }
    for (const auto& [key, setting] : fromFlags) {
        merged[key] = setting;
    }
    // Given on the command line, a secret file overrides a secret from the config file.
    if (fromFlags.count("secret-file") && !fromFlags.count("app-secret")) {
        merged.erase("app-secret");
    }
    ServerConfig config;
    applySettings(merged, config);
    validate(config, use);
    return config;
}

std::string usage() {
    return R"(zanfolino-server: the zanfolino game service

  --config FILE          key=value settings (flags override them)
  --listen ADDR          address to listen on (127.0.0.1)
  --port N               port (8443; 0 picks a free one)
  --cert FILE --key FILE TLS certificate chain and key (PEM); without them plain HTTP
  --secret-file FILE     file with a line app_secret=<60 letters and digits>
  --app-secret TEXT      the application secret itself
  --db FILE              SQLite database (zanfolino-server.db); created when missing
  --fresh                delete the database first (SQLite only)
  --list-flags           operator command: list the open flags on players' plays (scores held
                         back from the highscore) of the storage given, then exit
  --clear-flags ID       operator command: clear the open flags of player ID, so that his score
                         counts again, then exit
  --storage KIND         sqlite (the --db file) or postgresql (the --pg-url database)
  --pg-url TEXT          libpq connection string, e.g. "host=/run/postgresql dbname=zanfolino"
                         or postgresql://user@host/db (a password is better kept in ~/.pgpass)
  --pg-connections N     PostgreSQL connections of this process (8)
  --metrics-listen ADDR:PORT
                         serve /metrics (Prometheus) and /health there, plain HTTP (off)
  --reuse-port           share the port with other service processes (SO_REUSEPORT)
  --base-url URL         public base URL ending in / (https://localhost:8443/)
  --content DIR          content folder (catalog.json, pictures/); default: the shipped one
  --pictures DIR         picture folder (default: <content>/pictures)
  --outbox DIR           folder for outgoing mails (default: outbox next to the database)
  --threads N            network threads (one per core, at most 8)
  --workers N            worker threads for storage (one per core)
  --hash-threads N       threads for password hashing (2; more slow everything down)
  --argon2-ops N --argon2-mem-kib N   password hashing cost (libsodium interactive)
  --session-days N       lifetime of an access token (90)
  --push-channels-per-player N --push-channels N
                         open push channels per player and in all (5, 10000)
  --question-time N --rounds N --sponsors-per-page N --request-timeout N --app-link URL
                         values of the settings answer (20, 6, 4, 20, <base>site/store?id=2)
  --answer-grace N       seconds beyond a round's 3 x question time before its answers
                         count as none (30)
  --move-timeout-days N  a running duel whose active player waits this long is lost by him (7)
  --challenge-expiry-days N
                         an unanswered challenge or search vanishes after this (7)
  --open-challenges N    challenges of one player waiting for an answer (30; 0: no limit)
  --challenges-per-hour N          challenges one player may send per hour (60; 0: no limit)
  --push-registrations-per-address N   new push devices per address and hour that no login
                         has bound yet (20; 0: no limit)
  --bots N               computer players, made at start when missing (8, at most 24; 0: none)
  --bot-pairing-seconds N
                         a search for a random opponent that nobody joins this long is
                         paired with a computer player (15)
  --bot-move-seconds MIN-MAX
                         a computer player moves this many seconds after its turn came, at
                         random between the two (3-40; decimals allowed)
  --max-connections N    open connections in total (5000; at most the descriptor limit allows)
  --max-connections-per-address N  open connections from one address (256)
  --idle-timeout N       seconds a keep-alive connection may wait for its next request (120;
                         5 while more than 3/4 of --max-connections are open)
  --queue-limit N        requests that may wait for a worker, per pool (1000)
  --queue-wait N         seconds a request may wait for a worker (15)
  --login-failures-per-account N   wrong passwords per name in 15 minutes (10; 0: no limit)
  --login-failures-per-address N   wrong passwords and reset links per address, 15 minutes (100)
  --reset-mails-per-account N      reset mails per account and hour (3)
  --reset-mails-per-address N      reset requests per address and hour (20)
  --page-view-max-bytes N     biggest analytics page view accepted (4096)
  --page-views-per-address N  analytics page views per address and minute (120; 0: no limit)
  --analytics-days N --analytics-rows N   page views kept: 30 days, at most 50000
  --drain-seconds N      on SIGTERM: time the requests in flight get to finish (10)
  --log-requests         print one line per request (address, method, path, status, time)
                         and one per computer player's move
  --facebook-app-id ID --facebook-app-secret TEXT
                         Facebook sign-in, checked with Facebook's Graph API (off without them;
                         better put the secret into the --config file)
  --facebook-graph-url URL   the Graph API (https://graph.facebook.com/)
  --facebook-timeout-ms N    the longest wait for Facebook's answer (5000)
  --facebook-dev-tokens  accept "dev-<id>" as Facebook tokens: local development only, on a
                         loopback --listen address
)";
}

}  // namespace zanfolino::server
