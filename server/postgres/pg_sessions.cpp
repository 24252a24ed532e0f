/*
 * Keeps login sessions as rows of _sessions, keyed by a hash of the token. start() makes a token
 * and stores its row; find() looks the row up together with its user, then deletes it when it has
 * been idle too long or renews its last use; end() and userChanged() delete rows. Times are
 * milliseconds of the server's own clock, so instances that share the table need clocks that
 * roughly agree.
 */
#include "server/postgres/pg_sessions.h"

#include "server/storage/password_hash.h"

#include <openssl/evp.h>

namespace {

// A last use is written at most this often: a session in use costs no write per request.
constexpr std::int64_t kTouchEveryMs = 60'000;
constexpr std::int64_t kSweepEveryMs = 600'000;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string tokenHash(std::string_view token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte gives two digits, the high half first: 0xA7 becomes a7, so the 32 bytes of a
        // SHA-256 hash make 64 characters.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

} // namespace

PgSessions::PgSessions(PgPool& pool, std::chrono::milliseconds idle)
    : m_pool(pool), m_idleMs(idle.count()) {}

std::string PgSessions::start(SessionUser user) {
    std::string token = randomHex(32);
    const std::int64_t now = nowMs();
    auto connection = m_pool.acquire();
    if (now - m_lastSweep.exchange(now) > kSweepEveryMs)
        connection->exec("DELETE FROM _sessions WHERE LastUse < $1",
                         PgParams().add(now - m_idleMs));
    // Only the user's ID goes into the row; find() reads the name and role afresh from Users.
    connection->exec("INSERT INTO _sessions (TokenHash, UserID, LastUse) VALUES ($1, $2, $3)",
                     PgParams().add(tokenHash(token)).add(user.userId).add(now));
    return token;
}

std::optional<SessionUser> PgSessions::find(std::string_view token) {
    const std::string hash = tokenHash(token);
    const std::int64_t now = nowMs();
    auto connection = m_pool.acquire();
    PgResult found = connection->exec("SELECT u.ID, u.UName, u.URole, s.LastUse FROM _sessions s "
                                      "JOIN Users u ON u.ID = s.UserID WHERE s.TokenHash = $1",
                                      PgParams().add(hash));
    if (found.rows() == 0)
        return std::nullopt;
    const std::int64_t lastUse = found.integer(0, 3);
    // The age counts from the last use written, which may trail the real one by up to
    // kTouchEveryMs, so a session can end up to a minute short of the idle time.
    if (now - lastUse > m_idleMs) {
        connection->exec("DELETE FROM _sessions WHERE TokenHash = $1", PgParams().add(hash));
        return std::nullopt;
    }
    // With a request every 10 seconds, the first one past 60 seconds is the seventh, so the row is
    // written about every 70 seconds and not each time.
    if (now - lastUse > kTouchEveryMs)
        connection->exec("UPDATE _sessions SET LastUse = $2 WHERE TokenHash = $1",
                         PgParams().add(hash).add(now));
    return SessionUser{found.integer(0, 0), std::string(found.text(0, 1)),
                       std::string(found.text(0, 2))};
}

void PgSessions::end(std::string_view token) {
    auto connection = m_pool.acquire();
    connection->exec("DELETE FROM _sessions WHERE TokenHash = $1",
                     PgParams().add(tokenHash(token)));
}

void PgSessions::userChanged(std::int64_t userId, const std::optional<SessionUser>& now) {
    // A changed name or role is read with every session; a deleted user's sessions go.
    if (now)
        return;
    auto connection = m_pool.acquire();
    connection->exec("DELETE FROM _sessions WHERE UserID = $1", PgParams().add(userId));
}
