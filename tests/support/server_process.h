#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

/// In a GoogleTest case: skips a case that reads or breaks the SQLite file itself, or checks an
/// SQLite-only limit, when the suite runs on PostgreSQL.
#define TESSARY_SQLITE_ONLY()                                                                      \
    if (TestServer::onPostgres())                                                                  \
    GTEST_SKIP() << "a case of the SQLite engine's own"

/// A real tessary-server for tests: a temporary folder with a fresh database (init), an
/// account with a known password, optionally seeded, and `serve --port 0` running as a
/// child process on the loopback interface. Usable from GoogleTest and Qt Test alike: it
/// asserts nothing itself; check ok() and show error() when it is false. The destructor
/// stops the server (SIGTERM) and removes the folder.
///
/// With TESSARY_TEST_ENGINE=postgresql in the environment the records live in a fresh
/// PostgreSQL database instead, made in the cluster whose superuser URI TESSARY_TEST_PG_URI
/// names and dropped by the destructor; dbPath() is then that database's URI.
class TestServer {
public:
    /// Whether the tests run on PostgreSQL (TESSARY_TEST_ENGINE=postgresql).
    static bool onPostgres();
    /// Empty when the tests can run on the chosen engine, else why not (no cluster given).
    static std::string engineUnavailable();

    struct Options {
        std::string adminName = "admin";
        std::string adminPassword = "admin-secret";
        std::string adminRole = "Admin";
        bool seedDemo = false;
        int seedScalePorts = 0; // > 0: seed --scale N
        bool start = true;      // start serving in the constructor
        /// Serve this database, another TestServer's dbPath(), instead of making one: a second
        /// instance on the same records. Nothing is initialised, added or dropped.
        std::string sharedDatabase;
        std::vector<std::string> serveArgs; // extra options for serve, e.g. {"--max-body", "1000"}
    };

    TestServer();
    explicit TestServer(Options options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    /// True when every set-up step so far worked; error() says what failed.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    /// Adds an account (user add); true on success. Works while the server runs.
    bool addUser(const std::string& name, const std::string& password, const std::string& role,
                 const std::string& fullName = {});
    /// Sets a password (passwd); true on success.
    bool setPassword(const std::string& name, const std::string& password);
    bool seedDemo();
    bool seedScale(int ports);
    /// Runs SQL on the database file itself, past the server's checks: for records the API
    /// refuses (a reference that names nothing), as older versions or other tools may have
    /// stored them. Works while the server runs; true on success.
    bool writeDirect(const std::string& sql);
    /// Adds `sites` sites, then `nodes` nodes of the first of them, then `traffic` traffic
    /// records of it, through the database itself, so that on a new database the IDs 1 to N
    /// of each table name a record: for tests that write records naming others by number.
    bool addNumberedRecords(int sites, int nodes = 0, int traffic = 0);
    /// Runs `tessary-server ARGS... --db <dbPath>` (unless ARGS name a --db) with `input` on
    /// stdin and returns its exit status (-1 when it could not run); stdout and stderr go to
    /// `output`.
    int runCommand(const std::vector<std::string>& args, const std::string& input = {},
                   std::string* output = nullptr);

    /// Starts `serve --port 0` and waits (with a deadline) for its "listening on" line.
    bool start();
    /// SIGTERM (or the signal given), then waits for the exit; true when it exited with
    /// status 0.
    bool stop(int signalNumber = SIGTERM);
    /// SIGKILL, as a crash would end it.
    void kill();
    /// kill() then start(): the same database, a new port.
    bool restart();
    /// kill() then start on the port it listened on, as a server restarted under its
    /// clients: they reach it again, but their sessions are gone (on PostgreSQL, where
    /// sessions outlive a server, they are removed from the database).
    bool restartOnSamePort();
    bool running() const { return m_pid > 0; }
    /// The running server's process ID (-1 when none runs), to read what it holds in /proc.
    pid_t pid() const { return m_pid; }

    const std::string& host() const { return m_host; }
    int port() const { return m_port; }
    /// "http://host:port"
    std::string baseUrl() const;
    const std::string& dbPath() const { return m_dbPath; }
    const std::string& folder() const { return m_folder; }
    const std::string& adminName() const { return m_options.adminName; }
    const std::string& adminPassword() const { return m_options.adminPassword; }
    /// Everything the serve processes wrote to stderr so far (the request log).
    std::string serverLog() const;

    /// Logs in over HTTP; the session token, or empty on failure.
    std::string login(const std::string& name, const std::string& password) const;
    std::string loginAdmin() const { return login(adminName(), adminPassword()); }

private:
    bool fail(const std::string& message);
    bool waitForExit(int timeoutMs);
    /// Waits for the exited (or killed) server and forgets it; its wait status.
    int reap();

    Options m_options;
    std::string m_error;
    std::string m_folder;
    std::string m_dbPath;
    std::string m_pgDatabase; // on PostgreSQL: the database made for this server
    std::string m_logPath;
    std::string m_host;
    int m_port = 0;
    int m_listenPort = 0; // the port start() asks for; 0 for any free one
    pid_t m_pid = -1;
    int m_stdout = -1;
};
