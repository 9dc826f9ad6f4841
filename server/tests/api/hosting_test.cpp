// The built executable as systemd runs it: readiness and state on the notify socket, and a
// reload on SIGHUP that takes over the changed log setting and limits.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>

#include "fake_clock.h"
#include "fake_notify_socket.h"
#include "https_client.h"
#include "metrics/metrics_server.h"
#include "pg_test_server.h"
#include "service.h"
#include "service_process.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

// Fixture that prepares what each run of the executable needs: a directory of its own, a secret
// file and the command line. It starts no process itself; a test adds its options to flags, or its
// own database to base, and hands the string to ServiceProcess.
class Hosting : public ::testing::Test {
protected:
    Hosting() {
        // The stream is a temporary, so the file is flushed and closed when the statement ends,
        // before any process can read it.
        std::ofstream(dir.path() / "secret.conf") << "app_secret=" << kTestSecret << "\n";
        const auto& certs = TestCertificates::get();
        // The string begins with a space and each option follows with one, so pieces can be joined
        // in any order. Port 0 leaves the choice to the system; a test asks service.port() for the
        // result. The low Argon2 cost keeps the logins quick.
        base = " --secret-file " + (dir.path() / "secret.conf").string() + " --cert " +
               certs.cert.string() + " --key " + certs.key.string() + " --outbox " +
               (dir.path() / "out").string() +
               " --argon2-ops 1 --argon2-mem-kib 64 --port 0 --bots 0";
        flags = base + " --db " + (dir.path() / "s.db").string();
    }

    // Replaces the whole file, as opening the stream truncates it, and closes it on return. A
    // reload signalled afterwards therefore reads the complete new text from the path the process
    // was started with.
    void writeConfig(const std::string& text) const {
        std::ofstream(dir.path() / "server.conf") << text;
    }
    std::string config() const { return " --config " + (dir.path() / "server.conf").string(); }

    TempDir dir;
    // Kept apart for the backup test, which starts services on databases it names itself.
    std::string base;  // all but the database
    std::string flags;
};

// The process's output reaches the test on a thread of its own, after what it sent systemd.
bool printed(const ServiceProcess& process, const std::string& text) {
    // The deadline uses the steady clock, so a change of the system time neither shortens nor
    // prolongs the ten seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (process.count(text) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Counted once more after the loop, so text that arrived during the last sleep still counts as
    // printed.
    return process.count(text) > 0;
}

// Goes through three configurations of one running process: no limit and no request log, then both
// switched on, then a file that is refused. The replies to the same failing login show which
// settings are in force.
TEST_F(Hosting, ReadyOnTheNotifySocketAndSighupReloadsLogSettingAndLimits) {
    if (testStorage() == StorageKind::Postgresql) {
        GTEST_SKIP() << "the reload does not touch the storage";
    }
    // The socket has to exist before the process starts, since the ready message is sent during
    // startup.
    const FakeNotifySocket systemd(dir.path() / "notify");
    // Set in the test's own environment for the child to inherit, and removed once it has started,
    // so that processes of later tests do not report to this socket.
    ASSERT_EQ(::setenv("NOTIFY_SOCKET", systemd.path().c_str(), 1), 0);
    writeConfig("log-requests = false\nlogin-failures-per-account = 0\n");
    ServiceProcess service(flags + config());
    ::unsetenv("NOTIFY_SOCKET");
    const std::uint16_t port = service.port();
    ASSERT_NE(port, 0);
    EXPECT_EQ(systemd.next(), "READY=1\nSTATUS=serving");

    // Hans is never registered in this test, so each call is a failed login. The form is built and
    // signed anew and sent over a new client every time.
    const auto login = [&] {
        FormFields fields = deviceFields();
        fields.insert({{"username", "Hans"}, {"password", "falsch1"}});
        return HttpsClient(port, TestCertificates::get().ca)
            .request("POST", "/apiv2/players/do/login", encodeForm(ApiClient::sign(fields)));
    };
    EXPECT_EQ(login().json()["code"], 25);
    EXPECT_EQ(login().json()["code"], 25) << "no limit on failures yet";
    EXPECT_EQ(service.count("method=POST path=/apiv2/players/do/login status="), 0);

    writeConfig("log-requests = true\nlogin-failures-per-account = 1\n");
    service.signal(SIGHUP);
    // The messages are taken in the order they were sent. Waiting for the second one before the
    // next login matters: only then are the new limits in force.
    EXPECT_EQ(systemd.next(), "RELOADING=1");
    EXPECT_EQ(systemd.next(), "READY=1\nSTATUS=reloaded");
    EXPECT_TRUE(printed(service, "event=reload result=done log-requests=true"));
    // Without a limit nothing was counted; from now on one failure per 15 minutes.
    EXPECT_EQ(login().json()["code"], 25);
    // With a limit of 1 the login before this one is the single failure allowed and still gets 25;
    // this one is refused with 13, which the log shows as status 429.
    EXPECT_EQ(login().json()["code"], 13);
    // Waits for the line of the second login, so that the count after it does not run ahead of the
    // output.
    EXPECT_TRUE(printed(service, "method=POST path=/apiv2/players/do/login status=429"));
    // Two lines for four logins: the two made before the reload left none, even late.
    EXPECT_EQ(service.count("method=POST path=/apiv2/players/do/login status="), 2);

    // A file that no longer reads keeps the running configuration.
    writeConfig("log-requests = true\nlogin-failures-per-account = many\n");
    service.signal(SIGHUP);
    EXPECT_EQ(systemd.next(), "RELOADING=1");
    // rfind with position 0 matches only at the start, which makes this a prefix test; the reason
    // for the refusal follows. READY=1 comes here too, as the service goes on serving after a
    // refused reload.
    EXPECT_EQ(systemd.next().rfind("READY=1\nSTATUS=reload refused: ", 0), 0u);
    EXPECT_TRUE(printed(service, "event=reload result=refused error=\""));
    // The 2 is the line of the bad value in the file written above.
    EXPECT_EQ(service.count("server.conf:2: --login-failures-per-account needs a whole number"), 1);
    // Still 13: the limit of 1 and the failure already counted both outlive the refused file.
    EXPECT_EQ(login().json()["code"], 13);

    service.signal(SIGTERM);
    EXPECT_EQ(systemd.next(), "STOPPING=1");
    EXPECT_EQ(service.exitStatus(), 0);
}

// Every request of a run logged, one key=value line each with its id, and no password, token or
// secret anywhere in the whole output.
TEST_F(Hosting, TheLogHasALinePerRequestAndNoSecret) {
    if (testStorage() == StorageKind::Postgresql) {
        GTEST_SKIP() << "what is logged does not depend on the storage";
    }
    ServiceProcess service(flags + " --log-requests");
    const std::uint16_t port = service.port();
    ASSERT_NE(port, 0);
    // Sends one request in the form its method needs: a GET carries the fields in the query, a
    // POST carries them signed in the body. The token goes into the URL either way, so a log that
    // printed whole URLs would give it away.
    const auto call = [&](const std::string& method, const std::string& endpoint, FormFields fields,
                          const std::string& token = {}) {
        const std::string target =
            "/apiv2/" + endpoint + (token.empty() ? "" : "?access-token=" + token);
        HttpsClient client(port, TestCertificates::get().ca);
        // The query is already open when there is a token, so the fields follow with "&",
        // otherwise with "?".
        return method == "GET"
                   ? client.get(target + (token.empty() ? "?" : "&") + encodeForm(fields))
                   : client.request("POST", target, encodeForm(ApiClient::sign(fields)));
    };
    const std::string password = "Kennwort7Geheim";
    FormFields signUp = registration("Hans");
    signUp["password"] = password;
    const auto joined = call("POST", "players/do/register", signUp);
    ASSERT_EQ(joined.status, 200) << joined.body;
    FormFields signIn = deviceFields();
    signIn.insert({{"username", "Hans"}, {"password", password}});
    const auto login = call("POST", "players/do/login", signIn);
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string token = login.json()["access_token"];
    // An empty token would spoil the search at the end, because find reports an empty string as
    // present in any text.
    ASSERT_FALSE(token.empty());
    FormFields wrong = deviceFields();
    // The wrong password contains the right one, so the one search for password below also catches
    // a logged failed attempt.
    wrong.insert({{"username", "Hans"}, {"password", "Falsch" + password}});
    EXPECT_EQ(call("POST", "players/do/login", wrong).json()["code"], 25);
    EXPECT_EQ(call("GET", "games/get/activegames", {}, token).status, 200);
    EXPECT_EQ(call("POST", "games/do/startgame", {{"opponent_id", ""}}, token).status, 200);
    EXPECT_EQ(call("GET", "games/get/activegames", {}, token).status, 200);
    EXPECT_EQ(service.stop(), 0);
    // The lines are collected only after the last message has come through; read earlier, they
    // could lack requests or hide a leak.
    EXPECT_TRUE(printed(service, "stopped"));  // the whole output read

    int requests = 0;
    std::string all;
    for (const std::string& line : service.lines()) {
        all += line;
        // Counts only lines that begin with this text, so other events and mentions further along
        // a line are left out.
        requests += line.rfind("event=request id=", 0) == 0 ? 1 : 0;
    }
    // The six calls above: one registration, two logins, two lists of active games and one game
    // started.
    EXPECT_EQ(requests, 6) << all;
    for (const std::string& secret :
         {password, token, std::string(kTestSecret), std::string("access-token")}) {
        // The parameter name access-token is searched for as well, so a logged query string is
        // noticed even if its value were masked.
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in:\n" << all;
    }
}

// The port of the "metrics on" line, waited for.
std::uint16_t metricsPort(ServiceProcess& process) {
    // Returns 0 when the line does not come within the wait, or has another form than the pattern;
    // the caller checks for that before using the port.
    if (!printed(process, "metrics on http://")) {
        return 0;
    }
    const std::regex line("metrics on http://127\\.0\\.0\\.1:([0-9]+)/metrics");
    for (const std::string& text : process.lines()) {
        std::smatch m;
        if (std::regex_search(text, m, line)) {
            return static_cast<std::uint16_t>(std::stoi(m[1]));
        }
    }
    return 0;
}

// The value of one sample of a scrape, -1 when it is missing.
double sampleOf(const std::string& scrape, const std::string& series) {
    // The newline before and the space after the name pin it to a whole series at the start of a
    // line, so neither a comment line nor a longer name with the same beginning matches.
    const auto at = scrape.find("\n" + series + " ");
    // Skips the name plus the newline and the space, hence 2. In "\na 3" the match is at 0 and the
    // name has length 1, so the number is read from index 3.
    return at == std::string::npos ? -1 : std::stod(scrape.substr(at + series.size() + 2));
}

// Makes a known number of requests on the service port, then reads the metrics port and compares
// each sample with that number.
TEST_F(Hosting, MetricsOnTheirOwnAddressCountRequestsAndTheHealthIsReady) {
    if (testStorage() == StorageKind::Postgresql) {
        GTEST_SKIP() << "the counts do not depend on the storage";
    }
    ServiceProcess service(flags + " --metrics-listen 127.0.0.1:0");
    const std::uint16_t port = service.port();
    ASSERT_NE(port, 0);
    const std::uint16_t metrics = metricsPort(service);
    ASSERT_NE(metrics, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(HttpsClient(port, TestCertificates::get().ca)
                      .get("/apiv2/apps/get/settings?app_id=2")
                      .status,
                  200);
    }
    // A path the service does not know is counted under the endpoint "other", not under its own
    // text.
    EXPECT_EQ(HttpsClient(port, TestCertificates::get().ca).get("/apiv2/no/such/thing").status,
              404);
    FormFields fields = deviceFields();
    fields.insert({{"username", "Hans"}, {"password", "falsch1"}});
    EXPECT_EQ(HttpsClient(port, TestCertificates::get().ca)
                  .request("POST", "/apiv2/players/do/login", encodeForm(ApiClient::sign(fields)))
                  .json()["code"],
              25);

    // The metrics listener announces an http address, so the client gets no certificate authority.
    const auto health = HttpsClient(metrics, {}).get("/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ready\n");
    const auto scrape = HttpsClient(metrics, {}).get("/metrics");
    ASSERT_EQ(scrape.status, 200);
    EXPECT_EQ(scrape.header("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const std::string& text = scrape.body;
    EXPECT_EQ(
        sampleOf(text,
                 R"(zanfolino_requests_total{endpoint="apiv2/apps/get/settings",status="200"})"),
        3)
        << text;
    EXPECT_EQ(sampleOf(text, R"(zanfolino_requests_total{endpoint="other",status="404"})"), 1);
    EXPECT_EQ(
        sampleOf(text,
                 R"(zanfolino_request_duration_seconds_count{endpoint="apiv2/apps/get/settings"})"),
        3);
    // Buckets are cumulative in this format, so the one for +Inf has to equal the count of all
    // observations.
    EXPECT_EQ(
        sampleOf(
            text,
            R"(zanfolino_request_duration_seconds_bucket{endpoint="apiv2/apps/get/settings",le="+Inf"})"),
        3);
    // The one login is enough for a count of 1, although no player Hans exists here.
    EXPECT_EQ(sampleOf(text, R"(zanfolino_queue_wait_seconds_count{pool="hashing"})"), 1)
        << "the login waited for the hashing pool";
    // A login that fails on its password is not a refused one.
    EXPECT_EQ(sampleOf(text, "zanfolino_logins_refused_total"), 0);
    // sampleOf gives -1 for a missing sample, so at least 0 only asks that the series is there,
    // whatever its value.
    EXPECT_GE(sampleOf(text, "zanfolino_transaction_retries_total"), 0);
    EXPECT_GE(sampleOf(text, "zanfolino_open_connections"), 0);
    EXPECT_EQ(sampleOf(text, "zanfolino_push_channels"), 0);
    EXPECT_GT(sampleOf(text, "zanfolino_database_bytes"), 0);
    EXPECT_EQ(text.find("path=/health"), std::string::npos);
    EXPECT_EQ(sampleOf(text, R"(zanfolino_requests_total{endpoint="health",status="200"})"), -1)
        << "the metrics listener's own requests are not counted";
}

// Runs the metrics server inside the test, without the executable, so that the storage's answer
// can be switched by hand.
TEST(MetricsServer, HealthIsNotReadyWhileTheStorageDoesNotAnswer) {
    Metrics metrics;
    bool answers = false;
    // The first callback supplies the current figures, here default ones without a database size;
    // the second tells whether the storage answers. It captures answers by reference, so the
    // assignment below changes the next health reply without a restart.
    MetricsServer server("127.0.0.1", 0, metrics,
                         {[] { return Metrics::Now{}; }, [&answers] { return answers; }});
    const std::uint16_t port = server.start();
    const auto down = HttpsClient(port, {}).get("/health");
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body, "not ready\n");
    answers = true;
    EXPECT_EQ(HttpsClient(port, {}).get("/health").status, 200);
    EXPECT_EQ(HttpsClient(port, {}).get("/metrics").body.find("zanfolino_database_bytes"),
              std::string::npos)
        << "a size not known is left out";
    server.stop();
}

// One round confirmed by the service, with what is needed to look it up again after the restore.
// The round is text because it serves both as a form value and as a key in the JSON of the rounds.
struct Move {
    std::int64_t game = 0;
    std::string round;
    std::string token;
};

// Signs a new player up and looks for a random opponent; when the duel is his to play (he met
// another seeker who waits for him), plays the round on turn, every answer right: the move is
// confirmed once the answer is 200. Nothing when it is the other's turn.
std::optional<Move> playOneRound(std::uint16_t port, const std::string& name) {
    // Signs the fields and posts them; without a token, as for the registration, the URL has no
    // query.
    const auto call = [port](const std::string& endpoint, const FormFields& fields,
                             const std::string& token) {
        return HttpsClient(port, TestCertificates::get().ca)
            .request("POST", "/apiv2/" + endpoint + (token.empty() ? "" : "?access-token=" + token),
                     encodeForm(ApiClient::sign(fields)));
    };
    // Some endpoints passed in already carry a query, such as the game's status, so the token is
    // joined with "&" there and with "?" elsewhere.
    const auto get = [port](const std::string& endpoint, const std::string& token) {
        return HttpsClient(port, TestCertificates::get().ca)
            .get("/apiv2/" + endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") +
                 "access-token=" + token);
    };
    const auto joined = call("players/do/register", registration(name), {});
    EXPECT_EQ(joined.status, 200) << joined.body;
    Move move;
    move.token = joined.json().value("access_token", "");
    const std::int64_t me = joined.json().value("player_id", std::int64_t{0});
    const auto seek = call("games/do/startgame", {{"opponent_id", ""}}, move.token);
    EXPECT_EQ(seek.status, 200) << seek.body;
    // The expectation above only records the failure. ASSERT macros need a function that returns
    // void, so this one leaves by hand, here and after the later calls.
    if (seek.status != 200) {
        return std::nullopt;
    }
    move.game = seek.json()["game_id"];
    const std::string game = std::to_string(move.game);
    const auto status = get("games/get/status?game_id=" + game, move.token);
    const auto duel = status.json();
    // The defaults differ on purpose: -1 for a missing active player never equals the 0 that
    // stands for a missing player id.
    if (status.status != 200 || duel.value("active_player", std::int64_t{-1}) != me) {
        return std::nullopt;
    }
    move.round = std::to_string(duel["active_round"].get<std::int64_t>());
    FormFields start{{"game_id", game}};
    // A category of 0 means none is chosen for this round yet, so the first one offered is sent
    // along. Otherwise the round has its category and the field stays out.
    if (duel["rounds"][move.round]["categorie_id"] == 0) {
        const auto offer = get("categories/get/random", move.token).json();
        start["categorie_id"] = std::to_string(offer[0]["categorie_id"].get<std::int64_t>());
    }
    const auto started = call("rounds/do/startround", start, move.token);
    EXPECT_EQ(started.status, 200) << started.body;
    if (started.status != 200) {
        return std::nullopt;
    }
    FormFields answers{{"game_id", game}, {"round_id", move.round}};
    for (int q = 0; q < 3; ++q) {
        // Form fields count from 1 and the JSON array from 0: questions[0] gives question1_answer.
        answers["question" + std::to_string(q + 1) + "_answer"] =
            std::to_string(started.json()["questions"][q]["correct_answer"].get<int>());
    }
    const auto answered = call("rounds/do/answerround", answers, move.token);
    EXPECT_EQ(answered.status, 200) << answered.body;
    if (answered.status != 200) {
        return std::nullopt;
    }
    return move;
}

// A backup taken while players keep moving, restored into a fresh service: every move confirmed
// before the backup began is there.
TEST_F(Hosting, ABackupDuringLoadRestoredIntoAFreshServiceHasEveryConfirmedMove) {
    if (testStorage() == StorageKind::Postgresql) {
        GTEST_SKIP() << "the SQLite backup; PostgreSQL has pg_dump";
    }
    const auto first = dir.path() / "first.db";
    const auto copy = dir.path() / "backup.db";
    const auto restored = dir.path() / "restored.db";
    // Only ever appended to, under the mutex, so the first beforeBackup entries remain the moves
    // confirmed before the backup, whatever is added later.
    std::vector<Move> confirmed;
    std::size_t beforeBackup = 0;
    {
        ServiceProcess service(base + " --db " + first.string());
        const std::uint16_t port = service.port();
        ASSERT_NE(port, 0);
        std::mutex mutex;
        std::atomic<bool> stop{false};
        std::vector<std::thread> players;
        // Several players at once, as a duel needs two seekers. Most of the load comes from their
        // signing up and searching as well as from the rounds.
        for (int t = 0; t < 3; ++t) {
            players.emplace_back([&, t] {
                // The flag is looked at between rounds, so a round under way is finished and
                // recorded before the thread ends.
                for (int i = 0; !stop && i < 200; ++i) {
                    // Appended, not "P" + …: GCC 12's -Wrestrict misreads that at -O2.
                    std::string name = "P";
                    // Thread and turn together make the name unique, such as P2x17, so no two
                    // registrations collide.
                    name.append(std::to_string(t)).append("x").append(std::to_string(i));
                    const auto move = playOneRound(port, name);
                    if (!move) {
                        continue;
                    }
                    const std::lock_guard lock(mutex);
                    confirmed.push_back(*move);
                }
            });
        }
        const auto movesSoFar = [&] {
            const std::lock_guard lock(mutex);
            return confirmed.size();
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (movesSoFar() < 8 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Read before the backup process starts. Later moves may or may not be in the copy, so
        // only these are demanded of it.
        beforeBackup = movesSoFar();
        // An expectation, not an assertion: returning here would destroy threads not yet joined,
        // which ends the whole program.
        EXPECT_GE(beforeBackup, 8u) << "the players made too few moves";
        // A second process on the same database while the service keeps writing to it.
        ServiceProcess backup(" backup --to " + copy.string() + " --db " + first.string());
        EXPECT_EQ(backup.exitStatus(), 0);
        const std::size_t duringBackup = movesSoFar() - beforeBackup;
        stop = true;
        for (auto& player : players) {
            player.join();
        }
        EXPECT_TRUE(printed(backup, "event=backup result=done"));
        for (const std::string& line : backup.lines()) {
            std::cout << line;  // the figures: bytes and time
        }
        // The vector is read without the mutex here, as all the threads have been joined.
        std::cout << beforeBackup << " moves before the backup, " << duringBackup << " during it, "
                  << confirmed.size() << " in all\n";
    }
    ServiceProcess restore(" restore --from " + copy.string() + " --db " + restored.string());
    EXPECT_EQ(restore.exitStatus(), 0);
    // The same command again, now with the target present, has to fail and leave the restored file
    // for the commands below.
    ServiceProcess again(" restore --from " + copy.string() + " --db " + restored.string());
    EXPECT_NE(again.exitStatus(), 0) << "an existing database is replaced only when told";

    // The other operator commands as words too, on the same settings.
    ServiceProcess schema(" schema --db " + restored.string());
    EXPECT_EQ(schema.exitStatus(), 0);
    EXPECT_TRUE(printed(schema, "schema version "));
    ServiceProcess flagsListed(" list-flags --db " + restored.string());
    EXPECT_EQ(flagsListed.exitStatus(), 0);
    EXPECT_TRUE(printed(flagsListed, " open flag"));
    ServiceProcess flagsCleared(" clear-flags 1 --db " + restored.string());
    EXPECT_EQ(flagsCleared.exitStatus(), 0);
    EXPECT_TRUE(printed(flagsCleared, "cleared "));
    ServiceProcess players(" list-players --db " + restored.string());
    EXPECT_EQ(players.exitStatus(), 0);
    EXPECT_TRUE(printed(players, "  player"));  // the kind column of a player's line
    // The names hold a small x in the middle, so a hit shows that the search ignores case and
    // looks inside the name.
    ServiceProcess found(" find-player X --db " + restored.string());  // P0x0, P1x0, ...
    EXPECT_EQ(found.exitStatus(), 0);
    EXPECT_TRUE(printed(found, "  player"));
    ServiceProcess questions(" check-questions " + (defaultContentDir() / "questions").string() +
                             " --db " + restored.string());
    EXPECT_EQ(questions.exitStatus(), 0);
    EXPECT_TRUE(printed(questions, "every check passed"));
    ServiceProcess noQuestions(" check-questions " + dir.path().string() + " --db " +
                               restored.string());
    EXPECT_EQ(noQuestions.exitStatus(), 1) << "no files: every category lacks its questions";
    // A word that is no command ends with 2, unlike the 1 of a check that ran and found something
    // lacking.
    ServiceProcess unknown(" frobnicate --db " + restored.string());
    EXPECT_EQ(unknown.exitStatus(), 2);

    ServiceProcess fresh(base + " --db " + restored.string());
    const std::uint16_t port = fresh.port();
    ASSERT_NE(port, 0);
    // Asks with the token each player got from the first service, so the sessions must have come
    // through the backup too.
    for (std::size_t i = 0; i < beforeBackup; ++i) {
        const Move& move = confirmed[i];
        const auto status =
            HttpsClient(port, TestCertificates::get().ca)
                .get("/apiv2/games/get/status?game_id=" + std::to_string(move.game) +
                     "&access-token=" + move.token);
        ASSERT_EQ(status.status, 200) << "move " << i << ": " << status.body;
        // Three answers in the player's own list mean the round was restored whole, not merely
        // started.
        EXPECT_EQ(status.json()["rounds"][move.round]["answersPlayer"].size(), 3u)
            << "move " << i << ": " << status.body;
    }

    // Last, as blocking ends the player's sessions.
    ServiceProcess blocked(" block 1 --db " + restored.string());
    EXPECT_EQ(blocked.exitStatus(), 0);
    EXPECT_TRUE(printed(blocked, "blocked since "));
    ServiceProcess unblocked(" unblock 1 --db " + restored.string());
    EXPECT_EQ(unblocked.exitStatus(), 0);
    // Player 1 has to exist for the two commands before this one; here the missing confirmation
    // alone leads to status 2.
    ServiceProcess unconfirmed(" delete-player 1 --db " + restored.string());
    EXPECT_EQ(unconfirmed.exitStatus(), 2) << "deletes only with --yes";
}

}  // namespace
}  // namespace zanfolino::server::testing
