// The service as the app meets it at start-up, the analytics capture, the connection handling
// and the executable itself.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "fake_clock.h"
#include "service.h"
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
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i) {
        const int fd = connectTo(service.port());
        ASSERT_GE(fd, 0) << "connection " << i;
        ASSERT_NE(exchange(fd, request, "</html>").find("200 OK"), std::string::npos) << i;
        idle.push_back(fd);
    }
    // With all of them idle, a newcomer is served, and so is every held one afterwards.
    ClientResponse fresh = service.client()->get("/apiv2/apps/get/settings?app_id=2");
    EXPECT_EQ(fresh.status, 200);
    int answered = 0;
    for (const int fd : idle) {
        answered += exchange(fd, request, "</html>").find("200 OK") != std::string::npos;
        close(fd);
    }
    EXPECT_EQ(answered, 1000);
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
    const std::string command = std::string(ZANFOLINO_SERVER_EXECUTABLE) + " --config " +
                                (dir / "server.conf").string() + " --secret-file " +
                                (dir / "secret.conf").string() + " --port 0 --fresh --db " +
                                (dir / "s.db").string() + " --outbox " + (dir / "out").string();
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
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(stream);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "s.db"));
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
