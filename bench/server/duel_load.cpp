// bench_duel_load: simulated players playing duels against running game services, for a bounded
// time, then a check of the database that no move was lost or counted twice.
//
//   bench_duel_load --port N --ca FILE --secret TEXT --players 500 --duration 60
//                   (--sqlite FILE | --pg CONNINFO) [--duplicates PERCENT]
//
// Each player has two keep-alive HTTPS connections (with several service processes on one port,
// the kernel often puts them on different processes). A player loops: his duel lists; each round
// on his turn played (status, the category chosen when he opens the round, the questions, the
// answers); a search for a random opponent while he has none waiting and fewer than three duels
// running. With --duplicates a share of the answers is sent twice at the same moment, signed
// twice, over both connections: as an app sends again after a lost answer; the second must be
// answered as the first and count nothing. Every answer is random, right about half of the time.
//
// It prints one line of JSON: requests, req/s, latency percentiles, errors, moves, and what the
// database check found. Exit status 1 when any request failed or the check found a fault.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "api/form.h"
#include "api/signature.h"
#include "https_client.h"
#include "storage/pg_connection.h"
#include "storage/sqlite_db.h"

namespace {

using namespace zanfolino::server;
using nlohmann::json;
using testing::ClientResponse;
using testing::HttpsClient;
using Steady = std::chrono::steady_clock;

struct Options {
    std::uint16_t port = 0;
    std::string ca;
    std::string secret;
    int players = 500;
    int durationS = 60;
    int duplicatePercent = 10;
    std::string sqlite;
    std::string pg;
};

std::int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Signs like the app. A (timestamp, hash) pair is accepted once, and the access token is not
// signed: two players sending the same fields in the same millisecond would be one request sent
// twice. The signer moves such a timestamp on by a millisecond.
class Signer {
public:
    explicit Signer(std::string secret) : secret_(std::move(secret)) {}

    FormFields sign(FormFields fields) {
        const std::lock_guard lock(mutex_);
        const std::int64_t now = wallMs();
        while (!order_.empty() && order_.front().first < now - 10000) {
            used_.erase(order_.front().second);
            order_.pop_front();
        }
        for (std::int64_t ts = now;; ++ts) {
            fields["timestamp"] = std::to_string(ts);
            fields["app_id"] = kAppId;
            fields["hash"] = signFields(fields, secret_);
            std::string key = fields["timestamp"] + ":" + fields["hash"];
            if (used_.insert(key).second) {
                order_.emplace_back(ts, std::move(key));
                return fields;
            }
        }
    }

private:
    const std::string secret_;
    std::mutex mutex_;
    std::unordered_set<std::string> used_;
    std::deque<std::pair<std::int64_t, std::string>> order_;
};

struct Move {
    std::int64_t game = 0;
    std::int64_t round = 0;
    std::int64_t player = 0;
    std::array<int, 3> answers{};
    int correct = 0;
};

struct Tally {
    std::vector<std::uint32_t> latenciesUs;
    std::int64_t requests = 0;
    std::int64_t errors = 0;
    std::vector<std::string> errorSamples;
    std::vector<Move> moves;
    std::int64_t duplicates = 0;
    std::int64_t duplicateMismatches = 0;  // the second answer differed from the first
};

class Player {
public:
    Player(const Options& options, Signer& signer, int number)
        : options_(options),
          signer_(signer),
          first_(options.port, options.ca),
          second_(options.port, options.ca),
          random_(static_cast<unsigned>(number) * 7919u + 17u),
          number_(number) {}

    bool registerSelf(Tally& tally) {
        const std::string name = "Last" + std::to_string(number_);
        const auto r = post(first_, "players/do/register",
                            {{"avatar_id", "1"},
                             {"username", name},
                             {"email", name + "@example.de"},
                             {"password", "lasttest1"},
                             {"device_type", "android"},
                             {"device_key", ""},
                             {"app_version", "1.0.0"}},
                            tally);
        if (r.status != 200) {
            return false;
        }
        const json answer = r.json();
        id_ = answer.value("player_id", std::int64_t{0});
        token_ = answer.value("access_token", std::string());
        return id_ != 0;
    }

    void play(Steady::time_point until, Tally& tally) {
        while (Steady::now() < until) {
            const auto lists = get(first_, "games/get/activegames", {}, tally);
            if (lists.status != 200) {
                continue;
            }
            const json answer = lists.json();
            bool seeking = false;
            for (const auto& entry : answer["challenged"]) {
                seeking = seeking || !entry.contains("username");
            }
            std::vector<std::int64_t> onTurn;
            for (const auto& game : answer["games"]) {
                if (game.value("active_player", std::int64_t{0}) == id_) {
                    onTurn.push_back(game["game_id"].get<std::int64_t>());
                }
            }
            for (const auto& game : answer["finished"]) {
                get(first_, "games/get/dismissgame",
                    {{"game_id", std::to_string(game["game_id"].get<std::int64_t>())}}, tally);
            }
            for (const std::int64_t game : onTurn) {
                if (Steady::now() >= until) {
                    return;
                }
                playTurn(game, tally);
            }
            if (!seeking && answer["games"].size() < 3) {
                post(first_, "games/do/startgame", {{"opponent_id", ""}}, tally);
            } else if (onTurn.empty()) {
                // Nothing to do until an opponent moves.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

private:
    void playTurn(std::int64_t game, Tally& tally) {
        const std::string gameId = std::to_string(game);
        const auto status = get(first_, "games/get/status", {{"game_id", gameId}}, tally);
        if (status.status != 200) {
            return;
        }
        const json duel = status.json();
        const std::int64_t round = duel.value("active_round", std::int64_t{0});
        const json& entry = duel["rounds"][std::to_string(round)];
        if (entry.value("status", std::int64_t{0}) != id_) {
            return;
        }
        FormFields start{{"game_id", gameId}};
        if (entry.value("categorie_id", std::int64_t{0}) == 0) {
            const auto offer = get(first_, "categories/get/random", {}, tally);
            if (offer.status != 200) {
                return;
            }
            start["categorie_id"] =
                std::to_string(offer.json()[0]["categorie_id"].get<std::int64_t>());
        }
        const auto questions = post(first_, "rounds/do/startround", start, tally);
        if (questions.status != 200) {
            return;
        }
        const json roundJson = questions.json();
        FormFields answers{{"game_id", gameId}, {"round_id", std::to_string(round)}};
        Move move{game, round, id_, {}, 0};
        for (int q = 0; q < 3; ++q) {
            const int correct = roundJson["questions"][q]["correct_answer"].get<int>();
            int answer = correct;
            if (std::uniform_int_distribution<int>(0, 1)(random_) == 0) {
                answer = std::uniform_int_distribution<int>(1, 4)(random_);
            }
            move.answers[static_cast<std::size_t>(q)] = answer;
            move.correct += answer == correct ? 1 : 0;
            answers["question" + std::to_string(q + 1) + "_answer"] = std::to_string(answer);
        }
        const bool twice =
            std::uniform_int_distribution<int>(1, 100)(random_) <= options_.duplicatePercent;
        ClientResponse again;
        std::thread echo;
        if (twice) {
            ++tally.duplicates;
            echo = std::thread([&] {
                again = send(second_, "POST", "rounds/do/answerround", answers, true, tally);
            });
        }
        const auto answered = post(first_, "rounds/do/answerround", answers, tally);
        if (echo.joinable()) {
            echo.join();
            if (again.status != answered.status || again.json() != answered.json()) {
                ++tally.duplicateMismatches;
            }
        }
        if (answered.status == 200 || again.status == 200) {
            tally.moves.push_back(move);
        }
    }

    ClientResponse get(HttpsClient& http, const std::string& endpoint, const FormFields& fields,
                       Tally& tally) {
        return send(http, "GET", endpoint, fields, false, tally);
    }

    ClientResponse post(HttpsClient& http, const std::string& endpoint, const FormFields& fields,
                        Tally& tally) {
        return send(http, "POST", endpoint, fields, true, tally);
    }

    ClientResponse send(HttpsClient& http, const std::string& method, const std::string& endpoint,
                        const FormFields& fields, bool sign, Tally& tally) {
        std::string target = "/apiv2/" + endpoint;
        std::string body;
        if (method == "GET") {
            FormFields query = fields;
            if (!token_.empty()) {
                query["access-token"] = token_;
            }
            target += "?" + encodeForm(query);
        } else {
            if (!token_.empty()) {
                target += "?access-token=" + token_;
            }
            body = encodeForm(sign ? signer_.sign(fields) : fields);
        }
        const auto begin = Steady::now();
        ClientResponse r;
        try {
            r = http.request(method, target, body);
        } catch (const std::exception& e) {
            r.status = 0;
            r.body = e.what();
        }
        tally.latenciesUs.push_back(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - begin).count()));
        ++tally.requests;
        if (r.status != 200) {
            ++tally.errors;
            if (tally.errorSamples.size() < 3) {
                tally.errorSamples.push_back(endpoint + ": " + std::to_string(r.status) + " " +
                                             r.body.substr(0, 200));
            }
        }
        return r;
    }

    const Options& options_;
    Signer& signer_;
    HttpsClient first_;
    HttpsClient second_;
    std::minstd_rand random_;
    int number_;
    std::int64_t id_ = 0;
    std::string token_;
};

// The rows of a query, on whichever database the service ran.
class Database {
public:
    explicit Database(const Options& options) {
        if (!options.pg.empty()) {
            pg_ = std::make_unique<PgConnection>(options.pg);
        } else {
            sqlite_ = std::make_unique<SqliteDb>(options.sqlite);
        }
    }

    std::vector<std::vector<std::int64_t>> rows(const std::string& sql) {
        std::vector<std::vector<std::int64_t>> out;
        if (pg_) {
            const PgResult r = pg_->exec(sql);
            for (int row = 0; row < r.rows(); ++row) {
                std::vector<std::int64_t> values;
                for (int c = 0; c < columns(sql); ++c) {
                    values.push_back(r.isNull(row, c) ? 0 : r.integer(row, c));
                }
                out.push_back(std::move(values));
            }
        } else {
            Statement s(*sqlite_, sql.c_str());
            while (s.step()) {
                std::vector<std::int64_t> values;
                for (int c = 0; c < columns(sql); ++c) {
                    values.push_back(s.columnInt(c));
                }
                out.push_back(std::move(values));
            }
        }
        return out;
    }

private:
    // The queries below name their columns before FROM, separated by commas at the top level.
    static int columns(const std::string& sql) {
        const auto from = sql.find(" FROM ");
        int depth = 0;
        int n = 1;
        for (std::size_t i = 0; i < from; ++i) {
            depth += sql[i] == '(' ? 1 : sql[i] == ')' ? -1 : 0;
            n += sql[i] == ',' && depth == 0 ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<PgConnection> pg_;
    std::unique_ptr<SqliteDb> sqlite_;
};

// Compares the moves the players saw accepted with the database, and each player's tally with
// the rounds he played and the duels he finished.
json check(const Options& options, const std::vector<Move>& moves) {
    Database db(options);
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::array<int, 3>> stored;
    for (const auto& row :
         db.rows("SELECT d.id, p.round_no, CASE WHEN p.side = 0 THEN d.player0 ELSE d.player1 END, "
                 "p.answer1, p.answer2, p.answer3 FROM duel_plays p JOIN duels d ON d.id = "
                 "p.duel_id WHERE p.played = 1 AND p.late = 0")) {
        stored[{row[0], row[1], row[2]}] = {static_cast<int>(row[3]), static_cast<int>(row[4]),
                                            static_cast<int>(row[5])};
    }
    std::int64_t lost = 0;
    std::int64_t differing = 0;
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> seen;
    std::map<std::int64_t, std::int64_t> correctByPlayer;
    for (const Move& m : moves) {
        const auto key = std::make_tuple(m.game, m.round, m.player);
        seen.insert(key);
        correctByPlayer[m.player] += m.correct;
        const auto it = stored.find(key);
        if (it == stored.end()) {
            ++lost;
        } else if (it->second != m.answers) {
            ++differing;
        }
    }
    const auto unknown = static_cast<std::int64_t>(stored.size()) -
                         static_cast<std::int64_t>(std::count_if(
                             stored.begin(), stored.end(),
                             [&](const auto& entry) { return seen.count(entry.first) > 0; }));

    // Tallies: the correct answers counted for a player are those of the moves he made, once.
    std::int64_t talliesOff = 0;
    for (const auto& row : db.rows("SELECT player_id, correct_answers FROM player_scores")) {
        const auto it = correctByPlayer.find(row[0]);
        if ((it == correctByPlayer.end() ? 0 : it->second) != row[1]) {
            ++talliesOff;
        }
    }
    const auto outcome = db.rows(
        "SELECT COALESCE(SUM(won), 0), COALESCE(SUM(lost), 0), COALESCE(SUM(drawn), 0) FROM "
        "player_scores");
    const auto finished = db.rows("SELECT COUNT(*) FROM duels WHERE phase = 3");
    // Each finished duel is one win and one loss, or two draws.
    const bool outcomesAddUp = outcome[0][0] == outcome[0][1] &&
                               outcome[0][0] + outcome[0][2] / 2 == finished[0][0] &&
                               outcome[0][2] % 2 == 0;
    const auto twoSearches = db.rows(
        "SELECT COUNT(*) FROM (SELECT player0 FROM duels WHERE phase = 0 GROUP BY player0 HAVING "
        "COUNT(*) > 1) AS doubled");
    const auto twoDuels = db.rows(
        "SELECT COUNT(*) FROM (SELECT player0, player1 FROM duels WHERE phase = 2 GROUP BY "
        "player0, player1 HAVING COUNT(*) > 1) AS doubled");
    return {{"moves_lost", lost},
            {"moves_stored_otherwise", differing},
            {"moves_nobody_made", unknown},
            {"tallies_off", talliesOff},
            {"outcomes_add_up", outcomesAddUp},
            {"finished_duels", finished[0][0]},
            {"players_with_two_searches", twoSearches[0][0]},
            {"pairs_with_two_running_duels", twoDuels[0][0]}};
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--port") {
            o.port = static_cast<std::uint16_t>(std::stoi(value));
        } else if (key == "--ca") {
            o.ca = value;
        } else if (key == "--secret") {
            o.secret = value;
        } else if (key == "--players") {
            o.players = std::stoi(value);
        } else if (key == "--duration") {
            o.durationS = std::stoi(value);
        } else if (key == "--duplicates") {
            o.duplicatePercent = std::stoi(value);
        } else if (key == "--sqlite") {
            o.sqlite = value;
        } else if (key == "--pg") {
            o.pg = value;
        } else {
            throw std::invalid_argument("unknown option " + key);
        }
    }
    if (o.port == 0 || o.secret.empty() || (o.sqlite.empty() == o.pg.empty())) {
        throw std::invalid_argument(
            "usage: bench_duel_load --port N --ca FILE --secret TEXT (--sqlite FILE | --pg "
            "CONNINFO) [--players N] [--duration S] [--duplicates PERCENT]");
    }
    return o;
}

std::uint32_t percentile(std::vector<std::uint32_t>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse(argc, argv);
        Signer signer(options.secret);
        std::vector<std::unique_ptr<Player>> players;
        std::vector<Tally> setup(static_cast<std::size_t>(options.players));
        std::vector<Tally> tallies(static_cast<std::size_t>(options.players));
        for (int i = 0; i < options.players; ++i) {
            players.push_back(std::make_unique<Player>(options, signer, i));
        }
        std::atomic<int> registered{0};
        {
            std::vector<std::thread> threads;
            for (int i = 0; i < options.players; ++i) {
                threads.emplace_back([&, i] {
                    if (players[static_cast<std::size_t>(i)]->registerSelf(
                            setup[static_cast<std::size_t>(i)])) {
                        ++registered;
                    }
                });
            }
            for (auto& t : threads) {
                t.join();
            }
        }
        if (registered != options.players) {
            for (const Tally& t : setup) {
                for (const auto& e : t.errorSamples) {
                    std::fprintf(stderr, "%s\n", e.c_str());
                }
            }
            std::fprintf(stderr, "only %d of %d players registered\n", registered.load(),
                         options.players);
            return 1;
        }

        const auto begin = Steady::now();
        const auto until = begin + std::chrono::seconds(options.durationS);
        {
            std::vector<std::thread> threads;
            for (int i = 0; i < options.players; ++i) {
                threads.emplace_back([&, i] {
                    players[static_cast<std::size_t>(i)]->play(
                        until, tallies[static_cast<std::size_t>(i)]);
                });
            }
            for (auto& t : threads) {
                t.join();
            }
        }
        const double seconds = std::chrono::duration<double>(Steady::now() - begin).count();

        Tally all;
        for (Tally& t : tallies) {
            all.requests += t.requests;
            all.errors += t.errors;
            all.duplicates += t.duplicates;
            all.duplicateMismatches += t.duplicateMismatches;
            all.latenciesUs.insert(all.latenciesUs.end(), t.latenciesUs.begin(),
                                   t.latenciesUs.end());
            all.moves.insert(all.moves.end(), t.moves.begin(), t.moves.end());
            for (auto& e : t.errorSamples) {
                if (all.errorSamples.size() < 5) {
                    all.errorSamples.push_back(e);
                }
            }
        }
        std::sort(all.latenciesUs.begin(), all.latenciesUs.end());
        const json verdict = check(options, all.moves);
        const bool sound = all.errors == 0 && all.duplicateMismatches == 0 &&
                           verdict["moves_lost"] == 0 && verdict["moves_stored_otherwise"] == 0 &&
                           verdict["moves_nobody_made"] == 0 && verdict["tallies_off"] == 0 &&
                           verdict["outcomes_add_up"] == true &&
                           verdict["players_with_two_searches"] == 0 &&
                           verdict["pairs_with_two_running_duels"] == 0;
        const json report = {
            {"players", options.players},
            {"seconds", seconds},
            {"requests", all.requests},
            {"requests_per_s", static_cast<double>(all.requests) / seconds},
            {"p50_ms", percentile(all.latenciesUs, 0.50) / 1000.0},
            {"p99_ms", percentile(all.latenciesUs, 0.99) / 1000.0},
            {"max_ms", all.latenciesUs.empty() ? 0.0 : all.latenciesUs.back() / 1000.0},
            {"errors", all.errors},
            {"error_samples", all.errorSamples},
            {"moves", all.moves.size()},
            {"answers_sent_twice", all.duplicates},
            {"second_answers_differing", all.duplicateMismatches},
            {"check", verdict},
            {"sound", sound}};
        std::printf("%s\n", report.dump().c_str());
        return sound ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_duel_load: %s\n", e.what());
        return 2;
    }
}
