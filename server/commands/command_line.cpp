/*
 * Runs the tessary-server program: it takes the command from the first argument, sorts the rest
 * into words and options, and calls the function for that command. The keys of commandHelp double
 * as the list of known commands, so an unknown one is refused before its options are parsed.
 * parseArguments checks that an option is known to the program, while the run functions check
 * which ones their command needs and what values they may have. A mistake in usage travels as
 * UsageError up to runServerCommandLine, which prints the command's help and returns 2; other
 * standard exceptions print one line and return 1.
 */
#include "server/commands/command_line.h"

#include "model/digest.h"
#include "server/commands/copy_command.h"
#include "server/commands/open_storage.h"
#include "server/commands/serve_command.h"
#include "server/storage/seed_data.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Nothing ties this text to the parsing. A new command needs a line here, an entry in commandHelp
// and a branch in runServerCommandLine.
constexpr const char* kOverview = R"(usage: tessary-server COMMAND [OPTIONS] --db FILE|URI

The records server of Tessary: the six record tables in one SQLite file, or in a PostgreSQL
database named by a URI (--db postgresql://USER@HOST[:PORT]/NAME, the password from
PGPASSWORD or ~/.pgpass), served as JSON over HTTP.

  tessary-server --version

commands:
  init                 create the database, or bring its schema up to date
  user add NAME        add a user account (password read from standard input)
  passwd NAME          set a user's password (read from standard input)
  seed                 load the demo exchange or a generated site into an empty database
  serve                answer requests until stopped (SIGTERM or SIGINT)
  copy                 copy an SQLite file's records into a PostgreSQL database

Run "tessary-server COMMAND --help" for the options of a command.
)";

// The map is built on the first call and lives until the program ends, so references and iterators
// into it stay valid. runServerCommandLine relies on that when it keeps an iterator for its error
// messages.
const std::map<std::string, std::string>& commandHelp() {
    static const std::map<std::string, std::string> help{
        {"init", R"(usage: tessary-server init --db FILE

Creates FILE with the records schema, or applies the schema migrations it lacks. Running it
on an up-to-date database changes nothing. With --db postgresql://USER@HOST[:PORT]/NAME the
database must exist; init also creates the role USER_reader that client texts run as (when
USER may create roles) and grants it SELECT on the record tables alone.
)"},
        {"user",
         R"(usage: tessary-server user add NAME --role Admin|User|Reader [--full-name TEXT] --db FILE

Adds a user account. The password is read as one line from standard input, never from the
command line:
  printf 'secret\n' | tessary-server user add ann --role Admin --db records.db
The server keeps only a salted PBKDF2 hash of the password's MD5 digest.
)"},
        {"passwd", R"(usage: tessary-server passwd NAME --db FILE

Sets the password of user NAME, read as one line from standard input.
)"},
        {"seed", R"(usage: tessary-server seed (--demo | --scale N) --db FILE

Loads records into a database whose Site, Traffic, Node and Port tables are empty, in one
transaction:
  --demo      a realistic exchange with cables, systems, patches and traffic
  --scale N   a generated site of about N ports, for measuring speed
)"},
        {"copy", R"(usage: tessary-server copy --from FILE --to postgresql://USER@HOST[:PORT]/NAME

Copies every table of the SQLite records file FILE into the PostgreSQL database, which init
must have made and nothing else written to, in one transaction: the records with their IDs,
the users with their passwords, the outcomes of named batches, and the change journal with
its seq numbers (a file whose journal is empty gets an add of each record copied). Each ID
sequence continues past the highest ID the file ever handed out. The password comes from PGPASSWORD or
~/.pgpass, never from the command line.
)"},
        {"serve", R"(usage: tessary-server serve --db FILE [--listen ADDR] [--port N]
                      [--tls-cert FILE --tls-key FILE] [--max-body BYTES]
                      [--query-timeout MS] [--busy-timeout MS] [--reader-wait MS]
                      [--readers N] [--workers N] [--max-answer BYTES] [--heap-limit BYTES]
                      [--request-timeout MS] [--idle-timeout MS] [--write-timeout MS]
                      [--max-per-address N] [--max-buffered BYTES]
                      [--max-text-body BYTES] [--max-in-flight BYTES] [--journal-days N]

Serves the records. Listens on 127.0.0.1 port 12121 unless told otherwise; --port 0 picks a
free port. Prints "listening on ADDR:PORT" once it accepts requests and logs one line per
request on standard error. Stops cleanly on SIGTERM and SIGINT.
  --tls-cert, --tls-key   serve HTTPS with this certificate and key (PEM)
  --max-body BYTES        largest request body accepted (default 64 MiB)
  --max-text-body BYTES   largest body of a WHERE or SELECT text with its params
                          (default 1 MiB)
  --query-timeout MS      time one WHERE or SELECT text may spend reading (default 10000);
                          the time its answer waits for a slow client does not count
  --busy-timeout MS       how long a write waits for another process's lock (default 5000)
  --reader-wait MS        how long a read waits for a free connection before it answers
                          503 (default 2000)
  --readers N             read-only connections for each of admins and other users
                          (default: one per core, 4 to 16)
  --workers N             threads answering requests; a connection holds one only while its
                          request is answered (default: 6 x readers + 16, at least 64)
  --max-answer BYTES      most of one answer held in memory at once (default 64 MiB); an
                          answer leaves in pieces as it is read, whatever its whole size
  --heap-limit BYTES      memory all SQLite work may use together (default 1 GiB); a text
                          that needs more is refused
  --request-timeout MS    time from a request's first byte to its last, head and body; a
                          slower one is answered 408 and closed (default 30000)
  --idle-timeout MS       how long a keep-alive connection may wait for its next request
                          (default 60000)
  --write-timeout MS      how long an answer may wait for the client to take any of it
                          before the connection is dropped (default 30000)
  --max-per-address N     open connections from one client address; one more is answered
                          503 and closed, over TLS closed (default 256)
  --max-buffered BYTES    bytes all connections may hold together of requests still
                          arriving; a read past it is answered 503 and closed (default
                          256 MiB, and never less than --max-body and a head)
  --max-in-flight BYTES   bytes of request bodies being answered at once; one more is
                          answered 503 (default 128 MiB; one request is always taken)
  --journal-days N        days the change journal keeps (default 400; 0 keeps everything);
                          older entries are pruned at start and every hour
)"},
    };
    return help;
}

// A type of its own lets runServerCommandLine tell a mistyped command line from a failure while
// the command ran.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The words of a command line after the command: positional words and --name value pairs.
struct Arguments {
    std::vector<std::string> words;
    // Keyed by the name without its dashes. A flag is stored as "1", and when an option is
    // repeated the last value wins.
    std::map<std::string, std::string> options;
    bool help = false;

    // Tells an option that was not given (nothing) from one given as empty text (an empty string).
    std::optional<std::string> option(const std::string& name) const {
        auto it = options.find(name);
        if (it == options.end())
            return std::nullopt;
        return it->second;
    }
    std::string required(const std::string& name) const {
        auto value = option(name);
        // Empty text counts as missing, so --db "" is refused just as leaving out --db is.
        if (!value || value->empty())
            throw UsageError("--" + name + " is required");
        return *value;
    }
};

// Makes one pass from argv[first], the first word after the command. A name in flags stands alone,
// while a name in valued takes the following word. The same lists serve whichever command is run.
Arguments parseArguments(int argc, char** argv, int first, const std::vector<std::string>& flags,
                         const std::vector<std::string>& valued) {
    Arguments args;
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        // Help is noted and parsing goes on, so an unknown option elsewhere on the line still
        // raises its error.
        if (word == "--help" || word == "-h") {
            args.help = true;
        } else if (word.starts_with("--")) {
            // The whole rest of the word is the name, so --db=x looks up "db=x" and is refused as
            // unknown; the value has to be a separate word.
            std::string name = word.substr(2);
            if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
                args.options[name] = "1";
            } else if (std::find(valued.begin(), valued.end(), name) != valued.end()) {
                if (i + 1 >= argc)
                    throw UsageError(word + " needs a value");
                // The next word is taken whatever it looks like, and the loop then continues
                // behind it. That lets --port -1 reach the range check in numberOption instead of
                // being read as an option.
                args.options[name] = argv[++i];
            } else {
                throw UsageError("unknown option " + word);
            }
        } else {
            args.words.push_back(word);
        }
    }
    return args;
}

// The number must fill the whole text: 12 passes, while 12s, 1.5, empty text and a value beyond
// long long are refused. The caller's name for the value, such as --scale, opens the message.
long long parseNumber(const std::string& text, const std::string& what) {
    long long value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw UsageError(what + " must be a whole number");
    return value;
}

// One line from standard input; on a terminal the typing is not echoed.
std::string readPassword() {
    // With a pipe or a file there is no echo to switch off, and a prompt would only clutter the
    // output of a script.
    bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        // The prompt goes to standard error, which keeps standard output for the result line.
        std::fprintf(stderr, "Password: ");
        tcgetattr(STDIN_FILENO, &saved);
        // Changes a copy, so that saved still holds the settings to put back.
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        // Put back before the checks below can throw, or the shell would be left without echo. The
        // newline is printed because the user's own Enter was not shown.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    // getline removes the \n but leaves the \r of a CRLF line, which would become part of the
    // password and change its digest.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // getline fails when it could extract nothing, so a last line without a newline is still
    // accepted. An empty line is refused like missing input.
    if (!got || line.empty())
        throw std::runtime_error("no password on standard input");
    return line;
}

int runInit(const Arguments& args) {
    std::string db = args.required("db");
    initializeStorage(db);
    std::printf("%s is ready\n", db.c_str());
    return 0;
}

int runUser(const Arguments& args) {
    // The command itself is not among the words: "user add ann" gives two, add and ann.
    if (args.words.size() != 2 || args.words[0] != "add")
        throw UsageError("expected: user add NAME");
    const std::string& name = args.words[1];
    std::string role = args.required("role");
    // The comparison is exact, so admin in lower case is refused.
    if (role != "Admin" && role != "User" && role != "Reader")
        throw UsageError("--role must be Admin, User or Reader");
    std::string db = args.required("db");
    auto store = openStorage(db, 1);
    // Asked for after the arguments are checked and the storage is opened, so that an error there
    // comes before the user types anything.
    std::string password = readPassword();
    // The store is handed the hex MD5 digest instead of the password. runPasswd must form it in
    // the same way, or the two commands would set different credentials for one password.
    TID id = store->addUser(name, role, args.option("full-name").value_or(""), md5Hex(password));
    std::printf("added user %s (ID %lld)\n", name.c_str(), static_cast<long long>(id));
    return 0;
}

int runPasswd(const Arguments& args) {
    if (args.words.size() != 1)
        throw UsageError("expected: passwd NAME");
    std::string db = args.required("db");
    auto store = openStorage(db, 1);
    // The same order as in runUser: errors in the arguments or on opening come before the prompt.
    std::string password = readPassword();
    store->setPassword(args.words[0], md5Hex(password));
    std::printf("password of %s set\n", args.words[0].c_str());
    return 0;
}

int runSeed(const Arguments& args) {
    std::string db = args.required("db");
    bool demo = args.option("demo").has_value();
    auto scale = args.option("scale");
    // The two sides are equal when both options are given or neither is, so this demands exactly
    // one of them.
    if (demo == scale.has_value())
        throw UsageError("give either --demo or --scale N");
    int portCount = 0;
    if (scale) {
        long long n = parseNumber(*scale, "--scale");
        // Checked while the number is still a long long; the upper bound also makes the cast to
        // int below lossless.
        if (n < 1 || n > 10'000'000)
            throw UsageError("--scale must be between 1 and 10000000");
        portCount = static_cast<int>(n);
    }
    auto store = openStorage(db, 1);
    // portCount is still 0 with --demo, but then it is not used.
    SeedData data = demo ? demoSeed() : scaleSeed(portCount);
    store->seed(data);
    std::printf("seeded %zu sites, %zu traffic, %zu nodes, %zu ports\n", data.sites.size(),
                data.traffic.size(), data.nodes.size(), data.ports.size());
    return 0;
}

// The value of a whole-number option within [low, high]; nothing when it is not given.
std::optional<long long> numberOption(const Arguments& args, const std::string& name, long long low,
                                      long long high = std::numeric_limits<long long>::max()) {
    // Returning nothing for a missing option lets runServeCommand leave the field at its default,
    // so the defaults need not be repeated at the calls.
    auto text = args.option(name);
    if (!text)
        return std::nullopt;
    long long n = parseNumber(*text, "--" + name);
    if (n < low || n > high)
        throw UsageError("--" + name + " must be " +
                         (high == std::numeric_limits<long long>::max()
                              ? "at least " + std::to_string(low)
                              : "between " + std::to_string(low) + " and " + std::to_string(high)));
    return n;
}

int runCopy(const Arguments& args) {
    if (!args.words.empty())
        throw UsageError("copy takes no positional arguments");
    const std::string from = args.required("from");
    const std::string to = args.required("to");
    // Catches a swapped --from and --to before either side is opened.
    if (isPostgresUri(from) || !isPostgresUri(to))
        throw UsageError("--from names an SQLite file and --to a postgresql:// database");
    const long long rows = copySqliteToPostgres(from, to);
    std::printf("copied %lld rows\n", rows);
    return 0;
}

int runServeCommand(const Arguments& args) {
    if (!args.words.empty())
        throw UsageError("serve takes no positional arguments");
    // Starts with the defaults of ServeOptions. The numeric options below overwrite a field only
    // when they are given.
    ServeOptions options;
    options.dbPath = args.required("db");
    options.listenAddress = args.option("listen").value_or(options.listenAddress);
    options.tlsCert = args.option("tls-cert").value_or("");
    options.tlsKey = args.option("tls-key").value_or("");
    // True when just one of the two is set. An option given as empty text counts as not set.
    if (options.tlsCert.empty() != options.tlsKey.empty())
        throw UsageError("--tls-cert and --tls-key go together");
    using std::chrono::milliseconds;
    // The condition asks whether the option was given, not whether its value is nonzero, so --port
    // 0 is stored. Where a field is an int, the upper bound passed here keeps the cast from losing
    // anything.
    if (auto n = numberOption(args, "port", 0, 65535))
        options.port = static_cast<int>(*n);
    if (auto n = numberOption(args, "max-body", 1))
        options.maxBodyBytes = static_cast<std::size_t>(*n);
    if (auto n = numberOption(args, "query-timeout", 1))
        options.queryTimeout = milliseconds(*n);
    // Zero is accepted here and for --reader-wait, whereas --query-timeout must be at least 1.
    if (auto n = numberOption(args, "busy-timeout", 0))
        options.busyTimeout = milliseconds(*n);
    if (auto n = numberOption(args, "reader-wait", 0))
        options.readerWait = milliseconds(*n);
    if (auto n = numberOption(args, "readers", 1, 64))
        options.readers = static_cast<int>(*n);
    if (auto n = numberOption(args, "workers", 8, 4096))
        options.workers = static_cast<int>(*n);
    if (auto n = numberOption(args, "max-answer", 1))
        options.maxAnswerBytes = static_cast<std::size_t>(*n);
    // The lowest limit accepted is 16 x 1048576 = 16777216 bytes.
    if (auto n = numberOption(args, "heap-limit", std::int64_t{16} << 20))
        options.heapLimitBytes = *n;
    // This timeout and the next two have a floor of 100 ms, so a value meant as seconds, such as
    // 30, is refused instead of cutting requests off after 30 ms.
    if (auto n = numberOption(args, "request-timeout", 100))
        options.requestTimeout = milliseconds(*n);
    if (auto n = numberOption(args, "idle-timeout", 100))
        options.idleTimeout = milliseconds(*n);
    if (auto n = numberOption(args, "write-timeout", 100))
        options.writeTimeout = milliseconds(*n);
    if (auto n = numberOption(args, "max-per-address", 1, 1'000'000))
        options.maxConnectionsPerAddress = static_cast<int>(*n);
    if (auto n = numberOption(args, "max-text-body", 1))
        options.maxTextBodyBytes = static_cast<std::size_t>(*n);
    if (auto n = numberOption(args, "max-in-flight", 1))
        options.maxInFlightBytes = static_cast<std::size_t>(*n);
    if (auto n = numberOption(args, "max-buffered", 1))
        options.maxBufferedBytes = static_cast<std::size_t>(*n);
    // Zero must stay allowed, as the help gives it a meaning of its own: keep everything.
    if (auto n = numberOption(args, "journal-days", 0, 100'000))
        options.journalDays = static_cast<int>(*n);
    return runServe(options);
}

} // namespace

int runServerCommandLine(int argc, char** argv) {
    // Recognised only as the sole argument. With more words behind it, --version is looked up as a
    // command and refused as unknown.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("tessary-server %s\n", TESSARY_VERSION);
        return 0;
    }
    // The count is tested first, so argv[1] is not read when it is missing. Help that was asked
    // for goes to standard output with status 0; a missing command gets the same text on standard
    // error with status 2.
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fputs(kOverview, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    // Looked up outside the try block, because the handler for UsageError prints this entry too.
    auto help = commandHelp().find(command);
    if (help == commandHelp().end()) {
        std::fprintf(stderr, "tessary-server: unknown command %s\n\n%s", command.c_str(),
                     kOverview);
        return 2;
    }
    try {
        // One list covers the options of all commands, and demo is the only flag. An option
        // missing here is refused as unknown even if a run function asks for it; one that belongs
        // to another command is parsed and then left unread.
        Arguments args = parseArguments(argc, argv, 2, {"demo"},
                                        {"db",
                                         "from",
                                         "to",
                                         "role",
                                         "full-name",
                                         "scale",
                                         "listen",
                                         "port",
                                         "tls-cert",
                                         "tls-key",
                                         "max-body",
                                         "query-timeout",
                                         "busy-timeout",
                                         "reader-wait",
                                         "readers",
                                         "workers",
                                         "max-answer",
                                         "heap-limit",
                                         "request-timeout",
                                         "idle-timeout",
                                         "write-timeout",
                                         "max-per-address",
                                         "max-buffered",
                                         "max-text-body",
                                         "max-in-flight",
                                         "journal-days"});
        // Answered before the command runs, so "seed --help" works without --db or --scale.
        if (args.help) {
            std::fputs(help->second.c_str(), stdout);
            return 0;
        }
        if (command == "init")
            return runInit(args);
        if (command == "user")
            return runUser(args);
        if (command == "passwd")
            return runPasswd(args);
        if (command == "seed")
            return runSeed(args);
        if (command == "copy")
            return runCopy(args);
        // Reached by serve alone, since the lookup above has turned unknown names away. A new
        // entry in commandHelp without a branch of its own would end up here and start the server.
        return runServeCommand(args);
    } catch (const UsageError& error) {
        // This handler must stand before the one for std::exception, which would also match a
        // UsageError and return 1 without the help.
        std::fprintf(stderr, "tessary-server %s: %s\n\n%s", command.c_str(), error.what(),
                     help->second.c_str());
        return 2;
    } catch (const std::exception& error) {
        // The command line was understood, so the help is left out and the error stays easy to
        // see.
        std::fprintf(stderr, "tessary-server %s: %s\n", command.c_str(), error.what());
        return 1;
    }
}
