#pragma once

#include <string>

/// Copies every table of an SQLite records file into an initialised, empty PostgreSQL
/// database in one transaction, IDs kept and every ID sequence moved past the highest ID
/// the file ever handed out. Throws std::runtime_error on any failure; nothing is kept then.
/// Returns the number of rows copied.
long long copySqliteToPostgres(const std::string& file, const std::string& uri);
