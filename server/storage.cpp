#include "server/storage.h"

#include "server/record_store.h"

bool isPostgresUri(std::string_view db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

void initializeStorage(const std::string& db) {
    RecordStore::initialize(db);
}

std::unique_ptr<Storage> openStorage(const std::string& db, int readers) {
    return std::make_unique<RecordStore>(db, readers);
}
