/*
 * Chooses the storage engine by the prefix of the database argument, with one test for both
 * creating and opening, so the two agree.
 */
#include "server/commands/open_storage.h"

#include "server/postgres/pg_store.h"
#include "server/sqlite/record_store.h"

bool isPostgresUri(std::string_view db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

void initializeStorage(const std::string& db) {
    if (isPostgresUri(db))
        PgStore::initialize(db);
    else
        RecordStore::initialize(db);
}

std::unique_ptr<Storage> openStorage(const std::string& db, int readers) {
    if (isPostgresUri(db))
        return std::make_unique<PgStore>(db, readers);
    return std::make_unique<RecordStore>(db, readers);
}
