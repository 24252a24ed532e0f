#include "tests/support/server_process.h"

#include "model/digest.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kStartDeadlineMs = 20'000;
constexpr int kStopDeadlineMs = 20'000;

std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string decodeStatus(int status) {
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

std::string pgAdminUri() {
    const char* uri = std::getenv("TESSARY_TEST_PG_URI");
    return uri ? uri : "";
}

// Runs SQL on the database `uri` names (the cluster's own, as its superuser, by default);
// the error text, empty on success.
std::string runOnPg(const std::string& sql, const std::string& uri = pgAdminUri()) {
    PGconn* connection = PQconnectdb(uri.c_str());
    std::string error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
            error = PQerrorMessage(connection);
        PQclear(result);
    }
    PQfinish(connection);
    return error.empty() && !connection ? "out of memory" : error;
}

// The admin URI with its database replaced by `name`.
std::string uriOfDatabase(const std::string& name) {
    std::string uri = pgAdminUri();
    const std::size_t query = uri.find('?');
    const std::string tail = query == std::string::npos ? "" : uri.substr(query);
    uri = uri.substr(0, query);
    const std::size_t slash = uri.find('/', uri.find("://") + 3);
    return (slash == std::string::npos ? uri : uri.substr(0, slash)) + "/" + name + tail;
}

} // namespace

bool TestServer::onPostgres() {
    const char* engine = std::getenv("TESSARY_TEST_ENGINE");
    return engine && std::string(engine) == "postgresql";
}

std::string TestServer::engineUnavailable() {
    if (onPostgres() && pgAdminUri().empty())
        return "PostgreSQL cases skipped: TESSARY_TEST_PG_URI names no cluster (scripts/test "
               "starts one "
               "when PostgreSQL is installed)";
    return {};
}

namespace {

// Without the chosen engine every case of a GoogleTest binary is skipped, saying why.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (const std::string why = TestServer::engineUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
};

const auto* const kEngineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace

TestServer::TestServer() : TestServer(Options{}) {}

TestServer::TestServer(Options options) : m_options(std::move(options)) {
    signal(SIGPIPE, SIG_IGN);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessary-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        fail("cannot create a temporary folder");
        return;
    }
    m_folder = pattern;
    m_dbPath = m_folder + "/records.db";
    m_logPath = m_folder + "/server.log";
    if (!m_options.sharedDatabase.empty()) {
        m_dbPath = m_options.sharedDatabase;
        if (m_options.start)
            start();
        return;
    }
    if (onPostgres()) {
        if (const std::string unavailable = engineUnavailable(); !unavailable.empty()) {
            fail(unavailable);
            return;
        }
        m_pgDatabase = "tessary_test_" + std::to_string(getpid()) + "_" +
                       std::filesystem::path(m_folder).filename().string().substr(13);
        for (char& c : m_pgDatabase)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (const std::string error = runOnPg("CREATE DATABASE " + m_pgDatabase); !error.empty()) {
            m_pgDatabase.clear();
            fail("cannot create a test database: " + error);
            return;
        }
        m_dbPath = uriOfDatabase(m_pgDatabase);
    }
    std::string output;
    if (runCommand({"init"}, {}, &output) != 0) {
        fail("init failed: " + output);
        return;
    }
    if (!addUser(m_options.adminName, m_options.adminPassword, m_options.adminRole,
                 "Test Administrator"))
        return;
    if (m_options.seedDemo && !seedDemo())
        return;
    if (m_options.seedScalePorts > 0 && !seedScale(m_options.seedScalePorts))
        return;
    if (m_options.start)
        start();
}

TestServer::~TestServer() {
    if (running())
        stop();
    if (!m_pgDatabase.empty())
        runOnPg("DROP DATABASE IF EXISTS " + m_pgDatabase + " WITH (FORCE)");
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool TestServer::fail(const std::string& message) {
    if (m_error.empty())
        m_error = message;
    return false;
}

int TestServer::runCommand(const std::vector<std::string>& args, const std::string& input,
                           std::string* output) {
    std::vector<std::string> words{TESSARY_SERVER_BIN};
    words.insert(words.end(), args.begin(), args.end());
    if (std::find(args.begin(), args.end(), "--db") == args.end()) {
        words.push_back("--db");
        words.push_back(m_dbPath);
    }
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    auto argv = argvOf(words);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        return -1;
    }
    std::size_t written = 0;
    while (written < input.size()) {
        ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    close(in[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TestServer::addUser(const std::string& name, const std::string& password,
                         const std::string& role, const std::string& fullName) {
    std::vector<std::string> args{"user", "add", name, "--role", role};
    if (!fullName.empty()) {
        args.push_back("--full-name");
        args.push_back(fullName);
    }
    std::string output;
    if (runCommand(args, password + "\n", &output) != 0)
        return fail("user add " + name + " failed: " + output);
    return true;
}

bool TestServer::setPassword(const std::string& name, const std::string& password) {
    std::string output;
    if (runCommand({"passwd", name}, password + "\n", &output) != 0)
        return fail("passwd " + name + " failed: " + output);
    return true;
}

bool TestServer::seedDemo() {
    std::string output;
    if (runCommand({"seed", "--demo"}, {}, &output) != 0)
        return fail("seed --demo failed: " + output);
    return true;
}

bool TestServer::seedScale(int ports) {
    std::string output;
    if (runCommand({"seed", "--scale", std::to_string(ports)}, {}, &output) != 0)
        return fail("seed --scale failed: " + output);
    return true;
}

bool TestServer::writeDirect(const std::string& sql) {
    if (onPostgres()) {
        const std::string error = runOnPg(sql, m_dbPath);
        return error.empty() || fail("writing to the database failed: " + error);
    }
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(m_dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    if (done) {
        sqlite3_busy_timeout(db, 10000);
        done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    }
    const std::string reason =
        message ? message : (db ? sqlite3_errmsg(db) : "cannot open the database");
    sqlite3_free(message);
    sqlite3_close(db);
    return done || fail("writing to the database failed: " + reason);
}

bool TestServer::addNumberedRecords(int sites, int nodes, int traffic) {
    std::string sql = "BEGIN;";
    for (int i = 1; i <= sites; ++i)
        sql += "INSERT INTO Site (SiteSTAC) VALUES ('N" + std::to_string(i) + "');";
    const std::string firstSite = "(SELECT min(ID) FROM Site)";
    for (int i = 1; i <= nodes; ++i)
        sql += "INSERT INTO Node (SiteID, NodeNo) VALUES (" + firstSite + ", " + std::to_string(i) +
               ");";
    for (int i = 1; i <= traffic; ++i)
        sql += "INSERT INTO Traffic (SiteID, TrafficName) VALUES (" + firstSite + ", 'T" +
               std::to_string(i) + "');";
    return writeDirect(sql + "COMMIT;");
}

bool TestServer::start() {
    if (running())
        return true;
    std::vector<std::string> words{TESSARY_SERVER_BIN, "serve",  "--db",
                                   m_dbPath,           "--port", std::to_string(m_listenPort)};
    words.insert(words.end(), m_options.serveArgs.begin(), m_options.serveArgs.end());
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return fail("cannot create a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, m_logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    auto argv = argvOf(words);
    int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        m_pid = -1;
        return fail("cannot start " + std::string(TESSARY_SERVER_BIN));
    }
    m_stdout = out[0];

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartDeadlineMs);
    std::string received;
    const std::string marker = "listening on ";
    for (;;) {
        std::size_t at = received.find(marker);
        std::size_t end = at == std::string::npos ? std::string::npos : received.find('\n', at);
        if (end != std::string::npos) {
            std::string address = received.substr(at + marker.size(), end - at - marker.size());
            std::size_t colon = address.rfind(':');
            if (colon == std::string::npos)
                break;
            m_host = address.substr(0, colon);
            m_port = std::atoi(address.c_str() + colon + 1);
            return true;
        }
        pollfd fd{m_stdout, POLLIN, 0};
        int ready = poll(&fd, 1, remainingMs(deadline));
        if (ready <= 0)
            break;
        char buffer[512];
        ssize_t n = read(m_stdout, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    kill();
    return fail("the server did not report its address; output: " + received +
                "\nlog: " + serverLog());
}

bool TestServer::waitForExit(int timeoutMs) {
    // The child holds the write end of its stdout pipe until it exits.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[256];
    for (;;) {
        pollfd fd{m_stdout, POLLIN, 0};
        int ready = poll(&fd, 1, remainingMs(deadline));
        if (ready <= 0)
            return false;
        if (read(m_stdout, buffer, sizeof buffer) <= 0)
            return true;
    }
}

bool TestServer::stop(int signalNumber) {
    if (!running())
        return true;
    ::kill(m_pid, signalNumber);
    bool exited = waitForExit(kStopDeadlineMs);
    if (!exited)
        ::kill(m_pid, SIGKILL);
    const int status = reap();
    if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the server did not stop cleanly (" + decodeStatus(status) + ")");
    return true;
}

void TestServer::kill() {
    if (!running())
        return;
    ::kill(m_pid, SIGKILL);
    reap();
}

int TestServer::reap() {
    int status = 0;
    waitpid(m_pid, &status, 0);
    close(m_stdout);
    m_stdout = -1;
    m_pid = -1;
    return status;
}

bool TestServer::restart() {
    kill();
    return start();
}

bool TestServer::restartOnSamePort() {
    kill();
    // On PostgreSQL the sessions live in the database and would outlive the server.
    if (onPostgres() && !writeDirect("DELETE FROM _sessions"))
        return false;
    m_listenPort = m_port;
    const bool started = start();
    m_listenPort = 0;
    return started;
}

std::string TestServer::baseUrl() const {
    return "http://" + m_host + ":" + std::to_string(m_port);
}

std::string TestServer::serverLog() const {
    std::ifstream file(m_logPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string TestServer::login(const std::string& name, const std::string& password) const {
    httplib::Client client(m_host, m_port);
    nlohmann::json body{{"UName", name}, {"UPass", md5Hex(password)}};
    auto answer = client.Post("/root/auth", body.dump(), "application/json");
    if (!answer || answer->status != 200)
        return {};
    auto reply = nlohmann::json::parse(answer->body, nullptr, false);
    if (!reply.is_object() || !reply.contains("session") || !reply["session"].is_string())
        return {};
    return reply["session"].get<std::string>();
}
