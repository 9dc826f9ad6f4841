// zanfolino-server: the game service the app talks to.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "common/clock.h"
#include "common/config.h"
#include "common/log_line.h"
#include "duels/duel_answers.h"
#include "http/http_server.h"
#include "metrics/metrics.h"
#include "metrics/metrics_server.h"
#include "ops/operator_command.h"
#include "ops/player_admin.h"
#include "ops/sqlite_backup.h"
#include "ops/systemd_notify.h"
#include "push/push_hub.h"
#include "questions/catalog.h"
#include "questions/picture_library.h"
#include "questions/question_bank.h"
#include "questions/question_import.h"
#include "service.h"
#include "storage/migrations.h"
#include "storage/open_storage.h"
#include "storage/pg_connection.h"
#include "storage/sqlite_db.h"

namespace {

using namespace zanfolino::server;

void deleteDatabase(const std::filesystem::path& db) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(db.string() + suffix);
    }
}

// The SQLite file with its write-ahead log, in bytes.
std::int64_t sqliteBytes(const std::filesystem::path& db) {
    std::int64_t bytes = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(db.string() + suffix, ec);
        bytes += ec ? 0 : static_cast<std::int64_t>(size);
    }
    return bytes;
}

// The operator commands on the plausibility flags: they open the storage (migrating it like a
// start would), do their work and end.
int runOperatorCommand(const ServerConfig& config, const Clock& clock) {
    const auto storage = openStorage(config);
    if (config.listFlags) {
        const auto flags = storage->read([](Tx& tx) { return tx.fairPlay().openFlags(); });
        std::printf("%zu open flag%s\n", flags.size(), flags.size() == 1 ? "" : "s");
        for (const PlayFlag& flag : flags) {
            std::printf("flag %lld  player %lld (%s)  %s  %s%s  %s\n",
                        static_cast<long long>(flag.id), static_cast<long long>(flag.player),
                        flag.username.c_str(), isoUtc(flag.createdMs).c_str(),
                        flag.kind == FlagKind::FastRound ? "fast round" : "share of right answers",
                        flag.kind == FlagKind::FastRound
                            ? (" (duel " + std::to_string(flag.duelId) + " round " +
                               std::to_string(flag.roundNo) + ")")
                                  .c_str()
                            : "",
                        flag.detail.c_str());
        }
        return 0;
    }
    const std::int64_t player = config.clearFlagsOf;
    const int cleared =
        storage->transact([&](Tx& tx) { return tx.fairPlay().clearFlags(player, clock.nowMs()); });
    std::printf("cleared %d flag%s of player %lld\n", cleared, cleared == 1 ? "" : "s",
                static_cast<long long>(player));
    return 0;
}

// SIGHUP: the configuration is read again and what can change without a restart changes; a
// configuration that no longer reads keeps the running one and says why.
void reload(const std::vector<std::string>& args, Service& service, HttpServer& server) {
    notifySystemd("RELOADING=1");
    try {
        const ServerConfig config = parseConfig(args);
        const std::size_t questions = service.reload(config);
        server.setLogRequests(config.logRequests);
        LogLine("reload")
            .add("result", "done")
            .add("log-requests", config.logRequests ? "true" : "false")
            .add("questions", static_cast<std::int64_t>(questions))
            .print();
        notifySystemd("READY=1\nSTATUS=reloaded");
    } catch (const std::exception& e) {
        // The running configuration stays.
        LogLine("reload").add("result", "refused").add("error", e.what()).print();
        notifySystemd(std::string("READY=1\nSTATUS=reload refused: ") + e.what());
    }
}

// backup, restore, schema, migrate, the players' commands: on the storage the settings name, then
// exit.
int runStorageCommand(const OperatorCommand& command, const ServerConfig& config,
                      const Clock& clock) {
    const auto started = std::chrono::steady_clock::now();
    const auto ms = [&started] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    };
    if (command.name == "check-questions") {
        // The checks of a start, against the catalog of the configured content.
        const auto content = config.contentDir.empty() ? defaultContentDir() : config.contentDir;
        const PictureLibrary pictures(config.picturesDir.empty() ? content / "pictures"
                                                                 : config.picturesDir);
        const Catalog catalog(content / "catalog.json", pictures);
        const QuestionBank bank = QuestionBank::load(command.file, catalog);
        bank.requireEveryCategory(catalog, command.file);
        std::size_t questions = 0;
        for (const std::int64_t category : bank.categoryIds()) {
            questions += bank.questions(category).size();
        }
        std::printf("%s: %zu questions in %zu categories, every check passed\n",
                    command.file.c_str(), questions, bank.categoryIds().size());
        return 0;
    }
    if (command.name == "import-questions") {
        const auto content = config.contentDir.empty() ? defaultContentDir() : config.contentDir;
        const PictureLibrary pictures(config.picturesDir.empty() ? content / "pictures"
                                                                 : config.picturesDir);
        const Catalog catalog(content / "catalog.json", pictures);
        const auto bank = command.into.empty() ? content / "questions" : command.into;
        const ImportedQuestions imported = importQuestions(command.file, bank, catalog);
        std::string categories;
        for (const std::int64_t category : imported.categories) {
            if (!categories.empty()) {
                categories += ',';
            }
            categories += std::to_string(category);
        }
        LogLine("import-questions")
            .add("result", "done")
            .add("into", bank.string())
            .add("questions", static_cast<std::int64_t>(imported.questions))
            .add("categories", categories)
            .add("bank-questions", static_cast<std::int64_t>(imported.bankQuestions))
            .print();
        std::printf("%zu new questions in %s; a reload of the service serves them\n",
                    imported.questions, bank.c_str());
        return 0;
    }
    if (command.name == "list-players" || command.name == "find-player") {
        const auto storage = openStorage(config);
        PlayerAdmin admin(*storage, clock);
        const auto accounts = command.name == "list-players"
                                  ? admin.list(command.limit)
                                  : admin.find(command.target, command.limit);
        std::fputs(playerTable(accounts).c_str(), stdout);
        return 0;
    }
    if (command.name == "block" || command.name == "unblock") {
        const auto storage = openStorage(config);
        PlayerAdmin admin(*storage, clock);
        const Account account =
            command.name == "block" ? admin.block(command.player) : admin.unblock(command.player);
        std::printf("player %lld (%s): %s\n", static_cast<long long>(account.id),
                    account.username.c_str(),
                    account.blockedMs != 0 ? (stateOf(account) + ", no session left").c_str()
                                           : "not blocked");
        return 0;
    }
    if (command.name == "delete-player") {
        const auto storage = openStorage(config);
        const Account account = PlayerAdmin(*storage, clock).erase(command.player);
        LogLine("delete-player").add("result", "done").add("player", account.id).print();
        return 0;
    }
    if (command.name == "migrate") {
        openStorage(config);  // opening migrates, as a start does
        std::printf("the schema is up to date\n");
        return 0;
    }
    if (config.storage == StorageKind::Postgresql) {
        throw std::invalid_argument(
            command.name +
            " works on the SQLite file; for PostgreSQL use its own tools (pg_dump, pg_restore, "
            "psql), see the README");
    }
    if (command.name == "schema") {
        SqliteDb db(config.database.string());
        std::printf("schema version %d (this service writes %d)\n", schemaVersionOf(db),
                    latestSchemaVersion());
        return 0;
    }
    const bool backup = command.name == "backup";
    const BackupFigures figures =
        backup ? backupSqlite(config.database, command.file)
               : restoreSqlite(command.file, config.database, command.replace);
    LogLine(command.name)
        .add("result", "done")
        .add(backup ? "from" : "into", config.database.string())
        .add(backup ? "to" : "from", command.file.string())
        .add("bytes", figures.bytes)
        .add("schema", figures.schemaVersion)
        .addMs("ms", ms())
        .print();
    return 0;
}

int run(const std::vector<std::string>& rawArgs) {
    const OperatorCommand command = splitOperatorCommand(rawArgs);
    const std::vector<std::string>& args = command.settings;
    const ServerConfig config =
        parseConfig(args, command.name.empty() ? ConfigUse::Serve : ConfigUse::Operate);
    const SystemClock clock;
    if (config.isOperatorCommand()) {
        return runOperatorCommand(config, clock);
    }
    if (!command.name.empty()) {
        return runStorageCommand(command, config, clock);
    }
    if (config.fresh && config.storage == StorageKind::Sqlite) {
        deleteDatabase(config.database);
    }
    // Every thread inherits this mask (the service's own start threads too, the network threads
    // later), so the signals reach only sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    Service service(config, clock);

    HttpServerOptions options = service.httpOptions(config);
    raiseOpenFileLimit();

    Metrics metrics;
    if (!config.metricsListen.empty()) {
        options.answered = [&metrics](const std::string& endpoint, int status,
                                      std::chrono::microseconds took) {
            metrics.answered(endpoint, status, took);
        };
        options.started = [&metrics](const char* pool, std::chrono::microseconds waited) {
            metrics.started(pool, waited);
        };
    }
    HttpServer server(options, service.router());
    const std::uint16_t port = server.start();
    std::unique_ptr<MetricsServer> metricsServer;
    if (!config.metricsListen.empty()) {
        MetricsServer::Sources sources;
        sources.now = [&] {
            Metrics::Now now;
            now.openConnections = server.openConnections();
            now.waitingRequests = server.waitingRequests();
            now.pushChannels = service.pushHub().openChannels();
            if (config.storage == StorageKind::Sqlite) {
                now.databaseBytes = sqliteBytes(config.database);
            }
            return now;
        };
        sources.storageAnswers = [&service] { return service.storageAnswers(); };
        metricsServer = std::make_unique<MetricsServer>(config.metricsListen, config.metricsPort,
                                                        metrics, std::move(sources));
        const std::uint16_t metricsPort = metricsServer->start();
        const bool v6 = config.metricsListen.find(':') != std::string::npos;
        std::printf("metrics on http://%s%s%s:%u/metrics\n", v6 ? "[" : "",
                    config.metricsListen.c_str(), v6 ? "]" : "", metricsPort);
    }
    const bool v6 = config.listen.find(':') != std::string::npos;
    std::printf("listening on %s://%s%s%s:%u/\n", server.usesTls() ? "https" : "http",
                v6 ? "[" : "", config.listen.c_str(), v6 ? "]" : "", port);
    if (config.storage == StorageKind::Postgresql) {
        // Named without its password, which the connection string may hold.
        std::printf("storage: PostgreSQL, %s\n", describeConnection(config.pgUrl).c_str());
    }
    std::fflush(stdout);
    notifySystemd("READY=1\nSTATUS=serving");

    int received = 0;
    while (sigwait(&signals, &received) == 0 && received == SIGHUP) {
        reload(args, service, server);
    }
    notifySystemd("STOPPING=1");
    std::printf("stopping: finishing the requests in flight\n");
    if (metricsServer) {
        metricsServer->stop();
    }
    server.stop();
    std::printf("stopped\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each log line reaches a pipe at once
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << usage() << operatorUsage();
            return 0;
        }
    }
    try {
        return run(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "zanfolino-server: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zanfolino-server: %s\n", e.what());
        return 1;
    }
}
