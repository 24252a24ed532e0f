/*
 * Answers the protocol's requests: a route pattern picks a handler, which reads the body, calls
 * the store and writes the result as JSON. The head is checked before the body is read; then the
 * session wrapper looks up the bearer token and passes the user it finds to the handler. Handlers
 * refuse by throwing, and the outer wrapper turns what they throw into an error answer. Row sets
 * can outlast their handler: they are sent piece by piece after it has returned. Updates and
 * removals of user accounts, single or in a batch, end by passing the new state on to the
 * sessions.
 */
#include "server/api/http_api.h"

#include "server/api/batch_body.h"
#include "server/api/journal_body.h"
#include "server/api/request_json.h"
#include "server/storage/api_error.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <regex>
#include <set>
#include <utility>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr const char* kJson = "application/json";
// A login is a name and a 32-digit digest; nothing bigger is parsed before the session check.
constexpr std::uint64_t kMaxLoginBody = 4096;
// Operations per transaction of a batch that is not atomic.
constexpr std::size_t kBatchChunk = 10'000;

// Takes the text by value and moves it, so a caller that hands over a temporary or a moved string
// copies nothing, however large the answer is.
void answerJson(httplib::Response& response, std::string body) {
    response.status = 200;
    response.body = std::move(body);
    response.set_header("Content-Type", kJson);
}

void answerError(httplib::Response& response, int status, const std::string& message,
                 const std::optional<std::int64_t>& applied = std::nullopt) {
    // The count joins the object only when there is one: {"error": "...", "applied": 0} for a
    // refused batch, {"error": "..."} alone elsewhere.
    ordered_json body{{"error", message}};
    if (applied)
        body["applied"] = *applied;
    response.status = status;
    // By default dump() throws on bytes that are not valid UTF-8, which here would be a second
    // failure while the first is being answered. The replace handler writes U+FFFD for them
    // instead.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    response.set_header("Content-Type", kJson);
}

// Sends a row set: whole, with its length, when it fits in one piece, else piece by piece
// (chunked) as the statement steps, holding the source (its reader connection) and the
// session's text slot until the last piece is out. What fails before the first piece is
// sent throws and gets its error status; what fails after can no longer change the status,
// so the transfer is cut off without its end and the client sees a broken answer, never a
// short one.
void answerRowSet(httplib::Response& response, std::unique_ptr<RowSetSource> rows,
                  std::unique_ptr<TextSlots::Slot> slot) {
    std::string first;
    // next() fills the text and returns whether more follows. False on the first call means that
    // `first` is the whole answer; the source and the slot are then released on return.
    if (!rows->next(first))
        return answerJson(response, std::move(first));
    // What must outlive the handler: `pending` is the piece already read but not yet written, and
    // `complete` says that it is the last one.
    struct Streamed {
        std::unique_ptr<RowSetSource> rows;
        std::unique_ptr<TextSlots::Slot> slot;
        std::string pending;
        bool complete = false;
    };
    // The provider is kept in a std::function, which needs a copyable callable, and the unique_ptr
    // members cannot be copied. Copies of the lambda share this one state instead.
    auto streamed =
        std::make_shared<Streamed>(Streamed{std::move(rows), std::move(slot), std::move(first)});
    response.status = 200;
    // httplib calls this until done() or a false result. Each call writes the piece read before
    // and then reads one ahead. With pieces A, B and C, the handler reads A; the calls then write
    // A and read B, write B and read C (setting `complete`), and write C and finish.
    response.set_chunked_content_provider(kJson, [streamed](std::size_t, httplib::DataSink& sink) {
        Streamed& answer = *streamed;
        if (!sink.write(answer.pending.data(), answer.pending.size()))
            return false;
        if (answer.complete) {
            sink.done();
            // Released here, not when httplib drops the provider, so that the reader connection
            // and the slot are free as soon as the answer has ended.
            answer.rows.reset();
            answer.slot.reset();
            return true;
        }
        answer.pending.clear();
        // This runs after the handler has returned, outside the wrapper that calls
        // answerException(), so a failed read has to be caught here and turned into a false
        // result.
        try {
            answer.complete = !answer.rows->next(answer.pending);
            return true;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "an answer was cut off: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "an answer was cut off\n");
        }
        return false;
    });
}

// A failed batch answer always says how many operations were committed; one refused before
// its first transaction committed none.
std::optional<std::int64_t> appliedFor(const httplib::Request& request) {
    // The match is exact: /root/batch/outcome only asks about a batch, so its errors carry no
    // count.
    if (request.method == "POST" && request.path == "/root/batch")
        return 0;
    return std::nullopt;
}

// The single place that maps what a handler throws to an answer.
void answerException(const httplib::Request& request, httplib::Response& response,
                     std::exception_ptr failure) {
    const auto applied = appliedFor(request);
    const auto refuse = [&](const ApiError& error) {
        // A busy server tells the client when to come back; a sooner retry would find it busy.
        if (error.status() == 503)
            response.set_header("Retry-After", "1");
        // A count that the error itself carries, such as 10000 after one committed chunk, wins
        // over the route's default of 0.
        answerError(response, error.status(), error.what(),
                    error.applied() ? error.applied() : applied);
    };
    // The order of the clauses matters: json::exception is also a std::exception, so below that
    // clause a malformed body would be answered with 500 instead of 400.
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const ApiError& error) {
        refuse(error);
    } catch (const json::exception& error) {
        answerError(response, 400, std::string("malformed request: ") + error.what(), applied);
    } catch (const StorageError& error) {
        // The storage failure becomes an ApiError first, so one that maps to 503 gets its
        // Retry-After here too.
        refuse(storageFailure(error));
    } catch (const std::exception& error) {
        answerError(response, 500, std::string("server error: ") + error.what(), applied);
    } catch (...) {
        answerError(response, 500, "server error", applied);
    }
}

// The declared body length; a text that is not a number counts as too long.
std::uint64_t contentLength(const httplib::Request& request) {
    const std::string text = request.get_header_value("Content-Length");
    std::uint64_t length = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    // The whole text must be digits that fit 64 bits: "12x" stops at the x and a longer number
    // sets ec, and both give the maximum, which exceeds the limits it is compared with. An empty
    // text, as from a missing header, counts as 0.
    if (ec != std::errc{} || end != text.data() + text.size())
        return text.empty() ? 0 : std::numeric_limits<std::uint64_t>::max();
    return length;
}

// The routes whose body is a WHERE or SELECT text and its params.
bool isTextPath(const std::string& path) {
    // Compiled once, on first use. regex_match() needs the whole path to fit, so /root/select and
    // /root/Users/query match but /root/select/x does not.
    static const std::regex kTextPath(R"(/root/(select|\w+/query))");
    return std::regex_match(path, kTextPath);
}

// Gives the text after the scheme, or an empty string when there is no header, another scheme or
// nothing after it; withSession() treats empty as no session. "Bearer abc" and "BEARER abc" both
// give "abc".
std::string bearerToken(const httplib::Request& request) {
    std::string header = request.get_header_value("Authorization");
    constexpr std::string_view scheme = "bearer ";
    if (header.size() <= scheme.size())
        return {};
    // `scheme` is written in lower case, so only the header's side is lowered. The cast is needed
    // because std::tolower is undefined for negative char values.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != scheme[i])
            return {};
    return header.substr(scheme.size());
}

TID pathId(const httplib::Request& request, std::size_t group) {
    try {
        // The route patterns admit only digits after an optional minus sign, so what can still
        // fail here is a number too large for long long, which std::stoll reports by throwing.
        // Without the catch it would be answered as a server error.
        return std::stoll(request.matches[group].str());
    } catch (const std::exception&) {
        throw badRequest("the ID in the path is not a number");
    }
}

// Walks the schema instead of naming the fields, so a field added to the user record reaches the
// client by itself.
ordered_json userJson(const TOrmUsers& user) {
    ordered_json record = ordered_json::object();
    for (const auto& field : RecordSchema<TOrmUsers>::fields()) {
        // Keeps the password digest out of the answer. Another field that clients must not see has
        // to be skipped here as well.
        if (field.name == "UPass")
            continue;
        std::string name(field.name);
        switch (field.kind) {
        case FieldKind::Text:
            record[name] = field.getText(user);
            break;
        case FieldKind::Float:
            record[name] = field.getFloat(user);
            break;
        // Every kind other than text and float is sent as an integer.
        default:
            record[name] = field.getInt(user);
        }
    }
    return record;
}

// Compact output on one line. Stored text that is not valid UTF-8 is sent with replacement
// characters rather than failing the answer.
std::string dumpJson(const ordered_json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Read calls carry the Admin role, so the store can tell what this caller may see.
QueryCaller callerOf(const SessionUser& user) {
    return {user.userId, user.isAdmin()};
}

// Holds no role, so the store cannot judge the right to write from it; add, update, remove and
// batch settle that with requireWriteRight() beforehand.
WriteCaller writerOf(const SessionUser& user) {
    return {user.userId, user.name};
}

// The path is logged URL-decoded; a %0A in it must not start a forged line of its own.
std::string loggedText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5C; otherwise a path holding the four characters \x0A
        // would look the same in the log as one holding a real line break. Bytes from 0x80 up pass
        // unchanged, so UTF-8 text stays readable.
        if (byte >= 0x20 && byte != 0x7F && byte != '\\') {
            out.push_back(c);
            continue;
        }
        out.append("\\x");
        // The high half of the byte comes first: 0x0A gives '0' and then 'A'.
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0x0F]);
    }
    return out;
}

} // namespace

// Both are kept as references, so the store and the sessions must outlive this object.
HttpApi::HttpApi(Storage& store, SessionStore& sessions) : m_store(store), m_sessions(sessions) {}

// The outermost layer of every route: nothing a handler throws gets past it. withSession() builds
// on it, so a missing session is answered the same way as a handler's own refusal.
HttpRoutes::Handler
HttpApi::withoutSession(std::function<void(const Request&, Response&)> handler) {
    return [handler = std::move(handler)](const Request& request, Response& response) {
        try {
            handler(request, response);
        } catch (...) {
            answerException(request, response, std::current_exception());
        }
    };
}

HttpRoutes::Handler HttpApi::withSession(SessionHandler handler) {
    return withoutSession(
        [this, handler = std::move(handler)](const Request& request, Response& response) {
            std::string token = bearerToken(request);
            // An empty token is not looked up. The user found is a copy that serves the whole
            // request, so a change made to the account meanwhile does not alter what this handler
            // sees.
            std::optional<SessionUser> user = token.empty() ? std::nullopt : m_sessions.find(token);
            if (!user)
                throw unauthorized("no valid session; log in first");
            handler(request, response, *user);
        });
}

// The callbacks registered here hold `this`, so the object must stay in place for as long as the
// routes can be called.
void HttpApi::install(HttpRoutes& routes) {
    // Ties a handler method to this object and puts the session check in front of it; the login is
    // registered without it because it has no session yet.
    auto bind = [this](void (HttpApi::*method)(const Request&, Response&, const SessionUser&)) {
        return withSession(
            [this, method](const Request& request, Response& response, const SessionUser& user) {
                (this->*method)(request, response, user);
            });
    };
    routes.post("/root/auth", withoutSession([this](const Request& request, Response& response) {
                    login(request, response);
                }));
    routes.post("/root/logout", bind(&HttpApi::logout));
    routes.post("/root/password", bind(&HttpApi::setPassword));
    routes.post("/root/batch", bind(&HttpApi::batch));
    routes.post("/root/batch/outcome", bind(&HttpApi::batchOutcome));
    routes.post("/root/select", bind(&HttpApi::select));
    routes.post("/root/changes", bind(&HttpApi::changes));
    routes.post("/root/history", bind(&HttpApi::history));
    routes.post(R"(/root/(SiteService|NodeService|TrafficService)/(\w+))", bind(&HttpApi::service));
    routes.post(R"(/root/(\w+)/query)", bind(&HttpApi::query));
    // This pattern also fits fixed paths such as /root/select and /root/batch, which are therefore
    // registered above it. Keep a new fixed path above it too.
    routes.post(R"(/root/(\w+))", bind(&HttpApi::add));
    // Handlers read the groups by number: 1 is the table, 2 the ID. A change to the groups needs
    // the same change in update() and remove().
    routes.put(R"(/root/(\w+)/(-?\d+))", bind(&HttpApi::update));
    routes.remove(R"(/root/(\w+)/(-?\d+))", bind(&HttpApi::remove));

    // Runs on the head alone, before the body is read. API answers are whole or they are
    // errors: a Range header is ignored. The body limit is checked against Content-Length
    // (chunked bodies are refused before this); a compressed body would slip past it.
    routes.setHeadCheck([this](const Request& request, Response& response) {
        if (request.has_header("Content-Encoding") &&
            request.get_header_value("Content-Encoding") != "identity") {
            answerError(response, 415, "compressed bodies are not accepted", appliedFor(request));
        } else if (request.path == "/root/auth" && contentLength(request) > kMaxLoginBody) {
            answerError(response, 413, "the login is larger than the server accepts");
        } else if (isTextPath(request.path) && contentLength(request) > m_maxTextBody) {
            answerError(response, 413, "the query is larger than the server accepts");
        } else {
            // False lets the request go on to its body and its handler; true means that the answer
            // is already written.
            return false;
        }
        // The refused body stays unread on the connection, where its bytes would be taken for the
        // next request, so the connection is closed.
        response.set_header("Connection", "close");
        return true;
    });
    // Refusals that the routes make themselves get the same JSON shape as those of the handlers,
    // with the count for a batch.
    routes.setRefusal(
        [](const Request& request, Response& response, int status, const std::string& message) {
            answerError(response, status, message, appliedFor(request));
        });
    // One line per request; never a body or a header, so no digest or token reaches the log.
    routes.setLogger([](const Request& request, const Response& response, double milliseconds) {
        // The temporaries of loggedText() live until the end of the full expression, so their
        // c_str() pointers hold throughout the call.
        std::fprintf(stderr, "%s %s %d %.1f ms\n", loggedText(request.method).c_str(),
                     loggedText(request.path).c_str(), response.status, milliseconds);
    });
}

LoginThrottle::Attempt HttpApi::admitPasswordTry(const std::string& name, const char* failures,
                                                 const Request& request, Response& response) {
    auto admitted = m_loginThrottle.admit(name, request.remote_addr);
    if (auto* attempt = std::get_if<LoginThrottle::Attempt>(&admitted))
        return std::move(*attempt);
    const auto& refusal = std::get<LoginThrottle::Refusal>(admitted);
    const std::string wait = std::to_string(refusal.wait.count());
    // Set before the throw and kept: answerException() writes to the same response and sets this
    // header itself only for 503.
    response.set_header("Retry-After", wait);
    // Only failures that happened are named: a crowd of right passwords is merely busy.
    throw ApiError(429, refusal.afterFailures
                            ? std::string("too many ") + failures + ": try again in " + wait + " s"
                            : "too many password checks at once for this name or address: try "
                              "again in " +
                                  wait + " s");
}

void HttpApi::login(const Request& request, Response& response) {
    json body = parseBody(request.body);
    requireObject(body, "the login");
    auto name = body.find("UName");
    auto digest = body.find("UPass");
    // Each end() test must come before the use of its iterator; the short circuit keeps a missing
    // member from being dereferenced.
    if (name == body.end() || !name->is_string() || digest == body.end() || !digest->is_string())
        throw badRequest("the login needs UName and UPass texts");
    const std::string userName = name->get<std::string>();
    // Admission comes before the store is asked, so a refused try costs no password check. An
    // admitted one must then be told how it ended.
    auto attempt = admitPasswordTry(userName, "failed logins", request, response);
    auto user = m_store.login(userName, digest->get<std::string>());
    if (!user) {
        attempt.failed();
        throw unauthorized("invalid user name or password");
    }
    attempt.succeeded();
    // The session gets its own ID, name and role, so a later change of the record has to be passed
    // on through refreshSessionsOf().
    std::string token = m_sessions.start({user->ID, user->UName, user->URole});
    answerJson(response, dumpJson(ordered_json{{"session", token}, {"user", userJson(*user)}}));
}

namespace {

// A password travels as the login's digest: 32 lowercase hex digits.
bool isPasswordDigest(const json& value) {
    if (!value.is_string())
        return false;
    // get_ref() reads the text without copying it and throws on any other type, which the test
    // above rules out.
    const auto& text = value.get_ref<const std::string&>();
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

// The checks run from the shape of the body to the caller's right to the old password, and the
// store is written only after all of them have passed.
void HttpApi::setPassword(const Request& request, Response& response, const SessionUser& user) {
    json body = parseBody(request.body);
    requireObject(body, "the password change");
    const auto id = body.find("ID");
    const auto digest = body.find("UPass");
    if (id == body.end() || !id->is_number_integer() || digest == body.end() ||
        !isPasswordDigest(*digest))
        throw badRequest(
            "the password change needs the user's ID and UPass as 32 lowercase hex digits");
    const TID target = id->get<TID>();
    const auto old = body.find("OldPass");
    if (!user.isAdmin()) {
        if (target != user.userId)
            throw forbidden("setting another user's password needs the Admin role");
        if (old == body.end())
            throw badRequest("changing your own password needs OldPass, the old password's digest");
    }
    // An Admin needs no old password, but one that is given must be right: whoever is asked
    // for it expects it to be checked.
    if (old != body.end()) {
        if (!isPasswordDigest(*old))
            throw badRequest("OldPass must be the old password's digest, 32 lowercase hex digits");
        // Guessing the old password through a stolen session is slowed down as logins are.
        auto attempt = admitPasswordTry(user.name, "wrong passwords", request, response);
        // The throttle counts under the caller's name, while the password is checked against the
        // target's record. An Admin who sends a wrong OldPass for another user collects the
        // failure on their own name.
        if (!m_store.passwordMatches(target, old->get<std::string>())) {
            attempt.failed();
            throw forbidden("the old password is wrong");
        }
        attempt.succeeded();
    }
    m_store.setPasswordOf(target, digest->get<std::string>());
    answerJson(response, "{}");
}

void HttpApi::logout(const Request& request, Response& response, const SessionUser&) {
    // The handler is given the user but not the token that names the session, so the token is read
    // from the header again.
    m_sessions.end(bearerToken(request));
    answerJson(response, "{}");
}

void HttpApi::requireWriteRight(const TableInfo& table, const SessionUser& user) const {
    // Only this table is restricted; a write to any other needs no more than a session.
    if (table.name == "Users" && !user.isAdmin())
        throw forbidden("changing user accounts needs the Admin role");
}

// Reads the record back from the store, so it must run after the change. A missing record, as
// after a removal, is passed on as nullopt.
void HttpApi::refreshSessionsOf(TID userId) {
    auto record = m_store.user(userId);
    if (record)
        m_sessions.userChanged(userId, SessionUser{record->ID, record->UName, record->URole});
    else
        m_sessions.userChanged(userId, std::nullopt);
}

void HttpApi::query(const Request& request, Response& response, const SessionUser& user) {
    const TableInfo& table = requireTable(request.matches[1].str());
    json body = parseBody(request.body);
    requireObject(body, "the query");
    std::string where = optionalText(body, "where");
    // Missing params are read as null. A named constant makes both arms of the conditional below
    // refer to existing values, so large params are not copied.
    static const json kNoParams;
    const auto found = body.find("params");
    auto params = parseParams(found == body.end() ? kNoParams : *found);
    // Taken after the body has been read, so a malformed request uses no slot, and before the
    // query starts. If the query throws, the pointer gives the slot back.
    std::unique_ptr<TextSlots::Slot> slot(
        new TextSlots::Slot(m_textSlots.take(bearerToken(request))));
    answerRowSet(response, m_store.query(table, where, params, callerOf(user)), std::move(slot));
}

void HttpApi::add(const Request& request, Response& response, const SessionUser& user) {
    const TableInfo& table = requireTable(request.matches[1].str());
    // Checked before the body is parsed, so a caller without the right is told so even when the
    // body is malformed.
    requireWriteRight(table, user);
    FieldValues values = parseFieldValues(table, parseBody(request.body));
    TID id = m_store.add(table, values, writerOf(user));
    answerJson(response, dumpJson(ordered_json{{"ID", id}}));
}

void HttpApi::update(const Request& request, Response& response, const SessionUser& user) {
    const TableInfo& table = requireTable(request.matches[1].str());
    requireWriteRight(table, user);
    TID id = pathId(request, 2);
    FieldValues values = parseFieldValues(table, parseBody(request.body));
    m_store.update(table, id, values, writerOf(user));
    // Reached only when the store has taken the change, since a failure throws. A role withdrawn
    // from a user thus reaches the sessions that are already open.
    if (table.name == "Users")
        refreshSessionsOf(id);
    answerJson(response, "{}");
}

void HttpApi::remove(const Request& request, Response& response, const SessionUser& user) {
    const TableInfo& table = requireTable(request.matches[1].str());
    requireWriteRight(table, user);
    TID id = pathId(request, 2);
    m_store.remove(table, id, writerOf(user));
    // The record is gone by now, so the sessions are told nullopt for this user.
    if (table.name == "Users")
        refreshSessionsOf(id);
    answerJson(response, "{}");
}

void HttpApi::batch(const Request& request, Response& response, const SessionUser& user) {
    BatchBody body = readBatchBody(request.body);
    const std::vector<BatchOp>& ops = body.ops;
    const bool atomic = body.atomic;
    std::set<TID> touchedUsers;
    // All operations are checked before the first is applied, so a single forbidden one refuses
    // the whole batch with nothing written.
    for (const auto& op : ops) {
        requireWriteRight(*op.table, user);
        // An added user has no session yet, so only updates and removals need a refresh.
        if (op.table->name == "Users" && op.kind != BatchOp::Kind::Add)
            touchedUsers.insert(op.id);
    }
    // Declared after `touchedUsers`, so it is destroyed first and its reference still holds. Its
    // destructor covers every way out below, by return or by exception.
    struct Refresh {
        HttpApi& api;
        const std::set<TID>& users;
        // Runs after a failed batch too, which may have committed some of these changes.
        ~Refresh() {
            // An exception leaving a destructor would end the process. If a record cannot be read
            // back, all touched users are reported as nullopt, as if removed, rather than left
            // with a role that may be out of date.
            try {
                for (TID id : users)
                    api.refreshSessionsOf(id);
            } catch (...) {
                for (TID id : users)
                    api.m_sessions.userChanged(id, std::nullopt);
            }
        }
    } refresh{*this, touchedUsers};
    // Zero asks for a single transaction. Otherwise 25,000 operations go in three: 10,000, 10,000
    // and 5,000.
    const std::size_t chunk = atomic ? 0 : kBatchChunk;
    const std::string batchId = batchIdOf(body);
    if (batchId.empty()) {
        answerJson(response,
                   dumpJson(ordered_json{{"ids", m_store.applyBatch(ops, chunk, writerOf(user))}}));
        return;
    }
    // The caller's ID is part of the key, so two users may choose the same batch ID without
    // meeting. batchOutcome() asks with the same pair.
    const BatchOutcome outcome =
        m_store.applyNamedBatch(ops, chunk, {user.userId, batchId}, writerOf(user));
    // A named batch can report its failure as a value instead of throwing, so the status, text and
    // count it holds are answered directly here.
    if (outcome.state == BatchOutcome::State::Applied)
        answerJson(response, dumpJson(ordered_json{{"ids", outcome.ids}}));
    else
        answerError(response, outcome.status, outcome.error, outcome.applied);
}

void HttpApi::batchOutcome(const Request& request, Response& response, const SessionUser& user) {
    const json body = parseBody(request.body);
    requireObject(body, "the question");
    const std::string batchId = batchIdOf(body);
    if (batchId.empty())
        throw badRequest("the question needs a batchId");
    // Looked up under the caller's own ID, so another user's batch is answered like an unknown
    // one.
    const std::optional<BatchOutcome> outcome = m_store.batchOutcome({user.userId, batchId});
    if (!outcome)
        throw notFound("no batch of that ID is known");
    ordered_json answer;
    // `applied` is given in every state, the IDs only once the batch has been applied, and status
    // and error only when it has failed.
    switch (outcome->state) {
    case BatchOutcome::State::Running:
        answer = {{"state", "running"}, {"applied", outcome->applied}};
        break;
    case BatchOutcome::State::Applied:
        answer = {{"state", "applied"}, {"applied", outcome->applied}, {"ids", outcome->ids}};
        break;
    case BatchOutcome::State::Failed:
        answer = {{"state", "failed"},
                  {"applied", outcome->applied},
                  {"status", outcome->status},
                  {"error", outcome->error}};
        break;
    }
    answerJson(response, dumpJson(answer));
}

void HttpApi::select(const Request& request, Response& response, const SessionUser& user) {
    json body = parseBody(request.body);
    requireObject(body, "the select");
    std::string sql = optionalText(body, "sql");
    // Refused before a slot is taken.
    if (sql.empty())
        throw badRequest("the select needs an sql text");
    std::unique_ptr<TextSlots::Slot> slot(
        new TextSlots::Slot(m_textSlots.take(bearerToken(request))));
    answerRowSet(response, m_store.select(sql, callerOf(user)), std::move(slot));
}

void HttpApi::changes(const Request& request, Response& response, const SessionUser& user) {
    const ChangesQuery query = readChangesBody(request.body);
    answerJson(response, changesAnswer(m_store.changes(query, callerOf(user))));
}

void HttpApi::history(const Request& request, Response& response, const SessionUser& user) {
    const HistoryQuery query = readHistoryBody(request.body);
    // The store's history() is not told who asks, unlike changes(), so the right to see this
    // table's history has to be settled here.
    if (query.table->name == "Users" && !user.isAdmin())
        throw forbidden("the history of user accounts needs the Admin role");
    answerJson(response, historyAnswer(m_store.history(query)));
}

void HttpApi::service(const Request& request, Response& response, const SessionUser& user) {
    const std::string serviceName = request.matches[1].str();
    const std::string method = request.matches[2].str();
    json body = parseBody(request.body);
    // An object is required even by methods that read nothing from it, such as ListStacs.
    requireObject(body, "the call");
    if (serviceName == "SiteService" && method == "ListStacs") {
        answerJson(response,
                   dumpJson(ordered_json{{"result", true}, {"Data", m_store.listStacs()}}));
    } else if (serviceName == "SiteService" && method == "ListSelect") {
        bool hasNodes = false;
        // A missing member means false, but null is refused, since it is not a boolean.
        if (auto it = body.find("HasNodes"); it != body.end()) {
            if (!it->is_boolean())
                throw badRequest("HasNodes must be true or false");
            hasNodes = it->get<bool>();
        }
        // Starts as an array, so that no sites at all gives [] and not null.
        ordered_json sites = ordered_json::array();
        for (const auto& site : m_store.listSites(hasNodes))
            sites.push_back({{"ID", site.id}, {"SiteSTAC", site.stac}, {"SiteName", site.name}});
        answerJson(response, dumpJson(ordered_json{{"result", true}, {"Sites", sites}}));
    } else if (serviceName == "NodeService" && method == "ListNodeTypes") {
        answerJson(response,
                   dumpJson(ordered_json{{"result", true}, {"Data", m_store.listNodeTypes()}}));
    } else if (serviceName == "NodeService" && method == "Delete") {
        auto it = body.find("NodeId");
        // The number must be a JSON integer; a text such as "12" is refused.
        if (it == body.end() || !it->is_number_integer())
            throw badRequest("Delete needs an integer NodeId");
        m_store.deleteNode(it->get<TID>(), writerOf(user));
        answerJson(response, dumpJson(ordered_json{{"result", true}}));
    } else {
        // Also reached by a known method under the wrong service, such as NodeService.ListStacs.
        throw notFound("the service method " + serviceName + "." + method + " is not offered");
    }
}
