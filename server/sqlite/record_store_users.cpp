/*
 * Looks up users, logs them in, adds them and sets or checks their passwords. Even the reads use
 * the write connection under m_writeMutex, because they go through its cached statements. Salt,
 * hash and iteration count are kept in _credentials, apart from the Users row and tied to it by
 * UserID. Login and password checks copy these out under the lock, then release it before hashing.
 */
#include "server/sqlite/record_rows.h"
#include "server/sqlite/record_store.h"
#include "server/storage/api_error.h"
#include "server/storage/journal_writes.h"
#include "server/storage/password_hash.h"

#include <cstdio>
#include <stdexcept>

// The caller must hold m_writeMutex, as the cached statement is shared. UPass is blanked, so its
// stored content does not reach the callers.
std::optional<TOrmUsers> RecordStore::readUser(TID id) {
    Statement& statement =
        cached("SELECT " + recordColumnList<TOrmUsers>() + " FROM Users WHERE ID = ?");
    statement.bindInt(1, id);
    if (!statement.step())
        return std::nullopt;
    TOrmUsers user;
    readRecordRow(statement, user);
    // Ends the read at once; a SELECT left standing on its row would stay open on the write
    // connection.
    statement.reset();
    user.UPass.clear();
    return user;
}

// Takes the lock that readUser leaves to its caller. Code that already holds it, such as login,
// calls readUser directly.
std::optional<TOrmUsers> RecordStore::user(TID id) {
    std::lock_guard lock(m_writeMutex);
    return readUser(id);
}

// Works in two locked steps with the hashing in between: first it collects the candidates, then it
// stamps the login on the one that matched. Several users may share a name, so the password
// decides among them. The join leaves out users without credentials, who therefore cannot log in.
std::optional<TOrmUsers> RecordStore::login(std::string_view name,
                                            std::string_view passwordDigest) {
    std::vector<LoginCandidate> candidates;
    {
        std::lock_guard lock(m_writeMutex);
        Statement& statement = cached("SELECT c.UserID, c.Salt, c.Hash, c.Iterations FROM Users u "
                                      "JOIN _credentials c ON c.UserID = u.ID WHERE u.UName = ?");
        statement.bindText(1, name);
        while (statement.step())
            candidates.push_back({statement.columnInt(0),
                                  {statement.columnText(1), statement.columnText(2),
                                   static_cast<int>(statement.columnInt(3))}});
        statement.reset();
    }
    // The slow hash runs outside the write lock.
    const TID matched = matchingLogin(candidates, passwordDigest);
    // IDs are positive, so 0 stands for no match.
    if (!matched)
        return std::nullopt;

    std::lock_guard lock(m_writeMutex);
    try {
        Transaction transaction(m_writer.get());
        // Read again because the row may have changed or gone while the lock was released.
        auto record = readUser(matched);
        if (!record)
            return std::nullopt; // deleted meanwhile
        const LoginStamp stamp(*record);
        const TableInfo& users = *findTable("Users");
        JournalBuffer journal(WriteCaller{matched, record->UName});
        // No before-row is asked for: the stamp was made from the record just read in this
        // transaction and already holds the old values.
        updateRow(users, matched, stamp.values, nullptr);
        if (journalKept())
            journal.updated(users, matched, stamp.before, stamp.values);
        storeJournal(journal.entries());
        transaction.commit();
        // Reads the row back so that the caller gets it with the stamp applied.
        return readUser(matched);
    } catch (const SqliteError& error) {
        // The count is bookkeeping: a full disk or a file locked by another program must not
        // keep a user with the right password out.
        std::fprintf(stderr, "tessary-server: the login of user %lld was not counted: %s\n",
                     static_cast<long long>(matched), error.what());
    }
    // Reached only when the stamp failed. Leaving the try block destroyed the uncommitted
    // Transaction, so this returns the record without the stamp.
    return readUser(matched);
}

// Runs inside the caller's lock and transaction. REPLACE lets the same statement serve a first
// password and a later change. Salt and hash are bound as blobs with their lengths, since they are
// bytes and not text.
void RecordStore::storeCredentials(TID userId, std::string_view passwordDigest) {
    PasswordHash stored = hashPasswordDigest(passwordDigest);
    Statement& statement =
        cached("INSERT OR REPLACE INTO _credentials (UserID, Salt, Hash, Iterations) "
               "VALUES (?, ?, ?, ?)");
    statement.bindInt(1, userId);
    statement.bindBlob(2, stored.salt.data(), stored.salt.size());
    statement.bindBlob(3, stored.hash.data(), stored.hash.size());
    statement.bindInt(4, stored.iterations);
    statement.step();
}

// The name check and the insert share one transaction, so no other writer can take the name in
// between. The journal receives user.values, which are built without the password digest.
TID RecordStore::addUser(std::string_view name, std::string_view role, std::string_view fullName,
                         std::string_view passwordDigest) {
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_writer.get());
    Statement& taken = cached("SELECT 1 FROM Users WHERE UName = ?");
    taken.bindText(1, name);
    bool exists = taken.step();
    // Reset before the throw as well, so that the cached statement is not left on a row when the
    // transaction is undone.
    taken.reset();
    if (exists)
        throw std::runtime_error("a user named " + std::string(name) + " exists already");
    const NewUser user(name, role, fullName);
    const TID id = insertRow(user.table(), user.values);
    storeCredentials(id, passwordDigest);
    if (journalKept()) {
        JournalBuffer journal(WriteCaller{});
        journal.added(user.table(), id, user.values);
        storeJournal(journal.entries());
    }
    transaction.commit();
    return id;
}

// The name must fit exactly one user; with none or several it throws and changes nothing. No
// journal entry is written for a password change, here or in setPasswordOf.
void RecordStore::setPassword(std::string_view name, std::string_view passwordDigest) {
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_writer.get());
    Statement& find = cached("SELECT ID FROM Users WHERE UName = ?");
    find.bindText(1, name);
    std::vector<TID> ids;
    while (find.step())
        ids.push_back(find.columnInt(0));
    find.reset();
    if (ids.empty())
        throw std::runtime_error("no user named " + std::string(name));
    if (ids.size() > 1)
        throw std::runtime_error("more than one user is named " + std::string(name));
    storeCredentials(ids.front(), passwordDigest);
    transaction.commit();
}

// Goes by ID, so shared names do not matter. The user is looked up first so that no credentials
// are stored for an ID without a Users row.
void RecordStore::setPasswordOf(TID userId, std::string_view passwordDigest) {
    std::lock_guard lock(m_writeMutex);
    Transaction transaction(m_writer.get());
    if (!readUser(userId))
        throw notFound("no Users row with ID " + std::to_string(userId));
    storeCredentials(userId, passwordDigest);
    transaction.commit();
}

// Gives false alike for a wrong password, an unknown user and a user without credentials. The
// iteration count comes from the stored row, so a hash is checked with the count it was made with.
bool RecordStore::passwordMatches(TID userId, std::string_view passwordDigest) {
    std::optional<PasswordHash> stored;
    {
        std::lock_guard lock(m_writeMutex);
        Statement& statement =
            cached("SELECT Salt, Hash, Iterations FROM _credentials WHERE UserID = ?");
        statement.bindInt(1, userId);
        if (statement.step())
            stored = PasswordHash{statement.columnText(0), statement.columnText(1),
                                  static_cast<int>(statement.columnInt(2))};
        statement.reset();
    }
    // The slow hash runs outside the write lock, and as long for a user without a password.
    if (!stored) {
        burnPasswordCheck(passwordDigest);
        return false;
    }
    return verifyPasswordDigest(passwordDigest, *stored);
}
