#pragma once

#include "server/postgres/pg_connection.h"

#include <string>

// The PostgreSQL engine's schema: its own numbered migrations (the same versions as the
// SQLite engine's, each written in this engine's SQL), and the role client texts run under.

/// Applies the migrations the database lacks, in one transaction each, and grants the reader
/// role its rights; creates the role when the connecting user may.
void migratePgSchema(PgConnection& connection);
/// Throws std::runtime_error when the schema is missing, out of date or not the model's.
void checkPgSchema(PgConnection& connection);
/// The schema version this build creates on PostgreSQL; always the SQLite engine's too.
int latestPgSchemaVersion();
/// The role client texts run as: the owner's name with "_reader".
std::string pgReaderRole(const std::string& owner);
/// The names of the six record tables, for GRANT and for copying.
std::string pgRecordTableList();
