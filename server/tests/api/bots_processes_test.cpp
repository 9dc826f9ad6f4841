// The computer players of the built executable: a planned move survives a kill -9 and is made
// once after the restart, and two processes on one PostgreSQL database make every move once
// between them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "fake_clock.h"
#include "pg_test_server.h"
#include "service_process.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

std::string text(std::int64_t n) {
    return std::to_string(n);
}

// The API of one process, as the app uses it.
class Remote {
public:
    explicit Remote(std::uint16_t port) : port_(port) {}

    ClientResponse post(const std::string& endpoint, const FormFields& fields,
                        const std::string& token = {}) const {
        return client().request(
            "POST", "/apiv2/" + endpoint + (token.empty() ? "" : "?access-token=" + token),
            encodeForm(ApiClient::sign(fields)));
    }
    json get(const std::string& endpoint, FormFields fields, const std::string& token) const {
        fields["access-token"] = token;
        const auto r = client().get("/apiv2/" + endpoint + "?" + encodeForm(fields));
        EXPECT_EQ(r.status, 200) << endpoint << ": " << r.body;
        return r.status == 200 ? r.json() : json::object();
    }

private:
    HttpsClient client() const { return HttpsClient(port_, TestCertificates::get().ca); }
    std::uint16_t port_;
};

struct Player {
    std::int64_t id = 0;
    std::string token;
};

Player join(const Remote& api, const std::string& name) {
    const auto r = api.post("players/do/register", registration(name));
    EXPECT_EQ(r.status, 200) << r.body;
    return {r.json().value("player_id", std::int64_t{0}), r.json().value("access_token", "")};
}

// Plays the round on turn, every answer right.
void playTurn(const Remote& api, const Player& p, std::int64_t game) {
    const json duel = api.get("games/get/status", {{"game_id", text(game)}}, p.token);
    const std::int64_t round = duel["active_round"];
    FormFields start{{"game_id", text(game)}};
    if (duel["rounds"][text(round)]["categorie_id"] == 0) {
        const json offer = api.get("categories/get/random", {}, p.token);
        start["categorie_id"] = text(offer[0]["categorie_id"].get<std::int64_t>());
    }
    const auto started = api.post("rounds/do/startround", start, p.token);
    ASSERT_EQ(started.status, 200) << started.body;
    FormFields answers{{"game_id", text(game)}, {"round_id", text(round)}};
    for (std::size_t q = 0; q < 3; ++q) {
        answers["question" + text(static_cast<std::int64_t>(q) + 1) + "_answer"] =
            text(started.json()["questions"][q]["correct_answer"].get<int>());
    }
    const auto r = api.post("rounds/do/answerround", answers, p.token);
    ASSERT_EQ(r.status, 200) << r.body;
}

template <typename Check>
bool eventually(Check check, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (check()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return check();
}

// One value of a query on an SQLite file, read-only beside the running service.
std::string sqliteValue(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(handle, 2000);
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* column = sqlite3_column_text(stmt, 0);
        value = column ? reinterpret_cast<const char*>(column) : "NULL";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return value;
}

class BotProcesses : public ::testing::Test {
protected:
    BotProcesses() {
        std::ofstream(dir.path() / "secret.conf") << "app_secret=" << kTestSecret << "\n";
        const auto& certs = TestCertificates::get();
        flags = " --secret-file " + (dir.path() / "secret.conf").string() + " --cert " +
                certs.cert.string() + " --key " + certs.key.string() + " --outbox " +
                (dir.path() / "out").string() +
                " --argon2-ops 1 --argon2-mem-kib 64 --port 0 --log-requests";
    }

    TempDir dir;
    std::string flags;
};

// The bot's move is planned (a row with its due time) when the service is killed; the service
// started again on the same file makes it once, when it is due, and goes on with the next.
TEST_F(BotProcesses, AMoveDueWhenTheServiceIsKilledIsMadeOnceAfterTheRestart) {
    if (testStorage() == StorageKind::Postgresql) {
        GTEST_SKIP() << "one SQLite process is killed; the PostgreSQL processes are below";
    }
    const auto db = dir.path() / "s.db";
    const std::string sqlite =
        flags + " --db " + db.string() + " --bots 1 --bot-pairing-seconds 0 --bot-move-seconds 2-2";
    std::int64_t game = 0;
    Player hans;
    std::string dueMs;
    {
        ServiceProcess first(sqlite);
        const Remote api(first.port());
        hans = join(api, "Hans");
        const auto seek = api.post("games/do/startgame", {{"opponent_id", ""}}, hans.token);
        ASSERT_EQ(seek.status, 200) << seek.body;
        game = seek.json()["game_id"];
        ASSERT_TRUE(eventually(
            [&] { return api.get("games/get/activegames", {}, hans.token)["games"].size() == 1; }));
        playTurn(api, hans, game);
        ASSERT_TRUE(
            eventually([&] { return sqliteValue(db, "SELECT COUNT(*) FROM bot_moves") == "1"; }));
        dueMs = sqliteValue(db, "SELECT due_ms FROM bot_moves");
        first.killHard();
        EXPECT_EQ(first.count("played duel"), 0) << "killed before the move was due";
    }
    ServiceProcess second(sqlite);
    const Remote api(second.port());
    ASSERT_TRUE(eventually([&] {
        return api.get("games/get/status", {{"game_id", text(game)}},
                       hans.token)["active_player"] == hans.id;
    })) << "the bot played rounds 1 and 2";
    EXPECT_EQ(second.count("played duel " + text(game) + " round 1"), 1);
    EXPECT_EQ(second.count("played duel " + text(game) + " round 2"), 1);
    EXPECT_EQ(sqliteValue(db, "SELECT COUNT(*) FROM duel_plays WHERE played = 1"), "3");
    // Made once the due time the killed process had stored had come.
    const json duel = api.get("games/get/status", {{"game_id", text(game)}}, hans.token);
    EXPECT_EQ(duel["rounds"]["1"]["answersOpponent"].size(), 3u) << duel;
    const std::string playedMs = sqliteValue(
        db, "SELECT played_ms FROM duel_plays WHERE round_no = 1 AND side = 1 AND played = 1");
    ASSERT_FALSE(dueMs.empty());
    ASSERT_FALSE(playedMs.empty());
    EXPECT_GE(std::stoll(playedMs), std::stoll(dueMs));
    EXPECT_LT(std::stoll(playedMs), std::stoll(dueMs) + 2000) << "made soon after it was due";
}

// Two processes with the same computer players on one PostgreSQL database, each player's
// requests dealt to both: every bot move of the duels is made once, by one of them.
TEST_F(BotProcesses, TwoProcessesOnPostgresqlMakeEachMoveOnce) {
    if (testStorage() != StorageKind::Postgresql) {
        GTEST_SKIP() << "runs with the tests on PostgreSQL (server.api.pg.*)";
    }
    const std::string database = PgTestServer::get().database();
    const std::string pg = flags + " --storage postgresql --pg-connections 3 --pg-url '" +
                           database +
                           "' --rounds 3 --bots 2 --bot-pairing-seconds 0 "
                           "--bot-move-seconds 0-0.1";
    ServiceProcess a(pg);
    ServiceProcess b(pg);
    const Remote apiA(a.port());
    const Remote apiB(b.port());
    const Remote* apis[] = {&apiA, &apiB};
    // Started together, they made the computer players once.
    EXPECT_EQ(
        PgTestServer::get().query(database, "SELECT COUNT(*) FROM accounts WHERE computer = 1"),
        "2|\n");

    // Three players challenge a bot found by name, three seek a random opponent one after the
    // other (each paired with a bot before the next one seeks).
    constexpr int kPlayers = 6;
    std::vector<Player> players;
    std::vector<std::int64_t> games;
    for (int i = 0; i < kPlayers; ++i) {
        const Remote& api = *apis[i % 2];
        players.push_back(join(api, "Spieler" + text(i)));
        const Player& p = players.back();
        std::string opponent;
        if (i < 3) {
            const json found = api.get("players/get/search", {{"username", "_"}}, p.token);
            ASSERT_FALSE(found.empty());
            opponent = text(
                found[static_cast<std::size_t>(i) % found.size()]["player_id"].get<std::int64_t>());
        }
        const auto r = api.post("games/do/startgame", {{"opponent_id", opponent}}, p.token);
        ASSERT_EQ(r.status, 200) << r.body;
        games.push_back(r.json()["game_id"]);
        ASSERT_TRUE(eventually([&] {
            return api.get("games/get/activegames", {}, p.token)["games"].size() == 1;
        })) << "accepted or paired";
    }

    // Every player plays his duel to its end, asking either process by turns.
    for (int turn = 0;; ++turn) {
        bool running = false;
        for (int i = 0; i < kPlayers; ++i) {
            const Remote& api = *apis[(i + turn) % 2];
            const Player& p = players[static_cast<std::size_t>(i)];
            const json duel = api.get("games/get/status", {{"game_id", text(games[i])}}, p.token);
            // Running, someone is on turn; finished, nobody.
            const bool finished = duel.value("active_player", std::int64_t{-1}) == 0;
            running = running || !finished;
            if (duel["active_player"] == p.id) {
                playTurn(api, p, games[i]);
            }
        }
        if (!running) {
            break;
        }
        ASSERT_LT(turn, 2000) << "the duels did not end";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // The bot plays rounds 1, 2 and 3 of each duel (the player opens 1 and 3): 18 moves, each
    // once, and 3 challenges accepted once.
    std::map<std::string, int> moves;
    int byA = 0;
    int byB = 0;
    int accepted = 0;
    const std::regex played("played duel ([0-9]+) round ([0-9]+)");
    for (ServiceProcess* process : {&a, &b}) {
        for (const std::string& line : process->lines()) {
            std::smatch match;
            if (std::regex_search(line, match, played)) {
                ++moves[match[1].str() + "/" + match[2].str()];
                ++(process == &a ? byA : byB);
            }
            accepted += line.find("accepted duel") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_EQ(moves.size(), 18u);
    for (const auto& [move, times] : moves) {
        EXPECT_EQ(times, 1) << "duel/round " << move;
    }
    EXPECT_EQ(accepted, 3);
    std::printf("bot moves: %d by the first process, %d by the second\n", byA, byB);
    RecordProperty("moves_first", byA);
    RecordProperty("moves_second", byB);
}

}  // namespace
}  // namespace zanfolino::server::testing
