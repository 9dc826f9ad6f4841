#include "service.h"

#include "accounts/account_routes.h"
#include "accounts/account_service.h"
#include "accounts/facebook_verifier.h"
#include "accounts/outbox.h"
#include "accounts/password_hasher.h"
#include "analytics/analytics_capture.h"
#include "analytics/analytics_routes.h"
#include "api/api_endpoint.h"
#include "api/signature.h"
#include "bots/bot_roster.h"
#include "bots/bot_runner.h"
#include "common/clock.h"
#include "common/crypto.h"
#include "duels/duel_routes.h"
#include "duels/duel_service.h"
#include "friends/friend_routes.h"
#include "friends/friend_service.h"
#include "friends/player_search.h"
#include "learn/learn_routes.h"
#include "learn/learn_service.h"
#include "push/push_channel.h"
#include "push/push_hub.h"
#include "push/push_notifier.h"
#include "questions/catalog.h"
#include "questions/live_question_bank.h"
#include "questions/picture_library.h"
#include "questions/picture_routes.h"
#include "questions/question_bank.h"
#include "routes.h"
#include "storage/open_storage.h"

#include <algorithm>
#include <random>
#include <thread>

#ifndef ZANFOLINO_SERVER_SOURCE_CONTENT
#define ZANFOLINO_SERVER_SOURCE_CONTENT ""
#endif

namespace zanfolino::server {

namespace {

std::filesystem::path contentDir(const ServerConfig& config) {
    return config.contentDir.empty() ? defaultContentDir() : config.contentDir;
}

std::filesystem::path picturesDir(const ServerConfig& config) {
    return config.picturesDir.empty() ? contentDir(config) / "pictures" : config.picturesDir;
}

std::filesystem::path outboxDir(const ServerConfig& config) {
    if (!config.outboxDir.empty()) {
        return config.outboxDir;
    }
    return std::filesystem::absolute(config.database).parent_path() / "outbox";
}

Argon2Cost argon2Cost(const ServerConfig& config) {
    Argon2Cost cost = Argon2Cost::interactive();
    if (config.argon2Ops != 0) {
        cost.opsLimit = config.argon2Ops;
    }
    if (config.argon2MemKiB != 0) {
        cost.memLimitBytes = config.argon2MemKiB * 1024;
    }
    return cost;
}

std::unique_ptr<FacebookVerifier> facebookVerifier(const ServerConfig& config) {
    if (config.facebookDevTokens) {
        return std::make_unique<DevFacebookVerifier>();
    }
    if (!config.facebookAppId.empty()) {
        GraphSettings graph;
        graph.baseUrl = config.facebookGraphUrl;
        graph.appId = config.facebookAppId;
        graph.appSecret = config.facebookAppSecret;
        graph.timeout = std::chrono::milliseconds(config.facebookTimeoutMs);
        return std::make_unique<GraphFacebookVerifier>(std::move(graph));
    }
    return std::make_unique<DisabledFacebookVerifier>();
}

PushLimits pushLimits(const ServerConfig& config) {
    PushLimits limits;
    limits.channelsPerPlayer = static_cast<std::size_t>(config.pushChannelsPerPlayer);
    limits.channels = static_cast<std::size_t>(config.pushChannels);
    limits.registrationsPerAddress = config.limits.pushRegistrationsPerAddress;
    return limits;
}

// Every category of the catalog must have enough questions: the service stops at start rather
// than offer a category it cannot fill. The message names the file and the entry.
QuestionBank loadQuestions(const ServerConfig& config, const Catalog& catalog) {
    const auto folder = contentDir(config) / "questions";
    QuestionBank bank = QuestionBank::load(folder, catalog);
    bank.requireEveryCategory(catalog, folder);
    return bank;
}

std::size_t questionCount(const QuestionBank& bank) {
    std::size_t count = 0;
    for (const std::int64_t category : bank.categoryIds()) {
        count += bank.questions(category).size();
    }
    return count;
}

AccountPolicy accountPolicy(const ServerConfig& config) {
    AccountPolicy policy;
    policy.sessionLifetimeMs = std::int64_t{config.sessionDays} * 24 * 60 * 60 * 1000;
    policy.baseUrl = config.baseUrl;
    policy.limits.loginFailuresPerAccount = config.limits.loginFailuresPerAccount;
    policy.limits.loginFailuresPerAddress = config.limits.loginFailuresPerAddress;
    policy.limits.resetMailsPerAccount = config.limits.resetMailsPerAccount;
    policy.limits.resetMailsPerAddress = config.limits.resetMailsPerAddress;
    return policy;
}

// The computer players, made when missing, at work; none with --bots 0.
std::unique_ptr<BotRunner> botRunner(const ServerConfig& config, Storage& storage,
                                     DuelService& duels, const PictureLibrary& pictures,
                                     const Clock& clock) {
    if (config.bots.count == 0) {
        return nullptr;
    }
    auto bots =
        BotRoster::ensure(storage, config.bots.count, pictures.ids("avatars"), clock.nowMs());
    BotRunner::Options options;
    options.bots = config.bots;
    options.singleProcess = config.storage == StorageKind::Sqlite;
    options.log = config.logRequests;
    options.challengeExpiryMs = duels.settings().challengeExpiryMs;
    auto runner = std::make_unique<BotRunner>(storage, duels, clock, std::move(bots), options,
                                              std::random_device{}());
    runner->start(std::chrono::milliseconds(config.bots.tickMs));
    return runner;
}

AnalyticsPolicy analyticsPolicy(const ServerConfig& config) {
    AnalyticsPolicy policy;
    policy.maxBytes = static_cast<std::size_t>(config.limits.pageViewMaxBytes);
    policy.viewsPerAddressPerMinute = config.limits.pageViewsPerAddress;
    policy.keepDays = config.limits.analyticsDays;
    policy.keepRows = config.limits.analyticsRows;
    return policy;
}

}  // namespace

std::filesystem::path defaultContentDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path() / "content";
        if (std::filesystem::exists(installed / "catalog.json")) {
            return installed;
        }
        // The Debian package: /usr/bin/zanfolino-server, /usr/share/zanfolino-server.
        auto packaged = exe.parent_path().parent_path() / "share" / "zanfolino-server";
        if (std::filesystem::exists(packaged / "catalog.json")) {
            return packaged;
        }
    }
    return ZANFOLINO_SERVER_SOURCE_CONTENT;
}

struct Service::Parts {
    Parts(const ServerConfig& config, const Clock& clock)
        : ownedStorage(openStorage(config)),
          storage(*ownedStorage),
          relay(openProcessRelay(config)),
          hasher(argon2Cost(config)),
          facebook(facebookVerifier(config)),
          outbox(outboxDir(config)),
          pictures(picturesDir(config)),
          catalog(contentDir(config) / "catalog.json", pictures),
          questions(loadQuestions(config, catalog)),
          verifier(config.appSecret, clock, storage),
          push(storage, clock, pushLimits(config), *relay),
          notifier(push),
          accounts(storage, hasher, *facebook, outbox, pictures.ids("avatars"), clock,
                   accountPolicy(config), &push),
          friends(storage, clock),
          duels(storage, catalog, questions, clock, duelSettings(config.game), &notifier,
                challengeLimits(config.limits)),
          highscore(storage, duels, clock),
          search(storage),
          learn(storage, questions, catalog, clock),
          analytics(storage, clock, analyticsPolicy(config)),
          api(verifier, [this](const std::string& token) { return accounts.authenticate(token); }),
          bots(botRunner(config, storage, duels, pictures, clock)) {
        outbox.check();
        router.refuseWith(&refusalAnswer);
        addAppRoutes(router, api, config);
        addPictureRoutes(router, api, pictures);
        addAccountRoutes(router, api, accounts);
        addFriendRoutes(router, api, friends, search);
        addDuelRoutes(router, api, duels, highscore);
        addLearnRoutes(router, api, learn);
        addAnalyticsRoutes(router, analytics);
        addResetPageRoutes(router, accounts);
        router.addWebSocket("push/channel", PushChannel::route(push));
        relay->listen([this](const std::string& message) { push.relayed(message); });
    }
    // The relay's listener calls into the hub, which goes before the relay; the computer
    // players push through the hub too.
    ~Parts() {
        bots.reset();
        relay->stop();
    }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    std::unique_ptr<Storage> ownedStorage;  // SQLite or PostgreSQL, as configured
    Storage& storage;
    std::unique_ptr<ProcessRelay> relay;  // to the other processes on the same storage
    PasswordHasher hasher;
    std::unique_ptr<FacebookVerifier> facebook;
    Outbox outbox;
    PictureLibrary pictures;
    Catalog catalog;
    LiveQuestionBank questions;  // replaced on a reload
    SignatureVerifier verifier;
    PushHub push;
    HubPushNotifier notifier;
    AccountService accounts;
    FriendService friends;
    DuelService duels;
    HighscoreService highscore;
    PlayerSearch search;
    LearnService learn;
    AnalyticsCapture analytics;
    ApiEndpointFactory api;
    Router router;
    // Last: it plays through the duel service, so it stops before anything goes.
    std::unique_ptr<BotRunner> bots;
};

Service::Service(const ServerConfig& config, const Clock& clock)
    : parts_((initCrypto(), std::make_unique<Parts>(config, clock))) {}

Service::~Service() = default;

const Router& Service::router() const {
    return parts_->router;
}

PushNotifier& Service::pushNotifier() {
    return parts_->notifier;
}

PushHub& Service::pushHub() {
    return parts_->push;
}

bool Service::storageAnswers() {
    try {
        parts_->storage.read([](Tx&) {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::size_t Service::reload(const ServerConfig& config) {
    // Everything that can fail comes first, so that a refused reload changes nothing.
    QuestionBank bank = loadQuestions(config, parts_->catalog);
    const std::size_t questions = questionCount(bank);
    parts_->questions.replace(std::move(bank));
    parts_->accounts.setLimits(accountPolicy(config).limits);
    return questions;
}

HttpServerOptions Service::httpOptions(const ServerConfig& config) const {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto threadsOr = [](int configured, int fallback) {
        return configured > 0 ? configured : fallback;
    };
    HttpServerOptions options;
    options.listen = config.listen;
    options.port = config.port;
    options.certFile = config.certFile;
    options.keyFile = config.keyFile;
    options.basePath = config.basePath();
    options.networkThreads = threadsOr(config.networkThreads, std::min(cores, 8));
    options.workerThreads = threadsOr(config.workerThreads, std::max(cores, 2));
    options.hashingThreads = threadsOr(config.hashingThreads, std::min(cores, 2));
    options.logRequests = config.logRequests;
    options.reusePort = config.reusePort;
    options.maxConnections = static_cast<std::size_t>(config.limits.maxConnections);
    options.maxConnectionsPerAddress =
        static_cast<std::size_t>(config.limits.maxConnectionsPerAddress);
    options.idleTimeout = std::chrono::seconds(config.limits.idleTimeoutSeconds);
    options.queueLimit = static_cast<std::size_t>(config.limits.queueLimit);
    options.queueWait = std::chrono::seconds(config.limits.queueWaitSeconds);
    options.expectedHashTime = parts_->hasher.hashTime();
    options.drainTimeout = std::chrono::seconds(config.limits.drainSeconds);
    options.stopping = [&push = parts_->push] { push.stopHellos(); };
    return options;
}

}  // namespace zanfolino::server
