#include "pg_test_server.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace zanfolino::server::testing {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "zanfolino";

// The newest Debian PostgreSQL installation: /usr/lib/postgresql/<version>/bin.
std::optional<fs::path> binDir() {
    std::optional<fs::path> best;
    int bestVersion = -1;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && fs::exists(bin / "initdb") && fs::exists(bin / "postgres")) {
            best = bin;
            bestVersion = version;
        }
    }
    return best;
}

// The user the server runs as when the tests run as root: initdb and postgres refuse root.
struct RunAs {
    bool dropRoot = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<RunAs> runAs() {
    if (geteuid() != 0) {
        return RunAs{};
    }
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return std::nullopt;
    }
    const group* nogroup = getgrnam("nogroup");
    return RunAs{true, nobody->pw_uid, nogroup ? nogroup->gr_gid : nobody->pw_gid};
}

std::string tail(const fs::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Starts `args` as the unprivileged user, its output appended to `log`; it is killed when this
// process ends.
pid_t spawn(const std::vector<std::string>& args, const fs::path& log, const RunAs& user) {
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const std::string logPath = log.string();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) {
            _exit(126);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (user.dropRoot &&
            (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)) {
            _exit(126);
        }
        // After the change of user, which clears it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void initCluster(const fs::path& bin, const fs::path& data, const fs::path& log,
                 const RunAs& user) {
    const int initdb =
        waitFor(spawn({(bin / "initdb").string(), "-D", data.string(), "-U", kUser, "--auth=trust",
                       "-E", "UTF8", "--locale=C.UTF-8", "--no-sync", "--no-instructions"},
                      log, user));
    if (initdb != 0) {
        throw std::runtime_error("initdb failed: " + tail(log));
    }
}

// The cluster of the run's template (see makeTemplate) when there is one of this PostgreSQL
// version: one left behind by an older installation would not start.
std::optional<fs::path> usableTemplate(const fs::path& bin) {
    const fs::path data = fs::path(ZANFOLINO_PG_TEMPLATE) / "data";
    std::ifstream version(data / "PG_VERSION");
    std::string major;
    if (!(version >> major)) {
        return std::nullopt;
    }
    return bin.parent_path().filename() == major ? std::optional(data) : std::nullopt;
}

}  // namespace

void PgTestServer::makeTemplate() {
    removeTemplate();
    const fs::path bin = *binDir();
    const RunAs user = *runAs();
    TempDir dir;
    if (user.dropRoot && chown(dir.path().c_str(), user.uid, user.gid) != 0) {
        throw std::runtime_error("cannot hand " + dir.path().string() + " to nobody");
    }
    const fs::path log = dir / "initdb.log";
    initCluster(bin, dir / "data", log, user);
    const fs::path folder = ZANFOLINO_PG_TEMPLATE;
    fs::create_directories(folder);
    if (waitFor(spawn({"/bin/cp", "-a", (dir / "data").string(), (folder / "data").string()}, log,
                      RunAs{})) != 0) {
        throw std::runtime_error("cannot copy the cluster to " + folder.string() + ": " +
                                 tail(log));
    }
}

void PgTestServer::removeTemplate() {
    fs::remove_all(ZANFOLINO_PG_TEMPLATE);
}

struct PgTestServer::State {
    TempDir dir;
    pid_t postmaster = -1;
    int schemas = 0;
};

std::optional<std::string> PgTestServer::unavailable() {
    if (!binDir()) {
        return std::string(
            "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb): the tests on "
            "PostgreSQL are skipped; scripts/install-packages installs it");
    }
    if (!runAs()) {
        return std::string("running as root without a user \"nobody\" to run PostgreSQL as");
    }
    return std::nullopt;
}

PgTestServer& PgTestServer::get() {
    static PgTestServer server;
    return server;
}

PgTestServer::PgTestServer() : state_(std::make_unique<State>()) {
    if (const auto reason = unavailable()) {
        throw std::runtime_error(*reason);
    }
    const fs::path bin = *binDir();
    const RunAs user = *runAs();
    const fs::path dir = state_->dir.path();
    const fs::path log = dir / "postgres.log";
    if (user.dropRoot && chown(dir.c_str(), user.uid, user.gid) != 0) {
        throw std::runtime_error("cannot hand " + dir.string() + " to nobody");
    }
    if (const auto cluster = usableTemplate(bin)) {
        // Copied by this process itself: as root, cp -a keeps the files nobody's.
        if (waitFor(spawn({"/bin/cp", "-a", cluster->string(), (dir / "data").string()}, log,
                          RunAs{})) != 0) {
            throw std::runtime_error("cannot copy the template cluster: " + tail(log));
        }
    } else {
        initCluster(bin, dir / "data", log, user);
    }
    // Durability is of no use for a throwaway server; speed is.
    state_->postmaster =
        spawn({(bin / "postgres").string(), "-D", (dir / "data").string(), "-k", dir.string(), "-c",
               "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
               "full_page_writes=off", "-c", "max_connections=200", "-c", "shared_buffers=16MB"},
              log, user);
    const std::string admin = adminConnection();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PQping(admin.c_str()) != PQPING_OK) {
        int status = 0;
        if (waitpid(state_->postmaster, &status, WNOHANG) == state_->postmaster) {
            state_->postmaster = -1;
            throw std::runtime_error("PostgreSQL did not start: " + tail(log));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("PostgreSQL did not answer within a minute: " + tail(log));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

PgTestServer::~PgTestServer() {
    if (state_->postmaster > 0) {
        kill(state_->postmaster, SIGQUIT);  // immediate shutdown: nothing needs to survive
        waitFor(state_->postmaster);
    }
}

std::string PgTestServer::adminConnection() const {
    return "host=" + state_->dir.path().string() + " user=" + kUser + " dbname=postgres";
}

std::string PgTestServer::database() {
    const std::string schema = "test_" + std::to_string(++state_->schemas);
    query(adminConnection(), "CREATE SCHEMA " + schema);  // our own counter, not outside input
    return adminConnection() + " options=-csearch_path=" + schema;
}

std::string PgTestServer::query(const std::string& conninfo, const std::string& sql) const {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot connect to the test server: " + message);
    }
    PGresult* result = PQexec(conn, sql.c_str());
    const auto status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        PQfinish(conn);
        throw std::runtime_error("test query failed: " + message);
    }
    std::string out;
    for (int row = 0; row < PQntuples(result); ++row) {
        for (int column = 0; column < PQnfields(result); ++column) {
            out += PQgetisnull(result, row, column) ? "NULL" : PQgetvalue(result, row, column);
            out += '|';
        }
        out += '\n';
    }
    PQclear(result);
    PQfinish(conn);
    return out;
}

StorageKind testStorage() {
    const char* kind = std::getenv("ZANFOLINO_TEST_STORAGE");
    return kind != nullptr && std::string(kind) == "postgresql" ? StorageKind::Postgresql
                                                                : StorageKind::Sqlite;
}

}  // namespace zanfolino::server::testing
