// Many players playing duels at once against a running game service, then a check of its
// database against what the players were told:
//
//   bench_duel_play PORT CA_FILE SECRET_FILE DB PLAYERS SECONDS
//
// DB is the SQLite file the service writes, or "postgresql:" and the libpq connection string of
// the PostgreSQL database that the service processes share.
//
// Each player is a thread with its own HTTPS connection that plays like the app: it loads its
// lists, plays every round on turn (choosing from the random categories or fetching the
// round, sometimes twice as after a crash, and now and then sending its answers a second
// time, and now and then sending them twice at once over both its connections, as an app whose
// first answer seemed lost: with several processes on one port the two often reach two
// processes), seeks a random opponent while it has fewer than three duels running, dismisses
// finished duels and looks at the highscore now and then. Any answer but 200 is an error.
// Afterwards every round a player was told was counted must be in the database exactly as
// sent, the database must hold no other (one would be a round whose answer was lost on the
// way), every duel's plays must follow the order of turns, and every player's highscore tally
// must equal the sum over his duels (a round counted twice would show there).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "api/form.h"
#include "api/signature.h"
#include "common/config.h"
#include "https_client.h"
#include "rules/points.h"
#include "rules/score.h"
#include "storage/pg_connection.h"
#include "storage/pg_storage.h"
#include "storage/sqlite_db.h"
#include "storage/sqlite_storage.h"

namespace {

using namespace zanfolino::server;
using nlohmann::json;
using testing::ClientResponse;
using testing::HttpsClient;
using Clock = std::chrono::steady_clock;

// (game, round number, player) → the answers the service accepted.
using Play = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

struct Totals {
    std::mutex mutex;
    std::map<Play, std::vector<int>> acknowledged;
    std::map<std::string, std::size_t> requests;  // by endpoint
    std::vector<double> latenciesMs;
    std::size_t errors = 0;
    std::vector<std::string> firstErrors;
    std::size_t sentTwiceAtOnce = 0;
};

std::int64_t wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class Player {
public:
    Player(std::uint16_t port, const std::string& ca, const std::string& secret, Totals& totals,
           std::uint64_t seed)
        : http_(port, ca), echo_(port, ca), secret_(secret), totals_(totals), random_(seed) {}

    bool join(const std::string& name) {
        FormFields fields{
            {"avatar_id", "1"},        {"username", name},         {"email", name + "@example.de"},
            {"password", "lasttest1"}, {"device_type", "android"}, {"device_key", ""},
            {"app_version", "1"}};
        const auto answer = post("players/do/register", fields, false);
        if (!answer) {
            return false;
        }
        id_ = (*answer)["player_id"];
        token_ = (*answer)["access_token"];
        return true;
    }

    void play(Clock::time_point until) {
        std::size_t loops = 0;
        while (Clock::now() < until) {
            const auto lists = get("games/get/activegames", {});
            if (!lists) {
                continue;
            }
            bool moved = false;
            for (const json& game : (*lists)["games"]) {
                if (game["active_player"] == id_) {
                    playTurn(game["game_id"]);
                    moved = true;
                }
            }
            for (const json& game : (*lists)["finished"]) {
                get("games/get/dismissgame", {{"game_id", text(game["game_id"])}});
            }
            if ((*lists)["challenged"].empty() && (*lists)["games"].size() < 3) {
                post("games/do/startgame", {{"opponent_id", ""}});
            }
            if (++loops % 20 == 0) {
                get("players/get/highscore", {});
            }
            if (!moved) {
                // Waiting for the opponents: the app would show the lists.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

private:
    static std::string text(const json& value) {
        return value.is_string() ? value.get<std::string>() : value.dump();
    }

    void playTurn(std::int64_t game) {
        const std::string g = std::to_string(game);
        const auto status = get("games/get/status", {{"game_id", g}});
        if (!status) {
            return;
        }
        const std::string number = text((*status)["active_round"]);
        const json& entry = (*status)["rounds"][number];
        std::optional<json> round;
        if (entry["categorie_id"] == 0) {
            const auto offer = get("categories/get/random", {});
            if (!offer || offer->empty()) {
                return;
            }
            const json& category = (*offer)[random_() % offer->size()];
            round = post("rounds/do/startround",
                         {{"game_id", g}, {"categorie_id", text(category["categorie_id"])}});
        } else {
            round = get("rounds/get/status", {{"game_id", g}, {"round_id", number}});
            if (round && random_() % 30 == 0) {
                round = get("rounds/get/status", {{"game_id", g}, {"round_id", number}});
            }
        }
        if (!round) {
            return;
        }
        FormFields answers{{"game_id", g}, {"round_id", number}};
        std::vector<int> sent;
        for (std::size_t q = 0; q < 3; ++q) {
            const int right = (*round)["questions"][q]["correct_answer"];
            const auto roll = random_() % 10;
            const int answer = roll < 6 ? right : roll < 9 ? right % 4 + 1 : -1;
            sent.push_back(answer);
            answers["question" + std::to_string(q + 1) + "_answer"] = std::to_string(answer);
        }
        std::optional<json> echoed;
        std::thread echo;
        if (random_() % 10 == 0) {
            echo =
                std::thread([&] { echoed = post("rounds/do/answerround", answers, true, &echo_); });
        }
        const auto won = post("rounds/do/answerround", answers);
        if (echo.joinable()) {
            echo.join();
            const std::lock_guard lock(totals_.mutex);
            ++totals_.sentTwiceAtOnce;
        }
        if (echoed && won && *echoed != *won) {
            fail("an answer sent twice at once was answered differently: " + echoed->dump() +
                 " and " + won->dump());
        }
        if (!won) {
            return;
        }
        {
            const std::lock_guard lock(totals_.mutex);
            totals_.acknowledged[{game, std::stoll(number), id_}] = sent;
        }
        if (random_() % 20 == 0) {
            // The app sends the journaled answers again after a restart.
            const auto again = post("rounds/do/answerround", answers);
            if (again && *again != *won) {
                fail("a resent answer was answered differently: " + again->dump() + " after " +
                     won->dump());
            }
        }
    }

    std::optional<json> get(const std::string& endpoint, FormFields fields) {
        fields["access-token"] = token_;
        return send(endpoint, "GET", "/apiv2/" + endpoint + "?" + encodeForm(fields), {}, http_);
    }

    std::optional<json> post(const std::string& endpoint, FormFields fields, bool withToken = true,
                             HttpsClient* http = nullptr) {
        // A (timestamp, hash) pair is accepted once per player and endpoint: each signature
        // gets a later time than this player's last.
        std::int64_t previous = lastTimestamp_.load();
        std::int64_t timestamp = 0;
        do {
            timestamp = std::max(wallMs(), previous + 1);
        } while (!lastTimestamp_.compare_exchange_weak(previous, timestamp));
        fields["timestamp"] = std::to_string(timestamp);
        fields["app_id"] = kAppId;
        fields["hash"] = signFields(fields, secret_);
        const std::string target =
            "/apiv2/" + endpoint + (withToken ? "?access-token=" + token_ : std::string());
        return send(endpoint, "POST", target, encodeForm(fields), http ? *http : http_);
    }

    std::optional<json> send(const std::string& endpoint, const std::string& method,
                             const std::string& target, const std::string& body,
                             HttpsClient& http) {
        const auto start = Clock::now();
        ClientResponse response;
        try {
            response = http.request(method, target, body);
        } catch (const std::exception& e) {
            fail(endpoint + ": " + e.what());
            return std::nullopt;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        {
            const std::lock_guard lock(totals_.mutex);
            ++totals_.requests[endpoint];
            totals_.latenciesMs.push_back(ms);
        }
        if (response.status != 200) {
            fail(endpoint + ": " + std::to_string(response.status) + " " + response.body);
            return std::nullopt;
        }
        return response.json();
    }

    void fail(const std::string& what) {
        const std::lock_guard lock(totals_.mutex);
        ++totals_.errors;
        if (totals_.firstErrors.size() < 10) {
            totals_.firstErrors.push_back(what);
        }
    }

    HttpsClient http_;
    HttpsClient echo_;  // the second connection, for answers sent twice at once
    std::atomic<std::int64_t> lastTimestamp_{0};
    std::string secret_;
    Totals& totals_;
    std::mt19937_64 random_;
    std::int64_t id_ = 0;
    std::string token_;
};

// The database the service wrote: the SQLite file, or "postgresql:" and a connection string.
class CheckedDatabase {
public:
    explicit CheckedDatabase(const std::string& spec) {
        const std::string prefix = "postgresql:";
        if (spec.rfind(prefix, 0) == 0) {
            pg_ = std::make_unique<PgConnection>(spec.substr(prefix.size()));
            storage_ = std::make_unique<PgStorage>(spec.substr(prefix.size()), 1);
        } else {
            sqlite_ = std::make_unique<SqliteDb>(spec);
            storage_ = std::make_unique<SqliteStorage>(spec);
        }
    }

    // The rows of a query of whole numbers, `columns` of them.
    std::vector<std::vector<std::int64_t>> rows(const char* sql, int columns) {
        std::vector<std::vector<std::int64_t>> out;
        if (pg_) {
            const PgResult r = pg_->exec(sql);
            for (int row = 0; row < r.rows(); ++row) {
                out.emplace_back();
                for (int c = 0; c < columns; ++c) {
                    out.back().push_back(r.integer(row, c));
                }
            }
            return out;
        }
        Statement s(*sqlite_, sql);
        while (s.step()) {
            out.emplace_back();
            for (int c = 0; c < columns; ++c) {
                out.back().push_back(s.columnInt(c));
            }
        }
        return out;
    }

    Storage& storage() { return *storage_; }

private:
    std::unique_ptr<PgConnection> pg_;
    std::unique_ptr<SqliteDb> sqlite_;
    std::unique_ptr<Storage> storage_;
};

// The database against the players' record; the number of faults found.
std::size_t check(const std::string& dbSpec, const Totals& totals) {
    CheckedDatabase db(dbSpec);
    std::map<Play, std::vector<int>> stored;
    for (const auto& row : db.rows("SELECT p.duel_id, p.round_no, CASE p.side WHEN 0 THEN "
                                   "d.player0 ELSE d.player1 END, p.answer1, p.answer2, p.answer3 "
                                   "FROM duel_plays p JOIN duels d ON d.id = p.duel_id WHERE "
                                   "p.played = 1",
                                   6)) {
        stored[{row[0], row[1], row[2]}] = {static_cast<int>(row[3]), static_cast<int>(row[4]),
                                            static_cast<int>(row[5])};
    }
    std::size_t lost = 0;
    std::size_t differ = 0;
    for (const auto& [play, answers] : totals.acknowledged) {
        const auto it = stored.find(play);
        if (it == stored.end()) {
            ++lost;
        } else if (it->second != answers) {
            ++differ;
        }
    }
    std::size_t unknown = 0;
    for (const auto& [play, answers] : stored) {
        unknown += totals.acknowledged.count(play) ? 0 : 1;
    }

    // Every duel whole: plays in the order of turns, no question twice, tallies that add up.
    Storage& storage = db.storage();
    std::vector<std::int64_t> ids;
    for (const auto& row : db.rows("SELECT id FROM duels", 1)) {
        ids.push_back(row[0]);
    }
    std::size_t outOfTurn = 0;
    std::size_t repeated = 0;
    std::size_t finished = 0;
    std::map<rules::PlayerId, rules::ScoreTally> tallies;
    storage.read([&](Tx& tx) {
        for (const std::int64_t id : ids) {
            const rules::DuelState duel = tx.duels().byId(id)->state;
            finished += rules::isFinished(duel) ? 1 : 0;
            bool gap = false;
            std::set<rules::QuestionId> asked;
            std::size_t questions = 0;
            for (std::size_t r = 0; r < duel.rounds.size(); ++r) {
                const std::size_t opener = r % 2;
                for (const std::size_t side : {opener, 1 - opener}) {
                    const bool played = duel.rounds[r].plays[side].played;
                    outOfTurn += played && gap ? 1 : 0;
                    gap = gap || !played;
                }
                if (duel.rounds[r].category != 0) {
                    for (const auto& q : duel.rounds[r].questions) {
                        asked.insert(q.id);
                        ++questions;
                    }
                }
            }
            repeated += questions - asked.size();
            for (const rules::PlayerId p : duel.players) {
                if (p != 0) {
                    tallies[p] += rules::tallyOf(duel, p);
                }
            }
        }
    });
    std::size_t wrongTallies = 0;
    // The stored score itself: scoreOf answers 0 for a player whose score a plausibility flag
    // holds back (the simulated players answer at once, often all right).
    std::vector<std::pair<std::int64_t, std::int64_t>> players;
    for (const auto& row : db.rows("SELECT player_id, score FROM player_scores", 2)) {
        players.emplace_back(row[0], row[1]);
    }
    storage.read([&](Tx& tx) {
        for (const auto& [p, score] : players) {
            const rules::ScoreTally stored = tx.duels().tallyOf(p);
            const rules::ScoreTally summed = tallies.count(p) ? tallies.at(p) : rules::ScoreTally{};
            const bool scoreRight = score == rules::scoreOf(summed);
            wrongTallies += stored == summed && scoreRight ? 0 : 1;
        }
    });

    std::printf("database: %zu duels (%zu finished), %zu rounds played by a side\n", ids.size(),
                finished, stored.size());
    std::printf(
        "check: %zu lost, %zu stored with other answers, %zu stored that no player was told "
        "of, %zu out of turn, %zu questions repeated in a duel, %zu wrong highscore tallies (a "
        "round counted twice or not at all)\n",
        lost, differ, unknown, outOfTurn, repeated, wrongTallies);
    return lost + differ + unknown + outOfTurn + repeated + wrongTallies;
}

int run(std::uint16_t port, const std::string& ca, const std::string& secretFile,
        const std::string& db, std::size_t count, int seconds) {
    const std::string secret = readSecretFile(secretFile);
    Totals totals;
    std::vector<std::unique_ptr<Player>> players;
    const std::string prefix = "Sim" + std::to_string(wallMs() % 100000) + "x";
    for (std::size_t i = 0; i < count; ++i) {
        players.push_back(std::make_unique<Player>(port, ca, secret, totals, 1000 + i));
    }
    {
        // Registration in parallel, sixteen at a time.
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t) {
            threads.emplace_back([&] {
                for (std::size_t i = next++; i < count; i = next++) {
                    if (!players[i]->join(prefix + std::to_string(i))) {
                        failed = true;
                    }
                }
            });
        }
        for (auto& t : threads) {
            t.join();
        }
        if (failed) {
            std::cerr << "registration failed\n";
            for (const auto& e : totals.firstErrors) {
                std::cerr << "  " << e << "\n";
            }
            return 1;
        }
    }
    totals.requests.clear();
    totals.latenciesMs.clear();

    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (auto& p : players) {
        threads.emplace_back([&p, until] { p->play(until); });
    }
    for (auto& t : threads) {
        t.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::size_t requests = 0;
    for (const auto& [endpoint, n] : totals.requests) {
        requests += n;
    }
    std::sort(totals.latenciesMs.begin(), totals.latenciesMs.end());
    const auto percentile = [&](double p) {
        if (totals.latenciesMs.empty()) {
            return 0.0;
        }
        return totals.latenciesMs[static_cast<std::size_t>(p * (totals.latenciesMs.size() - 1))];
    };
    std::printf(
        "%zu players for %.1f s: %zu requests (%.0f/s), p50 %.1f ms, p99 %.1f ms, %zu "
        "rounds answered (%zu of them sent twice at once), %zu errors\n",
        count, elapsed, requests, requests / elapsed, percentile(0.5), percentile(0.99),
        totals.acknowledged.size(), totals.sentTwiceAtOnce, totals.errors);
    for (const auto& [endpoint, n] : totals.requests) {
        std::printf("  %-28s %zu\n", endpoint.c_str(), n);
    }
    for (const auto& e : totals.firstErrors) {
        std::printf("  error: %s\n", e.c_str());
    }
    const std::size_t faults = check(db, totals);
    return totals.errors == 0 && faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::cerr << "usage: bench_duel_play PORT CA_FILE SECRET_FILE DB PLAYERS SECONDS\n";
        return 2;
    }
    try {
        return run(static_cast<std::uint16_t>(std::stoi(argv[1])), argv[2], argv[3], argv[4],
                   std::stoul(argv[5]), std::stoi(argv[6]));
    } catch (const std::exception& e) {
        std::cerr << "bench_duel_play: " << e.what() << "\n";
        return 1;
    }
}
