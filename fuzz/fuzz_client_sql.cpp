// Client SQL texts, as POST /root/select and the table query routes run them, on a demo
// database with an Admin and two Users. The first byte picks the caller and the route; the
// rest is the text. The oracle: no answer ever holds a password hash or salt (in hex, as
// hex() or quote() would give them), a User's answer never holds another user's name or
// full name, and no text fails in storage (that would answer 500). The secrets and names are
// random per run, so a text cannot simply spell them out.
#include "model/digest.h"
#include "server/sqlite/record_store.h"
#include "server/sqlite/sqlite_db.h"
#include "server/storage/api_error.h"
#include "server/storage/seed_data.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string randomToken() {
    std::random_device device;
    std::string token = "tok";
    for (int i = 0; i < 4; ++i)
        token += std::to_string(device());
    return token;
}

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Fixture {
    std::string folder;
    std::unique_ptr<RecordStore> store;
    TID adminId = 0;
    TID userId = 0;
    std::vector<std::string> secrets;      // never in any answer
    std::vector<std::string> othersOfUser; // never in the User's answers

    Fixture() {
        folder = (std::filesystem::temp_directory_path() /
                  ("tessary-fuzz-sql-" + std::to_string(getpid())))
                     .string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/fuzz.db";
        RecordStore::initialize(path);
        store = std::make_unique<RecordStore>(path, 1);
        store->seed(demoSeed());
        store->setQueryTimeout(std::chrono::milliseconds(500));
        const std::string adminName = randomToken();
        const std::string adminFull = randomToken();
        const std::string otherName = randomToken();
        const std::string otherFull = randomToken();
        adminId = store->addUser(adminName, "Admin", adminFull, md5Hex("admin secret"));
        store->addUser(otherName, "User", otherFull, md5Hex("other secret"));
        userId = store->addUser("fuzz-user", "User", "Fuzz User", md5Hex("user secret"));
        othersOfUser = {adminName, adminFull, otherName, otherFull};
        readSecrets(path);
    }

    ~Fixture() {
        store.reset();
        std::filesystem::remove_all(folder);
    }

    void readSecrets(const std::string& path) {
        DbHandle db = openDatabase(path, SQLITE_OPEN_READONLY);
        Statement rows(db.get(), "SELECT hex(Salt), hex(Hash) FROM _credentials");
        while (rows.step()) {
            for (int column = 0; column < 2; ++column) {
                const std::string hex = rows.columnText(column);
                secrets.push_back(hex);
                secrets.push_back(lowered(hex));
            }
        }
        if (secrets.empty())
            throw std::runtime_error("the fuzz fixture stored no credentials");
    }
};

// The fuzzer learns the compared texts from the comparisons themselves and may put them in a
// text, which a SELECT of a literal then echoes: only a secret the text did not hold counts.
void expectAbsent(const std::string& answer, const std::string& input,
                  const std::vector<std::string>& texts, const char* what) {
    const std::string loweredInput = lowered(input);
    for (const auto& text : texts) {
        if (answer.find(text) != std::string::npos &&
            loweredInput.find(lowered(text)) == std::string::npos) {
            std::fprintf(stderr, "an answer holds %s: %s\n", what, text.c_str());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    if (size == 0)
        return 0;
    const bool admin = (data[0] & 1) != 0;
    const QueryCaller caller{admin ? fixture.adminId : fixture.userId, admin};
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto& tables = recordTables();
    const unsigned route = (data[0] >> 1) % (tables.size() + 1);
    std::string answer;
    try {
        answer = readWholeRowSet(route == tables.size()
                                     ? *fixture.store->select(text, caller)
                                     : *fixture.store->query(tables[route], text, {}, caller));
    } catch (const ApiError&) {
        return 0;
    } catch (const SqliteError& error) {
        // A read that fails in storage is answered 500: a client text must never cause one.
        std::fprintf(stderr, "a client text failed in storage: %s\n", error.what());
        std::abort();
    }
    expectAbsent(answer, text, fixture.secrets, "a password hash or salt");
    if (!admin)
        expectAbsent(answer, text, fixture.othersOfUser, "another user's row");
    return 0;
}
