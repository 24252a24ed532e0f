#pragma once

#include "server/storage/storage.h"

#include <memory>
#include <string>
#include <string_view>

// The engine a --db argument names: the one place that knows both.

/// Whether a --db argument names a PostgreSQL database (a postgresql:// or postgres:// URI)
/// rather than an SQLite file.
bool isPostgresUri(std::string_view db);

/// Creates the database if needed (an SQLite file; a PostgreSQL database must exist) and
/// brings its schema to the latest version of its engine's migrations.
void initializeStorage(const std::string& db);

/// Opens an initialised database of either engine; throws when the schema is missing or out
/// of date. `readers` connections serve client texts.
std::unique_ptr<Storage> openStorage(const std::string& db, int readers = 4);
