#pragma once

#include <sqlite3.h>

/// The schema version this build creates and serves.
int latestSchemaVersion();
/// The version recorded in the database; 0 for a database without our schema.
int schemaVersion(sqlite3* db);
/// Applies every migration above the recorded version, each in its own transaction.
/// Throws when the database is newer than this build.
void migrateSchema(sqlite3* db);
/// Throws unless the database is at the latest version and every record table has the
/// columns of the model in declaration order.
void checkSchema(sqlite3* db);
