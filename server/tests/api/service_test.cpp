// The service as the app meets it at start-up, the analytics capture, the connection handling
// and the executable itself.
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <regex>
#include <thread>

#include "fake_clock.h"
#include "raw_socket.h"
#include "service.h"
#include "storage/sqlite_storage.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

TEST(Service, StartUpAnswersSettingsImageListAndPictures) {
    TestService service;
    auto client = service.client();

    const auto status = client->get("/online-status.html");
    EXPECT_EQ(status.status, 200);
    EXPECT_NE(status.contentType.find("text/html"), std::string::npos);
    const auto head = client->request("HEAD", "/online-status.html");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.contentLength, std::to_string(status.body.size()));

    const auto settings = client->get("/apiv2/apps/get/settings?app_id=2").json()["settings"];
    EXPECT_EQ(settings["question_time"], 20);
    EXPECT_EQ(settings["rounds"], 6);
    EXPECT_EQ(settings["sponsors_site"], 4);
    EXPECT_EQ(settings["request_timeout"], 20);
    EXPECT_EQ(settings["app_link"], "https://localhost/site/store?id=2");
    EXPECT_EQ(client->get("/site/store?id=2").status, 200);

    const auto list = client->get("/apiv2/photos/get/list?app_id=2").json();
    for (const char* key :
         {"avatars", "sponsor-logos", "categories", "corporate-logos", "sponsor-banners"}) {
        ASSERT_TRUE(list[key].is_array()) << key;
        ASSERT_FALSE(list[key].empty()) << key;
        for (const auto& entry : list[key]) {
            const std::string path = entry["path"];
            const auto picture = client->get("/" + path);
            EXPECT_EQ(picture.status, 200) << path;
            const bool png = path.substr(path.size() - 4) == ".png";
            EXPECT_EQ(picture.contentType, png ? "image/png" : "image/jpeg") << path;
            EXPECT_GT(picture.body.size(), 100u) << path;
        }
    }
    EXPECT_EQ(list["avatars"].size(), 24u);
    EXPECT_EQ(list["sponsor-banners"][0]["position"], "mainmenu");
}

TEST(Service, ServesBelowTheBaseUrlsPath) {
    TestService service(true, [](ServerConfig& c) {
        c.baseUrl = "https://localhost/zanfolino/";
        c.game.rounds = 8;
    });
    auto client = service.client();
    EXPECT_EQ(client->get("/zanfolino/online-status.html").status, 200);
    EXPECT_EQ(client->get("/online-status.html").status, 404);
    const auto settings = client->get("/zanfolino/apiv2/apps/get/settings?app_id=2").json();
    EXPECT_EQ(settings["settings"]["rounds"], 8);
}

TEST(Service, RecordsAnalyticsPageViews) {
    TestService service;
    auto client = service.client();
    const std::string cvar = R"({"1":["OS","Android 14"],"2":["Gerät","Pixel"]})";
    const auto r = client->get(
        "/analytics/piwik.php?idsite=7&rec=1&apiv=1&action_name=Spiel%20%C3%BCbersicht"
        "&_id=0123456789abcdef&_idvc=3&url=http%3A%2F%2Fapp.zanfolino.local%2Fstart&_cvar=" +
        percentEncode(cvar));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "image/gif");
    EXPECT_EQ(client->get("/analytics/piwik.php?x=%ZZ").status, 400);

    const auto views = client->get("/analytics/views.json?limit=5").json();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]["visitor_id"], "0123456789abcdef");
    EXPECT_EQ(views[0]["action_name"], "Spiel übersicht");
    EXPECT_EQ(views[0]["cvar"]["2"][0], "Gerät");
    EXPECT_EQ(views[0]["parameters"]["_idvc"], "3");
    EXPECT_EQ(views[0]["parameters"]["url"], "http://app.zanfolino.local/start");
}

// Opens a plain TCP connection to the service.
int connectTo(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

// Sends one request and reads until the end of a response whose body is `bodyEnd`-terminated.
std::string exchange(int fd, const std::string& request, const std::string& bodyEnd) {
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return {};
    }
    std::string answer;
    char buffer[4096];
    while (answer.find(bodyEnd) == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer;
}

TEST(Service, HoldsAThousandIdleKeepAliveConnectionsAndStillAnswers) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 2200) {
        GTEST_SKIP() << "needs 2200 open files, the limit is " << limit.rlim_cur;
    }
    TestService service(false);  // the held connections are what matters, not TLS
    const std::string request = "GET /online-status.html HTTP/1.1\r\nHost: localhost\r\n\r\n";
    // From eight addresses, as many players would come: one address has a cap of its own.
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(
            std::make_unique<RawSocket>(service.port(), "127.0.0." + std::to_string(2 + i % 8)));
        ASSERT_TRUE(idle.back()->send(request)) << "connection " << i;
        ASSERT_NE(idle.back()->readUntil("</html>").find("200 OK"), std::string::npos) << i;
    }
    // With all of them idle, a newcomer is served, and so is every held one afterwards.
    ClientResponse fresh = service.client()->get("/apiv2/apps/get/settings?app_id=2");
    EXPECT_EQ(fresh.status, 200);
    int answered = 0;
    for (const auto& socket : idle) {
        answered += socket->send(request) &&
                    socket->readUntil("</html>").find("200 OK") != std::string::npos;
    }
    EXPECT_EQ(answered, 1000);
}

TEST(Service, ANewConnectionOverAnAddresssCapTakesThePlaceOfItsOldestIdleOne) {
    TestService service(false, [](ServerConfig& c) { c.limits.maxConnectionsPerAddress = 4; });
    const std::string request = "GET /online-status.html HTTP/1.1\r\nHost: localhost\r\n\r\n";
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 5; ++i) {
        held.push_back(std::make_unique<RawSocket>(service.port(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->send(request));
        ASSERT_NE(held.back()->readUntil("</html>").find("200 OK"), std::string::npos) << i;
    }
    // The fifth took the place of the oldest idle one. Which of the first four that is goes by
    // when the service saw each answer written, which may come after the client read it: the
    // registry's own test checks the order; here exactly one of them goes, within 10 s.
    std::size_t gone = held.size();
    for (int round = 0; round < 400 && gone == held.size(); ++round) {
        for (std::size_t i = 0; i + 1 < held.size(); ++i) {
            if (held[i]->closedByPeer(25)) {
                gone = i;
                break;
            }
        }
    }
    ASSERT_LT(gone, held.size() - 1) << "none of the first four was closed";
    RawSocket other(service.port(), "127.0.0.3");
    ASSERT_TRUE(other.send(request));
    EXPECT_NE(other.readUntil("</html>").find("200 OK"), std::string::npos);
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (i != gone) {
            ASSERT_TRUE(held[i]->send(request));
            EXPECT_NE(held[i]->readUntil("</html>").find("200 OK"), std::string::npos) << i;
        }
    }
}

TEST(Service, AtTheTotalCapARealClientIsStillServedOverTls) {
    TestService service(true, [](ServerConfig& c) { c.limits.maxConnections = 6; });
    // Six idle connections that never even start their handshake fill the service.
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 6; ++i) {
        idle.push_back(std::make_unique<RawSocket>(service.port(), "127.0.0.2"));
        ASSERT_TRUE(idle.back()->connected());
    }
    auto client = service.client();
    EXPECT_EQ(client->get("/apiv2/apps/get/settings?app_id=2").status, 200);
    EXPECT_TRUE(idle[0]->closedByPeer());
}

TEST(Service, PagesAndPicturesTakeOnlyGetAndHead) {
    TestService service;
    auto client = service.client();
    const std::string picture = "/" + client->get("/apiv2/photos/get/list?app_id=2")
                                          .json()["avatars"][0]["path"]
                                          .get<std::string>();
    for (const std::string& path : {std::string("/online-status.html"), std::string("/site/store"),
                                    picture, std::string("/analytics/views.json")}) {
        EXPECT_EQ(client->get(path).status, 200) << path;
        EXPECT_EQ(client->request("HEAD", path).status, 200) << path;
        for (const char* method : {"TRACE", "FOO", "get", "POST", "DELETE"}) {
            const auto r = client->request(method, path);
            EXPECT_EQ(r.status, 405) << method << " " << path;
            EXPECT_EQ(r.json().value("code", -1), 4) << method << " " << path << ": " << r.body;
            EXPECT_EQ(r.header("Allow"), "GET, HEAD") << method << " " << path;
        }
    }
}

TEST(Service, AnHttp11RequestWithoutHostIsRefused) {
    TestService service(false);
    const std::string noHost =
        rawExchange(service.port(), "GET /online-status.html HTTP/1.1\r\n\r\n");
    EXPECT_NE(noHost.find("HTTP/1.1 400"), std::string::npos) << noHost;
    EXPECT_NE(noHost.find("\"code\":6"), std::string::npos) << noHost;
    const std::string old = rawExchange(service.port(), "GET /online-status.html HTTP/1.0\r\n\r\n");
    EXPECT_NE(old.find(" 200 OK"), std::string::npos) << old;
}

TEST(Service, ATooLargeBodyIsAnsweredAlthoughItKeepsComing) {
    TestService service(false);
    const std::string body(10 * 1024 * 1024, 'x');
    for (int i = 0; i < 5; ++i) {
        RawSocket socket(service.port());
        socket.send(
            "POST /apiv2/players/do/register HTTP/1.1\r\nHost: localhost\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n");
        socket.send(body);  // all of it, as a client does that does not wait for an early answer
        const std::string answer = socket.readToEnd();
        EXPECT_NE(answer.find("HTTP/1.1 413"), std::string::npos) << i << ": " << answer;
        EXPECT_NE(answer.find("\"code\":5"), std::string::npos) << i;
    }
    TestService tls;
    auto client = tls.client();
    EXPECT_EQ(client->request("POST", "/apiv2/players/do/register", body).status, 413);
    EXPECT_EQ(client->get("/online-status.html").status, 200);
}

TEST(Service, AnswersGarbageWithABadRequest) {
    TestService service(false);
    for (const std::string& garbage :
         {std::string("NOT HTTP AT ALL\r\n\r\n"), std::string("GET / HTTP/9.9\r\n\r\n"),
          std::string("POST /apiv2/players/do/login HTTP/1.1\r\nContent-Length: -5\r\n\r\n"),
          std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15)}) {
        const int fd = connectTo(service.port());
        ASSERT_GE(fd, 0);
        const std::string answer = exchange(fd, garbage, "}");
        EXPECT_NE(answer.find("400 Bad Request"), std::string::npos) << answer;
        close(fd);
    }
    EXPECT_EQ(service.client()->get("/online-status.html").status, 200);
}

// The executable as the run script starts it: flags, a config file, the "listening" line and a
// clean stop on SIGTERM.
TEST(Executable, StartsServesAndStopsCleanly) {
    TempDir dir;
    const auto& certs = TestCertificates::get();
    std::ofstream(dir / "secret.conf") << "app_secret=" << kTestSecret << "\n";
    std::ofstream(dir / "server.conf")
        << "cert=" << certs.cert.string() << "\nkey=" << certs.key.string() << "\nargon2-ops=1\n"
        << "argon2-mem-kib=64\n";
    const std::string command =
        std::string(ZANFOLINO_SERVER_EXECUTABLE) + " --config " + (dir / "server.conf").string() +
        " --secret-file " + (dir / "secret.conf").string() + " --port 0 --fresh --db " +
        (dir / "s.db").string() + " --outbox " + (dir / "out").string() + " --log-requests";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    std::cmatch match;
    ASSERT_TRUE(
        std::regex_search(line, match, std::regex(R"(^listening on https://127\.0\.0\.1:(\d+)/)")))
        << line;
    const auto port = static_cast<std::uint16_t>(std::stoi(match[1]));
    {
        HttpsClient client(port, certs.ca);
        EXPECT_EQ(client.get("/online-status.html").status, 200);
        EXPECT_EQ(client.get("/apiv2/apps/get/settings?app_id=2").status, 200);
        // What the parser refuses is logged too.
        EXPECT_EQ(client
                      .request("GET", "/online-status.html", {}, {},
                               {{"X-Padding", std::string(20 * 1024, 'p')}})
                      .status,
                  413);
    }
    kill(pid, SIGTERM);
    std::string log;
    while (fgets(line, sizeof line, stream)) {
        log += line;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(stream);
    EXPECT_TRUE(std::regex_search(
        log, std::regex("(^|\n)event=request id=[0-9a-f]{8}-[0-9]+ addr=127\\.0\\.0\\.1 "
                        "method=GET path=/apiv2/apps/get/settings status=200 ms=[0-9.]+\n")))
        << log;
    EXPECT_NE(log.find(" method=- path=- status=413 "), std::string::npos) << log;  // no header
    EXPECT_EQ(log.find("app_id"), std::string::npos) << log;  // never the query
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "s.db"));
}

struct ExecutableRun {
    int exitStatus = -1;
    std::string output;  // stdout and stderr
};

// Runs the executable with the secret, a free port and the given flags until it stops by
// itself; should it start serving instead, it is stopped at once.
ExecutableRun runExecutable(const std::vector<std::string>& flags, bool asNobody = false) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        // Root may write any file: to meet a read-only one, the service runs as nobody.
        if (asNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(126);
        }
        std::vector<std::string> args = {ZANFOLINO_SERVER_EXECUTABLE, "--app-secret", kTestSecret,
                                         "--port", "0"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    ExecutableRun run;
    char buffer[512];
    bool stopped = false;
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
        if (!stopped && run.output.find("listening on") != std::string::npos) {
            kill(pid, SIGTERM);
            stopped = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// SIGTERM while new players register: every registration that was stored was answered, and
// every one that was answered as done was stored. The others were told to come back (code 14)
// or had not been read yet, which a client retries like any connection that closes.
TEST(Executable, AStopAnswersEveryRegistrationItStored) {
    TempDir dir;
    const auto& certs = TestCertificates::get();
    const std::string db = (dir / "s.db").string();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Hashing that takes a while, on one thread: the registrations queue up.
        execl(ZANFOLINO_SERVER_EXECUTABLE, ZANFOLINO_SERVER_EXECUTABLE, "--app-secret", kTestSecret,
              "--port", "0", "--cert", certs.cert.c_str(), "--key", certs.key.c_str(), "--db",
              db.c_str(), "--outbox", (dir / "out").c_str(), "--argon2-ops", "2",
              "--argon2-mem-kib", "4096", "--hash-threads", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    std::cmatch match;
    ASSERT_TRUE(std::regex_search(line, match, std::regex("127\\.0\\.0\\.1:(\\d+)/"))) << line;
    const auto port = static_cast<std::uint16_t>(std::stoi(match[1]));

    constexpr int kPlayers = 24;
    std::vector<int> status(kPlayers, 0);
    std::atomic<int> answered{0};
    std::vector<std::thread> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.emplace_back([&, i] {
            try {
                HttpsClient client(port, certs.ca);
                const FormFields fields = ApiClient::sign({{"avatar_id", "1"},
                                                           {"username", "Neu" + std::to_string(i)},
                                                           {"email", std::to_string(i) + "@x.de"},
                                                           {"password", "geheim1"},
                                                           {"device_type", "android"},
                                                           {"device_key", ""},
                                                           {"app_version", "1"}});
                status[static_cast<std::size_t>(i)] =
                    client.request("POST", "/apiv2/players/do/register", encodeForm(fields)).status;
            } catch (const std::exception&) {
                status[static_cast<std::size_t>(i)] = -1;  // no answer
            }
            ++answered;
        });
    }
    while (answered == 0) {
        std::this_thread::yield();  // the first is done: the others wait or are being hashed
    }
    kill(pid, SIGTERM);
    for (auto& t : players) {
        t.join();
    }
    int exitStatus = 0;
    waitpid(pid, &exitStatus, 0);
    fclose(stream);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);

    SqliteStorage storage(db);
    int stored = 0;
    for (int i = 0; i < kPlayers; ++i) {
        const bool exists = storage.read([&](Tx& tx) {
            return tx.accounts().byUsernameKey("neu" + std::to_string(i)).has_value();
        });
        stored += exists;
        EXPECT_EQ(exists, status[static_cast<std::size_t>(i)] == 200)
            << "player " << i << " got " << status[static_cast<std::size_t>(i)];
    }
    EXPECT_GT(stored, 0);
}

TEST(Executable, StopsWithAMessageNamingWhatItCannotUse) {
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const std::string db = (dir / "s.db").string();
    { SqliteStorage create(db); }
    std::filesystem::permissions(db, std::filesystem::perms(0444));
    const ExecutableRun readOnly =
        runExecutable({"--db", db, "--outbox", (dir / "out").string()}, true);
    EXPECT_EQ(readOnly.exitStatus, 1) << readOnly.output;
    EXPECT_NE(readOnly.output.find("database " + db + ": the file is read-only"), std::string::npos)
        << readOnly.output;

    std::ofstream(dir / "a-file") << "not a folder";
    const std::string outbox = (dir / "a-file" / "outbox").string();
    const ExecutableRun noOutbox =
        runExecutable({"--db", (dir / "new.db").string(), "--outbox", outbox});
    EXPECT_EQ(noOutbox.exitStatus, 1) << noOutbox.output;
    EXPECT_NE(noOutbox.output.find("the outbox folder " + outbox + " cannot be written"),
              std::string::npos)
        << noOutbox.output;
}

// A copy of the shipped content whose question files a test may break.
std::filesystem::path copyContent(const TempDir& dir) {
    const auto content = dir / "content";
    std::filesystem::copy(defaultContentDir(), content, std::filesystem::copy_options::recursive);
    return content;
}

void replaceInFile(const std::filesystem::path& file, const std::string& from,
                   const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
}

TEST(Service, DoesNotStartWithoutEnoughQuestionsForEveryCategory) {
    TempDir dir;
    const auto content = copyContent(dir);
    std::filesystem::remove(content / "questions" / "07.json");
    try {
        TestService service(true, [&](ServerConfig& c) { c.contentDir = content; });
        ADD_FAILURE() << "the service started without questions for category 7";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("07.json: category 7 (Natur & Tiere) has 0 questions"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Executable, StopsAtABrokenQuestionFileNamingFileAndEntry) {
    TempDir dir;
    const auto content = copyContent(dir);
    replaceInFile(content / "questions" / "05.json", "\"id\": \"5-003\"", "\"id\": \"5-3\"");
    const std::string command = std::string(ZANFOLINO_SERVER_EXECUTABLE) + " --app-secret " +
                                kTestSecret + " --port 0 --db " + (dir / "s.db").string() +
                                " --content " + content.string() + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512] = {};
    const bool got = fgets(line, sizeof line, p) != nullptr;
    const int status = pclose(p);
    EXPECT_TRUE(got);
    EXPECT_NE(std::string(line).find("05.json: 5-3: \"id\" must be"), std::string::npos) << line;
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(Executable, RefusesABadSettingWithAMessage) {
    const std::string command =
        std::string(ZANFOLINO_SERVER_EXECUTABLE) + " --app-secret tooShort --port 0 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512] = {};
    const bool got = fgets(line, sizeof line, p) != nullptr;
    const int status = pclose(p);
    EXPECT_TRUE(got);
    EXPECT_NE(std::string(line).find("60 letters and digits"), std::string::npos) << line;
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace zanfolino::server::testing
